#pragma once
// The look the outgoings grids share (the list of the outgoings tab and the payment
// history): selection, theme, grid and focus colours, a flat frame, resizable columns, and
// the main window's picture list when there is one.
class ListGrid;

namespace Grilla_Pagos {

void aplicar_disenio(ListGrid& grilla);

}  // namespace Grilla_Pagos
