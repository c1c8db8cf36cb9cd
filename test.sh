#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (offscreen).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
brisolvek_install_packages
brisolvek_build
export QT_QPA_PLATFORM=offscreen
cd "$BRISOLVEK_BUILD_DIR"
ctest --output-on-failure --parallel "${BRISOLVEK_JOBS:-$(nproc)}" "$@"
