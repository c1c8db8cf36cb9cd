#pragma once
// One cart grid: its 13 columns and totals line, the recalculation of the line amounts
// and of the cart total, the checks of the user's in-cell edits and the mixed-VAT test.
// Numbers written into cells are plain number text (Numeros::texto_numero); the total label
// shows money, with two decimals.
#include <QString>

#include "core/decimal_exacto.h"

class frmMain;
class ListGrid;
class QLabel;

namespace Carritos {

struct Carrito;

// Empties the grid of rows and columns and sets the cart columns and the totals line
// ("Cant. Art.:" under the quantity, "Total:" under the amount). Carts 2 to 4 show the
// article through the display format "#"; cart 1 shows it as it is. The amount column and
// its total are shown with 2 decimals ("0.00"); the cells keep the unrounded amounts.
void preparar_grilla_carrito(ListGrid& grilla, int nro_carrito);

// A line's amount: quantity × unit price worked exactly from the numbers' plain texts, as
// plain number text, unrounded ("104855,125" for 12,5 × 8388,41).
QString texto_importe_linea(double cantidad, double precio);

// The cart's total as the sale charges it: the line amounts (column 3) summed exactly and
// rounded once, to cents, half away from zero; a cell that is not a number counts 0.
// suma_carrito is the sum before that rounding, for totals with further factors.
Numeros::Importe suma_carrito(const ListGrid& grilla);
Numeros::Decimal total_carrito(const ListGrid& grilla);
// The cart's total label: total_carrito with two decimals ("1845,00").
void mostrar_total_carrito(const ListGrid& grilla, QLabel& total);

// Every line's amount := unit price × quantity (texto_importe_linea); a line whose quantity
// or price is not a number keeps its amount. The label then shows total_carrito.
void recalcular_totales_carrito(ListGrid& grilla, QLabel& total);

// Whether an edited text may stand: quantity and unit price must be numbers.
bool validar_celda_carrito(const QString& valor, int columna);

// Whether the lines of the grid carry more than one VAT rate (compared as numbers).
bool carrito_con_distintos_iva(const ListGrid& grilla);
// The same for cart `nro_carrito` of the window; false for a number outside 1 to 4.
bool carrito_con_distintos_iva(const frmMain& ventana, int nro_carrito);

// The grid's events: keys on the quantity and price columns are judged as in a number box
// (a second comma ends the edit with the cell as it was); an edit that stands is written as
// the number it means and the cart recalculated, one that does not is refused with a
// message and the cell keeps its text.
void carrito_KeyPress(ListGrid& grilla, int columna, int& KeyAscii);
void carrito_AfterEdit(ListGrid& grilla, QLabel& total, int fila, int columna, QString& valor, bool& cancelar);

// Connects the two events of the cart's grid to the handlers above.
void enganchar_eventos(const Carrito& carrito);

}  // namespace Carritos
