// The price-control tab over a million articles with 2,000 sentinels of five witnesses
// each: the empty sentinel search filled into its grid, and the add-witness dialog's
// search with one word and with none (every coded article that is not marked yet).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "entorno_bench.h"
#include "core/db_functions.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "pricelists/indice_busqueda.h"
#include "reports/control_precios.h"
#include "reports/frmcontrolpreciosaa.h"
#include "reports/tab_control_precios.h"
#include "shell/frmmain.h"

namespace {

constexpr qint64 kMillon = 1000000;
constexpr int kCentinelas = 2000;
constexpr int kTestigosPorCentinela = 5;

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<frmMain> ventana;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, kMillon)) return;
        for (const auto& [clave, valor] : {std::pair{"decimales", "2"}, {"redondeo", "1"}, {"Valor_Dolar", "1000"}})
            INI_Functions::grabar_parametro_ini(QString::fromLatin1(clave), QString::fromLatin1(valor));
        if (!marcar()) return;
        // The lists' search index, as the program builds it in the background at start.
        if (!Tab_Listas::Indice_Busqueda::construir()) return;
        frmMain::enganches() = {};
        Control_Precios::enganchar(frmMain::enganches());
        ventana = std::make_unique<frmMain>();
        Control_Precios::Inicializar_grillas_control_precios(*ventana);
        listo = Control_Precios::pagina(*ventana) != nullptr;
    }
    ~Entorno() { Dialogos::instalar(nullptr); }

    // Sentinels on articles spread over the list (IDs 1 to 2,000 in a new table), each with
    // five witnesses taken from elsewhere in the list.
    static bool marcar() {
        QList<DB_Functions::Sentencia> sentencias;
        const QString copia = QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo, ID_Testigo, Descripcion) "
                                             "SELECT Proveedor, Codigo, ?, ?, Descripcion FROM ") +
                              DB_Functions::tabla_listas_externa() + QStringLiteral(" WHERE ID = ?");
        for (qint64 i = 0; i < kCentinelas; ++i) sentencias << DB_Functions::Sentencia{copia, {QStringLiteral("C"), QVariant(), (i * 499) % kMillon + 1}};
        for (qint64 i = 0; i < kCentinelas; ++i)
            for (qint64 k = 1; k <= kTestigosPorCentinela; ++k)
                sentencias << DB_Functions::Sentencia{copia, {QStringLiteral("T"), double(i + 1), (i * 499 + k * 100003) % kMillon + 1}};
        return DB_Functions::ejecutar_en_transaccion(sentencias, QStringLiteral("internal"));
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// Enter in the sentinel box with nothing typed: the query and the grid with every sentinel.
void BM_buscar_centinelas(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    Control_Precios::PaginaControlPrecios* p = Control_Precios::pagina(*e.ventana);
    p->Text_buscarCentinela->clear();
    for (auto _ : state) {
        int tecla = 13;
        Control_Precios::buscar_centinelas(*e.ventana, tecla);
    }
    state.counters["centinelas"] = p->DataGridViewControl->Rows();
}
BENCHMARK(BM_buscar_centinelas)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The sentinel query alone, without the grid.
void BM_consulta_centinelas(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    const Control_Precios::Consulta c = Control_Precios::consulta_centinelas(QString(), false, 0);
    int filas = 0;
    for (auto _ : state) filas = DB_Functions::obtener_filas(c.sql, QStringLiteral("internal"), c.valores).cantidad_filas();
    state.counters["filas"] = filas;
}
BENCHMARK(BM_consulta_centinelas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The add-witness dialog's search: the query on the lists with the marks (narrowed by the
// search index when a word gives trigrams) and the grid.
void BM_buscar_para_agregar(benchmark::State& state, const char* texto) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    FrmControlPreciosAA& d = FrmControlPreciosAA::instancia(*e.ventana);
    d.TextBox_Buscar()->setText(QString::fromUtf8(texto));
    for (auto _ : state) {
        int tecla = 13;
        d.buscar_articulos_para_agregar(tecla);
    }
    state.counters["articulos"] = d.DataGridarticulosagregar()->Rows();
}
BENCHMARK_CAPTURE(BM_buscar_para_agregar, una_palabra, "taladro")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_para_agregar, vacia, "")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->ReportAggregatesOnly(true);

}  // namespace
