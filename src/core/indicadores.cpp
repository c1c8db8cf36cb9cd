#include "core/indicadores.h"

#include <QApplication>
#include <QCursor>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/ini.h"

namespace General_Functions {
namespace {

struct EstadoIndicadores {
    PanelesEstado* paneles = nullptr;
    QMap<int, int> imagenes;  // panel → picture
    bool cursorPuesto = false;
    bool ocupado = false;
    // The control that had the keyboard when the windows were disabled: disabling it took
    // the focus away, and enabling it again does not give it back.
    QPointer<QWidget> foco;
};

EstadoIndicadores& estado() {
    static EstadoIndicadores e;
    return e;
}

void poner(int panel, int imagen) {
    estado().imagenes[panel] = imagen;
    if (estado().paneles) estado().paneles->mostrar_imagen_panel(panel, imagen);
}

using Fila = std::vector<std::pair<int, int>>;  // (panel, picture)

const QMap<QString, Fila>& tabla() {
    static const QMap<QString, Fila> t = {
        {QStringLiteral("impresora_on"), {{3, 22}}},
        {QStringLiteral("impresora_off"), {{3, 21}}},
        {QStringLiteral("impresora_ocupada"), {{3, 23}}},
        {QStringLiteral("bug_on"), {{4, 20}}},
        {QStringLiteral("bug_off"), {{4, 19}}},
        {QStringLiteral("internet_on"), {{2, 24}}},
        {QStringLiteral("internet_off"), {{2, 23}}},
        {QStringLiteral("ocupado_on"), {{5, 27}}},
        {QStringLiteral("ocupado_off"), {{5, 26}}},
        {QString(), {{2, 24}, {3, 21}, {4, 20}, {5, 26}}},
    };
    return t;
}

void habilitar_ventanas(bool habilitar) {
    if (!qApp) return;
    for (QWidget* ventana : QApplication::topLevelWidgets()) ventana->setEnabled(habilitar);
}

}  // namespace

void icono_estado(const QString& icono) {
    const auto it = tabla().constFind(icono);
    if (it == tabla().constEnd()) return;
    for (const auto& [panel, imagen] : *it) poner(panel, imagen);
}

void modo_ocupado(bool ocupado) {
    const QString desactivar = INI_Functions::leer_parametro_ini(QStringLiteral("disable_while_processing"));
    if (ocupado) {
        if (!desactivar.isEmpty()) return;
        if (qobject_cast<QApplication*>(qApp) && !estado().cursorPuesto) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            estado().cursorPuesto = true;
        }
        // Every top-level window, the main window among them, shown or hidden.
        if (!estado().ocupado) estado().foco = QApplication::focusWidget();
        habilitar_ventanas(false);
        icono_estado(QStringLiteral("ocupado_on"));
        estado().ocupado = true;
        return;
    }
    estado().ocupado = false;
    habilitar_ventanas(true);
    // Back to where the user was, unless the focus went somewhere else meanwhile (a window
    // the operation opened).
    const QPointer<QWidget> foco = std::exchange(estado().foco, nullptr);
    if (foco && !QApplication::focusWidget() && foco->isEnabled() && foco->isVisible() && foco->window()->isActiveWindow())
        foco->setFocus(Qt::OtherFocusReason);
    icono_estado(QStringLiteral("ocupado_off"));
    if (estado().cursorPuesto) {
        QApplication::restoreOverrideCursor();
        estado().cursorPuesto = false;
    }
}

bool en_modo_ocupado() { return estado().ocupado; }

void registrar_paneles_estado(PanelesEstado* paneles) {
    estado().paneles = paneles;
    if (!paneles) return;
    for (auto it = estado().imagenes.cbegin(); it != estado().imagenes.cend(); ++it)
        paneles->mostrar_imagen_panel(it.key(), it.value());
}

int imagen_panel_estado(int panel) { return estado().imagenes.value(panel, 0); }

}  // namespace General_Functions
