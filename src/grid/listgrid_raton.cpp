// ListGrid: the mouse. Hit tests, selection by click and drag, row and cell check boxes,
// cell buttons, images and hand cells, header press, hot tracking, sorting and column
// reordering, column and row resizing, click and double click, file drops, the pointer
// shapes and the hover tool tip. Positions are pixels of the grid's client area.
#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "core/regional.h"
#include "grid/listgrid.h"
#include "grid/listgrid_pintor.h"
#include "platform/dialogos.h"

using namespace ListGridCodigos;

namespace {

// nearbyint follows the current rounding mode, by default halves to the even number: 2.5 gives 2
// and 3.5 gives 4.
int redondear(double v) { return static_cast<int>(std::nearbyint(v)); }

// All four edges count as inside, so a point on the border of a box still hits it.
bool dentro(const Rectangulo& r, double x, double y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

// ---- Hit tests ----

bool ListGrid::ColumnaMostrada(int j) const {
    // j is a position on screen, not a column index; m_ColOrder turns one into the other.
    // Positions up to m_FreezeAtCol are never scrolled out. With FreezeAtCol 0 and scroll position
    // 3, positions 1 and 2 are out, while 0 and those from 3 on depend on Visible alone. j must be
    // a valid position.
    const int fv = GetScrollPos(0);
    if (j < fv && j > m_FreezeAtCol) return false;
    return m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])].Visible;
}

int ListGrid::ColumnAtX(double x) const {
    // Without columns the answer is 0, not -1, so callers check the tables before they use the
    // result as a position.
    if (m_ColumnTable.empty()) return 0;
    int izquierda = 0;
    for (int j = 0; j < static_cast<int>(m_ColOrder.size()); ++j) {
        if (!ColumnaMostrada(j)) continue;
        const int ancho = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])].WidthPx;
        // Widths are summed from 0, and the right limit is moved by the row-number strip plus 4
        // pixels; the first match wins. With a strip of 30 and widths 100 and 50, x = 134 is still
        // position 0 and x = 135 is position 1. The extra 4 pixels make the grab zone of a divider
        // belong to the column on its left.
        if (x > izquierda && x <= izquierda + ancho + 4 + m_RowNumberWidth) return j;
        izquierda += ancho;
    }
    return -1;
}

// Gives the row under y, or -1 in the header area, below the last row and in an empty grid. The
// sum starts at the first scrolled row and hidden rows add nothing. With a header of 20 and rows
// of 18, y = 38 is the first row and y = 39 the second.
int ListGrid::RowAtY(double y) const {
    if (LastRow() == -1) return -1;
    const int cabecera = m_Pintura.metricas.HeaderAreaHeight;
    if (cabecera > 0 && y <= cabecera) return -1;
    int suma = cabecera;
    for (int i = GetScrollPos(1); i <= LastRow(); ++i) {
        const RowInfo& fila = FilaEn(i);
        if (!fila.Visible) continue;
        suma += fila.Height;
        if (y <= suma) return i;
    }
    return -1;
}

// ---- Pointer ----

void ListGrid::SetMousePointer(int valor) {
    // The code is kept because other handlers test it: 9 means the pointer is on a column divider,
    // 99 that the hand is shown. Codes without a case here, 0 among them, restore the default
    // cursor.
    m_Entrada.MousePointer = valor;
    switch (valor) {
    case 7: viewport()->setCursor(Qt::SizeVerCursor); break;
    case 9: viewport()->setCursor(Qt::SizeHorCursor); break;
    case 99: viewport()->setCursor(Qt::PointingHandCursor); break;
    default: viewport()->unsetCursor(); break;
    }
}

void ListGrid::SetHandPointer(bool on) {
    if (on) {
        if (m_Entrada.MousePointer != 99) SetMousePointer(99);
    } else if (m_Entrada.MousePointer != 0) {
        // Turning the hand off resets whatever shape is set, a resize shape included, so MouseMove
        // does not call this while a row divider is armed.
        SetMousePointer(0);
    }
}

void ListGrid::DetenerAutoScroll() {
    // Direction 0 is how ArrastrarConBoton knows that no scrolling is under way. The timer may not
    // exist yet.
    m_Entrada.AutoScrollDir = 0;
    if (m_Entrada.AutoScrollTimer) m_Entrada.AutoScrollTimer->stop();
}

void ListGrid::PintarCabeceras() {
    // The headers are drawn to the surface first and become visible when it is presented.
    DrawColumnHeaders(false);
    PresentarSuperficie();
}

// ---- Mouse down ----

void ListGrid::UserControl_MouseDown(int& Button, int& Shift, float& X, float& Y) {
    picToolTip->hide();
    CancelarToolTip();
    m_RowMoveRefused = m_ColMoveRefused = false;
    m_Entrada.LastShift = Shift;
    bool seleccion = false;

    if (Button != 0 && LastRow() != -1) {
        m_LastKey = 0;
        DetenerAutoScroll();
        const int col = ColumnAtX(X);
        // With a row divider armed, the press belongs to the row being resized, even if the
        // pointer is a few pixels inside the next one.
        const int row = m_Entrada.ResizeRowPos != -1 ? m_Entrada.ResizeRowPos : RowAtY(Y);
        m_Entrada.PressX = redondear(X);

        if (Button == 1) {
            if (row != -1 && RowLocked(row)) {
                m_RowMoveRefused = m_ColMoveRefused = true;
                return;  // no selection change and no MouseDown
            }
            // A press on the header leaves -1 here. The move, release, click and double-click
            // handlers use that to tell a header press from a press on a row.
            m_PressRowPos = row;
            m_ButtonDown = true;
            if (Y < m_Pintura.metricas.HeaderAreaHeight) {
                // Shape 9 means the press grabs a column divider, so it must not count as pressing
                // the header, which would sort or move the column on release.
                if ((m_AllowColumnSort || m_AllowColumnSwap || m_AllowColumnDrag) && m_Entrada.MousePointer != 9) {
                    m_PressHeaderPos = col;
                    if (col != -1) {
                        DrawHeaderCell(col, 3, false, false);
                        PresentarSuperficie();
                    }
                }
            } else if (m_PressRowPos > -1 && UpdateCell(false)) {
                // Reached only when UpdateCell(false) returned true; otherwise the selection and
                // the current cell stay as they are.
                seleccion = PulsarFila(col, X, Y, Shift);
            }
        } else {
            m_PressRowPos = row;
            // With multiple selection, pressing another button on a selected row keeps the whole
            // selection. On an unselected row, or in single mode, that row becomes the only
            // selected one.
            if (row != -1 && (!IsFlagSet(FilaEn(row).Flags, kFilaSeleccionada) || m_MultiSelect == 0) && UpdateCell(false)) {
                SetCurrentCell(row, col, false, true);
                SelectedClearAll();
                SetFlag(FilaEn(row).Flags, kFilaSeleccionada, true);
                DrawGrid(m_RedrawOn);
                seleccion = true;
            }
        }
    }
    // SelectionChanged comes before MouseDown, so a MouseDown handler already finds the new
    // selection.
    if (seleccion) lanzar(eventos.SelectionChanged);
    lanzar(eventos.MouseDown, Button, Shift, X, Y);
}

// Handles a left press on row m_PressRowPos: first the row check box, then a check-box cell, then
// the selection and the current cell. It returns whether the selection changed and leaves raising
// SelectionChanged to the caller.
bool ListGrid::PulsarFila(int col, double X, double Y, int Shift) {
    const int fila = m_PressRowPos;
    bool repintar = false;
    bool seleccion = false;
    auto repintar_si = [&] {
        // Button cells are repainted in any case, even when neither the selection nor the current
        // cell asked for it.
        const bool boton = col != -1 && m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(col)])].DataType == kTipoBoton;
        if (boton || repintar) DrawGrid(m_RedrawOn);
    };

    // The row check box: the selection and the current cell stay.
    if (X <= m_RowNumberWidth + 15 && m_RowCheckBoxes) {
        repintar = true;
        // Without this, moving the mouse after ticking the box would start a drag selection.
        m_ButtonDown = false;
        RowInfo& r = FilaEn(fila);
        SetFlag(r.Flags, kFilaMarcada, !IsFlagSet(r.Flags, kFilaMarcada));
        lanzar(eventos.RowChecked, fila);
        repintar_si();
        return false;
    }

    // A check-box cell.
    if (col > -1 && CanEdit()) {
        const int indice = m_ColOrder[static_cast<std::size_t>(col)];
        if (m_ColumnTable[static_cast<std::size_t>(indice)].DataType == kTipoCasilla) {
            Rectangulo caja;
            // Only a press inside the box toggles the cell; elsewhere in the cell it merely
            // selects.
            GetItemRect(fila, col, RowTop(fila), caja, 1);
            if (dentro(caja, X, Y)) {
                repintar = true;
                bool cancelar = false;
                // Either event can stop the change. AfterEdit gets the new state as text, but what
                // is stored is v, and the text is not read again.
                lanzar(eventos.BeforeEdit, fila, indice, cancelar);
                if (!cancelar) {
                    const bool v = !CellChecked(fila, indice);
                    QString texto = Regional::texto_booleano(v);
                    lanzar(eventos.AfterEdit, fila, indice, texto, cancelar);
                    if (!cancelar) SetCellChecked(fila, indice, v);
                }
            }
        }
    }

    // The selection, by MultiSelect and the keys held.
    const bool ctrl = (Shift & 2) != 0;
    RowInfo& pulsada = FilaEn(fila);
    // Read before any clearing, because the branches below clear every row and still need to know
    // whether this one was selected.
    const bool estaba = IsFlagSet(pulsada.Flags, kFilaSeleccionada);
    if (m_MultiSelect != 0) {
        // Mode 2 toggles the pressed row on a plain click and leaves the others alone; in the
        // other multiple modes that takes Ctrl.
        if (ctrl || m_MultiSelect == 2) {
            SetFlag(pulsada.Flags, kFilaSeleccionada, !estaba);
            seleccion = true;
        } else if (Shift & 1) {
            // The old flags are kept so that a Shift click reports a change only if there is one.
            // With the current row at 2, a click on row 5 selects 2 to 5; if exactly those were
            // selected already, the result is false.
            std::vector<bool> antes;
            antes.reserve(m_RowTable.size());
            for (const RowInfo& r : m_RowTable) antes.push_back(IsFlagSet(r.Flags, kFilaSeleccionada));
            SelectedClearAll();
            // The range starts at the current row, or at row 0 if there is none. That is why
            // SetCurrentCell comes after the selection: called earlier, it would move the starting
            // point.
            int desde = m_CurrentRow >= 0 ? m_CurrentRow : 0;
            int hasta = fila;
            SetRowRangeSelected(true, desde, hasta);
            for (std::size_t k = 0; k < antes.size() && !seleccion; ++k)
                seleccion = antes[k] != IsFlagSet(m_RowTable[k].Flags, kFilaSeleccionada);
        } else {
            SelectedClearAll();
            SetFlag(pulsada.Flags, kFilaSeleccionada, true);
            seleccion = true;
        }
    } else if (ctrl) {
        SelectedClearAll();
        // In single mode Ctrl on the selected row leaves nothing selected, while a plain click on
        // it changes nothing.
        SetFlag(pulsada.Flags, kFilaSeleccionada, !estaba);
        seleccion = true;
    } else if (!estaba) {
        SelectedClearAll();
        SetFlag(pulsada.Flags, kFilaSeleccionada, true);
        seleccion = true;
    }

    if (SetCurrentCell(fila, col, false, true)) repintar = true;
    repintar_si();
    return seleccion;
}

// ---- Mouse move ----

void ListGrid::UserControl_MouseMove(int& Button, int& Shift, float& X, float& Y) {
    m_ColMoveRefused = false;
    if (LastRow() != -1) {
        const int col = ColumnAtX(X);
        const int row = RowAtY(Y);
        // The tip delay is tied to entering another cell, so small movements within a cell do not
        // touch it.
        if (col != m_MouseColPos || row != m_MouseRowPos) {
            picToolTip->hide();
            m_MouseColPos = col;
            m_MouseRowPos = row;
            if (row != -1) ToolTipDelay(m_MouseRowPos, m_MouseColPos);
            else CancelarToolTip();
        }
        const int cabecera = m_Pintura.metricas.HeaderAreaHeight;

        if (m_AllowColumnSort || m_AllowColumnSwap || m_AllowColumnDrag) {
            if (m_PressHeaderPos != -1) {
                // A pressed header looks pressed only while the pointer is over it, which shows
                // the user that releasing elsewhere will not sort.
                DrawHeaderCell(m_PressHeaderPos, row == -1 && col == m_PressHeaderPos ? 3 : 1, false, false);
                PresentarSuperficie();
            }
            if (Button == 0 && m_AllowColumnHover) {
                if (Y < cabecera && m_MouseColPos != m_HotHeaderPos) {
                    // All headers are redrawn first to remove the previous hot one, then the new
                    // one is drawn over them. m_HotHeaderPos keeps this from happening on every
                    // move within the same header.
                    DrawColumnHeaders(false);
                    DrawHeaderCell(m_MouseColPos, 2, false, false);
                    m_HotHeaderPos = m_MouseColPos;
                    PresentarSuperficie();
                } else if (Y >= cabecera && m_HotHeaderPos != -1) {
                    PintarCabeceras();
                }
            }
        }

        if (Button == 1) ArrastrarConBoton(X, Y, Shift);
        // Dividers are looked for only without a button, so the one armed by the last free move
        // stays fixed during a drag. This must also run before the hand check below, because it
        // resets the pointer to 0 when no divider is near.
        if (Button == 0) BuscarDivisor(row, X, Y);

        // The hand over cells whose format asks for it.
        if (row != -1 && m_Entrada.ResizeRowPos == -1) {
            bool mano = false;
            if (m_MouseColPos >= 0 && m_MouseColPos < static_cast<int>(m_ColOrder.size())) {
                // The cell is found by column index, hence the step through m_ColOrder from the
                // screen position.
                const CellFormat* f = FormatoDe(FilaEn(row).Cells[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(m_MouseColPos)])]);
                mano = f && f->HandPointer;
            }
            SetHandPointer(mano);
        }
    }
    lanzar(eventos.MouseMove, Button, Shift, X, Y);
}

void ListGrid::ArrastrarConBoton(double X, double Y, int Shift) {
    EstadoEntrada& e = m_Entrada;
    if (e.ResizeRowPos != -1) {
        // The anchor is the pointer position minus the height at the start. A row of 20 grabbed at
        // Y = 100 has anchor 80, so Y = 110 gives 30. Heights not above the default are ignored
        // and the last good one stays.
        const int alto = redondear(Y - e.ResizeAnchorY);
        if (alto > m_DefaultRowHeight && e.ResizeRowPos <= LastRow()) {
            FilaEn(e.ResizeRowPos).Height = alto;
            DrawGrid(m_RedrawOn);
        }
        return;
    }
    if (e.ResizeColPos != -1) {
        const int ancho = redondear(X - e.ResizeAnchorX);
        // Widths of 4 pixels or less are refused, so a column cannot be dragged down to nothing.
        if (ancho > 4) {
            const int indice = m_ColOrder[static_cast<std::size_t>(e.ResizeColPos)];
            ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(indice)];
            c.WidthPx = ancho;
            // WidthPx is what is drawn and hit-tested; Width holds the same size in scale units,
            // so both have to change together.
            c.Width = ancho / ScaleAPixeles(1, m_ScaleUnits);
            DrawGrid(m_RedrawOn);
            lanzar(eventos.ColumnSizeChanged, indice, c.MoveControl);
            // An open editor has to follow its cell when the column changes size.
            if (m_EditPending) PositionEditControl();
        }
        return;
    }
    if (m_PressRowPos == -1) {
        if (m_EditPending) return;
        // Serves both ways of reordering. The first move fixes the starting position from the
        // pressed header, and it stays until the release. Since the two setters exclude each
        // other, at most one of the two calls below acts.
        auto arrastrar = [&](bool permitido, int& desde) {
            if (!permitido) return;
            // The distance added to LeftPx below is the whole way since the press, not since the
            // last move, so it needs positions laid out afresh each time.
            DrawColumnHeaders(true);
            if (desde == -1) desde = m_PressHeaderPos;
            if (desde != -1) {
                // The header follows the pointer.
                m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(desde)])].LeftPx +=
                    redondear(X) - e.PressX;
                DrawHeaderCell(desde, 3, true, false);
            }
            PresentarSuperficie();
        };
        arrastrar(m_AllowColumnSwap, m_SwapFromPos);
        arrastrar(m_AllowColumnDrag, m_DragFromPos);
        return;
    }

    // Dragging a selection.
    if (Y < 0 && m_ButtonDown) {
        // Direction 1 is used above the grid and 2 below it. Only a press that set m_ButtonDown
        // scrolls, so dragging from a row check box does not.
        AutoScrollRows(1);
    } else if (Y > viewport()->height() && m_ButtonDown) {
        AutoScrollRows(2);
    } else if ((Shift & 7) == 0 && m_ButtonDown && m_MouseRowPos != -1) {
        if (e.AutoScrollDir != 0) {
            DetenerAutoScroll();  // the pointer is back inside
            return;
        }
        // The range is rebuilt on each move, from the pressed row to the one under the pointer, so
        // it also shrinks when the pointer goes back. In single mode both ends are the row under
        // the pointer.
        SelectedClearAll();
        int desde = m_MultiSelect != 0 ? m_PressRowPos : m_MouseRowPos;
        int hasta = m_MouseRowPos;
        SetRowRangeSelected(true, desde, hasta);
        // The event and the repaint depend on the current cell having moved.
        if (SetCurrentCell(m_MouseRowPos, m_MouseColPos, false, true)) {
            lanzar(eventos.SelectionChanged);
            DrawGrid(m_RedrawOn);
        }
    }
}

void ListGrid::BuscarDivisor(int row, double X, double Y) {
    EstadoEntrada& e = m_Entrada;
    int forma = 0;
    // Column dividers are sought where there is no row under the pointer, row dividers only over
    // rows.
    if (row == -1 && m_AllowColumnResizing) {
        e.ResizeColPos = -1;
        int x = m_RowNumberWidth;
        for (int j = 0; j < static_cast<int>(m_ColOrder.size()); ++j) {
            if (!ColumnaMostrada(j)) continue;
            const int ancho = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])].WidthPx;
            x += ancho;
            // The edge is hit from 3 pixels before it to 3 after, in whole pixels. With no number
            // strip and a first column of 100, X = 98 arms position 0 with anchor -2; dragging to
            // X = 118 then gives a width of 120.
            if (x - 4 < X && X < x + 4) {
                forma = 9;
                e.ResizeColPos = j;
                e.ResizeAnchorX = redondear(X - ancho);
                break;
            }
        }
    } else if (row != -1 && m_AllowRowResizing) {
        e.ResizeRowPos = -1;
        int y = m_Pintura.metricas.HeaderAreaHeight;
        for (int i = GetScrollPos(1); i <= LastRow(); ++i) {
            const RowInfo& fila = FilaEn(i);
            if (fila.Visible) y += fila.Height;
            if (y - 4 < Y && Y < y + 4) {
                forma = 7;
                // Going 8 pixels up finds the row above the edge, whichever side of it the pointer
                // is on. With a header of 20 and a row of 18 the edge is at 38; Y = 40 looks at
                // 32, which is that row. If it lands in the header there is no row, and the anchor
                // is 0.
                e.ResizeRowPos = RowAtY(Y - 8);
                e.ResizeAnchorY = e.ResizeRowPos == -1 ? 0 : redondear(Y - FilaEn(e.ResizeRowPos).Height);
                break;
            }
        }
    }
    // The cursor is set only when the shape changes, since this runs on each move without a
    // button.
    if (forma != e.MousePointer) SetMousePointer(forma);
}

// ---- Mouse up ----

void ListGrid::UserControl_MouseUp(int& Button, int& Shift, float& X, float& Y) {
    if (m_ColumnTable.empty()) return;
    EstadoEntrada& e = m_Entrada;
    if (Button == 1) {
        const int col = ColumnAtX(X);
        const int row = RowAtY(Y);
        // col is a screen position; the events below want the column's index in the table, or
        // nothing if the release was beside the columns.
        const int indice = col >= 0 && col < static_cast<int>(m_ColOrder.size()) ? m_ColOrder[static_cast<std::size_t>(col)] : -1;
        if (row != -1 && RowLocked(row)) {
            m_RowMoveRefused = m_ColMoveRefused = true;
            SelectedClearAll();
            RowColSet(-1, -1);
            if (indice != -1) lanzar(eventos.ColumnClick, indice);
            return;
        }
        // The order of the tests matters: a running swap or move wins over a resize, and that over
        // a plain click, so one release does only one of these.
        if (m_SwapFromPos != -1) {
            if (indice != -1) {
                std::swap(m_ColOrder[static_cast<std::size_t>(m_SwapFromPos)], m_ColOrder[static_cast<std::size_t>(col)]);
                DrawGrid(m_RedrawOn);
                lanzar(eventos.ColumnOrderChanged, col, m_SwapFromPos);
            }
        } else if (m_DragFromPos != -1) {
            if (indice != -1 && col != m_DragFromPos) {
                const int movida = m_ColOrder[static_cast<std::size_t>(m_DragFromPos)];
                // Taking the column out and putting it in at col works in both directions. From A
                // B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C. col is at
                // most the length after the erase, so the insert stays in range.
                m_ColOrder.erase(m_ColOrder.begin() + m_DragFromPos);
                m_ColOrder.insert(m_ColOrder.begin() + col, movida);
                // NavColPos is a screen position and may now show another column, so the current
                // column is set again from the new order.
                if (e.NavColPos >= 0 && e.NavColPos < static_cast<int>(m_ColOrder.size()))
                    RowColSet(-1, m_ColOrder[static_cast<std::size_t>(e.NavColPos)]);
                DrawGrid(m_RedrawOn);
                lanzar(eventos.ColumnOrderChanged, col, m_DragFromPos);
            }
        } else if (e.ResizeColPos != -1 || e.ResizeRowPos != -1) {
            // The scroll bars are brought up to date once, at the end of the resize, not during
            // the drag.
            UpdateScrollBars();
            DrawGrid(m_RedrawOn);
        } else if (row == -1) {
            // Sorting needs press and release on the same header; Ctrl is passed on to
            // SortByHeader. ColumnClick is raised even if the header is a different one.
            if (col != -1 && col == m_PressHeaderPos) {
                if (m_AllowColumnSort) SortByHeader(col, (Shift & 2) != 0);
                else PintarCabeceras();
            }
            if (indice != -1) lanzar(eventos.ColumnClick, indice);
        } else if (m_PressRowPos != -1) {
            if (IsValidCell(m_MouseRowPos, m_MouseColPos)) SoltarEnCelda(X, Y);
        } else {
            PintarCabeceras();
        }
    }

    m_ButtonDown = false;
    if (m_MouseRowPos != -1 && m_MouseColPos != -1 && m_MouseRowPos <= LastRow() &&
        m_MouseColPos < static_cast<int>(m_ColOrder.size())) {
        const int indice = m_ColOrder[static_cast<std::size_t>(m_MouseColPos)];
        if (m_ColumnTable[static_cast<std::size_t>(indice)].DataType == kTipoBoton) {
            DrawGrid(m_RedrawOn);
            lanzar(eventos.CellButtonClick, m_MouseRowPos, indice);
        }
        if (IsCustomPointer()) {
            // LastShift still holds the keys held at the press; those of the release replace it on
            // the last line, ready for the Click that follows.
            int shift = e.LastShift;
            lanzar(eventos.CellHandClick, m_MouseRowPos, Col(), shift);
        }
    } else if (m_PressRowPos == -1) {
        DrawGrid(m_RedrawOn);
    }

    // Reset only now, because the branches above read these positions. The headers are painted
    // after it, so that none is still drawn as pressed or moved.
    m_PressHeaderPos = m_SwapFromPos = m_DragFromPos = e.ResizeColPos = -1;
    DetenerAutoScroll();
    if (m_PressRowPos == -1) PintarCabeceras();
    lanzar(eventos.MouseUp, Button, Shift, X, Y);
    e.LastShift = Shift;
}

void ListGrid::SoltarEnCelda(double X, double Y) {
    m_Entrada.NavColPos = m_MouseColPos;
    // The positions come from the last mouse move, and an event raised since then may have removed
    // rows or columns.
    if (m_MouseRowPos > LastRow() || m_MouseColPos >= static_cast<int>(m_ColOrder.size())) return;
    const int indice = m_ColOrder[static_cast<std::size_t>(m_MouseColPos)];
    const CellInfo& celda = FilaEn(m_MouseRowPos).Cells[static_cast<std::size_t>(indice)];
    const CellFormat* formato = FormatoDe(celda);
    Rectangulo imagen;
    GetItemRect(m_MouseRowPos, m_MouseColPos, RowTop(m_MouseRowPos), imagen, 2);
    // A cell's own image takes precedence: the expand image is considered only for cells without
    // one.
    if (formato && formato->Image != 0) {
        if (dentro(imagen, X, Y)) lanzar(eventos.CellImageClick, m_MouseRowPos, indice);
    } else if (m_AllowWordWrap && IsFlagSet(celda.Flags, kAjusteLinea) && m_ExpandRowImage > 0 && dentro(imagen, X, Y)) {
        // The expand image grows a wrapped row to its content, or folds it back to one line.
        const int unaLinea = m_Pintura.metricas.HeaderTextHeight + 2 * m_MinVerticalOffset + 2;
        if (RowHeight(m_MouseRowPos) == unaLinea) SetRowHeight(m_CurrentRow, -1);
        else SetRowHeight(m_CurrentRow, unaLinea);
    }
    lanzar(eventos.ColumnClick, indice);
}

// ---- Click, double click, file drop ----

void ListGrid::UserControl_Click() {
    // Bit 8 of EditTrigger starts editing on a click, bit 16 on a double click.
    if (m_MouseRowPos != -1 && !RowLocked(m_MouseRowPos) && (m_EditTrigger & 8)) StartEdit(false);
    // Click and CellClick are raised only if the press was on a row, not on the header.
    if (m_PressRowPos != -1) {
        lanzar(eventos.Click);
        int shift = m_Entrada.LastShift;
        lanzar(eventos.CellClick, m_MouseRowPos, m_MouseColPos, shift);
    }
}

void ListGrid::UserControl_DblClick() {
    if (m_MouseRowPos != -1 && !RowLocked(m_MouseRowPos) && (m_EditTrigger & 16)) {
        m_LastKey = 113;
        StartEdit(false);
    }
    // The second press of a double click does not go through MouseDown, so m_PressRowPos is still
    // that of the first. On a divider the column to its left is sized, because ColumnAtX counts
    // the 4 pixels past an edge to that column.
    if (m_PressRowPos == -1) {
        if (m_Entrada.MousePointer == 9 && m_AllowColumnResizing && m_MouseColPos >= 0 &&
            m_MouseColPos < static_cast<int>(m_ColOrder.size()))
            ColWidthAutoSize(m_ColOrder[static_cast<std::size_t>(m_MouseColPos)]);
    } else {
        lanzar(eventos.DblClick);
    }
}

void ListGrid::UserControl_OLEDragDrop(const QStringList& archivos, float X, float Y) {
    if (!m_AllowEdit || archivos.isEmpty()) return;
    // Only the first file is used, even if several are dropped.
    const QString ruta = archivos.first();
    const int col = ColumnAtX(X);
    const int row = RowAtY(Y);
    if (col < 0 || row < 0 || col >= static_cast<int>(m_ColOrder.size())) return;
    const int indice = m_ColOrder[static_cast<std::size_t>(col)];
    const int tipo = m_ColumnTable[static_cast<std::size_t>(indice)].DataType;
    // Check-box and number columns take the path as a value, the others as text.
    if (tipo != kTipoCasilla && tipo != kTipoNumero) SetCellText(row, indice, ruta);
    else SetCellValue(row, indice, ruta);
}

// ---- Tool tip ----

void ListGrid::ToolTipDelay(int row, int col) {
    // A delay already running is not started again. Nothing starts while an edit is pending, since
    // the tip would cover the editor's cell.
    if (!m_AutoToolTips || m_Entrada.ToolTipTimer->isActive() || !IsValidCell(row, col) || m_EditPending) return;
    if (row > LastRow() || col >= static_cast<int>(m_ColOrder.size())) return;
    const int indice = m_ColOrder[static_cast<std::size_t>(col)];
    if (m_ColumnTable[static_cast<std::size_t>(indice)].DataType == kTipoCasilla || FilaEn(row).texto(indice).isEmpty()) return;
    if (m_Entrada.ToolTipCancel) {
        // A cancel asked for while no delay ran ends this one at once.
        m_Entrada.ToolTipCancel = false;
        return;
    }
    // The tip waits one and a half seconds.
    m_Entrada.ToolTipTimer->start(1500);
}

void ListGrid::CancelarToolTip() {
    // If a delay is running it is stopped and the request is settled. If none is, the flag stays
    // set and uses up the next ToolTipDelay: after a press, the next cell entered gets no tip and
    // the one after it does.
    m_Entrada.ToolTipCancel = true;
    if (m_Entrada.ToolTipTimer->isActive()) {
        m_Entrada.ToolTipTimer->stop();
        m_Entrada.ToolTipCancel = false;
    }
}

void ListGrid::ShowCellToolTip(int row, int col) {
    if (row == -1) return;
    picToolTip->hide();
    // Checked again because the grid may have changed during the delay.
    if (m_EditPending || !IsValidCell(row, col) || row > LastRow() || col >= static_cast<int>(m_ColOrder.size())) return;
    const int indice = m_ColOrder[static_cast<std::size_t>(col)];
    const ColumnInfo& columna = m_ColumnTable[static_cast<std::size_t>(indice)];
    const RowInfo& fila = FilaEn(row);
    const CellInfo& celda = fila.Cells[static_cast<std::size_t>(indice)];
    if (columna.DataType == kTipoCasilla || fila.texto(indice).isEmpty()) return;

    // The text is measured with the cell's own bold, italic and family; with the plain grid font a
    // bold text could seem to fit when it is cut.
    QFont fuente = *m_Font;
    fuente.setBold(IsFlagSet(celda.Flags, kCeldaNegrita));
    fuente.setItalic(IsFlagSet(celda.Flags, kCeldaCursiva));
    const CellFormat* formato = FormatoDe(celda);
    if (formato && !formato->FontName.isEmpty()) fuente.setFamily(formato->FontName);
    const QFontMetrics medida(fuente);

    const QString texto = FormatearTexto(fila.texto(indice).toString(), columna.Format);

    const GridMetrics& m = m_Pintura.metricas;
    // The margin follows the font: if the sample is 70 pixels wide, pad is 5.
    int pad = redondear(medida.horizontalAdvance(QStringLiteral("ABCDWXYZ")) / 14.0);
    const int vOff = 2 * m_MinVerticalOffset + 2;
    const int altoFila = fila.Height;
    const int base = columna.WidthPx - (HasRowPrefix(col) ? m.RowTextLeft : 0);
    int anchoTexto = std::max(medida.horizontalAdvance(texto), base);
    int disponible = base - pad - (formato && formato->Image != 0 ? m.ImageWidth : 0);
    // The height limit is large enough not to bind, and a width below 1 is raised to 1 so that
    // narrow columns still give a usable rectangle.
    auto envuelto = [&](int ancho) { return medida.boundingRect(QRect(0, 0, std::max(ancho, 1), 100000), Qt::TextWordWrap, texto); };

    bool cabe = false;
    if (m_AllowWordWrap && IsFlagSet(celda.Flags, kAjusteLinea)) {
        // A wrapped row taller than one line also gives up room to the expand image.
        if (altoFila > m.HeaderTextHeight + vOff && m_ExpandRowImage > 0) disponible -= pad + m.ImageWidth;
        disponible -= 2;
        const QRect r = envuelto(columna.WidthPx);
        cabe = !(r.height() + vOff > altoFila || r.width() + pad > disponible);
    } else {
        cabe = medida.horizontalAdvance(texto) + pad <= disponible;
    }
    // The tip is only for text that the cell cannot show in full.
    if (cabe) return;

    pad *= 2;
    QRect medido = envuelto(anchoTexto);
    Rectangulo celdaRect;
    GetCellRect(col, celdaRect);
    const QPoint origen = viewport()->mapToGlobal(QPoint(celdaRect.left, RowTop(row)));
    const QScreen* pantalla = screen();
    // right() of a QRect is its last pixel, hence the + 1. Without a screen the space equals the
    // text width, so nothing is cut.
    const int espacio = (pantalla ? pantalla->geometry().right() + 1 : origen.x() + anchoTexto) - origen.x();
    bool cortado = false;
    if (espacio < anchoTexto) {
        // Text that would run off the screen is wrapped into what is left: with 320 pixels free
        // and a pad of 10 it is measured again at 310.
        anchoTexto = espacio - pad;
        medido = envuelto(anchoTexto);
        cortado = true;
    }
    const int derecha = medido.width() + pad + 3;
    // The tip is at least as high as its row, so it covers the cell.
    const int abajo = medido.height() < altoFila ? altoFila : medido.height() + vOff;

    picToolTip->setFont(fuente);
    picToolTip->setContentsMargins(3, 0, 3, 0);
    // Text that was cut to the screen or holds a carriage return is set top left; other text keeps
    // the cell's alignment, so that it appears where the cell shows it.
    const bool romper = cortado || texto.contains(QLatin1Char('\r'));
    picToolTip->setWordWrap(true);
    int alineacion = Qt::AlignVCenter;
    if (!romper) {
        const int a = celda.Alignment;
        alineacion = (a & kDtCenter) ? Qt::AlignHCenter : (a & kDtRight) ? Qt::AlignRight : Qt::AlignLeft;
        alineacion |= (a & kDtBottom) ? Qt::AlignBottom : (a & kDtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    } else {
        alineacion = Qt::AlignLeft | Qt::AlignTop;
    }
    picToolTip->setAlignment(Qt::Alignment(alineacion));
    Dialogos::texto_plano(*picToolTip, texto);  // a cell's whole text, as written
    picToolTip->setGeometry(origen.x() + (col == 0 ? 2 : -1), origen.y() - 1, derecha, abajo);
    picToolTip->show();
    picToolTip->raise();
}

// ---- From Qt's mouse events ----

namespace {

int boton_de(Qt::MouseButtons b) {
    // The values add up, so left and right together give 3. Tests for Button == 1 therefore mean
    // the left button alone.
    return (b & Qt::LeftButton ? 1 : 0) + (b & Qt::RightButton ? 2 : 0) + (b & Qt::MiddleButton ? 4 : 0);
}

// The arguments of a mouse handler, from a Qt event and the buttons it reports.
struct ArgumentosRaton {
    int Button;
    int Shift;
    float X;
    float Y;
    // The fields are plain variables because the handlers take their arguments by reference.
    ArgumentosRaton(const QMouseEvent* e, Qt::MouseButtons botones, int shift)
        : Button(boton_de(botones)), Shift(shift), X(static_cast<float>(e->position().x())),
          Y(static_cast<float>(e->position().y())) {}
};

}  // namespace

void ListGrid::mousePressEvent(QMouseEvent* evento) {
    ArgumentosRaton a(evento, evento->button(), ShiftDe(evento->modifiers()));
    m_Entrada.TrasDobleClic = false;
    if (evento->position().toPoint() != m_Entrada.UltimoMovimiento) {
        // The pointer reached the press without a move being reported: the move comes first.
        ArgumentosRaton movida(evento, Qt::NoButton, a.Shift);
        UserControl_MouseMove(movida.Button, movida.Shift, movida.X, movida.Y);
        m_Entrada.UltimoMovimiento = evento->position().toPoint();
    }
    // The focus moves before MouseDown runs, so whatever a loss of focus sets off elsewhere is
    // done before the press changes the selection.
    setFocus(Qt::MouseFocusReason);
    UserControl_MouseDown(a.Button, a.Shift, a.X, a.Y);
    evento->accept();
}

void ListGrid::mouseMoveEvent(QMouseEvent* evento) {
    // A move passes all the buttons held, while press and release pass only the one that changed.
    ArgumentosRaton a(evento, evento->buttons(), ShiftDe(evento->modifiers()));
    m_Entrada.UltimoMovimiento = evento->position().toPoint();
    UserControl_MouseMove(a.Button, a.Shift, a.X, a.Y);
    if (!m_Entrada.MouseOver) MouseEntered();
    evento->accept();
}

void ListGrid::mouseReleaseEvent(QMouseEvent* evento) {
    ArgumentosRaton a(evento, evento->button(), ShiftDe(evento->modifiers()));
    const bool izquierdo = evento->button() == Qt::LeftButton;
    UserControl_MouseUp(a.Button, a.Shift, a.X, a.Y);
    // The release that ends a double click raises no Click.
    if (izquierdo && !m_Entrada.TrasDobleClic) UserControl_Click();
    m_Entrada.TrasDobleClic = false;
    evento->accept();
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* evento) {
    // Stays set until the release that ends the double click, or until the next press.
    m_Entrada.TrasDobleClic = true;
    if (evento->button() == Qt::LeftButton) UserControl_DblClick();
    evento->accept();
}

void ListGrid::dragEnterEvent(QDragEnterEvent* evento) {
    // Drags without file or link data, or onto a grid that cannot be edited, are not accepted.
    if (m_AllowEdit && evento->mimeData()->hasUrls()) evento->acceptProposedAction();
}

void ListGrid::dropEvent(QDropEvent* evento) {
    QStringList archivos;
    for (const QUrl& url : evento->mimeData()->urls())
        if (url.isLocalFile()) archivos << url.toLocalFile();
    // Links that are not local files were left out above; if none remains, the handler does
    // nothing.
    UserControl_OLEDragDrop(archivos, static_cast<float>(evento->position().x()), static_cast<float>(evento->position().y()));
    evento->acceptProposedAction();
}
