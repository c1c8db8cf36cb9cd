// ListGrid: the caption bar, the header row with the column layout, one header cell, the
// sort triangle and the drawn header faces (also used by the totals line and cell buttons).
#include <cmath>

#include "core/errores.h"
#include "grid/listgrid_pintor.h"

using namespace ListGridCodigos;

namespace {

constexpr int kBlanco = 0xFFFFFF;

// Frame-control state flags of the classic faces.
constexpr int kBotonPulsado = 0x200;
constexpr int kBotonCaliente = 0x1000;
// marco_boton tests only the pressed and flat bits, so a face with neither, hot or not, is drawn
// raised.
constexpr int kBotonPlano = 0x4000;
constexpr int kBotonNormal = 0x10;

}  // namespace

// ---- Faces by ThemeStyle ----

void ListGrid::DrawHeaderFace(Rectangulo rect, int state, int place) {
    const bool celda = place == kCaraEncabezado;
    // Caption and totals faces do not react to the mouse: whatever state is passed, they are drawn
    // as normal (1).
    const int s = celda ? state : 1;
    switch (m_ThemeStyle) {
    case 0:
    case 1: {
        int estado = m_ThemeStyle == 0 ? kBotonNormal : kBotonPlano | kBotonNormal;
        // The state replaces the flat bit rather than adding to it, so a flat header of style 1
        // becomes raised while hot.
        if (s == 2) estado = kBotonCaliente | kBotonNormal;
        else if (s == 3) estado = kBotonPulsado | kBotonNormal;
        PintorListGrid::marco_boton(*this, rect, estado);
        break;
    }
    case 2:
        // When the themed part is not drawn, the XP look takes its place.
        if (!DrawThemePart(QStringLiteral("Header"), 1, s, rect)) DrawHeaderXP(rect, s, false, false);
        break;
    case 3: DrawHeaderGradient(rect, s); break;
    // In this style only the caption has the flat bottom; in styles 5 to 7 the totals line has it
    // too.
    case 4: DrawHeaderXP(rect, s, place == kCaraTitulo, false); break;
    case 5: DrawHeaderXP(rect, s, !celda, true); break;
    case 6: DrawHeaderOffice(rect, s, !celda, false); break;
    case 7: DrawHeaderOffice(rect, s, !celda, true); break;
    default: break;
    }
}

// ---- Caption bar ----

void ListGrid::DrawCaption() {
    if (m_Caption.isEmpty()) return;
    PintorListGrid::poner_fuente(*this, *m_FontHeader);
    PintorListGrid::poner_tinta(*this, TranslateColor(m_ForeColorHdr));
    const int alto = m_Pintura.metricas.CaptionHeight;
    Rectangulo r{-1, 0, DerechaTitulo(), alto};
    DrawHeaderFace(r, 1, kCaraTitulo);
    // The text area starts an eighth of the height down, 3 pixels for a caption of 24, and is
    // inset by 15 at both sides.
    r.top = alto / 8;
    r.left += 15;
    r.right -= 15;
    DrawCellText(m_Caption, -1, r, m_CaptionAlignment);
    // The surface font is shared by all drawing steps, so the grid's own is put back for whatever
    // is drawn next.
    PintorListGrid::poner_fuente(*this, *m_Font);
}

int ListGrid::DerechaTitulo() {
    // The visible width is in twips and is converted to pixels before the row-number column is
    // added.
    return static_cast<int>(std::nearbyint(VisibleWidth() / static_cast<double>(kTwipsPorPixel) + 1 + m_RowNumberWidth));
}

// ---- Header row ----

int ListGrid::ColocarCabeceras() {
    if (m_ColumnTable.empty()) return 0;
    // Once the columns are laid out again, the remembered hot position may belong to another
    // header.
    m_HotHeaderPos = -1;
    const int fv = GetScrollPos(0);
    int x = 0;
    for (int j = 0; j < static_cast<int>(m_ColOrder.size()); ++j) {
        if (!PintorListGrid::columna_mostrada(*this, j, fv)) continue;
        ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])];
        // LeftPx leaves out the row-number column, which is added when drawing. Shown columns of
        // 50 and 70 with a hidden one between them get 0 and 50, and with row numbers 30 wide the
        // result is 150. Columns not shown keep their previous LeftPx.
        c.LeftPx = x;
        x += c.WidthPx;
    }
    return x + m_RowNumberWidth;
}

int ListGrid::DrawColumnHeaders(bool singleLine) {
    if (m_ColumnTable.empty()) return 0;
    // Must come before any cell is drawn, since DrawHeaderCell takes its position from the LeftPx
    // stored here.
    const int derecha = ColocarCabeceras();
    if (m_ShowRowNumbers) DrawHeaderCell(-1, 1, false, true);
    const int fv = GetScrollPos(0);
    for (int j = 0; j < static_cast<int>(m_ColOrder.size()); ++j)
        if (PintorListGrid::columna_mostrada(*this, j, fv)) DrawHeaderCell(j, 1, singleLine, false);
    return derecha;
}

void ListGrid::DrawHeaderCell(int j, int state, bool singleLine, bool corner) {
    if (!m_ColumnHeaders || (j < 0 && !corner)) return;
    if (!corner && j >= static_cast<int>(m_ColOrder.size())) return;
    const GridMetrics& m = m_Pintura.metricas;
    PintorListGrid::poner_fuente(*this, *m_FontHeader);
    // A column swap takes precedence over a drag as the source. While either is under way, both
    // the source header and the one under the mouse look pressed.
    const int origen = m_SwapFromPos != -1 ? m_SwapFromPos : m_DragFromPos;
    if (origen != -1 && (j == origen || j == m_MouseColPos)) state = 3;
    // Comes after the drag test so that it overrides it: headers that cannot be sorted, swapped or
    // dragged always look normal.
    if (!m_AllowColumnSort && !m_AllowColumnSwap && !m_AllowColumnDrag) state = 1;
    PintorListGrid::poner_tinta(*this, TranslateColor(m_ForeColorHdr));
    if (corner) {
        DrawHeaderFace({-1, m.CaptionHeight, m_RowNumberWidth, m.HeaderAreaHeight}, 1, kCaraEncabezado);
        PintorListGrid::poner_fuente(*this, *m_Font);
        return;
    }
    const int indice = m_ColOrder[static_cast<std::size_t>(j)];
    const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(indice)];
    // The face begins one pixel early, over the edge of its neighbour. With LeftPx 50, a width of
    // 70 and row numbers 30 wide, it runs from 79 to 150.
    DrawHeaderFace({c.LeftPx - 1 + m_RowNumberWidth, m.CaptionHeight, c.LeftPx + c.WidthPx + m_RowNumberWidth, m.HeaderAreaHeight},
                   state, kCaraEncabezado);

    Rectangulo t{c.LeftPx + 3, m.CaptionHeight, c.LeftPx + c.WidthPx - 6, m.HeaderAreaHeight};
    const bool clave1 = indice == m_SortKey1;
    // A column narrower than the 9-pixel arrow shows none. The first sort key gets the large arrow
    // and the second a smaller one.
    if (c.WidthPx >= 9 && (clave1 || indice == m_SortKey2)) {
        const int flechaX = c.LeftPx + c.WidthPx + m_RowNumberWidth - 12;
        if (clave1) DrawSortArrow(flechaX, m.CaptionHeight + 6, 9, 5, c.SortOrder);
        else DrawSortArrow(flechaX, m.CaptionHeight + 6, 6, 3, c.SortOrder);
        // Keeps the text clear of the arrow: for LeftPx 50, a width of 70 and row numbers of 30,
        // the text ends at 137 and the arrow starts at 138.
        t.right = c.LeftPx + c.WidthPx - 13;
    }
    t.left += 2 + m_RowNumberWidth;
    t.right += m_RowNumberWidth;
    // The text rises a pixel when hot and sinks one when pressed.
    if (state == 2) t.top -= 1;
    else if (state == 3) t.top += 1;

    if (m_ColumnHeaderLines < 2 || singleLine) {
        // The flags are added, not combined bit by bit, so the column's alignment must not already
        // contain them: 0x20 twice would give 0x40, a different flag.
        DrawCellText(c.Caption, -1, t, c.Alignment + kDtSingleLine);
    } else {
        try {
            const QString s = FitCellText(c.Caption, t.ancho(), m_ColumnHeaderLines);
            // This call only measures; the height it returns centres the wrapped lines. A text 26
            // high in a band of 40 moves down 7 pixels.
            const int altoTexto = DrawCellText(s, -1, {0, 0, t.ancho(), 0}, kDtCalcRect).alto();
            t.top += static_cast<int>(std::nearbyint((m.HeaderAreaHeight - m.CaptionHeight - altoTexto) / 2.0));
            DrawCellText(s, -1, t, c.Alignment + kDtWordBreak + kDtWordEllipsis);
        } catch (const ErrorBrisolvek&) {
            // A caption too short to shorten: the header keeps its face without text.
        }
    }
    PintorListGrid::poner_fuente(*this, *m_Font);
}

void ListGrid::DrawSortArrow(int x, int y, int width, int height, int sortState) {
    if (sortState == kSinOrden) return;
    const int color = TranslateColor(ole(0x80000015));
    // Each line is two pixels shorter than the one before: 9, 7, 5, 3, 1 for the large arrow and
    // 6, 4, 2 for the small one. Ascending order puts the widest line at the bottom, so the arrow
    // points up; otherwise it points down.
    for (int k = 1; k <= height; ++k) {
        const int fila = sortState == kAscendente ? y + height - k : y + k - 1;
        const int desde = x + k - 1;
        DrawLine(desde, fila, desde + width - 2 * (k - 1), fila, color, 1);
    }
}

// ---- Drawn faces ----

void ListGrid::DrawHeaderGradient(Rectangulo& rect, int state) {
    int desde = m_ThemeCustomColorFrom;
    int hasta = m_ThemeCustomColorTo;
    int lineas = m_ThemeCustomColorFrom;
    if (state == 2 || state == 3) {
        // The rectangle is the caller's own, so it stays a pixel narrower after the call. A normal
        // face leaves it unchanged.
        rect.right -= 1;
        desde = state == 2 ? 0xDCFFFF : 0x087FE8;
        hasta = state == 2 ? 0x5BC0F7 : 0x7CDAF7;
        lineas = 0x9C613B;
    } else if (state != 1) {
        return;
    }
    const Rectangulo& r = rect;
    GradientFillRect(r, desde, hasta, true);
    DrawLine(r.left, r.top, r.right, r.top, lineas, 1);
    DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, lineas, 1);
    if (state == 1) DrawLine(r.right - 2, r.top + 2, r.right - 2, r.bottom - 4, m_ThemeCustomColorTo, 1);
    DrawLine(r.left, r.top + 3, r.left, r.bottom - 3, kBlanco, 1);
}

void ListGrid::DrawHeaderXP(const Rectangulo& r, int state, bool flatBottom, bool headerColours) {
    if (state < 1 || state > 3) return;
    const int F = m_ThemeCustomColorFrom;
    const int T = m_ThemeCustomColorTo;
    struct Cara {
        int relleno;
        // Colours of the bottom edge, from the lowest line upwards.
        int bajo[3];
        int derecho;  // -1: none
        int izquierdo;
    };
    Cara cara{};
    if (headerColours) {
        switch (state) {
        case 1: cara = {BlendColor(F, T, 128), {F, F, F}, BlendColor(T, 0x99A8AC, 128), BlendColor(F, 0xE0E0E0, 128)}; break;
        case 2: cara = {BlendColor(F, 0xF3F8FA, 128), {T, T, T}, BlendColor(T, 0x99A8AC, 128), BlendColor(F, 0xE0E0E0, 128)}; break;
        default: cara = {T, {0x19B1F9, 0x47C2FC, 0x00A9F8}, -1, -1}; break;
        }
    } else {
        switch (state) {
        case 1: cara = {TranslateColor(ole(0x8000000F)), {0xB2C2C5, 0xBECFD2, 0xC8D8DC}, 0x99A8AC, kBlanco}; break;
        case 2: cara = {0xF3F8FA, {0x19B1F9, 0x47C2FC, 0x00A9F8}, 0x99A8AC, kBlanco}; break;
        default: cara = {TranslateColor(ole(0x80000016)), {0x7DD2FA, 0xB1E4FC, 0x63C8F7}, 0x717C80, 0xCCCCCC}; break;
        }
    }
    DrawRect(r, cara.relleno, true);
    // Only a normal face can be flat: it reuses the two side colours as a double line along the
    // bottom and has no side lines. Hot and pressed faces ignore the flag.
    if (state == 1 && flatBottom) {
        DrawLine(r.left, r.bottom - 2, r.right, r.bottom - 2, cara.derecho, 1);
        DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, cara.izquierdo, 1);
        return;
    }
    const bool completas = state == 1;
    for (int k = 0; k < 3; ++k) {
        // In hot and pressed faces the lowest line is inset by 2 pixels at each end, the next by 1
        // and the third by 0, which rounds the bottom corners. A normal face has full-width lines.
        const int entrada = completas ? 0 : 2 - k;
        DrawLine(r.left + entrada, r.bottom - 1 - k, r.right - entrada, r.bottom - 1 - k, cara.bajo[k], 1);
    }
    if (cara.derecho != -1) DrawLine(r.right - 2, r.top + 2, r.right - 2, r.bottom - 4, cara.derecho, 1);
    if (cara.izquierdo != -1) DrawLine(r.left, r.top + 2, r.left, r.bottom - 4, cara.izquierdo, 1);
}

void ListGrid::DrawHeaderOffice(const Rectangulo& rect, int state, bool flat, bool systemColours) {
    const int boton = TranslateColor(ole(0x8000000F));
    const Rectangulo& r = rect;
    if (state == 1) {
        const int c1 = systemColours ? ShiftColor(boton, -20) : m_ThemeCustomColorTo;
        const int c2 = systemColours ? ShiftColor(boton, -25) : ShiftColor(m_ThemeCustomColorTo, -5);
        if (flat) {
            GradientFillRect(r, ShiftColor(c1, 40), c1, true);
            DrawLine(r.left + 2, r.bottom - 1, r.right - 2, r.bottom - 1, c1, 1);
            return;
        }
        // The share is taken from the bottom coordinate, not from the height. With a top of 0 and
        // a bottom of 50 it is 6, giving bands 0 to 6, 6 to 44 and 44 to 50. Each gradient starts
        // in the colour where the previous one ended.
        const int b = static_cast<int>(std::nearbyint(r.bottom * 0.12));
        GradientFillRect({r.left, r.top, r.right, r.top + b}, ShiftColor(c1, 30), c1, true);
        GradientFillRect({r.left, r.top + b, r.right, r.bottom - b}, c1, ShiftColor(c2, 30), true);
        GradientFillRect({r.left, r.bottom - b, r.right, r.bottom}, ShiftColor(c2, 30), c2, true);
        if (systemColours) DrawLine(r.left + 2, r.bottom - 1, r.right - 2, r.bottom - 1, 0xBFBFBF, 1);
        DrawLine(r.right - 2, r.top + 2, r.right - 2, r.bottom - 4, c2, 1);
        DrawLine(r.left, r.top + 3, r.left, r.bottom - 3, kBlanco, 1);
        return;
    }
    if (state != 2 && state != 3) return;
    const int derecha = r.right - 1;
    const int c1 = systemColours ? 0xFBEFCC : m_ThemeCustomColorFrom;
    const int c2 = systemColours ? 0xE6C97C : ShiftColor(m_ThemeCustomColorFrom, -5);
    // The two main bands overlap and the later one wins. With a top of 0 and a bottom of 50 this
    // is 14: the first fills 0 to 36, then the second covers everything from 14 down. Swapping the
    // calls would change the face.
    const int b = static_cast<int>(std::nearbyint(r.bottom * 0.28));
    if (state == 2) {
        GradientFillRect({r.left, r.top, derecha, r.bottom - b}, ShiftColor(c1, 15), ShiftColor(c1, 5), true);
        GradientFillRect({r.left, r.top + b, derecha, r.bottom}, c1, ShiftColor(c2, 30), true);
    } else {
        GradientFillRect({r.left, r.top, derecha, r.bottom - b}, c1, ShiftColor(c1, -10), true);
        GradientFillRect({r.left, r.top + b, derecha, r.bottom - 5}, c1, ShiftColor(c2, 10), true);
        // A pressed face ends in a darker strip over its last 5 pixels.
        GradientFillRect({r.left, r.bottom - 5, derecha, r.bottom}, ShiftColor(c2, 10), c2, true);
    }
    DrawRect(r, m_ThemeCustomColorTo, false);
}

void ListGrid::DrawThemeButton(Rectangulo& rect, int state) {
    // The caller's rectangle is enlarged in place and stays so. If the gradient is used instead of
    // the theme, hot and pressed states take the extra pixel on the right away again.
    rect.right += 1;
    rect.bottom += 1;
    if (!DrawThemePart(QStringLiteral("Button"), 1, state, rect)) DrawHeaderGradient(rect, state);
}

// ---- Classic faces ----

void PintorListGrid::marco_boton(ListGrid& g, const Rectangulo& r, int estado) {
    const int cara = ListGrid::TranslateColor(ole(0x8000000F));
    const int luz = ListGrid::TranslateColor(ole(0x80000014));
    const int luz3d = ListGrid::TranslateColor(ole(0x80000016));
    const int sombra = ListGrid::TranslateColor(ole(0x80000010));
    const int oscura = ListGrid::TranslateColor(ole(0x80000015));
    g.DrawRect(r, cara, true);
    // Tested before the flat bit, so a face with both counts as pressed; either way it is a plain
    // fill with a shadow outline.
    if (estado & kBotonPulsado) {
        g.DrawRect(r, sombra, false);
        return;
    }
    if (estado & kBotonPlano) {
        g.DrawRect(r, sombra, false);
        return;
    }
    // Raised: light edges at the top and left, shadows at the bottom and right.
    g.DrawLine(r.left, r.top, r.right - 1, r.top, luz, 1);
    g.DrawLine(r.left, r.top, r.left, r.bottom - 1, luz, 1);
    // The second ring, one pixel inside the first, uses the softer pair of colours: luz3d here and
    // sombra below, against luz and oscura outside.
    g.DrawLine(r.left + 1, r.top + 1, r.right - 2, r.top + 1, luz3d, 1);
    g.DrawLine(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, luz3d, 1);
    g.DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1, oscura, 1);
    g.DrawLine(r.right - 1, r.top, r.right - 1, r.bottom, oscura, 1);
    g.DrawLine(r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, sombra, 1);
    g.DrawLine(r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, sombra, 1);
}

void PintorListGrid::marco_casilla(ListGrid& g, Rectangulo r, bool marcada) {
    // Trimmed vertically to 14 pixels, centred.
    const int d = (r.top + 14 - r.bottom) / 2;
    // Negative only when the rectangle is taller than 14. From 10 to 30, d is -3 and the box
    // becomes 13 to 27. The division drops the half, so an odd excess leaves 15 pixels; smaller
    // rectangles are not enlarged.
    if (d < 0) {
        r.top -= d;
        r.bottom += d;
    }
    g.DrawRect(r, ListGrid::TranslateColor(ole(0x80000005)), true);
    g.DrawRect(r, ListGrid::TranslateColor(ole(0x80000010)), false);
    if (!marcada) return;
    QPainter& p = pintor(g);
    // The painter is shared with the other drawing steps, so the pen and the render hint must not
    // outlive the tick.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(qcolor_ole(ole(0x80000008)), 2));
    // The tick is two strokes that meet left of the centre. In a box from 0 to 14 they run from
    // (3, 7) to (6, 10) and on to (10, 3).
    const int cx = r.left + r.ancho() / 2;
    const int cy = r.top + r.alto() / 2;
    p.drawLine(r.left + 3, cy, cx - 1, r.bottom - 4);
    p.drawLine(cx - 1, r.bottom - 4, r.right - 4, r.top + 3);
    p.restore();
}

bool PintorListGrid::columna_mostrada(const ListGrid& g, int j, int fv) {
    const ColumnInfo& c = g.m_ColumnTable[static_cast<std::size_t>(g.m_ColOrder[static_cast<std::size_t>(j)])];
    // Columns up to m_FreezeAtCol stay in view while the others scroll. With fv at 4 and the
    // freeze at 1, positions 0 and 1 are shown, 2 and 3 are skipped, and 4 onwards are shown. Both
    // values are display positions, not table indexes.
    return c.Visible && !(j < fv && j > g.m_FreezeAtCol);
}
