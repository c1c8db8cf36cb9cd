// The chart control offscreen: the parts of each chart kind, the empty chart, the picture.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QImageReader>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QTemporaryDir>
#include <QValueAxis>
#include <algorithm>
#include <numeric>

#include "platform/chartkit.h"
#include "support/grafico_prueba.h"

namespace {

class ChartKitPrueba : public ::testing::Test {
protected:
    ChartKitPrueba() {
        kit.resize(793, 305);
        kit.SetDecimalSeparator(QLatin1Char(','));
    }
    void comenzar() {
        kit.StartChart();
        kit.SetBackColor(0xFFDCDCDC);
        kit.SetFontName(QStringLiteral("Tahoma"));
        kit.AddPlotArea();
        kit.SetPlotArea(5, 5, -5, -5);
        kit.SetFooter(QStringLiteral("Brisolvek"));
        kit.AddTitle(QStringLiteral("Título"), 0xFF000000, 12, true);
    }
    // A chart of one bar series alone.
    void pintar_barras(const DatosGrafico& datos, bool acostada, bool etiquetas) {
        comenzar();
        ChartKit::Barras b;
        b.acostada = acostada;
        b.etiquetas = etiquetas;
        kit.AddBarSeries(b);
        kit.SetData(datos);
        kit.PaintChart(true);
    }
    QAbstractBarSeries* barras() const {
        for (QAbstractSeries* s : kit.grafico()->series())
            if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) return b;
        return nullptr;
    }
    QAbstractAxis* eje(Qt::Orientation orientacion, QAbstractAxis::AxisType tipo) const {
        for (QAbstractAxis* a : kit.grafico()->axes(orientacion))
            if (a->type() == tipo) return a;
        return nullptr;
    }
    ChartKit kit;
};

TEST_F(ChartKitPrueba, TortaConLeyendaDeEtiquetas) {
    comenzar();
    kit.AddLegend(ChartKit::Leyenda{});
    kit.AddPieSeries(ChartKit::Torta{});
    // A value without a text of its own is written by the kit, with its decimal separator.
    kit.SetData({{QStringLiteral("Uno"), 1.5, QStringLiteral("1,5")}, {QString(), 2, QStringLiteral("2")}, {QStringLiteral("Tres"), 3.25, QString()}});
    kit.PaintChart(true);
    ASSERT_FALSE(kit.vacio());
    EXPECT_EQ(grafico_prueba::titulo(kit), QStringLiteral("Título"));
    EXPECT_EQ(kit.grafico()->titleFont().family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(kit.grafico()->titleFont().bold());
    ASSERT_EQ(kit.grafico()->series().size(), 1);
    auto* torta_ = qobject_cast<QPieSeries*>(kit.grafico()->series().first());
    ASSERT_NE(torta_, nullptr);
    ASSERT_EQ(torta_->count(), 3);
    EXPECT_DOUBLE_EQ(torta_->slices().at(0)->value(), 1.5);
    EXPECT_DOUBLE_EQ(torta_->slices().at(2)->value(), 3.25);
    EXPECT_EQ(grafico_prueba::porciones(kit), (QStringList{"1,5", "2", "3,25"}));
    EXPECT_TRUE(torta_->slices().at(0)->isLabelVisible());
    EXPECT_TRUE(kit.grafico()->legend()->isVisible());
    const QStringList leyenda = grafico_prueba::leyenda(kit);
    ASSERT_EQ(leyenda.size(), 3);
    EXPECT_EQ(leyenda.at(0), QStringLiteral("Uno"));
    EXPECT_EQ(leyenda.at(1).trimmed(), QString());
    EXPECT_EQ(leyenda.at(2), QStringLiteral("Tres"));
    kit.SetDecimalSeparator(QLatin1Char('.'));
    kit.PaintChart(true);
    EXPECT_EQ(grafico_prueba::porciones(kit).value(2), QStringLiteral("3.25"));
    EXPECT_TRUE(kit.grafico()->axes().isEmpty());
}

TEST_F(ChartKitPrueba, BarrasParadasSobreCategoriasAbajoConEjeDeValores) {
    comenzar();
    kit.AddGridBackground({});
    kit.AddDataAxis({});
    kit.AddLabelAxis(ChartKit::EjeCategorias{});
    kit.AddBarSeries(ChartKit::Barras{});
    kit.SetData({{QStringLiteral("A"), 10, QStringLiteral("10")}, {QStringLiteral("B"), 2.5, QStringLiteral("2,5")}, {QStringLiteral("A"), 7, QStringLiteral("7")}});
    kit.PaintChart(true);
    QAbstractBarSeries* serie = barras();
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->type(), QAbstractSeries::SeriesTypeBar);
    // Each bar labelled with its value, as the piece arrived when no value format is set.
    EXPECT_EQ(grafico_prueba::textos_de_valores(kit), (QStringList{"10", "2,5", "7"}));
    ASSERT_EQ(serie->barSets().size(), 1);
    EXPECT_EQ(serie->barSets().first()->count(), 3);
    EXPECT_DOUBLE_EQ(serie->barSets().first()->at(1), 2.5);
    auto* categoriasEje = qobject_cast<QBarCategoryAxis*>(eje(Qt::Horizontal, QAbstractAxis::AxisTypeBarCategory));
    ASSERT_NE(categoriasEje, nullptr);
    EXPECT_EQ(categoriasEje->alignment(), Qt::AlignBottom);
    EXPECT_EQ(categoriasEje->count(), 3);  // a repeated label keeps its own bar
    auto* valores = qobject_cast<QValueAxis*>(eje(Qt::Vertical, QAbstractAxis::AxisTypeValue));
    ASSERT_NE(valores, nullptr);
    EXPECT_TRUE(valores->isVisible());
    EXPECT_EQ(valores->alignment(), Qt::AlignLeft);
    EXPECT_EQ(valores->labelFormat(), QStringLiteral("%.0f"));
    EXPECT_FALSE(kit.grafico()->legend()->isVisible());
}

TEST_F(ChartKitPrueba, BarrasAcostadasDesdeCategoriasSinEjeDeValores) {
    comenzar();
    kit.AddGridBackground({});
    ChartKit::EjeCategorias categorias;
    categorias.posicion = ChartKit::kIzquierdaCategorias;
    categorias.color_linea = 0xFFFFFF99;
    kit.AddLabelAxis(categorias);
    kit.SetData({{QStringLiteral("X"), 3, QString()}, {QStringLiteral("Y"), 4, QString()}});
    ChartKit::Barras b;
    b.acostada = true;
    b.colores = {0xFF008000, 0xFFFF0000};
    kit.AddBarSeries(b);
    kit.PaintChart(true);
    QAbstractBarSeries* serie = barras();
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->type(), QAbstractSeries::SeriesTypeHorizontalBar);
    auto* categoriasEje = eje(Qt::Vertical, QAbstractAxis::AxisTypeBarCategory);
    ASSERT_NE(categoriasEje, nullptr);
    EXPECT_EQ(categoriasEje->alignment(), Qt::AlignLeft);
    EXPECT_EQ(categoriasEje->linePen().color(), QColor(0xFF, 0xFF, 0x99));
    for (QAbstractAxis* a : kit.grafico()->axes()) {
        if (a->type() == QAbstractAxis::AxisTypeValue) {
            EXPECT_FALSE(a->isVisible());
        }
    }
    // Per-bar colours: the second bar in its own colour.
    QBarSet* conjunto = serie->barSets().first();
    EXPECT_EQ(conjunto->color(), QColor(0, 0x80, 0));
    EXPECT_FALSE(conjunto->isBarSelected(0));
    EXPECT_TRUE(conjunto->isBarSelected(1));
    EXPECT_EQ(conjunto->selectedColor(), QColor(0xFF, 0, 0));
}

// As drawn: each bar in its own colour (a chart of signed differences, red below zero and
// green above), whatever colour the first bar has.
TEST_F(ChartKitPrueba, CadaBarraSePintaConSuColor) {
    comenzar();
    kit.SetData({{QString(), -10, QString()}, {QString(), 34, QString()}, {QString(), -5, QString()}, {QString(), 20, QString()}});
    ChartKit::Barras b;
    b.colores = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00};
    kit.AddBarSeries(b);
    kit.PaintChart(true);
    const QImage imagen = kit.grab().toImage();
    int rojos = 0, verdes = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb p = imagen.pixel(x, y);
            if (p == qRgb(0xFF, 0, 0)) ++rojos;
            if (p == qRgb(0, 0xFF, 0)) ++verdes;
        }
    EXPECT_GT(rojos, 100);
    EXPECT_GT(verdes, 100);
}

// The value labels in the form set for them, each just beyond its bar's end (on the far
// side for a value below zero) and across its middle, and still there after a resize.
TEST_F(ChartKitPrueba, EtiquetasDeValorEnSuFormaJuntoASuBarra) {
    kit.SetValueFormat([](double v) { return QStringLiteral("<%1>").arg(v, 0, 'f', 2); });
    for (const bool acostada : {false, true}) {
        SCOPED_TRACE(acostada);
        pintar_barras({{QStringLiteral("A"), 634385.7, QString()}, {QStringLiteral("B"), -12.5, QString()}}, acostada, true);
        for (const QSize tamanio : {QSize(793, 305), QSize(600, 400)}) {
            kit.resize(tamanio);
            kit.grab();  // lays the chart out at that size
            const QList<QGraphicsSimpleTextItem*> etiquetas = grafico_prueba::etiquetas_de_valores(kit);
            ASSERT_EQ(etiquetas.size(), 2);
            EXPECT_EQ(etiquetas.at(0)->text(), QStringLiteral("<634385.70>"));
            EXPECT_EQ(etiquetas.at(1)->text(), QStringLiteral("<-12.50>"));
            const QList<double> valores{634385.7, -12.5};
            for (int i = 0; i < 2; ++i) {
                const QRectF caja = etiquetas.at(i)->sceneBoundingRect();
                const QPointF punta =
                    kit.grafico()->mapToPosition(acostada ? QPointF(valores.at(i), i) : QPointF(i, valores.at(i)), barras());
                const bool positivo = valores.at(i) > 0;
                // Beyond the bar's end, or, where the chart has no room left there, against
                // the chart's edge over the bar's end.
                const QRectF grafico = kit.grafico()->sceneBoundingRect();
                if (acostada) {
                    EXPECT_NEAR(caja.center().y(), punta.y(), 1);
                    EXPECT_TRUE(positivo ? caja.left() > punta.x() || qAbs(caja.right() - grafico.right()) < 0.5
                                         : caja.right() < punta.x() || qAbs(caja.left() - grafico.left()) < 0.5)
                        << i;
                } else {
                    EXPECT_NEAR(caja.center().x(), punta.x(), 1);
                    EXPECT_TRUE(positivo ? caja.bottom() < punta.y() || qAbs(caja.top() - grafico.top()) < 0.5
                                         : caja.top() > punta.y() || qAbs(caja.bottom() - grafico.bottom()) < 0.5)
                        << i;
                }
                EXPECT_TRUE(grafico.adjusted(-0.5, -0.5, 0.5, 0.5).contains(caja)) << i;
            }
        }
        kit.resize(793, 305);
    }
    // Without value labels there are none.
    pintar_barras({{QString(), 1, QString()}, {QString(), 2, QString()}}, false, false);
    EXPECT_TRUE(grafico_prueba::etiquetas_de_valores(kit).isEmpty());
    EXPECT_FALSE(barras()->isLabelsVisible());
}

// A figure wider than the room beyond its bar stays whole inside the chart, at either sign
// and on either kind of bar.
TEST_F(ChartKitPrueba, EtiquetaMasAnchaQueElLugarQuedaEntera) {
    kit.SetValueFormat([](double v) { return QStringLiteral("%1").arg(v, 0, 'f', 2); });
    for (const bool acostada : {false, true}) {
        for (const double signo : {1.0, -1.0}) {
            SCOPED_TRACE(QStringLiteral("acostada %1, signo %2").arg(acostada).arg(signo).toStdString());
            pintar_barras({{QStringLiteral("Efectivo"), signo * 100999999999998.99, QString()}, {QStringLiteral("Tarjeta"), signo * 14596.93, QString()}},
                          acostada, true);
            kit.resize(acostada ? QSize(600, 305) : QSize(793, 160));
            kit.grab();
            const QRectF area = kit.grafico()->sceneBoundingRect();
            const QList<QGraphicsSimpleTextItem*> etiquetas = grafico_prueba::etiquetas_de_valores(kit);
            ASSERT_EQ(etiquetas.size(), 2);
            for (QGraphicsSimpleTextItem* e : etiquetas) {
                const QRectF caja = e->sceneBoundingRect();
                EXPECT_GE(caja.left(), area.left() - 0.5) << e->text().toStdString();
                EXPECT_LE(caja.right(), area.right() + 0.5) << e->text().toStdString();
                EXPECT_GE(caja.top(), area.top() - 0.5) << e->text().toStdString();
                EXPECT_LE(caja.bottom(), area.bottom() + 0.5) << e->text().toStdString();
            }
        }
    }
    kit.resize(793, 305);
}

TEST_F(ChartKitPrueba, GraficoVacioYOtroTipoSoloConFondoYTitulo) {
    comenzar();
    kit.PaintChart(true);
    EXPECT_FALSE(kit.vacio());
    EXPECT_TRUE(kit.grafico()->series().isEmpty());
    EXPECT_EQ(grafico_prueba::titulo(kit), QStringLiteral("Título"));
    EXPECT_EQ(kit.pie(), QStringLiteral("Brisolvek"));
    kit.ShowEmptyChart();
    EXPECT_TRUE(kit.vacio());
    EXPECT_TRUE(kit.grafico()->series().isEmpty());
    EXPECT_TRUE(kit.grafico()->title().isEmpty());
    // A new chart keeps nothing of the one before.
    kit.StartChart();
    kit.PaintChart(true);
    EXPECT_TRUE(kit.grafico()->title().isEmpty());
}

TEST_F(ChartKitPrueba, ImagenConElNombreTalComoSeEscribio) {
    comenzar();
    kit.AddPieSeries(ChartKit::Torta{});
    kit.SetData({{QStringLiteral("Uno"), 1, QString()}, {QStringLiteral("Dos"), 2, QString()}});
    kit.PaintChart(true);
    QTemporaryDir dir;
    const QString sinExtension = dir.filePath(QStringLiteral("grafico"));
    ASSERT_TRUE(kit.SaveChartAsPng(sinExtension));
    EXPECT_FALSE(QFile::exists(sinExtension + QStringLiteral(".png")));
    QImageReader lector(sinExtension);
    EXPECT_EQ(lector.format(), QByteArray("png"));
    EXPECT_FALSE(kit.SaveChartAsPng(dir.filePath(QStringLiteral("no/existe/g.png"))));
    EXPECT_FALSE(kit.SaveChartAsPng(QString()));
}

// A pie of thousands of customers once made a slice and a legend entry for each: the window
// froze for seconds and the chart could not be read. It shows the largest and one slice for
// the rest, however many values arrive.
TEST_F(ChartKitPrueba, TortaDeMuchosValoresJuntaLosMenoresEnOtros) {
    struct Caso {
        int valores;
        int iguales;  // the first ones share one value, as large as the largest
    };
    const Caso casos[] = {{int(ChartKit::kPorcionesMaximas), 0}, {int(ChartKit::kPorcionesMaximas) + 1, 0}, {3000, 0}, {400, 30}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valores);
        // Distinct values in a scrambled order (7919 is prime), or a run of equal ones first.
        QList<double> valores;
        QStringList nombres;
        DatosGrafico datos;
        for (int i = 0; i < c.valores; ++i) {
            valores << (i < c.iguales ? c.valores : (i * 7919) % c.valores) + 0.5;
            nombres << QStringLiteral("Cliente %1").arg(i);
            datos << DatoGrafico{nombres.last(), valores.last(), QString::number(valores.last()).replace(QLatin1Char('.'), QLatin1Char(','))};
        }
        comenzar();
        kit.AddLegend(ChartKit::Leyenda{});
        kit.AddPieSeries(ChartKit::Torta{});
        kit.SetData(datos);
        kit.PaintChart(true);
        auto* serie = grafico_prueba::torta(kit);
        ASSERT_NE(serie, nullptr);
        const QStringList marcas = grafico_prueba::leyenda(kit);
        ASSERT_EQ(serie->count(), std::min<qsizetype>(c.valores, ChartKit::kPorcionesMaximas));
        ASSERT_EQ(marcas.size(), serie->count());
        if (c.valores <= ChartKit::kPorcionesMaximas) {
            EXPECT_EQ(marcas.last(), nombres.last());
            continue;
        }
        // The largest but one, in the order they came (of equal ones, those first), by hand.
        QList<int> orden(c.valores);
        std::iota(orden.begin(), orden.end(), 0);
        std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return valores[a] > valores[b]; });
        QList<int> propias = orden.mid(0, ChartKit::kPorcionesMaximas - 1);
        std::sort(propias.begin(), propias.end());
        double resto = 0;
        for (int i : orden.mid(ChartKit::kPorcionesMaximas - 1)) resto += valores[i];
        for (int k = 0; k < propias.size(); ++k) {
            EXPECT_EQ(marcas.at(k), nombres.at(propias.at(k)));
            EXPECT_DOUBLE_EQ(serie->slices().at(k)->value(), valores.at(propias.at(k)));
        }
        EXPECT_EQ(marcas.last(), QStringLiteral("Otros (%1)").arg(c.valores - ChartKit::kPorcionesMaximas + 1));
        EXPECT_DOUBLE_EQ(serie->slices().last()->value(), resto);
        EXPECT_EQ(grafico_prueba::porciones(kit).last(), QString::number(resto, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
}

// Repeated category labels are told apart by invisible marks, a few each: once a mark was
// added for every earlier repetition, checked against all of them (2,000 equal labels took
// half a minute; these 500 a second).
TEST(ChartKitEtiquetas, RepetidasSeDistinguenConPocasMarcas) {
    const QChar cero(0x200B), uno(0x2060);
    struct Caso {
        const char* que;
        QStringList etiquetas;
    };
    QStringList mezcla;
    for (int i = 0; i < 700; ++i) mezcla << QStringLiteral("Cliente %1").arg(i % 7);
    const Caso casos[] = {
        {"iguales", QStringList(500, QStringLiteral("Consumidor final"))},
        {"mezcladas", mezcla},
        {"con marcas propias", {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A") + uno, QStringLiteral("A"), QString(), QString()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QStringList distintas = ChartKit::distinguir(c.etiquetas);
        ASSERT_EQ(distintas.size(), c.etiquetas.size());
        EXPECT_EQ(QSet<QString>(distintas.cbegin(), distintas.cend()).size(), distintas.size());
        qsizetype marcas = 0;
        for (qsizetype i = 0; i < distintas.size(); ++i) {
            // The text as it arrived, then marks only.
            ASSERT_TRUE(distintas.at(i).startsWith(c.etiquetas.at(i)));
            const QString agregado = distintas.at(i).mid(c.etiquetas.at(i).size());
            EXPECT_EQ(agregado.count(cero) + agregado.count(uno), agregado.size());
            marcas += agregado.size();
        }
        // A repetition's number in binary: at most 12 marks each for these sizes.
        EXPECT_LE(marcas, 12 * distintas.size());
    }
    // On the axis, every bar keeps its own category.
    ChartKit kit;
    kit.StartChart();
    kit.AddLabelAxis(ChartKit::EjeCategorias{});
    ChartKit::Barras barras;
    barras.etiquetas = false;
    kit.AddBarSeries(barras);
    kit.SetData(DatosGrafico(500, DatoGrafico{QStringLiteral("X"), 1, QString()}));
    kit.PaintChart(true);
    auto* eje = kit.grafico()->findChild<QBarCategoryAxis*>(QStringLiteral("eje_categorias"));
    ASSERT_NE(eje, nullptr);
    EXPECT_EQ(eje->count(), 500);
}

// Text from outside as a chart's title, labels and value texts: each shown as written, beside
// its own value, whatever it holds. Qt Charts reads its texts as rich text ("<b>" bold,
// "<10m>" gone, nested tables laid out for seconds), and labels once travelled joined by "*"
// apart from their values, so that a "*" moved every later value under another label.
TEST_F(ChartKitPrueba, LosTextosDeAfueraSeMuestranComoSeEscribieron) {
    struct Caso {
        const char* que;
        QString texto;
    };
    const Caso casos[] = {
        {"asterisco", QStringLiteral("TORNILLO 8*40 MM")},
        {"tabulador, salto y espacios", QStringLiteral("CLAVO\t2\nPULG  x ")},
        {"marcado", QStringLiteral("Cable <10m> & <b>oferta</b>")},
        {"entidades", QStringLiteral("&amp; &lt;b&gt; &#60;")},
        {"tablas anidadas", QStringLiteral("<table><tr><td>").repeated(16) + QStringLiteral("fin")},
        {"de derecha a izquierda", QStringLiteral("\u202Eabc\u200F 12 \u202B\u05D0")},
        {"largo", QStringLiteral("Cable <10m> & <b>oferta</b> ").repeated(6000)},
    };
    // What a text longer than any chart can show becomes.
    const auto cabe = [](const QString& t) {
        return t.size() <= ChartKit::kLetrasMaximas ? t : t.left(ChartKit::kLetrasMaximas) + QStringLiteral("...");
    };
    const auto sin_marcas = [](QStringList textos) {
        for (QString& t : textos) t.remove(QChar(0x200B)).remove(QChar(0x2060));
        return textos;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const QString otro = c.texto + QStringLiteral("*x");
        const DatosGrafico datos{{c.texto, 12, QStringLiteral("12")}, {QStringLiteral("CLAVO 2 PULG"), 3, QString()}, {otro, 5, c.texto}};
        const QStringList etiquetas{cabe(c.texto), QStringLiteral("CLAVO 2 PULG"), cabe(otro)};
        // Every text item Qt Charts lays out shows one of these, or the start of one cut to fit
        // ("..."), or a number of the value scale.
        QStringList esperados = etiquetas;
        esperados << cabe(c.texto) << QStringLiteral("Título") << QStringLiteral("12") << QStringLiteral("3");
        const auto mostrados_bien = [&] {
            kit.grab();
            for (QGraphicsItem* item : kit.grafico()->scene()->items()) {
                auto* texto = dynamic_cast<QGraphicsTextItem*>(item);
                if (!texto || !texto->isVisible() || texto->toPlainText().isEmpty()) continue;
                const QString visto = texto->toPlainText();
                bool numero = false;
                visto.toDouble(&numero);
                const bool propio = std::any_of(esperados.cbegin(), esperados.cend(), [&visto, &sin_marcas](const QString& e) {
                    return sin_marcas({visto}).first() == e || (visto.endsWith(QLatin1String("...")) && e.startsWith(visto.chopped(3)));
                });
                EXPECT_TRUE(numero || propio) << "se ve \"" << visto.left(80).toStdString() << "\"";
            }
        };

        comenzar();
        kit.AddTitle(c.texto, 0xFF000000, 12, true);
        kit.AddLegend(ChartKit::Leyenda{});
        kit.AddPieSeries(ChartKit::Torta{});
        kit.SetData(datos);
        kit.PaintChart(true);
        EXPECT_EQ(grafico_prueba::titulo(kit), cabe(c.texto));
        EXPECT_EQ(grafico_prueba::leyenda(kit), etiquetas);
        EXPECT_EQ(grafico_prueba::porciones(kit), (QStringList{QStringLiteral("12"), QStringLiteral("3"), cabe(c.texto)}));
        QList<double> valores;
        for (QPieSlice* p : grafico_prueba::torta(kit)->slices()) valores << p->value();
        EXPECT_EQ(valores, (QList<double>{12, 3, 5}));
        mostrados_bien();

        for (const bool acostada : {false, true}) {
            SCOPED_TRACE(acostada);
            comenzar();
            kit.AddTitle(c.texto, 0xFF000000, 12, true);
            ChartKit::EjeValores escala;
            escala.titulo = c.texto;
            kit.AddDataAxis(escala);
            ChartKit::EjeCategorias categorias;
            categorias.posicion = acostada ? ChartKit::kIzquierdaCategorias : ChartKit::kAbajo;
            categorias.titulo = c.texto;
            kit.AddLabelAxis(categorias);
            ChartKit::Barras b;
            b.acostada = acostada;
            kit.AddBarSeries(b);
            kit.SetData(datos);
            kit.PaintChart(true);
            EXPECT_EQ(grafico_prueba::titulo(kit), cabe(c.texto));
            EXPECT_EQ(sin_marcas(grafico_prueba::categorias(kit)), etiquetas);
            for (QAbstractAxis* a : kit.grafico()->axes()) EXPECT_EQ(grafico_prueba::leido(a->titleText()), cabe(c.texto));
            QBarSet* conjunto = barras()->barSets().first();
            EXPECT_EQ(conjunto->count(), 3);
            EXPECT_EQ(QList<double>({conjunto->at(0), conjunto->at(1), conjunto->at(2)}), (QList<double>{12, 3, 5}));
            // The value labels are plain text.
            EXPECT_EQ(grafico_prueba::textos_de_valores(kit), (QStringList{QStringLiteral("12"), QStringLiteral("3"), cabe(c.texto)}));
            mostrados_bien();
        }
    }
}

// A line end of a file from outside, whatever its form, is a line break of the chart's texts:
// rich text takes a line feed for one and drops a carriage return, which once ran the two
// lines of "2\rPULG" together.
TEST_F(ChartKitPrueba, CadaFinDeLineaEsUnSaltoDeLinea) {
    const QString texto = QStringLiteral("CLAVO\r\n2\rPULG\n\r\rx\r");
    const QString leido = QStringLiteral("CLAVO\n2\nPULG\n\n\nx\n");
    const DatosGrafico datos{{texto, 12, QString()}, {QStringLiteral("CLAVO 2 PULG"), 3, QString()}};
    comenzar();
    kit.AddTitle(texto, 0xFF000000, 12, true);
    kit.AddLegend(ChartKit::Leyenda{});
    kit.AddPieSeries(ChartKit::Torta{});
    kit.SetData(datos);
    kit.PaintChart(true);
    EXPECT_EQ(grafico_prueba::titulo(kit), leido);
    EXPECT_EQ(grafico_prueba::leyenda(kit), (QStringList{leido, QStringLiteral("CLAVO 2 PULG")}));
    comenzar();
    kit.AddLabelAxis(ChartKit::EjeCategorias{});
    kit.AddBarSeries(ChartKit::Barras{});
    kit.SetData(datos);
    kit.PaintChart(true);
    EXPECT_EQ(grafico_prueba::categorias(kit), (QStringList{leido, QStringLiteral("CLAVO 2 PULG")}));
}

}  // namespace
