// The price-control reports of the "Reportes" tab over a lists database of a million
// articles: 20,000 groups of a sentinel with four witnesses of other suppliers (100,000
// marks; the chosen supplier in half the groups) and 500 discount rules in the rules grid.
// "Control de Precios" is timed from the supplier's choice to the painted chart, the detail
// report (about 50,000 rows) to its filled grid.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "entorno_bench.h"
#include "grid/listgrid.h"
#include "platform/chartkit.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/reglas_precio.h"
#include "reports/comparacion_precios.h"
#include "reports/reporte_control_precios.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"

namespace {

constexpr int kGrupos = 20000;
constexpr int kReglas = 500;

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<frmMain> ventana;
    TabReportes* tab = nullptr;
    QString elegido;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, 1000000)) return;
        const DB_Functions::Filas proveedores = DB_Functions::obtener_filas(
            QStringLiteral("SELECT Proveedor FROM xls_Proveedores ORDER BY Proveedor"), DB_Functions::kSelectorListas);
        if (!proveedores.es_tabla() || proveedores.cantidad_filas() < 5) return;
        QStringList nombres;
        for (int i = 0; i < proveedores.cantidad_filas(); ++i) nombres << proveedores.valor(0, i).toString();
        elegido = nombres.first();
        if (!marcar(nombres)) return;

        TabReportes::reporte_control_precios() = &Comparacion_Precios::reporte_control_precios;
        TabReportes::reporte_control_precios_detalle() = &Comparacion_Precios::reporte_control_precios_detalle;
        ventana = std::make_unique<frmMain>();
        ventana->resize(1280, 1024);
        ventana->Text_dolar()->setText(QStringLiteral("1050,5"));
        reglas(*ventana->DataGridViewProveedores(), nombres);
        TabReportes::cargar_combo_reportes(*ventana);
        tab = TabReportes::de(*ventana);
        listo = tab != nullptr;
    }
    ~Entorno() { Dialogos::instalar(nullptr); }

    // Group g: the article g of each supplier's first codes. Even groups: the chosen supplier's
    // sentinel and four others; odd groups: a sentinel and witnesses of the other suppliers.
    static bool marcar(const QStringList& nombres) {
        QList<QStringList> codigos;
        for (const QString& p : nombres) {
            const DB_Functions::Filas filas =
                DB_Functions::obtener_filas(QStringLiteral("SELECT Codigo FROM xls_listas WHERE Proveedor = ? ORDER BY ID LIMIT ?"),
                                            DB_Functions::kSelectorListas, {p, kGrupos});
            if (!filas.es_tabla() || filas.cantidad_filas() < kGrupos) return false;
            QStringList c;
            for (int i = 0; i < kGrupos; ++i) c << filas.valor(0, i).toString();
            codigos << c;
        }
        try {
            DB_Functions::Transaccion t(QStringLiteral("internal"));
            const QString insertar = QStringLiteral(
                "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Descripcion, Tipo, ID_Testigo) VALUES (?, ?, '', ?, ?)");
            const int n = int(nombres.size());
            for (int g = 0; g < kGrupos; ++g) {
                // Five of the suppliers; the chosen one (0) only in the even groups.
                QList<int> cuales;
                if (g % 2 == 0) cuales << 0;
                for (int k = 1; cuales.size() < 5; ++k) cuales << 1 + (g + k) % (n - 1);
                t.ejecutar(insertar, {nombres[cuales[0]], codigos[cuales[0]][g], QStringLiteral("C"), QVariant()});
                const qint64 centinela = t.ultimo_id();
                for (int k = 1; k < 5; ++k) t.ejecutar(insertar, {nombres[cuales[k]], codigos[cuales[k]][g], QStringLiteral("T"), centinela});
            }
            t.confirmar();
            return true;
        } catch (const ErrorBrisolvek&) {
            return false;
        }
    }

    // 500 rules: each supplier's whole list, then group rules and article rules.
    static void reglas(ListGrid& grilla, const QStringList& nombres) {
        Tab_Listas::Inicializar_grilla_reglas(grilla);
        const DB_Functions::Filas pares = DB_Functions::obtener_filas(
            QStringLiteral("SELECT DISTINCT Proveedor, Grupo FROM xls_listas ORDER BY 1, 2"), DB_Functions::kSelectorListas);
        for (int i = 0; i < kReglas; ++i) {
            QString fila;
            if (i < nombres.size()) {
                fila = nombres[i] + QStringLiteral("\tGeneral para la lista\t\t10+5\t30");
            } else if (pares.es_tabla()) {
                const int par = i % pares.cantidad_filas();
                const QString articulo = i % 2 ? QStringLiteral("Todos los articulos del grupo") : QStringLiteral("ART-%1 - Artículo").arg(i);
                fila = pares.valor(0, par).toString() + QLatin1Char('\t') + pares.valor(1, par).toString() + QLatin1Char('\t') + articulo +
                       QStringLiteral("\t12-3\t25");
            }
            grilla.AddItem(fila);
        }
    }

    void elegir(const QString& reporte) {
        tab->Combo_reportes()->setCurrentIndex(tab->Combo_reportes()->findText(reporte));
    }
    // The user's choice of the supplier in the filter box.
    void elegir_proveedor() {
        QComboBox* c = tab->Combo_reportes_clientes();
        c->setCurrentIndex(c->findText(elegido));
        Q_EMIT c->activated(c->currentIndex());
    }
};

Entorno& entorno() {
    static Entorno e;
    // The window goes with the application, not after it.
    static const bool cierre = [] {
        qAddPostRoutine([] { entorno().ventana.reset(); });
        return true;
    }();
    (void)cierre;
    return e;
}

void BM_control_de_precios(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base");
        return;
    }
    e.elegir(QStringLiteral("Control de Precios"));
    for (auto _ : state) {
        e.elegir_proveedor();
        benchmark::DoNotOptimize(e.tab->RMChartX1()->grab());
    }
    state.counters["filas"] = e.tab->ListGrid_reportes()->Rows();
}
BENCHMARK(BM_control_de_precios)->Unit(benchmark::kMillisecond);

// The statement and the comparison alone, without the tab.
void BM_comparacion_sin_ventana(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base");
        return;
    }
    const QStringList proveedores = Comparacion_Precios::proveedores_de_listas();
    const Tab_Listas::ReglasPrecio reglas(Tab_Listas::filas_reglas(*e.ventana->DataGridViewProveedores()));
    for (auto _ : state) {
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        conexion.abrir(QStringLiteral("internal"));
        const DB_Functions::Sentencia s = Comparacion_Precios::query_control_precios(e.elegido, 1050.5);
        consulta.abrir(s.sql, conexion, s.parametros);
        benchmark::DoNotOptimize(Comparacion_Precios::comparar(consulta, proveedores, e.elegido, reglas));
    }
}
BENCHMARK(BM_comparacion_sin_ventana)->Unit(benchmark::kMillisecond);

void BM_control_de_precios_detalle(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base");
        return;
    }
    e.elegir(QStringLiteral("Control de Precios (Detalle)"));
    for (auto _ : state) {
        e.elegir_proveedor();
        benchmark::DoNotOptimize(e.tab->ListGrid_reportes()->grab());
    }
    state.counters["filas"] = e.tab->ListGrid_reportes()->Rows();
}
BENCHMARK(BM_control_de_precios_detalle)->Unit(benchmark::kMillisecond);

}  // namespace
