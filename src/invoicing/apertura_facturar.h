#pragma once
// Opening the invoicing dialog from a cart's invoice button: a new dialog each time, the
// cart's pending cell edit committed, an empty cart (or one whose total is 0) refused with
// a message, the sales left pending stored before the dialog loads (a cart whose sale they
// finish is emptied and the dialog not opened).
class frmMain;
class ListGrid;

namespace Facturacion {

// Commits an open cell edit of the cart and tells whether it can be invoiced; shows the
// empty-cart message when not, or what is wrong with which line (motivo_linea_carrito).
bool carrito_facturable(ListGrid& grilla, int nro_carrito);

// Why a line of a cart cannot be sold, naming the line and its article: a quantity, price or
// amount that is no number or more than a price carries; in a cart whose total is 0, a price
// of 0. "" when every line can be sold.
QString motivo_linea_carrito(const ListGrid& grilla);

// The invoice button of cart `nro_carrito` (1 to 4) of the window.
void facturar_carrito(frmMain& ventana, int nro_carrito);

// The lists tab's invoice button: the dialog without a cart (its article count is cart
// 1's lines; every finishing button refuses).
void facturar_sin_carrito(frmMain& ventana);

}  // namespace Facturacion
