// The report charts with data of many rows, and the facsimile's print copy by how deep its
// template nests tables.
//   - A pie of 500 and of 5,000 customers drawn and then thrown away for the next report (the
//     report "Ventas con una forma de pago" over years of sales), beside Qt Charts drawing the
//     20 slices the kit shows, each with its legend entry, and throwing them away.
//   - A chart whose title, labels and value texts come from outside and are hostile to a
//     rich-text engine (a 168 KB text, 16 nested tables in 263 bytes, 300 "&", each escaped
//     to five letters), as a pie with its legend and as bars with their axis, beside Qt
//     Charts drawing the same charts with short plain labels.
//   - 2,000 and 20,000 equal bar labels told apart, beside putting as many distinct texts in
//     a set.
//   - The print copy of the shipped template wrapped in tables, up to the deepest a template may
//     go and three levels beyond, beside QTextDocument laying out the shipped template alone.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLegend>
#include <QPieSeries>
#include <QPrinter>
#include <QSet>
#include <QTextDocument>
#include <QValueAxis>

#include "core/carpetas.h"
#include "fiscal/facsimil_impresion.h"
#include "piso_motor.h"
#include "platform/chartkit.h"

namespace {

void BM_torta_de_clientes(benchmark::State& estado) {
    const int clientes = int(estado.range(0));
    DatosGrafico datos;
    for (int i = 0; i < clientes; ++i) {
        const double valor = (i * 7919) % 100000 + 0.5;
        datos << DatoGrafico{QStringLiteral("Cliente %1").arg(i), valor, QString::number(valor, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))};
    }
    ChartKit kit;
    kit.resize(793, 305);
    for (auto _ : estado) {
        kit.StartChart();
        kit.AddPlotArea();
        kit.AddLegend(ChartKit::Leyenda{});
        kit.AddPieSeries(ChartKit::Torta{});
        kit.SetData(datos);
        kit.PaintChart(true);
        kit.grab();  // laid out and drawn
        kit.ShowEmptyChart();
    }
}
BENCHMARK(BM_torta_de_clientes)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_torta_qt(benchmark::State& estado) {
    QChartView vista;
    vista.resize(793, 305);
    for (auto _ : estado) {
        auto* grafico = new QChart();
        auto* serie = new QPieSeries(grafico);
        for (int i = 0; i < ChartKit::kPorcionesMaximas; ++i) serie->append(QStringLiteral("Cliente %1").arg(i), i + 1)->setLabelVisible(true);
        grafico->addSeries(serie);
        grafico->legend()->setAlignment(Qt::AlignRight);
        QChart* anterior = vista.chart();
        vista.setChart(grafico);
        delete anterior;
        vista.grab();
        anterior = vista.chart();
        vista.setChart(new QChart());
        delete anterior;
    }
}
BENCHMARK(BM_torta_qt)->Unit(benchmark::kMillisecond);

// The hostile texts, by the benchmark's argument.
QString texto_hostil(int64_t cual) {
    switch (cual) {
    case 0: return QStringLiteral("Cable <10m> & <b>oferta</b> ").repeated(6000);
    case 1: return QStringLiteral("<table><tr><td>").repeated(16) + QStringLiteral("<b>Proveedor</b> Sur <10m>").left(23);
    default: return QString(300, QLatin1Char('&'));
    }
}

constexpr int kBarrasHostiles = 12;

// A pie of 12 slices with its legend and a chart of 12 bars with its category axis, each
// drawn and thrown away: every label, value text and title the hostile text (with its number,
// so that the labels differ).
void BM_grafico_etiqueta_hostil(benchmark::State& estado) {
    const QString hostil = texto_hostil(estado.range(0));
    DatosGrafico datos;
    for (int i = 0; i < kBarrasHostiles; ++i) datos << DatoGrafico{hostil + QString::number(i), double(i + 1), hostil};
    ChartKit kit;
    kit.resize(793, 305);
    for (auto _ : estado) {
        for (const bool torta : {true, false}) {
            kit.StartChart();
            kit.AddPlotArea();
            kit.AddTitle(hostil, 0xFF000000, 12, true);
            if (torta) {
                kit.AddLegend(ChartKit::Leyenda{});
                kit.AddPieSeries(ChartKit::Torta{});
            } else {
                kit.AddDataAxis(ChartKit::EjeValores{});
                kit.AddLabelAxis(ChartKit::EjeCategorias{});
                kit.AddBarSeries(ChartKit::Barras{});
            }
            kit.SetData(datos);
            kit.PaintChart(true);
            kit.grab();
        }
    }
    estado.SetLabel(QStringLiteral("%1 letras").arg(hostil.size()).toStdString());
}
BENCHMARK(BM_grafico_etiqueta_hostil)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_grafico_etiqueta_corta_qt(benchmark::State& estado) {
    QChartView vista;
    vista.resize(793, 305);
    for (auto _ : estado) {
        for (const bool torta : {true, false}) {
            auto* grafico = new QChart();
            grafico->setTitle(QStringLiteral("Proveedores"));
            if (torta) {
                auto* serie = new QPieSeries(grafico);
                for (int i = 0; i < kBarrasHostiles; ++i)
                    serie->append(QStringLiteral("Proveedor %1").arg(i), i + 1)->setLabelVisible(true);
                grafico->addSeries(serie);
                grafico->legend()->setAlignment(Qt::AlignRight);
            } else {
                auto* conjunto = new QBarSet(QString());
                QStringList categorias;
                for (int i = 0; i < kBarrasHostiles; ++i) {
                    *conjunto << i + 1;
                    categorias << QStringLiteral("Proveedor %1").arg(i);
                }
                auto* serie = new QBarSeries(grafico);
                serie->append(conjunto);
                grafico->addSeries(serie);
                auto* eje = new QBarCategoryAxis(grafico);
                eje->append(categorias);
                grafico->addAxis(eje, Qt::AlignBottom);
                serie->attachAxis(eje);
                auto* escala = new QValueAxis(grafico);
                grafico->addAxis(escala, Qt::AlignLeft);
                serie->attachAxis(escala);
                grafico->legend()->hide();
            }
            QChart* anterior = vista.chart();
            vista.setChart(grafico);
            delete anterior;
            vista.grab();
        }
    }
}
BENCHMARK(BM_grafico_etiqueta_corta_qt)->Unit(benchmark::kMillisecond);

void BM_etiquetas_repetidas(benchmark::State& estado) {
    const QStringList etiquetas(estado.range(0), QStringLiteral("Consumidor final"));
    for (auto _ : estado) benchmark::DoNotOptimize(ChartKit::distinguir(etiquetas));
}
BENCHMARK(BM_etiquetas_repetidas)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_etiquetas_distintas_qt(benchmark::State& estado) {
    QStringList etiquetas;
    for (int i = 0; i < estado.range(0); ++i) etiquetas << QStringLiteral("Consumidor final %1").arg(i);
    for (auto _ : estado) {
        QSet<QString> tomadas;
        for (const QString& e : etiquetas) tomadas.insert(e);
        benchmark::DoNotOptimize(tomadas);
    }
}
BENCHMARK(BM_etiquetas_distintas_qt)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

QString plantilla_instalada() {
    QFile f(Carpetas::ruta_instalacion(QStringLiteral("factura.install")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The shipped template (two tables deep) wrapped to `profundidad` tables one inside another,
// laid out without the template's check: up to the deepest a template may go, and beyond.
void BM_copia_por_profundidad(benchmark::State& estado) {
    const int envolturas = int(estado.range(0)) - 2;
    const QString pagina = QStringLiteral("<table><tr><td>\n").repeated(envolturas) + plantilla_instalada() +
                           QStringLiteral("</td></tr></table>\n").repeated(envolturas);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    for (auto _ : estado) {
        const Impresora_Fiscal::Copia_Paginada copia(pagina, QString(), QString(), QString(), impresora);
        benchmark::DoNotOptimize(copia.paginas().size());
    }
}
BENCHMARK(BM_copia_por_profundidad)->DenseRange(2, Impresora_Fiscal::kTablasAnidadas + 3)->Unit(benchmark::kMillisecond);

void BM_plantilla_qt(benchmark::State& estado) {
    const QString pagina = plantilla_instalada();
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    for (auto _ : estado) {
        QTextDocument documento;
        documento.documentLayout()->setPaintDevice(&impresora);
        documento.setHtml(pagina);
        documento.setTextWidth(impresora.width());
        benchmark::DoNotOptimize(documento.size());
    }
}
BENCHMARK(BM_plantilla_qt)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kPisos =
    Piso_Motor::comparar("BM_torta_de_clientes/500", "BM_torta_qt") && Piso_Motor::comparar("BM_torta_de_clientes/5000", "BM_torta_qt") &&
    Piso_Motor::comparar("BM_grafico_etiqueta_hostil/0", "BM_grafico_etiqueta_corta_qt") &&
    Piso_Motor::comparar("BM_grafico_etiqueta_hostil/1", "BM_grafico_etiqueta_corta_qt") &&
    Piso_Motor::comparar("BM_grafico_etiqueta_hostil/2", "BM_grafico_etiqueta_corta_qt") &&
    Piso_Motor::comparar("BM_etiquetas_repetidas/2000", "BM_etiquetas_distintas_qt/2000") &&
    Piso_Motor::comparar("BM_etiquetas_repetidas/20000", "BM_etiquetas_distintas_qt/20000") &&
    Piso_Motor::comparar("BM_copia_por_profundidad/2", "BM_plantilla_qt") &&
    Piso_Motor::comparar("BM_copia_por_profundidad/6", "BM_plantilla_qt") &&
    Piso_Motor::comparar("BM_copia_por_profundidad/9", "BM_plantilla_qt");

}  // namespace
