// ListGrid: the keyboard. Key down (the key map), character (Enter and Escape of an edit,
// opening an edit by typing, the type-ahead search) and key up, and the row and column
// targets of the navigation keys. Key codes are the host's virtual-key codes; Shift is
// 1 Shift, 2 Ctrl, 4 Alt added together.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "grid/listgrid.h"

using namespace ListGridCodigos;

namespace {

// codigo_tecla produces these values and the key handlers compare against them, so both sides must
// change together. kEnter and kEscape also serve as character codes in UserControl_KeyPress.
enum Tecla {
    kEnter = 13, kEscape = 27, kEspacio = 32, kRePag = 33, kAvPag = 34, kFin = 35, kInicio = 36,
    kIzquierda = 37, kArriba = 38, kDerecha = 39, kAbajo = 40, kInsertar = 45, kSuprimir = 46,
    kTeclaA = 65, kTeclaC = 67, kTeclaV = 86, kF2 = 113
};

}  // namespace

// Milliseconds since the first call, on one clock shared by all grids. The 32-bit value wraps
// after about 49.7 days, so compare two ticks by unsigned subtraction. The first call returns
// about 0, which is why TickValido, and not a zero tick, says whether a search has begun.
std::uint32_t ListGrid::TickCount() const {
    static QElapsedTimer reloj = [] {
        QElapsedTimer r;
        r.start();
        return r;
    }();
    return static_cast<std::uint32_t>(reloj.elapsed());
}

// ---- Key down ----

void ListGrid::UserControl_KeyDown(int& KeyCode, int& Shift) {
    // The code is kept apart because KeyCode is set to 0 to report a consumed key, while the rest
    // of the method still needs the real one.
    const int tecla = KeyCode;
    int nuevaFila = m_CurrentRow;
    int nuevaCol = m_CurrentCol;
    picToolTip->hide();
    m_RowMoveRefused = m_ColMoveRefused = false;
    m_Entrada.LastShift = Shift;

    // The redraw state stays off through the whole switch and is restored right after it. The
    // cases must therefore leave with break; a return inside one would skip the restore.
    SetRedrawState(false);
    bool reiniciar = true;   // the selection restarts at the new row
    bool repintar = false;
    bool consumida = false;
    const bool conShift = (Shift & 1) != 0;
    const bool conCtrl = (Shift & 2) != 0;
    auto confirmar = [this] { return UpdateCell(false); };

    switch (tecla) {
    case kEnter:
    case kEscape:
        m_LastKey = tecla;
        reiniciar = false;
        // With bit 32 the character handler deals with Enter and Escape, so key down just takes
        // the key. Without it, Escape cancels the edit here and Enter goes to StartEdit.
        if (m_EditTrigger & 32) {
            consumida = true;
        } else if (tecla == kEscape) {
            CancelarEdicion();
            consumida = true;
        } else {
            consumida = StartEdit(false);
        }
        break;

    case kInsertar:
        m_LastKey = kInsertar;
        if (m_AllowInsert && !m_EditPending) {
            bool cancelar = false;
            lanzar(eventos.BeforeInsert, m_CurrentRow, cancelar);
            if (!cancelar) {
                if (m_CurrentRow == -1) m_CurrentRow = 0;
                AddItem(QString(), m_CurrentRow, false, true, false, true, 0);
                // Stepping past the new row makes RowColSet see a change of row. With m_CurrentRow
                // 3 before the increment it becomes 4, and RowColSet(3) then clears the old marks,
                // comes back to row 3 and marks it.
                ++m_CurrentRow;
                RowColSet(m_CurrentRow - 1, -1);
                lanzar(eventos.AfterInsert, m_CurrentRow);
                nuevaFila = m_CurrentRow;
                repintar = true;
            }
        }
        consumida = true;
        break;

    case kSuprimir:
        if (!m_AllowDelete || m_EditPending) break;
        if (LastRow() != -1) {
            // Focus mode 2 empties the current cell; other modes remove the whole row. The call
            // stands before the || so that it runs even if repintar is already set.
            if (m_FocusRectMode == 2) repintar = BorrarCeldaActual() || repintar;
            else repintar = BorrarFilaActual() || repintar;
        }
        // nuevaFila was read before the removal. Deleting row 4 of rows 0 to 4 leaves LastRow at
        // 3, so 4 becomes -1 and the code after the switch marks no row.
        if (nuevaFila > LastRow()) nuevaFila = -1;
        consumida = true;
        break;

    case kF2:
        // While m_LastKey stays kF2, Left and Right at the border of the text do not leave the
        // edit.
        m_LastKey = kF2;
        reiniciar = false;
        if (m_EditTrigger & 4) consumida = StartEdit(false);
        break;

    case kEspacio:
        reiniciar = false;
        if (LastRow() == -1) break;
        // The order of these tests decides what Space does: row check boxes come first, then the
        // custom pointer, then a button column, then a check box cell that can be edited.
        if (m_RowCheckBoxes) {
            m_Entrada.KeyHandled = true;
            repintar = true;
            RowInfo& fila = FilaEn(m_CurrentRow >= 0 ? m_CurrentRow : 0);
            SetFlag(fila.Flags, kFilaMarcada, !IsFlagSet(fila.Flags, kFilaMarcada));
            lanzar(eventos.RowChecked, m_CurrentRow);
            consumida = true;
        } else if (IsCustomPointer()) {
            int shift = m_Entrada.LastShift;
            lanzar(eventos.CellHandClick, m_MouseRowPos, Col(), shift);
        } else if (m_CurrentCol != -1 && m_ColumnTable[static_cast<std::size_t>(Col())].DataType == kTipoBoton) {
            lanzar(eventos.CellButtonClick, m_MouseRowPos, Col());
        } else if (m_CurrentCol != -1 && m_CurrentRow != -1 && CanEdit() &&
                   m_ColumnTable[static_cast<std::size_t>(Col())].DataType == kTipoCasilla) {
            repintar = true;
            const int col = Col();
            bool cancelar = false;
            lanzar(eventos.BeforeEdit, m_CurrentRow, col, cancelar);
            // The cell is toggled once the host has let the edit through. A cancelled edit leaves
            // the key unconsumed.
            if (!cancelar) {
                const bool marcada = !CellChecked(m_CurrentRow, col);
                SetCellChecked(m_CurrentRow, col, marcada);
                QString texto = CellText(m_CurrentRow, col);
                lanzar(eventos.AfterEdit, m_CurrentRow, col, texto, cancelar);
                DrawGrid(true);
                consumida = true;
            }
        }
        break;

    case kTeclaA:
        if (!conCtrl) break;
        reiniciar = false;
        // The bit must be set on both sides: Ctrl with m_MultiSelect 1 gives 0 and selects
        // nothing, with m_MultiSelect 3 it gives 2 and selects all rows. The arrows test bit 1 for
        // Shift in the same way.
        if ((Shift & 2 & m_MultiSelect) != 0) {
            m_Entrada.KeyHandled = true;
            int desde = -1;
            int hasta = -1;
            SetRowRangeSelected(true, desde, hasta);
            lanzar(eventos.SelectionChanged);
            consumida = true;
        }
        break;

    case kTeclaC:
    case kTeclaV:
        // KeyHandled keeps the type-ahead search from running until key up clears it.
        if (conCtrl) m_Entrada.KeyHandled = true;
        break;

    case kArriba:
    case kAbajo:
        if ((Shift & 6) != 0) break;
        m_LastKey = tecla;
        if ((Shift & 1 & m_MultiSelect) != 0) reiniciar = false;
        // If the open edit is not confirmed the key stays unconsumed, and the current row does not
        // move.
        if (!confirmar()) break;
        nuevaFila = NextSelectableRow(tecla == kArriba);
        // SetCurrentCell scrolls one row at most, so a target out of view is brought in here.
        // Without a vertical bar it cannot be shown, and the current row is kept.
        if (nuevaFila != -1 && (nuevaFila < m_RowFirstVisible || nuevaFila > m_RowLastVisible)) {
            if (IsBarShown(1)) SetScrollPos(1, nuevaFila);
            else nuevaFila = m_CurrentRow;
        }
        consumida = true;
        break;

    case kIzquierda:
    case kDerecha:
        // During an edit the arrows belong to the text until the caret is at its start (Left) or
        // end (Right); then StartEdit gets the key.
        if (m_EditPending) {
            const int caret = txtEdit->cursorPosition();
            const bool enBorde = tecla == kIzquierda ? caret == 0 : caret == txtEdit->text().size();
            if (m_LastKey != kF2 && enBorde) {
                m_LastKey = tecla;
                consumida = StartEdit(false);
            }
        } else {
            nuevaCol = tecla == kIzquierda ? PrevNavColumn(false) : NextNavColumn(false);
            // A page key left over in m_LastKey would make the code after the switch skip the move
            // to the new column.
            m_LastKey = 0;
            consumida = true;
        }
        break;

    case kRePag:
    case kAvPag:
        m_LastKey = tecla;
        consumida = true;
        if (!m_EditPending && !confirmar()) break;
        // The page keys move the bar but not the current cell. Page Up puts the row found by
        // PageUpTopRow on top, with 0 in place of its -1. Page Down makes the last visible row the
        // first: with rows 10 to 19 in view the bar goes to 19.
        if (tecla == kRePag && m_CurrentRow != -1) {
            repintar = true;
            SetScrollPos(1, std::max(PageUpTopRow(m_RowFirstVisible), 0));
        } else if (tecla == kAvPag && m_CurrentRow < LastRow()) {
            repintar = true;
            SetScrollPos(1, std::min(m_RowLastVisible, LastRow()));
        }
        break;

    case kInicio:
    case kFin: {
        m_LastKey = tecla;
        const bool inicio = tecla == kInicio;
        // Shift or Ctrl sends Home and End to the first or last row; without them they go to the
        // first or last column that can be entered.
        if (conShift || conCtrl) {
            if (LastRow() == -1) break;
            if (!confirmar()) break;
            if (conShift && m_MultiSelect != 0) {
                reiniciar = false;
                SelectedClearAll();
                // With current row 4 of rows 0 to 9, Shift+Home marks 0 to 4 and Shift+End marks 4
                // to 9. A missing current row counts as row 0.
                int desde = inicio ? 0 : (m_CurrentRow >= 0 ? m_CurrentRow : 0);
                int hasta = inicio ? std::max(m_CurrentRow, 0) : LastRow();
                SetRowRangeSelected(true, desde, hasta);
                lanzar(eventos.SelectionChanged);
            }
            nuevaFila = inicio ? 0 : LastRow();
            SetScrollPos(1, inicio ? GetScrollMin(1) : GetScrollMax(1));
            consumida = true;
        } else if (!m_EditPending) {
            nuevaCol = inicio ? NextNavColumn(true) : PrevNavColumn(true);
            SetScrollPos(0, inicio ? GetScrollMin(0) : GetScrollMax(0));
            consumida = true;
        }
        break;
    }

    default: break;
    }

    SetRedrawState(true);

    // A zero KeyCode is how TeclaDesde learns that the grid used the key.
    if (consumida) {
        KeyCode = 0;
        if (m_LastKey != kRePag && m_LastKey != kAvPag) {
            if (nuevaFila != -1 && nuevaFila <= LastRow()) {
                // The comparison needs the old m_CurrentRow, so the marks are cleared before
                // SetCurrentCell changes it. Shifted moves and Ctrl+A turn reiniciar off to keep
                // their marks.
                if (reiniciar && nuevaFila != m_CurrentRow) {
                    int desde = -1;
                    int hasta = -1;
                    if (SetRowRangeSelected(false, desde, hasta)) repintar = true;
                }
                RowInfo& fila = FilaEn(nuevaFila);
                if (!IsFlagSet(fila.Flags, kFilaSeleccionada)) {
                    SetFlag(fila.Flags, kFilaSeleccionada, true);
                    repintar = true;
                    lanzar(eventos.SelectionChanged);
                }
            }
            // SetCurrentCell must stay on the left of the ||; the other way round, a pending
            // repaint would skip the move.
            if (SetCurrentCell(nuevaFila, nuevaCol, true, true) || repintar) DrawGrid(m_RedrawOn);
        } else if (repintar) {
            DrawGrid(m_RedrawOn);
        }
    }

    // The host is told of the key whether or not it was consumed. It gets the original code in a
    // local copy, so KeyCode keeps its 0 for the caller.
    int copia = tecla;
    lanzar(eventos.KeyDown, copia, Shift);
}

// Returns true when the cell was emptied. Check box cells and locked columns are left alone, and
// the two Before events share one cancel flag.
bool ListGrid::BorrarCeldaActual() {
    if (m_CurrentCol == -1 || m_CurrentRow == -1) return false;
    const int col = Col();
    const ColumnInfo& columna = m_ColumnTable[static_cast<std::size_t>(col)];
    if (columna.DataType == kTipoCasilla || columna.Locked) return false;
    bool cancelar = false;
    lanzar(eventos.BeforeEdit, m_CurrentRow, col, cancelar);
    lanzar(eventos.BeforeDelete, m_CurrentRow, cancelar);
    if (cancelar) return false;
    RowInfo& fila = FilaEn(m_CurrentRow);
    // The total is adjusted first because it needs the old text, which the next statement erases.
    AjustarTotal(col, fila.texto(col), QStringView());
    fila.poner_texto(col, QStringView());
    QString vacio;
    lanzar(eventos.AfterEdit, m_CurrentRow, col, vacio, cancelar);
    lanzar(eventos.AfterDelete);
    return true;
}

bool ListGrid::BorrarFilaActual() {
    bool cancelar = false;
    lanzar(eventos.BeforeDelete, m_CurrentRow, cancelar);
    if (cancelar) return false;
    RemoveItem(-1);
    lanzar(eventos.AfterDelete);
    return true;
}

// Adds row heights upward from start, on top of the header area, and returns the first row that no
// longer fits, or -1 if all do. Hidden rows add nothing. With a header of 20, a view of 100, rows
// of 20 and start 10, rows 10 to 7 reach exactly 100 and row 6 is returned.
int ListGrid::PageUpTopRow(int start) const {
    int suma = m_Pintura.metricas.HeaderAreaHeight;
    const int interior = viewport()->height();
    for (int i = std::min(start, LastRow()); i >= 0; --i) {
        const RowInfo& fila = FilaEn(i);
        if (fila.Visible) suma += fila.Height;
        if (suma > interior) return i;
    }
    return -1;
}

// ---- Character ----

void ListGrid::UserControl_KeyPress(int& KeyAscii) {
    if (!m_EnabledFlag) return;
    bool consumido = false;
    // Under bit 32 an open edit gives Enter and Escape their meaning, and with no edit open a
    // character tries to start one.
    if (m_EditTrigger & 32) {
        if (m_EditPending) {
            if (KeyAscii == kEscape) {
                CancelarEdicion();
                consumido = true;
            } else if (KeyAscii == kEnter) {
                consumido = StartEdit(true);
            }
        } else if (StartEdit(false)) {
            // Runs before the test below, so that the test sees what it leaves in KeyAscii.
            txtEdit_KeyPress(KeyAscii);
            // Only a printable character becomes the text of the edit.
            if (KeyAscii >= 32) {
                txtEdit->setText(CaracterDeCaja(KeyAscii));
                // The caret goes behind the first character, so the next one typed follows it.
                txtEdit->setCursorPosition(1);
            }
        }
    }
    if (consumido) {
        // A zero KeyAscii tells TeclaDesde not to put the character into the box.
        KeyAscii = 0;
    } else if ((m_EditTrigger & 2) && (KeyAscii == kEnter || KeyAscii == kEscape)) {
        KeyAscii = 0;
        consumido = true;
    } else if (!m_Entrada.KeyHandled && !m_EditPending && KeyAscii > 0 && QChar(KeyAscii).isLetterOrNumber()) {
        BuscarAlTeclear(KeyAscii);
    }
    if (!consumido) lanzar(eventos.KeyPress, KeyAscii);
}

// A character typed less than 1000 ms after the previous one extends the search text; a later one
// starts again. With "m" at 5000, "a" at 5600 and "r" at 6700, the searches are "m", "ma" and "r".
void ListGrid::BuscarAlTeclear(int KeyAscii) {
    const std::uint32_t ahora = TickCount();
    const QString letra(QChar(static_cast<char16_t>(KeyAscii)));
    // The unsigned difference of two ticks is right across the wrap of the counter.
    if (m_Entrada.TickValido && ahora - m_Entrada.SearchTick < 1000u) m_Entrada.SearchText += letra;
    else m_Entrada.SearchText = letra;
    m_Entrada.SearchTick = TickCount();
    m_Entrada.TickValido = true;

    const int r = FindItem(m_Entrada.SearchText, m_SearchColumn, 4, false, 0);
    // A failed search keeps its text, so a quick next character still extends it.
    if (r <= -1) return;
    // The bar is set to the found row first, because SetCurrentCell would scroll by one row only.
    // The selection marks are not touched here.
    SetScrollPos(1, r > GetScrollMax(1) ? GetScrollMax(1) : r);
    SetCurrentCell(r, m_CurrentCol, true, true);
    DrawGrid(m_RedrawOn);
}

// ---- Key up ----

void ListGrid::UserControl_KeyUp(int& KeyCode, int& Shift) {
    // Cleared at key up, so the flag covers all the characters of a key that is held down.
    m_Entrada.KeyHandled = false;
    lanzar(eventos.KeyUp, KeyCode, Shift);
    m_Entrada.LastShift = Shift;
}

// ---- Row and column targets ----

int ListGrid::NextVisibleRow(int step, bool includeLocked) const {
    int i = m_CurrentRow < LastRow() ? m_CurrentRow + step : m_CurrentRow;
    if (i < 0) i = 0;
    while (i <= LastRow()) {
        const RowInfo& fila = FilaEn(i);
        if (fila.Visible && (includeLocked || !IsFlagSet(fila.Flags, kFilaBloqueada))) return i;
        i += step;
    }
    return LastRow();
}

int ListGrid::PrevVisibleRow(int step, bool includeLocked) const {
    if (LastRow() == -1) return -1;
    // Without a current row the search starts at the first row.
    int i = m_CurrentRow > 0 ? std::max(m_CurrentRow - step, 0) : 0;
    i = std::min(i, LastRow());
    while (i >= 0) {
        const RowInfo& fila = FilaEn(i);
        if (fila.Visible && (includeLocked || !IsFlagSet(fila.Flags, kFilaBloqueada))) return i;
        i -= step;
    }
    // Reached when no row qualifies; row 0 is then returned even if it is hidden or locked.
    return 0;
}

int ListGrid::NextSelectableRow(bool up) const {
    if (LastRow() == -1) return -1;
    int i = up ? PrevVisibleRow(1, false) : NextVisibleRow(1, false);
    // The fallback row of either search may be locked, so it is tested again here. At the edge of
    // the grid the first or last row is returned as it is, and SetCurrentCell turns down a locked
    // one.
    while (RowLocked(i)) {
        if (up) {
            if (--i < 0) return 0;
        } else if (++i > LastRow()) {
            return LastRow();
        }
    }
    return i;
}

// Works in display positions and wraps round: with four columns, position 1 leads to 2 and
// position 3 to 0. If that column is hidden or locked, ColumnaNavegable takes over in direction 1.
// NavColPos keeps the result.
int ListGrid::NextNavColumn(bool fromFirst) {
    const int ultima = static_cast<int>(m_ColOrder.size()) - 1;
    const int inicio = fromFirst || m_CurrentCol >= ultima ? 0 : m_CurrentCol + 1;
    int respuesta = inicio;
    if (ultima >= 0) {
        const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(inicio)])];
        respuesta = c.Visible && !c.Locked ? inicio : ColumnaNavegable(inicio, 1);
    }
    m_Entrada.NavColPos = respuesta;
    return respuesta;
}

int ListGrid::PrevNavColumn(bool fromLast) {
    const int ultima = static_cast<int>(m_ColOrder.size()) - 1;
    // Position 0, or no current column, wraps to the last one. Without columns the result is -1.
    const int inicio = fromLast || m_CurrentCol <= 0 ? ultima : m_CurrentCol - 1;
    int respuesta = inicio;
    if (ultima >= 0) {
        const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(inicio)])];
        respuesta = c.Visible && !c.Locked ? inicio : ColumnaNavegable(inicio, -1);
    }
    m_Entrada.NavColPos = respuesta;
    return respuesta;
}

// ---- From Qt's key events ----

namespace {

// Keys outside this map give 0, which callers must tell apart from a code set to 0 because the key
// was consumed.
int codigo_tecla(const QKeyEvent* e) {
    const int k = e->key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Escape: return kEscape;
    case Qt::Key_Space: return kEspacio;
    case Qt::Key_PageUp: return kRePag;
    case Qt::Key_PageDown: return kAvPag;
    case Qt::Key_End: return kFin;
    case Qt::Key_Home: return kInicio;
    case Qt::Key_Left: return kIzquierda;
    case Qt::Key_Up: return kArriba;
    case Qt::Key_Right: return kDerecha;
    case Qt::Key_Down: return kAbajo;
    case Qt::Key_Insert: return kInsertar;
    case Qt::Key_Delete: return kSuprimir;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
    }
    // F1 gives 112, so F2 gives 113, the value of kF2.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    // Qt's codes for digits and capital letters are their ASCII values, so they pass unchanged; A
    // is 65 with or without Shift.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    return 0;
}

// The character a key types: printable characters, Backspace, Enter and Escape; none for
// keys held with Ctrl or Alt.
int caracter_tecla(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Escape: return kEscape;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    const QString texto = e->text();
    // Just one UTF-16 unit is accepted, so a character that needs a surrogate pair yields 0, as do
    // control characters and 127.
    if (texto.size() != 1 || texto.at(0).unicode() < 32 || texto.at(0).unicode() == 127) return 0;
    return texto.at(0).unicode();
}

}  // namespace

int ListGrid::ShiftDe(Qt::KeyboardModifiers m) {
    // Ctrl and Shift together give 3, so handlers can test the parts as bits.
    return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

void ListGrid::keyPressEvent(QKeyEvent* evento) {
    // A key the grid took no notice of goes on to the window that holds it.
    evento->setAccepted(TeclaDesde(evento, false));
}

void ListGrid::keyReleaseEvent(QKeyEvent* evento) {
    // Auto-repeat sends releases while the key is still down; passing them on would clear
    // KeyHandled too early.
    if (evento->isAutoRepeat()) return;
    int codigo = codigo_tecla(evento);
    int shift = ShiftDe(evento->modifiers());
    UserControl_KeyUp(codigo, shift);
    evento->accept();
}

// The result depends on where the key came from. For the grid, true means the key was used; for
// the edit box, true means the box should process the key itself.
bool ListGrid::TeclaDesde(QKeyEvent* evento, bool desdeCaja) {
    // Read before key down, which may close the edit. An Escape that cancelled an edit would
    // otherwise look like one with nothing to cancel and would go on to the window.
    const bool editando = m_EditPending;
    const int tecla = codigo_tecla(evento);
    int codigo = tecla;
    int shift = ShiftDe(evento->modifiers());
    UserControl_KeyDown(codigo, shift);
    // An unknown key has code 0 from the start, so the zero counts as consumed only if there was a
    // code before.
    const bool teclaConsumida = tecla != 0 && codigo == 0;
    int ascii = caracter_tecla(evento);
    if (!desdeCaja) {
        if (ascii != 0) UserControl_KeyPress(ascii);
        // An Escape with no edit to cancel goes on to the window: it closes a dialog.
        if (tecla == kEscape && !editando) return false;
        // The character is worked out again because UserControl_KeyPress may have set ascii to 0.
        return teclaConsumida || caracter_tecla(evento) != 0;
    }
    if (ascii == 0) return !teclaConsumida && m_EditPending;  // the box handles the key itself
    UserControl_KeyPress(ascii);
    // Nothing is typed if the character was consumed or the edit was closed or hidden meanwhile.
    if (ascii == 0 || !m_EditPending || !txtEdit->isVisible()) return false;
    txtEdit_KeyPress(ascii);
    // The character is applied to the box by hand, so false is returned; otherwise the box would
    // enter it a second time.
    if (ascii == 8) txtEdit->backspace();
    else if (ascii >= 32) txtEdit->insert(CaracterDeCaja(ascii));
    return false;
}
