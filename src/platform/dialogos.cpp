#include "platform/dialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QToolTip>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>

#include "platform/listado_archivos.h"

namespace {

Dialogos* g_instalado = nullptr;

// A file or folder dialog whose listing speaks the shop's words and dates; the chosen path,
// or "" when cancelled. `ruta` may name a folder or a suggested file in it.
QString elegir_ruta(QWidget* padre, const QString& titulo, const QString& ruta, const QString& filtro,
                    QFileDialog::AcceptMode modo, QFileDialog::FileMode tipo, QFileDialog::Options opciones = {}) {
    QFileDialog dialogo(padre, titulo, ruta, filtro);
    dialogo.setAcceptMode(modo);
    dialogo.setFileMode(tipo);
    dialogo.setOptions(opciones);
    dialogo.setProxyModel(new ListadoArchivos(&dialogo));
    // The detail list's size, type and date read whole ("100,5 KiB", "Archivo zvqabup", the year
    // and time), however narrow the dialog; the names take the width left.
    if (auto* detalle = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* cabecera = detalle->header();
        cabecera->setStretchLastSection(false);
        cabecera->setSectionResizeMode(ListadoArchivos::kColumnaNombre, QHeaderView::Stretch);
        for (const int columna : {ListadoArchivos::kColumnaTamanio, ListadoArchivos::kColumnaTipo, ListadoArchivos::kColumnaFecha})
            cabecera->setSectionResizeMode(columna, QHeaderView::ResizeToContents);
    }
    // Room for the names beside the whole date, within the screen.
    const QRect pantalla = dialogo.screen()->availableGeometry();
    dialogo.resize(std::min(800, pantalla.width() - 40), std::min(500, pantalla.height() - 80));
    if (dialogo.exec() != QDialog::Accepted) return QString();
    const QStringList elegidos = dialogo.selectedFiles();
    return elegidos.isEmpty() ? QString() : elegidos.first();
}

// A box narrower than its title has the title cut by the window frame: widen it to the
// title in the frame's bold face, plus the frame's icon and buttons.
void dar_lugar_al_titulo(QMessageBox& caja) {
    auto* rejilla = qobject_cast<QGridLayout*>(caja.layout());
    if (!rejilla) return;
    QFont negrita = caja.font();
    negrita.setBold(true);
    const int ancho = QFontMetrics(negrita).horizontalAdvance(caja.windowTitle()) + 130;
    rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), rejilla->rowCount(), 0, 1,
                     rejilla->columnCount());
}

}  // namespace

Dialogos& Dialogos::instancia() {
    static DialogosQt real;
    return g_instalado ? *g_instalado : real;
}

void Dialogos::instalar(Dialogos* dialogos) { g_instalado = dialogos; }

void Dialogos::texto_plano(QLabel& etiqueta, const QString& texto) {
    // The format first: a text set while the label guesses would be parsed as markup once.
    etiqueta.setTextFormat(Qt::PlainText);
    etiqueta.setText(texto);
}

QString Dialogos::texto_ayuda(const QString& texto) {
    return Qt::mightBeRichText(texto) ? Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal) : texto;
}

void Dialogos::ayuda_plana(QWidget& control, const QString& texto) { control.setToolTip(texto_ayuda(texto)); }

QWidget* DialogosQt::ventana_activa() { return QApplication::activeWindow(); }

Dialogos::Respuesta DialogosQt::mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                                        std::optional<Respuesta> porDefecto) {
    // Owned by the active window when there is one. Without one (at start, before the main
    // window, while another program's window is in front) the box goes above every window,
    // so a message the program waits on never opens hidden behind another window.
    QWidget* dueno = ventana_activa();
    if (dueno && dueno->windowType() == Qt::SplashScreen) dueno = nullptr;
    QMessageBox caja(dueno);
    if (!dueno) {
        caja.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        QTimer::singleShot(0, &caja, [&caja] {
            caja.raise();
            caja.activateWindow();
        });
    }
    caja.setWindowTitle(titulo.isEmpty() ? kTitulo : titulo);
    // Plain text, set before the text so that it is never parsed as markup; a long text still
    // wraps, as the box does for any text wider than the screen.
    caja.setTextFormat(Qt::PlainText);
    caja.setText(texto);
    switch (icono) {
        case Icono::Informacion: caja.setIcon(QMessageBox::Information); break;
        case Icono::Exclamacion: caja.setIcon(QMessageBox::Warning); break;
        case Icono::Critico: caja.setIcon(QMessageBox::Critical); break;
        case Icono::Pregunta: caja.setIcon(QMessageBox::Question); break;
        case Icono::Ninguno: break;
    }
    struct Boton { QMessageBox::StandardButton estandar; Respuesta respuesta; const char* texto; };
    std::vector<Boton> lista;
    switch (botones) {
        case Botones::Aceptar: lista = {{QMessageBox::Ok, Respuesta::Aceptar, "Aceptar"}}; break;
        case Botones::AceptarCancelar:
            lista = {{QMessageBox::Ok, Respuesta::Aceptar, "Aceptar"}, {QMessageBox::Cancel, Respuesta::Cancelar, "Cancelar"}};
            break;
        case Botones::SiNo: lista = {{QMessageBox::Yes, Respuesta::Si, "Sí"}, {QMessageBox::No, Respuesta::No, "No"}}; break;
        case Botones::SiNoCancelar:
            lista = {{QMessageBox::Yes, Respuesta::Si, "Sí"}, {QMessageBox::No, Respuesta::No, "No"},
                     {QMessageBox::Cancel, Respuesta::Cancelar, "Cancelar"}};
            break;
        case Botones::ReintentarCancelar:
            lista = {{QMessageBox::Retry, Respuesta::Reintentar, "Reintentar"}, {QMessageBox::Cancel, Respuesta::Cancelar, "Cancelar"}};
            break;
        case Botones::AbortarReintentarIgnorar:
            lista = {{QMessageBox::Abort, Respuesta::Abortar, "Anular"}, {QMessageBox::Retry, Respuesta::Reintentar, "Reintentar"},
                     {QMessageBox::Ignore, Respuesta::Ignorar, "Omitir"}};
            break;
    }
    QMessageBox::StandardButtons estandares;
    for (const Boton& b : lista) estandares |= b.estandar;
    caja.setStandardButtons(estandares);
    for (const Boton& b : lista) caja.button(b.estandar)->setText(QString::fromUtf8(b.texto));
    QMessageBox::StandardButton defecto = lista.front().estandar;
    for (const Boton& b : lista)
        if (porDefecto && b.respuesta == *porDefecto) defecto = b.estandar;
    caja.setDefaultButton(defecto);
    dar_lugar_al_titulo(caja);
    const int elegido = caja.exec();
    for (const Boton& b : lista)
        if (elegido == b.estandar) return b.respuesta;
    // Closing the box answers as its cancel button, or as its only button.
    for (const Boton& b : lista)
        if (b.respuesta == Respuesta::Cancelar || b.respuesta == Respuesta::No) return b.respuesta;
    return lista.front().respuesta;
}

QString DialogosQt::entrada(const QString& texto, const QString& titulo, const QString& defecto) {
    QInputDialog dialogo(ventana_activa());
    dialogo.setWindowTitle(titulo.isEmpty() ? kTitulo : titulo);
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setTextEchoMode(QLineEdit::Normal);
    dialogo.setTextValue(defecto);
    // The dialog makes its label with the first text: made empty, set plain, then given the text.
    dialogo.setLabelText(QString());
    for (QLabel* etiqueta : dialogo.findChildren<QLabel*>()) etiqueta->setTextFormat(Qt::PlainText);
    dialogo.setLabelText(texto);
    return dialogo.exec() == QDialog::Accepted ? dialogo.textValue() : QString();
}

QString DialogosQt::abrir_archivo(const QString& titulo, const QString& filtro, const QString& carpeta) {
    return elegir_ruta(ventana_activa(), titulo, carpeta, filtro, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString DialogosQt::guardar_archivo(const QString& titulo, const QString& filtro, const QString& sugerido) {
    return elegir_ruta(ventana_activa(), titulo, sugerido, filtro, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString DialogosQt::guardar_archivo_sin_confirmar(const QString& titulo, const QString& filtro, const QString& sugerido) {
    return elegir_ruta(ventana_activa(), titulo, sugerido, filtro, QFileDialog::AcceptSave, QFileDialog::AnyFile,
                       QFileDialog::DontConfirmOverwrite);
}

QString DialogosQt::elegir_carpeta(const QString& titulo, const QString& carpeta) {
    return elegir_ruta(ventana_activa(), titulo, carpeta, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory,
                       QFileDialog::ShowDirsOnly);
}


bool DialogosQt::abrir_documento(const QString& rutaOUrl) {
    QUrl url(rutaOUrl);
    if (url.scheme().isEmpty() || QFileInfo::exists(rutaOUrl)) url = QUrl::fromLocalFile(rutaOUrl);
    return QDesktopServices::openUrl(url);
}

void DialogosQt::aviso(const QString& texto, QWidget* junto_a) {
    QWidget* control = junto_a ? junto_a : QApplication::focusWidget();
    if (!control) return;
    // Below the control, where the eye is while typing; it stays a few seconds or until the
    // next key or click. Shown once the event that gave it is over: a refusal read as a grid
    // cell's editor closes would otherwise be hidden at once by the focus going back.
    const QString escrito = texto_ayuda(texto);  // as written, whatever it holds
    QTimer::singleShot(0, control, [control, escrito] {
        if (control->isVisible())
            QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), escrito, control, QRect(), 4000);
    });
}
