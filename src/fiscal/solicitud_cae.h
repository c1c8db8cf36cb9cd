#pragma once
// The pieces every CAE request shares, the invoice's and the credit note's, written once:
// the access ticket, the WSFEv1 address of the mode, the number that follows the last one
// authorised, the buyer's document block and the VAT blocks with the amounts as the
// requests write them.
#include <QString>
#include <optional>

namespace Factura_Electronica {

// True when the cached ticket of the invoicing service is still valid, else after a
// successful login. The cached token and sign are registered as log secrets first.
bool ticket_de_acceso();

// The WSFEv1 address of an operation in the configured mode, with the mode's log line.
QString direccion_wsfe(const QString& operacion);

// Asks the service for the last number authorised for the voucher type at the shop's point
// of sale and answers that number plus one (1 when the answer holds no number). nullopt
// when the service answered with an error: its box is shown and its "E" line logged. The
// "P" lines start with `origen` and ": "; so does the "E" line when origen_en_error.
std::optional<qint64> proximo_numero(const QString& origen, bool origen_en_error, const QString& tipo_comprobante,
                                     const QString& url);

// The buyer's two lines, each indented by 15 blanks, joined by CR LF.
QString bloque_documento(const QString& tipo, const QString& numero);

// An amount rounded to cents (half to even), and cents written as the requests carry
// them ("121.5", "0").
qint64 centavos(double valor);
QString texto_centavos(qint64 centavos);

// One AlicIva block (Id, base and amount in cents), ended by CR LF.
QString bloque_alicuota(int id, qint64 base, qint64 importe);

// A value put into a request as element text or attribute: &, <, > and quotes escaped.
QString escapar_xml(const QString& texto);

}  // namespace Factura_Electronica
