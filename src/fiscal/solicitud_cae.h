#pragma once
// The steps every CAE request shares, the invoice's and the credit note's, written once:
// the access ticket, the WSFEv1 address of the mode and the number that follows the last
// one authorised. The request's own pieces (amounts, VAT blocks, the buyer's document, the
// associated voucher) are in comprobante_afip.h.
#include <QString>
#include <QStringList>
#include <optional>

#include "invoicing/servicios_fiscales.h"

namespace Factura_Electronica {

// True when the cached ticket of the invoicing service is still valid, else after a
// successful login. The cached token and sign are registered as log secrets first.
bool ticket_de_acceso();

// The WSFEv1 address of an operation in the configured mode, with the mode's log line.
QString direccion_wsfe(const QString& operacion);

// Posts a WSFEv1 request under the operation's action (SOAP 1.2, to the service path) and
// answers the answer text. When the service refuses the access ticket (error 600) the cached
// ticket is dropped, a new one obtained and the request sent once more with it.
QString enviar_wsfe(const QString& url, const QString& operacion, const QString& pedido);

// Every error and observation of an answer (its <Err> and <Obs>), each "code: message", in
// the answer's order; empty when it has none.
QStringList mensajes_afip(const QString& respuesta);
// Those lines joined by line breaks, with the advice for a refused ticket (600) after them.
QString texto_mensajes_afip(const QString& respuesta);

// The last number the service authorised for the voucher type at the shop's point of sale (0
// when none), asked without a box: nullopt when it did not tell, `causa` saying why. The
// request and the answer are logged (kind "X").
std::optional<qint64> ultimo_autorizado(const QString& tipo_comprobante, const QString& url, QString& causa);

// Asks the service for the last number authorised for the voucher type at the shop's point
// of sale and answers that number plus one (1 when the answer holds no number). The request
// is posted to `url` (the service path, no query) as SOAP 1.2 under the operation's action.
// nullopt when the service refused, in its error block or with a SOAP fault: the box shows
// the service's message or the fault text and the "E" line is logged. The "P" lines start
// with `origen` and ": "; so does the "E" line when origen_en_error.
std::optional<qint64> proximo_numero(const QString& origen, bool origen_en_error, const QString& tipo_comprobante,
                                     const QString& url);

// The message for an authorisation the service did not grant: every error and observation
// with its code (texto_mensajes_afip), or the text of a SOAP fault, or the transport error;
// only the service's checks of the voucher's data come after the advice to check the data.
// "" when the answer holds none of them.
QString motivo_rechazo(const QString& respuesta);

// Whether an answer arrived whole: it ends with the SOAP envelope's closing tag.
bool respuesta_completa(const QString& respuesta);

// An FECAESolicitar answer read: authorised only with a numeric CAE, result "A" and a valid
// due date, in a whole answer; refused when a whole answer says "R" or holds an error block;
// unclear otherwise (no answer, a fault, an empty, cut or foreign body, a CAE without a valid
// due date), `motivo` saying what happened in a sentence ("No llegó la respuesta de la AFIP (…)", …).
Facturacion::RespuestaCae leer_respuesta_cae(const QString& respuesta);

// Whether a date of the service ("yyyymmdd") is a real date.
bool fecha_afip_valida(const QString& fecha);

// A value put into a request as element text or attribute: &, <, > and quotes escaped.
QString escapar_xml(const QString& texto);

}  // namespace Factura_Electronica
