// Stored sales against 100,000 stored sales and the lists database of a million articles:
// storing a sale of 20 lines (its look-ups included), a sale by reference, and the latest
// sale of a buyer's document number, the last two beside the bare engine's floor (the same
// statement prepared once), apart and in turns.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "generador_ventas.h"
#include "grid/listgrid.h"
#include "invoicing/items_carrito.h"
#include "invoicing/venta_guardada.h"
#include "piso_motor.h"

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
            Facturacion::armar_venta(c, items, Facturacion::VentaReemplazada{c.nro_referencia})));
    }
}
BENCHMARK(BM_guardar_venta_de_20_lineas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference of a random stored sale (the same sequence on every benchmark).
QString referencia_al_azar(quint64& semilla) {
    static const QDateTime inicio(QDate(2023, 1, 2), QTime(9, 0, 0));
    semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
    return inicio.addSecs(qint64((semilla >> 33) % kVentas) * 300).toString(QStringLiteral("yyMMdd-hhmmss"));
}

// A document number of one of the generator's buyers, at random.
QString documento_al_azar(quint64& semilla) {
    semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
    return Generador_Ventas::cuit_cliente((semilla >> 33) % 5000);
}

// The values a look-up is asked with, made before any timing (making one costs a fifth of
// the floor's look-up): the same sequence on every benchmark, taken in a ring.
class Valores {
public:
    Valores(QString (*valor)(quint64&), quint64 semilla) {
        lista_.reserve(kCantidad);
        for (int i = 0; i < kCantidad; ++i) lista_.push_back({valor(semilla)});
    }
    const QVariantList& siguiente() {
        const QVariantList& v = lista_[siguiente_];
        siguiente_ = (siguiente_ + 1) % kCantidad;
        return v;
    }

private:
    static constexpr int kCantidad = 4096;
    std::vector<QVariantList> lista_;
    int siguiente_ = 0;
};

const QString kPorReferencia = QStringLiteral("SELECT * FROM Brisolvek_facturas WHERE nro_referencia = ?");
const QString kUltimaDeDocumento = QStringLiteral("SELECT * FROM Brisolvek_facturas WHERE cuit = ? ORDER BY id DESC LIMIT 1");

void BM_consulta_programa(benchmark::State& state, const QString& sql, QString (*valor)(quint64&), quint64 semilla) {
    if (!preparar()) return state.SkipWithError("no se pudieron generar las bases");
    Valores valores(valor, semilla);
    for (auto _ : state) benchmark::DoNotOptimize(DB_Functions::obtener_filas(sql, QStringLiteral("internal"), valores.siguiente()));
}
BENCHMARK_CAPTURE(BM_consulta_programa, venta_por_referencia, kPorReferencia, &referencia_al_azar, 7)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_consulta_programa, ultima_venta_de_un_documento, kUltimaDeDocumento, &documento_al_azar, 11)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floors: the same statements, prepared once on a bare engine connection kept open
// (as the program keeps its statements), with the same values bound, each row's columns
// made the QVariants the program's layer hands its caller.
void BM_consulta_motor(benchmark::State& state, const QString& sql, QString (*valor)(quint64&), quint64 semilla) {
    if (!preparar()) return state.SkipWithError("no se pudieron generar las bases");
    const Piso_Motor::BaseDesnuda base(DB_Functions::cadena_conexion_clientes());
    Piso_Motor::SentenciaDesnuda sentencia(base.base(), sql.toUtf8());
    Valores valores(valor, semilla);
    for (auto _ : state) benchmark::DoNotOptimize(sentencia.filas_en_variantes(valores.siguiente()));
}
BENCHMARK_CAPTURE(BM_consulta_motor, venta_por_referencia, kPorReferencia, &referencia_al_azar, 7)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_consulta_motor, ultima_venta_de_un_documento, kUltimaDeDocumento, &documento_al_azar, 11)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
[[maybe_unused]] const bool kPisos =
    Piso_Motor::comparar("BM_consulta_programa/venta_por_referencia", "BM_consulta_motor/venta_por_referencia") &&
    Piso_Motor::comparar("BM_consulta_programa/ultima_venta_de_un_documento", "BM_consulta_motor/ultima_venta_de_un_documento");

// The look-up and its floor in turns, 200 calls of each per turn, on the same values.
void BM_consulta_y_piso_en_turnos(benchmark::State& state, const QString& sql, QString (*valor)(quint64&), quint64 semilla) {
    if (!preparar()) return state.SkipWithError("no se pudieron generar las bases");
    const Piso_Motor::BaseDesnuda base(DB_Functions::cadena_conexion_clientes());
    Piso_Motor::SentenciaDesnuda sentencia(base.base(), sql.toUtf8());
    Valores programa(valor, semilla), piso(valor, semilla);
    Piso_Motor::en_turnos(
        state, 200,
        [&] { benchmark::DoNotOptimize(DB_Functions::obtener_filas(sql, QStringLiteral("internal"), programa.siguiente())); },
        [&] { benchmark::DoNotOptimize(sentencia.filas_en_variantes(piso.siguiente())); });
}
BENCHMARK_CAPTURE(BM_consulta_y_piso_en_turnos, venta_por_referencia, kPorReferencia, &referencia_al_azar, 7)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_consulta_y_piso_en_turnos, ultima_venta_de_un_documento, kUltimaDeDocumento, &documento_al_azar, 11)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
