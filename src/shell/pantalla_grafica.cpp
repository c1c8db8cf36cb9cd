/*
 * Works out from the arguments and the environment alone whether a platform Qt may be told to use
 * has a display. The argc/argv overload passes the process's own values to the other one, which
 * takes its environment reader as a parameter. The -platform option goes before QT_QPA_PLATFORM,
 * and that before the default pair.
 */
#include "shell/pantalla_grafica.h"

#include <QtGlobal>

namespace Pantalla_Grafica {
namespace {

// The value of a Qt option given as "-name value", "--name value" or "-name=value".
QString opcion(const QStringList& argumentos, const QString& nombre) {
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        QString a = argumentos[i];
        if (a.startsWith(QLatin1String("--"))) a.remove(0, 1);
        // An option in last place has no value and counts as absent.
        if (a == QLatin1Char('-') + nombre) return i + 1 < argumentos.size() ? argumentos[i + 1] : QString();
        if (a.startsWith(QLatin1Char('-') + nombre + QLatin1Char('='))) return a.mid(nombre.size() + 2);
    }
    return QString();
}

}  // namespace

bool hay_pantalla(const QStringList& argumentos, const LectorEntorno& entorno) {
    QString plataformas = opcion(argumentos, QStringLiteral("platform"));
    if (plataformas.isEmpty()) plataformas = entorno("QT_QPA_PLATFORM");
    if (plataformas.trimmed().isEmpty()) plataformas = QStringLiteral("xcb;wayland");

    const bool hayX11 = !entorno("DISPLAY").isEmpty() || !opcion(argumentos, QStringLiteral("display")).isEmpty();
    const bool hayWayland = !entorno("WAYLAND_DISPLAY").isEmpty();
    // One usable alternative is enough: "wayland;xcb" with only DISPLAY set fails on the first and
    // succeeds on the second.
    for (const QString& alternativa : plataformas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "name:options" — only the name matters here.
        const QString nombre = alternativa.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
        if (nombre == QLatin1String("xcb")) {
            if (hayX11) return true;
        } else if (nombre.startsWith(QLatin1String("wayland"))) {
            if (hayWayland) return true;
        } else if (!nombre.isEmpty()) {
            // Other platforms, such as offscreen, are accepted without either display variable.
            return true;
        }
    }
    return false;
}

bool hay_pantalla(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    return hay_pantalla(argumentos, [](const char* nombre) { return qEnvironmentVariable(nombre); });
}

}  // namespace Pantalla_Grafica
