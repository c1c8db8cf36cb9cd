/*
 * Asks for the customer data, comment and output with which a cart is printed, exported to a
 * spreadsheet or turned into a document from a template. The caller fills the public fields
 * (whocalls, carrito and the customer) before mostrar(); Form_Load() turns them into the state of
 * the controls. Confirming exports at once for the spreadsheet and the template, while for
 * printing it just leaves the comment in comentario. Cancel and documento carry the rest of the
 * outcome. As one instance serves every showing, each load must undo what the last one left, and
 * each button clears the customer fields on its way out.
 */
#include "carts/frmcomentarioreport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWindow>

#include "carts/carritos.h"
#include "carts/replace_word.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/filtro_caja_texto.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/validaciones.h"
#include "grid/listgrid.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"

namespace {

const QString kClientes = QStringLiteral("clientes");
// Has to stay in capitals: Form_Load() and llenar_templates() compare it with whocalls turned to
// upper case.
const QString kNotaDeVenta = QStringLiteral("NOTADEVENTA");
// First entry of the template list, so real templates start at index 1 and a count above 1 means
// that at least one was found.
const QString kNinguno = QStringLiteral("Ninguno");

void log(const QString& texto, const char* tipo) { General_Functions::escribir_log(texto, QString::fromLatin1(tipo)); }

// The cart grid that `carrito` names: 0 and 1 the first cart, 2 to 4 the others; none for
// any other number.
ListGrid* grilla_carrito(int carrito) {
    // There may be no main window, or none with carts yet; callers have to expect nullptr and then
    // export nothing.
    frmMain* ventana = frmMain::principal();
    Carritos::CarritosVentana* carritos = ventana ? Carritos::CarritosVentana::de(*ventana) : nullptr;
    if (!carritos || carrito < 0 || carrito > Carritos::kCantidad) return nullptr;
    const Carritos::Carrito* elegido = carritos->carrito(carrito == 0 ? 1 : carrito);
    return elegido ? elegido->grilla : nullptr;
}

// The export is a hook of the main window. Form_Load() uses this to disable the option, and
// cmd_next_Click() asks again before it calls the hook.
bool exportacion_disponible() { return bool(frmMain::enganches().exportar_a_excel); }

// The key code of a key press as the handlers take it (0 for keys that type nothing).
int codigo_tecla(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace) return 8;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
    // Takes the first character the key types: "a" gives 97, while an arrow or Shift types nothing
    // and gives 0, which the event filter ignores.
    const QString t = e->text();
    return t.isEmpty() ? 0 : t.at(0).unicode();
}

}  // namespace

frmComentarioReport& frmComentarioReport::instancia() {
    // Allocated and never deleted: a static object would be destroyed at program exit, when
    // QApplication may already be gone, and widgets must not outlive it.
    static frmComentarioReport* dialogo = new frmComentarioReport();
    return *dialogo;
}

frmComentarioReport::frmComentarioReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmComentarioReport"));
    setWindowTitle(QStringLiteral("Imprimir Presupuestos"));
    setModal(true);
    crear_controles();
}

frmComentarioReport::~frmComentarioReport() { General_Functions::soltar_manejadores(*this); }

void frmComentarioReport::crear_controles() {
    // Returns the control with its own type, so it can be created, named and assigned or placed in
    // one expression.
    auto nombrar = [](auto* control, const char* nombre) {
        control->setObjectName(QString::fromLatin1(nombre));
        return control;
    };
    auto* columna = new QVBoxLayout(this);

    Frame4_ = nombrar(new QGroupBox(QStringLiteral("Formato a exportar"), this), "Frame4");
    auto* opciones = new QHBoxLayout(Frame4_);
    Option_exp_imp_ = nombrar(new QRadioButton(QStringLiteral("Imprimir"), Frame4_), "Option_exp_imp");
    Option_exp_excel_ = nombrar(new QRadioButton(QStringLiteral("Exportar en Excel"), Frame4_), "Option_exp_excel");
    Option_exp_template_ = nombrar(new QRadioButton(QStringLiteral("Utilizar template"), Frame4_), "Option_exp_template");
    opciones->addWidget(Option_exp_imp_);
    opciones->addWidget(Option_exp_excel_);
    opciones->addWidget(Option_exp_template_);
    columna->addWidget(Frame4_);

    Frame3_ = nombrar(new QGroupBox(QStringLiteral("Template"), this), "Frame3");
    auto* plantilla = new QHBoxLayout(Frame3_);
    Label_template_name_ = nombrar(new QLabel(QStringLiteral("Archivo de referencia"), Frame3_), "Label_template_name");
    Combo_templates_ = nombrar(new QComboBox(Frame3_), "Combo_templates");
    plantilla->addWidget(Label_template_name_);
    plantilla->addWidget(Combo_templates_, 1);
    columna->addWidget(Frame3_);

    Frame2_ = nombrar(new QGroupBox(QStringLiteral("Datos del Cliente"), this), "Frame2");
    auto* rejilla = new QGridLayout(Frame2_);
    Text_buscar_ = nombrar(new QLineEdit(Frame2_), "Text_buscar");
    DataGridViewClientes_ = nombrar(new ListGrid(Frame2_), "DataGridViewClientes");
    DataGridViewClientes_->setMinimumHeight(110);
    Text_rz_ = nombrar(new QLineEdit(Frame2_), "Text_rz");
    Combo_tipo_doc_ = nombrar(new QComboBox(Frame2_), "Combo_tipo_doc");
    Combo_tipo_doc_->setEditable(true);
    Text_cuit_ = nombrar(new QLineEdit(Frame2_), "Text_cuit");
    Text_dom_ = nombrar(new QLineEdit(Frame2_), "Text_dom");
    Text_loc_ = nombrar(new QLineEdit(Frame2_), "Text_loc");
    Text_descuento_ = nombrar(new QLineEdit(Frame2_), "Text_descuento");
    Command_agregarrs_ = nombrar(new QPushButton(QStringLiteral("Agregar Cliente"), Frame2_), "Command_agregarrs");
    // The increment sits on the last control of each grid row, so labels and controls before it
    // share the row: search 0, customer grid 1, name 2, document 3, and so on. A control added to
    // a row must go before the one that increments.
    int fila = 0;
    rejilla->addWidget(nombrar(new QLabel(QStringLiteral("Búsqueda"), Frame2_), "Label8"), fila, 0);
    rejilla->addWidget(Text_buscar_, fila++, 1, 1, 2);
    rejilla->addWidget(DataGridViewClientes_, fila++, 0, 1, 3);
    rejilla->addWidget(nombrar(new QLabel(QStringLiteral("Nombre o Razón Social"), Frame2_), "Label3"), fila, 0);
    rejilla->addWidget(Text_rz_, fila++, 1, 1, 2);
    rejilla->addWidget(nombrar(new QLabel(QStringLiteral("Tipo y número de documento"), Frame2_), "Label2"), fila, 0);
    rejilla->addWidget(Combo_tipo_doc_, fila, 1);
    rejilla->addWidget(Text_cuit_, fila++, 2);
    rejilla->addWidget(nombrar(new QLabel(QStringLiteral("Domicilio"), Frame2_), "Label4"), fila, 0);
    rejilla->addWidget(Text_dom_, fila++, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Loc. -  Provincia"), Frame2_), fila, 0);
    rejilla->addWidget(Text_loc_, fila++, 1, 1, 2);
    rejilla->addWidget(nombrar(new QLabel(QStringLiteral("Descuento Adicional (%)"), Frame2_), "Label5"), fila, 0);
    rejilla->addWidget(Text_descuento_, fila, 1);
    rejilla->addWidget(Command_agregarrs_, fila++, 2);
    columna->addWidget(Frame2_);

    Frame1_ = nombrar(new QGroupBox(QStringLiteral("Agregar Comentarios"), this), "Frame1");
    auto* comentarios = new QVBoxLayout(Frame1_);
    t_comentarios_ = nombrar(new QPlainTextEdit(Frame1_), "t_comentarios");
    comentarios->addWidget(t_comentarios_);
    columna->addWidget(Frame1_);

    auto* botones = new QHBoxLayout();
    cmd_volver_ = nombrar(new QPushButton(QStringLiteral("Volver"), this), "cmd_volver");
    cmd_next_ = nombrar(new QPushButton(QStringLiteral("Imprimir"), this), "cmd_next");
    cmd_next_->setDefault(true);
    botones->addStretch(1);
    botones->addWidget(cmd_volver_);
    botones->addWidget(cmd_next_);
    columna->addLayout(botones);

    // An option selected by the program runs its handler as a click does.
    connect(Option_exp_imp_, &QRadioButton::toggled, this, [this](bool elegida) {
        // toggled is also emitted by the option that loses the mark; without this test one change
        // would run two handlers, and the last one to run would decide the mode.
        if (elegida) Option_exp_imp_Click();
    });
    connect(Option_exp_excel_, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) Option_exp_excel_Click();
    });
    connect(Option_exp_template_, &QRadioButton::toggled, this, [this](bool elegida) {
        if (elegida) Option_exp_template_Click();
    });
    connect(cmd_next_, &QPushButton::clicked, this, [this] { cmd_next_Click(); });
    connect(cmd_volver_, &QPushButton::clicked, this, [this] { cmd_volver_Click(); });
    connect(Command_agregarrs_, &QPushButton::clicked, this, [this] { Command_agregarrs_Click(); });
    DataGridViewClientes_->eventos.Click = [this] { DataGridViewClientes_Click(); };
    Text_buscar_->installEventFilter(this);
    General_Functions::instalar_filtro_numerico(Text_descuento_, QStringLiteral("real"));
    // The same check is called again before a template export, so a discount out of range is
    // refused there as well.
    ComprobacionSalida::instalar(Text_descuento_, [this] { return descuento_aceptado(); });
    Text_cuit_->installEventFilter(this);
}

void frmComentarioReport::mostrar(QWidget* dueno) {
    // The one instance outlives every window: the owner is only the window it stands over.
    if (dueno && dueno->window()->windowHandle()) {
        // Forces the native window to exist; before the first showing windowHandle() would still
        // be null and the dialog would get no window to stand over.
        winId();
        if (windowHandle()) windowHandle()->setTransientParent(dueno->window()->windowHandle());
    }
    // Runs before every exec(), so whatever the caller wants taken into account must be in the
    // public fields by now; fields changed while the dialog is open do not reach the controls.
    Form_Load();
    exec();
}

// Brings the reused dialog to a known state and then applies the mode and the customer. The order
// counts: marking an option runs its handler, which changes whocalls, the button's text and the
// template part, and later steps override some of that.
void frmComentarioReport::Form_Load() {
    salidaImpresion_ = false;
    cierrePorBoton_ = false;
    antesDelRemito_.reset();
    // 1. The customer grid.
    ListGrid& g = *DataGridViewClientes_;
    g.SetRedraw(false);
    g.ClearAll();
    // The order is that of the SELECT in cargar_clientes(), and DataGridViewClientes_Click() reads
    // the cells by position: 0 name, 1 CUIT, 2 address, 3 province, 6 document kind. Change all
    // three together.
    g.AddColumn(QStringLiteral("Razón Social"), 1500, 4, 0, QStringLiteral("#"));
    g.AddColumn(QStringLiteral("CUIT"), 1500, 5, 0, QStringLiteral("#"));
    g.AddColumn(QStringLiteral("Domicilio"), 2000, 4, 0, QStringLiteral("#"));
    // Width 0 keeps these out of sight, but their cells are filled: the click takes the province
    // and the document kind from here.
    for (const char* oculta : {"Localidad", "Descuento", "Tipo", "Tipo_doc"})
        g.AddColumn(QString::fromUtf8(oculta), 0, 4, 0, QStringLiteral("#"));
    g.SetRedraw(true);
    g.ColForceFit();
    // The controls start afresh.
    for (QLineEdit* caja : {Text_buscar_, Text_rz_, Text_cuit_, Text_dom_, Text_loc_, Text_descuento_}) caja->clear();
    t_comentarios_->clear();
    // An earlier showing for a sale note disabled most of these on the same instance, so they are
    // enabled again before the mode is applied.
    for (QWidget* w : std::initializer_list<QWidget*>{Text_buscar_, DataGridViewClientes_, Text_rz_, Combo_tipo_doc_, Text_cuit_, Text_dom_,
                                                       Text_loc_, Text_descuento_, Command_agregarrs_, Option_exp_imp_,
                                                       Option_exp_excel_, Option_exp_template_, Frame2_, Frame4_})
        w->setEnabled(true);
    cmd_volver_->setText(QStringLiteral("Volver"));
    // Every showing starts at the comment with Enter confirming. The one instance otherwise
    // keeps the focus of the showing before: "Volver", once it held it (pressed, or given it when
    // a sale note's showing disabled the control that had it), is focused again and stays the
    // button Enter presses.
    cmd_next_->setDefault(true);
    t_comentarios_->setFocus(Qt::OtherFocusReason);
    // The three options start unselected, so each selection below runs its handler.
    for (QRadioButton* opcion : {Option_exp_imp_, Option_exp_excel_, Option_exp_template_}) {
        // Qt does not let the marked button of an exclusive group be unmarked, so exclusivity is
        // lifted while the mark is removed.
        opcion->setAutoExclusive(false);
        opcion->setChecked(false);
        opcion->setAutoExclusive(true);
    }
    // 2. The template list.
    Combo_templates_->clear();
    Combo_templates_->addItem(kNinguno);
    Combo_templates_->setCurrentIndex(0);
    // 3. and 4. The mode.
    Cancel = false;
    documento.clear();
    const QString modo = whocalls.toUpper();
    // Kept apart from whocalls, which can become "REMITOS" on confirmation; closeEvent() still has
    // to know that the showing was for a sale note.
    notaDeVenta_ = modo == kNotaDeVenta;
    // A mode other than this and the sale note marks no option: the user has to pick one, and
    // confirming without one closes the dialog with no output.
    if (modo == QLatin1String("PRINTER")) {
        cmd_next_->setText(QStringLiteral("Imprimir"));
        setWindowTitle(QStringLiteral("Imprimir Presupuesto"));
        Option_exp_imp_->setChecked(true);
    } else if (notaDeVenta_) {
        cmd_next_->setText(QStringLiteral("Imprimir"));
        setWindowTitle(QStringLiteral("Imprimir nota de venta"));
        Option_exp_imp_->setChecked(true);
        for (QWidget* w : std::initializer_list<QWidget*>{Text_buscar_, DataGridViewClientes_, Text_rz_, Combo_tipo_doc_, Text_cuit_,
                                                           Text_dom_, Text_loc_, Text_descuento_, Command_agregarrs_, Option_exp_imp_,
                                                           Option_exp_excel_, Option_exp_template_})
            w->setEnabled(false);
        // The option was disabled just above, which stops the user but not setChecked(), so its
        // handler still runs. That handler leaves whocalls alone when it holds the sale note mode.
        Option_exp_template_->setChecked(true);
        Frame2_->setEnabled(false);
        Frame4_->setEnabled(false);
        cmd_volver_->setText(QStringLiteral("Guardar y no Imprimir"));
    }
    // 5. The template part waits for its option.
    Frame3_->setEnabled(false);
    Label_template_name_->setEnabled(false);
    Combo_templates_->setEnabled(false);
    // Also overrides the text that the template handler gave the button for a sale note.
    cmd_next_->setText(QStringLiteral("Imprimir"));
    // The spreadsheet output is unavailable while the program has no spreadsheet export.
    if (!exportacion_disponible()) Option_exp_excel_->setEnabled(false);
    // 6. The templates found.
    llenar_templates();
    // The option's handler ran before the list was filled and found just "Ninguno", so the first
    // template is picked here.
    if (notaDeVenta_ && Combo_templates_->count() > 1) Combo_templates_->setCurrentIndex(1);
    // 7. The additional discount.
    const QString adicional = INI_Functions::leer_parametro_ini(QStringLiteral("Descuento_Adicional"));
    // A setting that is missing or no number leaves the box empty.
    Text_descuento_->setText(Numeros::es_numerico(adicional) ? adicional : QString());
    // 8. The document kinds, none chosen.
    Combo_tipo_doc_->clear();
    Combo_tipo_doc_->addItems({QStringLiteral("CUIT"), QStringLiteral("DNI")});
    Combo_tipo_doc_->setCurrentIndex(-1);
    Combo_tipo_doc_->setEditText(QString());
    // 9. The customer handed over.
    if (!(razonSocial + tipodoc + nrodoc + Domicilio).trimmed().isEmpty()) {
        Text_rz_->setText(razonSocial);
        Combo_tipo_doc_->setEditText(tipodoc);
        Text_cuit_->setText(nrodoc);
        Text_dom_->setText(Domicilio);
        Text_loc_->setText(Provincia);
        Text_descuento_->setText(descuento);
    }
}

// Lists the files of the program's folder that suit the mode. Both tests respect case:
// "Presupuesto A.docx" is offered, "PRESUPUESTO A.DOCX" is not. QDir sorts by name unless told
// otherwise, so index 1, picked by default, is the first match in that order.
void frmComentarioReport::llenar_templates() {
    const bool notaDeVenta = whocalls.toUpper() == kNotaDeVenta;
    const QStringList archivos = QDir(Carpetas::carpeta_programa()).entryList(QDir::Files);
    for (const QString& nombre : archivos) {
        if (!nombre.contains(QLatin1String("doc"))) continue;
        const bool deSuModo = notaDeVenta ? nombre.contains(QLatin1String("Nota de venta"))
                                          : (nombre.contains(QLatin1String("Presupuesto")) || nombre.contains(QLatin1String("Remito")));
        if (deSuModo) Combo_templates_->addItem(nombre);
    }
}

QString frmComentarioReport::texto_templates() const { return Combo_templates_->currentText(); }

// --- Output choice ---

void frmComentarioReport::elegir_salida(bool plantilla, const QString& boton, const QString& salida) {
    // Common part of the three option handlers: the template list can be used just with the
    // template option, and the button says what confirming will do.
    Frame3_->setEnabled(plantilla);
    Label_template_name_->setEnabled(plantilla);
    Combo_templates_->setEnabled(plantilla);
    cmd_next_->setText(boton);
    // A sale note keeps its mode whatever option is marked, because the templates it is offered
    // depend on it. Otherwise the mode follows the option, and the template option leaves it
    // empty.
    if (whocalls != kNotaDeVenta) whocalls = salida;
}

void frmComentarioReport::Option_exp_imp_Click() { elegir_salida(false, QStringLiteral("Imprimir"), QStringLiteral("PRINTER")); }

void frmComentarioReport::Option_exp_excel_Click() { elegir_salida(false, QStringLiteral("Exportar a Excel"), QStringLiteral("EXCEL")); }

void frmComentarioReport::Option_exp_template_Click() {
    elegir_salida(true, QStringLiteral("Exportar con template"), QString());
    // Moves off "Ninguno" as soon as there is a real template. While the list is still being
    // loaded the count is 1 and nothing changes.
    if (Combo_templates_->count() > 1) Combo_templates_->setCurrentIndex(1);
}

// --- Buttons ---

void frmComentarioReport::cmd_next_Click() {
    // Confirming with Enter from the number box checks the number first, as leaving the
    // box for the button does.
    if (Text_cuit_->hasFocus()) cmd_next_->setFocus(Qt::OtherFocusReason);
    // A delivery note that an earlier confirmation of this showing did not make leaves the
    // choice to the template now in the list.
    if (antesDelRemito_ && whocalls == QLatin1String("REMITOS")) whocalls = *antesDelRemito_;
    // Dropped even when it was not restored: if another option was chosen after the failed
    // attempt, whocalls already holds that option's mode.
    antesDelRemito_.reset();
    if (texto_templates().toUpper().contains(QLatin1String("REMITO"))) {
        // Remembered in case the document is not made. With an empty mode and "Remito A.docx",
        // whocalls becomes "REMITOS"; if the export fails and the user picks "Presupuesto.docx",
        // the next confirmation first goes back to the empty mode and does not treat the budget as
        // a delivery note.
        antesDelRemito_ = whocalls;
        whocalls = QStringLiteral("REMITOS");
    }
    // Nothing is printed here: the comment is left in comentario, and salidaImpresion_ keeps
    // cerrar() and closeEvent() from clearing it.
    if (Option_exp_imp_->isChecked()) {
        comentario = t_comentarios_->toPlainText();
        Cancel = false;
        salidaImpresion_ = true;
    } else if (Option_exp_excel_->isChecked()) {
        const QString cliente = QStringLiteral("Nombre o Razón Social: ") + Text_rz_->text() + QStringLiteral("\r\n") +
                                QStringLiteral("Documento: ") + Combo_tipo_doc_->currentText() + QLatin1Char(' ') + Text_cuit_->text() +
                                QStringLiteral("\r\n") + QStringLiteral("Dirección: ") + Text_dom_->text() + QLatin1Char(' ') +
                                Text_loc_->text();
        // The grid, the window and the export hook must all be there for the call; if one is
        // missing nothing is exported and the dialog closes as confirmed.
        ListGrid* grilla = grilla_carrito(carrito);
        frmMain* ventana = frmMain::principal();
        if (grilla && ventana && exportacion_disponible())
            frmMain::enganches().exportar_a_excel(*ventana, QStringLiteral("carrito"), grilla, t_comentarios_->toPlainText(), cliente);
        Cancel = false;
    } else if (Option_exp_template_->isChecked()) {
        // No document made: the dialog stays open with everything typed in it.
        if (!descuento_aceptado() || !exportar_con_template()) return;
        Cancel = false;
    } else {
        Cancel = false;
    }
    // Reached by each confirmation that closes the dialog, and not by a failed template export,
    // whose early return keeps the customer for another try.
    vaciar_cliente();
    if (!salidaImpresion_) comentario.clear();
    cerrar();
}

// The check answers with the reason for refusal, and an empty reason means accepted. A refusal is
// logged and shown, and the caller must then stay in the dialog.
bool frmComentarioReport::descuento_aceptado() {
    const QString motivo = General_Functions::descuento_fuera_de_rango(Text_descuento_->text(), QStringLiteral("adicional"));
    if (motivo.isEmpty()) return true;
    General_Functions::escribir_log(QStringLiteral("Se rechaza el descuento adicional '") + Text_descuento_->text() + QStringLiteral("': ") + motivo,
                                    QStringLiteral("I"));
    Dialogos::instancia().mensaje(motivo, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Descuento Adicional"));
    return false;
}

bool frmComentarioReport::exportar_con_template() {
    // A cart number that names no cart exports nothing; the dialog closes all the same.
    ListGrid* grilla = grilla_carrito(carrito);
    if (!grilla) return true;
    frmMain* ventana = frmMain::principal();
    // Index of the cart tab in front, as text; "0" when there is no main window or it has no tabs.
    const QString solapa = QString::number(ventana && ventana->TabChangos() ? ventana->TabChangos()->currentIndex() : 0);
    QString usuario;
    // Takes whocalls as it stands now, so a template recognised as a delivery note arrives here as
    // "REMITOS".
    const Exportacion_Word::DialogoDocumento datos{Text_descuento_->text(), Combo_tipo_doc_->currentText(), Text_rz_->text(), whocalls,
                                                   recargo, total_venta};
    return Exportacion_Word::replace_word(Carpetas::carpeta_programa() + QLatin1Char('/') + texto_templates(), *grilla, Text_rz_->text(),
                                          Text_cuit_->text(), Text_dom_->text(), Text_loc_->text(), usuario, solapa,
                                          t_comentarios_->toPlainText(), datos, &documento);
}

// These fields are the input of the next showing: left filled, Form_Load() would put the former
// customer into a new document. whocalls and carrito are not touched, and stay as they are until
// the caller or an option changes them.
void frmComentarioReport::vaciar_cliente() {
    razonSocial.clear();
    tipodoc.clear();
    nrodoc.clear();
    Domicilio.clear();
    Provincia.clear();
    descuento.clear();
    recargo.clear();
    total_venta.reset();
}

// The way out for the back button and for Escape: no comment, no customer, and Cancel tells the
// caller that nothing was confirmed.
void frmComentarioReport::cmd_volver_Click() {
    comentario.clear();
    vaciar_cliente();
    Cancel = true;
    cerrar();
}

void frmComentarioReport::cerrar() {
    // Tells closeEvent() that a button is closing the dialog. close() delivers that event before
    // it returns, so the mark is up just for that moment.
    cierrePorBoton_ = true;
    if (isVisible()) close();
    else if (!salidaImpresion_) comentario.clear();
    cierrePorBoton_ = false;
}

void frmComentarioReport::closeEvent(QCloseEvent* evento) {
    // A sale note's window closed with its close box is saved and not printed, as its
    // back button says: no note is reported made that was not.
    if (!cierrePorBoton_ && notaDeVenta_) {
        vaciar_cliente();
        Cancel = true;
    }
    // Every way out but the print option's confirmation leaves no comment.
    if (!salidaImpresion_) comentario.clear();
    QDialog::closeEvent(evento);
}

void frmComentarioReport::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        // QDialog would answer Escape by rejecting, without the clearing and the Cancel mark of
        // the back button.
        cmd_volver_Click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// --- Customer part ---

void frmComentarioReport::Text_buscar_KeyPress(int KeyAscii) {
    // Runs before the box takes the key, so the text to search is worked out from the key, as if
    // it acted at the end: "Per" plus "e" searches "Pere", and Backspace on "Pere" searches "Per".
    // Enter repeats the search with the text as it is.
    const QString actual = Text_buscar_->text();
    log(QStringLiteral("Se busca el Cliente con nombre:") + actual + (KeyAscii >= 32 ? QString(QChar(KeyAscii)) : QString()), "I");
    QString busqueda = actual;
    if (KeyAscii == 8) {
        if (!actual.isEmpty()) busqueda.chop(1);
    } else if (KeyAscii != 13 && KeyAscii != 0) {
        busqueda += QChar(KeyAscii);
    }
    cargar_clientes(busqueda);
}

// Refills the customer grid at each key. An empty search text just empties it, so the whole
// customer list is never loaded.
void frmComentarioReport::cargar_clientes(const QString& busqueda) {
    ListGrid& g = *DataGridViewClientes_;
    try {
        g.SetRedraw(false);
        if (g.Rows() > 0) g.RowColSet(0, 0);
        g.Clear();
        // The fields are joined into one text, so a part of any of them matches: "30-1" is
        // searched as "%30-1%". Each one goes through IFNULL because joining a NULL gives NULL,
        // and a customer with one empty field would never be found.
        if (!busqueda.isEmpty()) {
            // The typed text is a value of the search, never part of the statement.
            const DB_Functions::Filas filas = DB_Functions::obtener_filas(
                QStringLiteral("SELECT distinct nombre, CUIT, direccion, provincia, descuento, TIPO, tipo_doc FROM Brisolvek_clientes "
                               "WHERE (IFNULL(nombre,'') || IFNULL(CUIT,'') || IFNULL(direccion,'') || IFNULL(provincia,'') || "
                               "IFNULL(descuento,'')) LIKE ?"),
                kClientes, {QStringLiteral("%") + busqueda + QStringLiteral("%")});
            if (filas.es_tabla()) {
                for (int f = 0; f < filas.cantidad_filas(); ++f) {
                    QStringList celdas;
                    // valor() takes the column first and the row second. Empty database values
                    // become empty cells, so the row has as many cells as the SELECT has columns.
                    for (int c = 0; c < filas.cantidad_columnas(); ++c) celdas << DB_Functions::texto_o_vacio(filas.valor(c, f));
                    g.AddRow(celdas);
                }
            }
        }
        g.SetRedraw(true);
    } catch (const ErrorBrisolvek& error) {
        Dialogos::instancia().mensaje(QStringLiteral("ER FA002: Se produjo un error al cargar la información de los clientes en la Grilla."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error al intentar cargar las Grillas."));
        log(QStringLiteral("ER FA002 - ") + DB_Functions::detalle_error(error), "E");
    }
}

// Copies the chosen customer into the boxes below. The discount box is not touched, so it keeps
// the value from the settings, the caller or the user.
void frmComentarioReport::DataGridViewClientes_Click() {
    ListGrid& g = *DataGridViewClientes_;
    if (g.Rows() == 0) return;
    // Without a selected row the first one is taken; it exists because an empty grid has already
    // returned.
    const int fila = g.RowSelected() && g.row() >= 0 ? g.row() : 0;
    Text_rz_->setText(g.CellText(fila, 0));
    Text_cuit_->setText(g.CellText(fila, 1));
    Text_dom_->setText(g.CellText(fila, 2));
    Text_loc_->setText(g.CellText(fila, 3));
    const QString tipo = g.CellText(fila, 6);
    // Customers stored without a document kind are taken as having a CUIT.
    Combo_tipo_doc_->setEditText(tipo.isEmpty() ? QStringLiteral("CUIT") : tipo);
}

// Of the possible verdicts on the number, just Vaciar acts, by emptying the box; with any other
// the number stays as typed.
void frmComentarioReport::Text_cuit_Validate() {
    if (General_Functions::comprobar_documento(Combo_tipo_doc_->currentText(), Text_cuit_->text()) ==
        General_Functions::Documento::Vaciar)
        Text_cuit_->clear();
}

void frmComentarioReport::Command_agregarrs_Click() {
    const QString nombre = Text_rz_->text();
    const QString numero = Text_cuit_->text();
    // The number may belong to one stored name only, and the same customer's own number counts
    // too: a known name is updated with the number box empty or with a number not yet stored. An
    // empty number skips this check, so that customers without a document can be saved.
    if (!numero.isEmpty()) {
        const QString existente =
            DB_Functions::obtener_valor(QStringLiteral("SELECT nombre FROM Brisolvek_clientes WHERE cuit = ?"), kClientes, {numero});
        if (!existente.isEmpty()) {
            Dialogos::instancia().mensaje(QStringLiteral("No se guarda el nuevo cliente porque existe \"") + existente +
                                              QStringLiteral("\" con el mismo CUIT ") + numero,
                                          Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error en los datos"));
            return;
        }
    }
    if (nombre.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("No se puede guardar un Consumidor Final sin nombre (razón social)."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error en los datos"));
        return;
    }
    const QString detalle = QStringLiteral("\"Consumidor final\" con nombre: ") + nombre + QStringLiteral("[Brisolvek_clientes] ");
    try {
        // Only client rows that may be deleted are replaced: providers and rows marked not
        // deletable stay as they are. A box left empty keeps what the replaced row holds, and
        // so does what this dialog does not show (condition, discount, e-mail, phone): typing
        // a known name never erases the client's data.
        const QString reemplazables = QStringLiteral(
            " FROM Brisolvek_clientes WHERE nombre = ? AND ifnull(TIPO_RECORD, 'Cliente') = 'Cliente' AND ifnull(BORRABLE, '') <> 'N'");
        // Reading, deleting and inserting go through one transaction, confirmed after all three.
        // An error on the way jumps to the handler below without reaching confirmar().
        DB_Functions::Transaccion cambio(kClientes);
        const QList<QVariantList> previa =
            cambio.filas(QStringLiteral("SELECT DIRECCION, CUIT, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, EMAIL, TELEFONO") + reemplazables +
                             QStringLiteral(" ORDER BY rowid LIMIT 1"),
                         {nombre});
        // Has to be read before the DELETE. The positions used below are those of the SELECT
        // above: 0 address, 1 number, 2 province, 3 discount, 4 kind, 5 document kind, 6 e-mail, 7
        // phone. A new name gets eight empty values, so the same code serves both cases.
        const QVariantList antes = previa.isEmpty() ? QVariantList(8) : previa.first();
        const auto guardado_o = [&](int columna, const QVariant& otro) {
            const QVariant guardado = antes.value(columna);
            return guardado.toString().isEmpty() ? otro : guardado;
        };
        // What is typed wins, then what was stored, then empty: with "Sur 5" stored, an empty box
        // keeps "Sur 5" and "Norte 8" replaces it.
        const auto o = [&](const QString& escrito, int columna) { return escrito.isEmpty() ? guardado_o(columna, escrito) : QVariant(escrito); };
        // The document kind must go with the number that is saved. If DNI 123 is stored and the
        // number box is empty, the number stays, so its kind stays DNI even if the list says CUIT.
        // With a number typed, or none stored, the kind comes from the list.
        const bool con_numero = !numero.isEmpty() || antes.value(1).toString().isEmpty();
        // Uses the same condition as the read. Several rows with this name become a single one,
        // which keeps the values of the first by rowid.
        cambio.ejecutar(QStringLiteral("DELETE") + reemplazables, {nombre});
        cambio.ejecutar(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, DIRECCION, CUIT, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, "
                                       "TIPO_RECORD, EMAIL, TELEFONO) VALUES (?, ?, ?, ?, ?, ?, ?, 'Cliente', ?, ?)"),
                        {nombre, o(Text_dom_->text(), 0), o(numero, 1), o(Text_loc_->text(), 2), guardado_o(3, 0),
                         guardado_o(4, QStringLiteral("F - CONSUMIDOR FINAL")),
                         con_numero ? QVariant(Combo_tipo_doc_->currentText()) : antes.value(5), antes.value(6), antes.value(7)});
        cambio.confirmar();
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_ejecutar(error);
        log(QStringLiteral("Error al crear el cliente ") + detalle, "E");
        // Leaves before the success log and message; the boxes keep what was typed.
        return;
    }
    log(QStringLiteral("Se creó un cliente ") + detalle, "A");
    Dialogos::instancia().mensaje(QStringLiteral("Se guardaron los datos del cliente: ") + nombre, Dialogos::Botones::Aceptar,
                                  Dialogos::Icono::Informacion, QStringLiteral("Datos Guardados"));
}

// Watches keys and focus without consuming them: every event goes on to QDialog::eventFilter(), so
// the search box still receives the key just used for the search.
bool frmComentarioReport::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        int codigo = codigo_tecla(tecla);
        if (objeto == Text_buscar_ && codigo != 0) {
            Text_buscar_KeyPress(codigo);
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == Text_cuit_) {
        // Only a move to another control of the dialog checks the number: not another
        // window taking the focus (a message box, the dialog closing).
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        // The popup reason covers a list or context menu that opens over the box. cmd_next_Click()
        // moves the focus with OtherFocusReason, which passes this test, so confirming with Enter
        // from the number box checks it too.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) Text_cuit_Validate();
    }
    return QDialog::eventFilter(objeto, evento);
}

#include "moc_frmcomentarioreport.cpp"
