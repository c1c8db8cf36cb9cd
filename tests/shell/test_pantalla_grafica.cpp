// The display check made before the application object exists.
#include <gtest/gtest.h>

#include <QMap>

#include "shell/pantalla_grafica.h"

namespace {

// Runs a table of command lines and environments through hay_pantalla and compares its answer with
// the expected one. The variables come from a callback the test supplies, so what the machine
// running the test has set does not matter to it. The cases fix the precedence: a platform
// argument beats QT_QPA_PLATFORM, and a platform named there needs its own display variable,
// whatever other one is set.
TEST(PantallaGrafica, SegunPlataformaYVariables) {
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        QMap<QString, QString> entorno;
        bool hay;
    };
    const QString x11 = QStringLiteral(":0");
    const QString wl = QStringLiteral("wayland-0");
    const Caso casos[] = {
        {"sin nada", {}, {}, false},
        {"X11", {}, {{"DISPLAY", x11}}, true},
        {"Wayland", {}, {{"WAYLAND_DISPLAY", wl}}, true},
        {"DISPLAY vacía", {}, {{"DISPLAY", ""}}, false},
        {"offscreen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"minimal", {}, {{"QT_QPA_PLATFORM", "minimal"}}, true},
        {"vnc con opciones", {}, {{"QT_QPA_PLATFORM", "vnc:size=1024x768"}}, true},
        {"xcb pedido sin DISPLAY", {}, {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", wl}}, false},
        {"wayland pedido sin WAYLAND_DISPLAY", {}, {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", x11}}, false},
        {"alternativas, la segunda sirve", {}, {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", x11}}, true},
        {"wayland-egl", {}, {{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", wl}}, true},
        {"-platform manda sobre la variable", {"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, true},
        {"--platform=xcb sin DISPLAY", {"--platform=xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        {"-display da la pantalla de X11", {"-display", ":1"}, {}, true},
        {"un archivo a importar no es una opción", {"/tmp/listas.zvqadb"}, {}, false},
    };
    for (const Caso& c : casos) {
        // A variable missing from the map comes back as a null QString, which is empty as well, so
        // isEmpty() cannot tell it from DISPLAY set to "".
        const auto entorno = [&c](const char* nombre) { return c.entorno.value(QString::fromLatin1(nombre)); };
        EXPECT_EQ(Pantalla_Grafica::hay_pantalla(c.argumentos, entorno), c.hay) << c.nombre;
    }
}

}  // namespace
