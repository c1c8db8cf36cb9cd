// A second start of the program on a million-article lists database: the whole start-up
// sequence with its splash window but without the splash's pauses, until the main window
// is shown and painted (the program's own work a clerk waits on), and apart from it what
// the window still loads once it is up and what a tab's first showing fills.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "arranque_bench.h"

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
