#include "support/proceso_hijo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <random>

namespace Proceso_Hijo {
namespace {

QElapsedTimer& reloj() {
    static QElapsedTimer r;
    return r;
}

}  // namespace

bool ejecutar(const QString& prueba, const QMap<QString, QString>& entorno, int demora, QString* salida) {
    QProcess proceso;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (auto it = entorno.begin(); it != entorno.end(); ++it) variables.insert(it.key(), it.value());
    proceso.setProcessEnvironment(variables);
    proceso.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + prueba, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!proceso.waitForStarted()) return false;
    // The moment counts from the start of the work, not of the program.
    QByteArray leido;
    while (!leido.contains("HIJO EMPIEZA") && proceso.state() == QProcess::Running) {
        proceso.waitForReadyRead(100);
        leido += proceso.readAllStandardOutput();
    }
    bool terminado = true;
    if (demora >= 0 && !proceso.waitForFinished(demora)) {
        ::kill(static_cast<pid_t>(proceso.processId()), SIGKILL);
        terminado = false;
    }
    proceso.waitForFinished(120000);
    const QString texto = QString::fromUtf8(leido + proceso.readAllStandardOutput());
    if (salida) *salida = texto;
    return terminado && texto.contains(QStringLiteral("HIJO LISTO"));
}

void empezar() {
    std::printf("HIJO EMPIEZA\n");
    std::fflush(stdout);
    reloj().start();
}

void terminar() {
    std::printf("HIJO LISTO %lld\n", static_cast<long long>(reloj().elapsed()));
    std::fflush(stdout);
}

int milisegundos(const QString& salida) {
    const int i = salida.indexOf(QStringLiteral("HIJO LISTO "));
    return i < 0 ? 0 : salida.mid(i + 11).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

unsigned semilla() {
    const unsigned s = qEnvironmentVariableIsSet("BRISOLVEK_SEMILLA") ? qEnvironmentVariable("BRISOLVEK_SEMILLA").toUInt()
                                                                      : std::random_device{}();
    std::printf("semilla %u (BRISOLVEK_SEMILLA repite la corrida)\n", s);
    return s;
}

}  // namespace Proceso_Hijo
