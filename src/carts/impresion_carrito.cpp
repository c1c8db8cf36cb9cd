/*
 * Turns a cart's grid into a printed document, with a dialog in between that supplies the comment
 * and can call the print off. imprimir_carrito refuses an empty cart, or one with a figure the
 * sale would reject, before the dialog opens. The dialog is reached through the hook held in
 * enganches(), and condicion_impresion judges its result before the grid goes to the report.
 */
#include "carts/impresion_carrito.h"

#include "carts/carritos.h"
#include "carts/frmcomentarioreport.h"
#include "carts/grilla_carrito.h"
#include "core/db_functions.h"
#include "core/errores.h"
#include "core/log.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace Impresion_Carrito {

// The static is built on the first call, so the hook can be registered at any point of start-up;
// every caller gets the same object.
Enganches_impresion& enganches() {
    static Enganches_impresion e;
    return e;
}

// The dialog is one shared instance: without these resets, the comment or cancellation of an
// earlier showing would be read back as this one's.
ResultadoDialogo mostrar_frmComentarioReport(frmMain& ventana, int nro_carrito) {
    frmComentarioReport& dialogo = frmComentarioReport::instancia();
    dialogo.carrito = nro_carrito;
    dialogo.whocalls = QStringLiteral("Printer");
    dialogo.comentario.clear();
    dialogo.Cancel = false;
    dialogo.mostrar(&ventana);
    return {dialogo.Cancel, dialogo.whocalls, dialogo.comentario};
}

QString titulo_impresion(int nro_carrito) {
    return nro_carrito == 2 ? QStringLiteral("Generado con: Brisolvek") : QStringLiteral("Brisolvek");
}

// The upper-casing makes the "Printer" set before showing the dialog match. With another whocalls
// and Cancel false, cart 1 is not printed but cart 2 is.
bool condicion_impresion(int nro_carrito, const ResultadoDialogo& r) {
    if (r.Cancel) return false;
    return nro_carrito != 1 || r.whocalls.toUpper() == QLatin1String("PRINTER");
}

void imprimir_carrito(frmMain& ventana, int nro_carrito) {
    Carritos::CarritosVentana* carritos = Carritos::CarritosVentana::de(ventana);
    Carritos::Carrito* carrito = carritos ? carritos->carrito(nro_carrito) : nullptr;
    if (!carrito || !carrito->grilla) return;
    clsGridPrint informe;
    informe.SetDocTitle(titulo_impresion(nro_carrito));
    if (carrito->grilla->Rows() <= 0) {
        Dialogos::instancia().mensaje(
            QStringLiteral("El carrito de compras está vacío. Agregue un artículo antes de intentar Imprimir."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Carrito de Compras Vacío"));
        return;
    }
    // A quotation or a note is a promise of the sale: none is made from a line the sale would refuse.
    if (const auto rechazada = Carritos::cifra_rechazada(*carrito->grilla)) {
        Dialogos::instancia().mensaje(Carritos::rechazo_documento(*rechazada), Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Línea del carrito no válida"));
        return;
    }
    // These starting values pass condicion_impresion for every cart, cart 1 included, so printing
    // goes on when no dialog is registered.
    ResultadoDialogo resultado{false, QStringLiteral("PRINTER"), QString()};
    if (enganches().mostrar_dialogo_documento) resultado = enganches().mostrar_dialogo_documento(ventana, nro_carrito);
    if (!condicion_impresion(nro_carrito, resultado)) return;
    informe.SetGrilla(QStringLiteral("carrito"));
    try {
        informe.PrintListGrid(*carrito->grilla, ventana.WebPreview(), 0, QStringLiteral("Carrito"), resultado.comentario);
    } catch (const ErrorBrisolvek& e) {
        // The page could not be written (a full disk, no temporary folder): said, not printed.
        General_Functions::escribir_log(QStringLiteral("ER IMPCAR001 - ") + DB_Functions::detalle_error(e), QStringLiteral("E"));
        Dialogos::instancia().mensaje(QStringLiteral("ER IMPCAR001: No se pudo preparar la impresión del carrito: ") + e.descripcion(),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico);
    }
}

}  // namespace Impresion_Carrito
