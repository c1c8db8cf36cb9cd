#pragma once
// The SOAP transport of the tax authority's clients: a request text checked to look like
// a SOAP envelope, posted over https, its answer returned as text; values are taken out
// of an answer with the tag reader. Nothing here parses an answer as a document.
//
// The envelope's version decides how it travels: a SOAP 1.2 envelope (its namespace
// kNsSoap12 in the text) as "application/soap+xml; charset=utf-8; action=\"…\"", any
// other as "text/xml; charset=utf-8" with the action in the SOAPAction header.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Internet_functions {

// The answer when enviar_SOAP refuses a request (nothing is logged or sent).
inline const QString kSoapRechazado =
    QStringLiteral("La estructura del archivo XML no parece correcta para ser un SOAP. Mira el log para ver que paso");
// What the tag reader gives for an element that is not there.
inline const QString kNoDisponible = QStringLiteral("N/A");
// Bound of one exchange with the tax authority, in milliseconds.
inline constexpr int kLimiteSoapMs = 120000;

// True when the request looks like a SOAP envelope: "<?xml" first found within its first
// six characters, a "<soap:Envelope" or "<soapenv:Envelope" and a "<soap:Body>" or
// "<soapenv:Body>" anywhere (all with regard to case).
bool es_sobre_soap(const QString& peticion);

// Checks the request (unless forzar) and posts it under the action accion (the operation's
// full name, "http://ar.gov.afip.dif.FEV1/FECAESolicitar"; may be empty). The answer text,
// the refusal text or the "Error: …" text.
QString enviar_SOAP(const QString& noUsado, const QString& url, const QString& accion, const QString& peticion,
                    bool forzar = false);

// The text between the first "<TAG>" and the first "</TAG>" (tag name compared without
// regard to case, the text's own case kept), or "N/A" when either is missing or the
// closing tag stands before the opening one. An empty element written "<TAG/>" or
// "<TAG />" that comes first reads as the empty text.
QString leer_tag_xml(const QString& tag, const QString& texto);

// White space as markup counts it (space, tab, line ends, form feed, vertical tab), and the
// first place from `desde` that holds none.
bool es_blanco(QChar c);
qsizetype saltar_blancos(QStringView texto, qsizetype desde);

// Where the next tag named nombre starts ("<" of "<nombre" or "<prefix:nombre"; with cierre,
// of "</nombre>" or "</prefix:nombre>"), at or after desde; -1 when there is none. The name
// is compared without regard to case; an opening tag's name ends at white space, "/" or ">",
// a closing tag's at ">" (white space before it allowed). The text is read once, forward.
qsizetype buscar_etiqueta(QStringView texto, QStringView nombre, qsizetype desde, bool cierre = false);

// The text without its comments ("<!--" … "-->"); a comment left open stays as it stands.
QString sin_comentarios_xml(const QString& texto);

// The text of a SOAP fault in an answer: the faultstring of SOAP 1.1 or the Reason text of
// SOAP 1.2; empty when the answer is no fault.
QString texto_falla_soap(const QString& respuesta);

// True when the request is a SOAP 1.2 envelope.
bool es_soap12(const QString& peticion);

// The content type and the headers a request travels with (see above).
QByteArray tipo_contenido_soap(const QString& peticion, const QString& accion);

// One synchronous post of a SOAP text over https with the content type of its version; a
// SOAP 1.1 text carries "SOAPAction" with accion quoted (sent even when empty) when
// conSoapAction, a SOAP 1.2 text carries the action in its content type. Returns the
// body as received whatever the status, or "Error: " number " - " description when no
// answer came or the address is not https (then nothing is sent). Logs nothing. While it
// waits no user input reaches the windows.
QString publicar_soap(const QString& url, const QString& accion, bool conSoapAction, const QString& peticion);

class XMLRequestNuic {
public:
    // Posts peticion to url under soapAction (a SOAP 1.1 text carries SOAPAction only when
    // it holds "soap").
    QString PostWebservice(const QString& noUsado, const QString& url, const QString& soapAction,
                           const QString& peticion);
    // The same rules as leer_tag_xml.
    QString buscarXML(const QString& tag, const QString& texto) const;
};

}  // namespace Internet_functions
