#pragma once
// The QR data of an authorised electronic voucher: a one-line JSON description of the
// stored sale that holds a CAE, and its Base64 text, which follows the tax authority's
// QR page address (core/servicios_afip.h, kUrlPaginaQr).
#include <QString>

namespace Impresora_Fiscal {

// The twelve members {"ver":1,"fecha":…,"codAut":…} of the first stored sale whose
// FE_CAE_numero is `cae`. The issuer CUIT and point of sale come from the settings now.
// Throws ErrorBrisolvek when no stored sale holds the CAE, the query fails, or the point
// of sale setting is not a 32-bit whole number.
QString armar_QR_AFIP(const QString& cae);

// Standard Base64 (RFC 4648, "=" padding, no line breaks) of the text taken one byte per
// character as ISO-8859-1; a character above 255 counts as "?".
QString encode_base64(const QString& texto);

}  // namespace Impresora_Fiscal
