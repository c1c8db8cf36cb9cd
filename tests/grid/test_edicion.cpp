// In-cell editing: the triggers, commit and cancel (a handler that refuses included), the
// box's filter and case, the moves after Enter, bound controls and ForceCellEdit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "support/grilla_interactiva.h"

using namespace ListGridCodigos;

namespace {

// A shown grid inside a window, editable, the current cell at (1, 1).
struct Edicion : ::testing::Test {
    // Becomes the grid's parent in SetUp and so deletes it; the tests must not delete g
    // themselves.
    QWidget ventana;
    GrillaInteractiva* g = nullptr;
    QStringList nuevos;  // values AfterEdit received
    // Read at each commit, so a test can refuse one attempt and accept the next without changing
    // the handler.
    bool rechazar = false;

    void SetUp() override {
        ventana.resize(500, 400);
        g = new GrillaInteractiva(3, 5);
        g->setParent(&ventana);
        ventana.show();
        // Needed even though the window is already visible: setParent leaves a widget hidden until
        // it is shown again.
        g->show();
        g->SetAllowEdit(true);
        // The value is noted before the answer is given, so nuevos also holds the refused ones.
        // Tests that install their own AfterEdit lose both the list and the rechazar switch unless
        // they handle them.
        g->eventos.AfterEdit = [this](int, int, QString& vNewValue, bool& Cancel) {
            nuevos << vNewValue;
            Cancel = rechazar;
        };
        g->RowColSet(1, 1);
    }
    // Sends the key to the edit box. g->tecla sends it to the grid instead, and the tests rely on
    // the difference: one opens or navigates, the other types, commits or cancels.
    void tecla_caja(Qt::Key k) { QTest::keyClick(g->caja(), k); }
    void teclear_caja(const QString& t) { QTest::keyClicks(g->caja(), t); }
};

}  // namespace

TEST_F(Edicion, EnterAbreYEnterConfirmaYMueve) {
    g->SetEditMove(2);
    g->tecla(Qt::Key_Return);
    ASSERT_TRUE(g->EditPending());
    EXPECT_EQ(g->caja()->text(), QStringLiteral("f1c1"));  // the cell's text, no character added
    // The whole text starts out selected, which is why typing "nuevo" replaces f1c1 instead of
    // adding to it.
    EXPECT_EQ(g->caja()->selectedText(), QStringLiteral("f1c1"));
    teclear_caja(QStringLiteral("nuevo"));
    tecla_caja(Qt::Key_Return);
    EXPECT_FALSE(g->EditPending());
    EXPECT_FALSE(g->caja()->isVisible());
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("nuevo"));
    EXPECT_EQ(nuevos, QStringList{"nuevo"});
    EXPECT_EQ(g->row(), 2);  // EditMove 2: the next row
    EXPECT_EQ(g->seleccionadas(), QStringList{"2"});
    // A commit marks the cell alone; the row's flag and the grid's flag are separate and stay
    // down.
    EXPECT_TRUE(g->CellChanged(1, 1));
    EXPECT_FALSE(g->RowChanged(1));
    EXPECT_FALSE(g->CellsChanged());
}

TEST_F(Edicion, EscapeCancelaSinPulsacion) {
    QList<int> pulsaciones;
    g->eventos.KeyPress = [&](int& KeyAscii) { pulsaciones << KeyAscii; };
    g->tecla(Qt::Key_F2);
    ASSERT_TRUE(g->EditPending());
    teclear_caja(QStringLiteral("zz"));
    tecla_caja(Qt::Key_Escape);
    EXPECT_FALSE(g->EditPending());
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("f1c1"));
    EXPECT_TRUE(nuevos.isEmpty());
    // The typed letters reach KeyPress, but the Escape that cancels must not: its code would
    // appear here as a third entry.
    EXPECT_EQ(pulsaciones, (QList<int>{'z', 'z'}));
}

TEST_F(Edicion, UnManejadorQueRechazaDejaLaEdicionAbierta) {
    g->tecla(Qt::Key_F2);
    teclear_caja(QStringLiteral("malo"));
    rechazar = true;
    tecla_caja(Qt::Key_Return);
    EXPECT_TRUE(g->EditPending());
    EXPECT_TRUE(g->caja()->isVisible());
    EXPECT_EQ(g->caja()->text(), QStringLiteral("malo"));
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("f1c1"));
    // UpdateCell reports the refusal as false, so a caller can tell that the edit is still open.
    EXPECT_FALSE(g->UpdateCell());
    // A navigation key does not leave the refused edit either.
    g->tecla(Qt::Key_Down);
    EXPECT_EQ(g->row(), 1);
    EXPECT_TRUE(g->EditPending());

    rechazar = false;
    // The handler may rewrite the value through its reference, and the cell takes the rewritten
    // text, not the "malo" still in the box. Cancel is left untouched here, which counts as
    // acceptance.
    g->eventos.AfterEdit = [this](int, int, QString& vNewValue, bool&) { vNewValue = QStringLiteral("corregido"); };
    EXPECT_TRUE(g->UpdateCell());
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("corregido"));
}

TEST_F(Edicion, UnClicEnOtraFilaConfirmaORechazaLaPulsacion) {
    g->tecla(Qt::Key_F2);
    teclear_caja(QStringLiteral("x"));
    rechazar = true;
    g->clic(g->centro(3, 0));
    EXPECT_EQ(g->row(), 1);  // the refused commit stops the press
    EXPECT_TRUE(g->EditPending());
    rechazar = false;
    g->clic(g->centro(3, 0));
    EXPECT_EQ(g->row(), 3);
    // The text lands in the cell that was being edited, not in the one clicked: the commit comes
    // before the move to row 3.
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("x"));
}

TEST_F(Edicion, TeclearAbreConEseCaracter) {
    QList<int> vistos;
    g->eventos.EditKeyPress = [&](int, int& KeyAscii) { vistos << KeyAscii; };
    g->teclear(QStringLiteral("q"));
    ASSERT_TRUE(g->EditPending());
    EXPECT_EQ(g->caja()->text(), QStringLiteral("q"));
    // The caret stands after the q with nothing selected; otherwise the next letter would replace
    // it.
    EXPECT_EQ(g->caja()->cursorPosition(), 1);
    teclear_caja(QStringLiteral("rs"));
    EXPECT_EQ(g->caja()->text(), QStringLiteral("qrs"));
    // The letter that opened the box passes through EditKeyPress like those typed into it later.
    EXPECT_EQ(vistos, (QList<int>{'q', 'r', 's'}));
}

TEST_F(Edicion, FiltroYMayusculas) {
    struct Caso {
        QString filtro;
        QString tecleado;
        QString texto;
        QList<int> vistos;  // what EditKeyPress saw
    };
    // A character the filter refuses reaches the handler as 0, like the hyphen in "1-2.3"; the dot
    // passes although the list lacks it. Lists distinguish case, so "abc" refuses A. The filters >
    // and < change the case instead of refusing, and the handler sees the letter as typed, before
    // the change.
    const Caso casos[] = {
        {"0123456789", "1-2.3", "12.3", {'1', 0, '2', '.', '3'}},
        {"abc", "aAb", "ab", {'a', 0, 'b'}},
        {">", "abC", "ABC", {'a', 'b', 'C'}},
        {"<", "AbC", "abc", {'A', 'b', 'C'}},
    };
    for (const Caso& c : casos) {
        // Closes the edit left open by the previous case, so that F2 opens the box under the new
        // filter.
        g->UpdateCell();
        g->SetColInputFilter(1, c.filtro);
        QList<int> vistos;
        g->eventos.EditKeyPress = [&](int, int& KeyAscii) { vistos << KeyAscii; };
        g->tecla(Qt::Key_F2);
        // Empties the box without key events, so vistos holds just the characters typed next.
        g->caja()->clear();
        teclear_caja(c.tecleado);
        EXPECT_EQ(g->caja()->text(), c.texto) << c.filtro.toStdString();
        EXPECT_EQ(vistos, c.vistos) << c.filtro.toStdString();
    }
}

TEST_F(Edicion, CambioSoloEnMayusculasYEspacios) {
    struct Caso {
        QString celda;
        QString tecleado;
        bool avisa;
        QString resultado;
    };
    // The comparison distinguishes case, so abc to ABC is a change. Blanks alone count as empty:
    // over an empty cell they change nothing, while over "x" they clear it and the handler is
    // told.
    const Caso casos[] = {
        {"abc", "ABC", true, "ABC"},
        {"abc", "abc", false, "abc"},
        {"", "   ", false, ""},
        {"x", "  ", true, ""},
    };
    for (const Caso& c : casos) {
        g->SetCellText(1, 1, c.celda);
        nuevos.clear();
        g->tecla(Qt::Key_F2);
        g->caja()->setText(c.tecleado);
        EXPECT_TRUE(g->UpdateCell());
        // Tests whether the handler ran, not what it received: a list holding one empty string is
        // still not empty.
        EXPECT_EQ(!nuevos.isEmpty(), c.avisa) << c.celda.toStdString();
        EXPECT_EQ(g->CellText(1, 1), c.resultado) << c.celda.toStdString();
    }
}

TEST_F(Edicion, BeforeEditRechazaYCasillasNoSeEditan) {
    g->eventos.BeforeEdit = [](int, int, bool& Cancel) { Cancel = true; };
    g->tecla(Qt::Key_F2);
    EXPECT_FALSE(g->EditPending());
    // Removes the refusing handler, so that the check below depends on the column's type alone.
    g->eventos.BeforeEdit = nullptr;
    g->SetColType(1, kTipoCasilla);
    QList<int> vistos;
    g->eventos.EditKeyPress = [&](int, int& KeyAscii) { vistos << KeyAscii; };
    g->teclear(QStringLiteral("w"));
    EXPECT_FALSE(g->EditPending());
    EXPECT_EQ(vistos, QList<int>{'w'});  // the letter still passes the box's filter
}

TEST_F(Edicion, IzquierdaYDerechaEnLosBordesDeLaCaja) {
    // Opened by typing: Right at the end of the text commits and moves on.
    g->teclear(QStringLiteral("a"));
    ASSERT_TRUE(g->EditPending());
    tecla_caja(Qt::Key_Right);
    EXPECT_FALSE(g->EditPending());
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("a"));
    // Opened by F2: the arrows only move the caret.
    g->tecla(Qt::Key_F2);
    tecla_caja(Qt::Key_Right);  // the caret starts at the end of the text
    EXPECT_TRUE(g->EditPending());
    // At position 0 Left has nowhere to go inside the text, so this is the edge where it could
    // leave the box; after F2 it must not.
    g->caja()->setCursorPosition(0);
    tecla_caja(Qt::Key_Left);
    EXPECT_TRUE(g->EditPending());
}

TEST_F(Edicion, MovimientoTrasConfirmar) {
    g->SetEditMove(1);
    // Column 2 is the last of three, so a move of one column across has to wrap to 0. The row
    // stays the same, unlike with EditMove 2.
    g->RowColSet(1, 2);
    g->tecla(Qt::Key_F2);
    EXPECT_TRUE(g->UpdateCell(true));
    EXPECT_EQ(g->Col(), 0);  // from the last column round to the first
    EXPECT_EQ(g->row(), 1);
}

TEST_F(Edicion, ControlVinculado) {
    auto* combo = new QComboBox;  // not in the grid's window yet
    combo->addItems({"uno", "dos"});
    g->BindControl(2, combo);
    g->eventos.AfterEdit = [&](int, int, QString& vNewValue, bool&) {
        nuevos << vNewValue;
        // The handler has to fetch the control's value itself. Without this line the cell would
        // get the empty string that the grid passes in.
        vNewValue = combo->currentText();
    };
    g->RowColSet(1, 2);
    g->tecla(Qt::Key_F2);
    ASSERT_TRUE(g->EditPending());
    // Opening the edit moves the control into the grid's window, which from then on owns it and
    // deletes it.
    EXPECT_EQ(combo->parentWidget(), &ventana);
    EXPECT_TRUE(combo->isVisible());
    combo->hidePopup();
    combo->setCurrentIndex(1);
    EXPECT_TRUE(g->UpdateCell());
    EXPECT_EQ(nuevos, QStringList{QString()});  // the grid does not read the control
    EXPECT_EQ(g->CellText(1, 2), QStringLiteral("dos"));
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(Edicion, ForceCellEditSinPermisoYSinFilas) {
    g->SetAllowEdit(false);
    // Forcing the edit works with editing disabled and leaves that setting as it was. With true as
    // the third argument the box opens empty instead of with the cell's text, so committing it
    // untouched clears the cell.
    g->ForceCellEdit(3, 0, true);
    EXPECT_TRUE(g->EditPending());
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->caja()->text(), QString());
    EXPECT_FALSE(g->AllowEdit());
    EXPECT_TRUE(g->UpdateCell());
    EXPECT_EQ(g->CellText(3, 0), QString());

    GrillaInteractiva vacia(2, 0);
    int antes = 0;
    vacia.eventos.BeforeEdit = [&](int, int, bool&) { ++antes; };
    // With no rows there is no cell to open, and the call ends before BeforeEdit is raised.
    vacia.ForceCellEdit(0, 0);
    EXPECT_FALSE(vacia.EditPending());
    EXPECT_EQ(antes, 0);
}

TEST_F(Edicion, ClicYDobleClicComoDisparadores) {
    struct Caso {
        int disparador;
        bool doble;
        bool bloqueada;
        bool abre;
    };
    // Trigger 8 opens on a click and 16 on a double click. 52 is 32 + 16 + 4, which lacks the 8,
    // so a single click doesn't open the box. A locked row stays closed even with the right
    // trigger.
    const Caso casos[] = {
        {8, false, false, true}, {8, false, true, false}, {52, false, false, false},
        {16, true, false, true}, {16, true, true, false},
    };
    for (const Caso& c : casos) {
        // Ends the previous case's edit; left open, it would make EditPending true whatever this
        // click did.
        g->UpdateCell();
        g->SetEditTrigger(c.disparador);
        g->SetRowLocked(3, c.bloqueada);
        const QPoint p = g->centro(3, 1);
        if (c.doble) g->doble_clic(p);
        else g->clic(p);
        EXPECT_EQ(g->EditPending(), c.abre) << c.disparador << c.bloqueada;
    }
}

TEST_F(Edicion, DesplazarConfirmaLaEdicion) {
    // A grid of its own with 60 rows, because the wheel needs rows out of view to scroll to; the
    // fixture's has five.
    GrillaInteractiva grande(2, 60);
    grande.SetAllowEdit(true);
    grande.RowColSet(0, 0);
    grande.tecla(Qt::Key_F2);
    grande.caja()->setText(QStringLiteral("rueda"));
    QWheelEvent rueda(QPointF(50, 50), grande.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grande.viewport(), &rueda);
    EXPECT_FALSE(grande.EditPending());
    EXPECT_EQ(grande.CellText(0, 0), QStringLiteral("rueda"));
}

// A column's limit holds for typing and pasting; the other columns keep the box's own limit.
TEST_F(Edicion, LaCajaTomaLoQueSuColumnaAdmite) {
    g->SetColMaxLength(1, 5);
    EXPECT_EQ(g->ColMaxLength(1), 5);
    g->teclear(QStringLiteral("a"));
    ASSERT_TRUE(g->EditPending());
    // Seven characters in all with the a that opened the box; the limit of 5 drops f and g.
    teclear_caja(QStringLiteral("bcdefg"));
    EXPECT_EQ(g->caja()->text(), QStringLiteral("abcde"));
    g->caja()->selectAll();
    // Replaces the selected text in one go, without key events, so the limit has to hold in the
    // box itself and not just in the key handling.
    g->caja()->insert(QString(32767, QLatin1Char('x')));  // what a paste does
    EXPECT_EQ(g->caja()->text(), QStringLiteral("xxxxx"));
    tecla_caja(Qt::Key_Return);
    EXPECT_EQ(nuevos, QStringList{QStringLiteral("xxxxx")});
    EXPECT_EQ(g->CellText(1, 1), QStringLiteral("xxxxx"));

    // Another column of the same grid takes as much as the box does.
    g->RowColSet(1, 2);
    g->teclear(QStringLiteral("a"));
    ASSERT_TRUE(g->EditPending());
    // 32767 is QLineEdit's default limit. The 5 set for column 1 must not linger when the box
    // opens on another column.
    EXPECT_EQ(g->caja()->maxLength(), 32767);
    tecla_caja(Qt::Key_Escape);
}
