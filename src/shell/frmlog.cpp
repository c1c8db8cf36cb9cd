/*
 * Shows the application's log in a grid, filtered by kind, with the selected entry's full text
 * below. The log file is the source: a refresh reads it whole, splits it into entries, and adds a
 * row for those that the ticked boxes let through. The detail box then works from the grid's
 * cells, not from the file. Column widths follow the grid's size through an event filter. One
 * instance is shared through VentanaUnica, and it deletes itself when closed.
 */
#include "shell/frmlog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/indicadores.h"
#include "core/log.h"
#include "core/regional.h"
#include "core/texto.h"
#include "grid/lista_imagenes.h"
#include "grid/listgrid.h"
#include "grid/listgrid_persistencia.h"
#include "shell/imagelist_log.h"
#include "platform/dialogos.h"
#include "shell/ventana_unica.h"

namespace {

using ListGridCodigos::kTwipsPorPixel;

// The grid's saved settings as the window was designed: every property at its default.
const QString kDisenoGrilla = QStringLiteral("{}");

// Positions in FrmLogFilas::clases() and so of the check boxes, which are created in that order. A
// change in the order of the kinds must be carried over here.
constexpr int kFiltroErrores = 1;
constexpr int kFiltroXml = 5;

QPushButton* boton_imagen(const QString& nombre, const QPixmap& imagen, QWidget* padre) {
    auto* boton = new QPushButton(padre);
    boton->setObjectName(nombre);
    boton->setIcon(QIcon(imagen));
    boton->setIconSize(imagen.size());
    return boton;
}

}  // namespace

FrmLog::FrmLog(QWidget* dueno) : QDialog(dueno) {
    setObjectName(QStringLiteral("FrmLog"));
    setWindowTitle(QStringLiteral("Log de Brisolvek"));
    // Closing destroys the window, so a pointer kept from mostrar() or instancia() is valid only
    // until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(760, 560);

    Frame_log_ = new QGroupBox(QStringLiteral("Log "), this);
    Frame_log_->setObjectName(QStringLiteral("Frame_log"));
    ListGrid_log_ = new ListGrid(Frame_log_);
    ListGrid_log_->setObjectName(QStringLiteral("ListGrid_log"));
    ListGrid_log_->UserControl_ReadProperties(BolsaPropiedades::desde_texto(kDisenoGrilla));
    ListGrid_log_->installEventFilter(this);
    auto* marcoLog = new QVBoxLayout(Frame_log_);
    marcoLog->addWidget(ListGrid_log_);

    auto* Frame1 = new QGroupBox(QStringLiteral("Filtros "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* filtros = new QHBoxLayout(Frame1);
    for (int i = 0; i < FrmLogFilas::kClases; ++i) {
        auto* caja = new QCheckBox(QString::fromUtf8(FrmLogFilas::clases()[static_cast<std::size_t>(i)].caption), Frame1);
        caja->setObjectName(QStringLiteral("Check_filtro_%1").arg(i));
        // XML entries start hidden; the other kinds start shown.
        caja->setChecked(i != kFiltroXml);
        filtros->addWidget(caja);
        Check_filtro_[static_cast<std::size_t>(i)] = caja;
    }

    auto* Frame3 = new QGroupBox(QStringLiteral("Detalle "), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* Label1 = new QLabel(QStringLiteral("Evento:"), Frame3);
    Label1->setObjectName(QStringLiteral("Label1"));
    log_detail_ = new QPlainTextEdit(Frame3);
    log_detail_->setObjectName(QStringLiteral("log_detail"));
    auto* detalle = new QVBoxLayout(Frame3);
    detalle->addWidget(Label1);
    detalle->addWidget(log_detail_);

    Command_borrar_ = boton_imagen(QStringLiteral("Command_borrar"), ImageList_log::imagen_borrar(), this);
    Command_refresh_ = boton_imagen(QStringLiteral("Command_refresh"), ImageList_log::imagen_refrescar(), this);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(Frame1, 1);
    abajo->addWidget(Command_refresh_);
    abajo->addWidget(Command_borrar_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Frame_log_, 3);
    todo->addLayout(abajo);
    todo->addWidget(Frame3, 1);

    // The load.
    Inicializar_ListGrid_web_log();
    // Needs the columns and every check box in place, because it reads each box. It runs before
    // the signals are connected, so the first fill happens once and does not reach the detail box.
    refrescar_log();

    // Every box re-reads the log when its state changes, from code as well as by a click.
    for (QCheckBox* caja : Check_filtro_) connect(caja, &QCheckBox::toggled, this, [this] { refrescar_log(); });
    connect(Command_refresh_, &QPushButton::clicked, this, [this] { Command_refresh_Click(); });
    connect(Command_borrar_, &QPushButton::clicked, this, [this] { Command_borrar_Click(); });
    ListGrid_log_->eventos.SelectionChanged = [this] { ListGrid_log_SelectionChanged(); };
}

FrmLog::~FrmLog() {
    // The shared instance must be forgotten here, or a later request for the window would get a
    // deleted one.
    VentanaUnica<FrmLog>::olvidar(this);
}

FrmLog* FrmLog::instancia() { return VentanaUnica<FrmLog>::cargada(); }

FrmLog* FrmLog::mostrar(QWidget* dueno) { return VentanaUnica<FrmLog>::mostrar(dueno); }

FrmLog* FrmLog::mostrar_errores(QWidget* dueno) {
    FrmLog* ventana = mostrar(dueno);
    // Box 1 ends ticked and boxes 0, 2, 3 and 4 unticked. Each box that really changes re-reads
    // the log; from the starting state that is four times.
    for (int i = 0; i < kFiltroXml; ++i) ventana->Check_filtro(i)->setChecked(i == kFiltroErrores);
    return ventana;
}

void FrmLog::Inicializar_ListGrid_web_log() {
    ListGrid& grilla = *ListGrid_log_;
    grilla.SetRedraw(false);
    grilla.ClearAll();
    grilla.SetImageList(ImageList_log::crear());
    grilla.AddColumn(QStringLiteral("Fecha"), 800, 4, 0);
    grilla.AddColumn(QStringLiteral("Tipo"), 500, 4, 0);
    grilla.AddColumn(QStringLiteral("Log"), 2200, 4, 0);
    // The widths given above are only starting values; ajustar_columnas replaces them with
    // measured ones.
    grilla.ColForceFit();
    ajustar_columnas();
    grilla.SetRedraw(true);
}

void FrmLog::ajustar_columnas() {
    ListGrid& grilla = *ListGrid_log_;
    // The widths are set by column number, 0 to 2, so the three columns must exist first.
    if (grilla.Cols() < 3) return;
    // The date and the kind take what their texts need; the message gets the rest, so it
    // follows the window as it is resized.
    const QFontMetrics medida(grilla.Font() ? *grilla.Font() : grilla.font());
    // The present moment serves as a sample: its text, in the same regional format, tells how wide
    // a date is.
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString fecha = Regional::fecha_corta(ahora.date()) + QLatin1Char(' ') + Regional::hora_larga(ahora.time());
    int tipo = 0;
    for (const FrmLogFilas::Clase& clase : FrmLogFilas::clases())
        tipo = std::max(tipo, medida.horizontalAdvance(QString::fromUtf8(clase.tipo)));
    const int imagen = grilla.ImageList() ? grilla.ImageList()->ImageWidth() : 0;
    // The grid measures in twips and the font in pixels, so the visible width is divided here and
    // the results are multiplied back below.
    const FrmLogFilas::Anchos anchos = FrmLogFilas::anchos_columnas(
        grilla.VisibleWidth() / kTwipsPorPixel, medida.horizontalAdvance(fecha) + imagen, tipo, medida.averageCharWidth());
    grilla.SetColWidth(0, anchos.fecha * kTwipsPorPixel);
    grilla.SetColWidth(1, anchos.tipo * kTwipsPorPixel);
    grilla.SetColWidth(2, anchos.mensaje * kTwipsPorPixel);
}

// A filter sees the event before the grid does, so measuring at once would use the old size; the
// queued call runs later from the event loop. The event is passed on, so the grid still handles
// it.
bool FrmLog::eventFilter(QObject* objeto, QEvent* evento) {
    // Once the grid has handled its new size (its scroll bars may come or go with it).
    if (objeto == ListGrid_log_ && evento->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &FrmLog::ajustar_columnas, Qt::QueuedConnection);
    return QDialog::eventFilter(objeto, evento);
}

void FrmLog::refrescar_log() {
    // A log that is missing (deleted by another program, say) reads as empty.
    QFile archivo(General_Functions::ruta_log());
    QString contenido;
    if (archivo.open(QIODevice::ReadOnly)) contenido = QString::fromUtf8(archivo.readAll());
    archivo.close();
    const QStringList entradas = FrmLogFilas::entradas(contenido);

    const QFileInfo info(General_Functions::ruta_log());
    Frame_log_->setTitle(QStringLiteral("Log (") + General_Functions::formato_tamano(info.exists() ? info.size() : 0) +
                         QStringLiteral(")"));

    std::array<bool, FrmLogFilas::kClases> marcadas{};
    for (int k = 0; k < FrmLogFilas::kClases; ++k) marcadas[static_cast<std::size_t>(k)] = Check_filtro(k)->isChecked();

    ListGrid& grilla = *ListGrid_log_;
    grilla.SetRedraw(false);
    grilla.Clear();
    // Walks from the end, so the last entry of the file becomes the first row. An entry that
    // yields no row is skipped, which is why colour and image use the row just added and not i.
    for (qsizetype i = entradas.size() - 1; i >= 0; --i) {
        const auto fila = FrmLogFilas::fila(entradas[i], marcadas);
        if (!fila) continue;
        grilla.AddRow(fila->celdas);
        const int ultima = grilla.Rows() - 1;
        grilla.SetRowForeColor(ultima, fila->color);
        grilla.SetRowImage(ultima, fila->imagen);
    }
    grilla.SetRedraw(true);
    grilla.Refresh();
}

// The deletion is itself logged, after the removal, so the file starts again with that entry. The
// grid is only emptied, and the entry appears at the next refresh.
void FrmLog::delete_log() {
    QFile::remove(General_Functions::ruta_log());
    General_Functions::escribir_log(QStringLiteral("Configuración - Se Borro el log a pedido del usuario"), QStringLiteral("A"));
    ListGrid_log_->SetRedraw(false);
    ListGrid_log_->Clear();
    ListGrid_log_->SetRedraw(true);
}

void FrmLog::Command_borrar_Click() {
    // The whole log goes: ask first.
    if (Dialogos::instancia().mensaje(QStringLiteral("¿Está seguro que desea borrar todo el log de la aplicación?"),
                                      Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                      QStringLiteral("Borrar el log"), Dialogos::Respuesta::No) != Dialogos::Respuesta::Si)
        return;
    delete_log();
    General_Functions::icono_estado(QStringLiteral("bug_off"));
}

void FrmLog::Command_refresh_Click() { refrescar_log(); }

void FrmLog::ListGrid_log_SelectionChanged() {
    const int fila = ListGrid_log_->row();
    // Column 1 holds the kind and column 2 the message. Only XML messages pass through detalle_xml
    // before they are shown; the others appear as the cell has them.
    if (ListGrid_log_->CellText(fila, 1) == QLatin1String("XML"))
        log_detail_->setPlainText(FrmLogFilas::detalle_xml(ListGrid_log_->CellText(fila, 2)));
    else
        log_detail_->setPlainText(ListGrid_log_->CellText(fila, 2));
}

#include "moc_frmlog.cpp"
