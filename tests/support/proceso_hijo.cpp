#include "support/proceso_hijo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <random>

namespace Proceso_Hijo {
namespace {

QElapsedTimer& reloj() {
    static QElapsedTimer r;
    return r;
}

// SIGKILL to the child alone. A child that has ended has no id (0), and kill(0, …) would
// reach the whole process group: the test runner and the shell that started it.
void matar(QProcess& proceso) {
    const auto id = static_cast<pid_t>(proceso.processId());
    if (proceso.state() != QProcess::NotRunning && id > 0) ::kill(id, SIGKILL);
}

}  // namespace

QString informe_sanitizador(const QByteArray& salida) {
    // The sanitizers' first line of a finding: "==123==ERROR: AddressSanitizer: …",
    // "file.cpp:12:3: runtime error: …", "SUMMARY: UndefinedBehaviorSanitizer: …".
    static const QRegularExpression kHallazgo(
        QStringLiteral("^.*((ERROR|WARNING): [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer|: runtime error: )"),
        QRegularExpression::MultilineOption);
    const QString texto = QString::fromUtf8(salida);
    const QRegularExpressionMatch m = kHallazgo.match(texto);
    return m.hasMatch() ? texto.mid(m.capturedStart()) : QString();
}

void revisar_salida(const QString& programa, const QByteArray& salida) {
    const QString informe = informe_sanitizador(salida);
    if (!informe.isEmpty()) ADD_FAILURE() << "informe de un sanitizador en " << programa.toStdString() << ":\n" << informe.toStdString();
}

bool ejecutar(const QString& prueba, const QMap<QString, QString>& entorno, int demora, QString* salida) {
    QProcess proceso;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (auto it = entorno.begin(); it != entorno.end(); ++it) variables.insert(it.key(), it.value());
    proceso.setProcessEnvironment(variables);
    proceso.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + prueba, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!proceso.waitForStarted()) {
        ADD_FAILURE() << "no arrancó " << prueba.toStdString() << ": " << proceso.errorString().toStdString();
        return false;
    }
    // The moment counts from the start of the work, not of the program.
    QByteArray leido;
    while (!leido.contains("HIJO EMPIEZA") && proceso.state() == QProcess::Running) {
        proceso.waitForReadyRead(100);
        leido += proceso.readAllStandardOutput();
    }
    bool terminado = true;
    if (demora >= 0 && proceso.state() != QProcess::NotRunning && !proceso.waitForFinished(demora)) {
        matar(proceso);
        terminado = false;
    }
    // waitForFinished answers false for a child that has already ended too.
    if (proceso.state() != QProcess::NotRunning && !proceso.waitForFinished(120000)) {
        matar(proceso);
        proceso.waitForFinished();
        ADD_FAILURE() << prueba.toStdString() << " no terminó en dos minutos";
        terminado = false;
    }
    leido += proceso.readAllStandardOutput();
    const QByteArray errores = proceso.readAllStandardError();
    const QString texto = QString::fromUtf8(leido);
    if (salida) *salida = texto;
    revisar_salida(prueba, errores);
    // A child that ended by itself ended cleanly: its own test passed and nothing stopped it.
    if (terminado && (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0))
        ADD_FAILURE() << prueba.toStdString() << " terminó mal ("
                      << (proceso.exitStatus() == QProcess::NormalExit ? "código " + std::to_string(proceso.exitCode()) : std::string("señal"))
                      << "):\n" << texto.toStdString() << "\n" << QString::fromUtf8(errores).toStdString();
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
