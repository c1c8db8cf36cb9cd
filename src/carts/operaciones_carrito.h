#pragma once
// What the cart buttons do to a cart's lines: a blank line typed by hand, removing the
// selected lines, emptying the cart; and the rule that decides whether an article being
// added goes onto a line of the cart (its quantity grows) or becomes a new line.
#include <QString>

class ListGrid;

namespace Carritos {

struct Carrito;

// "agregar": appends a blank line (quantity 1, price 0, the VAT of the setting "iva").
// "borrar": removes the selected lines and recalculates the cart.
// "vaciar": after asking when `confirmar`, removes every line and forgets the saved-cart
// mark; when nro_carrito is "1" to "4" the cart's total label is emptied.
// Any other operation does nothing.
void operacion_carrito(const Carrito& carrito, const QString& operacion, const QString& nro_carrito, bool confirmar);

// The line of `grilla` that takes the article's quantity, or -1 when the caller appends a
// new line: the first line with the same article text, lists row id and group (exact
// text) whose unit price is the rounded `precio` (any line price when `precio` is 0), the
// two compared as numbers at the decimals the rounding gives (123,4 is 123,40).
// A match with a price says the quantity grows; lines of the article only at other prices
// say a new line is added.
// `referencia` is not looked at.
int agregar_o_sumar_en_carrito(const ListGrid& grilla, const QString& descripcion, const QString& id_lista,
                               const QString& referencia, const QString& grupo, double precio);

// Whether a unit price in a cell is the rounded price `redondeado`, compared as numbers at
// the decimals of `redondeado`; a text that is not a number is no price.
bool mismo_precio(const QString& redondeado, const QString& celda);

// Adds `cantidad` units to line `fila`: its quantity and the added one summed exactly
// (1,5 + 1 is 2,5), its amount rewritten; nothing for a line that is not there.
void sumar_cantidad(ListGrid& grilla, int fila, double cantidad);
// One more unit on line `fila`.
void sumar_unidad(ListGrid& grilla, int fila);

// The total label showing what the sale charges (total_carrito).
void mostrar_total(const Carrito& carrito);

// Once a line reached the cart from the lists tab: the invoicing button enabled (when
// invoicing answers it) and the total label shown.
void mostrar_total_desde_listas(const Carrito& carrito);

}  // namespace Carritos
