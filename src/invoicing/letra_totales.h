#pragma once
// The invoice letter and the plain total of a cart grid, shared by the invoicing dialog
// and its finishing buttons.
#include <QString>

#include "core/decimal_exacto.h"

class ListGrid;

namespace Facturacion {

// Whether a shop of this stored VAT condition (setting IF_tipo_IVA) invoices under
// monotributo: only its first character counts, "M", compared with case, so a condition
// written by an older configuration ("M", "M - Monotributo") is the same class as the list's
// text. Every voucher's letter, and whether it states VAT, follows from here.
bool comercio_monotributo(const QString& condicion_comercio);
// The shop's condition as now stored.
bool comercio_monotributo();

// "A", "B" or "C" from the shop's VAT condition (setting IF_tipo_IVA) and the buyer's:
// a monotributo shop always gives C; else a buyer whose condition begins with "I" or "M"
// gives A, any other B. Only the first character of each counts, compared with case.
QString letra_factura(const QString& condicion_comprador);

// Whether a voucher of this letter states its VAT (A and B do, C does not). A credit note
// has its invoice's letter, whatever the shop's condition has become since.
bool letra_con_iva(const QString& letra);

// The exact sum of the line totals (column 3, regional number form), unrounded: callers
// apply their own factors and round once to cents (half away from zero, so a sum exactly
// on a half cent rounds up). A cell that is not a number counts 0.
Numeros::Importe calcular_totales_carrito(const ListGrid& carrito);

}  // namespace Facturacion
