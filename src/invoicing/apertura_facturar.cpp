/*
 * Takes a press of an invoice button to the modal dialog. For a cart, the open edit is committed
 * and the lines and total are checked before anything else; both routes then share one opening,
 * which settles the waiting sales before the dialog loads and reaches the carts through callbacks
 * that accept a missing cart.
 */
#include "invoicing/apertura_facturar.h"

#include <QTabWidget>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "carts/operaciones_carrito.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace Facturacion {

QString motivo_linea_carrito(const ListGrid& grilla) {
    if (const auto rechazada = Carritos::cifra_rechazada(grilla))
        return rechazada->motivo + (rechazada->del_total ? QStringLiteral(". Quite artículos del carrito antes de intentar facturar.")
                                                         : QStringLiteral(". Corríjala o quite la línea antes de intentar facturar."));
    // Tests each line's amount, not their sum: lines of 100 and -100 clear it, so no reason is
    // given here and the total check in carrito_facturable refuses the cart.
    bool total_cero = true;
    for (int fila = 0; fila < grilla.Rows(); ++fila)
        if (Numeros::a_numero(grilla.CellText(fila, Carritos::kColImporte)) != 0) total_cero = false;
    if (!total_cero) return {};
    for (int fila = 0; fila < grilla.Rows(); ++fila)
        if (Numeros::a_numero(grilla.CellText(fila, Carritos::kColPrecio)) == 0)
            return QStringLiteral("La línea %1 del carrito (\"%2\")").arg(fila + 1).arg(grilla.CellText(fila, Carritos::kColArticulo)) +
                   QStringLiteral(" tiene precio 0 y el carrito suma 0. Póngale su precio antes de intentar facturar.");
    // Reached when every amount is 0 but no price is: there is no line to blame, and the caller's
    // total check refuses the cart.
    return {};
}

bool carrito_facturable(ListGrid& grilla, int nro_carrito) {
    // Must come first: the checks below read the cells, which would otherwise lack the edit still
    // open.
    if (grilla.EditPending()) grilla.UpdateCell(true);
    if (grilla.Rows() > 0) {
        if (const QString motivo = motivo_linea_carrito(grilla); !motivo.isEmpty()) {
            Dialogos::instancia().mensaje(motivo, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion,
                                          QStringLiteral("Línea del carrito no válida"));
            return false;
        }
        if (grilla.TotalsCol(Carritos::kColImporte) != 0) return true;
    }
    // Either there are no rows, or the total is 0 and no line was named as the cause.
    const QString texto = nro_carrito == 1
                              ? QStringLiteral("El carrito de compras está vacío o el total es cero. Agregue un artículo "
                                               "antes de intentar facturarlo.")
                              : QStringLiteral("El carrito de compras está vacío o el total del mismo es cero. Agregue un "
                                               "artículo antes de intentar facturarlo.");
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion,
                                  QStringLiteral("Carrito de Compras Vacío"));
    return false;
}

namespace {

// The dialog over the window's carts; `nro_carrito` 0 is the opening without a cart.
void abrir_dialogo(frmMain& ventana, Carritos::CarritosVentana* carritos, int nro_carrito) {
    const auto grillas = [carritos](int n) -> ListGrid* {
        Carritos::Carrito* c = carritos ? carritos->carrito(n) : nullptr;
        return c ? c->grilla : nullptr;
    };
    frmFacturar dialogo(grillas, &ventana);
    dialogo.carrito = nro_carrito;
    dialogo.vaciar_carrito = [carritos](int n) {
        if (const Carritos::Carrito* c = carritos ? carritos->carrito(n) : nullptr)
            Carritos::operacion_carrito(*c, QStringLiteral("vaciar"), QString::number(n), false);
    };
    dialogo.nombre_carrito = [&ventana](int n) {
        QTabWidget* solapas = ventana.TabChangos();
        return solapas && n < solapas->count() ? solapas->tabText(n) : QString();
    };
    // The sales left waiting are settled first (the clerk is asked before a wait on the tax
    // authority); one settled as issued has finished its cart, which then has nothing to invoice.
    ListGrid* propia = grillas(nro_carrito);
    // Taken before the settling, so that only a cart emptied by it stops the opening; with no
    // grid, or a cart that had no rows, the dialog still opens.
    const bool tenia = propia && propia->Rows() > 0;
    guardar_ventas_pendientes(true);
    if (tenia && propia->Rows() == 0) return;
    // Loaded only now, so that it starts from the carts as the settling left them.
    dialogo.Form_Load();
    dialogo.exec();
}

}  // namespace

void facturar_carrito(frmMain& ventana, int nro_carrito) {
    Carritos::CarritosVentana* carritos = Carritos::CarritosVentana::de(ventana);
    Carritos::Carrito* carrito = carritos ? carritos->carrito(nro_carrito) : nullptr;
    if (!carrito || !carrito->grilla) return;
    if (!carrito_facturable(*carrito->grilla, nro_carrito)) return;
    abrir_dialogo(ventana, carritos, nro_carrito);
}

// No cart is checked here, and a null `carritos` may be passed on: the callbacks test it.
void facturar_sin_carrito(frmMain& ventana) { abrir_dialogo(ventana, Carritos::CarritosVentana::de(ventana), 0); }

}  // namespace Facturacion
