#pragma once
// What a fiscal printer makes of an item, shared by the facade that sends it and the
// check that plans a ticket before anything is printed: the unit price in the form each
// model takes it, and the amount the model then prints for the item.
//
// The models' arithmetic: an item's amount is quantity × unit price rounded to cents (half
// away from zero); a model that takes prices without VAT (the Epson control on a letter A
// receipt, the Epson fiscal library always) adds the VAT to the item: quantity × net price
// × (1 + rate), rounded to cents. The Epson control takes quantities with three decimals and
// prices with two (its fixed-width fields), the library quantities and net prices with four,
// the Hasar control quantities with three and prices with two.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace Impresora_Fiscal {

// The Epson control's unit price in cents: the price with VAT, or for a letter A receipt
// the net price over 1 + rate; rounded to cents, half away from zero. nullopt when the price
// is not a number.
std::optional<std::int64_t> centavos_precio_epson(const QString& precio, const QString& letra, double tasa_iva);
// The library's net unit price: the price over 1 + rate to four decimals (half away from
// zero), as regional number text ("82,6446"); "" when the price is not a number.
QString neto_biblioteca(const QString& precio, double tasa_iva);
// The library's identifier of a VAT rate in percent: 5 for 21 %, 4 for 10.5 %, the two
// rates the facade sends; nullopt for any other rate (0, 27, 13.5, 5.25 ...), which no item
// may carry to the library.
std::optional<qint32> id_tasa_biblioteca(double tasa_iva);

// The Epson control's widest fields: the quantity in thousandths (8 digits) and the unit
// price in cents (9 digits).
inline constexpr std::int64_t kMaximoCantidadEpson = 99999999;
inline constexpr std::int64_t kMaximoPrecioEpson = 999999999;

// Why the configured model cannot take an item of these texts (regional quantity, unit
// price with VAT) at all, whatever its decimals: a VAT rate it is not sent, a quantity or
// a price wider than its field. The reason ends a sentence that names the article
// ("su precio unitario de $ 10000000,50 no cabe ..."); "" when the model takes the item.
QString IF_item_no_admitido(const QString& cantidad, const QString& precio, const QString& letra, double tasa_iva);

// The amount in cents that the configured model prints for an item sent as these texts
// (regional quantity, unit price with VAT) on a receipt of that letter; nullopt when the
// model does not take the quantity or price as they are. Models that print nothing, and
// electronic invoicing, answer quantity × price rounded to cents.
std::optional<std::int64_t> IF_importe_item(const QString& cantidad, const QString& precio, const QString& letra, double tasa_iva);

}  // namespace Impresora_Fiscal
