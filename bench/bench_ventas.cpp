// Stored sales against 100,000 stored sales and the lists database of a million articles:
// storing a sale of 20 lines (its look-ups included), a sale by reference, and the latest
// sale of a buyer's document number.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "grid/listgrid.h"
#include "invoicing/items_carrito.h"
#include "invoicing/venta_guardada.h"

namespace {

constexpr qint64 kArticulos = 1000000;
constexpr qint64 kVentas = 100000;

QString herramienta(const char* nombre) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(nombre); }

// One working folder for the whole run, filled once.
bool preparar() {
    static QTemporaryDir dir;
    static int estado = 0;
    if (estado == 0) {
        qputenv("BRISOLVEK_HOME", dir.path().toUtf8());
        const QString clientes = dir.filePath(DB_Functions::kArchivoClientes);
        QFile::copy(Carpetas::ruta_instalacion(QStringLiteral("clientes.install")), clientes);
        QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner);
        const bool ok =
            QProcess::execute(herramienta("generar_semillas"), {QStringLiteral("--listas"), dir.filePath(DB_Functions::kArchivoListas),
                                                                QStringLiteral("--articulos"), QString::number(kArticulos)}) == 0 &&
            QProcess::execute(herramienta("generar_ventas"), {dir.path(), QString::number(kVentas)}) == 0;
        estado = ok ? 1 : -1;
    }
    return estado == 1;
}

void BM_guardar_venta_de_20_lineas(benchmark::State& state) {
    if (!preparar()) return state.SkipWithError("no se pudieron generar las bases");
    ListGrid carrito;
    for (int c = 0; c < 13; ++c) carrito.AddColumn();
    for (int i = 0; i < 20; ++i)
        carrito.AddItem(QStringLiteral("2\tArtículo %1\t121\t242\t21\t%2\t30\t10\t0\t50\t\t\t").arg(i).arg(i * 49999 + 17));
    int n = 0;
    for (auto _ : state) {
        Facturacion::DatosCabecera c;
        c.fecha = QDateTime::currentDateTime();
        c.letra = QStringLiteral("B");
        c.tipo = QStringLiteral("Factura a emitir");
        c.cuit = QStringLiteral("20123456786");
        c.Total = c.Total_facturado = QStringLiteral("4840");
        c.nro_referencia = QStringLiteral("BENCH-%1").arg(++n);
        const auto items = Facturacion::armar_items_carrito(carrito, 1, false);
        benchmark::DoNotOptimize(Facturacion::guardar_venta(
            Facturacion::armar_venta(c, items, Facturacion::documentos_con_referencia(c.nro_referencia))));
    }
}
BENCHMARK(BM_guardar_venta_de_20_lineas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_venta_por_referencia(benchmark::State& state) {
    if (!preparar()) return state.SkipWithError("no se pudieron generar las bases");
    const QDateTime inicio(QDate(2023, 1, 2), QTime(9, 0, 0));
    quint64 semilla = 7;
    for (auto _ : state) {
        semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
        const QString referencia = inicio.addSecs(qint64((semilla >> 33) % kVentas) * 300).toString(QStringLiteral("yyMMdd-hhmmss"));
        benchmark::DoNotOptimize(DB_Functions::obtener_filas(QStringLiteral("SELECT * FROM Brisolvek_facturas WHERE nro_referencia = ?"),
                                                             QStringLiteral("internal"), {referencia}));
    }
}
BENCHMARK(BM_venta_por_referencia)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ultima_venta_de_un_documento(benchmark::State& state) {
    if (!preparar()) return state.SkipWithError("no se pudieron generar las bases");
    quint64 semilla = 11;
    for (auto _ : state) {
        semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
        const quint64 cliente = (semilla >> 33) % 5000;  // the generator's buyers
        const QString cuit = QStringLiteral("20%1%2").arg(10000000 + cliente).arg(cliente % 10);
        benchmark::DoNotOptimize(DB_Functions::obtener_filas(
            QStringLiteral("SELECT * FROM Brisolvek_facturas WHERE cuit = ? ORDER BY id DESC LIMIT 1"), QStringLiteral("internal"), {cuit}));
    }
}
BENCHMARK(BM_ultima_venta_de_un_documento)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
