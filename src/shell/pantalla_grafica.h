#pragma once
// Whether the program can open its windows at all: checked before the application object
// exists, because Qt ends the process without a word when its platform finds no display.
#include <QString>
#include <QStringList>
#include <functional>

namespace Pantalla_Grafica {

// The one line printed (to the error output) when there is no graphic display.
inline const QString kMensajeSinPantalla = QStringLiteral(
    "Brisolvek: no se encontró una pantalla gráfica (DISPLAY y WAYLAND_DISPLAY no están definidas); "
    "el programa necesita un entorno gráfico para abrir sus ventanas.");

// Reads an environment variable ("" when unset).
using LectorEntorno = std::function<QString(const char* nombre)>;

// True unless every platform Qt would try needs a display that is not there: the X11
// platform ("xcb") needs DISPLAY (or a "-display" argument), the Wayland ones need
// WAYLAND_DISPLAY. The platforms come from the "-platform" argument, else QT_QPA_PLATFORM
// (alternatives separated by ";"), else the desktop's defaults (X11, Wayland). Any other
// platform (offscreen, vnc, linuxfb, …) draws without one.
bool hay_pantalla(const QStringList& argumentos, const LectorEntorno& entorno);

// The same with the process's own environment.
bool hay_pantalla(int argc, char** argv);

}  // namespace Pantalla_Grafica
