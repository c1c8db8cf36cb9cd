// The price-control reports offscreen: the comparison chart drawn from a table made by hand
// (sorted order, colours, one bar, empty, title), and both reports run from the "Reportes"
// tab on a small lists database (no supplier chosen, the table and chart, bold and blue
// rows, the dollar rate box, a statement that cannot run).
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>

#include "core/db_functions.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "platform/chartkit.h"
#include "reports/comparacion_precios.h"
#include "reports/comparacion_precios_prueba.h"
#include "reports/grafico_control_precios.h"
#include "reports/reporte_control_precios.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"
#include "support/dialogos_guion.h"
#include "support/grafico_prueba.h"

namespace {

using namespace control_precios_prueba;

// Gives the first bar series in the chart, or null when it has none, so a test must check it
// before use. The series still belongs to the chart: a later drawing may replace it, so take it
// again after each one.
QAbstractBarSeries* barras_de(const ChartKit& kit) {
    for (QAbstractSeries* s : kit.grafico()->series())
        if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) return b;
    return nullptr;
}

// The axis labels as plain names. Zero-width spaces (U+200B) and word joiners (U+2060) are taken
// out, so a label compares equal to the supplier name as written. The loop copies each text
// because remove() changes it in place.
QStringList categorias_de(const ChartKit& kit) {
    QStringList limpias;
    for (QString t : grafico_prueba::categorias(kit)) limpias << t.remove(QChar(0x200B)).remove(QChar(0x2060));
    return limpias;
}

// The colour bar i is drawn in.
QColor color_barra(QBarSet& conjunto, int i) { return conjunto.isBarSelected(i) ? conjunto.selectedColor() : conjunto.color(); }

// The two colours a bar may have, compared exactly. The sign decides: below zero is red, zero and
// above is green.
const QColor kVerde(0, 0x80, 0);
const QColor kRojo(0xFF, 0, 0);

// Draws the chart straight from a grid filled by hand, with no window or database. The grid takes
// the real report's columns, so the column numbers used in fila() are the report's own.
class GraficoControlPrecios : public ::testing::Test {
protected:
    GraficoControlPrecios() {
        kit.resize(793, 305);
        // The figures in these tests are texts with a decimal comma, such as "12,5", so the chart
        // gets the regional separator before anything is drawn.
        kit.SetDecimalSeparator(Regional::separador_decimal());
        for (const Comparacion_Precios::Columna& c : Comparacion_Precios::columnas_comparacion(QStringLiteral("Acme")))
            grilla.AddColumn(c.titulo, c.ancho, c.alineacion, c.tipo);
    }
    // A comparison row with its weighted difference as the report writes it.
    void fila(const QString& proveedor, const QString& ponderada) {
        const int r = grilla.AddItem(proveedor);
        // The same figure goes in twice: column 13 has it with its " %" and column 15 has it bare.
        // Both are filled so that the row looks like one the report wrote.
        grilla.SetCellText(r, 13, ponderada + QStringLiteral(" %"));
        grilla.SetCellText(r, 15, ponderada);
    }
    ListGrid grilla;
    ChartKit kit;
};

// Rows go in unsorted (12,5; -0,01; -30; 0) and must come out as -30; -0,01; 0; 12,5. The two
// middle values sit at the edge between colours: -0,01 is already red and an exact 0 is green.
TEST_F(GraficoControlPrecios, OrdenadoDeMenorAMayorConSusColores) {
    fila(QStringLiteral("Beta"), QStringLiteral("12,5"));
    fila(QStringLiteral("Gamma"), QStringLiteral("-0,01"));
    fila(QStringLiteral("Delta"), QStringLiteral("-30"));
    fila(QStringLiteral("Omega"), QStringLiteral("0"));
    Comparacion_Precios::grafico_control_precios(grilla, kit, QStringLiteral("D'Alva"));
    ASSERT_FALSE(kit.vacio());
    EXPECT_EQ(grafico_prueba::titulo(kit), QStringLiteral("Control de Precios para el proveedor D'Alva"));
    EXPECT_EQ(categorias_de(kit), (QStringList{"Delta", "Gamma", "Omega", "Beta"}));
    QAbstractBarSeries* serie = barras_de(kit);
    ASSERT_NE(serie, nullptr);
    EXPECT_FALSE(serie->isLabelsVisible());
    // One set holds all the bars, so a single bar gets its own colour by being selected in the
    // set; color_barra() reads it back that way.
    ASSERT_EQ(serie->barSets().size(), 1);
    QBarSet& conjunto = *serie->barSets().first();
    ASSERT_EQ(conjunto.count(), 4);
    const double valores[] = {-30, -0.01, 0, 12.5};
    const QColor colores[] = {kRojo, kRojo, kVerde, kVerde};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(conjunto.at(i), valores[i]);
        EXPECT_EQ(color_barra(conjunto, i), colores[i]);
    }
    // The table on the tab keeps the chart's order.
    EXPECT_EQ(grilla.CellText(0, 0), QStringLiteral("Delta"));
    // Drawing sorts the grid itself, not a copy: Beta was added first and is now the last row.
    EXPECT_EQ(grilla.CellText(3, 0), QStringLiteral("Beta"));
}

// Suppliers' names from the lists file: each bar keeps its own name as written, its value and
// its colour, and the title names the supplier as written.
TEST_F(GraficoControlPrecios, NombresDeAfueraComoSeEscribieron) {
    // Sixteen nested opening tags that are never closed: a label or title that read names as rich
    // text would lose them or lay them out as tables.
    const QString anidadas = QStringLiteral("<table><tr><td>").repeated(16) + QStringLiteral("fin");
    // Each name has something a label could alter: an asterisk, tags, a double space, a line break
    // and an entity that must not turn into "&".
    const QStringList nombres{QStringLiteral("TORNILLOS 8*40"), QStringLiteral("<b>Beta</b> <10m>"), anidadas,
                              QStringLiteral("Sur  Norte\n&amp;")};
    // Already in ascending order, so sorting leaves the rows where they are and the labels can be
    // compared with the names as listed.
    const QStringList diferencias{QStringLiteral("-3"), QStringLiteral("-2"), QStringLiteral("1,5"), QStringLiteral("4")};
    for (int i = 0; i < nombres.size(); ++i) fila(nombres.at(i), diferencias.at(i));
    Comparacion_Precios::grafico_control_precios(grilla, kit, anidadas);
    EXPECT_EQ(grafico_prueba::titulo(kit), QStringLiteral("Control de Precios para el proveedor ") + anidadas);
    EXPECT_EQ(categorias_de(kit), nombres);
    QBarSet& conjunto = *barras_de(kit)->barSets().first();
    ASSERT_EQ(conjunto.count(), 4);
    const double valores[] = {-3, -2, 1.5, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(conjunto.at(i), valores[i]) << i;
        EXPECT_EQ(color_barra(conjunto, i), valores[i] < 0 ? kRojo : kVerde) << i;
    }
}

// The same control is used for both drawings, so the second one also shows that an empty table
// clears the bar left by the first.
TEST_F(GraficoControlPrecios, UnaBarraYTablaVacia) {
    fila(QStringLiteral("Beta"), QStringLiteral("-4"));
    Comparacion_Precios::grafico_control_precios(grilla, kit, QStringLiteral("Acme"));
    ASSERT_FALSE(kit.vacio());
    EXPECT_EQ(categorias_de(kit), QStringList{"Beta"});
    ASSERT_NE(barras_de(kit), nullptr);
    EXPECT_EQ(color_barra(*barras_de(kit)->barSets().first(), 0), kRojo);

    // Only the rows go; the chart still holds Beta's bar until the next call.
    grilla.Clear();
    Comparacion_Precios::grafico_control_precios(grilla, kit, QStringLiteral("Acme"));
    EXPECT_TRUE(kit.vacio());
}

// As drawn: a short bar beside a very long one still shows its own colour (green at
// +33,85 % beside a -4434,98 % red bar) and carries no mark of the other one's.
TEST_F(GraficoControlPrecios, UnaBarraCortaSeVeDeSuColor) {
    // Sorting puts Gamma on the left and Beta on the right. At true scale Beta would take 33,85 of
    // a span of about 4469, under 1 %, which is less than 3 pixels in a control 305 high.
    fila(QStringLiteral("Beta"), QStringLiteral("33,85"));
    fila(QStringLiteral("Gamma"), QStringLiteral("-4434,98"));
    Comparacion_Precios::grafico_control_precios(grilla, kit, QStringLiteral("Acme"));
    const QImage imagen = kit.grab().toImage();
    // The right half of the plot area holds the second bar, Beta's.
    QRectF derecha = kit.grafico()->plotArea();
    // setLeft() moves only the left edge and keeps the right one, so what remains is the right
    // half.
    derecha.setLeft(derecha.center().x());
    // Clipped to the image, because pixelColor() is valid only for points inside it.
    const QRect zona = grafico_prueba::en_el_control(kit, derecha) & imagen.rect();
    // With an empty zone the loops would count nothing and the check for no red would pass without
    // having looked at a pixel.
    ASSERT_FALSE(zona.isEmpty());
    int rojizos = 0, verdosos = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const QColor p = imagen.pixelColor(x, y);
            // A channel must lead both others by more than 40, so greys, white and black count for
            // neither colour, while pure red (255, 0, 0) and the bar's green (0, 128, 0) do.
            if (p.red() > p.green() + 40 && p.red() > p.blue() + 40) ++rojizos;
            if (p.green() > p.red() + 40 && p.green() > p.blue() + 40) ++verdosos;
        }
    EXPECT_EQ(rojizos, 0);
    // A threshold instead of an exact count, since the number of green pixels depends on how the
    // bar's edges are drawn.
    EXPECT_GT(verdosos, 20);
}

// A group as the tests mark it: a head article, given by supplier and code, and the articles it is
// compared with. The last field stays empty.
Grupo grupo(const char* p, const char* c, const QList<Articulo>& testigos) {
    return {Articulo{QString::fromUtf8(p), QString::fromUtf8(c)}, testigos, QString()};
}
Articulo articulo(const char* p, const char* c) { return {QString::fromUtf8(p), QString::fromUtf8(c)}; }

// Runs both reports through the real window and its "Reportes" tab. The report functions and the
// window's hooks are global to the process, so SetUp() installs them and TearDown() takes them out
// again.
class ReportesControlPrecios : public ::testing::Test {
protected:
    void SetUp() override {
        TabReportes::reporte_control_precios() = &Comparacion_Precios::reporte_control_precios;
        TabReportes::reporte_control_precios_detalle() = &Comparacion_Precios::reporte_control_precios_detalle;
        // Hooks left by another test are dropped first. The combo's loader is then set before
        // cargar(), so it is in place while the window loads.
        frmMain::enganches() = {};
        frmMain::enganches().cargar_combo_reportes = [](frmMain& v) { TabReportes::cargar_combo_reportes(v); };
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
        tab = TabReportes::de(*ventana);
        ASSERT_NE(tab, nullptr);
    }
    void TearDown() override {
        // The window goes first, while the functions it may call are still set; tab must not be
        // used from here on.
        ventana.reset();
        frmMain::enganches() = {};
        TabReportes::reporte_control_precios() = nullptr;
        TabReportes::reporte_control_precios_detalle() = nullptr;
    }
    // Changing the current index is enough for the tab to react to a report. findText() gives -1
    // for a name that is not listed.
    void elegir(const QString& reporte) {
        const int i = tab->Combo_reportes()->findText(reporte);
        ASSERT_GE(i, 0);
        tab->Combo_reportes()->setCurrentIndex(i);
    }
    void elegir_proveedor(const QString& proveedor) {
        QComboBox* c = tab->Combo_reportes_clientes();
        const int i = c->findText(proveedor);
        ASSERT_GE(i, 0) << proveedor.toStdString();
        c->setCurrentIndex(i);
        // Qt sends activated() only for a person's choice, not for setCurrentIndex(), so it is
        // sent by hand. This also runs the report when the supplier was already the current one.
        Q_EMIT c->activated(i);
    }
    QStringList fila(int r) const {
        QStringList celdas;
        for (int c = 0; c < tab->ListGrid_reportes()->Cols(); ++c) celdas << tab->ListGrid_reportes()->CellText(r, c);
        return celdas;
    }
    int errores_en_log() const {
        // Counts the log's lines with this error mark. The log accumulates, so callers compare
        // with an earlier count instead of expecting a fixed number.
        return int(QString::fromUtf8(base.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n")).filter(QStringLiteral("ER REP001")).size());
    }

    // Members are destroyed in reverse order, so the database and the scripted dialogs, declared
    // before the window, outlive it.
    BaseControlPrecios base;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    TabReportes* tab = nullptr;
};

TEST_F(ReportesControlPrecios, SinProveedorSoloLaDescripcion) {
    // A group is marked so that the empty grid comes from the missing supplier and not from a lack
    // of data.
    BaseControlPrecios::marcar({grupo("Acme", "A100", {articulo("Beta", "B100")})});
    for (const QString& reporte : {Comparacion_Precios::kDescripcionComparacion, Comparacion_Precios::kDescripcionDetalle}) {
        const bool comparacion = reporte == Comparacion_Precios::kDescripcionComparacion;
        elegir(comparacion ? QStringLiteral("Control de Precios") : QStringLiteral("Control de Precios (Detalle)"));
        EXPECT_EQ(tab->Combo_reportes_clientes()->currentText(), QStringLiteral("Seleccione un Proveedor"));
        EXPECT_EQ(tab->Label_rep_desc()->text(), reporte);
        // Not even the headings are set here, unlike a report that was run and failed, which keeps
        // its columns.
        EXPECT_EQ(tab->ListGrid_reportes()->Cols(), 0);
        EXPECT_EQ(tab->ListGrid_reportes()->Rows(), 0);
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(ReportesControlPrecios, ComparacionConSuGraficoYLaCotizacionDelDolar) {
    BaseControlPrecios::marcar({grupo("Acme", "AUSD", {articulo("Beta", "B40")}), grupo("Acme", "A100", {articulo("Gamma", "G80")})});
    // Set before the report is chosen, since the expected figures depend on it: 2 at a rate of
    // 15,5 gives the 31 compared with Beta's 40.
    ventana->Text_dolar()->setText(QStringLiteral("15,5"));
    elegir(QStringLiteral("Control de Precios"));
    elegir_proveedor(QStringLiteral("Acme"));
    ListGrid& g = *tab->ListGrid_reportes();
    ASSERT_EQ(g.Cols(), 16);
    EXPECT_EQ(g.ColHeading(2), QStringLiteral("Acme es mejor en"));
    EXPECT_EQ(g.ColHeading(5), QStringLiteral("$ de los Art. Comparados a Acme"));
    EXPECT_EQ(g.ColumnHeaderLines(), 2);
    ASSERT_EQ(g.Rows(), 2);
    // Sorted by the weighted difference: Beta (31 against 40) before Gamma (100 against 80).
    EXPECT_EQ(fila(0).mid(0, 5), (QStringList{"Beta", "1", "1", "0", "1"}));
    // The difference is taken over Acme's price: (31 - 40) / 31 = -29,03 %. Gamma's is (100 - 80)
    // / 100 = 20 %, so it sorts after Beta.
    EXPECT_EQ(fila(0).at(13), QStringLiteral("-29,0322580645161 %"));
    EXPECT_EQ(fila(1).mid(0, 5), (QStringList{"Gamma", "1", "0", "1", "-1"}));
    EXPECT_EQ(fila(1).at(14), QStringLiteral("Gamma es más económico que Acme"));
    ChartKit& kit = *tab->RMChartX1();
    ASSERT_FALSE(kit.vacio());
    EXPECT_EQ(grafico_prueba::titulo(kit), QStringLiteral("Control de Precios para el proveedor Acme"));
    EXPECT_EQ(categorias_de(kit), (QStringList{"Beta", "Gamma"}));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    // The groups are found through an index on the sentinel's ID, made when it was missing.
    EXPECT_EQ(DB_Functions::obtener_valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                                         "tbl_name = 'Brisolvek_articulos_testigo' AND sql LIKE '%(ID_Testigo)%'"),
                                          QStringLiteral("internal")),
              QStringLiteral("1"));
}

TEST_F(ReportesControlPrecios, DetalleEnNegritaYAzulYSinGrafico) {
    // D'Alva is a compared article in the first group and the head of the second, so its rows are
    // tried in both places. The apostrophe in its name must also get through the report's
    // statements.
    BaseControlPrecios::marcar({grupo("Beta", "B50", {articulo("D'Alva", "D55"), articulo("Acme", "A60")}), grupo("D'Alva", "D55", {articulo("Gamma", "G80")})});
    elegir(QStringLiteral("Control de Precios"));
    elegir_proveedor(QStringLiteral("D'Alva"));
    // The comparison leaves a chart first; without it, the empty chart expected after the detail
    // would prove nothing.
    ASSERT_FALSE(tab->RMChartX1()->vacio());
    elegir(QStringLiteral("Control de Precios (Detalle)"));
    elegir_proveedor(QStringLiteral("D'Alva"));
    ListGrid& g = *tab->ListGrid_reportes();
    ASSERT_EQ(g.Cols(), 6);
    ASSERT_EQ(g.Rows(), 6);
    // Expected rows: three of the first group, a blank one, two of the second. Heads are bold, and
    // the chosen supplier's rows are blue wherever they stand, so D55 is blue in both groups but
    // bold only as a head. The colour has blue in its high byte; -1 marks the blank row.
    struct Esperada {
        QString codigo;
        bool negrita;
        int color;
    } const esperadas[] = {{"B50", true, 0}, {"D55", false, 0xFF0000}, {"A60", false, 0}, {"", false, -1}, {"D55", true, 0xFF0000}, {"G80", false, 0}};
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g.CellText(r, 2), esperadas[r].codigo);
        if (esperadas[r].color < 0) continue;  // the blank row
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(g.CellFontBold(r, c), esperadas[r].negrita);
            EXPECT_EQ(g.CellForeColor(r, c), esperadas[r].color);
        }
    }
    EXPECT_TRUE(tab->RMChartX1()->vacio());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(ReportesControlPrecios, UnaSentenciaQueNoCorreSeInformaYQuedanLasColumnas) {
    BaseControlPrecios::marcar({grupo("Acme", "A100", {articulo("Beta", "B100")})});
    // The marked group is valid, so the missing table is the only reason for the statement to
    // fail.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DROP TABLE Brisolvek_unidades_articulo"), QStringLiteral("internal")));
    struct Caso {
        QString reporte;
        int columnas;
    } const casos[] = {{QStringLiteral("Control de Precios"), 16}, {QStringLiteral("Control de Precios (Detalle)"), 6}};
    int errores = errores_en_log();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.reporte.toStdString());
        // Cleared for each case, so the single dialog expected below covers both choosing the
        // report and choosing the supplier.
        dialogos.llamadas.clear();
        elegir(c.reporte);
        elegir_proveedor(QStringLiteral("Acme"));
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas.first().titulo, QStringLiteral("Error en el reporte"));
        EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Critico);
        // One more line than before this case; the count is then taken again as the starting point
        // for the next report.
        EXPECT_EQ(errores_en_log(), errores + 1);
        errores = errores_en_log();
        // The headings remain after the failure, with no rows and no chart: 16 columns for the
        // comparison and 6 for the detail.
        EXPECT_EQ(tab->ListGrid_reportes()->Cols(), c.columnas);
        EXPECT_EQ(tab->ListGrid_reportes()->Rows(), 0);
        EXPECT_TRUE(tab->RMChartX1()->vacio());
    }
}

}  // namespace
