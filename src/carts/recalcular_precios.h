#pragma once
// Re-pricing a cart: every line that comes from the lists is found again by supplier and
// supplier's code and takes the article's current sale price (at the line's own VAT
// rate) when it differs by more than 0.01 %: a higher price without a question, a lower
// one when the user agrees. Lines typed by hand and articles no longer listed, or listed
// more than once, keep their price, with a message for each; so does a line whose current
// price cannot be worked out (a VAT, a rule out of range, the rounding setting, its units),
// with a message that names it and says why, and the report then names every such line
// instead of saying that the cart holds the latest prices.
#include "pricelists/reglas_precio.h"

namespace Carritos {

struct Carrito;
class LecturaListas;

// The re-price button of a cart: refuses an empty cart, asks, then re-prices.
void c_recalcular_Click(const Carrito& carrito, LecturaListas& listas, const Tab_Listas::ReglasPrecio& reglas);

// Re-prices the cart's lines, recalculating the cart after each line it changes, and
// reports how many changed. A lists database that cannot be read ends it with
// "ER PREART001"; the lines already re-priced keep their new prices.
void recalcular_precios_carrito(const Carrito& carrito, LecturaListas& listas, const Tab_Listas::ReglasPrecio& reglas);

}  // namespace Carritos
