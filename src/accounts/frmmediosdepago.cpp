/*
 * Runs the modal catalogue of payment and collection methods: a form adds one, a grid lists them,
 * and instalments, surcharge and use can be edited in the grid. The boxes are checked when the
 * focus leaves them, and the two numbers again on saving; grid edits go through the same rules of
 * Catalogos_Pago. Adding and deleting rebuild the grid from the stored rows, while an accepted
 * cell edit writes just its own value. Combo_tipo_medio_edit_ is shared between the grid, which
 * uses it as the editor of the Tipo column, and AfterEdit, which reads the choice from it.
 */
#include "accounts/frmmediosdepago.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "accounts/catalogos_pago.h"
#include "accounts/grilla_catalogo.h"
#include "core/filtro_caja_texto.h"
#include "core/indicadores.h"
#include "accounts/controles.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"

namespace {

using Controles::log;

const QString kTituloSalvar = QStringLiteral("Salvar Medio de Pago y Cobro");
const QString kTituloEliminar = QStringLiteral("Eliminar Medio de Pago y Cobro");

// Positions of the columns in the order of the AddColumn calls and of the cells in each row.
// BindControl and the three grid handlers rely on them, so a moved column needs its number changed
// here.
enum Columna { kId = 0, kReadonly = 1, kNombre = 2, kDescripcion = 3, kCuotas = 4, kRecargo = 5, kTipo = 6, kEliminar = 7 };

using Controles::con_nombre;

// A refused box shows its message (no icon, the program's title) and takes its correction.
bool aplicar(const Catalogos_Pago::Rechazo& rechazo, QLineEdit* caja) {
    if (!rechazo.rechazado()) {
        // An accepted number is written back in the form the check gives it. An equal text is not
        // set again, since setText would move the cursor to the end and drop the undo history.
        if (!rechazo.numero.isEmpty() && rechazo.numero != caja->text()) caja->setText(rechazo.numero);
        return true;
    }
    Dialogos::instancia().mensaje(rechazo.mensaje);
    // The box receives the correction, yet the result is still false: the focus stays, and the
    // user sees the replaced value before going on.
    caja->setText(rechazo.correccion);
    return false;
}

}  // namespace

frmMediosDePago::frmMediosDePago(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMediosDePago"));
    setWindowTitle(QStringLiteral("Medios de Pago y Cobro"));
    ImageList1_ = Grilla_Catalogo::crear_imagenes();
    crear_controles();
}

// Builds and wires the controls without reading any data; the lists and the grid stay empty until
// Form_Load.
void frmMediosDePago::crear_controles() {
    auto* disposicion = new QVBoxLayout(this);
    auto* marco = con_nombre<QGroupBox>(this, "Frame2");
    marco->setTitle(QStringLiteral("Agregar medio de Pago y Cobro"));
    auto* formulario = new QFormLayout(marco);
    Text_mediodepago_ = con_nombre<QLineEdit>(marco, "Text_mediodepago");
    Text_descripcion_ = con_nombre<QLineEdit>(marco, "Text_descripcion");
    Text_cuotas_ = con_nombre<QLineEdit>(marco, "Text_cuotas");
    Text_recargo_ = con_nombre<QLineEdit>(marco, "Text_recargo");
    Combo_tipo_de_medio_ = con_nombre<QComboBox>(marco, "Combo_tipo_de_medio");
    Command_clipro_salvar_ = con_nombre<QPushButton>(marco, "Command_clipro_salvar");
    Command_clipro_salvar_->setText(QStringLiteral("Agregar"));
    Command_clipro_salvar_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command_clipro_salvar_->setAutoDefault(false);
    formulario->addRow(QStringLiteral("Nombre del medio"), Text_mediodepago_);
    formulario->addRow(QStringLiteral("Descripción"), Text_descripcion_);
    formulario->addRow(QStringLiteral("Cantidad de cuotas"), Text_cuotas_);
    formulario->addRow(QStringLiteral("Porcentaje de recargo"), Text_recargo_);
    formulario->addRow(QStringLiteral("Tipo de medio"), Combo_tipo_de_medio_);
    formulario->addRow(QString(), Command_clipro_salvar_);
    disposicion->addWidget(marco);

    DataGridViewFdP_ = con_nombre<ListGrid>(this, "DataGridViewFdP");
    DataGridViewFdP_->setMinimumSize(620, 260);
    disposicion->addWidget(DataGridViewFdP_, 1);
    Controles::boton_volver(this, disposicion);
    Combo_tipo_medio_edit_ = con_nombre<QComboBox>(this, "Combo_tipo_medio_edit");
    // This list is in no layout. It stays hidden until the grid uses it as the editor of a Tipo
    // cell.
    Combo_tipo_medio_edit_->hide();

    connect(Command_clipro_salvar_, &QPushButton::clicked, this, [this] { Command_clipro_salvar_Click(); });
    // Choosing an entry ends the cell's edit.
    connect(Combo_tipo_medio_edit_, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user and not from code that sets the
        // index, so filling the list ends no edit. The test covers a choice made while no cell is
        // being edited.
        if (DataGridViewFdP_->EditPending()) DataGridViewFdP_->UpdateCell();
    });
    ComprobacionSalida::instalar(Text_mediodepago_, [this] { return Text_mediodepago_Validate(); });
    // The key filter acts while the user types; the leave check judges the finished text. The
    // surcharge box below has the same pair, with "real" in place of "integer".
    General_Functions::instalar_filtro_numerico(Text_cuotas_, QStringLiteral("integer"));
    ComprobacionSalida::instalar(Text_cuotas_, [this] { return Text_cuotas_Validate(); });
    General_Functions::instalar_filtro_numerico(Text_recargo_, QStringLiteral("real"));
    ComprobacionSalida::instalar(Text_recargo_, [this] { return Text_recargo_Validate(); });

    // The handlers answer through their reference parameters: cancelar vetoes an edit, and nuevo
    // carries back the text for the cell.
    ListGridEventos& e = DataGridViewFdP_->eventos;
    e.CellClick = [this](int row, int col, int&) { DataGridViewFdP_CellClick(row, col); };
    e.BeforeEdit = [this](int row, int col, bool& cancelar) { DataGridViewFdP_BeforeEdit(row, col, cancelar); };
    e.AfterEdit = [this](int row, int col, QString& nuevo, bool& cancelar) { DataGridViewFdP_AfterEdit(row, col, nuevo, cancelar); };
}

void frmMediosDePago::mostrar(QWidget* owner) {
    frmMediosDePago dialogo(owner);
    dialogo.Form_Load();
    dialogo.exec();
}

void frmMediosDePago::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The columns fill the grid once it has its size on the screen.
    DataGridViewFdP_->ColForceFit();
}

void frmMediosDePago::Form_Load() {
    log(QStringLiteral("Inicializando el formulario de alta de Medios de Pago y Cobro"), "I");
    // Both lists get the same uses, so a cell offers what the form offers. clear makes a second
    // load free of duplicates, and also drops the empty entry that the grid load then puts back.
    for (QComboBox* combo : {Combo_tipo_de_medio_, Combo_tipo_medio_edit_}) {
        combo->clear();
        combo->addItems(Catalogos_Pago::usos_medio());
    }
    Combo_tipo_de_medio_->setCurrentText(Catalogos_Pago::kCobroYPago);
    Inicializar_DataGridViewFdP();
    vaciar_Controles();
    log(QStringLiteral("Inicializado el formulario de alta de Medios de Pago y Cobro correctamente"), "I");
}

// Resets the form to one instalment, no surcharge and the use for both directions. The number
// boxes get these values instead of being emptied, because they are stored as numbers.
void frmMediosDePago::vaciar_Controles() {
    Text_mediodepago_->clear();
    Text_descripcion_->clear();
    Text_cuotas_->setText(QStringLiteral("1"));
    Text_recargo_->setText(QStringLiteral("0"));
    Combo_tipo_de_medio_->setCurrentText(Catalogos_Pago::kCobroYPago);
}

void frmMediosDePago::Inicializar_DataGridViewFdP() {
    log(QStringLiteral("Intento cargar la grilla de medios de pago"), "I");
    General_Functions::ModoOcupado ocupado;
    // The editor's empty entry (which leaves the stored use alone) is there once.
    if (Combo_tipo_medio_edit_->findText(QString()) < 0) Combo_tipo_medio_edit_->addItem(QString());

    ListGrid& g = *DataGridViewFdP_;
    g.ClearAll();
    g.SetRedraw(false);
    g.SetImageList(ImageList1_);
    // Editing is switched on for the grid as a whole. BeforeEdit then vetoes the fixed rows, and
    // AfterEdit acts on three columns and ignores the rest.
    g.SetAllowEdit(true);
    g.SetEditTrigger(14);
    const QString numeral = QStringLiteral("#");
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1, numeral, QString(), 4, false, 0, true, true);
    g.AddColumn(QStringLiteral("READONLY"), 0, 6, 0, QString(), QString(), 4, false, 0, true, true);
    g.AddColumn(QStringLiteral("Forma de Pago / Cobro"), 2000, 4, 0, numeral, QString(), 4, false, 0, true, true);
    g.AddColumn(QStringLiteral("Descripción"), 2500, 4, 0, numeral, QString(), 4, false, 0, true, true);
    g.AddColumn(QStringLiteral("Cant. Cuotas"), 800, 6, 1);
    g.AddColumn(QStringLiteral("% Recargo"), 1000, 6, 1);
    g.AddColumn(QStringLiteral("Tipo"), 1300, 4, 0, numeral);
    g.AddColumn(QStringLiteral("Eliminar"), 800, 6, 0, QString(), QString(), 5, false, 0, true, true);
    g.ColForceFit();
    // The binding comes after the AddColumn calls because column 6 must exist by then. ClearAll
    // removed the earlier columns, so it is made again on each load.
    g.BindControl(kTipo, Combo_tipo_medio_edit_, 14);

    if (const auto medios = Catalogos_Pago::leer_medios()) {
        for (const Catalogos_Pago::FilaMedio& m : *medios) {
            const QStringList celdas{QString::number(m.id), m.readonly, m.nombre, m.descripcion, m.cuotas, m.recargo, m.tipo, QStringLiteral(" ")};
            const int fila = g.AddRow(celdas);
            // This image is also state: BeforeEdit reads it back to learn whether the row is
            // fixed. Changing which image a row gets changes which rows can be edited.
            g.SetCellImage(fila, kEliminar,
                           m.readonly == Catalogos_Pago::kVerdadero ? Grilla_Catalogo::kImagenFija : Grilla_Catalogo::kImagenBorrable);
        }
    }
    Grilla_Catalogo::terminar_carga(g);
}

// Refuses a name that is already in the catalogue. Unlike the number boxes, the text stays as
// typed, since a duplicate name has no correction to offer.
bool frmMediosDePago::Text_mediodepago_Validate() {
    const QString nombre = Text_mediodepago_->text();
    if (!Catalogos_Pago::existe_medio(nombre)) return true;
    Dialogos::instancia().mensaje(Catalogos_Pago::mensaje_medio_existente(nombre));
    return false;
}

// The check may rewrite the box, on success as well as on refusal, so a caller must read the text
// after this call and not before.
bool frmMediosDePago::Text_cuotas_Validate() { return aplicar(Catalogos_Pago::comprobar_cuotas(Text_cuotas_->text()), Text_cuotas_); }

bool frmMediosDePago::Text_recargo_Validate() { return aplicar(Catalogos_Pago::comprobar_recargo(Text_recargo_->text()), Text_recargo_); }

// Adds the method in this order: a name is required, both numbers pass their checks, the user
// confirms, the record is inserted. A stop at any of these steps leaves the form filled for
// another try.
void frmMediosDePago::Command_clipro_salvar_Click() {
    log(QStringLiteral("Intentando salvar un nuevo Medios de Pago y Cobro"), "I");
    const QString nombre = Text_mediodepago_->text();
    if (nombre.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("No se pueden insertar los datos con el Nombre del medio vacío."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error al insertar datos"));
        return;
    }
    // The numbers go in as numbers: a box that has not passed its check yet is checked now.
    if (!Text_cuotas_Validate() || !Text_recargo_Validate()) return;
    const QString tipo = Combo_tipo_de_medio_->currentText();
    const auto respuesta = Dialogos::instancia().mensaje(
        QStringLiteral("¿Desea salvar el medio de ") + tipo + QStringLiteral(" '") + nombre + QStringLiteral("'?"), Dialogos::Botones::SiNo,
        Dialogos::Icono::Pregunta, kTituloSalvar);
    if (respuesta != Dialogos::Respuesta::Si) return;
    log(QStringLiteral("El usuario selecciono salvar un nuevo Medios de Pago y Cobro"), "I");
    // The number boxes are read here, after the two checks above may have rewritten them.
    if (!Catalogos_Pago::insertar_medio(nombre, Text_descripcion_->text(), Text_cuotas_->text(), Text_recargo_->text(), tipo)) return;

    const QString hecho = QStringLiteral("Se registro correctamente el ") + tipo + QStringLiteral(" '") + nombre + QStringLiteral("'.");
    log(hecho, "A");
    Inicializar_DataGridViewFdP();
    Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloSalvar);
    // The form goes back to its starting values only after the insert succeeded; the texts needed
    // for the message were copied before.
    vaciar_Controles();
    log(QStringLiteral("Se salvo correctamente un nuevo Medios de Pago y Cobro"), "I");
}

void frmMediosDePago::DataGridViewFdP_CellClick(int row, int col) {
    ListGrid& g = *DataGridViewFdP_;
    // The READONLY cell decides whether a row can be deleted. A click on a fixed row does nothing,
    // without a message.
    if (col != kEliminar || !Catalogos_Pago::es_borrable(g.CellText(row, kReadonly))) return;
    const QString nombre = g.CellText(row, kNombre);
    const auto respuesta = Dialogos::instancia().mensaje(
        QStringLiteral("¿Quiere eliminar la forma de pago / cobro '") + nombre +
            QStringLiteral("'? Las facturas ya emitidas y los pagos registrados no se veran afectados."),
        Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, kTituloEliminar, Dialogos::Respuesta::No);
    if (respuesta != Dialogos::Respuesta::Si) return;
    // The record is found by the ID cell of the clicked row. If the delete fails, the grid is not
    // reloaded and the row stays.
    if (!Catalogos_Pago::eliminar_medio(g.CellText(row, kId).toLongLong())) return;
    const QString hecho = QStringLiteral("Se elimino correctamente el medio de Pago / Cobro '") + nombre + QStringLiteral("'.");
    log(hecho, "A");
    Inicializar_DataGridViewFdP();
    Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloEliminar);
}

// Stops the edit in every column of a fixed row, recognised by the image the load gave it.
// cancelar is never set back to false, so a veto that is already there holds.
void frmMediosDePago::DataGridViewFdP_BeforeEdit(int row, int, bool& cancelar) {
    if (DataGridViewFdP_->CellImage(row, kEliminar).toInt() == Grilla_Catalogo::kImagenFija) cancelar = true;
}

// Checks an edited cell, stores it and settles the text it will show. Instalments pass a number
// test and then their rule, the surcharge goes straight to its rule, and the use is taken from the
// editor list. Every refusal sets cancelar and returns before anything is written.
void frmMediosDePago::DataGridViewFdP_AfterEdit(int row, int col, QString& nuevo, bool& cancelar) {
    if (col != kCuotas && col != kRecargo && col != kTipo) return;
    // The two conditions on col leave just the instalments to this test: "abc" stops here, while a
    // wrong surcharge gets the more exact message of its own rule below.
    if (col != kTipo && !Numeros::es_numerico(nuevo) && col != kRecargo) {
        Dialogos::instancia().mensaje(QStringLiteral("Hay un error en los datos ingresados. Por favor corríjala e intente nuevamente"),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error los datos"));
        cancelar = true;
        return;
    }
    // The surcharge cell takes what its box takes, and says what is wrong with anything else.
    const Catalogos_Pago::Rechazo rechazo = col == kRecargo ? Catalogos_Pago::comprobar_recargo(nuevo)
                                            : col == kCuotas ? Catalogos_Pago::comprobar_cuotas(nuevo)
                                                             : Catalogos_Pago::Rechazo{};
    if (rechazo.rechazado()) {
        Dialogos::instancia().mensaje(rechazo.mensaje, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error los datos"));
        cancelar = true;
        return;
    }
    // The surcharge is stored and shown as the check wrote it; the instalments go on as typed.
    if (col == kRecargo) nuevo = rechazo.numero;
    // The chosen use comes from the bound list, not from nuevo, which is overwritten with it once
    // the update has been called.
    const QString tipo = Combo_tipo_medio_edit_->currentText();
    if (col == kTipo && tipo.isEmpty()) {
        cancelar = true;  // the empty entry: nothing changes
        return;
    }
    // The hidden ID cell names the record, and just one of the three updates below runs, since col
    // has a single value.
    const qint64 id = DataGridViewFdP_->CellText(row, kId).toLongLong();
    if (col == kCuotas) Catalogos_Pago::actualizar_cuotas(id, nuevo);
    if (col == kRecargo) Catalogos_Pago::actualizar_recargo(id, nuevo);
    if (col == kTipo) {
        Catalogos_Pago::actualizar_tipo(id, tipo);
        nuevo = tipo;  // the cell shows the chosen use
    }
}

#include "moc_frmmediosdepago.cpp"
