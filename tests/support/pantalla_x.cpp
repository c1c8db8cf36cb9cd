/*
 * Starts an Xvfb server for a test and acts on the windows of a program shown there through Xlib.
 * Each function opens a connection of its own and closes it on return, so nothing is shared
 * between calls but the display name and window ids. The usual order is to create a Servidor, find
 * the window with ventanas_de, then pass its id to pedir_cierre or tecla.
 */
#include "support/pantalla_x.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>
#include <optional>

// Last: the X headers' macros (None, Status, KeyPress…) would break Qt's own headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Pantalla_X {
namespace {

using Conexion = std::unique_ptr<Display, int (*)(Display*)>;

Conexion conectar(const QString& display) { return Conexion(XOpenDisplay(display.toLocal8Bit().constData()), &XCloseDisplay); }

// A window's 32-bit property `nombre` (its first value), nothing when it has none.
std::optional<unsigned long> cardinal(Display* d, Window w, const char* nombre) {
    Atom tipo = 0;
    int formato = 0;
    unsigned long cantidad = 0, resto = 0;
    unsigned char* datos = nullptr;
    const Atom propiedad = XInternAtom(d, nombre, False);
    if (XGetWindowProperty(d, w, propiedad, 0, 1, False, XA_CARDINAL, &tipo, &formato, &cantidad, &resto, &datos) != Success || !datos)
        return std::nullopt;
    std::optional<unsigned long> valor;
    // Xlib hands over 32-bit items as longs, which take 8 bytes on a 64-bit system, hence the type
    // of the cast.
    if (formato == 32 && cantidad == 1) valor = *reinterpret_cast<unsigned long*>(datos);
    XFree(datos);
    return valor;
}

QString titulo(Display* d, Window w) {
    Atom tipo = 0;
    int formato = 0;
    unsigned long cantidad = 0, resto = 0;
    unsigned char* datos = nullptr;
    const Atom propiedad = XInternAtom(d, "_NET_WM_NAME", False);
    // The length is counted in units of 4 bytes, so up to 4096 bytes of the title are read.
    if (XGetWindowProperty(d, w, propiedad, 0, 1024, False, XInternAtom(d, "UTF8_STRING", False), &tipo, &formato, &cantidad, &resto,
                           &datos) != Success ||
        !datos)
        return {};
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), int(cantidad));
    XFree(datos);
    return texto;
}

}  // namespace

// Process 1203 starts at 70 + 3 * 4 = 82 and tries up to :89. The display name is set only once a
// connection has succeeded, so a name that is not empty means a server that answers.
Servidor::Servidor() {
    // A display number of this process's own range, the next one when it is taken.
    for (int n = 70 + int(QCoreApplication::applicationPid() % 200) * 4, intentos = 0; intentos < 8; ++n, ++intentos) {
        const QString candidato = QStringLiteral(":%1").arg(n);
        // Without -noreset the server starts again whenever its last client leaves (this
        // check's own connection), and a program connecting meanwhile is refused.
        proceso_.start(QStringLiteral("Xvfb"), {candidato, QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
        // A program that cannot be started would fail on every other number too.
        if (!proceso_.waitForStarted()) return;
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 10000 && proceso_.state() == QProcess::Running) {
            if (conectar(candidato)) {
                display_ = candidato;
                return;
            }
            QThread::msleep(50);
        }
        // The QProcess is used again for the next number, and it cannot start while the earlier
        // server still runs.
        proceso_.kill();
        proceso_.waitForFinished();
    }
}

Servidor::~Servidor() {
    if (proceso_.state() == QProcess::NotRunning) return;
    // Asked to end first, so that Xvfb can remove its lock file and socket; killed only after five
    // seconds.
    proceso_.terminate();
    if (!proceso_.waitForFinished(5000)) {
        proceso_.kill();
        proceso_.waitForFinished();
    }
}

QList<Ventana> ventanas_de(const QString& display, qint64 pid) {
    QList<Ventana> salida;
    const Conexion d = conectar(display);
    if (!d) return salida;
    Window raiz = 0, padre = 0;
    Window* hijas = nullptr;
    unsigned int cantidad = 0;
    // Only direct children of the root are listed, which is where top-level windows stay when no
    // window manager puts frames around them.
    if (!XQueryTree(d.get(), DefaultRootWindow(d.get()), &raiz, &padre, &hijas, &cantidad)) return salida;
    for (unsigned int i = 0; i < cantidad; ++i) {
        XWindowAttributes atributos;
        if (!XGetWindowAttributes(d.get(), hijas[i], &atributos) || atributos.map_state != IsViewable) continue;
        // A window without the property gives nothing, which never equals a pid, so it is left
        // out.
        if (cardinal(d.get(), hijas[i], "_NET_WM_PID") != std::optional<unsigned long>(static_cast<unsigned long>(pid))) continue;
        salida << Ventana{hijas[i], titulo(d.get(), hijas[i])};
    }
    if (hijas) XFree(hijas);
    return salida;
}

bool pedir_cierre(const QString& display, unsigned long ventana) {
    const Conexion d = conectar(display);
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ventana;
    e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. Success means
    // only that it was sent: the program may still decline to close.
    const bool ok = XSendEvent(d.get(), ventana, False, NoEventMask, &e) != 0;
    // Waits until the server has handled the request, before the connection closes.
    XSync(d.get(), False);
    return ok;
}

bool tecla(const QString& display, unsigned long ventana, const char* nombre) {
    const Conexion d = conectar(display);
    if (!d) return false;
    // An event carries a key code, not a name, so the name is looked up in the server's keyboard
    // map; an unknown name or a symbol on no key gives 0.
    const KeyCode codigo = XKeysymToKeycode(d.get(), XStringToKeysym(nombre));
    if (codigo == 0) return false;
    bool ok = true;
    for (const int tipo : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = tipo;
        e.xkey.display = d.get();
        e.xkey.window = ventana;
        e.xkey.root = DefaultRootWindow(d.get());
        e.xkey.subwindow = None;
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = codigo;
        // The call stands before `&& ok` so that the release is sent even when the press failed.
        ok = XSendEvent(d.get(), ventana, True, tipo == KeyPress ? KeyPressMask : KeyReleaseMask, &e) != 0 && ok;
    }
    XSync(d.get(), False);
    return ok;
}

}  // namespace Pantalla_X
