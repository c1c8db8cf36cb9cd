// Mouse: selection by click with Shift and Ctrl, check boxes, the header click sort cycle,
// column swap and move by dragging, resizing and the divider double click, the tool tip,
// the automatic scroll of a selection drag, and the pointer entering and leaving.
#include <gtest/gtest.h>

#include "core/regional.h"
#include "support/grilla_interactiva.h"

using namespace ListGridCodigos;

namespace {

// The middle of the header of display column j.
QPoint cabecera(GrillaInteractiva& g, int j) { return QPoint(g.centro(0, j).x(), g.alto_cabecera() / 2); }

// Sends the move synchronously, so its effects can be checked on the next line. A move event
// carries NoButton as its button; a drag is recognized by the held buttons, so callers that drag
// must pass LeftButton in botones.
void mover(GrillaInteractiva& g, QPoint p, Qt::MouseButtons botones = Qt::NoButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), g.viewport()->mapToGlobal(QPointF(p)), Qt::NoButton, botones, m);
    QApplication::sendEvent(g.viewport(), &e);
}

}  // namespace

TEST(Raton, SeleccionPorClic) {
    struct Clic {
        int fila;
        Qt::KeyboardModifiers mods;
        Qt::MouseButton boton;
    };
    // The expected selection lists row numbers as text, and actual is the current row, checked
    // apart because the two can disagree.
    struct Caso {
        const char* nombre;
        int multiSelect;
        std::vector<Clic> clics;
        QStringList seleccion;
        int actual;
    };
    // In the second case Ctrl adds row 4 to row 2 and then removes row 2, which leaves only 4
    // selected while 2 stays current. In the right-button case inside the selection, the current
    // row remains 4, not the clicked 3.
    const Caso casos[] = {
        {"clic simple deja una", -1, {{2, Qt::NoModifier, Qt::LeftButton}, {4, Qt::NoModifier, Qt::LeftButton}}, {"4"}, 4},
        {"ctrl alterna", -1, {{2, Qt::NoModifier, Qt::LeftButton}, {4, Qt::ControlModifier, Qt::LeftButton},
                              {2, Qt::ControlModifier, Qt::LeftButton}}, {"4"}, 2},
        {"shift da el intervalo", -1, {{2, Qt::NoModifier, Qt::LeftButton}, {5, Qt::ShiftModifier, Qt::LeftButton}},
         {"2", "3", "4", "5"}, 5},
        {"ctrl sobre la unica sin multiple", 0, {{3, Qt::NoModifier, Qt::LeftButton}, {3, Qt::ControlModifier, Qt::LeftButton}},
         {}, 3},
        {"derecho dentro de la seleccion la conserva", -1,
         {{2, Qt::NoModifier, Qt::LeftButton}, {4, Qt::ShiftModifier, Qt::LeftButton}, {3, Qt::NoModifier, Qt::RightButton}},
         {"2", "3", "4"}, 4},
        {"derecho fuera la reemplaza", -1,
         {{2, Qt::NoModifier, Qt::LeftButton}, {4, Qt::ShiftModifier, Qt::LeftButton}, {7, Qt::NoModifier, Qt::RightButton}},
         {"7"}, 7},
    };
    for (const Caso& c : casos) {
        // A new grid for each case keeps the selection and current row of one from reaching the
        // next.
        GrillaInteractiva g;
        g.SetMultiSelect(c.multiSelect);
        for (const Clic& k : c.clics) g.clic(g.centro(k.fila, 1), k.mods, k.boton);
        EXPECT_EQ(g.seleccionadas(), c.seleccion) << c.nombre;
        EXPECT_EQ(g.row(), c.actual) << c.nombre;
    }
}

TEST(Raton, ClicEnFilaBloqueadaNoCambiaNada) {
    GrillaInteractiva g;
    g.clic(g.centro(2, 0));
    g.SetRowLocked(5, true);
    int bajadas = 0;
    // The handler is installed after the click on row 2, so bajadas counts only presses on the
    // locked row. That row raises no MouseDown and does not become current.
    g.eventos.MouseDown = [&](int&, int&, float&, float&) { ++bajadas; };
    g.clic(g.centro(5, 0));
    EXPECT_EQ(bajadas, 0);
    EXPECT_EQ(g.row(), 2);
}

TEST(Raton, CasillaDeFilaYDeCelda) {
    GrillaInteractiva g(2, 4);
    g.SetRowCheckBoxes(true);
    g.clic(g.centro(1, 1));
    g.clic(QPoint(5, g.centro(3, 0).y()));  // within the row check box
    // The box takes the click for itself: row 3 is checked, yet the selection and the current row
    // stay on row 1.
    EXPECT_TRUE(g.RowChecked(3));
    EXPECT_EQ(g.cuenta["RowChecked"], 1);
    EXPECT_EQ(g.seleccionadas(), QStringList{"1"});
    EXPECT_EQ(g.row(), 1);

    g.SetRowCheckBoxes(false);
    g.SetColType(1, kTipoCasilla);
    g.SetColAlignment(1, 5);
    g.SetAllowEdit(true);
    g.DrawColumnHeaders(false);
    bool rechazar = true;
    // rechazar is captured by reference, so changing it later changes the handler's answer without
    // installing it again.
    g.eventos.AfterEdit = [&](int, int, QString&, bool& Cancel) { Cancel = rechazar; };
    // AfterEdit runs before the new state is kept. A cancelled click leaves the cell unchecked;
    // the accepted one checks it and also marks the row as changed.
    g.clic(g.centro(2, 1));
    EXPECT_FALSE(g.CellChecked(2, 1));
    rechazar = false;
    g.clic(g.centro(2, 1));
    EXPECT_TRUE(g.CellChecked(2, 1));
    EXPECT_TRUE(g.RowChanged(2));
}

TEST(Raton, CicloDeOrdenPorClicEnCabecera) {
    GrillaInteractiva g(2, 0);
    // The tab splits each item into its two cells. The insertion order b, a, c is neither
    // ascending nor descending, so the unsorted state can be told apart.
    for (const char* t : {"b\t2", "a\t2", "c\t1"}) g.AddItem(QString::fromLatin1(t));
    g.SetAllowColumnSort(true);
    // Successive clicks on one header go ascending, descending and back to insertion order.
    const QStringList esperados[] = {{"a", "b", "c"}, {"c", "b", "a"}, {"b", "a", "c"}};
    for (const QStringList& e : esperados) {
        g.clic(cabecera(g, 0));
        EXPECT_EQ(g.columna(0), e);
    }
    g.clic(cabecera(g, 0));                         // ascending again
    // Ctrl keeps column 0 as first key and adds column 1 as second, where a plain click would
    // leave the header cycle to act on one column.
    g.clic(cabecera(g, 1), Qt::ControlModifier);  // the second key
    EXPECT_EQ(g.SortKey1(), 0);
    EXPECT_EQ(g.SortKey2(), 1);
    EXPECT_EQ(g.cuenta["ColumnClick"], 5);
    // Three clicks of the cycle plus two more make 5. The click that returns to insertion order
    // therefore reports SortComplete as well.
    EXPECT_EQ(g.cuenta["SortComplete"], 5);

    g.SetAllowColumnSort(false);
    g.clic(cabecera(g, 0));
    EXPECT_EQ(g.cuenta["SortComplete"], 5);
}

TEST(Raton, IntercambioYMovimientoDeColumnas) {
    struct Caso {
        bool intercambio;
        int desde, hasta;
        std::vector<int> orden;
    };
    // A swap exchanges two positions and leaves the rest alone: 0 with 2 gives 2, 1, 0, 3, 4. A
    // move takes the column out and shifts those in between: 1 to 4 gives 0, 2, 3, 4, 1.
    const Caso casos[] = {
        {true, 0, 2, {2, 1, 0, 3, 4}},
        {true, 1, 1, {0, 1, 2, 3, 4}},  // released on itself: same positions, no sort
        {false, 1, 4, {0, 2, 3, 4, 1}},
    };
    for (const Caso& c : casos) {
        GrillaInteractiva g(5, 3, 60);
        g.SetAllowColumnSort(true);
        if (c.intercambio) g.SetAllowColumnSwap(true);
        else g.SetAllowColumnDrag(true);
        QList<QPair<int, int>> cambios;
        g.eventos.ColumnOrderChanged = [&](int a, int b) { cambios << qMakePair(a, b); };
        const QPoint desde = cabecera(g, c.desde);
        const QPoint hasta = cabecera(g, c.hasta);
        QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, desde);
        // The first move stays within the source header, since 10 is less than half of the 60
        // pixel width; the second reaches the target. Both carry the held button.
        mover(g, desde + QPoint(10, 0), Qt::LeftButton);
        mover(g, hasta, Qt::LeftButton);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, hasta);
        EXPECT_EQ(g.ColOrderTabla(), c.orden) << c.intercambio << c.desde << c.hasta;
        // The event gives the target position first and the source second. It is raised once per
        // drag, even when the column is released on itself.
        EXPECT_EQ(cambios, (QList<QPair<int, int>>{qMakePair(c.hasta, c.desde)}));
        // Sorting is allowed here, so this proves that releasing a drag is not also taken as a
        // header click.
        EXPECT_EQ(g.cuenta["SortComplete"], 0);
    }
}

TEST(Raton, RedimensionarColumnaYAutoajuste) {
    GrillaInteractiva g(3, 4, 80);
    g.SetCellText(2, 0, QStringLiteral("un texto bastante más largo que la columna"));
    const int ancho = g.ColumnTabla()[0].WidthPx;
    const int borde = g.borde_derecho(0);
    const int y = g.alto_cabecera() / 2;
    QList<int> tamanios;
    g.eventos.ColumnSizeChanged = [&](int col, int) { tamanios << col; };

    mover(g, QPoint(borde + 4, y));  // the zone is open at both ends
    EXPECT_EQ(g.puntero(), 0);
    mover(g, QPoint(borde + 3, y));
    EXPECT_EQ(g.puntero(), 9);
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(borde + 3, y));
    // The width follows the distance from the press, not from the border: from borde + 3 to borde
    // + 33 adds 30.
    mover(g, QPoint(borde + 33, y), Qt::LeftButton);
    EXPECT_EQ(g.ColumnTabla()[0].WidthPx, ancho + 30);
    // This would make the width negative. Such a move is ignored instead of being cut to the
    // minimum, so the last accepted width, ancho + 30, remains.
    mover(g, QPoint(borde + 3 - 200, y), Qt::LeftButton);  // never below 5
    EXPECT_EQ(g.ColumnTabla()[0].WidthPx, ancho + 30);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(borde + 33, y));
    // Several moves and one release add up to a single ColumnSizeChanged, for column 0.
    EXPECT_EQ(tamanios, QList<int>{0});
    EXPECT_DOUBLE_EQ(g.ColWidth(0), ancho + 30);  // pixels are the scale here

    // The border is read again because the column has grown and the old position no longer lies on
    // the divider.
    const int nuevoBorde = g.borde_derecho(0);
    mover(g, QPoint(nuevoBorde + 1, y));
    g.doble_clic(QPoint(nuevoBorde + 1, y));
    // The double click fits the column to the long text in row 2. The divider consumes it, so
    // DblClick is raised only by the later one over a cell.
    EXPECT_GT(g.ColumnTabla()[0].WidthPx, 200);
    EXPECT_EQ(g.cuenta["DblClick"], 0);
    g.doble_clic(g.centro(1, 1));
    EXPECT_EQ(g.cuenta["DblClick"], 1);
}

TEST(Raton, ClicYCeldaClicTrasSoltar) {
    GrillaInteractiva g;
    QList<int> celdas;
    g.eventos.CellClick = [&](int fila, int col, int& Shift) { celdas << fila << col << Shift; };
    g.clic(g.centro(3, 2), Qt::ShiftModifier);
    EXPECT_EQ(g.cuenta["Click"], 1);
    // One call appends row, column and Shift in turn, so the list also proves that CellClick was
    // raised just once. The held Shift key arrives as 1.
    EXPECT_EQ(celdas, (QList<int>{3, 2, 1}));
    g.clic(cabecera(g, 1));
    EXPECT_EQ(g.cuenta["Click"], 1);  // a press in the header raises no Click
}

TEST(Raton, ToolTipSoloCuandoElTextoNoCabe) {
    GrillaInteractiva g(2, 3, 100);
    g.SetCellText(1, 0, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"));
    struct Caso {
        int fila, col;
        bool muestra;
    };
    for (const Caso& c : {Caso{1, 0, true}, Caso{2, 0, false}}) {
        // The tip is hidden first so that one shown by the previous case cannot pass for this
        // one's.
        g.tip()->hide();
        mover(g, g.centro(c.fila, c.col));
        ASSERT_TRUE(g.entrada().ToolTipTimer->isActive());
        EXPECT_EQ(g.entrada().ToolTipTimer->interval(), 1500);
        // The timer is stopped and the tip requested directly, which checks the text-fit decision
        // without waiting 1500 ms.
        g.entrada().ToolTipTimer->stop();
        g.ShowCellToolTip(c.fila, c.col);
        EXPECT_EQ(g.tip()->isVisible(), c.muestra) << c.fila;
        if (c.muestra) {
            // The tip must be wider than the 100 pixels asked for the column, or it would cut the
            // text too.
            EXPECT_GT(g.tip()->width(), 100);
        }
    }
    // A press cancels the waiting tip; the pointer leaving the rows too.
    mover(g, g.centro(0, 1));
    ASSERT_TRUE(g.entrada().ToolTipTimer->isActive());
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.centro(0, 1));
    EXPECT_FALSE(g.entrada().ToolTipTimer->isActive());
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.centro(0, 1));
    // Check-box columns never wait for a tip.
    g.SetColType(1, kTipoCasilla);
    mover(g, g.centro(2, 1));
    EXPECT_FALSE(g.entrada().ToolTipTimer->isActive());
}

TEST(Raton, ArrastreSobreElBordeSuperiorDesplaza) {
    GrillaInteractiva g(1, 60);
    g.RowColSet(30, 0);
    const int inicio = g.GetScrollPos(1);
    // There must be rows above the first visible one, or the drag would have nowhere to scroll.
    ASSERT_GT(inicio, 3);
    const QPoint p = g.centro(inicio, 0);
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    mover(g, QPoint(p.x(), -5), Qt::LeftButton);
    EXPECT_EQ(g.entrada().AutoScrollDir, 1);
    EXPECT_TRUE(g.entrada().AutoScrollTimer->isActive());
    EXPECT_EQ(g.entrada().AutoScrollTimer->interval(), 25);
    // The move above the viewport scrolls one row at once, without waiting for the timer, and the
    // selection moves to the row that came into view.
    EXPECT_EQ(g.GetScrollPos(1), inicio - 1);
    EXPECT_EQ(g.seleccionadas(), QStringList{QString::number(inicio - 1)});
    // Each tick goes up one row until the first.
    for (int paso = 0; paso < 100 && g.entrada().AutoScrollDir != 0; ++paso) g.PasoAutoScroll();
    // The steps are called by hand instead of waiting for 25 ms ticks. The limit of 100 exceeds
    // the 60 rows, so it only stops the loop if the direction is never cleared.
    EXPECT_EQ(g.GetScrollPos(1), 0);
    EXPECT_EQ(g.row(), 0);
    // Reaching row 0 stops the timer while the button is still down; the release is not what ends
    // the scroll.
    EXPECT_FALSE(g.entrada().AutoScrollTimer->isActive());
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x(), -5));
    EXPECT_EQ(g.entrada().AutoScrollDir, 0);
}

TEST(Raton, EntrarYSalirAlternan) {
    GrillaInteractiva g;
    mover(g, g.centro(1, 1));
    mover(g, g.centro(2, 1));
    QEvent salida(QEvent::Leave);
    QApplication::sendEvent(g.viewport(), &salida);
    QApplication::sendEvent(g.viewport(), &salida);
    mover(g, g.centro(3, 1));
    // Two moves in a row count as one entry and two Leave events as one exit. The last move enters
    // again, giving 2 and 1.
    EXPECT_EQ(g.cuenta["MouseEnter"], 2);
    EXPECT_EQ(g.cuenta["MouseLeave"], 1);
}

TEST(Raton, ArchivoSoltadoEnUnaCelda) {
    GrillaInteractiva g;
    g.UserControl_OLEDragDrop({QStringLiteral("/tmp/lista.csv")}, g.centro(2, 1).x(), g.centro(2, 1).y());
    // With editing off the drop leaves the cell's text as it was; once allowed, the same drop
    // writes the file's path into the cell.
    EXPECT_EQ(g.CellText(2, 1), QStringLiteral("f2c1"));  // AllowEdit off
    g.SetAllowEdit(true);
    g.UserControl_OLEDragDrop({QStringLiteral("/tmp/lista.csv")}, g.centro(2, 1).x(), g.centro(2, 1).y());
    EXPECT_EQ(g.CellText(2, 1), QStringLiteral("/tmp/lista.csv"));
}

TEST(Raton, FocoRepintaSegunElPunteroYElIdioma) {
    // Counts the paints caused by one focus event, as the difference around a synchronous send.
    // The event goes to the grid itself, not to its viewport.
    auto repintadas_al = [](GrillaInteractiva& g, QEvent::Type tipo) {
        const int antes = g.PintadasRealizadas();
        QFocusEvent e(tipo, Qt::TabFocusReason);
        QApplication::sendEvent(&g, &e);
        return g.PintadasRealizadas() - antes;
    };
    // (language, pointer over the grid) → repaints on gaining and on losing the focus.
    struct Caso { const char* idioma; bool encima; int alGanar; int alPerder; };
    // In Spanish, gaining the focus repaints only with the pointer over the grid, and losing it
    // only with the pointer away.
    const Caso casos[] = {
        {"Spanish", false, 0, 1}, {"Spanish", true, 1, 0},   // the rule follows the pointer
        {"English", false, 1, 1}, {"English", true, 1, 1},   // an English system always repaints
    };
    for (const Caso& c : casos) {
        Regional::Formatos formatos = Regional::es_AR();
        formatos.idioma = QString::fromLatin1(c.idioma);
        // The formats must be in place before the grid is constructed; setting them afterwards
        // would test the previous language.
        Regional::fijar(formatos);
        GrillaInteractiva g;  // reads the language when it is made
        g.SetFocusRectHide(true);
        if (c.encima) mover(g, g.centro(1, 1));
        EXPECT_EQ(repintadas_al(g, QEvent::FocusIn), c.alGanar) << c.idioma << " " << c.encima;
        EXPECT_EQ(repintadas_al(g, QEvent::FocusOut), c.alPerder) << c.idioma << " " << c.encima;
    }
    // The regional formats outlive the grids, so they are put back to keep "English" from reaching
    // later tests. The checks above are EXPECT, so a failed one still gets here.
    Regional::fijar(Regional::es_AR());
}
