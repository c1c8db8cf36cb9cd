#include "core/soap.h"

#include <QUrl>

#include "core/errores.h"
#include "core/internet.h"
#include "core/log.h"

namespace Internet_functions {
namespace {

XMLRequestNuic& objeto_compartido() {
    static XMLRequestNuic objeto;
    return objeto;
}

QString texto_error(long numero, const QString& descripcion) {
    return QStringLiteral("Error: ") + QString::number(numero) + QStringLiteral(" - ") + descripcion;
}

}  // namespace

bool es_sobre_soap(const QString& peticion) {
    const qsizetype declaracion = peticion.indexOf(QLatin1String("<?xml"));
    if (declaracion < 0 || declaracion > 5) return false;
    const bool sobre = peticion.contains(QLatin1String("<soap:Envelope")) ||
                       peticion.contains(QLatin1String("<soapenv:Envelope"));
    const bool cuerpo = peticion.contains(QLatin1String("<soap:Body>")) || peticion.contains(QLatin1String("<soapenv:Body>"));
    return sobre && cuerpo;
}

QString enviar_SOAP(const QString&, const QString& url, const QString& accion, const QString& peticion, bool forzar) {
    if (!forzar && (url.isEmpty() || peticion.isEmpty() || !es_sobre_soap(peticion))) return kSoapRechazado;
    // The caller's action lands in the ignored first parameter; SOAPAction goes out empty.
    return objeto_compartido().PostWebservice(accion, url, QString(), peticion);
}

QString leer_tag_xml(const QString& tag, const QString& texto) {
    const QString apertura = QLatin1Char('<') + tag.toUpper() + QLatin1Char('>');
    const QString cierre = QStringLiteral("</") + tag.toUpper() + QLatin1Char('>');
    const QString mayusculas = texto.toUpper();
    const qsizetype inicio = mayusculas.indexOf(apertura);
    const qsizetype fin = mayusculas.indexOf(cierre);
    if (inicio < 0 || fin < 0) return kNoDisponible;
    const qsizetype desde = inicio + apertura.size();
    if (fin < desde) return kNoDisponible;
    return texto.mid(desde, fin - desde);
}

QString publicar_soap(const QString& url, const QString& accion, bool conSoapAction, const QString& peticion) {
    const QUrl direccion(url);
    if (direccion.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || direccion.host().isEmpty())
        return texto_error(kNoSeguro, QStringLiteral("La dirección '") + url +
                                          QStringLiteral("' no es https; no se envía nada sin cifrar"));
    OpcionesPost opciones;
    // An empty, non-null value: the header goes out with nothing after the colon.
    if (conSoapAction) {
        QByteArray valor = accion.toUtf8();
        if (valor.isNull()) valor = QByteArray("");  // a null value would drop the header
        opciones.encabezados.append({QByteArrayLiteral("SOAPAction"), valor});
    }
    opciones.limiteMs = kLimiteSoapMs;
    opciones.sinEntradaUsuario = true;
    try {
        const RespuestaHttp r = enviar_post(url, QByteArrayLiteral("text/xml; charset=utf-8"), peticion.toUtf8(), opciones);
        if (!r.error.isEmpty()) return texto_error(r.numero, r.error);
        return QString::fromUtf8(r.cuerpo);
    } catch (const ErrorBrisolvek& e) {
        return texto_error(e.numero(), e.descripcion());
    }
}

QString XMLRequestNuic::PostWebservice(const QString&, const QString& url, const QString& soapAction,
                                       const QString& peticion) {
    General_Functions::escribir_log(QStringLiteral("PostWebservice: creo un objeto del tipo MSXML2.XMLHTTP"),
                                    QStringLiteral("I"));
    const bool conSoapAction = peticion.contains(QLatin1String("soap"), Qt::CaseSensitive);
    if (conSoapAction)
        General_Functions::escribir_log(QStringLiteral("PostWebservice: SOAPAction") + soapAction, QStringLiteral("I"));
    return publicar_soap(url, soapAction, conSoapAction, peticion);
}

QString XMLRequestNuic::buscarXML(const QString& tag, const QString& texto) const { return leer_tag_xml(tag, texto); }

}  // namespace Internet_functions
