#include "core/indicadores.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/ini.h"
#include "core/ventanas_cargadas.h"

namespace General_Functions {
namespace {

struct EstadoIndicadores {
    PanelesEstado* paneles = nullptr;
    QMap<int, int> imagenes;  // panel → picture
    QMap<int, int> mostradas;  // panel → the picture the window shows
    // "ocupado_on" is shown when the event loop next turns, as the windows are disabled: an
    // operation that ends before that (a search) draws nothing of the status bar.
    bool iconoPendiente = false;
    bool cursorPuesto = false;
    bool ocupado = false;
    // The windows loaded when the busy state began, disabled when the event loop next
    // turns: until then no input can reach them and nothing of them is drawn, so an
    // operation that ends before that (a search) neither disables nor repaints them.
    QList<QPointer<QWidget>> porDeshabilitar;
    bool deshabilitadas = false;
    // The windows the busy state disabled, and whether they look as before for now: a
    // message the operation waits on is up (see seguir_mensaje).
    QList<QPointer<QWidget>> deshabilitadasLista;
    bool enPausa = false;
    // The control that had the keyboard when the windows were disabled: disabling it took
    // the focus away, and enabling it again does not give it back.
    QPointer<QWidget> foco;
    QPointer<QAbstractEventDispatcher> vigilado;
};

EstadoIndicadores& estado() {
    static EstadoIndicadores e;
    return e;
}

void mostrar(int panel) {
    EstadoIndicadores& e = estado();
    if (!e.paneles) return;
    const int imagen = e.imagenes.value(panel);
    e.paneles->mostrar_imagen_panel(panel, imagen);
    e.mostradas[panel] = imagen;
}

void poner(int panel, int imagen) {
    estado().imagenes[panel] = imagen;
    mostrar(panel);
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

// Enabling a window that is enabled already costs nothing.
void habilitar_ventanas() {
    if (!qobject_cast<QApplication*>(qApp)) return;
    for (QWidget* ventana : ventanas_cargadas()) ventana->setEnabled(true);
}

// Disables `ventanas`. A window opened since (a message the operation shows) stays usable,
// also when a disabled window owns it: disabling a window disables the windows it owns.
void deshabilitar(const QList<QPointer<QWidget>>& ventanas) {
    QList<QWidget*> abiertas;
    for (QWidget* ventana : ventanas_cargadas())
        if (ventana->isEnabled() && !ventanas.contains(ventana)) abiertas << ventana;
    for (const QPointer<QWidget>& ventana : ventanas)
        if (ventana) ventana->setEnabled(false);
    for (QWidget* ventana : std::as_const(abiertas))
        if (!ventana->isEnabled()) ventana->setEnabled(true);
}

// Whether a message the operation waits on is up: an application-modal window it opened.
bool mensaje_abierto(const EstadoIndicadores& e) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->windowModality() == Qt::ApplicationModal && !e.deshabilitadasLista.contains(modal);
}

void deshabilitar_pendientes() {
    EstadoIndicadores& e = estado();
    if (e.porDeshabilitar.isEmpty()) return;
    if (!e.deshabilitadas) e.foco = QApplication::focusWidget();
    e.deshabilitadas = true;
    const QList<QPointer<QWidget>> ventanas = std::exchange(e.porDeshabilitar, {});
    for (const QPointer<QWidget>& ventana : ventanas)
        if (ventana && !e.deshabilitadasLista.contains(ventana)) e.deshabilitadasLista << ventana;
    // Under a message already up they stay as they look until it closes.
    if (!e.enPausa && !mensaje_abierto(e)) deshabilitar(ventanas);
}

// While a message the operation waits on is up, that message is the only thing that looks
// active: the disabled windows look as they did before (the message keeps every input from
// them) and the pointer is no hourglass. When it closes and the operation goes on, they are
// disabled again.
void seguir_mensaje() {
    EstadoIndicadores& e = estado();
    if (!e.deshabilitadas) return;
    const bool mensaje = mensaje_abierto(e);
    if (mensaje == e.enPausa) return;
    e.enPausa = mensaje;
    if (mensaje) {
        for (const QPointer<QWidget>& ventana : std::as_const(e.deshabilitadasLista))
            if (ventana) ventana->setEnabled(true);
        if (e.cursorPuesto) QApplication::restoreOverrideCursor();
        return;
    }
    deshabilitar(e.deshabilitadasLista);
    if (e.cursorPuesto) QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The busy picture, shown now unless the window shows it already.
void mostrar_icono_pendiente() {
    EstadoIndicadores& e = estado();
    if (!std::exchange(e.iconoPendiente, false)) return;
    for (const auto& [panel, imagen] : tabla().value(QStringLiteral("ocupado_on")))
        if (e.mostradas.value(panel) != e.imagenes.value(panel)) mostrar(panel);
}

void al_girar_el_bucle() {
    deshabilitar_pendientes();
    mostrar_icono_pendiente();
    seguir_mensaje();
}

// The event loop announces every turn before it hands out any event (input, painting,
// timers), also the turns of a dialog's or a progress window's own loop.
void vigilar_bucle() {
    QAbstractEventDispatcher* despachador = QAbstractEventDispatcher::instance();
    if (!despachador || estado().vigilado == despachador) return;
    estado().vigilado = despachador;
    QObject::connect(despachador, &QAbstractEventDispatcher::awake, despachador, al_girar_el_bucle);
    QObject::connect(despachador, &QAbstractEventDispatcher::aboutToBlock, despachador, al_girar_el_bucle);
}

}  // namespace

void icono_estado(const QString& icono) {
    const auto it = tabla().constFind(icono);
    if (it == tabla().constEnd()) return;
    for (const auto& [panel, imagen] : *it) poner(panel, imagen);
}

void modo_ocupado(bool ocupado) {
    if (ocupado) {
        if (!INI_Functions::leer_parametro_ini(QStringLiteral("disable_while_processing")).isEmpty()) return;
        if (qobject_cast<QApplication*>(qApp) && !estado().cursorPuesto) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            estado().cursorPuesto = true;
        }
        // Every top-level window, the main window among them, shown or hidden; not the
        // windows the operation opens (its messages).
        if (qobject_cast<QApplication*>(qApp) && QThread::currentThread() == qApp->thread()) {
            estado().porDeshabilitar.clear();
            for (QWidget* ventana : ventanas_cargadas()) estado().porDeshabilitar << ventana;
            vigilar_bucle();
            for (const auto& [panel, imagen] : tabla().value(QStringLiteral("ocupado_on"))) estado().imagenes[panel] = imagen;
            estado().iconoPendiente = true;
        } else {
            icono_estado(QStringLiteral("ocupado_on"));
        }
        estado().ocupado = true;
        return;
    }
    estado().ocupado = false;
    estado().porDeshabilitar.clear();
    estado().deshabilitadasLista.clear();
    const bool enPausa = std::exchange(estado().enPausa, false);
    const bool deshabilitadas = std::exchange(estado().deshabilitadas, false);
    habilitar_ventanas();
    // Back to where the user was, unless the focus went somewhere else meanwhile (a window
    // the operation opened).
    const QPointer<QWidget> foco = std::exchange(estado().foco, nullptr);
    if (deshabilitadas && foco && !QApplication::focusWidget() && foco->isEnabled() && foco->isVisible() &&
        foco->window()->isActiveWindow())
        foco->setFocus(Qt::OtherFocusReason);
    // A picture never shown is not shown back.
    estado().iconoPendiente = false;
    for (const auto& [panel, imagen] : tabla().value(QStringLiteral("ocupado_off"))) {
        estado().imagenes[panel] = imagen;
        if (estado().mostradas.value(panel) != imagen) mostrar(panel);
    }
    if (estado().cursorPuesto) {
        if (!enPausa) QApplication::restoreOverrideCursor();
        estado().cursorPuesto = false;
    }
}

bool en_modo_ocupado() { return estado().ocupado; }

void registrar_paneles_estado(PanelesEstado* paneles) {
    estado().paneles = paneles;
    estado().mostradas.clear();
    for (auto it = estado().imagenes.cbegin(); it != estado().imagenes.cend(); ++it) mostrar(it.key());
}

int imagen_panel_estado(int panel) { return estado().imagenes.value(panel, 0); }

}  // namespace General_Functions
