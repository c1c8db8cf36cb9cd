// ListGrid: the scroll-bar layer. Bar 0 is horizontal (positions are display columns after
// the frozen ones), bar 1 vertical (positions are display rows, hidden rows included).
// For now the ranges follow the row and column counts; the full scrolling code replaces
// UpdateScrollBars and RowsPerPage.
#include <QFontMetrics>
#include <QScrollBar>

#include "grid/listgrid.h"

namespace {
QScrollBar* barra(const ListGrid* grilla, int bar) {
    return bar == 0 ? grilla->horizontalScrollBar() : grilla->verticalScrollBar();
}
}  // namespace

int ListGrid::GetScrollPos(int bar) const {
    const int pos = barra(this, bar)->value();
    return bar == 1 ? std::min(pos, std::max(LastRow(), 0)) : pos;
}

void ListGrid::SetScrollPos(int bar, int pos) {
    if (!IsBarShown(bar)) return;
    if (bar == 0 && pos <= m_FreezeAtCol) return;
    if (pos == barra(this, bar)->value()) return;
    barra(this, bar)->setValue(pos);
}

int ListGrid::GetScrollMin(int bar) const { return barra(this, bar)->minimum(); }

int ListGrid::GetScrollMax(int bar) const { return barra(this, bar)->maximum() + barra(this, bar)->pageStep(); }

bool ListGrid::IsBarShown(int bar) const {
    const Qt::ScrollBarPolicy politica = bar == 0 ? horizontalScrollBarPolicy() : verticalScrollBarPolicy();
    return politica == Qt::ScrollBarAlwaysOn;
}

int ListGrid::RowsPerPage() const {
    const int cabecera = m_ColumnHeaders ? QFontMetrics(*m_FontHeader).height() + 6 : 0;
    const int alto = std::max(m_DefaultRowHeight, 1);
    return std::max(1, (viewport()->height() - cabecera) / alto);
}

void ListGrid::UpdateScrollBars() {
    const bool permiteV = m_ScrollBars == 1 || m_ScrollBars == 2;
    const bool permiteH = m_ScrollBars == 0 || m_ScrollBars == 2;
    const bool verV = permiteV && Rows() > RowsPerPage();
    int ancho = 0;
    for (const ColumnInfo& c : m_ColumnTable)
        if (c.Visible) ancho += c.WidthPx;
    const bool verH = permiteH && ancho > viewport()->width();
    setVerticalScrollBarPolicy(verV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(verH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setPageStep(m_SBLargeChange[1]);
    horizontalScrollBar()->setPageStep(m_SBLargeChange[0]);
    verticalScrollBar()->setRange(0, verV ? LastRow() : 0);
    horizontalScrollBar()->setRange(std::max(m_FreezeAtCol + 1, 0), verH ? std::max(Cols() - 1, 0) : 0);
    m_ScrollPending = false;
}

void ListGrid::FlatSBRelease() {}

int ListGrid::SBLargeChange(int eBar) const { return m_SBLargeChange[eBar == 0 ? 0 : 1]; }

void ListGrid::SetSBLargeChange(int eBar, int iLargeChange) {
    m_SBLargeChange[eBar == 0 ? 0 : 1] = iLargeChange;
    barra(this, eBar == 0 ? 0 : 1)->setPageStep(iLargeChange);
}
