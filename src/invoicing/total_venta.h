#pragma once
// The amount to charge in the invoicing dialog and the texts it is worked from: the
// payment-method entries with their surcharge suffix, the usual discount as typed, the
// sale's reference and the two consumer limits of the settings. No widgets here.
#include <QDateTime>
#include <QString>

#include "core/decimal_exacto.h"

namespace Facturacion {

// The suffix that carries a payment method's surcharge in its entry.
inline const QString kSufijoRecargo = QStringLiteral(" (Con recargo del ");
inline const QString kCierreRecargo = QStringLiteral("%)");
inline const QString kCuentaCorriente = QStringLiteral("Cuenta Corriente");
inline const QString kEfectivo = QStringLiteral("Efectivo");

// The entry of a payment method: its name alone for a surcharge of 0, else the name,
// " (Con recargo del ", the surcharge as plain number text and "%)".
QString entrada_forma_de_pago(const QString& nombre, double recargo);

// The method's name in an entry: the text before the suffix (found without regard to
// case), or the whole text when it has none.
QString nombre_forma_de_pago(const QString& entrada);

// The surcharge of an entry as plain number text: the regional number between the suffix
// and the first "%)"; "0" when the entry has no suffix, no "%)" after it, or no number
// between the two.
QString recargo_forma_de_pago(const QString& entrada);

// The usual discount typed in the discount box: 0 for an empty text, the regional number
// otherwise; anything else is 0 and `texto` becomes "0".
double descuento_habitual(QString& texto);

// The amount to charge, in cents: (surcharge/100 + 1) × cart total × (1 − discount/100),
// worked exactly and rounded once to cents, half away from zero. Every stage of the sale
// (stored sale, ticket, electronic voucher, documents) takes this figure.
std::int64_t total_con_recargo_y_descuento(const Numeros::Importe& total_carrito, double descuento, double recargo);

// A sale's reference from the clock: year (two digits), month, day, "-", hour, minute,
// second, each two digits.
QString referencia_desde_reloj(const QDateTime& momento);
// The reference a cart's saved-cart mark carries: the caption without every
// "Carrito guardado: ".
QString referencia_desde_marca(const QString& marca);

// A consumer limit from its setting: the number rounded to a whole one (halves to even);
// `numerico` false and 0 when the text is not a number or does not fit 32 bits.
int limite_desde_ajuste(const QString& texto, bool& numerico);

}  // namespace Facturacion
