#pragma once
// A display of a test's own (an Xvfb server) and what a window manager or a keyboard does
// to a program's windows on it, from outside the program: the program then gets its close
// requests and key presses as real events, through its own platform plugin.
#include <QList>
#include <QProcess>
#include <QString>

namespace Pantalla_X {

// An Xvfb server on a free display number, ended with the object.
class Servidor {
public:
    Servidor();
    ~Servidor();
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;
    // ":N", empty when no server could be started.
    QString display() const { return display_; }

private:
    QProcess proceso_;
    QString display_;
};

struct Ventana {
    unsigned long id = 0;
    QString titulo;
};

// The mapped top-level windows of the process `pid` on `display` (by their _NET_WM_PID).
QList<Ventana> ventanas_de(const QString& display, qint64 pid);

// What a window manager sends when the close button of the window is clicked
// (WM_PROTOCOLS, WM_DELETE_WINDOW). False when it could not be sent.
bool pedir_cierre(const QString& display, unsigned long ventana);

// A key pressed and released on the window (an X keysym name: "Return", "Escape").
bool tecla(const QString& display, unsigned long ventana, const char* nombre);

}  // namespace Pantalla_X
