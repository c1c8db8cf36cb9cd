/*
 * Prints a grid through a report object after asking for a comment through a hook held by the main
 * window. The hook may be unset, so it is tested both when the print is offered and when it is
 * run.
 */
#include "pricelists/impresion_grilla.h"

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/log.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/busqueda_articulos.h"
#include "shell/frmmain.h"

namespace Tab_Listas {

bool impresion_disponible() { return bool(frmMain::enganches().frmComentarioReport); }

bool imprimir_grilla(frmMain& ventana, ListGrid& grilla, const QString& tipo) {
    const auto& comentarioReport = frmMain::enganches().frmComentarioReport;
    if (!comentarioReport) return false;
    clsGridPrint informe;
    informe.SetDocTitle(QStringLiteral("Generado con: Brisolvek"));
    informe.SetGrilla(tipo);
    // The row that shows more results is no article.
    informe.SetFilaImpresa([](const ListGrid& g, int fila) { return g.CellText(fila, 0) != kFilaMasResultados; });
    QString comentario;
    // Asked before any report output, so cancelling has nothing to undo.
    if (!comentarioReport(ventana, comentario)) return false;
    try {
        informe.PrintListGrid(grilla, ventana.WebPreview(), 0, QString(), comentario);
    } catch (const ErrorBrisolvek& e) {
        General_Functions::escribir_log(QStringLiteral("ER PRN001 - ") + DB_Functions::detalle_error(e), QStringLiteral("E"));
        Dialogos::instancia().mensaje(QStringLiteral("No se pudo preparar la impresión: ") + e.descripcion(), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Critico, QStringLiteral("Error al imprimir"));
        return false;
    }
    return true;
}

}  // namespace Tab_Listas
