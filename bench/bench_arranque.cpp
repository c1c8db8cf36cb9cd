// A second start of the program on a million-article lists database: the whole start-up
// sequence with its splash window but without the splash's pauses, until the main window
// is shown and painted (the program's own work a clerk waits on), and apart from it what
// the window still loads once it is up and what a tab's first showing fills.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/enlaces.h"
#include "entorno_bench.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "core/ini.h"
#include "core/internet.h"
#include "platform/dialogos.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/secuencia_inicio.h"

namespace {

constexpr qint64 kMillon = 1000000;

struct Entorno {
    QTemporaryDir temporal;
    QDir carpeta{carpeta_de_trabajo(temporal)};
    DialogosMudos dialogos;
    bool listo = false;

    Entorno() {
        qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
        Dialogos::instalar(&dialogos);
        if (!listas_en_carpeta(carpeta, kMillon)) return;
        // No network: the update check and the usage report are not the program's own work.
        Internet_functions::pruebas::fijar_conexion(0);
        frmSplash::fijar_pausa(0);
        enlazar_subsistemas();
        // The first start copies the customer database and writes the configuration.
        std::unique_ptr<frmMain> ventana;
        listo = arrancar(ventana) == SecuenciaInicio::Resultado::Continuar && ventana && ventana->isVisible();
        INI_Functions::grabar_parametro_ini(QStringLiteral("actualizar_online"), QStringLiteral("0"));
    }
    ~Entorno() { Dialogos::instalar(nullptr); }

    // One start as the program's main runs it.
    static SecuenciaInicio::Resultado arrancar(std::unique_ptr<frmMain>& ventana) {
        frmSplash splash;
        auto principal = [&ventana] {
            if (!ventana) ventana = std::make_unique<frmMain>();
            return ventana.get();
        };
        SecuenciaInicio::Ganchos g;
        g.preparar_splash = [&splash] { splash.preparar(); };
        g.update_bar = [&splash](const QString& texto) { splash.update_bar(texto); };
        g.poner_cliente = [&principal](const QString& cliente) {
            if (cliente.isEmpty()) return;
            frmMain* v = principal();
            v->poner_cliente(cliente);
            v->cargar_al_mostrar();
        };
        g.abrir_programa = [&principal, &splash] {
            frmMain* v = principal();
            v->cargar_al_mostrar();
            v->show();
            splash.close();
        };
        SecuenciaInicio secuencia(g);
        const SecuenciaInicio::Resultado r = secuencia.ejecutar(QString());
        // The window's first paint.
        if (ventana) ventana->repaint();
        return r;
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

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
