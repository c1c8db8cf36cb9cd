/*
 * Searches stored sales and lets the user load one into a cart, delete or merge saved ones, or ask
 * for a credit note or facsimile. A search goes from the controls through llenar_grilla(), which
 * remembers its terms so that a delete or merge can run the same search again. Grid events keep
 * the current row's id, the row's buttons and the selected total up to date. The outcome travels
 * in public fields: cancelado starts true at each load and turns false when a sale is taken, and
 * abrir_carrito_guardado() reads it after the modal loop ends.
 */
#include "carts/frm_buscar_facturas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "carts/carrito_guardado.h"
#include "carts/carritos.h"
#include "carts/nombres_carrito.h"
#include "core/db_functions.h"
#include "core/log.h"
#include "grid/listgrid.h"
#include "grid/listgrid_tipos.h"
#include "platform/dialogos.h"

namespace Carritos {

namespace {

QPushButton* boton_busqueda(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // Buttons in a QDialog are auto-default, so Enter in the search box would press one of them
    // besides running the search; with this off, Enter just emits returnPressed.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

FrmBuscarFacturas& FrmBuscarFacturas::instancia(QWidget* duenio) {
    // QPointer turns null when the owner destroys the dialog, so the next call makes a new one
    // instead of using a dead pointer.
    static QPointer<FrmBuscarFacturas> unica;
    if (!unica) unica = new FrmBuscarFacturas(duenio);
    else if (unica->parentWidget() != duenio) unica->setParent(duenio, unica->windowFlags());
    // The flags are passed again because setParent() with a parent alone drops them, and the
    // dialog would become an embedded child of the new owner.
    return *unica;
}

FrmBuscarFacturas::FrmBuscarFacturas(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmBuscarFacturas"));
    setWindowTitle(QStringLiteral("Búsqueda de Facturas"));
    setModal(true);
    crear_controles();
}

// Builds the controls once, in the constructor. The grid gets its columns later, in cargar(), at
// each opening.
void FrmBuscarFacturas::crear_controles() {
    auto* raiz = new QVBoxLayout(this);
    Frame1_ = new QGroupBox(QStringLiteral("Búsqueda de Facturas"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    raiz->addWidget(Frame1_);
    auto* marco = new QVBoxLayout(Frame1_);

    auto* criterios = new QHBoxLayout;
    criterios->addWidget(new QLabel(QStringLiteral("Razón Social o CUIT"), Frame1_));
    Text_buscar_ = new QLineEdit(Frame1_);
    Text_buscar_->setObjectName(QStringLiteral("Text_buscar"));
    // Room for a whole CUIT or a name's start: the other criteria would squeeze it to a few letters.
    Text_buscar_->setMinimumWidth(Text_buscar_->fontMetrics().horizontalAdvance(QStringLiteral("00-00000000-0 Razón")) + 12);
    criterios->addWidget(Text_buscar_, 2);
    criterios->addWidget(new QLabel(QStringLiteral("Tipo de Referencia"), Frame1_));
    Combo_referencia_ = new QComboBox(Frame1_);
    Combo_referencia_->setObjectName(QStringLiteral("Combo_referencia"));
    Combo_referencia_->addItems(tipos_busqueda());
    criterios->addWidget(Combo_referencia_, 1);
    criterios->addWidget(new QLabel(QStringLiteral("Fecha Inicio Búsqueda "), Frame1_));
    DTP_Inicio_ = new QDateEdit(Frame1_);
    DTP_Inicio_->setObjectName(QStringLiteral("DTP_Inicio"));
    DTP_Inicio_->setCalendarPopup(true);
    DTP_Inicio_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    criterios->addWidget(DTP_Inicio_);
    Btn_BuscarListas_ = boton_busqueda(Frame1_, "Btn_BuscarListas", QStringLiteral("Buscar"));
    Btn_BuscarListas_->setToolTip(QStringLiteral("Buscar artículo"));
    criterios->addWidget(Btn_BuscarListas_);
    marco->addLayout(criterios);

    grilla_ = new ListGrid(Frame1_);
    grilla_->setObjectName(QStringLiteral("DataGridViewFacturas"));
    grilla_->SetMultiSelect(1);
    grilla_->SetAllowColumnSort(true);
    grilla_->setMinimumSize(760, 320);
    marco->addWidget(grilla_, 1);

    Label_tot_sel_ = new QLabel(Frame1_);
    Label_tot_sel_->setObjectName(QStringLiteral("Label_tot_sel"));
    marco->addWidget(Label_tot_sel_);

    auto* botones = new QHBoxLayout;
    Command_ponerenelcarrito_ = boton_busqueda(this, "Command_ponerenelcarrito", QStringLiteral("Cargar Carrito"));
    Command_borrar_ = boton_busqueda(this, "Command_borrar", QStringLiteral("Eliminar Carrito"));
    Command_unir_carritos_ = boton_busqueda(this, "Command_unir_carritos", QStringLiteral("Unir carritos"));
    Command_Factura_Electronica_ = boton_busqueda(this, "Command_Factura_Electronica", QStringLiteral("Recuperar Facsímil"));
    Command_notadecredito_ = boton_busqueda(this, "Command_notadecredito", QStringLiteral("Nota de Crédito"));
    Command2_ = boton_busqueda(this, "Command2", QStringLiteral("Volver"));
    for (QPushButton* b : {Command_ponerenelcarrito_, Command_borrar_, Command_unir_carritos_, Command_Factura_Electronica_,
                           Command_notadecredito_})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(Command2_);
    raiz->addLayout(botones);

    connect(Btn_BuscarListas_, &QPushButton::clicked, this, [this] { buscar(); });
    connect(Text_buscar_, &QLineEdit::returnPressed, this, [this] { buscar(); });
    // The button asks for exactly one selected row; the double click below passes false, because
    // it already points at its row.
    connect(Command_ponerenelcarrito_, &QPushButton::clicked, this, [this] { cargar_carrito(true); });
    // After a delete or a merge the grid shows its own search again, whatever the search box
    // holds by then: the rows gone must leave the grid and the selected total.
    connect(Command_borrar_, &QPushButton::clicked, this, [this] { eliminar_comprobante(seleccion(), [this] { repetir_busqueda(); }); });
    connect(Command_unir_carritos_, &QPushButton::clicked, this,
            [this] { unir_carritos(seleccion(), QDateTime::currentDateTime(), [this] { repetir_busqueda(); }); });
    connect(Command_Factura_Electronica_, &QPushButton::clicked, this, [this] { recuperar_facsimil(); });
    connect(Command_notadecredito_, &QPushButton::clicked, this, [this] { nota_de_credito(); });
    connect(Command2_, &QPushButton::clicked, this, [this] {
        cancelado = true;
        close();
    });
    grilla_->eventos.RowColChanged = [this] { fila_cambiada(); };
    grilla_->eventos.SelectionChanged = [this] { seleccion_cambiada(); };
    grilla_->eventos.DblClick = [this] {
        if (grilla_->row() >= 0) cargar_carrito(false);
    };
}

void FrmBuscarFacturas::cargar() {
    Text_buscar_->clear();  // each opening starts a new search
    mostrada_ = {};
    DTP_Inicio_->setDate(QDate::currentDate().addMonths(-1));
    Combo_referencia_->setCurrentText(QStringLiteral("Todos"));
    // True until cargar_carrito() takes a sale, so leaving by Escape or the close box counts as
    // cancelled without code of its own.
    cancelado = true;

    ListGrid& g = *grilla_;
    g.SetRedraw(false);
    g.ClearAll();
    using namespace ListGridCodigos;
    // The rest of the class reads these columns by the kBus... indices, so a column added, removed
    // or moved here has to agree with them.
    g.AddColumn(QStringLiteral("IDFactura"), 0, 0, kTipoTexto, QStringLiteral("#"));
    g.AddColumn(QStringLiteral("Fecha"), 900, 0, kTipoFecha, QStringLiteral("dd/mm/yyyy"));
    g.AddColumn(QStringLiteral("Razón Social"), 1500, 0, kTipoTexto, QStringLiteral("#"));
    // Wide enough for a voucher of the testing environment: "B 00003-00000125 (Homologación)".
    g.AddColumn(QStringLiteral("Referencia"), 2000, 0, kTipoTexto, QString());
    g.AddColumn(QStringLiteral("Tipo"), 1100, 0, kTipoTexto, QStringLiteral("#"));
    // Money: two decimals, the totals line too, wide enough for "Total: $" and a total of millions.
    g.AddColumn(QStringLiteral("Total Neto"), 1400, 0, kTipoNumero, QStringLiteral("0.00"));
    g.AddColumn(QStringLiteral("Total con IVA"), 1400, 0, kTipoNumero, QStringLiteral("0.00"));
    g.AddColumn(QStringLiteral("CAE"), 0, 0, kTipoTexto, QStringLiteral("#"));
    g.AddColumn(QStringLiteral("NRO_FACT_CAE"), 0, 0, kTipoTexto, QStringLiteral("#"));
    // These columns stay in the grid though hidden: the id identifies the sale for every action,
    // and the CAE decides the row's buttons and goes to the facsimile.
    g.SetColVisible(kBusId, false);
    g.SetColVisible(kBusCae, false);
    g.SetColVisible(kBusNroFactCae, false);
    g.SetTotalsLineCaption(kBusNeto, QStringLiteral("Total: $"));
    g.SetTotalsLineCaption(kBusTotal, QStringLiteral("Total: $"));
    g.SetTotalsLineShow(true);
    g.ColForceFit();
    g.SetRedraw(true);
    g.ColForceFit();

    ID_Factura = QStringLiteral("0");
    // Hidden until fila_cambiada() finds a row that allows them; a new opening has no rows.
    Command_Factura_Electronica_->setVisible(false);
    Command_notadecredito_->setVisible(false);
    Label_tot_sel_->setText(texto_total_seleccionado({}));
    // Read once per opening and kept, as fila_cambiada() needs it at each move through the rows.
    es_factura_electronica_ = es_factura_electronica();
}

int FrmBuscarFacturas::mostrar() {
    cargar();
    return exec();
}

// The search of the button and of Enter, which refuses an empty box. populate_grilla_facturas()
// has no such check, so a direct call with an empty box goes on to llenar_busqueda().
void FrmBuscarFacturas::buscar() {
    if (Text_buscar_->text().isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("Por favor ingrese al menos un término en la búsqueda."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, kTituloCarritos);
        return;
    }
    populate_grilla_facturas();
}

void FrmBuscarFacturas::populate_grilla_facturas() {
    llenar_grilla({Text_buscar_->text(), DTP_Inicio_->date(), Combo_referencia_->currentText()});
}

// Uses the remembered terms, not the controls: if the grid shows the results for "Ana" and the box
// now says "Luis", the rows are those for "Ana" again. The argument is mostrada_ itself, so the
// assignment in llenar_grilla() leaves it unchanged.
void FrmBuscarFacturas::repetir_busqueda() { llenar_grilla(mostrada_); }

void FrmBuscarFacturas::llenar_grilla(const Busqueda& busqueda) {
    mostrada_ = busqueda;
    ListGrid& g = *grilla_;
    // Drawing is off from before the old rows go until the new ones are in, so the grid is not
    // painted half filled.
    g.SetRedraw(false);
    if (g.Rows() > 0) g.RowColSet(0, 0);
    g.Clear();
    llenar_busqueda(g, busqueda.texto, busqueda.inicio, busqueda.tipo);
    g.SetRedraw(true);
    seleccion_cambiada();  // the rows, and with them the selection, are new
}

// Follows the current row and publishes its id and reference even while the user is just browsing;
// a filled ID_Factura therefore does not mean a sale was taken, cancelado does. A row out of range
// changes nothing.
void FrmBuscarFacturas::fila_cambiada() {
    const int r = grilla_->row();
    if (r < 0 || r >= grilla_->Rows()) return;
    ID_Factura = grilla_->CellText(r, kBusId);
    nro_referencia = grilla_->CellText(r, kBusReferencia);
    // Whether each hook is installed goes into the choice along with the CAE and the kind, so that
    // choice can take into account that an action has nothing to run it.
    const Enganches_busqueda_facturas& e = enganches_busqueda();
    const BotonesFila b = botones_fila(grilla_->CellText(r, kBusCae), grilla_->CellText(r, kBusTipo), es_factura_electronica_,
                                       bool(e.imprimir_facsimil), bool(e.nota_de_credito));
    Command_Factura_Electronica_->setVisible(b.facsimil);
    Command_notadecredito_->setVisible(b.nota_de_credito);
}

// Rebuilds the label from all selected rows at each change instead of adding and subtracting, so
// it needs no state of its own. With no selection it gets an empty list, as in cargar().
void FrmBuscarFacturas::seleccion_cambiada() {
    QStringList totales;
    for (int r = 0; r < grilla_->Rows(); ++r)
        if (grilla_->RowSelected(r)) totales << grilla_->CellText(r, kBusTotal);
    Label_tot_sel_->setText(texto_total_seleccionado(totales));
}

// Copies id, name and kind of the selected rows, from top to bottom. Delete and merge work on this
// list, so the repeated search can empty the grid without touching it.
QList<FilaElegida> FrmBuscarFacturas::seleccion() const {
    QList<FilaElegida> filas;
    for (int r = 0; r < grilla_->Rows(); ++r)
        if (grilla_->RowSelected(r))
            filas.append({grilla_->CellText(r, kBusId), grilla_->CellText(r, kBusNombre), grilla_->CellText(r, kBusTipo)});
    return filas;
}

// Precondition of the actions that take a single sale: with none or several rows selected it tells
// the user which of the two it is, under the caller's title, and returns false.
bool FrmBuscarFacturas::una_fila(const QString& titulo) {
    const int n = grilla_->SelectedCount();
    if (n == 1) return true;
    Dialogos::instancia().mensaje(n == 0 ? QStringLiteral("Por favor seleccione un resultado de la grilla.")
                                         : QStringLiteral("Por favor seleccione SOLO un resultado de la grilla."),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, titulo);
    return false;
}

// Takes the current row as the sale to load. The public fields that tell the caller of a taken
// sale are set after all checks and the question, so any early return leaves the dialog open and
// cancelado true.
void FrmBuscarFacturas::cargar_carrito(bool revisar_seleccion) {
    if (revisar_seleccion && !una_fila(kTituloCarritos)) return;
    const int r = grilla_->row();
    if (r < 0 || r >= grilla_->Rows()) return;
    const QString tipo = grilla_->CellText(r, kBusTipo);
    // Where the sale goes: the cart of the button that opened the search. Its lines are
    // replaced only when the user says so; Enter keeps them.
    const QString carrito = destino ? QStringLiteral("el carrito \"") + nombre_carrito(destino->numero) + QLatin1Char('"')
                                    : QStringLiteral("el carrito");
    // No question when there is no target, no grid or an empty cart, since nothing would be lost.
    // Any answer but Si stops here, before the notices below.
    if (destino && destino->grilla && destino->grilla->Rows() > 0 &&
        Dialogos::instancia().mensaje(QStringLiteral("En ") + carrito +
                                          QStringLiteral(" hay artículos cargados. ¿Desea reemplazarlos por los del comprobante "
                                                         "seleccionado? Los artículos que tiene ahora se perderán."),
                                      Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, kTituloCarritos,
                                      Dialogos::Respuesta::No) != Dialogos::Respuesta::Si)
        return;
    // Just these two kinds bring a notice about discounts and surcharges; any other kind is loaded
    // without one.
    if (tipo == QLatin1String("Factura"))
        Dialogos::instancia().mensaje(QStringLiteral("Se cargan los datos de la factura seleccionada en ") + carrito +
                                      QStringLiteral(" sin los descuentos ni los recargos que pudieron haberse aplicado. La factura "
                                                     "original quedará sin cambios."));
    else if (tipo == QLatin1String("Factura a emitir"))
        Dialogos::instancia().mensaje(QStringLiteral("Se cargan los datos de la factura a emitir seleccionada en ") + carrito +
                                      QStringLiteral(" sin los descuentos ni los recargos que pudieron haberse aplicado."));
    ID_Factura = grilla_->CellText(r, kBusId);
    nro_referencia = grilla_->CellText(r, kBusReferencia);
    // Without this the caller would take the closing for a cancel and load nothing.
    cancelado = false;
    close();
}

void FrmBuscarFacturas::nota_de_credito() {
    if (!una_fila(QStringLiteral("Nota de Cédito"))) return;
    const Enganches_busqueda_facturas& e = enganches_busqueda();
    const int r = grilla_->row();
    if (!e.nota_de_credito || r < 0) return;
    // The grid holds the id as text: "125" becomes 125, and a text that is no number becomes 0.
    e.nota_de_credito(this, qint32(grilla_->CellText(r, kBusId).toLongLong()));
}

void FrmBuscarFacturas::recuperar_facsimil() {
    // Logged before the selection is checked, so a press that ends in the message of una_fila()
    // leaves its trace too.
    General_Functions::escribir_log(QStringLiteral("Se presiono el boton de imprimir facsimil de la factura."), QStringLiteral("I"));
    if (!una_fila(kTituloCarritos)) return;
    const int r = grilla_->row();
    if (r < 0) return;
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function and takes no arguments.
    Carritos::recuperar_facsimil(this, {grilla_->CellText(r, kBusId), grilla_->CellText(r, kBusNombre), grilla_->CellText(r, kBusTipo),
                                        grilla_->CellText(r, kBusCae)});
}

void abrir_carrito_guardado(QWidget* duenio, const Carrito& carrito) {
    FrmBuscarFacturas& dialogo = FrmBuscarFacturas::instancia(duenio);
    // The dialog outlives this call but the pointer must not, since it refers to the caller's
    // cart. It is set before mostrar(), which blocks until the dialog closes, and cleared right
    // after.
    dialogo.destino = &carrito;
    dialogo.mostrar();
    dialogo.destino = nullptr;
    // ID_Factura may hold the last row browsed even after a cancel, so this test has to come
    // before the id is used.
    if (dialogo.cancelado) return;
    if (dialogo.ID_Factura.isEmpty()) return;
    cargar_carrito_guardado(dialogo.ID_Factura, carrito);
}

}  // namespace Carritos

#include "moc_frm_buscar_facturas.cpp"
