// The news tab over a million articles (about 470,000 news entries): "Todas" for every
// supplier into the news grid, one supplier and kind, and one entry's detail.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/novedades.h"
#include "pricelists/tab_novedades.h"
#include "shell/frmmain.h"
#include "entorno_bench.h"

namespace {

// Times the news tab through its own window: one shared environment prepares a temporary database
// folder, writes the price settings, opens the main window and takes the tab from it. The search
// benchmarks set the two combo boxes and then time only the search, while the detail benchmark
// calls the reader directly. The environment is built on first use and each benchmark skips itself
// when it did not become ready.
constexpr qint64 kMillon = 1000000;

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<frmMain> ventana;
    Tab_Novedades::SolapaNovedades* tab = nullptr;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        // Leaving here keeps listo false and the window null, which is why the benchmarks test
        // listo before they touch tab.
        if (!preparar_carpeta_bench(carpeta, kMillon)) return;
        for (const auto& [clave, valor] : {std::pair{"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "Sin redondeo"}})
            INI_Functions::grabar_parametro_ini(QString::fromLatin1(clave), QString::fromLatin1(valor));
        ventana = std::make_unique<frmMain>();
        Tab_Novedades::SolapaNovedades::Inicializar_tab_novedades(*ventana);
        tab = Tab_Novedades::SolapaNovedades::de(*ventana);
        std::printf("Novedades: %s\n",
                    DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM xls_Novedades"), DB_Functions::kSelectorListas)
                        .toUtf8()
                        .constData());
        listo = tab && tab->ComboBox_Proveedores()->count() > 1;
    }
    ~Entorno() {
        // The window goes while the silent dialogs are still installed and the folder, a member,
        // still exists.
        ventana.reset();
        Dialogos::instalar(nullptr);
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// "Buscar" with a supplier (0 "Todos", else the n-th supplier) and a kind.
void BM_buscar_novedades(benchmark::State& state, int proveedor, const char* tipo) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    e.tab->ComboBox_Proveedores()->setCurrentIndex(proveedor);
    e.tab->ComboBox_TN()->setCurrentText(QString::fromUtf8(tipo));
    for (auto _ : state) e.tab->buscar_novedades();
    state.counters["filas"] = e.tab->DataGridViewNovedades()->Rows();
}
BENCHMARK_CAPTURE(BM_buscar_novedades, todas, 0, "Todas")->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_novedades, un_proveedor_cambio_precio, 1, "Cambio de Precio")
    ->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// One entry's detail, as selecting a row shows it.
void BM_detalle_novedad(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    qint64 id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Tab_Novedades::leer_detalle_novedad(QString::number(id)));
        // Steps through scattered ids, from 1 to 400000, so successive reads are not neighbours:
        // 1, then 7920, then 318481.
        id = (id * 7919) % 400000 + 1;
    }
}
BENCHMARK(BM_detalle_novedad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
