#pragma once
// The cart print buttons (cN_imprimir): the cart document dialog first, then the cart grid
// as the printed quotation in the print preview, when the dialog's outcome asks for it.
#include <QString>
#include <functional>

class frmMain;

namespace Impresion_Carrito {

// What the print buttons read back from the cart document dialog.
struct ResultadoDialogo {
    bool Cancel = false;
    QString whocalls;
    QString comentario;
};

// The cart document dialog as the print buttons show it: the caller's window, the cart
// number; it sets whocalls "Printer", an empty comment and Cancel False before showing the
// dialog modal, and returns its public fields once it has closed. Registered by the
// program's wiring; while it is empty the buttons print as after a dialog closed with its
// window's close command (no comment, print option).
struct Enganches_impresion {
    std::function<ResultadoDialogo(frmMain&, int nro_carrito)> mostrar_dialogo_documento;
};
Enganches_impresion& enganches();

// The cart document dialog (frmComentarioReport) shown for cart `nro_carrito` as the print
// buttons show it, over `ventana`; what the program's wiring registers above.
ResultadoDialogo mostrar_frmComentarioReport(frmMain& ventana, int nro_carrito);

// The report's title for each cart.
QString titulo_impresion(int nro_carrito);
// Whether the cart is printed after the dialog: cart 1 only when it was confirmed with
// its print option, the others whenever it was not left through its back button.
bool condicion_impresion(int nro_carrito, const ResultadoDialogo& resultado);

// Click of cN_imprimir.
void imprimir_carrito(frmMain& ventana, int nro_carrito);

}  // namespace Impresion_Carrito
