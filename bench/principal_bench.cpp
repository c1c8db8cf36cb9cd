// The main of every benchmark: an offscreen QApplication and es_AR regional formats, as the tests use.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/regional.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Regional::fijar(Regional::es_AR());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
