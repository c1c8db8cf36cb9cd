// Painting checked on the retained surface at telling pixels, and the colour themes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <set>
#include <vector>

#include "grid/listgrid_pintor.h"
#include "support/grilla_prueba.h"
#include "support/paleta_fija.h"

using namespace ListGridCodigos;

namespace {

class GrillaPintada : public GrillaPrueba {
public:
    using ListGrid::DrawGrid;
    using ListGrid::DrawRect;
    using ListGrid::PresentarSuperficie;
    using ListGrid::TranslateColor;
    const GridMetrics& metricas() const { return m_Pintura.metricas; }
    // The surface pixel as 0xBBGGRR.
    int pixel(int x, int y) const {
        const QColor c = m_Superficie.pixelColor(x, y);
        return c.red() | (c.green() << 8) | (c.blue() << 16);
    }
    int izquierda(int col) const { return m_ColumnTable[static_cast<std::size_t>(col)].LeftPx + m_RowNumberWidth; }
    int ancho(int col) const { return m_ColumnTable[static_cast<std::size_t>(col)].WidthPx; }
    int alto(int fila) const { return FilaEn(fila).Height; }
    int ancho_numeros() const { return m_RowNumberWidth; }
    // The window shows rows drawn straight in it, which the surface does not hold.
    bool superficie_vieja() const { return m_Pintura.superficieVieja; }
    // The surface as the window would be shown it now: one left behind by rows drawn
    // straight in the window is drawn again first.
    const QImage& superficie() {
        PintorListGrid::rehacer_superficie(*this);
        return m_Superficie;
    }
    // What the screen shows of the grid's window now (not painted anew for the asking).
    QImage en_pantalla() {
        const QPoint origen = viewport()->mapTo(window(), QPoint(0, 0));
        return screen()->grabWindow(window()->winId(), origen.x(), origen.y(), viewport()->width(), viewport()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Top of display row i when every row from the first is drawn.
    int arriba(int i) const {
        int y = metricas().HeaderAreaHeight;
        for (int k = 0; k < i; ++k)
            if (FilaEn(k).Visible) y += FilaEn(k).Height;
        return y;
    }
};

// A custom-coloured grid of two text columns and `filas` rows, painting on.
void preparar(GrillaPintada& g, int filas) {
    g.SetThemeColor(5);
    g.SetBackColor(0xFFFFFF);
    g.SetBackColorEvenRows(0xEDEBE0);
    g.SetBackColorSel(0x00FF00);
    g.SetGridColor(0x808080);
    g.AddColumn(QString(), 1500);
    g.AddColumn(QString(), 1500);
    for (int i = 0; i < filas; ++i) g.AddItem(QStringLiteral("\t"));
    g.SetRedraw(true);
}

int canal(int rgb, int n) { return (rgb >> (8 * n)) & 0xFF; }

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
qsizetype pixeles_distintos(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return qsizetype(a.width()) * a.height() + qsizetype(b.width()) * b.height();
    qsizetype distintos = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) distintos += a.pixel(x, y) != b.pixel(x, y);
    return distintos;
}

}  // namespace

TEST(Pintura, FilaSeleccionadaYBandas) {
    PaletaFija paleta;
    GrillaPintada g;
    preparar(g, 5);
    g.SetRowVisible(1, false);
    g.SetRowSelected(3, true);
    g.DrawGrid(true);
    const int x = g.izquierda(1) + 1;
    // Rows 0, 2, 3, 4 are drawn; hidden row 1 does not break the alternation.
    EXPECT_EQ(g.pixel(x, g.arriba(0) + 3), 0xFFFFFF);
    EXPECT_EQ(g.pixel(x, g.arriba(2) + 3), 0xEDEBE0);
    EXPECT_EQ(g.pixel(x, g.arriba(3) + 3), 0x00FF00);  // selected: the focus bar
    EXPECT_EQ(g.pixel(x, g.arriba(4) + 3), 0xEDEBE0);
    // The horizontal grid line lies on the top pixel row of each row.
    EXPECT_EQ(g.pixel(x, g.arriba(2)), 0x808080);
    // Below the rows: the background colour.
    EXPECT_EQ(g.pixel(x, g.arriba(5) + 10), GrillaPintada::TranslateColor(g.BackColorBkg()));
}

TEST(Pintura, BarraDegradadaHaciaElFondo) {
    PaletaFija paleta;
    GrillaPintada g;
    preparar(g, 2);
    g.SetFocusRowHighlightStyle(2);  // horizontal gradient from the selection colour
    g.SetRowSelected(0, true);
    g.DrawGrid(true);
    const int y = g.arriba(0) + 3;
    const int derecha = g.izquierda(1) + g.ancho(1);
    EXPECT_EQ(g.pixel(g.izquierda(0) + g.metricas().RowTextLeft - 1, y), 0x00FF00);
    EXPECT_GT(canal(g.pixel(derecha - 2, y), 0), 240);  // near white at the right end
}

TEST(Pintura, EncabezadoDegradadoYLineaDeTotales) {
    PaletaFija paleta;
    GrillaPintada g;
    preparar(g, 3);
    g.SetThemeCustomColorFrom(0x0000FF);  // red
    g.SetThemeCustomColorTo(0xFF0000);    // blue
    g.SetThemeStyle(3);
    g.SetForeColorHdr(0x00FFFF);
    g.SetTotalsLineShow(true);
    const GridMetrics& m = g.metricas();
    const int x = g.izquierda(1) + g.ancho(1) / 2;
    // The header face runs from the first colour at the top to the second at the bottom.
    const int arriba = g.pixel(x, m.CaptionHeight + 1);
    const int abajo = g.pixel(x, m.HeaderAreaHeight - 2);
    EXPECT_GT(canal(arriba, 0), 200);
    EXPECT_LT(canal(arriba, 2), 55);
    EXPECT_LT(canal(abajo, 0), 55);
    EXPECT_GT(canal(abajo, 2), 200);
    // Every row fits: the totals line follows them, its top line in the header text colour.
    const int yTotales = g.arriba(3);
    EXPECT_EQ(g.pixel(x, yTotales), 0x00FFFF);
    EXPECT_GT(canal(g.pixel(x, yTotales + 2), 0), 200);
}

TEST(Pintura, SinTotalesCuandoLasFilasNoCaben) {
    PaletaFija paleta;
    GrillaPintada g;
    preparar(g, 200);
    g.SetTotalsLineShow(true);
    int avisos = 0;
    g.eventos.RequestRowData = [&](int) { ++avisos; };
    g.DrawGrid(true);
    EXPECT_EQ(avisos, 0);
    EXPECT_LT(g.RowLastVisible(), 199);
}

TEST(Pintura, RectanguloDeFocoOcultoSinFoco) {
    PaletaFija paleta;
    GrillaPintada g;
    preparar(g, 3);
    g.SetFocusRectColor(0xFF00FF);
    g.SetFocusRectMode(1);
    g.SetFocusRectStyle(2);
    g.SetFocusRectHide(true);
    g.RowColSet(1, 0);
    const int y = g.arriba(1) + g.alto(1) / 2;
    g.DrawGrid(true, false);
    EXPECT_EQ(g.pixel(1, y), 0xFF00FF);
    g.DrawGrid(true, true);  // the grid lost the focus
    EXPECT_NE(g.pixel(1, y), 0xFF00FF);
}

TEST(Pintura, NumerosDeFilaYAvisoDeFinDeFilas) {
    PaletaFija paleta;
    GrillaPintada vacia;
    std::vector<int> filas;
    vacia.eventos.RequestRowData = [&](int fila) { filas.push_back(fila); };
    vacia.AddColumn();
    vacia.SetRedraw(true);
    vacia.DrawGrid(true);
    ASSERT_FALSE(filas.empty());
    EXPECT_EQ(filas.back(), -1);

    GrillaPintada g;
    preparar(g, 5);
    g.eventos.RequestRowData = [&](int fila) { filas.push_back(fila); };
    g.SetShowRowNumbers(true);
    EXPECT_EQ(g.ancho_numeros(), 19);
    EXPECT_EQ(filas.back(), 4);
    EXPECT_EQ(g.izquierda(0), 19);
}

TEST(Pintura, UnaColumnaSinAnchoNoPintaSobreLaSiguiente) {
    // A column hidden by its width, and one too narrow for its dots: neither cell, header nor
    // total may put ink on the empty columns either side of it.
    for (const double anchoOculta : {0.0, 60.0}) {
        SCOPED_TRACE(anchoOculta);
        PaletaFija paleta;
        GrillaPintada g;
        g.SetThemeColor(5);
        g.SetBackColor(0xFFFFFF);
        g.SetBackColorEvenRows(0xFFFFFF);
        g.AddColumn(QString(), 1500);
        g.AddColumn(QStringLiteral("ID"), anchoOculta, 6, kTipoNumero);
        g.AddColumn(QString(), 1500);
        g.AddItem(QStringLiteral("\t123456\t"));
        g.AddItem(QStringLiteral("\t654321\t"));
        g.SetTotalsLineShow(true);
        g.SetRedraw(true);
        g.DrawGrid(true);
        ASSERT_LT(g.ancho(1), 8);
        // Each pixel row compared with the same row at the far end of the last column (the
        // header and the totals line may shade from top to bottom).
        const int fin = g.izquierda(2) + g.ancho(2) - 3;
        for (int y = 2; y < g.arriba(2) + g.alto(0) - 2; ++y) {
            for (int x = g.izquierda(1) - 30; x < g.izquierda(1) - 4; ++x) ASSERT_EQ(g.pixel(x, y), g.pixel(fin, y)) << x << "," << y;
            for (int x = g.izquierda(2) + 4; x < g.izquierda(2) + 30; ++x) ASSERT_EQ(g.pixel(x, y), g.pixel(fin, y)) << x << "," << y;
        }
    }
}

// The text colour of a cell: its own (or the grid's) outside the focus bar; on the bar the
// selection's, unless the bar keeps the texts' own colours.
TEST(Pintura, TintaDelTextoSegunLaBarraDeFoco) {
    constexpr int kRojo = 0x0000FF;
    constexpr int kAzul = 0xFF0000;
    constexpr int kVerde = 0x00AA00;
    struct Caso {
        bool conservar;
        int fila;  // 1: on the focus bar
        int columna;  // 0: red of its own; 1: the grid's green
        int tinta;
    };
    const Caso casos[] = {
        {false, 0, 0, kRojo}, {false, 0, 1, kVerde}, {false, 1, 0, kAzul}, {false, 1, 1, kAzul},
        {true, 0, 0, kRojo},  {true, 0, 1, kVerde},  {true, 1, 0, kRojo},  {true, 1, 1, kVerde},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.conservar << " " << c.fila << " " << c.columna);
        PaletaFija paleta;
        GrillaPintada g;
        auto letra = std::make_shared<QFont>(QStringLiteral("DejaVu Sans"), 20, QFont::Black);
        g.SetFont(letra);
        g.SetFontHeader(letra);
        g.SetThemeColor(5);
        g.SetBackColor(0xFFFFFF);
        g.SetBackColorEvenRows(0xFFFFFF);
        g.SetBackColorSel(0xFFFFFF);
        g.SetForeColor(kVerde);
        g.SetForeColorSel(kAzul);
        g.SetFocusRowHighlightKeepTextForecolor(c.conservar);
        g.AddColumn(QString(), 2500);
        g.AddColumn(QString(), 2500);
        g.AddItem(QStringLiteral("MWM\tMWM"));
        g.AddItem(QStringLiteral("MWM\tMWM"));
        for (int fila : {0, 1}) g.SetCellForeColor(fila, 0, kRojo);
        g.SetRedraw(true);
        g.SetRowSelected(1, true);
        g.DrawGrid(true);
        // The colours found in the cell, over its white background.
        std::set<int> colores;
        const int x0 = g.izquierda(c.columna);
        for (int y = g.arriba(c.fila) + 2; y < g.arriba(c.fila) + g.alto(c.fila) - 1; ++y)
            for (int x = x0 + 2; x < x0 + g.ancho(c.columna) - 2; ++x) colores.insert(g.pixel(x, y));
        EXPECT_TRUE(colores.count(c.tinta));
        for (int otra : {kRojo, kAzul, kVerde}) {
            if (otra != c.tinta) {
                EXPECT_FALSE(colores.count(otra)) << std::hex << otra;
            }
        }
    }
}

// A grid painted, changed and painted again shows what the same grid painted once in its
// new state shows, at every pixel: nothing of the earlier picture stays (rows, columns,
// row numbers, background, what was drawn between repaints) and nothing kept from it (the
// header) is shown where what it is drawn from changed.
TEST(Pintura, RepintarTrasUnCambioEsPintarDeNuevo) {
    PaletaFija paleta;
    const QPalette fija = QApplication::palette();
    const auto armar = [](GrillaPintada& g) {
        g.SetThemeColor(5);
        g.SetBackColor(0xFFFFFF);
        g.SetBackColorEvenRows(0xEDEBE0);
        g.SetBackColorSel(0x00FF00);
        g.SetGridColor(0x808080);
        g.SetBackColorBkg(0x0000FF);  // red, where a stale or uncleared pixel would show
        g.SetShowRowNumbers(true);
        g.AddColumn(QStringLiteral("Código"), 1500);
        g.AddColumn(QStringLiteral("Descripción"), 3000);
        g.AddColumn(QStringLiteral("Precio"), 1500);
        for (int i = 0; i < 12; ++i) g.AddItem(QStringLiteral("A%1\tArtículo número %1\t%2").arg(i).arg(i * 10));
    };
    using Cambio = std::function<void(GrillaPintada&)>;
    const std::pair<const char*, Cambio> cambios[] = {
        {"nada", [](GrillaPintada&) {}},
        {"menos filas", [](GrillaPintada& g) { for (int i = 0; i < 9; ++i) g.RemoveItem(g.Rows() - 1); }},
        {"columna más angosta", [](GrillaPintada& g) { g.SetColWidth(1, 700); }},
        {"sin números de fila", [](GrillaPintada& g) { g.SetShowRowNumbers(false); }},
        {"fila elegida sin barra", [](GrillaPintada& g) {
             g.SetFocusRowHighlightStyle(3);
             g.SetRowSelected(2, true);
         }},
        {"otro fondo", [](GrillaPintada& g) { g.SetBackColorBkg(0x00FFFF); }},
        {"título", [](GrillaPintada& g) { g.SetCaption(QStringLiteral("Lista de artículos")); }},
        {"otro título de columna", [](GrillaPintada& g) { g.SetColHeading(1, QStringLiteral("Otra cosa")); }},
        {"ordenada", [](GrillaPintada& g) { g.Sort(2, kAscendente); }},
        {"otro tema", [](GrillaPintada& g) { g.SetThemeStyle(4); }},
        {"color del sistema", [](GrillaPintada& g) {
             g.SetThemeStyle(0);  // faces in the system's button colour
             QPalette p = QApplication::palette();
             p.setColor(QPalette::Button, QColor(0x20, 0x80, 0x20));
             QApplication::setPalette(p);
         }},
        {"líneas anchas", [](GrillaPintada& g) { g.SetGridLineWidth(3); }},
        {"dibujo entre repintados", [](GrillaPintada& g) {
             g.DrawRect({10, 330, 300, 380}, 0x00FFFF, true);
             g.PresentarSuperficie();
         }},
    };
    for (const auto& [nombre, cambio] : cambios) {
        SCOPED_TRACE(nombre);
        GrillaPintada antes;
        armar(antes);
        antes.SetRedraw(true);
        cambio(antes);
        antes.DrawGrid(true);
        // Painting off until everything is set: one repaint, on a new surface.
        GrillaPintada nueva;
        armar(nueva);
        cambio(nueva);
        nueva.SetRedraw(true);
        if (nueva.PintadasRealizadas() == 0) nueva.DrawGrid(true);
        ASSERT_EQ(nueva.PintadasRealizadas(), 1);
        EXPECT_EQ(pixeles_distintos(antes.superficie(), nueva.superficie()), 0);
        QApplication::setPalette(fija);
    }
}

TEST(Temas, EsquemasFijos) {
    PaletaFija paleta;
    GrillaPintada g;
    QSignalSpy avisos(&g, &ListGrid::PropertyChanged);
    g.SetThemeColor(1);
    EXPECT_EQ(g.BackColorSel(), 0xBFB4B2);
    EXPECT_EQ(g.ForeColorSel(), 0x000000);
    EXPECT_EQ(g.FocusRectColor(), 0x433D39);
    EXPECT_EQ(g.GridColor(), 0xAB9B9B);
    EXPECT_EQ(g.ThemeCustomColorFrom(), 0xFBF4F4);
    EXPECT_EQ(g.BackColor(), ole(0x80000005));
    // A gradient focus bar takes the window text colour.
    g.SetFocusRowHighlightStyle(1);
    EXPECT_EQ(g.ForeColorSel(), ole(0x80000008));
    // The pair is the scheme's: setting it stores nothing outside the custom theme.
    g.SetThemeColor(0);
    g.SetThemeCustomColorFrom(0x00FF00);
    EXPECT_EQ(g.ThemeCustomColorFrom(), 0xFCE1CB);
    EXPECT_EQ(g.GridColor(), 0xF9BE96);
    // Setting the same theme again neither notifies nor repaints.
    g.SetRedraw(true);
    const int pintadas = g.PintadasRealizadas();
    avisos.clear();
    g.SetThemeColor(0);
    EXPECT_EQ(avisos.count(), 0);
    EXPECT_EQ(g.PintadasRealizadas(), pintadas);
}

TEST(Temas, PropioAutomaticoYFueraDeRango) {
    PaletaFija paleta;
    GrillaPintada g;
    // Automatic without visual-style schemes: the custom colours, nothing changed.
    EXPECT_EQ(g.ThemeColor(), 6);
    EXPECT_EQ(g.ThemeCustomColorFrom(), 0x404080);
    EXPECT_EQ(g.BackColorSel(), ole(0x8000000D));
    // Custom: a system colour is stored as its value at the time of setting.
    g.SetThemeColor(5);
    g.SetThemeCustomColorTo(ole(0x8000000F));
    EXPECT_EQ(g.ThemeCustomColorTo(), 0xD8E9EC);
    // Out of range: applying changes nothing and the pair setters store nothing.
    g.SetThemeColor(7);
    g.SetThemeCustomColorFrom(0x010203);
    EXPECT_EQ(g.ThemeCustomColorFrom(), 0x404080);
    EXPECT_EQ(g.ThemeCustomColorTo(), 0xD8E9EC);
}

// The window shows what the grid drew, at every pixel, after each change that repaints it:
// a changed cell reaches the screen, and nothing of what the window showed before stays
// under the grid's picture.
TEST(PinturaEnPantalla, LaVentanaMuestraLaSuperficieTrasCadaCambio) {
    PaletaFija paleta;
    QWidget ventana;
    ventana.setStyleSheet(QStringLiteral("background: #ff00ff"));  // what an unpainted pixel would show
    ventana.resize(420, 260);
    auto* g = new GrillaPintada;
    g->setParent(&ventana);
    g->setGeometry(10, 10, 400, 240);
    g->llenar({0, 0}, {QStringLiteral("uno\tdos"), QStringLiteral("tres\tcuatro"), QStringLiteral("cinco\tseis")});
    g->SetRedraw(true);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    const std::pair<const char*, std::function<void()>> cambios[] = {
        {"nada", [] {}},
        {"una celda", [&] { g->SetCellText(1, 1, QStringLiteral("CAMBIADO")); }},
        {"otra fila elegida", [&] { g->SetRowSelected(2, true); }},
        {"filas de nuevo", [&] {
             g->SetRedraw(false);
             g->VaciarParaLlenar();
             for (const char* fila : {"siete\tocho", "nueve\tdiez"}) g->AddItem(QString::fromLatin1(fila));
             g->SetRedraw(true);
         }},
        {"muchas filas", [&] {
             for (int i = 0; i < 30; ++i) g->AddItem(QStringLiteral("fila %1\tmás").arg(i));
         }},
        {"desplazada", [&] { g->verticalScrollBar()->setValue(5); }},
        {"una fila", [&] {
             g->SetRedraw(false);
             g->VaciarParaLlenar();
             g->AddItem(QStringLiteral("sola\tfila"));
             g->SetRedraw(true);
         }},
        {"otro título de columna", [&] { g->SetColHeading(0, QStringLiteral("Cambiado")); }},
        {"otro fondo", [&] { g->SetBackColorBkg(0x00FFFF); }},
        {"otro tema", [&] { g->SetThemeColor(2); }},
        {"más chica", [&] { g->resize(300, 150); }},
    };
    for (const auto& [nombre, cambio] : cambios) {
        cambio();
        QApplication::processEvents();
        EXPECT_EQ(pixeles_distintos(g->en_pantalla(), g->superficie()), 0) << nombre;
    }
}

// A grid that draws only when seen, on the second page of a tab strip, and a reference grid
// of the same size and rows drawn at every change, in a window of its own.
struct GrillaAlVerseYReferencia {
    PaletaFija paleta;
    QTabWidget ventana;
    QWidget otra;
    GrillaPintada* g = new GrillaPintada;
    GrillaPintada* referencia = new GrillaPintada;

    GrillaAlVerseYReferencia() {
        ventana.resize(440, 300);
        ventana.addTab(new QWidget, QStringLiteral("delante"));
        auto* pagina = new QWidget;
        ventana.addTab(pagina, QStringLiteral("detrás"));
        g->setParent(pagina);
        g->setGeometry(10, 10, 400, 240);
        g->SetDibujarAlVerse(true);
        otra.resize(420, 260);
        referencia->setParent(&otra);
        referencia->setGeometry(10, 10, 400, 240);
        for (GrillaPintada* grilla : {g, referencia}) {
            grilla->llenar({0, 0}, {QStringLiteral("uno\tdos"), QStringLiteral("tres\tcuatro"), QStringLiteral("cinco\tseis")});
            grilla->SetRedraw(true);
        }
        ventana.show();
        otra.show();
    }
    bool expuestas() { return QTest::qWaitForWindowExposed(&ventana) && QTest::qWaitForWindowExposed(&otra); }

    static void llenar_de_nuevo(GrillaPintada& x) {
        x.SetRedraw(false);
        x.VaciarParaLlenar();
        for (const char* fila : {"siete\tocho", "nueve\tdiez"}) x.AddItem(QString::fromLatin1(fila));
        x.SetRedraw(true);
    }
    // The changes made on both grids: a refill, then changes drawn over its rows.
    using Cambio = std::pair<const char*, std::function<void(GrillaPintada&)>>;
    static std::vector<Cambio> cambios() {
        return {
            {"filas de nuevo", llenar_de_nuevo},
            {"una celda", [](GrillaPintada& x) { x.SetCellText(1, 1, QStringLiteral("CAMBIADO")); }},
            {"otra fila elegida", [](GrillaPintada& x) { x.SetRowSelected(0, true); }},
            {"muchas filas", [](GrillaPintada& x) {
                 for (int i = 0; i < 30; ++i) x.AddItem(QStringLiteral("fila %1\tmás").arg(i));
             }},
            {"desplazada", [](GrillaPintada& x) { x.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
            {"otro tema", [](GrillaPintada& x) { x.SetThemeColor(2); }},
            {"más chica", [](GrillaPintada& x) { x.resize(300, 150); }},
        };
    }
};

// Behind another tab each change leaves the grid undrawn, and when its page comes to the
// front it shows what the reference shows. A grab while it is behind shows its rows too.
TEST(PinturaEnPantalla, LaGrillaQueSoloSeDibujaAlVerseMuestraLoMismo) {
    GrillaAlVerseYReferencia d;
    GrillaPintada* g = d.g;
    ASSERT_TRUE(d.expuestas());
    for (const auto& [nombre, cambio] : GrillaAlVerseYReferencia::cambios()) {
        d.ventana.setCurrentIndex(0);
        QApplication::processEvents();
        const int antes = g->PintadasRealizadas();
        cambio(*g);
        cambio(*d.referencia);
        QApplication::processEvents();
        EXPECT_EQ(g->PintadasRealizadas(), antes) << nombre;
        d.ventana.setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(pixeles_distintos(g->superficie(), d.referencia->superficie()), 0) << nombre;
        EXPECT_EQ(pixeles_distintos(g->en_pantalla(), g->superficie()), 0) << nombre;
    }

    // Behind the other tab again, refilled, then grabbed: the grab draws the new rows and
    // shows them.
    d.ventana.setCurrentIndex(0);
    QApplication::processEvents();
    g->SetRedraw(false);
    g->VaciarParaLlenar();
    g->AddItem(QStringLiteral("sola\tfila"));
    g->SetRedraw(true);
    const int antes = g->PintadasRealizadas();
    const QImage tomada = g->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(g->PintadasRealizadas(), antes + 1);
    EXPECT_EQ(pixeles_distintos(tomada, g->superficie().copy(tomada.rect())), 0);
}

// In front, the grid draws its rows straight in the window, not into its surface; what is
// drawn over them afterwards (a cell, a selection) is drawn on the surface made anew. After
// every change a grab (drawn afresh, as the window would be) and then the window show what
// the reference shows.
TEST(PinturaEnPantalla, LaGrillaQueSoloSeDibujaAlVerseEnPantallaMuestraLoMismo) {
    GrillaAlVerseYReferencia d;
    GrillaPintada* g = d.g;
    d.ventana.setCurrentIndex(1);
    ASSERT_TRUE(d.expuestas());
    QApplication::processEvents();
    GrillaAlVerseYReferencia::llenar_de_nuevo(*g);
    QApplication::processEvents();
    EXPECT_TRUE(g->superficie_vieja());
    for (const auto& [nombre, cambio] : GrillaAlVerseYReferencia::cambios()) {
        cambio(*g);
        cambio(*d.referencia);
        // Painted afresh before the window paints (what the window showed before cannot
        // stand in for anything left undrawn).
        const QImage tomada = g->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pixeles_distintos(tomada, d.referencia->superficie().copy(tomada.rect())), 0) << nombre;
        QApplication::processEvents();
        EXPECT_EQ(pixeles_distintos(g->en_pantalla(), d.referencia->superficie()), 0) << nombre;
    }
}

// A row added while its window is hidden, then painting suspended before the window shows:
// the grid draws when painting resumes, not before.
TEST(PinturaEnPantalla, LaGrillaQueSoloSeDibujaAlVerseDibujaAlReanudar) {
    PaletaFija paleta;
    QWidget ventana;
    ventana.resize(420, 260);
    auto* g = new GrillaPintada;
    g->setParent(&ventana);
    g->setGeometry(10, 10, 400, 240);
    g->SetDibujarAlVerse(true);
    g->llenar({0, 0}, {QStringLiteral("uno\tdos")});
    g->SetRedraw(true);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    ventana.hide();
    QApplication::processEvents();
    g->AddItem(QStringLiteral("otra\tmás"));
    g->SetRedraw(false);
    ventana.show();
    QApplication::processEvents();
    const int suspendida = g->PintadasRealizadas();
    g->SetRedraw(true);
    EXPECT_EQ(g->PintadasRealizadas(), suspendida + 1);
    QApplication::processEvents();
    EXPECT_EQ(pixeles_distintos(g->en_pantalla(), g->superficie()), 0);
}

// A grid grown while its painting is suspended has no picture yet for the new part: there
// the window shows its own background colour, as a window erased by the system does.
TEST(PinturaEnPantalla, LoQueLaSuperficieNoCubreMuestraElFondoDeLaVentana) {
    PaletaFija paleta;
    QWidget ventana;
    ventana.setStyleSheet(QStringLiteral("QWidget#fondo { background: #ff00ff }"));
    ventana.setObjectName(QStringLiteral("fondo"));
    ventana.resize(520, 360);
    auto* g = new GrillaPintada;
    g->setParent(&ventana);
    g->setGeometry(10, 10, 300, 200);
    g->llenar({0}, {QStringLiteral("uno"), QStringLiteral("dos")});
    g->SetRedraw(true);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QApplication::processEvents();
    const QSize antes = g->superficie().size();
    g->SetRedraw(false);
    g->resize(500, 340);
    QApplication::processEvents();
    ASSERT_EQ(g->superficie().size(), antes);
    const QImage pantalla = g->en_pantalla();
    const QColor fondo = g->viewport()->palette().color(g->viewport()->backgroundRole());
    ASSERT_GT(pantalla.width(), antes.width());
    ASSERT_GT(pantalla.height(), antes.height());
    for (const QPoint p : {QPoint(antes.width() + 5, 5), QPoint(5, antes.height() + 5), QPoint(pantalla.width() - 2, pantalla.height() - 2)})
        EXPECT_EQ(pantalla.pixelColor(p).rgb(), fondo.rgb()) << p.x() << "," << p.y();
    // Where the surface lies, the window shows it.
    EXPECT_EQ(pixeles_distintos(pantalla.copy(QRect(QPoint(0, 0), antes)), g->superficie()), 0);
}

// A desktop palette made for a dark background: light text on dark windows. The band and a
// cell's own colour are fixed light colours: the text on them takes a fixed dark colour, and on
// the desktop's own window colour it keeps the desktop's.
TEST(Pintura, ElTextoSobreUnFondoFijoSeLeeConUnaPaletaOscura) {
    const QPalette anterior = QApplication::palette();
    QPalette oscura;
    oscura.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    oscura.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    oscura.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    oscura.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(oscura);
    GrillaPintada g;
    g.SetBackColorEvenRows(0xEDEBE0);
    g.AddColumn(QString(), 3000);
    for (int i = 0; i < 4; ++i) g.AddItem(QStringLiteral("400035,58"));
    g.SetCellBackColor(2, 0, 0xC0FFFF);  // a fixed colour of the cell's own, off the band
    g.SetRedraw(true);
    g.DrawGrid(true);
    const QImage& imagen = g.superficie();
    // The darkest and lightest pixels of a row's text area.
    const auto extremos = [&](int fila) {
        int oscuro = 255, claro = 0;
        for (int y = g.arriba(fila) + 2; y < g.arriba(fila) + g.alto(fila) - 1; ++y)
            for (int x = g.izquierda(0) + 2; x < g.izquierda(0) + g.ancho(0) - 2; ++x) {
                const int luz = qGray(imagen.pixel(x, y));
                oscuro = std::min(oscuro, luz);
                claro = std::max(claro, luz);
            }
        return std::pair{oscuro, claro};
    };
    for (const int fila : {1, 2, 3}) {  // the band (1, 3) and the cell's own colour (2)
        const auto [oscuro, claro] = extremos(fila);
        EXPECT_GT(claro, 200) << fila;  // the fixed light background
        EXPECT_LT(oscuro, 80) << fila;  // and dark text on it
    }
    // On the desktop's own window colour, the desktop's light text.
    const auto [oscuro, claro] = extremos(0);
    EXPECT_LT(oscuro, 0x30);
    EXPECT_GT(claro, 200);
    QApplication::setPalette(anterior);
}
