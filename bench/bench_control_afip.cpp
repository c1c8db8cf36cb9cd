// The e-invoice cross-check's query: 100,000 stored sales, one in twenty electronic, with a
// search text and the default start date (one month back).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "entorno_bench.h"
#include "fiscal/control_afip.h"

namespace {

constexpr int kVentas = 100000;

bool preparar() {
    static QTemporaryDir dir;
    // 0 means not tried yet, 1 ready and -1 failed. It goes to -1 before the work, so a failure at
    // any point is remembered instead of filling the table again.
    static int estado = 0;
    if (estado != 0) return estado == 1;
    estado = -1;
    if (!preparar_carpeta_demo(dir)) return false;
    static const char* nombres[] = {"García", "Gómez", "Fernández", "López", "Martínez", "Pérez", "Rodríguez", "Sánchez"};
    DB_Functions::Transaccion cambio(QStringLiteral("cliente"));
    const QString sql = QStringLiteral(
        "INSERT INTO Brisolvek_facturas (fecha, letra, Puntoventa, tipo, cliente, cuit, razon_social, Total_facturado, Total_iva, "
        "FE_CAE_numero, FE_CAE_ID) VALUES (?, 'B', '3', 'Factura', 'F - CONSUMIDOR FINAL', ?, ?, 121, 21, ?, ?)");
    const QDate hoy = QDate::currentDate();
    // Dates cycle through 400 days, 250 sales on each. As 400 is a multiple of 20, electronic
    // sales fall only on days 0, 20, 40 and so on back from today. Those of day 0 are all named
    // García and those of day 20 all Martínez, so within the last month the electronic sales under
    // García are the 250 dated today.
    for (int i = 0; i < kVentas; ++i) {
        const bool electronica = i % 20 == 0;
        // The date is stored as day-first text with a fixed time. Sale 20 is dated 20 days ago,
        // belongs to "Martínez 20" and has "20" as FE_CAE_ID; a sale that isn't electronic gets an
        // empty string in both CAE columns.
        cambio.ejecutar(sql, {hoy.addDays(-(i % 400)).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00:00"),
                              QStringLiteral("20-%1-%2").arg(10000000 + i).arg(i % 10),
                              QStringLiteral("%1 %2").arg(QString::fromUtf8(nombres[i % 8])).arg(i),
                              electronica ? QStringLiteral("71234567890123") : QString(), electronica ? QString::number(i) : QString()});
    }
    cambio.confirmar();
    estado = 1;
    return true;
}

void BM_control_afip_consulta(benchmark::State& state) {
    if (!preparar()) return state.SkipWithError("no se pudo preparar la base de clientes");
    // Built once outside the loop, so the timing covers running the statement and fetching its
    // rows, not composing it.
    const auto consulta = Control_AFIP::consulta_facturas(QStringLiteral("garc"), QStringLiteral("Todos"), QDate::currentDate().addMonths(-1));
    int filas = 0;
    for (auto _ : state) filas = DB_Functions::obtener_filas(consulta.sql, QStringLiteral("cliente"), consulta.parametros).cantidad_filas();
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_control_afip_consulta)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
