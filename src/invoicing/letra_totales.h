#pragma once
// The invoice letter and the plain total of a cart grid, shared by the invoicing dialog
// and its finishing buttons.
#include <QString>

class ListGrid;

namespace Facturacion {

// "A", "B" or "C" from the shop's VAT condition (setting IF_tipo_IVA) and the buyer's:
// a shop "M..." always gives C; else a buyer whose condition begins with "I" or "M" gives
// A, any other B. Only the first character of each counts, compared with case.
QString letra_factura(const QString& condicion_comprador);

// The sum of the line totals (column 3, regional number form) from 1E-11 up, unrounded:
// callers round to 2 decimals after their own factors, so a sum exactly on a half cent
// rounds up. A cell that is not a number counts 0.
double calcular_totales_carrito(const ListGrid& carrito);

}  // namespace Facturacion
