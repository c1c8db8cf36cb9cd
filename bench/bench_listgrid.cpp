// ListGrid speed and memory: loading, sorting and finding over 100,000 rows of 10 columns,
// sorting 1,000,000 rows by a text column (goal: 400 ms) and by a number, and loading and
// sorting 1,000,000 rows. Memory is reported as the process's resident size.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "grid/listgrid.h"

namespace {

using namespace ListGridCodigos;

// Resident memory of this process in megabytes.
double memoria_mb() {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith("VmRSS:")) return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Row i: a code, a description, numbers, a date and texts, as the article lists show them.
std::vector<QString> filas(int n) {
    std::vector<QString> textos;
    textos.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int h = static_cast<int>((static_cast<unsigned>(i) * 2654435761u) % 1000003u);
        textos.push_back(QStringLiteral("A%1\tArtículo de prueba %2\t%3,%4\t%5\t%6/%7/2023\tProveedor %8\tRubro %9\tx\t%10\tfin")
                             .arg(h)
                             .arg(h % 9973)
                             .arg(h % 5000)
                             .arg(h % 100, 2, 10, QLatin1Char('0'))
                             .arg(h % 77)
                             .arg(h % 28 + 1)
                             .arg(h % 12 + 1)
                             .arg(h % 300)
                             .arg(h % 40)
                             .arg(i));
    }
    return textos;
}

std::unique_ptr<ListGrid> grilla_llena(const std::vector<QString>& textos) {
    auto g = std::make_unique<ListGrid>();
    g->resize(800, 600);
    const int tipos[] = {kTipoTexto, kTipoTexto, kTipoNumero, kTipoNumero, kTipoFecha,
                         kTipoTexto, kTipoTexto, kTipoTexto, kTipoNumero, kTipoTexto};
    for (int tipo : tipos) g->AddColumn(QString(), 1000, 4, tipo);
    for (const QString& t : textos) g->AddItem(t);
    return g;
}

void BM_AddItem100k(benchmark::State& estado) {
    const auto textos = filas(100000);
    for (auto _ : estado) {
        auto g = grilla_llena(textos);
        estado.PauseTiming();
        estado.counters["memoria_MB"] = memoria_mb();
        g.reset();
        estado.ResumeTiming();
    }
}

void BM_Sort100k(benchmark::State& estado) {
    const int columna = static_cast<int>(estado.range(0));
    auto g = grilla_llena(filas(100000));
    for (auto _ : estado) {
        g->Sort(columna, kAscendente);
        g->Sort(columna, kSinOrden);
    }
}

void BM_FindItem100k(benchmark::State& estado) {
    auto g = grilla_llena(filas(100000));
    for (auto _ : estado) benchmark::DoNotOptimize(g->FindItem(QStringLiteral("no está"), 1, 2));
}

// A header click on a million rows: the grid sorted by one column (text, number), and back
// to the order of adding (which costs nothing).
void BM_OrdenUnMillon(benchmark::State& estado) {
    const int columna = static_cast<int>(estado.range(0));
    auto g = grilla_llena(filas(1000000));
    for (auto _ : estado) {
        g->Sort(columna, kAscendente);
        estado.PauseTiming();
        g->Sort(columna, kSinOrden);
        estado.ResumeTiming();
    }
}

void BM_UnMillon(benchmark::State& estado) {
    const auto textos = filas(1000000);
    for (auto _ : estado) {
        auto g = grilla_llena(textos);
        g->Sort(1, kAscendente);
        g->Sort(2, kDescendente);
        estado.counters["memoria_MB"] = memoria_mb();
    }
}

}  // namespace

BENCHMARK(BM_AddItem100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort100k)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindItem100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdenUnMillon)->Arg(1)->Arg(5)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnMillon)->Unit(benchmark::kMillisecond)->Iterations(1);
