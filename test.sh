#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (offscreen) in the locale of
# a shop's Debian installed in Spanish for Argentina; the tests whose outcome depends on the
# process's locale run once more under C.UTF-8.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
brisolvek_install_packages
brisolvek_generar_locale
brisolvek_build
export QT_QPA_PLATFORM=offscreen
cd "$BRISOLVEK_BUILD_DIR"
unset LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LANGUAGE
# Suites that read the process's locale: the spreadsheets, the file dialogs'
# dates and the C library's number form.
pruebas_de_locale='^(Excel|Export|NumerosC|DialogosFechas)'
resultado=0
LANG="$BRISOLVEK_LOCALE" ctest --output-on-failure --parallel "${BRISOLVEK_JOBS:-$(nproc)}" "$@" || resultado=$?
echo "Otra vez en C.UTF-8, las pruebas que dependen del idioma del sistema:"
LANG=C.UTF-8 ctest --output-on-failure --parallel "${BRISOLVEK_JOBS:-$(nproc)}" -R "$pruebas_de_locale" "$@" || resultado=$?
# The kept backgrounds of the boxes draw otherwise where a pixel of the window is not a whole
# number of the screen's.
echo "Otra vez a una escala de pantalla de 1,5, los fondos retenidos de las cajas:"
QT_SCALE_FACTOR=1.5 LANG="$BRISOLVEK_LOCALE" ctest --output-on-failure -R '^FondoRetenido$' "$@" || resultado=$?
exit "$resultado"
