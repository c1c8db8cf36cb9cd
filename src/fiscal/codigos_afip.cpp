#include "fiscal/codigos_afip.h"

#include <QHash>

namespace Factura_Electronica {

QString FE_codigo_tipo_comprobante(const QString& letra, const QString& tipo) {
    static const QHash<QString, QString> facturas = {
        {QStringLiteral("A"), QStringLiteral("001")}, {QStringLiteral("B"), QStringLiteral("006")}, {QStringLiteral("C"), QStringLiteral("011")}};
    static const QHash<QString, QString> notas = {
        {QStringLiteral("A"), QStringLiteral("003")}, {QStringLiteral("B"), QStringLiteral("008")}, {QStringLiteral("C"), QStringLiteral("013")}};
    const QHash<QString, QString>* tabla = nullptr;
    if (tipo == QLatin1String("Factura")) tabla = &facturas;
    else if (tipo == QStringLiteral("Nota de Crédito")) tabla = &notas;
    if (!tabla) return QString();
    return tabla->value(letra, QStringLiteral("N/A"));
}

QString FE_codigo_condicion_IVA(const QString& letra) {
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("F"), QStringLiteral("5")}, {QStringLiteral("I"), QStringLiteral("1")}, {QStringLiteral("N"), QStringLiteral("3")},
        {QStringLiteral("M"), QStringLiteral("6")}, {QStringLiteral("E"), QStringLiteral("4")}, {QStringLiteral("S"), QStringLiteral("7")},
        {QStringLiteral("A"), QStringLiteral("15")}};
    return codigos.value(letra);
}

}  // namespace Factura_Electronica
