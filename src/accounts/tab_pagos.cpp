/*
 * Connects the outgoings tab to the main window: it prepares the grid and the date range, runs the
 * search and opens the entry dialog for the chosen row. enganchar stores the handlers in the
 * window's hook table, and the button states are read back from that same table. Enter and the
 * search button both end in populate_DataGridViewPagos, which refills the grid and then sets the
 * row buttons. The dialog handlers repeat the search when the dialog answers true, so the list is
 * rebuilt from the database instead of being patched row by row. The columns have to be set up
 * before the first search, because rows are read back by column position.
 */
#include "accounts/tab_pagos.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "accounts/acciones_pagos.h"
#include "accounts/controles.h"
#include "accounts/frmpagos.h"
#include "accounts/grilla_catalogo.h"
#include "accounts/grilla_pagos.h"
#include "accounts/listado_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace Tab_Pagos {
namespace {

using Controles::log;

// Month, day and year without padding, so 5 March 2024 gives "3/5/2024". Only the log line uses
// this text; the search receives the QDate values themselves.
QString fecha_rango(const QDate& d) { return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year()); }

// The selected row's ID and kind; a zero ID when there is none.
struct FilaActual {
    qint32 id = 0;
    QString tipo;
    QString pagada;
};
// Reads the row back from the grid's cell text, so nothing is kept between calls. An empty grid or
// no selection returns the defaults, and callers test id == 0 before acting.
FilaActual fila_actual(const frmMain& ventana) {
    const ListGrid& g = *ventana.pagos().DataGridViewPagos;
    FilaActual f;
    if (g.Rows() == 0 || g.SelectedCount() == 0) return f;
    // The first row while none is current (after a search).
    const int fila = g.row() >= 0 ? g.row() : 0;
    bool ok = false;
    f.id = g.CellText(fila, 0).toInt(&ok);
    if (!ok) f.id = 0;
    // Columns 0, 2 and 7 are ID, Movimiento and Pagada in the order Inicializar_DataGridViewPagos
    // adds them; a column inserted before them must be matched here.
    f.tipo = g.CellText(fila, 2);
    f.pagada = g.CellText(fila, 7);
    return f;
}

// Buttons that act on a row; the delete button only once its call is registered.
void habilitar_fila(const frmMain& ventana, bool modificar, bool pago) {
    // A button needs both a suitable row and a registered handler, so a null entry in the hook
    // table keeps it disabled. Modify and delete share one flag, while adding a payment has its
    // own.
    const ControlesPagos& c = ventana.pagos();
    const Enganches_frmMain& e = frmMain::enganches();
    c.Pagos_Acciones[kModificar]->setEnabled(modificar && e.Pagos_Acciones[kModificar]);
    c.Pagos_Acciones[kEliminar]->setEnabled(modificar && e.Pagos_Acciones[kEliminar]);
    c.Pagos_Acciones[kAgregarPago]->setEnabled(pago && e.Pagos_Acciones[kAgregarPago]);
}

void Modificar_Click(frmMain& ventana) {
    const FilaActual f = fila_actual(ventana);
    QString modo;
    if (f.tipo == QLatin1String("FACTURA")) modo = QStringLiteral("MODIFICAR_FACTURA");
    else if (f.tipo == QLatin1String("GASTO")) modo = QStringLiteral("MODIFICAR_GASTO");
    if (modo.isEmpty() || f.id == 0) return;  // a transfer opens nothing
    // The search runs again only when the dialog answers true; otherwise the grid and its
    // selection stay as they were.
    if (FrmPagos::mostrar(modo, f.id)) buscar_de_nuevo(ventana);
}

void AgregarPago_Click(frmMain& ventana) {
    // The row is checked again here instead of relying on the button state, and the kind test also
    // stops a transfer that is not marked "Si".
    const FilaActual f = fila_actual(ventana);
    // Only an expense or invoice still owing takes a payment.
    if (f.id == 0 || f.tipo == QLatin1String("TRANSFERENCIA") || f.pagada == QLatin1String("Si")) return;
    if (FrmPagos::mostrar(QStringLiteral("AGREGAR_PAGO"), f.id)) buscar_de_nuevo(ventana);
}

}  // namespace

void enganchar(Enganches_frmMain& e) {
    e.Inicializar_DataGridViewPagos = &Inicializar_DataGridViewPagos;
    e.Inicializar_controles_pagos = &Inicializar_controles_pagos;
    e.buscar_pagos = &buscar_pagos;
    e.DataGridViewPagos_SelectionChanged = &DataGridViewPagos_SelectionChanged;
    e.Pagos_Acciones[kBuscar] = &buscar_de_nuevo;
    // A new entry has no row yet, so -1 goes where the other modes pass the row's ID.
    e.Pagos_Acciones[kAgregarGasto] = [](frmMain& v) {
        if (FrmPagos::mostrar(QStringLiteral("AGREGAR_GASTO"), -1)) buscar_de_nuevo(v);
    };
    e.Pagos_Acciones[kModificar] = &Modificar_Click;
    e.Pagos_Acciones[kAgregarFactura] = [](frmMain& v) {
        if (FrmPagos::mostrar(QStringLiteral("AGREGAR_FACTURA"), -1)) buscar_de_nuevo(v);
    };
    e.Pagos_Acciones[kAgregarPago] = &AgregarPago_Click;
}

void Inicializar_DataGridViewPagos(frmMain& ventana) {
    log(QStringLiteral("Se Inicializan las columnas de la grilla 'DataGridViewPagos'"), "I");
    // The ledger's readers look payments up by entry and entries by date.
    crear_indices();
    ListGrid& g = *ventana.pagos().DataGridViewPagos;
    // The old columns go first, so running the set-up again does not append a second set of nine.
    g.ClearAll();
    Grilla_Pagos::aplicar_disenio(g);
    g.SetAllowColumnResizing(true);
    g.SetColumnHeaderSmall(false);
    g.SetTotalsLineShow(false);
    g.SetFocusRowHighlightKeepTextForecolor(false);
    g.SetShowRowNumbers(false);
    g.SetShowRowNumbersVary(false);
    // The order of these calls fixes the cell indexes: fila_actual depends on it, and the cells of
    // each row added by the search must follow it too.
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1);
    g.AddColumn(QStringLiteral("Fecha"), 800, 6, 2);
    g.AddColumn(QStringLiteral("Movimiento"), 800, 4, 0);
    g.AddColumn(QStringLiteral("Razón Social"), 1500, 4, 0);
    g.AddColumn(QStringLiteral("Operación"), 2500, 4, 0);
    g.AddColumn(QStringLiteral("Monto"), 900, 4, 1, QStringLiteral("0.00"));
    g.AddColumn(QStringLiteral("Adeudado"), 900, 4, 1, QStringLiteral("0.00"));
    g.AddColumn(QStringLiteral("Pagada"), 900, 4, 0);
    g.AddColumn(QStringLiteral("Vencimiento"), 1200, 4, 0);
    g.SetRedraw(true);
    g.ColForceFit();
    log(QStringLiteral("Se inicializaron las columnas de la grilla 'DataGridViewPagos'"), "I");
}

void Inicializar_controles_pagos(frmMain& ventana) {
    log(QStringLiteral("Inicializando los controles del tab Pagos."), "I");
    // Both ends of the range come from one reading of the date, so they stay exactly a year apart
    // even if midnight passes in between.
    const QDate hoy = QDate::currentDate();
    // On 29 February the year before has no such day: the range starts on the 28th.
    ventana.pagos().DTPicker_Pagos_desde->setDate(hoy.addYears(-1));
    ventana.pagos().DTPicker_Pagos_hasta->setDate(hoy);
    habilitar_exportar_pagos(ventana);
    log(QStringLiteral("Se terminaron de inicializar los controles del tab Pagos."), "I");
}

void buscar_pagos(frmMain& ventana, int& KeyAscii) {
    if (KeyAscii != 13) return;
    const ControlesPagos& c = ventana.pagos();
    // A failed load is handled inside this call and does not throw ErrorBrisolvek here, so the
    // line below is logged whether or not rows were shown.
    populate_DataGridViewPagos(ventana);
    log(QStringLiteral("Pagos - se busco el término: '") + c.Text_Pagos_buscar->text() + QStringLiteral("' entre las fechas '") +
            fecha_rango(c.DTPicker_Pagos_desde->date()) + QStringLiteral("' y '") + fecha_rango(c.DTPicker_Pagos_hasta->date()) +
            QStringLiteral("'."),
        "A");
}

void buscar_de_nuevo(frmMain& ventana) {
    // buscar_pagos takes the key by reference, so a named variable is needed to imitate Enter.
    int enter = 13;
    buscar_pagos(ventana, enter);
}

void populate_DataGridViewPagos(frmMain& ventana) {
    const ControlesPagos& c = ventana.pagos();
    ListGrid& g = *c.DataGridViewPagos;
    // The busy state set here has to be ended on both ways out: the early return after an error
    // and the normal end.
    General_Functions::modo_ocupado(true);
    g.Clear();
    g.SetRedraw(false);
    Listado_Pagos::Busqueda busqueda;
    busqueda.texto = c.Text_Pagos_buscar->text();
    busqueda.desde = c.DTPicker_Pagos_desde->date();
    busqueda.hasta = c.DTPicker_Pagos_hasta->date();
    busqueda.solo_impagos = c.Check_Pagos_solo_Impagos->isChecked();
    // Declared outside the try so that the rows outlive it. Without a value no row is added, and
    // the empty grid then disables the row buttons below.
    std::optional<QList<Listado_Pagos::Fila>> filas;
    try {
        filas = Listado_Pagos::buscar(busqueda);
    } catch (const ErrorBrisolvek& error) {
        // A sum out of range: the list cannot be shown.
        g.SetRedraw(true);
        Dialogos::instancia().mensaje(QStringLiteral("ER PAGOS01: Se produjo un error al cargar la información en la Grilla de Pagos. "
                                                     "Cierre Brisolvek e intente nuevamente."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error al intentar cargar las Grillas."));
        log(QStringLiteral("ER PAGOSPRO01 - ") + DB_Functions::detalle_error(error), "E");
        // The grid was already cleared before the search failed, so there is no row left for these
        // buttons to act on.
        habilitar_fila(ventana, false, false);
        General_Functions::modo_ocupado(false);
        return;
    }
    if (filas)
        for (const Listado_Pagos::Fila& f : *filas) g.AddRow(f.celdas(), -1, false, true);
    Grilla_Catalogo::terminar_carga(g);
    // The buttons are refreshed explicitly after loading; while no row is current, fila_actual
    // falls back to row 0.
    if (g.Rows() > 0) DataGridViewPagos_selection_changed(ventana);
    else habilitar_fila(ventana, false, false);
    General_Functions::modo_ocupado(false);
}

void DataGridViewPagos_selection_changed(frmMain& ventana) {
    const ListGrid& g = *ventana.pagos().DataGridViewPagos;
    if (g.SelectedCount() == 0) {
        habilitar_fila(ventana, false, false);
        return;
    }
    log(QStringLiteral("Pagos - se selecciono la fila de la grilla: ") + QString::number(g.row() >= 0 ? g.row() : 0), "A");
    // The add-payment button follows the row too: a paid entry or a transfer takes none.
    DataGridViewPagos_SelectionChanged(ventana);
}

// Works the buttons out afresh from the grid, without logging. An unpaid row with an ID enables
// modify and payment; one marked "Si" enables modify but not payment.
void DataGridViewPagos_SelectionChanged(frmMain& ventana) {
    const FilaActual f = fila_actual(ventana);
    if (f.id == 0) {
        habilitar_fila(ventana, false, false);
        return;
    }
    habilitar_fila(ventana, true, f.pagada != QLatin1String("Si"));
}

}  // namespace Tab_Pagos
