// ListGrid: the current cell as the host sees it, the selection marks, and the move of
// the current cell that the keyboard, the mouse and the row members share.
#include "grid/listgrid.h"

using namespace ListGridCodigos;

// A column of -1 tells RowColSet to keep the current column and move the row alone.
void ListGrid::SetRow(int valor) { RowColSet(valor, -1); }

// m_CurrentCol is a display position, and m_ColOrder turns it into a column index. With m_ColOrder
// {2, 0, 1} and m_CurrentCol 0 the result is 2. A position outside the order gives -1, and a grid
// without columns gives 0.
int ListGrid::Col() const {
    if (Cols() == 0) return 0;
    if (m_CurrentCol < 0 || m_CurrentCol >= static_cast<int>(m_ColOrder.size())) return -1;
    return m_ColOrder[static_cast<std::size_t>(m_CurrentCol)];
}

void ListGrid::SetCol(int valor) {
    RowColSet(-1, valor);
    DrawGrid(m_RedrawOn);
}

int ListGrid::MouseCol() const {
    if (Cols() == 0) return 0;
    if (m_MouseColPos < 0 || m_MouseColPos >= static_cast<int>(m_ColOrder.size())) return -1;
    return m_ColOrder[static_cast<std::size_t>(m_MouseColPos)];
}

void ListGrid::RowColSet(int lNewRow, int lNewCol) {
    if (lNewCol != -1) {
        if (lNewCol < 0 || lNewCol >= Cols()) return;
        if (!m_ColumnTable[static_cast<std::size_t>(lNewCol)].Visible) return;
        // lNewCol is an index into m_ColumnTable while m_CurrentCol holds a display position, so
        // it has to be translated before it is stored.
        m_CurrentCol = std::min(DisplayColumnOf(lNewCol), Cols() - 1);
        SetScrollPos(0, m_CurrentCol);
    }
    int fila = lNewRow;
    int col = -1;
    if (!ValidateRowCol(fila, col)) return;
    if (fila < 0 || fila > LastRow() || !FilaEn(fila).Visible) return;

    bool seleccionCambio = false;
    // The old marks are cleared when the row changes; -1 and -1 stand for the whole grid.
    if (fila != m_CurrentRow) {
        int desde = -1;
        int hasta = -1;
        seleccionCambio = SetRowRangeSelected(false, desde, hasta);
    }
    const bool movida = SetCurrentCell(fila, m_CurrentCol, false, true);
    // Testing the mark first keeps SelectionChanged from being raised for a row that already had
    // it.
    if (!IsFlagSet(FilaEn(fila).Flags, kFilaSeleccionada)) {
        SetFlag(FilaEn(fila).Flags, kFilaSeleccionada, true);
        seleccionCambio = true;
        lanzar(eventos.SelectionChanged);
    }
    const bool desplazada = SetCurrentCell(fila, m_CurrentCol, true, true);
    if (movida || desplazada || seleccionCambio) {
        m_CurrentRow = fila;
        if (fila < m_RowFirstVisible || fila > m_RowLastVisible) SetScrollPos(1, fila);
        DrawGrid(m_RedrawOn);
    }
}

void ListGrid::SelectedClearAll() {
    for (RowInfo& fila : m_RowTable) SetFlag(fila.Flags, kFilaSeleccionada, false);
}

void ListGrid::RowUnSelect() {
    SelectedClearAll();
    DrawGrid(m_RedrawOn);
}

void ListGrid::SetRowFirstVisible(int n) {
    m_RowFirstVisible = n;
    FlatSBRelease();
}

void ListGrid::SetRowLastVisible(int n) {
    m_RowLastVisible = n;
    FlatSBRelease();
}

// Here col is a display position. False means the row is locked or the cell is already current. A
// hidden, locked or out-of-range target is replaced by the current row or column and noted in the
// refused flags, and the call still returns true and goes on.
bool ListGrid::SetCurrentCell(int row, int col, bool scrollIntoView, bool makeCurrent) {
    if (RowLocked(row)) return false;
    if (col == m_CurrentCol && row == m_CurrentRow) return false;
    if (col != -1) {
        const bool fuera = col >= static_cast<int>(m_ColOrder.size());
        const int indice = fuera ? -1 : m_ColOrder[static_cast<std::size_t>(col)];
        if (fuera || !ColVisible(indice) || ColLocked(indice)) {
            col = m_CurrentCol;
            m_ColMoveRefused = true;
        }
    }
    if (row != -1 && (row > LastRow() || !FilaEn(row).Visible)) {
        row = m_CurrentRow;
        m_RowMoveRefused = true;
    }
    if (makeCurrent) {
        m_CurrentCol = col;
        m_CurrentRow = row;
        lanzar(eventos.RowColChanged);
    }
    if (!scrollIntoView) return true;

    if (col >= 0 && col < static_cast<int>(m_ColOrder.size())) DesplazarHastaColumna(col);
    if (GetScrollPos(0) == GetScrollMin(0)) UpdateScrollBars();
    // The bar moves one row per call: at position 10 with 5 rows per page, rows 10 to 14 leave it
    // alone and row 15 moves it to 11. Callers that jump farther must set the bar themselves.
    if (row >= 0) {
        const int posicion = GetScrollPos(1);
        if (row < posicion) SetScrollPos(1, posicion - 1);
        else if (row > posicion + RowsPerPage() - 1) SetScrollPos(1, posicion + 1);
    }
    lanzar(eventos.Scroll);
    return true;
}

// Marks or unmarks from fromRow to toRow in either direction, so 5 to 2 visits 5, 4, 3, 2. A -1 is
// replaced in the caller's variable by the first or last row. Selecting reports a change even for
// rows already marked. No event is raised here; that is left to the callers.
bool ListGrid::SetRowRangeSelected(bool select, int& fromRow, int& toRow) {
    if (fromRow == -1) fromRow = 0;
    if (toRow == -1) toRow = LastRow();
    bool cambio = false;
    const int paso = fromRow <= toRow ? 1 : -1;
    for (int i = fromRow; LastRow() >= 0 && i >= 0 && i <= LastRow(); i += paso) {
        RowInfo& fila = FilaEn(i);
        if (select) {
            SetFlag(fila.Flags, kFilaSeleccionada, true);
            cambio = true;
        } else if (IsFlagSet(fila.Flags, kFilaSeleccionada)) {
            SetFlag(fila.Flags, kFilaSeleccionada, false);
            cambio = true;
        }
        if (i == toRow) break;
    }
    return cambio;
}

void ListGrid::DesplazarHastaColumna(int col) {
    // Each step must move the bar; a hidden bar or one at its end stops the search.
    auto mover = [this](int paso) {
        const int antes = GetScrollPos(0);
        SetScrollPos(0, antes + paso);
        return GetScrollPos(0) != antes;
    };
    Rectangulo r;
    GetCellRect(col, r);
    // A column starting under the row numbers scrolls back and returns, so one call goes in a
    // single direction. The rectangle is read again after each step because scrolling moves it.
    if (r.left < m_RowNumberWidth) {
        while (r.left <= m_RowNumberWidth && GetScrollPos(0) > GetScrollMin(0) && mover(-1)) GetCellRect(col, r);
        return;
    }
    const int ancho = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(col)])].WidthPx;
    while (r.left + ancho >= viewport()->width() && GetScrollPos(0) < GetScrollMax(0) && mover(1)) GetCellRect(col, r);
}
