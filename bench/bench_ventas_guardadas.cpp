// The saved sales search and reload on the customer database of 100,000 stored sales:
// a search matching about 1,000 of them into the dialog's grid (target under 300 ms), one
// matching all (under 2 s), and a 1,000-line stored sale loaded into a cart against a lists
// database of 1,000,000 articles (under 1 s).
#include <benchmark/benchmark.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "carts/carrito_guardado.h"
#include "carts/carritos.h"
#include "carts/frm_buscar_facturas.h"
#include "carts/grilla_carrito.h"
#include "core/ini.h"
#include "entorno_bench.h"
#include "grid/listgrid.h"

namespace {

constexpr qint64 kArticulos = 1000000;
constexpr qint64 kVentas = 100000;
constexpr int kLineas = 1000;

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    qint64 venta_grande = 0;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, kArticulos)) return;
        const QString generador = QCoreApplication::applicationDirPath() + QStringLiteral("/generar_ventas");
        if (QProcess::execute(generador, {carpeta.path(), QString::number(kVentas)}) != 0) return;
        INI_Functions::grabar_parametro_ini(QStringLiteral("decimales"), QStringLiteral("2"));
        // A saved cart of 1,000 listed articles spread over the lists.
        DB_Functions::Conexion listas;
        listas.abrir(DB_Functions::kSelectorListas);
        DB_Functions::Consulta q;
        q.abrir(QStringLiteral("SELECT Proveedor, Codigo, Descripcion, Precio FROM xls_listas WHERE ID % 997 = 0 LIMIT ") +
                    QString::number(kLineas),
                listas);
        DB_Functions::Transaccion t(QStringLiteral("cliente"));
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (nro_ticket, fecha, tipo, cliente, Descuento_habitual, forma_de_pago, "
                                  "nro_referencia, insert_timestamp) VALUES (1, '01/01/2025 10:00:00', 'Carrito', 'F - CONSUMIDOR FINAL', "
                                  "5, 'Efectivo', 'BENCH-GRANDE', '202501011000')"));
        venta_grande = t.ultimo_id();
        for (int i = 0; !q.eof(); q.mover_siguiente(), ++i)
            t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Proveedor, Codigo, Descripcion, Costo_siva, "
                                      "venta_siva, cantidad, iva, Precio_final, descripcion_nueva, ganancia, descuento) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, 2, 21, ?, ?, 30, 10)"),
                       {venta_grande, i, q.valor(0), q.valor(1), q.valor(2), q.valor(3), q.valor(3), q.valor(3).toDouble() * 2.42,
                        q.valor(2)});
        t.confirmar();
        listo = true;
    }
    ~Entorno() { Dialogos::instalar(nullptr); }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// Sale n of the generator is dated 2 January 2023 09:00 plus n times five minutes.
void buscar(benchmark::State& state, const QString& texto, const QDate& inicio) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    Carritos::FrmBuscarFacturas f;
    f.cargar();
    f.Text_buscar()->setText(texto);
    f.DTP_Inicio()->setDate(inicio);
    for (auto _ : state) f.populate_grilla_facturas();
    state.counters["filas"] = f.DataGridViewFacturas()->Rows();
}

void BM_busqueda_de_unas_mil(benchmark::State& state) { buscar(state, QStringLiteral("-"), QDate(2023, 12, 12)); }
BENCHMARK(BM_busqueda_de_unas_mil)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_busqueda_de_todas(benchmark::State& state) { buscar(state, QStringLiteral("-"), QDate(2023, 1, 1)); }
BENCHMARK(BM_busqueda_de_todas)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The statement alone, without the grid, for the search matching all.
void BM_consulta_de_todas(benchmark::State& state) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    int filas = 0;
    for (auto _ : state) filas = Carritos::buscar_facturas(QStringLiteral("-"), QDate(2023, 1, 1), QStringLiteral("Todos")).cantidad_filas();
    state.counters["filas"] = filas;
}
BENCHMARK(BM_consulta_de_todas)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_cargar_venta_de_mil_lineas(benchmark::State& state) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    ListGrid grilla;
    QLabel total;
    Carritos::preparar_grilla_carrito(grilla, 2);
    Carritos::Carrito carrito;
    carrito.numero = 2;
    carrito.grilla = &grilla;
    carrito.total = &total;
    const QString id = QString::number(entorno().venta_grande);
    for (auto _ : state) Carritos::cargar_carrito_guardado(id, carrito);
    state.counters["lineas"] = grilla.Rows();
}
BENCHMARK(BM_cargar_venta_de_mil_lineas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
