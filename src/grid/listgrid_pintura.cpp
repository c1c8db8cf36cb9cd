// ListGrid: measuring and painting. For now a plain paint of headers and cell texts into the
// retained surface; the full painting (themes, header styles, focus bar, images, check
// boxes, totals line, word wrap) replaces PintarSuperficie and the routines below.
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>

#include "grid/listgrid.h"

using namespace ListGridCodigos;

namespace {

// An OLE colour as a colour of the platform: system colours through the palette.
QColor color_ole(int ole, const QPalette& paleta) {
    const auto valor = static_cast<std::uint32_t>(ole);
    if (valor & 0x80000000u) {
        switch (valor & 0xFFu) {
        case 5: return paleta.color(QPalette::Base);
        case 8: return paleta.color(QPalette::Text);
        case 12: return paleta.color(QPalette::Window);
        case 13: return paleta.color(QPalette::Highlight);
        case 14: return paleta.color(QPalette::HighlightedText);
        case 15: return paleta.color(QPalette::Button);
        case 18: return paleta.color(QPalette::ButtonText);
        case 23: return paleta.color(QPalette::ToolTipText);
        case 24: return paleta.color(QPalette::ToolTipBase);
        default: return paleta.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF), static_cast<int>((valor >> 16) & 0xFF));
}

}  // namespace

void ListGrid::DrawGrid(bool redraw, bool omitFocusRect) {
    Q_UNUSED(omitFocusRect);
    if (m_Painting) return;
    m_Painting = true;
    m_RepaintPending = !redraw;
    if (!redraw) {
        m_Painting = false;
        return;
    }
    m_RowFirstVisible = LastRow() >= 0 ? GetScrollPos(1) : 0;
    QImage superficie(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    PintarSuperficie(superficie);
    m_Superficie = std::move(superficie);
    ++m_PintadasRealizadas;
    m_Painting = false;
    viewport()->update();
    if (LastRow() < 0) lanzar(eventos.RequestRowData, -1);
}

void ListGrid::UpdateMetrics() {
    const int textoCabecera = QFontMetrics(*m_FontHeader).height();
    int alto = static_cast<int>(std::nearbyint(ScaleAPixeles(m_MinRowHeight, m_ScaleUnits)));
    alto = std::max(alto, textoCabecera);
    m_DefaultRowHeight = alto + 2 * m_MinVerticalOffset + 2;
}

void ListGrid::DrawCaption() {}

int ListGrid::DrawColumnHeaders(bool highlight) {
    Q_UNUSED(highlight);
    int x = m_RowNumberWidth;
    for (std::size_t j = 0; j < m_ColOrder.size(); ++j) {
        ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[j])];
        if (!c.Visible) continue;
        c.LeftPx = x;
        x += c.WidthPx;
    }
    return x;
}

void ListGrid::ApplyTheme() {}

void ListGrid::AutoRowHeight(int displayRow) { Q_UNUSED(displayRow); }

QString ListGrid::FormatearTexto(const QString& texto, const QString& formato) const {
    Q_UNUSED(formato);
    return texto;
}

int ListGrid::AnchoTexto(const QString& texto, const QFont& fuente) const {
    return QFontMetrics(fuente).horizontalAdvance(texto);
}

void ListGrid::PintarSuperficie(QImage& superficie) {
    const QPalette& paleta = palette();
    superficie.fill(color_ole(m_BackColorBkg, paleta));
    QPainter p(&superficie);
    const int derecha = DrawColumnHeaders(false);
    const int altoCabecera = m_ColumnHeaders ? QFontMetrics(*m_FontHeader).height() + 6 : 0;
    p.setFont(*m_FontHeader);
    p.setPen(color_ole(m_ForeColorHdr, paleta));
    for (const int indice : m_ColOrder) {
        const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(indice)];
        if (!c.Visible || !m_ColumnHeaders) continue;
        p.fillRect(QRect(c.LeftPx, 0, c.WidthPx, altoCabecera), paleta.color(QPalette::Button));
        p.drawText(QRect(c.LeftPx + 3, 0, c.WidthPx - 6, altoCabecera), Qt::AlignVCenter | Qt::AlignLeft, c.Caption);
    }
    p.setFont(*m_Font);
    int y = altoCabecera;
    for (int i = m_RowFirstVisible; i <= LastRow() && y < superficie.height(); ++i) {
        const RowInfo& fila = FilaEn(i);
        if (!fila.Visible) continue;
        const bool seleccionada = IsFlagSet(fila.Flags, kFilaSeleccionada);
        p.fillRect(QRect(m_RowNumberWidth, y, derecha - m_RowNumberWidth, fila.Height),
                   color_ole(seleccionada ? m_BackColorSel : m_BackColor, paleta));
        p.setPen(color_ole(seleccionada ? m_ForeColorSel : m_ForeColor, paleta));
        for (const int indice : m_ColOrder) {
            const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(indice)];
            if (!c.Visible) continue;
            p.drawText(QRect(c.LeftPx + 3, y, c.WidthPx - 6, fila.Height), Qt::AlignVCenter | Qt::AlignLeft,
                       FormatearTexto(fila.texto(indice).toString(), c.Format));
        }
        y += fila.Height;
        m_RowLastVisible = i;
    }
}

void ListGrid::paintEvent(QPaintEvent* evento) {
    Q_UNUSED(evento);
    QPainter p(viewport());
    if (!m_Superficie.isNull()) p.drawImage(0, 0, m_Superficie);
}
