// The program closed as a clerk closes it: the built program on a display of the test's
// own, its main window's close button clicked (the window manager's close request) and the
// exit question answered with the keyboard, first "No" (the program stays), then "Sí". It
// ends by itself, cleanly; under the sanitizer build its own exit is checked too (leaks
// included), which a program ended by a signal never is.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "support/pantalla_x.h"
#include "support/proceso_hijo.h"

namespace {

const QString kProgramaSalida = QStringLiteral(BRISOLVEK_PROGRAMA);
const QString kTituloPregunta = QStringLiteral("¿Salir del programa?");
constexpr int kLimiteSalidaMs = 60000;  // only a program that hangs ever reaches it

QString log_de_salida(const QTemporaryDir& dir) {
    QFile log(dir.filePath(QStringLiteral("Brisolvek.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Waits, while the program runs, for one of its windows that `buscada` accepts.
std::optional<Pantalla_X::Ventana> esperar_ventana_x(QProcess& programa, const QString& display,
                                                   const std::function<bool(const QList<Pantalla_X::Ventana>&, Pantalla_X::Ventana&)>& buscada) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < kLimiteSalidaMs && programa.state() == QProcess::Running) {
        Pantalla_X::Ventana v;
        if (buscada(Pantalla_X::ventanas_de(display, programa.processId()), v)) return v;
        programa.waitForFinished(50);
    }
    return std::nullopt;
}

std::optional<Pantalla_X::Ventana> esperar_pregunta(QProcess& programa, const QString& display) {
    return esperar_ventana_x(programa, display, [](const QList<Pantalla_X::Ventana>& ventanas, Pantalla_X::Ventana& v) {
        for (const Pantalla_X::Ventana& w : ventanas)
            if (w.titulo == kTituloPregunta) {
                v = w;
                return true;
            }
        return false;
    });
}

}  // namespace

TEST(SalidaDelPrograma, CerrarLaVentanaYContestarLaPreguntaLoTerminaLimpio) {
    Pantalla_X::Servidor pantalla;
    ASSERT_FALSE(pantalla.display().isEmpty()) << "no se pudo iniciar Xvfb";
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("Config.zvqa")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[PARAMETROS]\r\nactualizar_online=0\r\nadvertencia_precio_antiguo=0\r\nservidor_web=http://127.0.0.1:9\r\n"
                 "preguntar_al_salir=1\r\n");
    config.close();

    QProcess programa;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("BRISOLVEK_HOME"), dir.path());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.insert(QStringLiteral("DISPLAY"), pantalla.display());
    entorno.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Under the sanitizer build the program's exit is checked for leaks: the D-Bus
    // library that Qt's X platform loads keeps an allocation of its own to the end.
    QFile supresiones(dir.filePath(QStringLiteral("lsan.supp")));
    ASSERT_TRUE(supresiones.open(QIODevice::WriteOnly));
    supresiones.write("leak:libdbus-1.so\n");
    supresiones.close();
    entorno.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + supresiones.fileName());
    programa.setProcessEnvironment(entorno);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(kProgramaSalida, {});
    ASSERT_TRUE(programa.waitForStarted());
    const auto salida = [&] { return QString::fromLocal8Bit(programa.readAll()).toStdString(); };

    // The main window, once the start-up has opened it and the splash has gone: the one
    // whose title bears the shop's name (the splash is "Brisolvek" only).
    const std::optional<Pantalla_X::Ventana> principal =
        esperar_ventana_x(programa, pantalla.display(), [&](const QList<Pantalla_X::Ventana>& ventanas, Pantalla_X::Ventana& v) {
            if (ventanas.size() != 1 || !ventanas.first().titulo.startsWith(QStringLiteral("Brisolvek - ")) ||
                !log_de_salida(dir).contains(QStringLiteral("Abriendo programa principal")))
                return false;
            v = ventanas.first();
            return true;
        });
    ASSERT_TRUE(principal) << "la ventana principal nunca se abrió: " << salida();

    // "No" (Escape) keeps the program open.
    ASSERT_TRUE(Pantalla_X::pedir_cierre(pantalla.display(), principal->id));
    std::optional<Pantalla_X::Ventana> pregunta = esperar_pregunta(programa, pantalla.display());
    ASSERT_TRUE(pregunta) << "no se preguntó al salir: " << salida();
    ASSERT_TRUE(Pantalla_X::tecla(pantalla.display(), pregunta->id, "Escape"));
    const std::optional<Pantalla_X::Ventana> sigue =
        esperar_ventana_x(programa, pantalla.display(), [&](const QList<Pantalla_X::Ventana>& ventanas, Pantalla_X::Ventana& v) {
            if (ventanas.size() != 1 || ventanas.first().id != principal->id) return false;
            v = ventanas.first();
            return true;
        });
    ASSERT_TRUE(sigue) << "con \"No\" el programa debía seguir abierto: " << salida();
    EXPECT_FALSE(log_de_salida(dir).contains(QStringLiteral("Cerrando aplicación Brisolvek")));

    // "Sí" (Enter, the question's default) ends it.
    ASSERT_TRUE(Pantalla_X::pedir_cierre(pantalla.display(), principal->id));
    pregunta = esperar_pregunta(programa, pantalla.display());
    ASSERT_TRUE(pregunta) << "no se preguntó al salir: " << salida();
    ASSERT_TRUE(Pantalla_X::tecla(pantalla.display(), pregunta->id, "Return"));
    if (!programa.waitForFinished(kLimiteSalidaMs)) {
        programa.kill();
        programa.waitForFinished();
        FAIL() << "el programa no terminó al contestar \"Sí\": " << salida();
    }
    const QByteArray texto = programa.readAll();
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit) << texto.toStdString();
    EXPECT_EQ(programa.exitCode(), 0) << texto.toStdString();
    EXPECT_TRUE(log_de_salida(dir).contains(QStringLiteral("Cerrando aplicación Brisolvek")));
    Proceso_Hijo::revisar_salida(kProgramaSalida, texto);
}
