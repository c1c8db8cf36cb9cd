/*
 * Writes variant values as number text with a decimal point, and finds the decimal separator in
 * use from what Numeros::texto_numero prints.
 */
#include "core/decimales.h"

namespace General_Functions {
namespace {

bool es_numero(const QVariant& valor) {
    switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float: return true;
        default: return false;
    }
}

}  // namespace

QString separador_decimal() {
    // 10/3 is never whole, so its text has decimals and shows the separator.
    const QString diez_tercios = Numeros::texto_numero(10.0 / 3.0);
    return diez_tercios.contains(QLatin1Char('.')) ? QStringLiteral(".") : QStringLiteral(",");
}

QString punto_decimal(const QVariant& valor) {
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty())) return QStringLiteral("0");
    // A text skips the double conversion and keeps its digits: "1200,61" becomes "1200.61" below.
    QString texto = es_numero(valor) ? Numeros::texto_numero(valor.toDouble()) : valor.toString();
    return texto.replace(QLatin1Char(','), QLatin1Char('.'));
}

}  // namespace General_Functions
