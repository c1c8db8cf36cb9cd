// Keyboard: navigation keys at the edges, selection with Shift and Ctrl, the type-ahead
// search, Insert and Delete, Space on check boxes, and the key codes the host sees.
#include <gtest/gtest.h>

#include "support/grilla_interactiva.h"

using namespace ListGridCodigos;

// Rows stop at the edges while columns wrap: Down on row 9 stays on 9, but Right on column 2 goes
// to 0. The expected values rest on the default grid having ten rows and three columns. Each case
// builds its own grid, so no position or selection carries over.
TEST(Teclado, NavegacionEnLosBordes) {
    struct Caso {
        const char* nombre;
        int fila, col;  // start: display row, column index
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int filaEsperada, colEsperada;
    };
    const Caso casos[] = {
        {"abajo en la ultima", 9, 1, Qt::Key_Down, Qt::NoModifier, 9, 1},
        {"arriba en la primera", 0, 1, Qt::Key_Up, Qt::NoModifier, 0, 1},
        {"abajo", 3, 1, Qt::Key_Down, Qt::NoModifier, 4, 1},
        {"izquierda en la primera da la vuelta", 2, 0, Qt::Key_Left, Qt::NoModifier, 2, 2},
        {"derecha en la ultima da la vuelta", 2, 2, Qt::Key_Right, Qt::NoModifier, 2, 0},
        {"inicio", 4, 2, Qt::Key_Home, Qt::NoModifier, 4, 0},
        {"fin", 4, 0, Qt::Key_End, Qt::NoModifier, 4, 2},
        {"ctrl inicio", 6, 1, Qt::Key_Home, Qt::ControlModifier, 0, 1},
        {"ctrl fin", 2, 1, Qt::Key_End, Qt::ControlModifier, 9, 1},
    };
    for (const Caso& c : casos) {
        GrillaInteractiva g;
        g.RowColSet(c.fila, c.col);
        g.tecla(c.tecla, c.mods);
        EXPECT_EQ(g.row(), c.filaEsperada) << c.nombre;
        EXPECT_EQ(g.Col(), c.colEsperada) << c.nombre;
        // The selection is read as row numbers in text. After a key without Shift it must hold
        // just the row landed on, even when the edge kept the row from moving.
        EXPECT_EQ(g.seleccionadas(), QStringList{QString::number(c.filaEsperada)}) << c.nombre;
    }
}

TEST(Teclado, OcultasYBloqueadasSeSaltan) {
    // Display row 4 hidden and 5 locked; column 1 hidden and 2 locked.
    GrillaInteractiva g(4);
    g.SetRowVisible(4, false);
    g.SetRowLocked(5, true);
    g.SetColVisible(1, false);
    g.SetColLocked(2, true);
    g.RowColSet(3, 0);
    struct Paso {
        Qt::Key tecla;
        int fila, col;
    };
    // The steps share one grid, so each starts where the one before ended: Down goes from 3 past 4
    // and 5 to 6, Up returns to 3, Right goes from column 0 to 3 and Left comes back.
    const Paso pasos[] = {{Qt::Key_Down, 6, 0}, {Qt::Key_Up, 3, 0}, {Qt::Key_Right, 3, 3}, {Qt::Key_Left, 3, 0}};
    for (const Paso& p : pasos) {
        g.tecla(p.tecla);
        EXPECT_EQ(g.row(), p.fila) << p.tecla;
        EXPECT_EQ(g.Col(), p.col) << p.tecla;
    }
}

TEST(Teclado, ElAnfitrionVeLaTeclaComoSePulso) {
    GrillaInteractiva g;
    g.RowColSet(2, 0);
    QList<int> vistas;
    g.eventos.KeyDown = [&](int& KeyCode, int&) {
        vistas << KeyCode;
        KeyCode = 38;  // a change by the host has no effect
    };
    g.tecla(Qt::Key_Down);
    g.tecla(Qt::Key_F5);
    // The host gets Windows virtual key codes, not Qt's values: 40 is Down and 116 is F5.
    EXPECT_EQ(vistas, (QList<int>{40, 116}));
    // Down was obeyed, from 2 to 3. Had the 38 written by the handler (Up) counted, the row would
    // have gone to 1 instead.
    EXPECT_EQ(g.row(), 3);
}

TEST(Teclado, SeleccionMultiple) {
    struct Paso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        QStringList seleccion;
    };
    struct Caso {
        int multiSelect;
        int filaInicial;
        std::vector<Paso> pasos;
        int cambiosEsperados;  // SelectionChanged raised by the keys
    };
    const QStringList todas{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Modes -1 and 1 extend the selection with Shift, while 0 and 2 leave just the row reached.
    // Ctrl+A takes all rows in -1 and 2 but changes nothing in 1, so that case expects one event
    // for its two keys. Shift+Home on row 0 still counts as one event, though the row cannot move.
    const Caso casos[] = {
        {-1, 2, {{Qt::Key_Down, Qt::ShiftModifier, {"2", "3"}}, {Qt::Key_Down, Qt::NoModifier, {"4"}},
                 {Qt::Key_A, Qt::ControlModifier, todas}}, 3},
        {1, 2, {{Qt::Key_Down, Qt::ShiftModifier, {"2", "3"}}, {Qt::Key_A, Qt::ControlModifier, {"2", "3"}}}, 1},
        {2, 2, {{Qt::Key_Down, Qt::ShiftModifier, {"3"}}, {Qt::Key_A, Qt::ControlModifier, todas}}, 2},
        {-1, 5, {{Qt::Key_Home, Qt::ShiftModifier, {"0", "1", "2", "3", "4", "5"}}}, 1},
        {-1, 0, {{Qt::Key_Home, Qt::ShiftModifier, {"0"}}}, 1},
        {-1, 7, {{Qt::Key_End, Qt::ShiftModifier, {"7", "8", "9"}}}, 1},
        {0, 7, {{Qt::Key_End, Qt::ShiftModifier, {"9"}}}, 1},
    };
    for (const Caso& c : casos) {
        GrillaInteractiva g;
        g.SetMultiSelect(c.multiSelect);
        g.RowColSet(c.filaInicial, 0);
        // Placing the start row may raise the event too, so the count restarts here and covers the
        // keys alone.
        g.cuenta["SelectionChanged"] = 0;
        for (const Paso& p : c.pasos) {
            g.tecla(p.tecla, p.mods);
            EXPECT_EQ(g.seleccionadas(), p.seleccion) << c.multiSelect << " " << c.filaInicial << " " << p.tecla;
        }
        EXPECT_EQ(g.cuenta["SelectionChanged"], c.cambiosEsperados) << c.multiSelect << " " << c.filaInicial;
    }
}

TEST(Teclado, BusquedaAlTeclear) {
    GrillaInteractiva g(1, 0);
    for (const char* t : {"azul", "casa", "cero", "dedo", "eco"}) g.AddItem(QString::fromLatin1(t));
    g.RowColSet(0, 0);
    struct Paso {
        char letra;
        std::uint32_t espera;  // milliseconds since the previous letter
        int fila;
    };
    // A letter joins the text typed so far while the gap stays under 1000 ms: after 999 the text
    // is "ce" and finds "cero", whereas after exactly 1000 it starts again.
    const Paso pasos[] = {
        {'c', 0, 1},     // "c"
        {'e', 999, 2},   // "ce"
        {'d', 1000, 3},  // a new search: "d"
        {'x', 10, 3},    // "dx": nothing found, the row stays
        {'E', 5000, 4},  // "E", case ignored
    };
    for (const Paso& p : pasos) {
        // The grid's clock is moved by hand before the letter arrives, so the limit is tested to
        // the millisecond without waiting.
        g.reloj += p.espera;
        g.teclear(QString(QLatin1Char(p.letra)));
        EXPECT_EQ(g.row(), p.fila) << p.letra;
    }
    // The search does not change the selection.
    EXPECT_EQ(g.seleccionadas(), QStringList{"0"});
}

TEST(Teclado, LaBusquedaGiraElContadorSinSaltos) {
    GrillaInteractiva g(1, 0);
    for (const char* t : {"casa", "cero"}) g.AddItem(QString::fromLatin1(t));
    g.reloj = 0xFFFFFF00u;
    g.teclear(QStringLiteral("c"));
    // The counter goes from 0xFFFFFF00 to 0x100, a smaller number, yet the unsigned difference is
    // still 0x200. Treated as a new search, "e" alone would match neither word and row 1 would not
    // be reached.
    g.reloj += 0x200;  // 512 ms later, across the wrap of the counter
    g.teclear(QStringLiteral("e"));
    EXPECT_EQ(g.row(), 1);
}

TEST(Teclado, InsertarEnGrillaVacia) {
    GrillaInteractiva g(2, 0);
    g.SetAllowInsert(true);
    QList<int> antes, despues;
    g.eventos.BeforeInsert = [&](int fila, bool&) { antes << fila; };
    g.eventos.AfterInsert = [&](int fila) { despues << fila; };
    g.tecla(Qt::Key_Insert);
    // An empty grid has no current row, so the event before the insert carries -1; the one after
    // it carries the new row's index, 0.
    EXPECT_EQ(antes, QList<int>{-1});
    EXPECT_EQ(despues, QList<int>{0});
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.row(), 0);
    EXPECT_TRUE(g.RowSelected(0));
    EXPECT_TRUE(g.RowAdded(0));
}

TEST(Teclado, InsertarRechazadoOSinPermiso) {
    // One pass lacks the permission, the other has it but the host cancels. Both must keep the
    // three rows, and KeyDown must still report Insert (45).
    for (const bool permitido : {false, true}) {
        GrillaInteractiva g(1, 3);
        g.SetAllowInsert(permitido);
        g.eventos.BeforeInsert = [](int, bool& Cancel) { Cancel = true; };
        int codigo = -1;
        g.eventos.KeyDown = [&](int& KeyCode, int&) { codigo = KeyCode; };
        g.tecla(Qt::Key_Insert);
        EXPECT_EQ(g.Rows(), 3);
        EXPECT_EQ(codigo, 45);
    }
}

TEST(Teclado, Suprimir) {
    struct Caso {
        int modoFoco;
        int fila;
        bool cancelar;
        int filasEsperadas;
        QString textoFila1;  // of column 0 at display row 1 afterwards
    };
    // When row 1 goes, the row below moves up, so display row 1 then reads "f2c0". In cell mode
    // the row count stays at 3.
    const Caso casos[] = {
        {0, 1, false, 2, "f2c0"},  // the row goes
        {0, 1, true, 3, "f1c0"},   // refused
        {2, 1, false, 3, ""},      // cell mode: the cell is emptied
        {2, 1, true, 3, "f1c0"},
    };
    for (const Caso& c : casos) {
        GrillaInteractiva g(2, 3);
        g.SetAllowDelete(true);
        g.SetFocusRectMode(c.modoFoco);
        int despues = 0;
        g.eventos.BeforeDelete = [&](int, bool& Cancel) { Cancel = c.cancelar; };
        g.eventos.AfterDelete = [&] { ++despues; };
        g.RowColSet(c.fila, 0);
        g.tecla(Qt::Key_Delete);
        EXPECT_EQ(g.Rows(), c.filasEsperadas) << c.modoFoco << c.cancelar;
        EXPECT_EQ(g.CellText(1, 0), c.textoFila1) << c.modoFoco << c.cancelar;
        // AfterDelete is raised for an emptied cell as well as for a removed row, but not after a
        // refusal.
        EXPECT_EQ(despues, c.cancelar ? 0 : 1);
    }
}

TEST(Teclado, SuprimirLaUltimaFila) {
    GrillaInteractiva g(1, 3);
    g.SetAllowDelete(true);
    int despues = 0;
    g.eventos.AfterDelete = [&] { ++despues; };
    // Row 2 is the last, so its index no longer exists once the key has worked; the two rows above
    // must keep their text and order.
    g.RowColSet(2, 0);
    g.tecla(Qt::Key_Delete);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(despues, 1);
    EXPECT_EQ(g.columna(0), (QStringList{"f0c0", "f1c0"}));
}

TEST(Teclado, EspacioEnCasillas) {
    GrillaInteractiva g(2, 2);
    g.SetColType(1, kTipoCasilla);
    g.SetAllowEdit(true);
    g.SetRowCheckBoxes(false);
    bool rechazar = true;
    int despues = 0;
    // The handler holds a reference to the flag, so clearing it later lets the next Space through
    // without a new handler.
    g.eventos.BeforeEdit = [&](int, int, bool& Cancel) { Cancel = rechazar; };
    g.eventos.AfterEdit = [&](int, int, QString&, bool&) { ++despues; };
    g.RowColSet(0, 1);
    g.tecla(Qt::Key_Space);
    EXPECT_FALSE(g.CellChecked(0, 1));
    rechazar = false;
    g.tecla(Qt::Key_Space);
    EXPECT_TRUE(g.CellChecked(0, 1));
    EXPECT_TRUE(g.CellChanged(0, 1));
    EXPECT_TRUE(g.RowChanged(0));
    // Two presses but one AfterEdit: the refused one raised none.
    EXPECT_EQ(despues, 1);

    // With row check boxes Space checks the current row instead.
    g.SetRowCheckBoxes(true);
    g.tecla(Qt::Key_Space);
    EXPECT_TRUE(g.RowChecked(0));
    // Counted since the grid was built, so checking the cell earlier raised no RowChecked.
    EXPECT_EQ(g.cuenta["RowChecked"], 1);
}

TEST(Teclado, PaginasMuevenLaVistaNoLaFila) {
    GrillaInteractiva g(1, 60);
    g.RowColSet(0, 0);
    // Sixty rows must overflow the view; without a bar the scroll checks below would mean nothing.
    ASSERT_TRUE(g.IsBarShown(1));
    const int ultimaVisible = g.RowLastVisible();
    g.tecla(Qt::Key_PageDown);
    EXPECT_EQ(g.row(), 0);
    EXPECT_EQ(g.GetScrollPos(1), ultimaVisible);  // the last row shown becomes the first
    const int abajo = g.GetScrollPos(1);
    // Makes sure the page really moved a good way, so that the comparison after PageUp has room to
    // show a drop.
    EXPECT_GT(abajo, 5);
    g.tecla(Qt::Key_PageUp);
    EXPECT_LT(g.GetScrollPos(1), abajo);
    EXPECT_EQ(g.row(), 0);
}

TEST(Teclado, DeshabilitadaNoBuscaNiAvisa) {
    GrillaInteractiva g(1, 0);
    for (const char* t : {"azul", "casa"}) g.AddItem(QString::fromLatin1(t));
    int pulsaciones = 0;
    g.eventos.KeyPress = [&](int&) { ++pulsaciones; };
    int ascii = 'c';
    g.SetEnabled(false);
    // The handler is called directly, because Qt does not pass key events on to a disabled
    // widget's own handlers.
    g.UserControl_KeyPress(ascii);
    EXPECT_EQ(pulsaciones, 0);
    // "casa" would match the letter, so -1 shows that no search ran.
    EXPECT_EQ(g.row(), -1);
}

TEST(Teclado, LasTeclasQueNoUsaSiguenALaVentana) {
    GrillaInteractiva g;
    g.RowColSet(2, 0);
    struct Caso {
        Qt::Key tecla;
        QString texto;
        bool usada;
    };
    const Caso casos[] = {{Qt::Key_F5, QString(), false}, {Qt::Key_Down, QString(), true}, {Qt::Key_B, "b", true}};
    for (const Caso& c : casos) {
        // The event is built here, not through the helper, so its accepted flag can be read after
        // delivery. Qt offers a key event left ignored to the parent widget, which is how the
        // window gets F5.
        QKeyEvent e(QEvent::KeyPress, c.tecla, Qt::NoModifier, c.texto);
        QApplication::sendEvent(&g, &e);
        EXPECT_EQ(e.isAccepted(), c.usada) << c.tecla;
    }
}
