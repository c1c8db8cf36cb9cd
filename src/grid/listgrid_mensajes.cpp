// ListGrid: the window events the grid reacts to besides keys and clicks: its size, the
// mouse wheel, the pointer entering and leaving, the keyboard focus and the desktop's
// theme; and the start of the input handling when the grid is created.
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "grid/listgrid.h"

void ListGrid::IniciarEntrada() {
    EstadoEntrada& e = m_Entrada;
    e.ToolTipTimer = new QTimer(this);
    e.ToolTipTimer->setSingleShot(true);
    connect(e.ToolTipTimer, &QTimer::timeout, this, [this] {
        if (!m_Entrada.ToolTipCancel) ShowCellToolTip(m_MouseRowPos, m_MouseColPos);
        m_Entrada.ToolTipCancel = false;
    });
    e.AutoScrollTimer = new QTimer(this);
    connect(e.AutoScrollTimer, &QTimer::timeout, this, &ListGrid::PasoAutoScroll);

    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    txtEdit->installEventFilter(this);
    ConectarBarras();

    // The scroll bars as a loaded grid starts with them: hidden until there are rows.
    ShowBar(0, false);
    ShowBar(1, false);
    AttachScrollBars();
    SetFlatStyle(1);
    SetSBLargeChange(0, 5);
    SetSBLargeChange(1, 5);
    SetScrollMin(1, 0);
    SetScrollMin(0, 0);
}

// ---- Size ----

void ListGrid::resizeEvent(QResizeEvent* evento) {
    QAbstractScrollArea::resizeEvent(evento);
    // Showing or hiding a bar resizes the client area again from inside; one nested pass
    // is enough for the bars to settle.
    if (m_Entrada.EnResize > 1) return;
    ++m_Entrada.EnResize;
    if (m_AjusteAlAncho && evento->oldSize().width() != evento->size().width() && isVisible() && Cols() > 0) ColForceFit();
    UserControl_Resize();
    --m_Entrada.EnResize;
}

void ListGrid::showEvent(QShowEvent* evento) {
    QAbstractScrollArea::showEvent(evento);
    DibujarDiferido();
    if (!m_AjusteAlMostrar) return;
    ColForceFit();
    // A picture painted while hidden has the size the grid had before its page was laid
    // out; with painting suspended by a load since, it would stay on screen that narrow.
    if (!m_RedrawOn && !m_Superficie.isNull() && m_Superficie.size() != viewport()->size()) {
        m_RedrawOn = true;
        Refresh();
        m_RedrawOn = false;
    }
}

void ListGrid::UserControl_Resize() {
    if (!m_Entrada.ScrollWnd) return;
    // The rows stay where they were while the current row is still in view: a pane beside
    // the grid that grows or shrinks must not move the rows under the user's pointer (the
    // second click of a double click would land on another row).
    const int arriba = GetScrollPos(1);
    const bool aLaVista = m_CurrentRow == -1 || (m_CurrentRow >= arriba && m_CurrentRow <= arriba + RowsPerPage() - 1);
    const int destino = LastRow() == -1 ? -1 : (aLaVista ? arriba : m_CurrentRow);
    if (destino != -1) SetScrollPos(1, destino);
    Refresh();
    // The position was clamped to the range of the old size: with the new range the current
    // row may now be reachable, and it must not stay out of view.
    const int antes = GetScrollPos(1);
    if (destino != -1 && antes != destino) {
        SetScrollPos(1, destino);
        if (GetScrollPos(1) != antes) DrawGrid(m_RedrawOn);
    }
}

// ---- Wheel ----

void ListGrid::wheelEvent(QWheelEvent* evento) {
    const QPoint delta = evento->angleDelta();
    const int giro = delta.y() != 0 ? delta.y() : delta.x();
    const int bar = (evento->modifiers() & Qt::ControlModifier) ? 0 : 1;
    // One step per notch message, toward the user (negative) downwards.
    ProcesarDesplazamiento(bar, giro < 0 ? 1 : 0, true);
    evento->accept();
}

// ---- Pointer entering and leaving ----

void ListGrid::MouseEntered() {
    m_Entrada.MouseOver = true;
    lanzar(eventos.MouseEnter);
}

void ListGrid::MouseLeft() {
    if (!m_Entrada.MouseOver) return;
    m_Entrada.MouseOver = false;
    picToolTip->hide();
    SetHandPointer(false);
    SetMousePointer(0);
    DrawColumnHeaders(false);
    PresentarSuperficie();
    lanzar(eventos.MouseLeave);
}

bool ListGrid::viewportEvent(QEvent* evento) {
    if (evento->type() == QEvent::Leave) MouseLeft();
    return QAbstractScrollArea::viewportEvent(evento);
}

// ---- Focus and theme ----

void ListGrid::FocusChanged(bool gained) {
    if (!m_FocusRectHide) return;
    if (gained && (m_Entrada.MouseOver || m_IsEnglish)) DrawGrid(m_RedrawOn, false);
    else if (!gained && (!m_Entrada.MouseOver || m_IsEnglish)) DrawGrid(m_RedrawOn, true);
}

void ListGrid::focusInEvent(QFocusEvent* evento) {
    QAbstractScrollArea::focusInEvent(evento);
    FocusChanged(true);
}

void ListGrid::focusOutEvent(QFocusEvent* evento) {
    QAbstractScrollArea::focusOutEvent(evento);
    FocusChanged(false);
}

void ListGrid::ThemeChangedMessage() {
    lanzar(eventos.ThemeChanged);
    ApplyTheme();
    DrawGrid(m_RedrawOn, false);
}

void ListGrid::changeEvent(QEvent* evento) {
    QAbstractScrollArea::changeEvent(evento);
    switch (evento->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
        // What the style draws the header with may have changed.
        ++m_Pintura.entorno;
        break;
    default: break;
    }
    if (evento->type() == QEvent::ThemeChange && m_Pintura.IsXPOrLater) ThemeChangedMessage();
}
