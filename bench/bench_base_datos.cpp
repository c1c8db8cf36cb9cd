// The database layer: schema upgrade of a fresh customer seed, a value by ID from a lists
// database of a million articles, and generating that database.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"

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

void BM_obtener_valor_por_id_en_un_millon(benchmark::State& state) {
    const QString listas = carpeta().filePath(DB_Functions::kArchivoListas);
    QFile::remove(listas);
    if (QProcess::execute(generador(), {QStringLiteral("--listas"), listas, QStringLiteral("--articulos"), QString::number(kMillon)}) != 0) {
        state.SkipWithError("no se pudo generar la base de listas");
        return;
    }
    quint64 semilla = 12345;
    for (auto _ : state) {
        semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
        const qint64 id = qint64(semilla >> 33) % kMillon + 1;
        benchmark::DoNotOptimize(DB_Functions::obtener_valor(
            QStringLiteral("SELECT Descripcion FROM xls_listas WHERE ID = ") + QString::number(id), DB_Functions::kSelectorListas));
    }
}
BENCHMARK(BM_obtener_valor_por_id_en_un_millon)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
