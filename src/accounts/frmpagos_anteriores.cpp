/*
 * Lists the payments stored against one ledger entry and lets the user delete one of them. The
 * caller's entry id has to be in PAGO_ID before Form_Load runs, because the heading and the rows
 * are both looked up by it. Form_Load rebuilds the columns and hands over to the grid filling, and
 * the grid's selection event then decides whether the delete button is enabled. A deletion goes
 * through the ledger store and runs the whole load again, so the grid shows what is stored instead
 * of being patched in place. The outcome travels back in PAGO_BORRADO, not in the dialog's result
 * code.
 */
#include "accounts/frmpagos_anteriores.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/controles.h"
#include "accounts/grilla_catalogo.h"
#include "accounts/grilla_pagos.h"
#include "accounts/historial_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace {

using Controles::con_nombre;
using Controles::log;

// Plain digits without group separators, so toLongLong can turn the cell text back into the same
// id: 1234 becomes "1234", not "1.234".
QString id_texto(qint64 id) { return QString::number(id); }

// The current row's ID text: the first row while none is current (after a load); "" when
// nothing is selected.
QString id_seleccionado(const ListGrid& g) {
    // Leaving early keeps the row fallback below from reading row 0 of an empty grid.
    if (g.SelectedCount() == 0 || g.Rows() == 0) return QString();
    // Column 0 holds the payment ID. A current row of -1 falls back to row 0, while a current row
    // of 3 reads row 3.
    return g.CellText(g.row() >= 0 ? g.row() : 0, 0);
}

}  // namespace

// Only builds the widgets. No payment is read until Form_Load, since PAGO_ID is still 0 here.
FrmPagos_anteriores::FrmPagos_anteriores(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPagos_anteriores"));
    setWindowTitle(QStringLiteral("Historial de Pagos"));
    crear_controles();
}

// Builds the layout and wires the events once per dialog. The columns are left to Form_Load, which
// can run several times.
void FrmPagos_anteriores::crear_controles() {
    auto* disposicion = new QVBoxLayout(this);
    Frame_historial_ = con_nombre<QGroupBox>(this, "Frame_historial");
    auto* columna = new QVBoxLayout(Frame_historial_);
    ListGrid_historial_Pagos_ = con_nombre<ListGrid>(Frame_historial_, "ListGrid_historial_Pagos");
    columna->addWidget(ListGrid_historial_Pagos_);
    disposicion->addWidget(Frame_historial_, 1);
    auto* botones = new QHBoxLayout;
    Command_Eliminar_ = con_nombre<QPushButton>(this, "Command_Eliminar");
    Command_Eliminar_->setText(QStringLiteral("Eliminar Pago"));
    // Stays disabled until selection_changed finds a row with a numeric ID.
    Command_Eliminar_->setEnabled(false);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press this one
    // and start a deletion.
    Command_Eliminar_->setAutoDefault(false);
    Command_cancelar_ = con_nombre<QPushButton>(this, "Command_cancelar");
    Command_cancelar_->setText(QStringLiteral("Volver"));
    Command_cancelar_->setAutoDefault(false);
    botones->addWidget(Command_Eliminar_);
    botones->addStretch(1);
    botones->addWidget(Command_cancelar_);
    disposicion->addLayout(botones);
    resize(760, 360);

    Grilla_Pagos::aplicar_disenio(*ListGrid_historial_Pagos_);
    // Connected before any load, so the button follows the selection from the first rows on.
    ListGrid_historial_Pagos_->eventos.SelectionChanged = [this] { selection_changed(); };
    connect(Command_Eliminar_, &QPushButton::clicked, this, [this] { eliminar_Pago(); });
    connect(Command_cancelar_, &QPushButton::clicked, this, &QDialog::reject);
}

// The id is set before Form_Load, which needs it. The result of exec is ignored because the window
// closes through reject whether or not something was deleted; the flag is read while the dialog
// still exists.
bool FrmPagos_anteriores::mostrar(qint64 id) {
    FrmPagos_anteriores dialogo;
    dialogo.PAGO_ID = id;
    dialogo.Form_Load();
    dialogo.exec();
    return dialogo.PAGO_BORRADO;
}

// Safe to run repeatedly: the grid is emptied of rows and columns before the six columns are
// added, so a reload doesn't append a second set.
void FrmPagos_anteriores::Form_Load() {
    log(QStringLiteral("Inicializo el formulario 'Historial de Pagos'"), "I");
    PAGO_BORRADO = false;
    ListGrid& g = *ListGrid_historial_Pagos_;
    g.ClearAll();
    // Zero width keeps the ID out of sight while id_seleccionado can still read it. The cells
    // built in populate_historial_pagos_grid must follow this column order.
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1);
    g.AddColumn(QStringLiteral("Fecha"), 800, 6, 2);
    g.AddColumn(QStringLiteral("Forma de Pago"), 1500, 4, 0);
    g.AddColumn(QStringLiteral("Monto"), 900, 4, 1, QStringLiteral("0.00"));
    g.AddColumn(QStringLiteral("Destino de Pago"), 1500, 4, 0);
    g.AddColumn(QStringLiteral("Notas"), 2500, 4, 0);
    g.SetRedraw(true);
    g.ColForceFit();
    Frame_historial_->setTitle(Historial_Pagos::encabezado(PAGO_ID));
    // The value found goes into the log line only; the rows come from Historial_Pagos::pagos.
    const QString ids = DB_Functions::obtener_valor(QStringLiteral("SELECT ID FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"),
                                                    QStringLiteral("Internal"), {PAGO_ID});
    log(QStringLiteral("Historial de Pagos - se busco la factura o el gasto : '") + ids + QStringLiteral("."), "A");
    populate_historial_pagos_grid();
    log(QStringLiteral("Se inicializó el formulario 'Historial de Pagos'"), "I");
}

// Replaces the rows and keeps the columns. Busy mode is switched on first, so each way out has to
// switch it off again.
void FrmPagos_anteriores::populate_historial_pagos_grid() {
    ListGrid& g = *ListGrid_historial_Pagos_;
    General_Functions::modo_ocupado(true);
    g.Clear();
    g.SetRedraw(false);
    const std::optional<QList<Historial_Pagos::FilaPago>> pagos = Historial_Pagos::pagos(PAGO_ID);
    // No value means the read failed, while an empty list is an entry without payments and passes
    // through the loop below with no rows added.
    if (!pagos) {
        g.SetRedraw(true);
        Dialogos::instancia().mensaje(QStringLiteral("ER HISTPAGOS01: Se produjo un error al cargar la información en la Grilla de "
                                                     "historial de Pagos. Cierre Brisolvek e intente nuevamente."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error al intentar cargar las Grillas."));
        // Nothing is thrown here: the error object is built only so that detalle_error can format
        // it for the log.
        log(QStringLiteral("ER PAGOSPRO01 - ") +
                DB_Functions::detalle_error(ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No se pudieron leer los pagos"),
                                                           QStringLiteral("populate_historial_pagos_grid"))),
            "E");
        General_Functions::modo_ocupado(false);
        return;
    }
    for (const Historial_Pagos::FilaPago& p : *pagos) {
        // The order matches the columns of Form_Load, with the ID first. An invalid date becomes
        // an empty cell.
        const QStringList celdas = {id_texto(p.id), p.fecha.isValid() ? Regional::fecha_corta(p.fecha) : QString(), p.medio_de_pago,
                                    p.monto.texto(), p.destino_de_pago, p.notas};
        g.AddRow(celdas, -1, false, true);
    }
    Grilla_Catalogo::terminar_carga(g);
    // Sets the delete button for the freshly loaded rows without waiting for the user to click
    // one.
    if (g.Rows() > 0) selection_changed();
    General_Functions::modo_ocupado(false);
}

// An empty text fails the conversion and disables the button; "15" converts and enables it.
void FrmPagos_anteriores::selection_changed() {
    bool numerico = false;
    id_seleccionado(*ListGrid_historial_Pagos_).toLongLong(&numerico);
    Command_Eliminar_->setEnabled(numerico);
}

// Reads the selection, asks, deletes and reloads, in that order. The id is taken before the
// question and kept in locals, because the reload replaces the rows it was read from.
void FrmPagos_anteriores::eliminar_Pago() {
    bool numerico = false;
    const QString x = id_seleccionado(*ListGrid_historial_Pagos_);
    const qint64 id = x.toLongLong(&numerico);
    // The button is normally disabled in this state, but the method is public and can be called
    // without a selection.
    if (!numerico) {
        Dialogos::instancia().mensaje(QStringLiteral("No hay pagos seleccionados en la grilla de Pagos para ser eliminados. "
                                                     "Seleccione un registro e intente nuevamente."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Eliminar Pagos"));
        log(QStringLiteral("Pagos - se intento eliminar un registro sin seleccionar nada antes."), "A");
        return;
    }
    log(QStringLiteral("Pagos - se intenta eliminar el pago con ID = ") + x, "A");
    // No is passed as the last argument, and anything other than an explicit Si leaves the payment
    // untouched.
    if (Dialogos::instancia().mensaje(QStringLiteral("¿Desea eliminar el pago seleccionado?"), Dialogos::Botones::SiNo,
                                      Dialogos::Icono::Ninguno, QStringLiteral("Eliminar Pago"), Dialogos::Respuesta::No) != Dialogos::Respuesta::Si) {
        log(QStringLiteral("Pagos - El usuario cambio de idea. no se eliminara el pago."), "A");
        return;
    }
    log(QStringLiteral("Pagos - El usuario quiere continuar con la eliminacion del pago con ID = ") + x, "A");
    // The payment and the entry's due date go together: one transaction.
    const bool borrado = Tab_Pagos::eliminar_pago(id, PAGO_ID);
    // Runs whether or not the deletion worked, so the grid is read again from the store in both
    // cases.
    Form_Load();
    if (!borrado) return;
    // Has to come after Form_Load, which resets this flag to false.
    PAGO_BORRADO = true;
    log(QStringLiteral("Pagos - Se Elimino el pago con ID = ") + x, "A");
}

#include "moc_frmpagos_anteriores.cpp"
