#pragma once
// The invoice letter and the plain total of a cart grid, shared by the invoicing dialog
// and its finishing buttons.
#include <QString>

#include "core/decimal_exacto.h"

class ListGrid;

namespace Facturacion {

// "A", "B" or "C" from the shop's VAT condition (setting IF_tipo_IVA) and the buyer's:
// a shop "M..." always gives C; else a buyer whose condition begins with "I" or "M" gives
// A, any other B. Only the first character of each counts, compared with case.
QString letra_factura(const QString& condicion_comprador);

// The exact sum of the line totals (column 3, regional number form), unrounded: callers
// apply their own factors and round once to cents (half away from zero, so a sum exactly
// on a half cent rounds up). A cell that is not a number counts 0.
Numeros::Importe calcular_totales_carrito(const ListGrid& carrito);

}  // namespace Facturacion
