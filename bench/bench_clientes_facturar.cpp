// The invoicing dialog's customer search: one key over a register of 20,000 clients (and
// a few thousand providers that the search leaves out).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "entorno_bench.h"
#include "invoicing/clientes_venta.h"

namespace {

constexpr int kClientes = 20000;
constexpr int kProveedores = 3000;

// One working folder for the whole run, filled once.
bool preparar() {
    // The folder is static because both benchmarks use its database after this function returns.
    // estado is 0 before the first attempt, 1 when the data is ready and -1 after a failure.
    static QTemporaryDir dir;
    static int estado = 0;
    if (estado != 0) return estado == 1;
    // Marked as failed before the work starts, so an early return or an exception leaves it that
    // way and later calls don't insert the rows a second time.
    estado = -1;
    if (!preparar_carpeta_demo(dir)) return false;
    static const char* nombres[] = {"García", "Gómez", "Fernández", "López", "Martínez", "Pérez", "Rodríguez", "Sánchez"};
    static const char* calles[] = {"San Martín", "Belgrano", "Rivadavia", "Mitre", "Sarmiento", "Corrientes"};
    // A single transaction for the 23,000 inserts avoids the cost of a commit per row.
    DB_Functions::Transaccion cambio(QStringLiteral("Internal"));
    const QString sql = QStringLiteral(
        "INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, DESCUENTO, TIPO, TIPO_DOC, TIPO_RECORD) "
        "VALUES (?, ?, ?, ?, ?, 'F - CONSUMIDOR FINAL', 'CUIT', ?)");
    for (int i = 0; i < kClientes + kProveedores; ++i) {
        // The first 20,000 rows are clients and the last 3,000 providers. Both draw on the same
        // names and streets, so only TIPO_RECORD tells the search which ones to leave out.
        const bool cliente = i < kClientes;
        // Values derive from i, so each run gets the same register. Row 9 is "Gómez 9", CUIT
        // 20-10000009-9, address "Mitre 9", "Provincia 9" and a discount of 4.5. The last CUIT
        // digit is just i % 10, not a computed check digit.
        cambio.ejecutar(sql, {QStringLiteral("%1 %2").arg(QString::fromUtf8(nombres[i % 8])).arg(i),
                              QStringLiteral("20-%1-%2").arg(10000000 + i).arg(i % 10),
                              QStringLiteral("%1 %2").arg(QString::fromUtf8(calles[i % 6])).arg(i % 3000),
                              QStringLiteral("Provincia %1").arg(i % 24), double(i % 20) / 2,
                              cliente ? QStringLiteral("Cliente") : QStringLiteral("Proveedor Varios")});
    }
    cambio.confirmar();
    estado = 1;
    return true;
}

void BM_busqueda_de_clientes_una_tecla(benchmark::State& state) {
    if (!preparar()) return state.SkipWithError("no se pudo preparar el registro de clientes");
    // The benchmark's argument picks one of these, so the range registered below must match the
    // list's length. "garc" fits the name García, given to one client in eight (2,500); "20-1000"
    // begins the CUIT of the first 10,000 rows; "zzzz" occurs in none of the generated texts.
    const QStringList filtros = {QStringLiteral("g"), QStringLiteral("ga"), QStringLiteral("gar"), QStringLiteral("garc"),
                                 QStringLiteral("san m"), QStringLiteral("20-1000"), QStringLiteral("zzzz")};
    const QString filtro = filtros[state.range(0)];
    qsizetype filas = 0;
    for (auto _ : state) filas = Facturacion::buscar_clientes(filtro).size();
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_busqueda_de_clientes_una_tecla)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The first key after the register changed (a client saved between two keys): the search
// reads the register again.
void BM_busqueda_de_clientes_tras_un_cambio(benchmark::State& state) {
    if (!preparar()) return state.SkipWithError("no se pudo preparar el registro de clientes");
    qsizetype filas = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The number grows with each iteration, so the phone written differs from the one before
        // and the row really changes. The write itself is not timed.
        DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_clientes SET TELEFONO = ? WHERE ID = 1"), QStringLiteral("Internal"),
                                   {QString::number(++n)});
        state.ResumeTiming();
        // Same text every time, so the changed register is what sets this search apart from a
        // repeated one.
        filas = Facturacion::buscar_clientes(QStringLiteral("ga")).size();
    }
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_busqueda_de_clientes_tras_un_cambio)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
