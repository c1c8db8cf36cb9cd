// Scrolling: the bars' ranges from the content, the wheel and the bars' own steps, the
// thumb with and without ScrollTrack, the position after rows are removed, and the view
// after a size change.
#include <gtest/gtest.h>

#include <array>

#include "support/grilla_interactiva.h"

using namespace ListGridCodigos;

namespace {

// Rows `alto` pixels high, the client area exactly the headers plus `visibles` rows.
void ajustar(GrillaInteractiva& g, int alto, int visibles) {
    for (int i = 0; i < g.Rows(); ++i) g.SetRowHeight(i, alto);
    g.resize(g.width(), g.alto_cabecera() + alto * visibles + 2 * g.frameWidth());
    g.Refresh();
}

void rueda(GrillaInteractiva& g, int delta, Qt::KeyboardModifiers m = Qt::NoModifier) {
    const QPointF p(20, 40);
    QWheelEvent e(p, g.viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.viewport(), &e);
}

}  // namespace

TEST(Desplazamiento, RangoVerticalSegunLoQueCabe) {
    struct Caso {
        bool totales;
        int maximoGuardado;
        int alcanzable;
    };
    for (const Caso& c : {Caso{false, 4 + 5, 5}, Caso{true, 6 + 5, 7}}) {
        GrillaInteractiva g(2, 10);
        g.SetTotalsLineShow(c.totales);
        ajustar(g, 20, 5);
        ASSERT_TRUE(g.IsBarShown(1));
        EXPECT_EQ(g.GetScrollMax(1), c.maximoGuardado);
        EXPECT_EQ(g.verticalScrollBar()->maximum(), c.alcanzable);
        EXPECT_EQ(g.SBLargeChange(1), 5);
    }
}

TEST(Desplazamiento, TodoCabeYSeVuelveAlPrincipio) {
    GrillaInteractiva g(2, 30);
    ajustar(g, 20, 5);
    g.verticalScrollBar()->setValue(20);
    ASSERT_EQ(g.GetScrollPos(1), 20);
    while (g.Rows() > 3) g.RemoveItem(g.Rows() - 1);
    g.Refresh();
    EXPECT_FALSE(g.IsBarShown(1));
    EXPECT_EQ(g.GetScrollPos(1), 0);
}

TEST(Desplazamiento, PosicionTrasQuitarFilas) {
    GrillaInteractiva g(2, 30);
    ajustar(g, 20, 5);
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    ASSERT_EQ(g.GetScrollPos(1), 25);  // the last five rows shown
    for (int k = 0; k < 10; ++k) g.RemoveItem(0);
    // 20 rows: the highest reachable position shows the last five again.
    EXPECT_EQ(g.verticalScrollBar()->maximum(), 15);
    EXPECT_EQ(g.GetScrollPos(1), 15);
}

TEST(Desplazamiento, RangoHorizontalYBarras) {
    struct Caso {
        int barras;
        bool horizontal;
        bool vertical;
    };
    const Caso casos[] = {{2, true, true}, {1, false, true}, {0, true, false}, {3, false, false}};
    for (const Caso& c : casos) {
        GrillaInteractiva g(4, 40, 200);
        g.SetScrollBars(c.barras);
        g.Refresh();
        EXPECT_EQ(g.IsBarShown(0), c.horizontal) << c.barras;
        EXPECT_EQ(g.IsBarShown(1), c.vertical) << c.barras;
        EXPECT_EQ(g.GetScrollMax(0), 2 + 5);
        EXPECT_EQ(g.horizontalScrollBar()->maximum(), 3);
    }
}

TEST(Desplazamiento, PaginaNuevaConservaElMaximo) {
    GrillaInteractiva g(2, 30);
    ajustar(g, 20, 5);
    const int alto = g.GetScrollMax(1) - g.SBLargeChange(1);
    g.SetSBLargeChange(1, 10);
    EXPECT_EQ(g.GetScrollMax(1) - g.SBLargeChange(1), alto);
    EXPECT_EQ(g.verticalScrollBar()->pageStep(), 10);
}

TEST(Desplazamiento, PosicionesQueNoSeAceptan) {
    GrillaInteractiva g(4, 40, 200);
    g.SetFreezeAtCol(1);
    g.SetScrollPos(0, 3);
    ASSERT_EQ(g.GetScrollPos(0), 3);
    g.SetScrollPos(0, 1);  // at or left of the frozen columns
    EXPECT_EQ(g.GetScrollPos(0), 3);

    GrillaInteractiva pocas(2, 3);
    ASSERT_FALSE(pocas.IsBarShown(1));
    pocas.SetScrollPos(1, 2);
    EXPECT_EQ(pocas.GetScrollPos(1), 0);
}

TEST(Desplazamiento, BordeSuperiorDeFilas) {
    GrillaInteractiva g(2, 30);
    ajustar(g, 20, 5);
    g.SetScrollPos(1, 4);
    EXPECT_EQ(g.RowTop(3), -1);
    EXPECT_EQ(g.RowTop(4), g.alto_cabecera());
    EXPECT_EQ(g.RowTop(6), g.alto_cabecera() + 40);
}

TEST(Desplazamiento, PasosDeLaRueda) {
    struct Caso {
        const char* nombre;
        int inicio;
        int oculta;  // a hidden display row, -1 none
        int delta;
        Qt::KeyboardModifiers mods;
        int vertical, horizontal;
        int desplazamientos;
    };
    const Caso casos[] = {
        {"hacia el usuario", 0, -1, -120, Qt::NoModifier, 3, 0, 1},
        {"un paso pequeno vale igual", 0, -1, -15, Qt::NoModifier, 3, 0, 1},
        {"hacia arriba en el principio", 0, -1, 120, Qt::NoModifier, 0, 0, 0},
        {"hacia arriba", 10, -1, 120, Qt::NoModifier, 7, 0, 1},
        {"salta la oculta de tres en tres", 2, 5, -120, Qt::NoModifier, 8, 0, 1},
        {"con ctrl, la siguiente columna", 0, -1, -120, Qt::ControlModifier, 0, 1, 1},
    };
    for (const Caso& c : casos) {
        GrillaInteractiva g(4, 100, 200);
        if (c.oculta != -1) g.SetRowVisible(c.oculta, false);
        g.Refresh();
        g.verticalScrollBar()->setValue(c.inicio);
        g.cuenta["Scroll"] = 0;
        rueda(g, c.delta, c.mods);
        EXPECT_EQ(g.GetScrollPos(1), c.vertical) << c.nombre;
        EXPECT_EQ(g.GetScrollPos(0), c.horizontal) << c.nombre;
        EXPECT_EQ(g.cuenta["Scroll"], c.desplazamientos) << c.nombre;
    }
}

TEST(Desplazamiento, FlechasYPaginasDeLaBarra) {
    GrillaInteractiva g(2, 60);
    QScrollBar* barra = g.verticalScrollBar();
    barra->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.GetScrollPos(1), 1);
    barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(g.GetScrollPos(1), 6);
    barra->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(barra->value(), barra->maximum());
    barra->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(g.GetScrollPos(1), 0);
    EXPECT_EQ(g.cuenta["Scroll"], 4);
}

TEST(Desplazamiento, ArrastreDelCursorConYSinSeguimiento) {
    for (const bool seguir : {true, false}) {
        GrillaInteractiva g(2, 60);
        g.SetScrollTrack(seguir);
        QScrollBar* barra = g.verticalScrollBar();
        const int antes = g.PintadasRealizadas();
        barra->setSliderDown(true);
        barra->setSliderPosition(10);
        barra->setSliderPosition(12);
        EXPECT_EQ(g.GetScrollPos(1), 12);
        EXPECT_EQ(g.cuenta["Scroll"], 2);
        EXPECT_EQ(g.PintadasRealizadas() - antes, seguir ? 2 : 0) << seguir;
        barra->setSliderDown(false);  // the end of the drag
        EXPECT_EQ(g.PintadasRealizadas() - antes, seguir ? 2 : 1) << seguir;
    }
}

TEST(Desplazamiento, ElCambioDeTamanioMantieneLaFilaActual) {
    GrillaInteractiva g(2, 50);
    g.RowColSet(30, 0);
    for (const int alto : {200, 120, 360}) {
        g.resize(400, alto);
        QCoreApplication::processEvents();
        EXPECT_GE(g.row(), g.RowFirstVisible()) << alto;
        EXPECT_LE(g.row(), g.RowLastVisible()) << alto;
    }
    // Near the end the bar keeps the position inside its range.
    g.RowColSet(49, 0);
    g.resize(400, 180);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.GetScrollPos(1), g.verticalScrollBar()->maximum());
    EXPECT_LE(g.RowFirstVisible(), 49);
}

TEST(Desplazamiento, UnCambioDeTamanioQueDejaLaFilaActualALaVistaNoMueveLasFilas) {
    GrillaInteractiva g(2, 50);
    ajustar(g, 20, 8);
    g.RowColSet(15, 0);
    g.SetScrollPos(1, 10);
    g.Refresh();
    ASSERT_EQ(g.GetScrollPos(1), 10);
    const int base = g.height();
    // A pane below the grid shrinking and growing again by one row's height.
    for (const int alto : {base + 24, base, base - 24, base}) {
        g.resize(g.width(), alto);
        QCoreApplication::processEvents();
        EXPECT_EQ(g.GetScrollPos(1), 10) << alto;
        EXPECT_EQ(g.RowFirstVisible(), 10) << alto;
        EXPECT_EQ(g.row(), 15) << alto;
    }
    // Smaller still, the current row would drop out of view: it is brought back.
    g.resize(g.width(), base - 100);
    QCoreApplication::processEvents();
    EXPECT_GE(g.row(), g.RowFirstVisible());
    EXPECT_LE(g.row(), g.RowLastVisible());
}

// Once every column fits, the horizontal bar stays while a column with width is scrolled
// out to the left, so that the user can scroll back to it; a hidden or empty column there
// (an ID kept out of sight) leaves nothing to scroll back to.
TEST(Desplazamiento, LaBarraHorizontalQuedaMientrasHayaADondeVolver) {
    struct Caso {
        const char* nombre;
        int posicion;
        std::array<int, 4> anchos;  // after the move; -1 hidden
        bool barra;
    };
    const Caso casos[] = {
        {"dos columnas con ancho fuera", 2, {40, 40, 40, 40}, true},
        {"una vacía y una con ancho fuera", 2, {0, 40, 40, 40}, true},
        {"solo una columna vacía fuera", 1, {0, 40, 40, 40}, false},
        {"una oculta y una vacía fuera", 2, {-1, 0, 40, 40}, false},
        {"nada fuera", 0, {40, 40, 40, 40}, false},
    };
    for (const Caso& c : casos) {
        GrillaInteractiva g(4, 5, 200);
        ASSERT_TRUE(g.IsBarShown(0)) << c.nombre;
        g.SetScrollPos(0, c.posicion);
        for (int k = 0; k < 4; ++k) {
            if (c.anchos[k] < 0) g.SetColVisible(k, false);
            else g.SetColWidth(k, c.anchos[k]);
        }
        g.Refresh();
        EXPECT_EQ(g.IsBarShown(0), c.barra) << c.nombre;
        g.SetScrollPos(0, 0);
        g.Refresh();
        EXPECT_FALSE(g.IsBarShown(0)) << c.nombre;
    }
}

// The search grid's own path: an empty ID column first, a fill with more rows than fit (the
// vertical bar takes the room the columns needed) and the current cell put on the first
// column with text; then a fill whose rows fit leaves no horizontal bar.
TEST(Desplazamiento, TrasUnaListaLargaLaCortaNoDejaBarraHorizontal) {
    GrillaInteractiva g(3, 30, 100);
    ASSERT_TRUE(g.IsBarShown(1));
    // Wider than the room beside the vertical bar, narrower than the room without it.
    const int interior = g.viewport()->width() + g.verticalScrollBar()->width() / 2;
    g.SetColWidth(0, 0);
    g.SetColWidth(1, interior / 2);
    g.SetColWidth(2, interior - interior / 2);
    g.Refresh();
    ASSERT_TRUE(g.IsBarShown(1));
    ASSERT_TRUE(g.IsBarShown(0));  // the vertical bar took the room the columns needed
    g.RowColSet(0, 1);
    ASSERT_EQ(g.GetScrollPos(0), 1);
    while (g.Rows() > 3) g.RemoveItem(g.Rows() - 1);
    g.Refresh();
    EXPECT_FALSE(g.IsBarShown(1));
    EXPECT_FALSE(g.IsBarShown(0));
}
