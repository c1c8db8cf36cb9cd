#pragma once
// The state of a ListGrid's input side: keyboard, mouse, tool tip, in-cell editing and the
// scroll-bar records. One member of the grid holds it (ListGrid::m_Entrada).
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QTimer;

// One scroll bar as the grid keeps it: the highest position m is stored as Max = m + Page,
// and the bar lets the position run from Min to Max - Page + 1.
struct RegistroBarra {
    int Min = 0;
    int Max = 0;
    int Page = 0;
};

struct EstadoEntrada {
    // Keyboard.
    bool KeyHandled = false;      // a key was taken as a command; no type-ahead until key up
    int LastShift = 0;            // 1 Shift, 2 Ctrl, 4 Alt of the last key or mouse event
    QString SearchText;           // type-ahead text
    std::uint32_t SearchTick = 0;  // tick of its last character
    bool TickValido = false;      // SearchTick holds a tick (no character arrived yet otherwise)
    int NavColPos = -1;           // display column last chosen by the column keys or a click

    // Mouse.
    int PressX = 0;
    int ResizeColPos = -1;
    int ResizeAnchorX = 0;
    int ResizeRowPos = -1;
    int ResizeAnchorY = 0;
    int AutoScrollDir = 0;  // 1 up, 2 down, 0 none
    int MousePointer = 0;   // 0 default, 7 north-south sizing, 9 west-east sizing, 99 hand
    bool MouseOver = false;  // the pointer is over the grid since the last leave
    bool TrasDobleClic = false;  // the release that follows a double click raises no Click
    QPoint UltimoMovimiento{-1, -1};  // where the last mouse move was reported
    bool ToolTipCancel = false;
    QTimer* ToolTipTimer = nullptr;  // running: a tool-tip delay is waiting
    QTimer* AutoScrollTimer = nullptr;  // running: the automatic scroll of a selection drag

    // In-cell editing.
    int EditCol = -1;
    int EditRow = -1;
    QPointer<QWidget> EditParentWnd;  // window a bound control was moved into; null if not moved
    QPointer<QWidget> EditControl;    // the bound control of the open edit; null for the edit box
    int EditBoxCase = 0;              // letters typed into the box: 0 as typed, 1 lower, 2 upper

    // Scroll bars: 0 horizontal, 1 vertical.
    RegistroBarra Barras[2];
    bool ScrollWnd = false;          // the bars are attached to the grid's window
    bool RegularScrollBars = true;   // standard bars (there are no flat ones here)
    int FlatBarStyle = 1;
    int Track[2] = {0, 0};           // where the user dragged the thumb (the track position)
    int EnResize = 0;                // depth of nested size changes being handled
};
