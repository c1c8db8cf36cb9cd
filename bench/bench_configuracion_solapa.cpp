// The "Configuración" tab's first showing on a million-article lists database, once the
// program has started: the fills it left for that moment (the rules box's supplier list,
// which fills the group and article lists of its first supplier), beside the bare engine
// running the same statements on a connection kept open.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "arranque_bench.h"
#include "core/carpetas.h"
#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "grid/listgrid.h"
#include "piso_motor.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/reglas_descuento.h"

namespace {

const QByteArray kProveedores = QByteArrayLiteral("SELECT DISTINCT Proveedor FROM xls_proveedores ORDER BY Proveedor");

// What the first showing chose, read from a window that has shown the tab: the supplier
// and group whose lists it filled and the articles it left out (those with a rule).
struct Eleccion {
    QString proveedor, grupo;
    QStringList excluidos;
    int grupos = 0, articulos = 0;
};

std::unique_ptr<frmMain> ventana_iniciada() {
    std::unique_ptr<frmMain> ventana;
    EntornoArranque::arrancar(ventana);
    QCoreApplication::processEvents();
    return ventana;
}

const Eleccion& eleccion() {
    static const Eleccion e = [] {
        Eleccion r;
        if (!EntornoArranque::de_la_corrida().listo) return r;
        const std::unique_ptr<frmMain> ventana = ventana_iniciada();
        ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
        r.proveedor = ventana->Combo_proveedor()->currentText();
        r.grupo = ventana->Combo_grupo()->currentText();
        r.excluidos = Reglas_Descuento::articulos_con_regla(Tab_Listas::filas_reglas(*ventana->DataGridViewProveedores()), r.proveedor, r.grupo);
        r.grupos = ventana->Combo_grupo()->count();
        r.articulos = ventana->Combo_articulo()->count();
        return r;
    }();
    return e;
}

// The tab chosen on a window just started (its start not timed); the layout and paint
// that follow are timed apart (luego_ms).
void BM_primera_vista_configuracion(benchmark::State& state) {
    if (!EntornoArranque::de_la_corrida().listo) return state.SkipWithError("no se pudo preparar el arranque");
    const Eleccion& e = eleccion();
    double luego = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmMain> ventana = ventana_iniciada();
        state.ResumeTiming();
        ventana->SSTab1()->setCurrentIndex(frmMain::kConfiguracion);
        state.PauseTiming();
        QElapsedTimer reloj;
        reloj.start();
        QCoreApplication::processEvents();
        ventana->repaint();
        luego += double(reloj.nsecsElapsed()) / 1e6;
        if (ventana->Combo_articulo()->count() != e.articulos) state.SkipWithError("la lista de artículos cambió entre vistas");
        ventana.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["luego_ms"] = benchmark::Counter(luego, benchmark::Counter::kAvgIterations);
    state.counters["grupos"] = e.grupos;
    state.counters["articulos"] = e.articulos;
}
BENCHMARK(BM_primera_vista_configuracion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

// The floor: the supplier list, the first supplier's groups and the first group's articles
// on a bare engine connection with the databases' text comparison.
void BM_solapa_configuracion_motor(benchmark::State& state) {
    if (!EntornoArranque::de_la_corrida().listo) return state.SkipWithError("no se pudo preparar el arranque");
    const Eleccion& e = eleccion();
    const Piso_Motor::BaseDesnuda base(Carpetas::ruta_programa(DB_Functions::kArchivoListas));
    Comparacion_Texto::registrar(base.base());
    const QByteArray grupos = Reglas_Descuento::consulta_grupos().toUtf8();
    const QByteArray articulos = Reglas_Descuento::consulta_articulos(int(e.excluidos.size())).toUtf8();
    QVariantList valores{e.proveedor, e.grupo};
    for (const QString& articulo : e.excluidos) valores << articulo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(base.filas(kProveedores));
        benchmark::DoNotOptimize(base.filas(grupos, {e.proveedor}));
        benchmark::DoNotOptimize(base.filas(articulos, valores));
    }
}
BENCHMARK(BM_solapa_configuracion_motor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

[[maybe_unused]] const bool kPiso = Piso_Motor::comparar("BM_primera_vista_configuracion", "BM_solapa_configuracion_motor");

}  // namespace
