/*
 * Fills the action slots of the payments tab and carries out what they start: printing, exporting,
 * mailing, deleting an entry and adding a transfer. The handlers are stored by button index and
 * receive the window when they run, so nothing about it is kept here between calls. Deleting is
 * the longest path: the ID comes from the grid, the entry's kind is read to word the question, and
 * after a yes that same kind decides which removal runs. A confirmed deletion and an accepted
 * transfer both end in a new search, which refreshes the list.
 */
#include "accounts/acciones_pagos.h"

#include <QPushButton>

#include "accounts/controles.h"
#include "accounts/cuerpo_mail.h"
#include "accounts/frmpagostransferencias.h"
#include "accounts/tab_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/impresion_grilla.h"
#include "shell/enganches_main.h"
#include "shell/frmmain.h"

namespace Tab_Pagos {
namespace {

using Controles::log;
using Numeros::Decimal;


}  // namespace

void enganchar_acciones(Enganches_frmMain& e) {
    e.Pagos_Acciones[kImprimir] = &imprimir_pagos;
    e.Pagos_Acciones[kExportar] = [](frmMain& v) {
        // The export is looked up at each click, not at registration, so one registered later is
        // still found; while there is none, the click does nothing.
        if (const auto& exportar = frmMain::enganches().exportar_a_excel) exportar(v, QStringLiteral("pagos"), nullptr, QString(), QString());
    };
    e.Pagos_Acciones[kMail] = &exportar_egresos_mail;
    e.Pagos_Acciones[kEliminar] = &eliminar_movimiento_pagos;
    e.Pagos_Acciones[kTransferencia] = [](frmMain& v) {
        if (FrmPagosTransferencias::mostrar(QStringLiteral("AGREGAR_TRANSFERENCIA"))) buscar_de_nuevo(v);
    };
}

// Printing follows its own condition, not the export's registration, and a button missing from the
// array is skipped.
void habilitar_exportar_pagos(frmMain& ventana) {
    if (QPushButton* b = ventana.pagos().Pagos_Acciones[kExportar]) b->setEnabled(bool(frmMain::enganches().exportar_a_excel));
    if (QPushButton* b = ventana.pagos().Pagos_Acciones[kImprimir]) b->setEnabled(Tab_Listas::impresion_disponible());
}

void imprimir_pagos(frmMain& ventana) { Tab_Listas::imprimir_grilla(ventana, *ventana.pagos().DataGridViewPagos, QStringLiteral("Pagos")); }

QString pregunta_eliminar(qint64 id, QString* tipo_leido) {
    const QString tipo = DB_Functions::obtener_valor(QStringLiteral("SELECT TIPO FROM Brisolvek_pagos WHERE ID = ?"), DB_Functions::kSelectorClientes, {id});
    // Handed out before any return, so the caller gets the kind even when the question comes back
    // empty.
    if (tipo_leido) *tipo_leido = tipo;
    // The linked amounts added exactly (negative when payments exist).
    Decimal suma;
    bool hay = false;
    const DB_Functions::Filas filas =
        DB_Functions::obtener_filas(QStringLiteral("SELECT Total_Pago FROM Brisolvek_pagos WHERE ID_Factura_pagos = ?"), DB_Functions::kSelectorClientes, {id});
    // leer_punto expects a decimal point, hence the replacement: "-1500,50" is read as -1500.50.
    // An amount that cannot be read is skipped and does not set `hay`.
    if (filas.es_tabla())
        for (int r = 0; r < filas.cantidad_filas(); ++r)
            if (const std::optional<Decimal> d = Decimal::leer_punto(DB_Functions::texto_o_vacio(filas.valor(0, r)).replace(QLatin1Char(','), QLatin1Char('.')))) {
                suma = suma + *d;
                hay = true;
            }
    QString pregunta;
    // Any other kind, an empty one included, gives an empty question, which
    // eliminar_movimiento_pagos handles as nothing selected.
    if (tipo == QLatin1String("GASTO")) pregunta = QStringLiteral("¿Desea eliminar el gasto seleccionado");
    else if (tipo == QLatin1String("FACTURA")) pregunta = QStringLiteral("¿Desea eliminar la factura seleccionada");
    else if (tipo == QLatin1String("TRANSFERENCIA")) pregunta = QStringLiteral("¿Desea eliminar la transferencia seleccionada");
    else return QString();
    // Amounts are mentioned only for a GASTO or FACTURA whose sum is not zero: linked amounts of
    // -100 and -50 add up to -150 and give the long question, while 100 and -100 cancel out and
    // give the short one.
    if (!hay || suma == Decimal() || tipo == QLatin1String("TRANSFERENCIA")) return pregunta + QStringLiteral("?");
    return pregunta + QStringLiteral(" y sus pagos asociados por $") + suma.texto_dinero() + QStringLiteral("?");
}

void eliminar_movimiento_pagos(frmMain& ventana) {
    const ListGrid& g = *ventana.pagos().DataGridViewPagos;
    const int fila = g.row() >= 0 ? g.row() : 0;
    bool numero = false;
    // `numero` turns true only with rows, a selection and a first cell that reads as a whole
    // number. The steps below test that flag and not `id`, which is 0 in the failed cases.
    const qint64 id = g.Rows() > 0 && g.SelectedCount() > 0 ? g.CellText(fila, 0).toLongLong(&numero) : 0;
    QString tipo;
    const QString pregunta = numero ? pregunta_eliminar(id, &tipo) : QString();
    if (!numero || pregunta.isEmpty()) {
        Dialogos::instancia().mensaje(
            QStringLiteral("No hay pagos seleccionados en la grilla de Pagos para ser eliminados. Seleccione un registro e intente nuevamente."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Eliminar Pagos"));
        log(QStringLiteral("Pagos - se intento eliminar un registro sin seleccionar nada antes."), "A");
        return;
    }
    const QString x = QString::number(id);
    log(QStringLiteral("Pagos - se intenta eliminar el pago con ID = ") + x, "A");
    // Only an explicit Si goes on; any other answer returns before anything is deleted.
    if (Dialogos::instancia().mensaje(pregunta, Dialogos::Botones::SiNo, Dialogos::Icono::Ninguno, QStringLiteral("Eliminar Pago"), Dialogos::Respuesta::No) !=
        Dialogos::Respuesta::Si) {
        log(QStringLiteral("Pagos - El usuario cambio de idea. no se eliminara el pago."), "A");
        return;
    }
    log(QStringLiteral("Pagos - El usuario quiere continuar con la eliminacion del pago con ID = ") + x, "A");
    bool ok = false;
    if (tipo == QLatin1String("TRANSFERENCIA")) {
        // Read before the removal, while the row still exists; the value serves only the log line.
        const QString y =
            DB_Functions::obtener_valor(QStringLiteral("SELECT ID_Factura_pagos FROM Brisolvek_pagos WHERE ID = ?"), DB_Functions::kSelectorClientes, {id});
        log(QStringLiteral("Pagos - Se eliminarán las transferencias con ID '") + y + QStringLiteral("' y con ID = ") + x +
                QStringLiteral(" y todos sus pagos asociados."),
            "A");
        ok = eliminar_transferencia(id);
    } else {
        ok = eliminar_entrada(id);
    }
    // Success is logged only when the removal answered true, but the search runs either way, so
    // the list shows what is stored after a failure too.
    if (ok) log(QStringLiteral("Pagos - Se Elimino '") + tipo + QStringLiteral("' con ID = ") + x + QStringLiteral(" y todos sus pagos asociados."), "A");
    buscar_de_nuevo(ventana);
}

void exportar_egresos_mail(frmMain& ventana) {
    log(QStringLiteral("Egresos - Inicio procedimiento de exportar en un mail"), "A");
    if (ventana.pagos().DataGridViewPagos->Rows() > 0) {
        // The body is appended exactly as armar_cuerpo_mail returns it; no escaping is added here.
        Dialogos::instancia().abrir_documento(QStringLiteral("mailto:?subject=Brisolvek - Egresos.&body=") +
                                              General_Functions::armar_cuerpo_mail(General_Functions::kGrillaMailPagos));
    } else {
        Dialogos::instancia().mensaje(
            QStringLiteral("No hay ningún valor seleccionado. Seleccione almenos un elemento antes de generar un correo electrónico."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error al enviar mail."));
    }
    log(QStringLiteral("Egresos - Se ejecuto la funcionalidad para mandar mail"), "A");
}

}  // namespace Tab_Pagos
