#pragma once
// What the tax authority holds as one voucher (FECompConsultar): the cross-check of stored
// invoices asks it for each of them, and a voucher request whose answer did not tell is
// settled by it.
#include <QString>

#include "invoicing/servicios_fiscales.h"

namespace Factura_Electronica {

// The request template: the shop's own "wefe_BFEGetCMP.xml" in the working folder, else the
// shipped one. Throws ErrorBrisolvek when neither exists.
QString plantilla_consulta();

// The request for one voucher from the template with the ticket and CUIT in force.
QString pedido_consulta(const QString& plantilla, const QString& tipo, const QString& punto_de_venta, const QString& numero);

// Asks the service for the voucher of that type and number at that point of sale (a valid
// access ticket first; a refused ticket is renewed and the question asked once more). The
// request and the answer are logged (kind "X"). Only the service's "no such voucher"
// (error 602) reads as Inexistente; an error of any other kind, a fault, no answer or an
// answer without the voucher's authorisation is SinRespuesta, its cause in `causa`.
Facturacion::ComprobanteConsultado consultar_comprobante(const QString& punto_de_venta, const QString& tipo, qint64 numero);

// The same reading of an answer already received.
Facturacion::ComprobanteConsultado leer_consulta(const QString& respuesta);

}  // namespace Factura_Electronica
