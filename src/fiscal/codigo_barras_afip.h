#pragma once
// The digits of an authorised voucher's bar code: issuer CUIT, voucher-type code, point of
// sale, CAE, CAE due date and the modulo-10 check digit the tax authority publishes.
#include <QString>

namespace Impresora_Fiscal {

// The 42-digit string (when every part has its length), or "" after a critical box
// "Error al generar la factura" naming the first bad part. Every part must be digits only
// (the CUIT without its dashes, the due date without its slashes). A point of sale that
// is not five characters long is written back zero-padded to five ("1" → "00001").
QString armar_codigo_de_barras_AFIP(const QString& cuit, const QString& letra, QString& punto_de_venta, const QString& cae,
                                    const QString& vencimiento_cae, const QString& tipo);

// The check digit of a string of decimal digits: three times the digits at odd positions
// (from 1, left) plus those at even positions, brought up to a multiple of ten. A
// character that is not a digit throws ErrorBrisolvek (kConversion).
QString digito_verificador(const QString& digitos);

}  // namespace Impresora_Fiscal
