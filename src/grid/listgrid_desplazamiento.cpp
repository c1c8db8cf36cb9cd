// ListGrid: the scroll-bar layer. Bar 0 is horizontal (positions are display columns after
// the frozen ones), bar 1 vertical (positions are display rows, hidden rows included).
//
// Each bar keeps its record (minimum, stored maximum, page) in m_Entrada.Barras; the
// widget's own QScrollBar shows it: its range runs from the minimum to the highest position
// the record allows (stored maximum - page + 1) and its page step is the page. The position
// is the QScrollBar's value.
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "grid/listgrid.h"

using namespace ListGridCodigos;

namespace {

// Turns content and user actions into bar positions. UpdateScrollBars works out from widths and
// heights how far each bar may go and whether it is shown; SetScrollMax and SetSBLargeChange store
// that in the record, and EscribirBarra copies the record to the widget. User actions travel the
// other way: ConectarBarras turns them into codes for ProcesarDesplazamiento, which picks the
// position, calls SetScrollPos, and redraws and raises Scroll only if something moved. Dragging a
// selection past an edge has its own path through AutoScrollRows and PasoAutoScroll. SetScrollPos
// ignores a bar that is not shown, so positions have to be set before a bar is hidden.
QScrollBar* barra(const ListGrid* grilla, int bar) {
    return bar == 0 ? grilla->horizontalScrollBar() : grilla->verticalScrollBar();
}

int indice_barra(int bar) { return bar == 0 ? 0 : 1; }

}  // namespace

// ---- Records and positions ----

void ListGrid::EscribirBarra(int bar) {
    const RegistroBarra& r = m_Entrada.Barras[indice_barra(bar)];
    QScrollBar* b = barra(this, bar);
    // With a stored maximum of 13 and a page of 3 the highest position is 11. A page of 0 takes
    // nothing off.
    const int alcanzable = r.Max - (r.Page > 0 ? r.Page - 1 : 0);
    b->setSingleStep(1);
    b->setPageStep(std::max(r.Page, 1));
    // The upper end is never below the minimum, even when the content gives a negative maximum. Qt
    // moves the current value into the new range, so this call can change the position.
    b->setRange(r.Min, std::max(r.Min, alcanzable));
}

int ListGrid::GetScrollPos(int bar) const {
    const int pos = barra(this, bar)->value();
    // Rows may have been removed since the bar was last written; the cap keeps the answer usable
    // as a row index. An empty grid answers 0.
    return bar == 1 ? std::min(pos, std::max(LastRow(), 0)) : pos;
}

void ListGrid::SetScrollPos(int bar, int pos) {
    if (!IsBarShown(bar)) return;
    // Frozen columns do not scroll, so a horizontal position has to lie beyond the last of them;
    // others are dropped, not adjusted.
    if (bar == 0 && pos <= m_FreezeAtCol) return;
    if (pos == barra(this, bar)->value()) return;
    // setValue limits the position to the bar's range, so callers may pass one that is too high or
    // too low.
    barra(this, bar)->setValue(pos);
}

int ListGrid::GetScrollMin(int bar) const { return m_Entrada.Barras[indice_barra(bar)].Min; }

void ListGrid::SetScrollMin(int bar, int min) {
    RegistroBarra& r = m_Entrada.Barras[indice_barra(bar)];
    r.Min = min;
    r.Max = GetScrollMax(bar) + r.Page;
    EscribirBarra(bar);
}

// The stored maximum, page included: after SetScrollMax(bar, 10) with a page of 3 this answers 13.
int ListGrid::GetScrollMax(int bar) const { return m_Entrada.Barras[indice_barra(bar)].Max; }

void ListGrid::SetScrollMax(int bar, int m) {
    RegistroBarra& r = m_Entrada.Barras[indice_barra(bar)];
    // With a page above 0 the bar reaches m + 1: for m = 10 and a page of 3 the record holds 13
    // and the range ends at 11. UpdateScrollBars passes values that count on this.
    r.Max = m + r.Page;
    EscribirBarra(bar);
}

int ListGrid::SBLargeChange(int eBar) const { return m_Entrada.Barras[indice_barra(eBar)].Page; }

void ListGrid::SetSBLargeChange(int eBar, int iLargeChange) {
    RegistroBarra& r = m_Entrada.Barras[indice_barra(eBar)];
    // From maximum 13 and page 3 to page 5 the maximum becomes 15, and the range still ends at 11.
    r.Max = r.Max - r.Page + iLargeChange;  // the highest position stays where it was
    r.Page = iLargeChange;
    m_SBLargeChange[indice_barra(eBar)] = iLargeChange;
    EscribirBarra(eBar);
}

bool ListGrid::IsBarShown(int bar) const {
    const Qt::ScrollBarPolicy politica = bar == 0 ? horizontalScrollBarPolicy() : verticalScrollBarPolicy();
    // Judged by the policy and not by the widget's visibility, so it also holds for a grid that is
    // not on screen yet. ShowBar sets no policy but always on and always off.
    return politica == Qt::ScrollBarAlwaysOn;
}

void ListGrid::ShowBar(int bar, bool show) {
    const Qt::ScrollBarPolicy politica = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Setting a policy lays the window out again even when it stays the same; every fill
    // asks for the bars a few times.
    if (bar == 0) {
        if (horizontalScrollBarPolicy() != politica) setHorizontalScrollBarPolicy(politica);
    } else if (verticalScrollBarPolicy() != politica) {
        setVerticalScrollBarPolicy(politica);
    }
}

// ---- Attaching; the bars are always the standard ones here ----

void ListGrid::AttachScrollBars() {
    FlatSBRelease();
    // After the release, which clears it. Until this is set UpdateScrollBars does no more than
    // hide the bars of an empty grid.
    m_Entrada.ScrollWnd = true;
    FlatSBInit();
}

void ListGrid::FlatSBInit() { m_Entrada.RegularScrollBars = true; }

void ListGrid::FlatSBRelease() { m_Entrada.ScrollWnd = false; }

void ListGrid::SetFlatStyle(int style) {
    // Once FlatSBInit has run the style is no longer stored.
    if (m_Entrada.RegularScrollBars) return;
    m_Entrada.FlatBarStyle = style;
}

void ListGrid::SetScrollBarStyle(int valor) {
    m_ScrollBarStyle = valor;
    Notificar("ScrollBarStyle");
    ShowBar(0, false);
    ShowBar(1, false);
    // FlatSBRelease clears ScrollWnd, so its value is kept across the call; otherwise a change of
    // style would detach the bars.
    const bool unidas = m_Entrada.ScrollWnd;
    FlatSBRelease();
    m_Entrada.ScrollWnd = unidas;
    FlatSBInit();
    // m_ScrollBars is 0 for horizontal only, 1 for vertical only and 2 for both. The content is
    // not considered here; the next UpdateScrollBars hides a bar that is not needed.
    ShowBar(0, m_ScrollBars != 1);
    ShowBar(1, m_ScrollBars != 0);
}

// ---- Ranges from the content ----

void ListGrid::UpdateScrollBars() {
    m_ScrollPending = false;
    if (LastRow() == -1) {
        ShowBar(0, false);
        ShowBar(1, false);
        return;
    }
    if (!m_Entrada.ScrollWnd) return;

    int ancho = 0;
    for (const ColumnInfo& c : m_ColumnTable)
        if (c.Visible) ancho += c.WidthPx;
    bool horizontal = false;
    if (viewport()->width() < ancho) {
        // One less than the last column, because SetScrollMax lets the bar reach one further when
        // there is a page: five columns pass 3 and the bar ends at position 4.
        SetScrollMax(0, Cols() - 2);
        horizontal = true;
    } else {
        SetScrollMax(0, Cols() - 1);
        // So that the user can scroll back, while there is something to scroll back to: a
        // column with width scrolled out to the left. Moving the current cell puts the
        // position on its column, past a hidden or empty first column (an ID kept out of
        // sight) that leaves nothing out of view.
        const int fv = GetScrollPos(0);
        for (int k = std::max(GetScrollMin(0), 0); k < fv && k < static_cast<int>(m_ColOrder.size()) && !horizontal; ++k) {
            if (k <= m_FreezeAtCol) continue;
            const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(k)])];
            horizontal = c.Visible && c.WidthPx > 0;
        }
    }

    const int cabecera = m_Pintura.metricas.HeaderAreaHeight;
    const int interior = viewport()->height();
    // Includes one line of text beyond the header and the rows, so the vertical bar appears
    // slightly before the rows fill the window.
    int alto = QFontMetrics(*m_Font).height() + cabecera;
    for (const RowInfo& fila : m_RowTable)
        if (fila.Visible) alto += fila.Height;
    bool vertical = false;
    if (interior >= alto) {
        SetScrollMax(1, LastRow());
        // While the bar is still shown: once ShowBar has hidden it, SetScrollPos would ignore the
        // call and the grid would stay scrolled down.
        SetScrollPos(1, 0);
    } else {
        int suma = cabecera;
        int caben = 0;
        // Counts from the bottom how many rows fit on the last page. Hidden rows add no height but
        // are counted, since positions include them.
        for (int i = LastRow(); i >= 0; --i) {
            const RowInfo& fila = FilaEn(i);
            if (fila.Visible) {
                suma += fila.Height;
                if (suma > interior) break;
            }
            ++caben;
        }
        // Ten rows of 20 in a height of 100 with a header of 20: four fit, so 9 - 4 = 5 is passed
        // and, with a page, the bar reaches row 6, which shows rows 6 to 9. The totals line allows
        // two positions more.
        SetScrollMax(1, m_TotalsLineShow ? LastRow() - caben + 2 : LastRow() - caben);
        vertical = true;
    }
    ShowBar(0, horizontal && (m_ScrollBars == 0 || m_ScrollBars == 2));
    ShowBar(1, vertical && (m_ScrollBars == 1 || m_ScrollBars == 2));
}

// ---- Geometry ----

int ListGrid::RowsPerPage() const {
    const int borde = m_BorderStyle == 1 ? 2 : 0;
    // An estimate from the default height, not from the real rows. It rounds to the nearest, so a
    // row shown in part can count as whole: 204 - 20 - 4 = 180 at 20 each gives 9, and 190 gives
    // 10. The lower limit of 1 avoids dividing by zero.
    const double filas = static_cast<double>(viewport()->height() - m_Pintura.metricas.HeaderAreaHeight - 2 * borde) /
                         std::max(m_DefaultRowHeight, 1);
    return static_cast<int>(std::nearbyint(filas));
}

int ListGrid::RowTop(int row, int firstRow) const {
    // -1 stands for the row now at the top.
    if (firstRow == -1) firstRow = GetScrollPos(1);
    // A row scrolled out above answers -1. There is no such mark for one below the window: its y
    // is simply larger than the height.
    if (row < firstRow) return -1;
    int y = m_Pintura.metricas.HeaderAreaHeight;
    for (int i = firstRow; i < row && i <= LastRow(); ++i) {
        const RowInfo& fila = FilaEn(i);
        if (fila.Visible) y += fila.Height;
    }
    return y;
}

// ---- Automatic scroll while a selection is dragged past the top or bottom edge ----

void ListGrid::AutoScrollRows(int direction) {
    // Further moves outside the grid arrive while the scroll runs: the running one goes on.
    if (m_Entrada.AutoScrollTimer->isActive() && m_Entrada.AutoScrollDir == direction) return;
    // Set before the first step, which reads it. The step sets it to 0 when it has reached the
    // end, so the comparison below starts the timer only if there is more to scroll.
    m_Entrada.AutoScrollDir = direction;
    PasoAutoScroll();
    if (m_Entrada.AutoScrollDir == direction) m_Entrada.AutoScrollTimer->start(25);
}

void ListGrid::PasoAutoScroll() {
    const int direccion = m_Entrada.AutoScrollDir;
    auto detener = [this] {
        m_Entrada.AutoScrollTimer->stop();
        m_Entrada.AutoScrollDir = 0;
    };
    if (direccion == 0 || LastRow() == -1) {
        detener();
        return;
    }
    const int posicion = GetScrollPos(1);
    if (direccion == 1) {
        if (posicion <= GetScrollMin(1)) {
            detener();
            return;
        }
        // The search for the previous visible row is given no starting row, so the current row is
        // first put at the top one. With multiple selection it stays there.
        m_CurrentRow = posicion;
        const int nueva = PrevVisibleRow(1, false);
        SetScrollPos(1, nueva);
        if (m_MultiSelect != 0) {
            SetFlag(FilaEn(nueva).Flags, kFilaSeleccionada, true);
        } else {
            m_CurrentRow = nueva;
            // Cleared before the new row is marked, or the mark would be lost with the rest.
            SelectedClearAll();
            SetFlag(FilaEn(nueva).Flags, kFilaSeleccionada, true);
        }
    } else {
        if (posicion >= GetScrollMax(1)) {
            detener();
            return;
        }
        const int pagina = RowsPerPage();
        m_CurrentRow = posicion;
        const int nueva = NextVisibleRow(1, false);
        SetScrollPos(1, nueva);
        if (m_MultiSelect != 0) {
            // Marks a whole page from the new top row and clears nothing, so the selection grows
            // as the scroll goes on.
            for (int i = nueva; i <= std::min(nueva + pagina, LastRow()); ++i)
                SetFlag(FilaEn(i).Flags, kFilaSeleccionada, true);
        } else {
            // The row at the lower edge: a new top row 5 with pages of 9 gives row 13, or the last
            // row if that comes first.
            m_CurrentRow = std::min(nueva + pagina - 1, LastRow());
            SelectedClearAll();
            SetFlag(FilaEn(m_CurrentRow).Flags, kFilaSeleccionada, true);
        }
    }
    lanzar(eventos.RowColChanged);
    lanzar(eventos.SelectionChanged);
    lanzar(eventos.Scroll);
    DrawGrid(m_RedrawOn);
}

// ---- Scroll-bar and wheel messages ----

void ListGrid::ProcesarDesplazamiento(int bar, int codigo, bool rueda) {
    m_LastKey = 0;
    // Both positions are kept to find out at the end whether anything really moved.
    const int antes0 = GetScrollPos(0);
    const int antes1 = GetScrollPos(1);
    bool redibujar = true;
    picToolTip->hide();
    const int posicion = bar == 0 ? antes0 : antes1;
    // The wheel moves three rows at a time; sideways the step is one navigable column in either
    // case.
    const int paso = rueda ? 3 : 1;

    switch (codigo) {
    case 0:  // line up
        if (!IsBarShown(bar)) break;
        {
            int destino = 0;
            if (bar == 1) {
                // From row 7 the wheel goes to 4, and if that row is hidden to 1; the jump is
                // repeated with the same step and stops at 0.
                destino = posicion > 0 ? std::max(posicion - paso, 0) : posicion;
                while (destino > 0 && !FilaEn(destino).Visible) destino = std::max(destino - paso, 0);
            } else {
                destino = ColumnaNavegable(posicion, -1);
                // ColumnaNavegable goes round in a circle, so an answer that is not to the left
                // means there is nothing navigable there.
                if (destino >= posicion) destino = 0;  // wrapped round
            }
            SetScrollPos(bar, destino < GetScrollMin(bar) ? GetScrollMin(bar) : destino);
        }
        break;
    case 1:  // line down
        if (!IsBarShown(bar)) break;
        {
            int destino = 0;
            if (bar == 1) {
                // May run past the end, which the loop allows for and the limit below corrects:
                // from row 8 of a grid ending at 9 the wheel gives 11 and then 9.
                destino = posicion < LastRow() ? posicion + paso : posicion;
                while (destino <= LastRow() && !FilaEn(destino).Visible) destino += paso;
                destino = std::min(destino, LastRow());
            } else {
                destino = ColumnaNavegable(posicion, 1);
                if (destino <= posicion) destino = GetScrollMax(bar);  // wrapped round
            }
            SetScrollPos(bar, destino > GetScrollMax(bar) ? GetScrollMax(bar) : destino);
        }
        break;
    // Neither page move checks the ends; the bar's range does that in SetScrollPos.
    case 2: SetScrollPos(bar, posicion - SBLargeChange(bar)); break;
    case 3: SetScrollPos(bar, posicion + SBLargeChange(bar)); break;
    case 5:  // thumb dragged
        SetScrollPos(bar, m_Entrada.Track[indice_barra(bar)]);
        // Without live tracking the position follows the thumb and Scroll is raised, but the
        // picture waits for the release.
        redibujar = m_ScrollTrack;
        break;
    case 6: SetScrollPos(bar, GetScrollMin(bar)); break;
    case 7: SetScrollPos(bar, GetScrollMax(bar)); break;
    case 8:  // end of scroll
        // The release itself moves nothing, so the method returns at the comparison below; the
        // drawing held back during the drag has to be done here.
        if (!m_ScrollTrack) {
            DrawGrid(m_RedrawOn, false);
            redibujar = false;
        }
        break;
    default: break;
    }

    // At either end, or with the bar hidden, nothing moved: no drawing and no event.
    if (GetScrollPos(0) == antes0 && GetScrollPos(1) == antes1) return;
    UpdateCell(false);
    if (redibujar) DrawGrid(m_RedrawOn, false);
    lanzar(eventos.Scroll);
}

int ListGrid::ColumnaNavegable(int desde, int sentido) const {
    const int n = static_cast<int>(m_ColOrder.size());
    if (n == 0) return desde;
    int j = desde;
    for (int vueltas = 0; vueltas < n; ++vueltas) {
        // Adding n keeps the remainder from going negative: from 0 leftwards with five columns (0
        // - 1 + 5) % 5 gives 4. The last turn comes back to the start, so with no other visible,
        // unlocked column the answer is the starting position.
        j = (j + sentido + n) % n;
        const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])];
        // Reads the column's own lock and not ColLocked, so m_ColMoveRefused does not stop
        // scrolling.
        if (c.Visible && !c.Locked) return j;
    }
    return desde;
}

void ListGrid::ConectarBarras() {
    for (int bar = 0; bar < 2; ++bar) {
        QScrollBar* b = barra(this, bar);
        connect(b, &QAbstractSlider::actionTriggered, this, [this, b, bar](int accion) {
            int codigo = -1;
            switch (accion) {
            case QAbstractSlider::SliderSingleStepSub: codigo = 0; break;
            case QAbstractSlider::SliderSingleStepAdd: codigo = 1; break;
            case QAbstractSlider::SliderPageStepSub: codigo = 2; break;
            case QAbstractSlider::SliderPageStepAdd: codigo = 3; break;
            case QAbstractSlider::SliderMove: codigo = 5; break;
            case QAbstractSlider::SliderToMinimum: codigo = 6; break;
            case QAbstractSlider::SliderToMaximum: codigo = 7; break;
            default: return;
            }
            // The bar has already moved its thumb; the scroll procedure decides the position.
            m_Entrada.Track[indice_barra(bar)] = b->sliderPosition();
            // Qt emits this signal before it takes the slider position as the new value. Putting
            // the slider back cancels Qt's own step, and the wanted position survives in Track for
            // the drag code.
            b->setSliderPosition(b->value());
            ProcesarDesplazamiento(bar, codigo, false);
            // Qt applies the slider position when this handler returns, so it has to match the
            // value chosen by the procedure.
            b->setSliderPosition(b->value());
        });
        // Letting go of the thumb is no slider action, so code 8 needs its own connection.
        connect(b, &QAbstractSlider::sliderReleased, this, [this, bar] { ProcesarDesplazamiento(bar, 8, false); });
    }
}
