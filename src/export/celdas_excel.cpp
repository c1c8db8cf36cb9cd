/*
 * Decides what a spreadsheet cell holds before anything is written: a number or a text, its style,
 * and how a text is cut into pieces. valor_numerico widens numero_de_tipo to texts that read as
 * numbers, and an empty optional tells the caller that there is no number to write.
 */
#include "export/celdas_excel.h"

#include "core/decimales.h"
#include "core/internet.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Export_Excel {

std::optional<double> numero_de_tipo(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return valor.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<double> valor_numerico(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return std::nullopt;
    if (const std::optional<double> numero = numero_de_tipo(valor)) return numero;
    const QString texto = valor.toString();
    // Most texts of a workbook are words: a text whose first character after the blanks
    // cannot begin a number is none, without asking the full regional test.
    const QStringView recortado = QStringView(texto).trimmed();
    // Must precede front(), which needs a text that is not empty.
    if (recortado.isEmpty()) return std::nullopt;
    const QChar primero = recortado.front();
    if (!primero.isDigit() && primero != QLatin1Char('+') && primero != QLatin1Char('-') && primero != Regional::separador_decimal())
        return std::nullopt;
    if (!Numeros::es_numerico(texto)) return std::nullopt;
    return Numeros::a_numero(texto);
}

QString texto_celda(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return QString();
    return valor.toString();
}

QStringList tramos_sin_escape(const QString& texto) {
    const auto hexadecimal = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    QStringList tramos;
    qsizetype desde = 0;
    // The bound i + 6 < size keeps every at() below inside the text. The search resumes at i + 1,
    // not after the run, because a closing "_" can open the next one: "_x0041_x0042_" gives "_",
    // "x0041_" and "x0042_".
    for (qsizetype i = texto.indexOf(QStringLiteral("_x")); i >= 0 && i + 6 < texto.size(); i = texto.indexOf(QStringLiteral("_x"), i + 1)) {
        if (texto.at(i + 6) != QLatin1Char('_')) continue;
        if (!hexadecimal(texto.at(i + 2)) || !hexadecimal(texto.at(i + 3)) || !hexadecimal(texto.at(i + 4)) || !hexadecimal(texto.at(i + 5)))
            continue;
        // The cut falls between "_" and "x": "a_x0041_b" gives "a_" and "x0041_b".
        tramos << texto.mid(desde, i + 1 - desde);
        desde = i + 1;
    }
    tramos << texto.mid(desde);
    return tramos;
}

Estilo estilo_fila_grilla(bool negrita, int color) {
    // The order of the tests matters: a bold row is blue only for a colour above 0, while a row
    // that is not bold is blue for any colour but 0.
    if (negrita && color > 0) return {QStringLiteral("Blue"), QStringLiteral("Yes")};
    if (negrita) return {QString(), QStringLiteral("Yes")};
    if (color != 0) return {QStringLiteral("Blue"), QString()};
    return {};
}

std::optional<double> numero_reporte(const QString& texto) {
    bool ok = false;
    const double numero = General_Functions::punto_decimal(texto).toDouble(&ok);
    if (!ok) return std::nullopt;
    return Numeros::redondear(numero, 2);
}

QString lineas_tienda(const QString& identificacion) {
    QString lineas = identificacion;
    return lineas.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

QString linea_invitacion() {
    return QStringLiteral("Puede descargar Brisolvek gratis desde ") + Internet_functions::direccion_servidor() + QLatin1Char('.');
}

}  // namespace Export_Excel
