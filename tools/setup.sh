#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what the build needs, then configure and build.
set -euo pipefail

BRISOLVEK_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev qt6-svg-dev qt6-translations-l10n
  libgl-dev libicu-dev libsqlite3-dev sqlite3 libssl-dev libqrcodegencpp-dev libzint-dev libzip-dev libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev
  openssl xvfb xauth libx11-dev
  locales python3-openpyxl
)

brisolvek_missing_packages() {
  local missing=()
  for p in "${BRISOLVEK_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# Prints what to put before a command that needs root ("" as root, else "sudo"); when neither
# is possible, says what is missing ($1) and what to run by hand ($2), and fails.
brisolvek_sudo() {
  [ "$(id -u)" -eq 0 ] && return 0
  command -v sudo >/dev/null 2>&1 && { echo sudo; return 0; }
  echo "$1 y no hay permisos para hacerlo (ni root ni sudo)." >&2
  echo "$2" >&2
  return 1
}

brisolvek_install_packages() {
  local missing
  missing=$(brisolvek_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Instalando paquetes que faltan: $missing"
  local sudo
  sudo=$(brisolvek_sudo "Faltan paquetes ($missing)" "Instálelos con: apt-get install $missing") || exit 1
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Este sistema no tiene apt-get; instale a mano: $missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || { echo "apt-get update falló; revise la conexión o los repositorios." >&2; exit 1; }
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing || {
    echo "No se pudieron instalar los paquetes: $missing" >&2; exit 1; }
}

# The locale of a shop's Debian installed in Spanish for Argentina, in which the tests run.
BRISOLVEK_LOCALE=es_AR.UTF-8

brisolvek_hay_locale() {
  locale -a 2>/dev/null | grep -qixE 'es_AR\.utf-?8'
}

# Generates es_AR.UTF-8 when the system lacks it (a fresh Debian has only C and POSIX); it is
# added to /etc/locale.gen so that a later locale-gen keeps it.
brisolvek_generar_locale() {
  brisolvek_hay_locale && return 0
  local sudo
  sudo=$(brisolvek_sudo "Falta el idioma $BRISOLVEK_LOCALE" "Genérelo con: localedef -i es_AR -f UTF-8 $BRISOLVEK_LOCALE") || exit 1
  echo "Generando el idioma $BRISOLVEK_LOCALE"
  if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null 2>&1; then
    if grep -qE '^[#[:space:]]*es_AR\.UTF-8 UTF-8' /etc/locale.gen; then
      $sudo sed -i -E 's/^[#[:space:]]*(es_AR\.UTF-8 UTF-8)/\1/' /etc/locale.gen
    else
      echo "es_AR.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen --keep-existing >/dev/null || true
  fi
  brisolvek_hay_locale || $sudo localedef -i es_AR -f UTF-8 "$BRISOLVEK_LOCALE" || true
  brisolvek_hay_locale || { echo "No se pudo generar el idioma $BRISOLVEK_LOCALE." >&2; exit 1; }
}

# Sets BRISOLVEK_BUILD_DIR to the build folder it used.
brisolvek_build() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  BRISOLVEK_BUILD_DIR="${BRISOLVEK_BUILD_DIR:-$root/build}"
  # ccache: reuse objects across checkouts and through the precompiled headers.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  cmake -S "$root" -B "$BRISOLVEK_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BRISOLVEK_BUILD_TYPE:-RelWithDebInfo}" \
    -DBRISOLVEK_SANITIZERS="${BRISOLVEK_SANITIZERS:-OFF}" >/dev/null
  cmake --build "$BRISOLVEK_BUILD_DIR" --parallel "${BRISOLVEK_JOBS:-$(nproc)}" ${BRISOLVEK_BUILD_TARGET:+--target "$BRISOLVEK_BUILD_TARGET"}
}
