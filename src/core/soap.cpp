/*
 * Posts SOAP requests over https and reads the answers by searching their text, without an XML
 * parser. enviar_SOAP checks the envelope and passes the request to one shared XMLRequestNuic; its
 * PostWebservice decides whether a SOAPAction is wanted, and publicar_soap sends. Transport errors
 * come back in the same string as an answer, as "Error: number - description", so a caller has to
 * look at the text to tell them apart. Two kinds of search serve the reading: leer_tag_xml wants
 * the tag exactly as given, buscar_etiqueta also accepts a prefix and attributes.
 */
#include "core/soap.h"

#include <QUrl>

#include "core/errores.h"
#include "core/internet.h"
#include "core/log.h"
#include "core/servicios_afip.h"

namespace Internet_functions {
namespace {

XMLRequestNuic& objeto_compartido() {
    static XMLRequestNuic objeto;
    return objeto;
}

QString texto_error(long numero, const QString& descripcion) {
    return QStringLiteral("Error: ") + QString::number(numero) + QStringLiteral(" - ") + descripcion;
}

bool es_letra_de_nombre(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether a tag of buscar_etiqueta starts at i. Its prefix, when it has one, is read as far
// as the first character that is no name's: what it reads holds no "<", so the next search
// starts past it and the text is still read once.
bool etiqueta_en(QStringView texto, qsizetype i, QStringView nombre, bool cierre) {
    if (texto.at(i) != u'<') return false;
    qsizetype p = i + 1;
    if (cierre) {
        if (p >= texto.size() || texto.at(p) != u'/') return false;
        ++p;
    }
    qsizetype q = p;
    while (q < texto.size() && es_letra_de_nombre(texto.at(q))) ++q;
    // Only a colon makes what was read a prefix: in "<soap:Text" p moves on to "Text", while in
    // "<Text" it stays and the name is compared from there.
    if (q < texto.size() && texto.at(q) == u':') p = q + 1;
    if (texto.size() - p < nombre.size() || texto.mid(p, nombre.size()).compare(nombre, Qt::CaseInsensitive) != 0) return false;
    p += nombre.size();
    if (cierre) p = saltar_blancos(texto, p);
    if (p >= texto.size()) return false;
    const QChar sigue = texto.at(p);
    // The name must end here, so "Reason" does not match "<ReasonCode>". An opening tag may go on
    // with attributes or "/"; a closing one only with blanks before its ">".
    return sigue == u'>' || (!cierre && (sigue == u'/' || es_blanco(sigue)));
}

}  // namespace

bool es_sobre_soap(const QString& peticion) {
    const qsizetype declaracion = peticion.indexOf(QLatin1String("<?xml"));
    // At most five characters may stand before the declaration.
    if (declaracion < 0 || declaracion > 5) return false;
    // Envelope is searched without its ">" because its namespace attributes follow; Body must have
    // none. Case counts, and only these two prefixes are accepted.
    const bool sobre = peticion.contains(QLatin1String("<soap:Envelope")) ||
                       peticion.contains(QLatin1String("<soapenv:Envelope"));
    const bool cuerpo = peticion.contains(QLatin1String("<soap:Body>")) || peticion.contains(QLatin1String("<soapenv:Body>"));
    return sobre && cuerpo;
}

QString enviar_SOAP(const QString&, const QString& url, const QString& accion, const QString& peticion, bool forzar) {
    // forzar skips all three checks, but publicar_soap still answers an empty or non-https address
    // with an error text.
    if (!forzar && (url.isEmpty() || peticion.isEmpty() || !es_sobre_soap(peticion))) return kSoapRechazado;
    return objeto_compartido().PostWebservice(QString(), url, accion, peticion);
}

QString leer_tag_xml(const QString& tag, const QString& texto) {
    // Searched in the text itself without regard to case: an answer is read for several tags,
    // and a copy of it in capitals for each costs more than the searches.
    const QString apertura = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString cierre = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype inicio = texto.indexOf(apertura, 0, Qt::CaseInsensitive);
    // The services write a missing value as an empty element.
    for (const QString& vacio : {QLatin1Char('<') + tag + QStringLiteral("/>"), QLatin1Char('<') + tag + QStringLiteral(" />")}) {
        const qsizetype v = texto.indexOf(vacio, 0, Qt::CaseInsensitive);
        // An empty element counts only when it comes before the first opening tag. The result is
        // then an empty string, which callers can tell from kNoDisponible, the answer for a
        // missing tag.
        if (v >= 0 && (inicio < 0 || v < inicio)) return QString();
    }
    const qsizetype fin = texto.indexOf(cierre, 0, Qt::CaseInsensitive);
    if (inicio < 0 || fin < 0) return kNoDisponible;
    // In "<CAE>123</CAE>" the opening is at 0, so desde is 5; fin is 8 and the three characters
    // between are returned. They are raw: entities such as "&amp;" stay undecoded.
    const qsizetype desde = inicio + apertura.size();
    // fin is the first closing tag of the whole text, so one that stands before the opening gives
    // kNoDisponible.
    if (fin < desde) return kNoDisponible;
    return texto.mid(desde, fin - desde);
}

bool es_blanco(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

qsizetype saltar_blancos(QStringView texto, qsizetype desde) {
    while (desde < texto.size() && es_blanco(texto.at(desde))) ++desde;
    // This is texto.size() when only blanks remain, so callers compare it with the size before
    // reading a character there.
    return desde;
}

qsizetype buscar_etiqueta(QStringView texto, QStringView nombre, qsizetype desde, bool cierre) {
    // A tag that starts exactly at desde is found too. The result is the position of its "<", or
    // -1.
    for (qsizetype i = texto.indexOf(u'<', desde); i >= 0; i = texto.indexOf(u'<', i + 1))
        if (etiqueta_en(texto, i, nombre, cierre)) return i;
    return -1;
}

QString sin_comentarios_xml(const QString& texto) {
    QString resultado;
    qsizetype copiado = 0;
    for (qsizetype inicio = texto.indexOf(QLatin1String("<!--")); inicio >= 0; inicio = texto.indexOf(QLatin1String("<!--"), copiado)) {
        // The search starts after the four characters of the opening, so that the dashes of
        // "<!-->" do not serve as its end as well.
        const qsizetype fin = texto.indexOf(QLatin1String("-->"), inicio + 4);
        // No end after this one: none after a later one either.
        if (fin < 0) break;
        // copiado is where the text not yet copied begins. In "a<!--b-->c" inicio is 1 and fin 6:
        // "a" is copied, copiado becomes 9 and "c" follows after the loop.
        resultado += QStringView(texto).mid(copiado, inicio - copiado);
        copiado = fin + 3;
    }
    // No comment was removed, so the text is returned as it came. A comment that is never closed
    // stays in the result.
    if (copiado == 0) return texto;
    resultado += QStringView(texto).mid(copiado);
    return resultado;
}

QString texto_falla_soap(const QString& respuesta) {
    // Without the "<" this finds the tag under any prefix, and spares an answer without a fault
    // the searches below.
    if (!respuesta.contains(QLatin1String("Fault>"), Qt::CaseInsensitive)) return QString();
    const QString texto = leer_tag_xml(QStringLiteral("faultstring"), respuesta);
    if (texto != kNoDisponible) return texto;
    // SOAP 1.2: <soap:Reason><soap:Text xml:lang="…">text</soap:Text></soap:Reason>. Read
    // forward once: a Reason whose Text is never closed ends the search, since no later one
    // could be closed either.
    const QStringView r(respuesta);
    for (qsizetype razon = buscar_etiqueta(r, u"Reason", 0); razon >= 0;) {
        const qsizetype finRazon = r.indexOf(u'>', razon);
        if (finRazon < 0) break;
        const qsizetype texto_en = saltar_blancos(r, finRazon + 1);
        if (texto_en < r.size() && etiqueta_en(r, texto_en, u"Text", false)) {
            const qsizetype finTexto = r.indexOf(u'>', texto_en);
            if (finTexto < 0) break;
            const qsizetype cierre = buscar_etiqueta(r, u"Text", finTexto + 1, true);
            if (cierre < 0) break;
            return respuesta.mid(finTexto + 1, cierre - finTexto - 1);
        }
        // This Reason does not begin with a Text, so the search goes on behind its tag.
        razon = buscar_etiqueta(r, u"Reason", finRazon + 1);
    }
    // A fault whose reason cannot be read still gives a text, since an empty string stands for no
    // fault.
    return QStringLiteral("SOAP Fault");
}

bool es_soap12(const QString& peticion) { return peticion.contains(kNsSoap12); }

QByteArray tipo_contenido_soap(const QString& peticion, const QString& accion) {
    if (!es_soap12(peticion)) return QByteArrayLiteral("text/xml; charset=utf-8");
    QByteArray tipo = QByteArrayLiteral("application/soap+xml; charset=utf-8");
    // SOAP 1.2 carries the action as a parameter of the content type; the SOAPAction header
    // belongs to 1.1, so a request gets one or the other.
    if (!accion.isEmpty()) tipo += QByteArrayLiteral("; action=\"") + accion.toUtf8() + '"';
    return tipo;
}

QString publicar_soap(const QString& url, const QString& accion, bool conSoapAction, const QString& peticion) {
    const QUrl direccion(url);
    // Checked before anything is built or sent; an address without a scheme or host ends here too.
    if (direccion.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || direccion.host().isEmpty())
        return texto_error(kNoSeguro, QStringLiteral("La dirección '") + url +
                                          QStringLiteral("' no es https; no se envía nada sin cifrar"));
    OpcionesPost opciones;
    // SOAP 1.1 names the operation in SOAPAction, quoted as the services expect it ("" too).
    if (conSoapAction && !es_soap12(peticion))
        opciones.encabezados.append({QByteArrayLiteral("SOAPAction"), '"' + accion.toUtf8() + '"'});
    opciones.limiteMs = kLimiteSoapMs;
    opciones.sinEntradaUsuario = true;
    try {
        const RespuestaHttp r = enviar_post(url, tipo_contenido_soap(peticion, accion), peticion.toUtf8(), opciones);
        if (!r.error.isEmpty()) return texto_error(r.numero, r.error);
        return QString::fromUtf8(r.cuerpo);
    } catch (const ErrorBrisolvek& e) {
        // Only ErrorBrisolvek becomes a text; another exception passes on to the caller.
        return texto_error(e.numero(), e.descripcion());
    }
}

QString XMLRequestNuic::PostWebservice(const QString&, const QString& url, const QString& soapAction,
                                       const QString& peticion) {
    General_Functions::escribir_log(QStringLiteral("PostWebservice: creo un objeto del tipo MSXML2.XMLHTTP"),
                                    QStringLiteral("I"));
    // Lower-case "soap" anywhere in the request is enough, be it a prefix or part of the SOAP 1.1
    // namespace. publicar_soap still leaves the header out for SOAP 1.2.
    const bool conSoapAction = peticion.contains(QLatin1String("soap"), Qt::CaseSensitive);
    if (conSoapAction)
        General_Functions::escribir_log(QStringLiteral("PostWebservice: SOAPAction") + soapAction, QStringLiteral("I"));
    return publicar_soap(url, soapAction, conSoapAction, peticion);
}

QString XMLRequestNuic::buscarXML(const QString& tag, const QString& texto) const { return leer_tag_xml(tag, texto); }

}  // namespace Internet_functions
