// ListGrid: colour arithmetic, the drawing primitives on the retained surface, cell and item
// rectangles, text fitting and automatic row heights.
#include "grid/listgrid_dibujo.h"

#include <QGlyphRun>
#include <QVarLengthArray>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/errores.h"
#include "grid/listgrid_pintor.h"

using namespace ListGridCodigos;

// Turns the grid's colours, texts and rectangles into pixels, and measures text for layout.
// Painting goes through PintorListGrid::pintor, which returns a directly supplied painter or opens
// one on the retained surface; text also goes through fuente_lista, which caches glyphs and widths
// per font. Font and text colour are shared state, so poner_fuente and poner_tinta must run before
// the text calls that depend on them. AutoRowHeight measures with the same DrawCellText that
// paints, so both break lines by one set of rules. Rectangles exclude their right and bottom
// edges.
QRect Rectangulo::q() const { return QRect(left, top, right - left, bottom - top); }

// Defined here and not inline because the unique_ptr members need the complete types they own when
// they are destroyed.
EstadoPintura::EstadoPintura() = default;
EstadoPintura::~EstadoPintura() = default;

namespace {

// The system colours (index nn of 0x800000nn) as roles of the application's palette.
struct ColorSistema {
    // False marks an index that has no colour; TranslateColor then answers -1 instead of asking
    // the palette for NoRole.
    bool existe;
    QPalette::ColorGroup grupo;
    QPalette::ColorRole rol;
};
constexpr QPalette::ColorGroup kAct = QPalette::Active;
constexpr QPalette::ColorGroup kDes = QPalette::Disabled;
// The position in the table is the colour index itself, so rows must keep their order and the gap
// at 25 must stay: 0x8000000F has index 15 and reads the Button role.
constexpr std::array<ColorSistema, 31> kColoresSistema{{
    {true, kAct, QPalette::Button},           // 0 scroll bar
    {true, kAct, QPalette::Window},           // 1 desktop
    {true, kAct, QPalette::Highlight},        // 2 active caption
    {true, kAct, QPalette::Mid},              // 3 inactive caption
    {true, kAct, QPalette::Window},           // 4 menu
    {true, kAct, QPalette::Base},             // 5 window background
    {true, kAct, QPalette::Shadow},           // 6 window frame
    {true, kAct, QPalette::WindowText},       // 7 menu text
    {true, kAct, QPalette::Text},             // 8 window text
    {true, kAct, QPalette::HighlightedText},  // 9 caption text
    {true, kAct, QPalette::Window},           // 10 active border
    {true, kAct, QPalette::Window},           // 11 inactive border
    {true, kAct, QPalette::Mid},              // 12 application workspace
    {true, kAct, QPalette::Highlight},        // 13 highlight
    {true, kAct, QPalette::HighlightedText},  // 14 highlight text
    {true, kAct, QPalette::Button},           // 15 button face
    {true, kAct, QPalette::Dark},             // 16 button shadow
    {true, kDes, QPalette::Text},             // 17 grey text
    {true, kAct, QPalette::ButtonText},       // 18 button text
    {true, kDes, QPalette::WindowText},       // 19 inactive caption text
    {true, kAct, QPalette::Light},            // 20 3D highlight
    {true, kAct, QPalette::Shadow},           // 21 3D dark shadow
    {true, kAct, QPalette::Midlight},         // 22 3D light
    {true, kAct, QPalette::ToolTipText},      // 23 tool-tip text
    {true, kAct, QPalette::ToolTipBase},      // 24 tool-tip background
    {false, kAct, QPalette::NoRole},          // 25 (none)
    {true, kAct, QPalette::Link},             // 26 hot-tracked item
    {true, kAct, QPalette::Highlight},        // 27 active caption gradient
    {true, kAct, QPalette::Mid},              // 28 inactive caption gradient
    {true, kAct, QPalette::Highlight},        // 29 menu highlight
    {true, kAct, QPalette::Window},           // 30 menu bar
}};

// Red goes in the lowest byte, the reverse of QRgb, so QColor::rgb() cannot be used in its place.
int rgb_de(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Channel n counts from the low byte: 0 is red, 1 green, 2 blue. The mask also drops the sign bits
// that shifting a negative value brings in.
int canal(int rgb, int n) { return (rgb >> (8 * n)) & 0xFF; }

// Nothing is masked here: a channel outside 0..255 would spill into its neighbour, so callers
// bound their values first.
int componer(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Spaces only, as the grid trims its texts.
QString sin_espacios(QStringView s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a).toString();
}

// Digits, punctuation and accented letters are not letters here, so FitCellText may break a line
// after any of them.
bool letra_ascii(QChar ch) {
    const char16_t u = ch.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// One line of text as glyphs of the surface font, with its width. Texts with a character
// the font has no glyph for are drawn by the painter's text layout (font fallback) instead.
struct Glifos {
    QVarLengthArray<quint32, 64> indices;
    QVarLengthArray<QPointF, 64> posiciones;  // of each glyph, from the start of the line
    qreal ancho = 0;
    bool completos = true;

    Glifos(const FuenteLista& f, const QString& linea) {
        bool latino = true;
        for (const QChar ch : linea)
            if (ch.unicode() >= 256) latino = false;
        // Characters below 256 take glyph and advance straight from the font's tables, which
        // avoids a font query for each text.
        if (latino) {
            for (const QChar ch : linea) {
                const char16_t u = ch.unicode();
                // Glyph 0 means the font lacks the character. White space is let through, since it
                // has nothing to show and only its advance matters.
                if (f.glifos[u] == 0 && !ch.isSpace()) {
                    completos = false;
                    return;
                }
                indices.append(f.glifos[u]);
                posiciones.append(QPointF(ancho, 0));
                ancho += f.avances[u];
            }
            return;
        }
        const QList<quint32> todos = f.cruda.glyphIndexesForString(linea);
        const QList<QPointF> avances = f.cruda.advancesForGlyphIndexes(todos);
        // Glyphs are paired with characters by index below, so a text whose glyph count differs,
        // such as one with surrogate pairs, is left to the fallback.
        if (todos.size() != linea.size()) {
            completos = false;
            return;
        }
        for (qsizetype k = 0; k < todos.size(); ++k) {
            if (todos[k] == 0 && !linea.at(k).isSpace()) {
                completos = false;
                return;
            }
            indices.append(todos[k]);
            posiciones.append(QPointF(ancho, 0));
            ancho += avances[k].x();
        }
    }
};

qreal ancho_linea(const FuenteLista& f, const QString& linea) {
    // The fallback width comes from the font metrics, matching the drawText route that
    // dibujar_linea takes for the same line.
    const Glifos g(f, linea);
    return g.completos ? g.ancho : QFontMetricsF(f.fuente).horizontalAdvance(linea);
}

// The line cut from the end so that it and "..." fit in `ancho`: the longest start that fits,
// found by halving (a start's width grows with its length), so a cell of tens of thousands
// of characters is measured a few dozen times, not once per character.
QString con_puntos(const FuenteLista& f, const QString& linea, int ancho) {
    const QString puntos = QStringLiteral("...");
    const qreal anchoPuntos = ancho_linea(f, puntos);
    // Zero is taken to fit without being measured, so the result is just "..." when even the dots
    // are too wide.
    qsizetype cabe = 0;  // this many characters fit
    // One past the full length, so the whole line can also be found to fit; the dots are added
    // even then.
    qsizetype sobra = linea.size() + 1;  // this many do not
    // Everything up to cabe fits and everything from sobra on does not, until the two are
    // neighbours. With 8 characters of which 5 fit, the bounds go 0/9, 4/9, 4/6 and 5/6, and 5 is
    // kept.
    while (sobra - cabe > 1) {
        const qsizetype n = cabe + (sobra - cabe) / 2;
        if (ancho_linea(f, linea.left(n)) + anchoPuntos > ancho) sobra = n;
        else cabe = n;
    }
    return linea.left(cabe) + puntos;
}

// The lines of one text (a single line mostly: kept without a heap list).
using Lineas = QVarLengthArray<QString, 4>;

// Greedy line breaking at spaces within `ancho` (a word wider than that stays whole).
void partir_parrafo(const FuenteLista& f, const QString& parrafo, int ancho, Lineas& lineas) {
    QString actual;
    for (const QString& palabra : parrafo.split(QLatin1Char(' '))) {
        // While actual is empty no space is put before the word, so spaces at the start of a line
        // vanish; repeated spaces between words are kept.
        const QString prueba = actual.isEmpty() ? palabra : actual + QLatin1Char(' ') + palabra;
        // A word that is alone on its line is accepted without measuring, which is how one wider
        // than the cell stays whole.
        if (!actual.isEmpty() && ancho_linea(f, prueba) > ancho) {
            lineas.append(actual);
            actual = palabra;
        } else {
            actual = prueba;
        }
    }
    lineas.append(actual);
}

// Draws one line (its glyphs `g`) with its left end at x and its top at y.
void dibujar_linea(QPainter& p, const FuenteLista& f, const Glifos& g, const QString& linea, qreal x, int y) {
    if (!g.completos) {
        p.setFont(f.fuente);
        // drawText with a point expects the baseline, hence the ascent added to the top.
        p.drawText(QPointF(x, y + f.ascenso), linea);
        return;
    }
    if (g.indices.isEmpty()) return;
    // setRawData keeps pointers and does not copy, so `g` must outlive the draw call, and the
    // shared run has to be pointed at new arrays before each use.
    f.corrida.setRawData(g.indices.constData(), g.posiciones.constData(), static_cast<int>(g.indices.size()));
    p.drawGlyphRun(QPointF(x, y + f.ascenso), f.corrida);
}

}  // namespace

// ---- Colour arithmetic ----

int ListGrid::TintaSobre(int tinta, int fondo) {
    const auto de_paleta = [](int color) { return (static_cast<std::uint32_t>(color) >> 24) == 0x80; };
    if (!de_paleta(tinta) || de_paleta(fondo)) return tinta;
    const int rgb = TranslateColor(fondo);
    if (rgb < 0) return tinta;
    // Colours kept as 0x00BBGGRR: the background's luma picks the text that reads on it.
    const int r = rgb & 0xFF, v = (rgb >> 8) & 0xFF, a = (rgb >> 16) & 0xFF;
    // The weights add up to 1000, so the limit is a luma of 128. Yellow, 0x0000FFFF, gives 886 ×
    // 255 = 225930 and takes black text; 0x00800000 gives 114 × 128 = 14592 and takes white.
    return 299 * r + 587 * v + 114 * a >= 128000 ? 0x000000 : 0xFFFFFF;
}

// The top byte tells the kind of colour: 0x00 is plain RGB, 0x02 is RGB once that byte is removed,
// 0x80 is an index into kColoresSistema. Any other kind, or an index without a colour, gives -1,
// so callers can test for a negative result.
int ListGrid::TranslateColor(int colour, int palette) {
    Q_UNUSED(palette);
    const auto v = static_cast<std::uint32_t>(colour);
    switch (v >> 24) {
    case 0x00: return colour;
    case 0x02: return static_cast<int>(v & 0xFFFFFFu);
    case 0x80: {
        const std::uint32_t indice = v & 0xFFFFFFu;
        if (indice >= kColoresSistema.size() || !kColoresSistema[indice].existe) return -1;
        const ColorSistema& s = kColoresSistema[indice];
        return rgb_de(QGuiApplication::palette().color(s.grupo, s.rol));
    }
    default: return -1;
    }
}

// The weight runs from 0 (all b) to 255 (all a), and both colours must already be plain RGB.
// Channels of 200 and 100 with weight 51 give 40 + 80 = 120.
int ListGrid::BlendColor(int a, int b, int weight) {
    int c[3];
    for (int n = 0; n < 3; ++n)
        c[n] = static_cast<int>(std::nearbyint(canal(a, n) * weight / 255.0 + canal(b, n) * (255 - weight) / 255.0));
    return componer(c[0], c[1], c[2]);
}

// Resolves palette colours first, unlike ShiftColor, and bounds each channel at both ends. A
// colour that cannot be resolved arrives as -1, whose channels all read 255, so it is treated as
// white.
int ListGrid::AdjustColor(int colour, int amount) {
    const int rgb = TranslateColor(colour);
    int c[3];
    for (int n = 0; n < 3; ++n) c[n] = std::clamp(canal(rgb, n) + amount, 0, 255);
    return componer(c[0], c[1], c[2]);
}

// Expects plain RGB and limits only the end the amount moves towards. Adding 32 to 0x00F00A20
// takes red from 32 to 64, green from 10 to 42, and blue from 240 to 272, cut to 255.
int ListGrid::ShiftColor(int v, int amount) {
    int c[3] = {(v & 255) + amount, ((v / 256) % 256) + amount, ((v / 65536) % 256) + amount};
    for (int& x : c) {
        if (amount >= 1) x = std::min(x, 255);
        else if (amount < 0) x = std::max(x, 0);
    }
    return componer(c[0], c[1], c[2]);
}

// Reads a 16-bit value as signed: 32767 stays, 32768 becomes -32768 and 65280 becomes -256.
int ListGrid::ToSignedShort(int value) { return value >= 32768 ? value - 65536 : value; }

// ---- Drawing primitives ----

void ListGrid::DrawLine(int x1, int y1, int x2, int y2, int colour, int width) {
    QPainter& p = PintorListGrid::pintor(*this);
    const QColor color = PintorListGrid::qcolor(colour);
    const int w = std::max(width, 1);
    if (y1 == y2 || x1 == x2) {
        // The end point is not drawn; a wide pen lies centred on the line.
        const bool horizontal = y1 == y2;
        const int a = horizontal ? x1 : y1;
        const int b = horizontal ? x2 : y2;
        // The start pixel is drawn and the end pixel is not, in either direction. From 10 to 4 the
        // span is 5 up to but excluding 11, so pixels 5 to 10 are filled.
        const int desde = a <= b ? a : b + 1;
        const int hasta = a <= b ? b : a + 1;
        // Equal end points give an empty span, so a line of no length draws nothing.
        if (hasta <= desde) return;
        const int borde = (horizontal ? y1 : x1) - w / 2;
        if (horizontal) p.fillRect(desde, borde, hasta - desde, w, color);
        else p.fillRect(borde, desde, w, hasta - desde, color);
        return;
    }
    // The painter is shared and its pen holds the current text colour. poner_tinta skips a colour
    // it has already set, so a pen left changed here would tint later texts.
    p.save();
    p.setPen(QPen(color, w, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(x1, y1, x2, y2);
    p.restore();
}

void ListGrid::DrawRect(const Rectangulo& r, int colour, bool fill) {
    if (r.ancho() <= 0 || r.alto() <= 0) return;
    QPainter& p = PintorListGrid::pintor(*this);
    const QColor color = PintorListGrid::qcolor(colour);
    if (fill) {
        p.fillRect(r.q(), color);
        return;
    }
    // The frame lies wholly inside the rectangle; the far edges sit at bottom - 1 and right - 1
    // because those coordinates are excluded.
    p.fillRect(r.left, r.top, r.ancho(), 1, color);
    p.fillRect(r.left, r.bottom - 1, r.ancho(), 1, color);
    p.fillRect(r.left, r.top, 1, r.alto(), color);
    p.fillRect(r.right - 1, r.top, 1, r.alto(), color);
}

// Breaks the text into lines, then either measures them (kDtCalcRect) or paints them with the
// current font and pen. Measuring returns a rectangle grown from the given top left corner;
// painting returns the one it was given.
Rectangulo ListGrid::DrawCellText(const QString& text, int length, Rectangulo rect, int format) {
    format |= kDtNoPrefix | m_Pintura.metricas.TextFormatFlags;
    const FuenteLista& f = PintorListGrid::fuente_lista(*this);
    const int ancho = rect.ancho();
    QString texto = length < 0 ? text : text.left(length);
    // One line: single-line drawing, or a text without line breaks that is not wrapped.
    Lineas lineas;
    const bool saltos = texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n'));
    if (format & kDtSingleLine) {
        // A single line keeps its words apart: the carriage return goes and the line feed turns
        // into a space, so "a\r\nb" shows as "a b".
        if (saltos) texto.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lineas.append(texto);
    } else if (!saltos && !(format & kDtWordBreak)) {
        lineas.append(texto);
    } else {
        // The pair must be replaced before the lone carriage return, or each "\r\n" would count as
        // two breaks.
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& parrafo : texto.split(QLatin1Char('\n'))) {
            if (format & kDtWordBreak) partir_parrafo(f, parrafo, ancho, lineas);
            else lineas.append(parrafo);
        }
    }
    // Comes before the width test and before any painter is requested, so measuring works for
    // cells of no width and leaves the surface untouched.
    if (format & kDtCalcRect) {
        qreal maximo = 0;
        for (const QString& l : lineas) maximo = std::max(maximo, ancho_linea(f, l));
        return {rect.left, rect.top, rect.left + static_cast<int>(std::ceil(maximo)),
                rect.top + f.altoLinea * static_cast<int>(lineas.size())};
    }
    // A cell of no width (a column hidden by its width) has nothing to show: its text would
    // land on the next cell.
    if (ancho <= 0) return rect;
    int y = rect.top;
    // Only a lone line is placed at the bottom or in the middle; several lines start at the top.
    // With top 10, bottom 30 and a line height of 16, centring gives y = 12 and bottom gives 14.
    if (lineas.size() == 1 && (format & kDtBottom)) y = rect.bottom - f.altoLinea;
    else if (lineas.size() == 1 && (format & kDtVCenter)) y = (rect.top + rect.bottom - f.altoLinea) / 2;
    QPainter& p = PintorListGrid::pintor(*this);
    const bool puntos = (format & (kDtWordEllipsis | kDtEndEllipsis)) != 0;
    for (QString& linea : lineas) {
        // Stops at the first line that starts below the cell; a line that is only partly inside is
        // still drawn.
        if (y >= rect.bottom && lineas.size() > 1) break;
        Glifos g(f, linea);
        qreal w = g.completos ? g.ancho : ancho_linea(f, linea);
        if (puntos && w > ancho) {
            linea = con_puntos(f, linea, ancho);
            // The glyphs belong to the uncut line, so they and the width are worked out again
            // before alignment uses them.
            g = Glifos(f, linea);
            w = g.completos ? g.ancho : ancho_linea(f, linea);
        }
        qreal x = rect.left;
        if (format & kDtCenter) x = rect.left + (ancho - w) / 2;
        else if (format & kDtRight) x = rect.right - w;
        // Where even the dots do not fit, what shows is cut at the cell's edges.
        const bool recortar = puntos && w > ancho;
        if (recortar) {
            p.save();
            p.setClipRect(QRectF(rect.left, y, ancho, f.altoLinea), Qt::IntersectClip);
            // Centring or right alignment would give a start left of the cell here, hiding the
            // beginning of the dots.
            x = rect.left;
        }
        dibujar_linea(p, f, g, linea, x, y);
        if (recortar) p.restore();
        y += f.altoLinea;
    }
    return rect;
}

void ListGrid::GradientFillRect(const Rectangulo& r, int colourFrom, int colourTo, bool vertical) {
    const int largo = vertical ? r.alto() : r.ancho();
    if (largo <= 0 || r.ancho() <= 0 || r.alto() <= 0) return;
    // The two vertices carry each channel as a 16-bit value (channel × 256).
    int desde[3];
    int hasta[3];
    for (int n = 0; n < 3; ++n) {
        // The value goes through a signed 16-bit form and back to unsigned, so bright channels
        // survive: 255 × 256 = 65280 turns into -256 and then 65280 again.
        desde[n] = static_cast<std::uint16_t>(ToSignedShort(canal(colourFrom, n) * 256));
        hasta[n] = static_cast<std::uint16_t>(ToSignedShort(canal(colourTo, n) * 256));
    }
    QPainter& p = PintorListGrid::pintor(*this);
    for (int k = 0; k < largo; ++k) {
        int c[3];
        // k stops short of largo, so the last strip does not quite reach the end colour. From 0 to
        // 255 over 4 strips the channel is 0, 63, 127 and 191.
        for (int n = 0; n < 3; ++n) c[n] = (desde[n] + (hasta[n] - desde[n]) * k / largo) >> 8;
        const QColor color(c[0], c[1], c[2]);
        if (vertical) p.fillRect(r.left, r.top + k, r.ancho(), 1, color);
        else p.fillRect(r.left + k, r.top, 1, r.alto(), color);
    }
}

// Paints a part with the application's QStyle. False means nothing was painted, because themes are
// off or the part is not handled, and the caller has to draw it by other means.
bool ListGrid::DrawThemePart(const QString& className, int part, int state, const Rectangulo& rect, bool closeTheme) {
    Q_UNUSED(closeTheme);
    if (!m_Pintura.IsXPOrLater) return false;
    QPainter& p = PintorListGrid::pintor(*this);
    if (className == QLatin1String("Header") && part == 1) {
        QStyleOptionHeader opcion;
        opcion.initFrom(this);
        opcion.rect = rect.q();
        // Assigned, not added, so the grid's own focus or hover flags from initFrom do not show up
        // in every header.
        opcion.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        if (state == 2) opcion.state |= QStyle::State_MouseOver;
        if (state == 3) opcion.state |= QStyle::State_Sunken;
        else opcion.state |= QStyle::State_Raised;
        opcion.position = QStyleOptionHeader::Middle;
        opcion.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_HeaderSection, &opcion, &p, this);
        return true;
    }
    if (className == QLatin1String("Button") && (part == 1 || part == 3)) {
        QStyleOptionButton opcion;
        opcion.initFrom(this);
        opcion.rect = rect.q();
        opcion.state = QStyle::State_Enabled;
        if (part == 3) {
            // State 5 alone draws the box ticked; any other value draws it empty.
            opcion.state |= state == 5 ? QStyle::State_On : QStyle::State_Off;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opcion, &p, this);
        } else {
            opcion.state |= state == 3 ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opcion, &p, this);
        }
        return true;
    }
    return false;
}

// ---- Measures and geometry ----

int ListGrid::MeasureHeaderArea() {
    const int captionHeight = m_Pintura.metricas.CaptionHeight;
    if (!m_ColumnHeaders) return captionHeight;
    const int h = PintorListGrid::fuente_lista(*this).altoLinea;
    // Small headers give each extra line a third of the font height. With h = 15, 2 lines and a
    // caption of 20 the result is 15 + 10 + 20 = 45, against 65 for full lines.
    if (m_ColumnHeaderSmall)
        return static_cast<int>(std::nearbyint(h + h * m_ColumnHeaderLines / 3.0 + captionHeight));
    return h + h * m_ColumnHeaderLines + captionHeight;
}

bool ListGrid::HasRowPrefix(int displayCol) const { return displayCol == 0 && m_Pintura.metricas.RowTextLeft > 3; }

// Sets only left and right; the caller's top and bottom are kept. j is a display position, mapped
// to a column through m_ColOrder.
void ListGrid::GetCellRect(int j, Rectangulo& rect) const {
    const int fv = GetScrollPos(0);
    // A column is scrolled out when it lies before the first scrolled one and, with frozen
    // columns, after the last frozen one. For those only left is set, just before the cell area,
    // and right is untouched.
    const bool fuera = m_FreezeAtCol >= 0 ? (j < fv && j > m_FreezeAtCol) : j < fv;
    if (fuera && fv > 0) {
        rect.left = m_RowNumberWidth - 1;
        return;
    }
    int x = m_RowNumberWidth;
    for (int k = m_FreezeAtCol >= 0 ? 0 : fv; k < j && k < static_cast<int>(m_ColOrder.size()); ++k) {
        // Columns between the frozen block and the scroll position take no room. With widths of
        // 50, row numbers of 30, columns 0 and 1 frozen and scrolling at 4, column 5 starts at 30
        // + 3 × 50 = 180.
        if (m_FreezeAtCol >= 0 && k > m_FreezeAtCol && k < fv) continue;
        const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(k)])];
        if (c.Visible) x += c.WidthPx;
    }
    if (j < 0 || j >= static_cast<int>(m_ColOrder.size())) return;
    const int ancho = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])].WidthPx;
    if (HasRowPrefix(j)) {
        rect.left = m_RowNumberWidth + m_Pintura.metricas.RowTextLeft;
        // The prefix moves only the left edge; the right edge remains at the column's full width.
        rect.right = rect.left + ancho - m_Pintura.metricas.RowTextLeft;
    } else {
        rect.left = x;
        rect.right = x + ancho;
    }
}

// Places the text area (mode 0), the check box (1) or the image (2) in the cell of row i whose top
// is y. j must be a valid display position, since it is not checked.
void ListGrid::GetItemRect(int i, int j, int y, Rectangulo& rect, int mode) const {
    const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(j)])];
    const int H = FilaEn(i).Height;
    const int L = c.LeftPx;
    const int W = c.WidthPx;
    int a = 0;
    int w = 0;
    int h = 0;
    switch (mode) {
    case 0: a = c.Alignment; w = W; h = H; break;
    case 1: a = c.Alignment; w = h = m_Pintura.metricas.CheckBoxSize; break;
    case 2: a = c.ImageAlignment; w = m_Pintura.metricas.ImageWidth; h = m_Pintura.metricas.ImageHeight; break;
    default: break;
    }
    int bx = 0;
    int by = 0;
    // The low two bits give the horizontal place (0 left, 1 centre, 2 right) and the next two the
    // vertical one (0 top, 4 middle, 8 bottom). Values using 3 for the horizontal part are refused
    // and leave the offsets at zero.
    const bool conocida = (a >= 0 && a <= 10 && a != 3 && a != 7);
    if (conocida) {
        switch (a & 3) {
        case 0: bx = L + 1; break;
        case 1: bx = static_cast<int>(std::nearbyint(L + W / 2.0 - w / 2.0)); break;
        // Alignment 6 is right and middle: for L = 100, W = 80, H = 20, y = 40 and a 16 pixel box,
        // bx = 180 - 17 = 163 and by = 50 - 8 = 42.
        default: bx = L + W - (w + 1); break;
        }
        switch (a & 12) {
        case 0: by = y + 2; break;
        case 4: by = static_cast<int>(std::nearbyint(y + H / 2.0 - h / 2.0)); break;
        default: by = y + H - (h + 2); break;
        }
    }
    // Column positions do not count the row-number strip, so its width is added here.
    rect = {bx + m_RowNumberWidth, by, bx + m_RowNumberWidth + w, by + h};
}

// Uses the tallest cell measured in the current font, so the right font must be set beforehand.
// Does nothing when word wrap is off or the row does not exist.
void ListGrid::AutoRowHeight(int i) {
    if (!m_AllowWordWrap || i < 0 || i > LastRow()) return;
    RowInfo& fila = FilaEn(i);
    int m = 0;
    for (int c = 0; c < Cols(); ++c) {
        const QString t = fila.texto(c).toString();
        const int ancho = m_ColumnTable[static_cast<std::size_t>(c)].WidthPx;
        Rectangulo medido;
        // Wrapped cells are measured 5 pixels narrower and from a top of 2, and that 2 is part of
        // the resulting bottom.
        if (fila.Cells[static_cast<std::size_t>(c)].Flags & kAjusteLinea)
            medido = DrawCellText(t, -1, {0, 2, ancho - 5, 0}, kDtCalcRect | kDtWordBreak);
        else medido = DrawCellText(t, -1, {0, 0, ancho, 0}, kDtCalcRect);
        m = std::max(m, medido.bottom);
    }
    const int base = m_DefaultRowHeight - 2 * m_MinVerticalOffset - 2;
    if (m < base) m = base;
    else if (m_MaxLineCount >= 1 && m > base * m_MaxLineCount) m = base * m_MaxLineCount;
    fila.Height = m + 2 * m_MinVerticalOffset;
}

// The dots are added even to a line that fits, so callers should measure first.
QString ListGrid::TextoConPuntos(const QString& linea, int maxWidth) {
    return con_puntos(PintorListGrid::fuente_lista(*this), linea, maxWidth);
}

// Wraps the text with "\r\n" between lines; maxLines = -1 means no limit. When the limit is
// reached the text ends in "...".
QString ListGrid::FitCellText(const QString& text, int maxWidth, int maxLines) {
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s = sin_espacios(s);
    const FuenteLista& f = PintorListGrid::fuente_lista(*this);
    const QString salto = QStringLiteral("\r\n");
    QString result;
    QString cur;
    qsizetype brk = 0;
    int lines = 0;
    for (const QChar ch : s) {
        cur += ch;
        // Remembers the place after the latest break character, so that character stays on the
        // line it ends.
        if (!letra_ascii(ch)) brk = cur.size();
        // Measured only where it can break, so a long word without break characters costs no measuring.
        if (brk != 0 && ancho_linea(f, cur) >= maxWidth) {
            const QString linea = sin_espacios(QStringView(cur).left(brk));
            result = result.isEmpty() ? linea : result + salto + linea;
            cur = sin_espacios(QStringView(cur).mid(brk));
            brk = 0;
            // Without a limit the counter stays at 0, never equals -1, and the loop runs through
            // the whole text.
            if (maxLines != -1) ++lines;
        }
        if (lines == maxLines) break;
    }
    if (maxLines == -1) {
        if (result.isEmpty()) result = cur;
        else if (!cur.isEmpty()) result += salto + cur;
        return result;
    }
    if (lines >= maxLines) {
        // The remainder joins the last line without its final character, and the last three
        // characters then give way to the dots: "alfa beta" with "ga" left over becomes "alfa beta
        // g" and ends as "alfa bet...".
        if (!cur.isEmpty()) cur = QLatin1Char(' ') + cur.chopped(1);
        result += cur;
        // The three characters must exist to be removed; a shorter result raises the error
        // instead.
        if (result.size() < 3)
            throw ErrorBrisolvek(5, QStringLiteral("Llamada a procedimiento o argumento no válido"), QStringLiteral("ListGrid"));
        return sin_espacios(QStringView(result).left(result.size() - 3)) + QStringLiteral("...");
    }
    return result.isEmpty() ? sin_espacios(cur) : result + salto + sin_espacios(cur);
}

bool ListGrid::IsCustomPointer() const {
    return viewport()->cursor().shape() == Qt::PointingHandCursor || cursor().shape() == Qt::PointingHandCursor;
}

// ---- The surface ----

QPainter& PintorListGrid::pintor(ListGrid& g) {
    EstadoPintura& e = g.m_Pintura;
    if (e.directo) return *e.directo;
    if (!e.pintor) {
        // Something drawn over what the window shows, not over the older rows the surface holds.
        rehacer_superficie(g);
        // Drawing outside a full repaint (a header cell under the pointer, a caption) may
        // land anywhere: the next repaint clears the whole surface.
        if (!e.repintando) e.limpioDesde = EstadoPintura::kSinLimpiar;
        // At least 1 × 1, since a painter cannot be opened on an empty image.
        const QSize tamanio = g.viewport()->size().expandedTo(QSize(1, 1));
        if (g.m_Superficie.size() != tamanio) {
            g.m_Superficie = QImage(tamanio, QImage::Format_RGB32);
            g.m_Superficie.fill(qcolor_ole(g.m_BackColorBkg));
        }
        e.pintor = std::make_unique<QPainter>(&g.m_Superficie);
        // A new painter starts with a default pen, so the colour kept by poner_tinta is applied
        // here.
        e.pintor->setPen(qcolor(e.tinta));
    }
    return *e.pintor;
}

void PintorListGrid::poner_fuente(ListGrid& g, const QFont& fuente) {
    EstadoPintura& e = g.m_Pintura;
    e.fuente = fuente;
    // Only forgets the current entry; the lookup or build waits until fuente_lista is next called.
    e.lista = nullptr;
}

// The reference stays good until the cache is emptied, so it should not be held across a change of
// font.
const FuenteLista& PintorListGrid::fuente_lista(ListGrid& g) {
    EstadoPintura& e = g.m_Pintura;
    if (e.lista) return *e.lista;
    for (const auto& f : e.fuentes) {
        if (f->fuente == e.fuente) {
            e.lista = f.get();
            return *e.lista;
        }
    }
    constexpr std::size_t kMaximoFuentes = 32;
    // Emptying everything leaves no dangling pointer in the state, because this point is reached
    // only while e.lista is null.
    if (e.fuentes.size() >= kMaximoFuentes) e.fuentes.clear();
    auto nueva = std::make_unique<FuenteLista>();
    nueva->fuente = e.fuente;
    nueva->cruda = QRawFont::fromFont(e.fuente);
    const QFontMetrics fm(e.fuente);
    nueva->ascenso = fm.ascent();
    nueva->altoLinea = fm.height();
    // Codes 0 to 31 stay as spaces to keep each character's position equal to its code; their
    // glyphs are not copied to the tables.
    QString latino(256, QChar(' '));
    for (int u = 32; u < 256; ++u) latino[u] = QChar(u);
    const QList<quint32> glifos = nueva->cruda.glyphIndexesForString(latino);
    if (glifos.size() == 256) {
        const QList<QPointF> avances = nueva->cruda.advancesForGlyphIndexes(glifos);
        for (int u = 32; u < 256; ++u) {
            nueva->glifos[static_cast<std::size_t>(u)] = glifos[u];
            nueva->avances[static_cast<std::size_t>(u)] = avances[u].x();
        }
    }
    nueva->corrida.setRawFont(nueva->cruda);
    // A glyph run holds only glyphs, so underline and strike-out have to be passed on from the
    // font.
    nueva->corrida.setUnderline(e.fuente.underline());
    nueva->corrida.setStrikeOut(e.fuente.strikeOut());
    // Taken before the move, which empties nueva; the object itself keeps its address inside the
    // list.
    e.lista = nueva.get();
    e.fuentes.push_back(std::move(nueva));
    return *e.lista;
}

void PintorListGrid::poner_tinta(ListGrid& g, int rgb) {
    EstadoPintura& e = g.m_Pintura;
    // Relies on the open painter's pen still matching the stored colour, so code that changes the
    // pen must restore it.
    if (e.tinta == rgb) return;
    e.tinta = rgb;
    // With no painter open the colour is just stored, and pintor applies it when it opens one.
    if (e.directo) e.directo->setPen(qcolor(rgb));
    else if (e.pintor) e.pintor->setPen(qcolor(rgb));
}
