// A second start of the program on a million-article lists database: the whole start-up
// sequence with its splash window but without the splash's pauses, until the main window
// is shown and painted (the program's own work a clerk waits on), and apart from it what
// the window still loads once it is up and what a tab's first showing fills; and a real
// second start, the program's own process, as a clerk starts it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "arranque_bench.h"
#include "pricelists/indice_busqueda.h"

namespace {

using Entorno = EntornoArranque;

Entorno& entorno() { return Entorno::de_la_corrida(); }

void BM_arranque(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar el arranque");
        return;
    }
    double despues = 0;
    for (auto _ : state) {
        std::unique_ptr<frmMain> ventana;
        Entorno::arrancar(ventana);
        state.PauseTiming();
        // What the window leaves for the event loop once it is up, timed apart.
        QElapsedTimer reloj;
        reloj.start();
        QCoreApplication::processEvents();
        despues += double(reloj.nsecsElapsed()) / 1e6;
        ventana.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["luego_ms"] = benchmark::Counter(despues, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_arranque)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A real second start: the program's own process on the same working folder (offscreen),
// from its launch until its log says the main window opens. That includes starting the
// process, loading its libraries and the splash's pauses, which a start in this process
// never meets: "pausas_ms" is what the splash waits on purpose (its steps times the pause),
// "sin_pausas_ms" the rest.
void BM_segundo_arranque_proceso(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar el arranque");
        return;
    }
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/brisolvek");
    if (!QFile::exists(programa)) {
        state.SkipWithError("falta el programa junto a los benchmarks");
        return;
    }
    // The splash's steps, counted on a start in this process.
    int pasos = 0;
    {
        std::unique_ptr<frmMain> ventana;
        Entorno::arrancar(ventana, &pasos);
        ventana.reset();
        QCoreApplication::processEvents();
    }
    constexpr double kPausaMs = 100;  // the splash's own pause at each step
    // A copy of the working folder: this process holds the lock of its own. The starts
    // above may have begun building the search index, which renames its file into place
    // when it ends: the copy waits for that, or it could meet a file that is gone.
    Tab_Listas::Indice_Busqueda::esperar();
    QTemporaryDir copia;
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), e.carpeta.path() + QStringLiteral("/."), copia.path()}) != 0) {
        state.SkipWithError("no se pudo copiar la carpeta de trabajo");
        return;
    }
    QFile::remove(copia.filePath(QStringLiteral("Brisolvek.lock")));
    QFile log(copia.filePath(QStringLiteral("Brisolvek.log")));
    const QByteArray abierta = QStringLiteral("Abriendo programa principal").toUtf8();
    double total = 0;
    for (auto _ : state) {
        // Where this start's lines begin: after the lines there now, or at the top of a log
        // the start begins again (it does so once the log has grown past its limit).
        qint64 desde = log.exists() ? log.size() : 0;
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("BRISOLVEK_HOME"), copia.path());
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proceso.setProcessEnvironment(entorno);
        QElapsedTimer reloj;
        reloj.start();
        proceso.start(programa, {});
        bool visto = false;
        while (!visto && reloj.elapsed() < 60000 && proceso.state() != QProcess::NotRunning) {
            QThread::usleep(500);
            if (log.open(QIODevice::ReadOnly)) {
                // Shorter than before: the start began it again, and every line is its own.
                if (log.size() < desde) desde = 0;
                log.seek(desde);
                visto = log.readAll().contains(abierta);
                log.close();
            }
        }
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        proceso.kill();
        proceso.waitForFinished();
        if (!visto) {
            state.SkipWithError("el programa no llegó a abrir su ventana");
            return;
        }
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double promedio = total / double(state.iterations());
    state.counters["pausas_ms"] = pasos * kPausaMs;
    state.counters["sin_pausas_ms"] = promedio - pasos * kPausaMs;
}
BENCHMARK(BM_segundo_arranque_proceso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// What the start left for a tab's first showing: the tab chosen once the window is up.
void BM_primera_vista(benchmark::State& state, int solapa) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar el arranque");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmMain> ventana;
        Entorno::arrancar(ventana);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ventana->SSTab1()->setCurrentIndex(solapa);
        ventana->repaint();
        state.PauseTiming();
        ventana.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_primera_vista, novedades, int(frmMain::kNovedades))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_primera_vista, pedidos, int(frmMain::kPedidos))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_primera_vista, configuracion, int(frmMain::kConfiguracion))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
