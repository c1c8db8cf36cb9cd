// The database layer: schema upgrade of a fresh customer seed, a value by ID from a lists
// database of a million articles (beside the bare engine's floor: the same statement
// prepared once, apart and in turns), and generating that database.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "piso_motor.h"

namespace {

constexpr qint64 kMillon = 1000000;

QString generador() { return QCoreApplication::applicationDirPath() + QStringLiteral("/generar_semillas"); }

// A working folder of its own for the whole run.
QTemporaryDir& carpeta() {
    static QTemporaryDir dir;
    qputenv("BRISOLVEK_HOME", dir.path().toUtf8());
    return dir;
}

void copiar_semilla(const QString& semilla, const QString& destino) {
    QFile::remove(destino);
    QFile::copy(Carpetas::ruta_instalacion(semilla), destino);
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
}

void BM_actualizar_esquema_desde_semilla(benchmark::State& state) {
    const QString clientes = carpeta().filePath(DB_Functions::kArchivoClientes);
    copiar_semilla(QStringLiteral("Brisolvek.install"), carpeta().filePath(DB_Functions::kArchivoListas));
    for (auto _ : state) {
        state.PauseTiming();
        copiar_semilla(QStringLiteral("clientes.install"), clientes);
        state.ResumeTiming();
        Esquema_Clientes::actualizar_esquema();
    }
}
BENCHMARK(BM_actualizar_esquema_desde_semilla)->Unit(benchmark::kMillisecond);

void BM_generar_listas_de_un_millon(benchmark::State& state) {
    const QString destino = carpeta().filePath(QStringLiteral("millon.zvqadb"));
    for (auto _ : state)
        QProcess::execute(generador(), {QStringLiteral("--listas"), destino, QStringLiteral("--articulos"), QString::number(kMillon)});
}
BENCHMARK(BM_generar_listas_de_un_millon)->Iterations(1)->Unit(benchmark::kSecond);

// The lists database of a million articles in the working folder, made once.
bool listas_de_un_millon() {
    static const bool hecha = [] {
        const QString listas = carpeta().filePath(DB_Functions::kArchivoListas);
        QFile::remove(listas);
        return QProcess::execute(generador(), {QStringLiteral("--listas"), listas, QStringLiteral("--articulos"), QString::number(kMillon)}) == 0;
    }();
    return hecha;
}

// The look-up by ID, its value bound.
const QString kPorId = QStringLiteral("SELECT Descripcion FROM xls_listas WHERE ID = ?");

// A random ID (the same sequence on every benchmark).
qint64 id_al_azar(quint64& semilla) {
    semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
    return qint64(semilla >> 33) % kMillon + 1;
}

void BM_obtener_valor_por_id_en_un_millon(benchmark::State& state) {
    if (!listas_de_un_millon()) return state.SkipWithError("no se pudo generar la base de listas");
    quint64 semilla = 12345;
    for (auto _ : state) benchmark::DoNotOptimize(DB_Functions::obtener_valor(kPorId, DB_Functions::kSelectorListas, {id_al_azar(semilla)}));
}
BENCHMARK(BM_obtener_valor_por_id_en_un_millon)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: the same statement prepared once on a bare engine connection kept open, the
// same IDs bound.
void BM_valor_por_id_motor(benchmark::State& state) {
    if (!listas_de_un_millon()) return state.SkipWithError("no se pudo generar la base de listas");
    const Piso_Motor::BaseDesnuda base(carpeta().filePath(DB_Functions::kArchivoListas));
    Piso_Motor::SentenciaDesnuda sentencia(base.base(), kPorId.toUtf8());
    quint64 semilla = 12345;
    for (auto _ : state) benchmark::DoNotOptimize(sentencia.filas({id_al_azar(semilla)}));
}
BENCHMARK(BM_valor_por_id_motor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
[[maybe_unused]] const bool kPisoValorPorId = Piso_Motor::comparar("BM_obtener_valor_por_id_en_un_millon", "BM_valor_por_id_motor");

// Both in turns, 1,000 look-ups of each per turn on the same IDs.
void BM_valor_por_id_y_piso_en_turnos(benchmark::State& state) {
    if (!listas_de_un_millon()) return state.SkipWithError("no se pudo generar la base de listas");
    const Piso_Motor::BaseDesnuda base(carpeta().filePath(DB_Functions::kArchivoListas));
    Piso_Motor::SentenciaDesnuda sentencia(base.base(), kPorId.toUtf8());
    quint64 programa = 12345, piso = 12345;
    Piso_Motor::en_turnos(
        state, 1000, [&] { benchmark::DoNotOptimize(DB_Functions::obtener_valor(kPorId, DB_Functions::kSelectorListas, {id_al_azar(programa)})); },
        [&] { benchmark::DoNotOptimize(sentencia.filas({id_al_azar(piso)})); });
}
BENCHMARK(BM_valor_por_id_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
