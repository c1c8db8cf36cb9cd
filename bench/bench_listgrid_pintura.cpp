// ListGrid painting speed: one full repaint of a 1280 × 800 grid of 12 columns, on grids of
// 1,000 and 1,000,000 rows scrolled to the middle (the cost must not follow the row count).
#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <memory>

#include "grid/listgrid.h"

namespace {

using namespace ListGridCodigos;

class GrillaBanco : public ListGrid {
public:
    using ListGrid::DrawGrid;
    int filas_visibles() const { return RowLastVisible() - RowFirstVisible() + 1; }
};

std::unique_ptr<GrillaBanco> grilla(int filas) {
    auto g = std::make_unique<GrillaBanco>();
    g->setAttribute(Qt::WA_DontShowOnScreen);
    g->resize(1280, 800);
    g->show();  // the viewport takes its size
    g->SetMinVerticalOffset(1);  // about 40 rows in view
    const int tipos[] = {kTipoTexto, kTipoTexto, kTipoNumero, kTipoNumero, kTipoFecha, kTipoTexto,
                         kTipoTexto, kTipoTexto, kTipoNumero, kTipoTexto, kTipoTexto, kTipoNumero};
    int k = 0;
    for (int tipo : tipos) g->AddColumn(QString::number(k++), 1570, tipo == kTipoNumero ? 6 : 4, tipo, tipo == kTipoNumero ? QStringLiteral("#") : QString());
    for (int i = 0; i < filas; ++i)
        g->AddItem(QStringLiteral("A%1\tArtículo de prueba %2\t%3\t%4\t%5/%6/2023\tProveedor %7\tRubro %8\tx\t%9\tfin\tmás texto\t%10")
                       .arg(i)
                       .arg(i % 9973)
                       .arg(i % 5000)
                       .arg(i % 77)
                       .arg(i % 28 + 1)
                       .arg(i % 12 + 1)
                       .arg(i % 300)
                       .arg(i % 40)
                       .arg(i % 1000)
                       .arg(i));
    g->SetTotalsLineShow(true);
    g->SetRedraw(true);
    g->verticalScrollBar()->setValue(filas / 2);
    g->SetRowSelected(filas / 2 + 3, true);
    return g;
}

void BM_RepintadoCompleto(benchmark::State& estado) {
    auto g = grilla(static_cast<int>(estado.range(0)));
    for (auto _ : estado) g->DrawGrid(true);
    estado.counters["filas_visibles"] = g->filas_visibles();
    estado.counters["columnas_visibles"] = g->Cols();
}

// One repaint with a cell of 32,767 characters (the longest a text field stores) in a narrow
// column: its shortening with "..." must cost about one measuring of the text, not one per character.
void BM_RepintadoTextoLargo(benchmark::State& estado) {
    auto g = grilla(100);
    g->SetCellText(50, 1, QString(32767, QLatin1Char('W')));
    g->SetCellText(51, 1, QStringLiteral("Artículo de prueba ").repeated(1724));
    for (auto _ : estado) g->DrawGrid(true);
}

}  // namespace

BENCHMARK(BM_RepintadoTextoLargo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepintadoCompleto)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
