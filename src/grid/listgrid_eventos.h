#pragma once
// The 33 events of a ListGrid, as callbacks the host window assigns. In-out arguments are
// references: the grid reads back what the handler leaves in them right after the call
// (Cancel refuses the step, KeyAscii/KeyCode change or swallow a key, vNewValue replaces
// the edited text, Swap orders two values). An unassigned callback is simply not called.
#include <QString>
#include <functional>

// Event numbers, for hosts that dispatch events by number.
enum class ListGridEvento {
    Click = 1, DblClick, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove, MouseUp,
    CellButtonClick, CellImageClick, CellHandClick, CellClick, ColumnClick, ColumnSizeChanged,
    CustomSort, ColumnOrderChanged, RowChecked, RowCountChanged, MouseEnter, MouseLeave,
    RowColChanged, Scroll, SelectionChanged, SortComplete, ThemeChanged, EditKeyPress,
    BeforeEdit, AfterEdit, BeforeDelete, AfterDelete, BeforeInsert, AfterInsert, RequestRowData
};

struct ListGridEventos {
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int& KeyCode, int& Shift)> KeyDown;
    std::function<void(int& KeyAscii)> KeyPress;
    std::function<void(int& KeyCode, int& Shift)> KeyUp;
    std::function<void(int& Button, int& Shift, float& X, float& Y)> MouseDown;
    std::function<void(int& Button, int& Shift, float& X, float& Y)> MouseMove;
    std::function<void(int& Button, int& Shift, float& X, float& Y)> MouseUp;
    std::function<void(int row, int Col)> CellButtonClick;
    std::function<void(int row, int Col)> CellImageClick;
    std::function<void(int row, int Col, int& Shift)> CellHandClick;
    std::function<void(int row, int Col, int& Shift)> CellClick;
    std::function<void(int Col)> ColumnClick;
    std::function<void(int Col, int MoveControl)> ColumnSizeChanged;
    std::function<void(bool& Ascending, int& Col, QString& Value1, QString& Value2, bool& Swap)> CustomSort;
    std::function<void(int ToCol, int FromCol)> ColumnOrderChanged;
    std::function<void(int row)> RowChecked;
    std::function<void()> RowCountChanged;
    std::function<void()> MouseEnter;
    std::function<void()> MouseLeave;
    std::function<void()> RowColChanged;
    std::function<void()> Scroll;
    std::function<void()> SelectionChanged;
    std::function<void()> SortComplete;
    std::function<void()> ThemeChanged;
    std::function<void(int Col, int& KeyAscii)> EditKeyPress;
    std::function<void(int row, int Col, bool& Cancel)> BeforeEdit;
    std::function<void(int row, int Col, QString& vNewValue, bool& Cancel)> AfterEdit;
    std::function<void(int row, bool& Cancel)> BeforeDelete;
    std::function<void()> AfterDelete;
    std::function<void(int row, bool& Cancel)> BeforeInsert;
    std::function<void(int row)> AfterInsert;
    std::function<void(int row)> RequestRowData;
};

// Raises one event: calls the handler when the host assigned one.
template <class Manejador, class... Argumentos>
inline void lanzar(const Manejador& manejador, Argumentos&&... argumentos) {
    if (manejador) manejador(std::forward<Argumentos>(argumentos)...);
}
