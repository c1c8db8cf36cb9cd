/*
 * Switches only the numeric category of the C locale and restores it on destruction.
 */
#include "support/numeros_locale.h"

#include <clocale>

NumerosEsAR::NumerosEsAR() {
    const char* actual = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, since a later setlocale call may overwrite the returned string.
    anterior_ = actual ? QByteArray(actual) : QByteArray("C");
    activo_ = std::setlocale(LC_NUMERIC, "es_AR.UTF-8") != nullptr;
}

NumerosEsAR::~NumerosEsAR() { std::setlocale(LC_NUMERIC, anterior_.constData()); }

char NumerosEsAR::punto_decimal() {
    const std::lconv* formato = std::localeconv();
    return formato && formato->decimal_point && formato->decimal_point[0] ? formato->decimal_point[0] : '.';
}
