/*
 * Runs a modal catalogue window: a small form adds payment destinations, and a grid lists the
 * stored ones, where a click in the last column deletes a row. mostrar builds the dialog, fills it
 * through Form_Load and then blocks in exec. Adding and deleting both go through Catalogos_Pago,
 * and after a success the grid is rebuilt from the stored rows instead of being patched. The click
 * handler finds its data by column number, so ColumnaDestino and the order in which the columns
 * are added must agree.
 */
#include "accounts/frmdestinosdepago.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "accounts/catalogos_pago.h"
#include "accounts/grilla_catalogo.h"
#include "core/indicadores.h"
#include "accounts/controles.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace {

using Controles::log;

const QString kTituloSalvarDestino = QStringLiteral("Salvar Destino de Pago");
const QString kTituloEliminarDestino = QStringLiteral("Eliminar Destino de Pago");

// Positions of the columns as Inicializar_DataGridViewFdP adds them. Columns 3 (description) and 4
// (provider) are not read back and have no constant. Moving an AddColumn, or a cell in the row
// list, means changing these values too.
enum ColumnaDestino { kDestinoId = 0, kDestinoReadonly = 1, kDestinoNombre = 2, kDestinoEliminar = 5 };

using Controles::con_nombre;

}  // namespace

FrmDestinosDePago::FrmDestinosDePago(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmDestinosDePago"));
    setWindowTitle(QStringLiteral("Destinos de Pagos"));
    ImageList1_ = Grilla_Catalogo::crear_imagenes();
    crear_controles();
}

void FrmDestinosDePago::crear_controles() {
    auto* disposicion = new QVBoxLayout(this);
    auto* marco = con_nombre<QGroupBox>(this, "Frame2");
    marco->setTitle(QStringLiteral("Agregar Destino de Pago"));
    auto* formulario = new QFormLayout(marco);
    Text_mediodepago_ = con_nombre<QLineEdit>(marco, "Text_mediodepago");
    Text_descripcion_ = con_nombre<QLineEdit>(marco, "Text_descripcion");
    Combo_proveedor_ = con_nombre<QComboBox>(marco, "Combo_proveedor");
    Command_clipro_salvar_ = con_nombre<QPushButton>(marco, "Command_clipro_salvar");
    Command_clipro_salvar_->setText(QStringLiteral("Agregar"));
    Command_clipro_salvar_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a text
    // box could then start the save.
    Command_clipro_salvar_->setAutoDefault(false);
    formulario->addRow(QStringLiteral("Nombre del Destino"), Text_mediodepago_);
    formulario->addRow(QStringLiteral("Descripción"), Text_descripcion_);
    formulario->addRow(QStringLiteral("Requiere Proveedor"), Combo_proveedor_);
    formulario->addRow(QString(), Command_clipro_salvar_);
    disposicion->addWidget(marco);

    DataGridViewFdP_ = con_nombre<ListGrid>(this, "DataGridViewFdP");
    DataGridViewFdP_->setMinimumSize(560, 260);
    disposicion->addWidget(DataGridViewFdP_, 1);
    Controles::boton_volver(this, disposicion);

    connect(Command_clipro_salvar_, &QPushButton::clicked, this, [this] { Command_clipro_salvar_Click(); });
    // The grid reports clicks through a stored callback, not a signal. Capturing this is sound
    // because the layout makes the grid a child of the dialog, so the two go together.
    DataGridViewFdP_->eventos.CellClick = [this](int row, int col, int&) { DataGridViewFdP_CellClick(row, col); };
}

void FrmDestinosDePago::mostrar(QWidget* owner) {
    FrmDestinosDePago dialogo(owner);
    dialogo.Form_Load();
    dialogo.exec();
}

void FrmDestinosDePago::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The columns fill the grid once it has its size on the screen.
    DataGridViewFdP_->ColForceFit();
}

void FrmDestinosDePago::Form_Load() {
    log(QStringLiteral("Inicializando el formulario de alta de Destinos de Pago"), "I");
    Combo_proveedor_->clear();
    Combo_proveedor_->addItems({QStringLiteral("Si"), QStringLiteral("No")});
    // Entry 0 is "Si", so a new destination requires a provider unless the user changes it.
    // vaciar_Controles leaves this list alone: after an add, the last choice stays for the next
    // one.
    Combo_proveedor_->setCurrentIndex(0);
    Inicializar_DataGridViewFdP();
    vaciar_Controles();
    log(QStringLiteral("Inicializado el formulario de alta de Destinos de Pago correctamente"), "I");
}

void FrmDestinosDePago::vaciar_Controles() {
    Text_mediodepago_->clear();
    Text_descripcion_->clear();
}

// Rebuilds the grid from nothing, columns included, which is why ClearAll comes first. It runs on
// loading and after each successful add or delete.
void FrmDestinosDePago::Inicializar_DataGridViewFdP() {
    log(QStringLiteral("Intento cargar la grilla de destinos de pago"), "I");
    General_Functions::ModoOcupado ocupado;
    ListGrid& g = *DataGridViewFdP_;
    g.ClearAll();
    g.SetRedraw(false);
    g.SetImageList(ImageList1_);
    const QString numeral = QStringLiteral("#");
    g.AddColumn(QStringLiteral("ID"), 0, 6, 1, numeral);
    g.AddColumn(QStringLiteral("READONLY"), 0, 6, 0);
    g.AddColumn(QStringLiteral("Destino de Pago / Cobro"), 2000, 4, 0, numeral);
    g.AddColumn(QStringLiteral("Descripción"), 2500, 4, 0, numeral);
    g.AddColumn(QStringLiteral("Requiere Proveedor"), 1000, 4, 0, numeral);
    g.AddColumn(QStringLiteral("Eliminar"), 800, 6, 0, QString(), QString(), 5);
    g.ColForceFit();

    // When the read gives no result the loop is skipped, and the grid still ends its load through
    // terminar_carga with its columns and no rows.
    if (const auto destinos = Catalogos_Pago::leer_destinos()) {
        for (const Catalogos_Pago::FilaDestino& d : *destinos) {
            // One cell for each of the six columns, in their order. The last is empty because that
            // column shows just an image.
            const QStringList celdas{QString::number(d.id), d.readonly, d.nombre, d.descripcion, d.requiere_proveedor, QString()};
            const int fila = g.AddRow(celdas, -1, false, true);
            // The image tells the user whether the row can go, but the click handler decides from
            // the READONLY cell and not from this image.
            g.SetCellImage(fila, kDestinoEliminar,
                           d.readonly == Catalogos_Pago::kVerdadero ? Grilla_Catalogo::kImagenFija : Grilla_Catalogo::kImagenBorrable);
        }
    }
    Grilla_Catalogo::terminar_carga(g);
}

void FrmDestinosDePago::Command_clipro_salvar_Click() {
    const QString nombre = Text_mediodepago_->text();
    if (nombre.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("No se pueden insertar los datos con el Nombre del destino de pago vacío."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error al insertar datos"));
        return;
    }
    const auto respuesta = Dialogos::instancia().mensaje(QStringLiteral("¿Desea salvar el destino de Pago ") + nombre + QStringLiteral("'?"),
                                                         Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, kTituloSalvarDestino);
    if (respuesta != Dialogos::Respuesta::Si) return;
    log(QStringLiteral("El usuario selecciono salvar un nuevo Destino de Pago"), "I");
    // A failed insert leaves the handler here with the typed text still in the boxes, so the user
    // can try again.
    if (!Catalogos_Pago::insertar_destino(nombre, Text_descripcion_->text(), Combo_proveedor_->currentText())) return;

    const QString hecho = QStringLiteral("Se registro correctamente el destino de pago '") + nombre + QStringLiteral("'.");
    log(hecho, "A");
    // The grid is reloaded before the message, so the new row is already listed behind it.
    Inicializar_DataGridViewFdP();
    Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloSalvarDestino);
    vaciar_Controles();
    log(QStringLiteral("Se salvo correctamente un nuevo Destino de Pago"), "I");
}

void FrmDestinosDePago::DataGridViewFdP_CellClick(int row, int col) {
    ListGrid& g = *DataGridViewFdP_;
    // A click in another column, or on a row that is not deletable, ends here without a message.
    if (col != kDestinoEliminar || !Catalogos_Pago::es_borrable(g.CellText(row, kDestinoReadonly))) return;
    // The name is copied now because the reload after the delete takes the row away, and the
    // closing message still needs it.
    const QString nombre = g.CellText(row, kDestinoNombre);
    const auto respuesta = Dialogos::instancia().mensaje(
        QStringLiteral("¿Quiere eliminar el destino de pago '") + nombre + QStringLiteral("'? Las operaciones registradas no se veran afectados."),
        Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, kTituloEliminarDestino, Dialogos::Respuesta::No);
    if (respuesta != Dialogos::Respuesta::Si) return;
    // The key comes from the ID cell, a column added with width 0. A failed delete leaves the grid
    // as it was.
    if (!Catalogos_Pago::eliminar_destino(g.CellText(row, kDestinoId).toLongLong())) return;
    const QString hecho = QStringLiteral("Se elimino correctamente el destino de Pago '") + nombre + QStringLiteral("'.");
    log(hecho, "A");
    Inicializar_DataGridViewFdP();
    Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloEliminarDestino);
}

#include "moc_frmdestinosdepago.cpp"
