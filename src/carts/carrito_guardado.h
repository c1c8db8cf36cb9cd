#pragma once
// A stored sale taken back into a cart: its lines replace the cart's, matched again to the
// current lists (a sold article gets its row id back, known by its supplier, code and
// description, as the lists repeat codes; one the lists no longer hold comes as sold, an
// article added by hand, and the clerk is told which), with the stored prices less the
// usual discount and the payment surcharge they were sold with, taken out exactly: each line
// comes back with the amount and unit price the cart had, never rounded again. A stored sale other than an
// invoice marks the cart as holding that saved cart ("Carrito guardado: " and its
// reference under the article column).
#include <QString>

namespace Carritos {

struct Carrito;

// Loads stored sale `id_factura` (its id as text) into `carrito`. A missing header or a
// usual discount that cannot be taken out (not a number, 100 %) shows "ER BUS002: ...",
// leaves the cart empty and stops; an item that cannot be read is skipped.
void cargar_carrito_guardado(const QString& id_factura, const Carrito& carrito);

}  // namespace Carritos
