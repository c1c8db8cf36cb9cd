#pragma once
// The pieces of an authorisation request (FECAESolicitar) that the invoice and the credit
// note share, written to the rules the service checks: amounts rounded to two decimals with
// halves away from zero, one VAT block per rate the service knows, a total that is the sale's
// total (the rounded sum of its amounts), the receiver's VAT condition code, the buyer's document and the place of
// the associated voucher. Nothing here talks to the service.
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/decimal_exacto.h"

namespace Factura_Electronica {

// An amount in cents by the one rule of money totals: half away from zero, binary noise of
// the computation never deciding a half.
qint64 FE_centavos(double valor);
// Cents as the requests carry them: a decimal point, no thousands separator, no trailing
// zeros ("121.5", "0", "-3.07").
QString FE_texto_centavos(qint64 centavos);

// The service's VAT Id of a rate in percent: 0 → 3, 10.5 → 4, 21 → 5, 27 → 6, 5 → 8,
// 2.5 → 9; 0 for a rate the service does not know.
int FE_id_alicuota(double tasa);
// The rate in percent of one of those Ids (5 → 21); nullopt for any other.
std::optional<double> FE_tasa_alicuota(int id);

struct AlicuotaIva {
    int id = 0;
    double tasa = 0;       // percent
    qint64 base = 0;       // cents
    qint64 importe = 0;    // cents: the rate's amount less its base
};
struct ImportesComprobante {
    QList<AlicuotaIva> alicuotas;  // by Id; none for a shop under monotributo
    qint64 neto = 0, iva = 0, total = 0;  // cents; neto + iva = total
    QString rechazo;  // not empty: why no request can be made (a rate the service does not know)
};

// The amounts of a voucher from its amounts VAT included, by rate in percent. Each rate's
// amount is rounded to cents so that together they make the rounded sum of all of them; its
// base is that amount over 1 + rate, rounded, and its VAT the amount less the base (within
// the service's cent of the base times the rate). The net is the sum of the bases, the VAT
// the sum of the block amounts, the total their sum: the sale's total. A rate the service does not know fills
// `rechazo` (and nothing else). A shop under monotributo sends no VAT: net and total are the
// rounded sum of the amounts.
// `total`, when given, is the sale's stored total (cents): the rates' amounts then add up to it.
// The amounts are exact figures and every base is worked exactly (Numeros::base_sin_iva), as
// the stored sale and the facsimile work theirs: the request says what the books say.
ImportesComprobante FE_calcular_importes(const QMap<double, Numeros::Importe>& brutos_por_tasa, bool monotributo,
                                         std::optional<qint64> total = std::nullopt);

// The <AlicIva> blocks of the amounts, one per rate, each line ended by CR LF.
QString FE_bloques_alicuotas(const ImportesComprobante& importes);

// Fills the amount placeholders of an authorisation request: "%IMPORTE_NETO%",
// "%IMPORTE_IVA%", "%IMPORTE_TOTAL%", and the VAT blocks in the place of "%IVA21%"
// ("%IVA105%" removed). Without blocks the <Iva> element is removed with them: the service
// refuses an empty one.
void FE_completar_importes(QString& pedido, const ImportesComprobante& importes);

// FE_calcular_importes for a voucher of `letra` (a C states no VAT) and, when no rate is
// refused, FE_completar_importes; answers the refusal message ("" when filled).
QString FE_completar_importes_por_tasa(QString& pedido, const QMap<double, Numeros::Importe>& brutos_por_tasa, const QString& letra);

// Whether the service accepts a receiver VAT condition code (1, 4–10, 13, 15, 16).
bool FE_condicion_IVA_valida(const QString& codigo);
// The message for a buyer's VAT condition letter that has no code the service accepts
// ("N" gives "3", which is none); empty when the letter's code is valid.
QString FE_revisar_condicion_IVA(const QString& letra);
// The message for rates the service does not know ("" when it knows them all).
QString FE_revisar_alicuotas(const QList<double>& tasas);
// Both checks of a voucher of `letra` before anything is asked of the service (a C reports
// no rates): the first message, or "".
QString FE_revisar_comprobante(const QString& letra, const QString& letra_iva_comprador, const QList<double>& tasas);

// The buyer's document as the request carries it: two lines "<DocTipo>…</DocTipo>" and
// "<DocNro>…</DocNro>", each indented by 15 blanks, joined by CR LF. A buyer without number
// (empty or "0") is the unidentified consumer: type 99, number 0. Otherwise "96" for a
// "DNI", "80" for anything else, and the number without hyphens.
QString FE_codigo_documento(const QString& tipo_documento);
// The two lines of a document code and number as given.
QString FE_lineas_documento(const QString& codigo, const QString& numero);
QString FE_bloque_documento(const QString& tipo_documento, const QString& numero);
// True for a buyer without document number (empty or "0").
bool FE_sin_documento(const QString& numero);
// A buyer's document as a voucher carries it (DocTipo, DocNro), as the clerk reads it:
// "CUIT 20123456786", "DNI 28123456", type 99 "consumidor final sin identificar", and a type
// the requests never carry by its code ("documento tipo 87 número 5").
QString FE_documento_legible(const QString& codigo, const QString& numero);

// A template written before the receiver's VAT condition was asked for gets the element
// "<CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>" in the
// schema's place, right after "</MonCotiz>"; a text that has it is left as it is.
void FE_asegurar_condicion_receptor(QString& pedido);
// The text of a request template of the working folder, the receiver's VAT condition made
// sure of in the authorisation template ("wsaa_cae.xml"). Throws ErrorBrisolvek when the
// file cannot be read.
QString FE_leer_plantilla(const QString& archivo);

// The request with the associated-voucher block (on one line, "<CbtesAsoc>…</CbtesAsoc>")
// put where the service's schema wants it: after the receiver's VAT condition element, or
// after "</MonCotiz>" in a template without one. The request unchanged when it has neither.
QString FE_poner_comprobante_asociado(const QString& pedido, const QString& bloque);

}  // namespace Factura_Electronica
