#pragma once
// A cart whose sale waits for the tax authority's decision on its voucher. The sale's
// reference stays with the cart while the cart's lines stay as they were: the dialog opened
// on it again asks for that same sale, never for another voucher, and settling the sale's
// record, wherever it is settled, finishes the cart as the invoicing button would (emptied
// and the clerk told). A cart that looks alike but was not linked is never taken for it.
#include <QString>
#include <functional>

class ListGrid;

namespace Facturacion {

// Links the cart `grilla` (named `nombre` for the clerk) to the sale under `referencia`;
// `vaciar` empties the cart.
void recordar_carrito_pendiente(ListGrid& grilla, const QString& referencia, const QString& nombre, std::function<void()> vaciar);

// The reference of the sale the cart holds while its voucher is undecided: linked, its
// lines unchanged and the sale's record still waiting. "" otherwise.
QString referencia_pendiente_del_carrito(const ListGrid& grilla);

// For the clerk about to empty the cart `grilla`: the sale it holds whose voucher is undecided
// ("La venta de este carrito (referencia …) espera saber si se emitió su comprobante."), ""
// when none.
QString venta_sin_decidir_del_carrito(const ListGrid& grilla);
// The clerk emptied the cart `grilla`: no sale finishes it any longer, and nothing is said of it.
void carrito_vaciado(const ListGrid& grilla);

// The record of the sale `referencia` was decided. When its voucher exists (`emitido`) the
// cart still holding that sale is emptied; the link goes either way. Answers the sentence
// that tells the clerk ("" when no cart held it).
QString terminar_carrito_pendiente(const QString& referencia, bool emitido);

}  // namespace Facturacion
