/*
 * Turns letters into the tax authority's voucher and VAT codes, and its answers into Spanish
 * sentences for the clerk: service codes, transport errors, SOAP faults and pages that are not the
 * service's. The functions keep no state beyond constant tables and show no box themselves; the
 * caller places the text. An input they do not know comes back as an empty string, as "N/A",
 * unchanged or under a general wording, depending on the function.
 */
#include "fiscal/codigos_afip.h"

#include <QHash>
#include <QRegularExpression>

namespace Factura_Electronica {

QString FE_codigo_tipo_comprobante(const QString& letra, const QString& tipo) {
    static const QHash<QString, QString> facturas = {
        {QStringLiteral("A"), QStringLiteral("001")}, {QStringLiteral("B"), QStringLiteral("006")}, {QStringLiteral("C"), QStringLiteral("011")}};
    static const QHash<QString, QString> notas = {
        {QStringLiteral("A"), QStringLiteral("003")}, {QStringLiteral("B"), QStringLiteral("008")}, {QStringLiteral("C"), QStringLiteral("013")}};
    const QHash<QString, QString>* tabla = nullptr;
    // Kinds are compared exactly, accent included. The accented one needs QStringLiteral:
    // QLatin1String would read the two UTF-8 bytes of "é" as two characters and would not match.
    if (tipo == QLatin1String("Factura")) tabla = &facturas;
    else if (tipo == QStringLiteral("Nota de Crédito")) tabla = &notas;
    if (!tabla) return QString();
    // "N/A" lets a caller tell an unknown letter from an unknown kind, which left above with an
    // empty string.
    return tabla->value(letra, QStringLiteral("N/A"));
}

QString FE_codigo_condicion_IVA(const QString& letra) {
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("F"), QStringLiteral("5")}, {QStringLiteral("I"), QStringLiteral("1")}, {QStringLiteral("N"), QStringLiteral("3")},
        {QStringLiteral("M"), QStringLiteral("6")}, {QStringLiteral("E"), QStringLiteral("4")}, {QStringLiteral("S"), QStringLiteral("7")},
        {QStringLiteral("A"), QStringLiteral("15")}};
    return codigos.value(letra);
}

QString FE_consejo_codigo(const QString& codigo, const QString& mensaje) {
    // 10016 also refuses a voucher's date outside the days around the request's own. Its text
    // is read as the service writes it: blanks doubled here and there, letters in any case.
    QString sin_blancos;
    // Dropping the blanks lets one search cover any spacing: "Rango  N-5 y N+5" becomes
    // "RangoN-5yN+5", which holds "rangoN-" when case is ignored.
    for (const QChar letra : mensaje)
        if (!letra.isSpace()) sin_blancos += letra;
    // Must stay before the general 10016 case below, which would otherwise tell the clerk to press
    // the button again while the date is still wrong.
    if (codigo == QLatin1String("10016") && sin_blancos.contains(QLatin1String("rangoN-"), Qt::CaseInsensitive))
        return QStringLiteral("La fecha del comprobante, que es la de esta computadora, está fuera de los días que la AFIP admite "
                              "alrededor de la fecha en que recibió el pedido (5 días para productos). Corrija la fecha de la "
                              "computadora e intente nuevamente.");
    if (codigo == QLatin1String("10016"))
        return QStringLiteral("El número que se pidió ya no es el próximo a autorizar: otro comprobante de este punto de venta se "
                              "autorizó mientras tanto (por ejemplo, desde otra computadora). Este no se autorizó; presione de nuevo "
                              "el botón y se pedirá el número siguiente.");
    if (codigo == QLatin1String("10017"))
        return QStringLiteral("La fecha de esta computadora es anterior a la del último comprobante autorizado para este punto de "
                              "venta y tipo. Corrija la fecha y la hora de la computadora e intente nuevamente.");
    if (codigo == QLatin1String("601"))
        return QStringLiteral("El CUIT configurado para la factura electrónica no es el del certificado con que se pidió el acceso "
                              "(ni uno que lo haya autorizado). Revise el CUIT y el certificado en la configuración de la factura "
                              "electrónica.");
    return QString();
}

QString FE_falla_de_comunicacion(const QString& respuesta) {
    // The dot also matches line breaks, so a description of several lines is captured whole:
    // "Error: 3 - Host not found" gives 3 and "Host not found". Text in another form is returned
    // unchanged.
    static const QRegularExpression patron(QStringLiteral("^Error: (-?\\d+) - (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = patron.match(respuesta);
    if (!m.hasMatch()) return respuesta;
    // The transport's numbers (Qt Network's): 5 is the wait the client itself ended.
    switch (m.captured(1).toInt()) {
        case 1: return QStringLiteral("el servidor de la AFIP rechazó la conexión");
        case 2: return QStringLiteral("la AFIP cerró la conexión antes de responder");
        case 3: return QStringLiteral("no se encontró el servidor de la AFIP; revise la conexión a Internet");
        case 4:
        case 5: return QStringLiteral("la AFIP no respondió a tiempo");
        case 6: return QStringLiteral("no se pudo establecer la conexión segura con la AFIP");
        case 99: return QStringLiteral("no hay conexión a Internet o la red no responde");
        // Takes the numbers without a wording of their own, and one too large for an int, which
        // toInt() turns into 0; the description is kept so that the cause is not lost.
        default: return QStringLiteral("falló la comunicación con la AFIP: ") + m.captured(2);
    }
}

QString FE_falla_del_servicio(const QString& falla) {
    // Strips every final period, not just one, so "Error interno..." ends as "Error interno" and
    // the sentence can go on.
    QString texto = falla.trimmed();
    while (texto.endsWith(QLatin1Char('.'))) texto.chop(1);
    return QStringLiteral("la AFIP respondió con una falla de su servicio: ") + texto;
}

namespace {

// The text of the first <title> or <h1> of a page that holds only text, without the white
// space around it; "" when there is none. Read forward once: a tag never ended, or a text
// never followed by a tag, ends the search.
QString titulo_pagina(const QString& pagina) {
    const QStringView p(pagina);
    // In "<html><title>502 Bad Gateway</title>" the first "<" is passed over as another tag, the
    // second is recognised, and the text up to the next "<" is returned because "</title>" stands
    // there.
    for (qsizetype i = p.indexOf(u'<'); i >= 0;) {
        QLatin1String nombre;
        if (p.mid(i + 1, 5).compare(QLatin1String("title"), Qt::CaseInsensitive) == 0) nombre = QLatin1String("title");
        else if (p.mid(i + 1, 2).compare(QLatin1String("h1"), Qt::CaseInsensitive) == 0) nombre = QLatin1String("h1");
        else {
            i = p.indexOf(u'<', i + 1);
            continue;
        }
        const qsizetype fin_etiqueta = p.indexOf(u'>', i);
        if (fin_etiqueta < 0) break;
        const qsizetype siguiente = p.indexOf(u'<', fin_etiqueta + 1);
        if (siguiente < 0) break;
        const QStringView cierre = p.mid(siguiente);
        // In "<h1>Error <b>502</b></h1>" the next tag is "<b>", not the closing one, so the
        // heading is passed over rather than returned in part.
        if (cierre.startsWith(QLatin1String("</")) && cierre.mid(2, nombre.size()).compare(nombre, Qt::CaseInsensitive) == 0 &&
            cierre.mid(2 + nombre.size()).startsWith(u'>'))
            return p.mid(fin_etiqueta + 1, siguiente - fin_etiqueta - 1).trimmed().toString();
        // siguiente lies beyond i, so each round moves forward and the loop ends; the tag found
        // there may itself be a title or heading.
        i = siguiente;
    }
    return QString();
}

}  // namespace

QString FE_respuesta_ajena(const QString& respuesta) {
    // Without "<html", or when the title found is missing or blank, the general sentence below
    // serves.
    if (respuesta.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        if (const QString t = titulo_pagina(respuesta); !t.isEmpty())
            return QStringLiteral("En lugar de la respuesta de la AFIP llegó una página de error (") + t + QLatin1Char(')');
    return QStringLiteral("La respuesta de la AFIP llegó cortada o no es una respuesta de su servicio");
}

}  // namespace Factura_Electronica
