#!/usr/bin/env bash
# Installs what is missing, builds and starts Brisolvek. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
brisolvek_install_packages
BRISOLVEK_BUILD_TARGET=brisolvek brisolvek_build
exec "$BRISOLVEK_BUILD_DIR/bin/brisolvek" "$@"
