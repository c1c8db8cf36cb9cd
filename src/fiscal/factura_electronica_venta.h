#pragma once
// The electronic-invoice side of a sale: the facade calls these for the model
// "Factura Electronica A.F.I.P." at the opening, for each item and at the close. They work on
// the module state (estado_impresora_fiscal.h). A run-time fault is thrown as ErrorBrisolvek;
// the facade's error frame shows and logs it.
#include <QString>

namespace Factura_Electronica {

// Resets the voucher state, prepares the request and fixes the voucher number. False when the
// buyer's VAT condition has no code the service accepts (a message, nothing asked of the
// service), no valid access ticket could be had or the number request was refused (an error
// block or a SOAP fault); the sale goes on, and the close then sends nothing.
bool FE_open_CAE_request(const QString& letra, const QString& razon_social, const QString& domicilio,
                         const QString& tipo_documento, const QString& numero_documento,
                         const QString& condicion_IVA_comprador, const QString& condicion_IVA_vendedor,
                         bool nota_de_credito);

// Adds one item to the voucher's totals (quantity, unit price with VAT, VAT rate): by rate,
// the item's amount as the sale charges it (quantity × price to the cent, exactly), so each
// rate's amount is the books' amount at that rate.
void FE_sumar_item(double cantidad, double precio, double tasa_iva);

// Completes the amounts (comprobante_afip.h) and sends the request; `total` is the sale's
// total as the dialog shows it (the rates' amounts add up to it; "" or not a number: to the
// rounded sum of the items). True when a CAE was
// granted; false when the facade's error frame must run (this side has already logged its
// own lines). A rate the service does not know, or a voucher the opening refused, is not
// sent: a message says why.
bool FE_cerrar_comprobante(const QString& total = QString());

// The CAE, voucher number (" " + digits) and due date of the last authorised voucher; false and
// nothing filled when none is held.
bool FE_get_CAE(QString& cae, QString& numero, QString& vencimiento);

}  // namespace Factura_Electronica
