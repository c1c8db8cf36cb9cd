#pragma once
// One cart grid: its 13 columns and totals line, the recalculation of the line amounts
// and of the cart total, the checks of the user's in-cell edits and the mixed-VAT test.
// Numbers written into cells are plain number text (Numeros::texto_numero); the total label
// shows money, with two decimals.
#include <QString>
#include <optional>

#include "core/decimal_exacto.h"

class frmMain;
class ListGrid;
class QLabel;

namespace Carritos {

struct Carrito;

// Empties the grid of rows and columns and sets the cart columns and the totals line
// ("Cant. Art.:" under the quantity, "Total:" under the amount). Every cart shows the
// article as written (ListGridCodigos::kFormatoTexto). The amount column and its total are
// shown with 2 decimals ("0.00"); the cells keep the unrounded amounts.
void preparar_grilla_carrito(ListGrid& grilla);

// A line's amount: quantity × unit price worked exactly from the numbers' plain texts, as
// plain number text, unrounded ("104855,125" for 12,5 × 8388,41).
QString texto_importe_linea(double cantidad, double precio);
// The same from the cells' texts, every digit they carry (a price held with all its decimals);
// a text that is no plain number counts as the number it reads as, else 0.
QString texto_importe_linea(const QString& cantidad, const QString& precio);

// Why a figure the cart would form is refused, the add dialog's reason: "<que> (<cifra>)
// tiene más de 12 cifras antes de la coma: ningún precio lleva un número tan grande".
QString motivo_cifra_grande(const QString& que, const QString& cifra);
// Why line `fila` (-1: a line still to be added) cannot hold `cantidad` units at `precio`: its
// amount, or the cart's total with it in place of what the line held, is a figure no price
// carries (motivo_cifra_grande, naming the line's amount or the cart's total); nothing when
// both are.
std::optional<QString> desborde_linea(const ListGrid& grilla, int fila, double cantidad, double precio);
// Why a quantity's text holds more significant digits than a cart line keeps and stores
// (Numeros::kCifrasCantidad), ending a sentence; nothing when it fits.
std::optional<QString> motivo_cantidad_larga(const QString& cantidad);

// A figure of the cart the sale would refuse: a line whose quantity, price or amount is no
// number or one no price carries ("La línea 2 del carrito (\"Caño\") tiene un importe de
// \"1000000000000\", más grande que cualquier precio"), or the cart's total passing that bound
// ("El total del carrito (…) tiene más de 12 cifras…"); the sentence without its end. Nothing
// when every figure is one the sale takes. No document is made from such a cart either.
struct CifraRechazada {
    QString motivo;
    bool del_total = false;  // the lines fit; their sum does not
};
std::optional<CifraRechazada> cifra_rechazada(const ListGrid& grilla);
// The message that refuses a quotation, a note, a print or a mail of such a cart.
QString rechazo_documento(const CifraRechazada& rechazada);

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
