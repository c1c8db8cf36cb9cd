#pragma once
// The QR data of an authorised electronic voucher: a one-line JSON description of the
// stored sale that holds a CAE, and its Base64 text, which follows the tax authority's
// QR page address (core/servicios_afip.h, kUrlPaginaQr).
#include <QString>

namespace Impresora_Fiscal {

// The members of the QR data, as texts already in their JSON form.
struct DatosQR {
    QString fecha;        // the voucher's date, "yyyy-MM-dd"
    QString cuit;         // the issuer, digits
    qint32 ptoVta = 0;
    QString tipoCmp, nroCmp;
    QString importe;      // "1234.50"
    QString moneda = QStringLiteral("PES");
    QString cotizacion = QStringLiteral("1");  // the exchange rate sent (MonCotiz)
    QString tipoDocRec, nroDocRec, codAut;
};
// The thirteen members {"ver":1,"fecha":…,"moneda":…,"ctz":…,"tipoDocRec":…,"codAut":…}:
// `ctz` is 1 for pesos, else the exchange rate.
QString texto_QR_AFIP(const DatosQR& datos);

// The QR data of the first stored sale whose FE_CAE_numero is `cae`. The issuer CUIT and
// point of sale come from the settings now. The date is the voucher's own (the CbteFch
// sent): taken from the request when the CAE is the one just granted (with its ImpTotal,
// MonId and MonCotiz), else the sale's date and total as stored. The receiver follows the request: type 99 and number 0 for a buyer without
// document. Throws ErrorBrisolvek when no stored sale holds the CAE, the query fails, or
// the point of sale setting is not a 32-bit whole number.
QString armar_QR_AFIP(const QString& cae);

// Standard Base64 (RFC 4648, "=" padding, no line breaks) of the text taken one byte per
// character as ISO-8859-1; a character above 255 counts as "?".
QString encode_base64(const QString& texto);

}  // namespace Impresora_Fiscal
