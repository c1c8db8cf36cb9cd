// ListGrid: measuring and the full repaint. Everything is drawn into the retained surface
// (an image) and shown in the window at once, so a half-drawn grid is never seen; a grid
// that draws only when seen draws its full repaints straight in the window when it paints.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScopeGuard>
#include <algorithm>
#include <utility>
#include <cmath>

#include "core/errores.h"
#include "core/numeros.h"
#include "grid/listgrid_formato.h"
#include "grid/listgrid_pintor.h"

using namespace ListGridCodigos;

namespace {

int redondear_par(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// ---- Measuring ----

void ListGrid::UpdateMetrics() {
    GridMetrics& m = m_Pintura.metricas;
    m.CheckBoxSize = m_DefaultRowHeight > 16 ? 16 : m_DefaultRowHeight - 4;
    m.RowTextLeft = m_RowCheckBoxes ? m.CheckBoxSize + 2 : 3;
    m.RowImageLeft = m.RowTextLeft;
    m.HasImageList = m_ImageList != nullptr;
    if (m.HasImageList) {
        m.ImageHeight = m_ImageList->ImageHeight();
        m.ImageWidth = m_ImageList->ImageWidth();
        for (const RowInfo& fila : m_RowTable) {
            if (fila.Image != 0) {
                m.RowTextLeft += m.ImageWidth + 2;
                break;
            }
        }
    }
    PintorListGrid::poner_fuente(*this, *m_FontHeader);
    m.HeaderTextHeight = QFontMetrics(m_Pintura.fuente).height();
    m.CaptionHeight = m_Caption.isEmpty() ? 0 : redondear_par(m.HeaderTextHeight * 1.5);
    m.HeaderAreaHeight = MeasureHeaderArea();
    PintorListGrid::poner_fuente(*this, *m_Font);
    const int minimo = redondear_par(ScaleAPixeles(m_MinRowHeight, m_ScaleUnits));
    m_DefaultRowHeight = std::max(minimo, m.HeaderTextHeight) + 2 * m_MinVerticalOffset + 2;
    m.TextFormatFlags = m_DisplayEllipsis ? kDtWordEllipsis : 0;
}

// ---- The repaint ----

// The state of one repaint and its steps.
struct PintorListGrid::Repintado {
    ListGrid& g;
    const GridMetrics& m;
    int fv = 0;           // first scrolled display column
    // How this repaint goes: drawn into the surface (neither), worked out without drawing
    // anything (medir), or drawn straight in the window with the painter in EstadoPintura
    // (directo), whose earlier content is unknown.
    bool medir = false;
    bool directo = false;
    bool callado = false;  // the surface remade while the window already shows it
    int grilla = 0;       // grid-line colour
    int cabecera = 0;     // header background
    int separador = 0;    // row-number separator
    int fondo = 0;        // BackColor as RGB
    int fondoPar = 0;     // BackColorEvenRows as RGB
    int derecha = 0;      // just past the last displayed column
    int ancho = 0;        // surface size
    int alto = 0;
    int fondoVentana = 0;  // BackColorBkg as RGB
    int sucioHasta = 0;   // the surface held more than the background above this y
    int topeFoco = -1;    // top of the current row when it was drawn
    int colorFila = 0;    // the row's background colour (OLE form): BackColor, or BackColorEvenRows on the band
    // The cell font: family, bold, italic and underline of the font last set on the surface.
    QString familia;
    int estilo = -1;
    QFont fuenteCelda;

    Repintado(ListGrid& grilla_, int fv_) : g(grilla_), m(grilla_.m_Pintura.metricas), fv(fv_) {}

    bool mostrada(int j) const { return columna_mostrada(g, j, fv); }
    const ColumnInfo& columna(int j) const {
        return g.m_ColumnTable[static_cast<std::size_t>(g.m_ColOrder[static_cast<std::size_t>(j)])];
    }

    void colores() {
        grilla = ListGrid::TranslateColor(g.m_GridColor);
        switch (g.m_ThemeStyle) {
        case 3:
        case 5: cabecera = ListGrid::BlendColor(g.m_ThemeCustomColorFrom, g.m_ThemeCustomColorTo, 128); break;
        case 6: cabecera = ListGrid::ShiftColor(g.m_ThemeCustomColorTo, 50); break;
        default: cabecera = ListGrid::TranslateColor(ole(0x8000000F)); break;
        }
        separador = ListGrid::ShiftColor(cabecera, -40);
        fondo = ListGrid::TranslateColor(g.m_BackColor);
        fondoPar = g.m_BackColorEvenRowsEnabled ? ListGrid::TranslateColor(g.m_BackColorEvenRows) : fondo;
    }

    // The surface of the window's size, and how far down it holds more than the background
    // colour: the phases below clear, of that, what they do not cover.
    void superficie() {
        cerrar(g);
        EstadoPintura& e = g.m_Pintura;
        const QSize tamanio = g.viewport()->size().expandedTo(QSize(1, 1));
        ancho = tamanio.width();
        alto = tamanio.height();
        fondoVentana = ListGrid::TranslateColor(g.m_BackColorBkg);
        if (medir || directo) {
            sucioHasta = alto;
            e.repintando = directo;
            return;
        }
        if (g.m_Superficie.size() != tamanio) {
            g.m_Superficie = QImage(tamanio, QImage::Format_RGB32);
            e.limpioDesde = EstadoPintura::kSinLimpiar;
        }
        if (e.fondoLimpio != fondoVentana) e.limpioDesde = EstadoPintura::kSinLimpiar;
        sucioHasta = std::min(e.limpioDesde, alto);
        e.repintando = true;
    }

    // Clears the rectangle to the background colour, within the part that held more than it.
    void limpiar(int x0, int y0, int x1, int y1) {
        if (medir) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, ancho);
        y1 = std::min(y1, sucioHasta);
        if (x1 <= x0) return;
        if (directo) {
            y0 = std::max(y0, 0);
            if (y1 > y0) pintor(g).fillRect(x0, y0, x1 - x0, y1 - y0, qcolor(fondoVentana));
            return;
        }
        const QRgb px = qcolor(fondoVentana).rgba();
        for (int y = std::max(y0, 0); y < y1; ++y) std::fill_n(reinterpret_cast<QRgb*>(g.m_Superficie.scanLine(y)) + x0, x1 - x0, px);
    }

    // The y below the rows the loop of `filas` draws.
    int fin_de_filas() const {
        int y = m.HeaderAreaHeight;
        for (int i = g.m_RowFirstVisible; i <= g.LastRow(); ++i) {
            const RowInfo& r = g.FilaEn(i);
            if (!r.GroupHeader && !r.Visible) continue;
            y += r.Height;
            if (y > alto) break;
        }
        return y;
    }

    // Clears what the rows will not cover: each drawn row paints its band from the row-number
    // column to the last column's right edge, one pixel down (the first row's top line is the
    // header's last cleared line), unless the focus bar of a selected row is not drawn.
    void limpiar_fuera_de_filas() {
        const bool cubiertas = g.m_FocusRowHighlightStyle >= 0 && g.m_FocusRowHighlightStyle <= 2;
        if (!cubiertas) {
            limpiar(0, m.HeaderAreaHeight, ancho, alto);
            return;
        }
        const int arriba = m.HeaderAreaHeight + 1;
        const int abajo = fin_de_filas();
        limpiar(0, m.HeaderAreaHeight, ancho, arriba);
        limpiar(0, arriba, g.m_RowNumberWidth, abajo);
        limpiar(derecha, arriba, ancho, abajo);
        limpiar(0, abajo, ancho, alto);
    }

    void encabezado();

    // The end of a repaint: what lies below `fin` is background only; the window shows
    // again what may have changed, down to the lower of the old and the new drawing.
    void presentar(int fin) {
        EstadoPintura& e = g.m_Pintura;
        e.repintando = false;
        if (medir) {
            // Nothing drawn: the whole window paints it (what it showed below is unknown).
            e.superficieVieja = true;
            g.viewport()->update();
            return;
        }
        if (directo) return;
        // Below the last drawn line, texts, check boxes and wide lines may reach one line further.
        int margen = std::max({g.m_GridLineWidth, m.CheckBoxSize, g.m_DefaultRowHeight});
        for (const auto& f : e.fuentes) margen = std::max(margen, f->altoLinea);
        fin = std::clamp(fin + margen + 2, 0, alto);
        e.limpioDesde = fin;
        e.fondoLimpio = fondoVentana;
        e.superficieVieja = false;
        if (callado) {
            cerrar(g);
            return;
        }
        g.PresentarSuperficie(QRect(0, 0, ancho, std::max(fin, sucioHasta)));
    }

    void poner_fuente_celda(const QString& nombre, int bits) {
        if (bits == estilo && nombre == familia) return;
        familia = nombre;
        estilo = bits;
        QFont f = *g.m_Font;
        if (!nombre.isEmpty()) f.setFamily(nombre);
        f.setBold(bits & kCeldaNegrita);
        f.setItalic(bits & kCeldaCursiva);
        f.setUnderline(bits & kCeldaSubrayada);
        poner_fuente(g, f);
    }

    // The row check box, a cell check box: the style's, or the drawn one.
    void casilla(const Rectangulo& r, bool marcada) {
        if (!g.DrawThemePart(QStringLiteral("Button"), 3, marcada ? 5 : 0, r)) marco_casilla(g, r, marcada);
    }

    // Image `indice` (sign ignored) of the image list at (x, y); tinted as selected in style 2.
    void imagen(int indice, int x, int y, bool seleccionada) {
        if (!g.m_ImageList) return;
        QPixmap px = g.m_ImageList->imagen(std::abs(indice));
        if (px.isNull()) return;
        if (seleccionada) {
            QPainter tinte(&px);
            tinte.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            QColor c = qcolor_ole(g.m_BackColorSel);
            c.setAlpha(128);
            tinte.fillRect(px.rect(), c);
        }
        pintor(g).drawPixmap(x, y, px);
    }

    void numeros_de_fila(int i, int y, int H) {
        g.DrawRect({0, y, g.m_RowNumberWidth, y + H}, cabecera, true);
        poner_tinta(g, ListGrid::TranslateColor(g.m_ForeColorHdr));
        g.DrawCellText(QString::number(i + 1), -1, {0, y, g.m_RowNumberWidth - 3, y + H}, kDtCenter | kDtVCenter | kDtSingleLine);
    }

    // The focus bar of a selected row (or the band of an unselected one).
    void fondo_de_fila(const RowInfo& r, int y, int H, bool seleccionada, int banda) {
        if (!seleccionada) {
            g.DrawRect({g.m_RowNumberWidth, y + 1, derecha, y + H + 1}, banda, true);
            return;
        }
        int inicio = g.m_RowNumberWidth;
        if (fv == 0 && !g.m_ColumnTable.empty()) {
            const int prefijo = std::min(g.m_ColumnTable[0].WidthPx, m.RowTextLeft);
            g.DrawRect({g.m_RowNumberWidth, y + 1, g.m_RowNumberWidth + prefijo, y + H + 1}, banda, true);
            inicio = g.m_RowNumberWidth + prefijo;
        }
        const Rectangulo barra{inicio - 1, y + 1, derecha, y + H + 1};
        int c = ListGrid::TranslateColor(g.m_BackColorSel);
        if (g.m_AlphaBlendSelection) {
            int b = g.m_BackColor;
            if (!r.Cells.empty())
                if (const CellFormat* f = g.FormatoDe(r.Cells[0])) b = f->BackColor;
            c = b == g.m_BackColor ? ListGrid::BlendColor(c, fondo, 150) : ListGrid::BlendColor(ListGrid::TranslateColor(b), fondo, 150);
        }
        switch (g.m_FocusRowHighlightStyle) {
        case 0: g.DrawRect(barra, c, true); break;
        case 1: g.GradientFillRect(barra, c, fondo, true); break;
        case 2: g.GradientFillRect(barra, c, fondo, false); break;
        default: break;
        }
        poner_tinta(g, ListGrid::TranslateColor(g.m_ForeColorSel));
    }

    void celda(int i, int j, const RowInfo& r, int x, int y, bool seleccionada);
    int filas(int& detenida);
    void totales(int y);
    void lineas_verticales(int yb);
    void foco(bool omitir);
};

void PintorListGrid::Repintado::celda(int i, int j, const RowInfo& r, int x, int y, bool seleccionada) {
    const int indice = g.m_ColOrder[static_cast<std::size_t>(j)];
    const ColumnInfo& c = columna(j);
    const CellInfo& cell = r.Cells[static_cast<std::size_t>(indice)];
    const CellFormat* formato = g.FormatoDe(cell);
    const int W = c.WidthPx;
    const int H = r.Height;
    const Rectangulo R{x, y, x + W, y + H};
    QPainter& p = pintor(g);

    // The text colour: the cell's own, or the selection's on the focus bar. Set once a cell:
    // the pen changes only where the colour does.
    const int foreCelda = formato ? formato->ForeColor : g.m_ForeColor;
    int fondoCelda = colorFila;
    if (!seleccionada) {
        const int backCelda = formato ? formato->BackColor : g.m_BackColor;
        if (backCelda != g.m_BackColor) {
            g.DrawRect(R, ListGrid::TranslateColor(backCelda), true);
            fondoCelda = backCelda;
        }
    }
    const bool propia = !seleccionada || g.m_FocusRowHighlightKeepTextForecolor;
    // Text on a fixed background (the band, a cell's own colour) takes a fixed colour too: the
    // desktop's text colour may be made for a dark background, and vanish on a light band.
    const int tinta = !seleccionada ? ListGrid::TintaSobre(foreCelda, fondoCelda) : propia ? foreCelda : g.m_ForeColorSel;
    poner_tinta(g, ListGrid::TranslateColor(tinta));

    const bool grupo = r.GroupHeader;
    const QPixmap* imagenCelda = nullptr;
    if (r.Extra) {
        const auto it = r.Extra->CellPictures.find(indice);
        if (it != r.Extra->CellPictures.end() && !it->second.isNull()) imagenCelda = &it->second;
    }
    // Only what may spill out of the cell needs the clip.
    const bool recortar = !g.m_DisplayEllipsis || imagenCelda || c.DataType == kTipoProgreso ||
                          (g.m_AllowWordWrap && (cell.Flags & kAjusteLinea)) || (j == 0 && m.RowTextLeft > 3) ||
                          (formato && formato->Image != 0);
    if (recortar) p.setClipRect(R.q());

    Rectangulo T{x + 3, y, x + W - 3, y + H};
    if (j == 0) {
        T.left = g.m_RowNumberWidth + m.RowTextLeft + 3;
        if (g.m_RowCheckBoxes && !grupo)
            casilla({g.m_RowNumberWidth + 3, y, g.m_RowNumberWidth + m.CheckBoxSize, y + H}, r.Flags & kFilaMarcada);
        if (m.HasImageList && r.Image != 0) {
            const int dy = g.m_CenterRowImage ? (H - m.ImageHeight) / 2 : g.m_MinVerticalOffset;
            imagen(r.Image, m.RowImageLeft + g.m_RowNumberWidth, y + dy, seleccionada && g.m_ApplySelectionToImages);
        }
    }

    if (c.DataType == kTipoCasilla) {
        if (!grupo) {
            Rectangulo caja;
            g.GetItemRect(i, j, y, caja, 1);
            casilla(caja, cell.Flags & kCeldaMarcada);
        }
        if (recortar) p.setClipping(false);
        return;
    }
    if (c.DataType == kTipoBoton && !grupo) {
        T = R;
        const bool pulsado = g.m_ButtonDown && g.m_PressRowPos == i && g.m_CurrentCol == j;
        g.DrawThemeButton(T, pulsado ? 3 : 1);
        poner_tinta(g, ListGrid::TranslateColor(ole(0x80000012)));
    }
    if (c.DataType == kTipoProgreso && !grupo) {
        const int v = cell.Flags;
        if (v > 0) {
            const int w = redondear_par((W - 2) / 100.0 * v);
            g.DrawRect({x + 2, y + 2, x + w, y + H - 2}, ListGrid::TranslateColor(g.m_CellProgressBarColor), true);
        }
        T = {x + 3, y, x + W - 3, y + H};
    }

    const bool progreso = c.DataType == kTipoProgreso && !grupo;
    poner_fuente_celda(formato ? formato->FontName : g.m_Font->family(), progreso ? 0 : cell.Flags & (kCeldaNegrita | kCeldaCursiva | kCeldaSubrayada));

    QString s = g.FormatearTexto(r.texto(indice), c.Format);
    int fmt = cell.Alignment;
    int img = formato ? formato->Image : 0;
    const int avail = W - 15 - ((img != 0 || (j == 0 && r.Image != 0)) ? m.ImageWidth : 0);
    bool multi = s.contains(QLatin1Char('\r'));
    const bool ajuste = g.m_AllowWordWrap && (cell.Flags & kAjusteLinea);
    if (ajuste && g.m_MinRowHeight > 0 && !multi) {
        s = g.FitCellText(s, avail, -1);
        multi = s.contains(QLatin1Char('\r'));
    }
    if (ajuste) {
        const Rectangulo linea = g.DrawCellText(s, -1, {0, 0, 0, 0}, kDtCalcRect | kDtSingleLine);
        if ((linea.right + 6 > avail && g.m_DefaultRowHeight < H) || multi) {
            const Rectangulo medido = g.DrawCellText(s, -1, {0, 0, avail, H}, kDtCalcRect | kDtWordBreak);
            fmt = kDtWordBreak;
            img = medido.alto() > m.HeaderTextHeight ? g.m_ExpandRowImage : 0;
            T.top += g.m_MinVerticalOffset;
        }
    }

    if (imagenCelda) {
        Rectangulo P;
        g.GetItemRect(i, j, y, P, 0);
        const double q = static_cast<double>(imagenCelda->height()) / std::max(imagenCelda->width(), 1);
        double pw = P.ancho();
        double ph = P.alto();
        if (pw > 0 && ph / pw > q) ph = q * pw;
        else if (q > 0) pw = ph / q;
        const int n = imagenCelda->width();
        const int a = c.ImageAlignment;
        if (a == 5 && n < W) P.left += redondear_par(std::fabs(W - pw)) / 2 - 2;
        else if ((a == 2 || a == 6 || a == 10) && n < W) P.left += W - n - 5;
        p.drawPixmap(QRect(P.left, P.top, static_cast<int>(pw), static_cast<int>(ph)), *imagenCelda);
    } else if (img != 0 && m.HasImageList) {
        Rectangulo I;
        g.GetItemRect(i, j, y, I, 2);
        const int iw = I.ancho();
        const int mvo = g.m_MinVerticalOffset;
        int dy = 0;
        switch (c.ImageAlignment) {
        case 0: case 1: dy = mvo; T.left += iw; break;
        case 8: case 9: dy = H - m.ImageHeight - mvo; T.left += iw; break;
        case 4: dy = (H - m.ImageHeight) / 2; T.left += iw; break;
        case 2: dy = mvo; T.right -= iw; break;
        case 10: dy = H - m.ImageHeight - mvo; T.right -= iw; break;
        case 6: dy = (H - m.ImageHeight) / 2; T.right -= iw; break;
        case 5: dy = (H - m.ImageHeight - mvo) / 2; break;  // centred: the text keeps its rectangle
        default: break;
        }
        if (I.left >= 0) imagen(img, I.left, y + dy, seleccionada && g.m_ApplySelectionToImages);
    }

    g.DrawCellText(s, -1, T, fmt);
    if (recortar) p.setClipping(false);
}

// The row loop; answers the y below the last drawn row and the display row it stopped at.
int PintorListGrid::Repintado::filas(int& detenida) {
    const int ultima = g.LastRow();
    bool banda = false;
    for (int i = g.m_RowFirstVisible; i <= ultima; ++i) {
        if (g.FilaEn(i).Visible) {
            banda = (i % 2) == 1;
            break;
        }
    }
    int y = m.HeaderAreaHeight;
    detenida = ultima + 1;
    const int columnas = static_cast<int>(g.m_ColOrder.size());
    for (int i = g.m_RowFirstVisible; i <= ultima; ++i) {
        const RowInfo& r = g.FilaEn(i);
        if (!r.GroupHeader && !r.Visible) continue;
        const int H = r.Height;
        banda = !banda;
        const int colorBanda = banda ? fondo : fondoPar;
        colorFila = banda || !g.m_BackColorEvenRowsEnabled ? g.m_BackColor : g.m_BackColorEvenRows;
        if (i == g.m_CurrentRow) topeFoco = y;
        if (!medir) {
            if (g.m_ShowRowNumbers) numeros_de_fila(i, y, H);
            const bool seleccionada = (g.m_MultiSelect > 0 || g.m_FocusRowHighlight) && (r.Flags & kFilaSeleccionada);
            fondo_de_fila(r, y, H, seleccionada, colorBanda);
            int x = g.m_RowNumberWidth;
            for (int j = 0; j < columnas; ++j) {
                if (!mostrada(j)) continue;
                celda(i, j, r, x, y, seleccionada);
                x += columna(j).WidthPx;
                if (x > ancho) break;
            }
            if (g.m_GridLines == 1 || g.m_GridLines == 3) g.DrawLine(g.m_RowNumberWidth, y, derecha, y, grilla, g.m_GridLineWidth);
            if (g.m_ShowRowNumbers) g.DrawLine(0, y, g.m_RowNumberWidth, y, separador, g.m_GridLineWidth);
        }
        y += H;
        if (y > alto) {
            detenida = i;
            break;
        }
    }
    return y;
}

void PintorListGrid::Repintado::totales(int y) {
    const int alto = g.m_DefaultRowHeight;
    poner_tinta(g, ListGrid::TranslateColor(g.m_ForeColorHdr));
    g.DrawHeaderFace({0, y + 1, derecha, y + alto + 1}, 1, kCaraTotales);
    g.DrawLine(0, y, derecha, y, ListGrid::TranslateColor(g.m_ForeColorHdr), g.m_GridLineWidth);
    poner_fuente(g, *g.m_Font);
    estilo = -1;
    int x = g.m_RowNumberWidth;
    for (int j = 0; j < static_cast<int>(g.m_ColOrder.size()); ++j) {
        if (!mostrada(j)) continue;
        const int indice = g.m_ColOrder[static_cast<std::size_t>(j)];
        const ColumnInfo& c = columna(j);
        const TotalsEntry& total = g.m_TotalsEntries[static_cast<std::size_t>(indice)];
        QString s;
        if (c.DataType == kTipoNumero) {
            s = g.TotalsLineText(indice);
            if (!total.Caption.isEmpty()) s = total.Caption + QLatin1Char(' ') + s;
        } else {
            s = total.Caption;
        }
        if (!s.isEmpty()) g.DrawCellText(s, -1, {x + 3, y + 3, x + c.WidthPx - 3, y + alto}, c.Alignment);
        x += c.WidthPx;
    }
}

void PintorListGrid::Repintado::lineas_verticales(int yb) {
    int x = g.m_RowNumberWidth;
    bool bordeCongeladas = g.m_FreezeAtCol >= 0;
    for (int j = 0; j < static_cast<int>(g.m_ColOrder.size()); ++j) {
        if (!mostrada(j)) continue;
        int grosor = g.m_GridLineWidth;
        if (bordeCongeladas && j > g.m_FreezeAtCol) {
            grosor *= 2;
            bordeCongeladas = false;
        }
        g.DrawLine(x, m.HeaderAreaHeight, x, yb, grilla, grosor);
        x += columna(j).WidthPx;
    }
    g.DrawLine(x, m.HeaderAreaHeight, x, yb, grilla, g.m_GridLineWidth);
}

void PintorListGrid::Repintado::foco(bool omitir) {
    if (g.m_CurrentRow == -1 || g.m_FocusRectMode == 0 || omitir || topeFoco < 0) return;
    const int H = g.FilaEn(g.m_CurrentRow).Height;
    Rectangulo r{1, topeFoco + 1, derecha, topeFoco + H};
    if (g.m_FocusRectMode == 2) {
        r.right = r.left = 0;
        g.GetCellRect(g.m_CurrentCol, r);
    }
    if (r.right <= g.m_RowNumberWidth) return;
    const int fc = g.m_FocusRowHighlight ? ListGrid::TranslateColor(g.m_FocusRectColor) : ListGrid::AdjustColor(g.m_BackColorSel, -50);
    switch (g.m_FocusRectStyle) {
    case 0: {
        QPainter& p = pintor(g);
        p.save();
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen punteado(Qt::white, 1);
        punteado.setDashPattern({1, 1});
        p.setPen(punteado);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.left, r.top, r.ancho() - 1, r.alto() - 1);
        p.restore();
        break;
    }
    case 1:
        for (int k = -1; k <= 1; ++k) g.DrawRect({r.left + k, r.top + k, r.right - k, r.bottom - k}, fc, false);
        break;
    case 2: g.DrawRect(r, fc, false); break;
    default: break;
    }
}

// The header phase: the caption bar and the column headers over the cleared top of the
// surface, or, drawn from the same as last time, that top as the last repaint drew it.
void PintorListGrid::Repintado::encabezado() {
    EstadoPintura& e = g.m_Pintura;
    ClaveEncabezado clave;
    clave.ancho = ancho;
    clave.alto = m.HeaderAreaHeight;
    clave.alturaTitulo = m.CaptionHeight;
    clave.fondo = fondoVentana;
    clave.formatoTexto = m.TextFormatFlags;
    clave.titulo = g.m_Caption;
    clave.alineacionTitulo = g.m_CaptionAlignment;
    if (!g.m_Caption.isEmpty()) clave.derechaTitulo = g.DerechaTitulo();
    clave.fuente = *g.m_FontHeader;
    clave.tinta = g.m_ForeColorHdr;
    clave.tema = g.m_ThemeStyle;
    clave.colorDesde = g.m_ThemeCustomColorFrom;
    clave.colorHasta = g.m_ThemeCustomColorTo;
    clave.estilosDelSistema = e.IsXPOrLater;
    clave.estilo = g.style();
    clave.paleta = g.palette().cacheKey();
    clave.paletaAplicacion = QGuiApplication::palette().cacheKey();
    clave.entorno = e.entorno;
    clave.habilitada = g.isEnabled();
    clave.activa = g.isActiveWindow();
    clave.anchoNumeros = g.m_RowNumberWidth;
    clave.numeros = g.m_ShowRowNumbers;
    clave.cabeceras = g.m_ColumnHeaders;
    clave.lineas = g.m_ColumnHeaderLines;
    clave.clave1 = g.m_SortKey1;
    clave.clave2 = g.m_SortKey2;
    clave.interactiva = g.m_AllowColumnSort || g.m_AllowColumnSwap || g.m_AllowColumnDrag;
    clave.origen = g.m_SwapFromPos != -1 ? g.m_SwapFromPos : g.m_DragFromPos;
    clave.raton = clave.origen != -1 ? g.m_MouseColPos : -1;
    clave.columnas.reserve(g.m_ColOrder.size());
    for (int j = 0; j < static_cast<int>(g.m_ColOrder.size()); ++j) {
        if (!mostrada(j)) continue;
        const ColumnInfo& c = columna(j);
        clave.columnas.push_back({g.m_ColOrder[static_cast<std::size_t>(j)], c.WidthPx, c.Alignment, c.SortOrder, c.Caption});
    }
    // The band kept reaches below the headers as far as their texts may: what the header
    // phase leaves there is under the rows too.
    const int banda = std::min(m.HeaderAreaHeight + std::max(g.m_ColumnHeaderLines, 1) * m.HeaderTextHeight + 2, alto);
    const bool igual = clave == e.claveEncabezado && e.encabezado.size() == QSize(ancho, banda);
    derecha = g.ColocarCabeceras();
    if (medir) return;
    if (igual) {
        limpiar_fuera_de_filas();
        if (directo) pintor(g).drawImage(0, 0, e.encabezado);
        else std::copy_n(e.encabezado.constBits(), e.encabezado.sizeInBytes(), g.m_Superficie.bits());
        pintor(g);
        return;
    }
    if (directo) {
        // The band drawn on a picture of its own, kept for the next repaints.
        QImage cabecera(ancho, banda, QImage::Format_RGB32);
        cabecera.fill(qcolor(fondoVentana));
        QPainter* const ventana = e.directo;
        {
            QPainter enBanda(&cabecera);
            enBanda.setPen(qcolor(e.tinta));
            e.directo = &enBanda;
            g.DrawCaption();
            g.DrawColumnHeaders(false);
            e.directo = ventana;
        }
        ventana->setPen(qcolor(e.tinta));
        e.encabezado = std::move(cabecera);
        e.claveEncabezado = std::move(clave);
        limpiar_fuera_de_filas();
        ventana->drawImage(0, 0, e.encabezado);
        return;
    }
    limpiar(0, 0, ancho, banda);
    limpiar_fuera_de_filas();
    pintor(g);
    g.DrawCaption();
    g.DrawColumnHeaders(false);
    e.encabezado = g.m_Superficie.copy(0, 0, ancho, banda);
    e.claveEncabezado = std::move(clave);
}

int PintorListGrid::pintar(ListGrid& g, bool omitirFoco) { return repintar(g, omitirFoco, Modo::Superficie); }

int PintorListGrid::medir(ListGrid& g) { return repintar(g, false, Modo::Medir); }

// A repaint that fails leaves the rest unpainted, as DrawGrid's does; the grid keeps working.
void PintorListGrid::pintar_en(ListGrid& g, QPainter& p, bool omitirFoco) {
    EstadoPintura& e = g.m_Pintura;
    cerrar(g);
    p.setPen(qcolor(e.tinta));
    e.directo = &p;
    const auto fin = qScopeGuard([&e] {
        e.directo = nullptr;
        e.repintando = false;
    });
    try {
        repintar(g, omitirFoco, Modo::Directo);
    } catch (const ErrorBrisolvek&) {
    }
}

void PintorListGrid::rehacer_superficie(ListGrid& g) {
    EstadoPintura& e = g.m_Pintura;
    if (!e.superficieVieja || e.repintando) return;
    try {
        repintar(g, false, Modo::Callado);
    } catch (const ErrorBrisolvek&) {
        cerrar(g);
        e.repintando = false;
        e.limpioDesde = EstadoPintura::kSinLimpiar;
        e.superficieVieja = false;
    }
}

int PintorListGrid::repintar(ListGrid& g, bool omitirFoco, Modo modo) {
    int fv = g.GetScrollPos(0);
    if (fv < g.m_FreezeAtCol) {
        fv = g.m_FreezeAtCol + 1;
        g.SetScrollPos(0, fv);
    }
    Repintado rp(g, fv);
    rp.medir = modo == Modo::Medir;
    rp.directo = modo == Modo::Directo;
    rp.callado = modo == Modo::Callado;
    rp.colores();
    rp.superficie();
    const QFont fuenteAntes = g.m_Pintura.fuente;
    const int ultima = g.LastRow();
    if (ultima == -1) {
        rp.limpiar(0, 0, rp.ancho, rp.alto);
        if (!rp.medir) {
            pintor(g);
            g.DrawCaption();
            g.DrawColumnHeaders(false);
        }
        rp.presentar(rp.m.HeaderAreaHeight);
        return -1;
    }
    g.m_RowFirstVisible = std::min(g.GetScrollPos(1), ultima);
    const int n = g.RowsPerPage();
    int last = std::min(g.m_RowFirstVisible + n, ultima);

    // After a Down key with rows of unequal height, keep the current row in view.
    if ((g.m_AllowWordWrap || g.m_AllowRowResizing) && g.m_CurrentRow > 0 && g.m_LastKey == 40) {
        const int avail = redondear_par(g.VisibleHeight() / static_cast<double>(kTwipsPorPixel) - rp.m.HeaderAreaHeight);
        int used = g.m_TotalsLineShow ? g.m_DefaultRowHeight : 0;
        int span = g.m_RowFirstVisible;
        for (int i = g.m_RowFirstVisible; i <= last; ++i) {
            const RowInfo& r = g.FilaEn(i);
            if (r.Visible) {
                span += redondear_par(static_cast<double>(r.Height) / std::max(g.m_DefaultRowHeight, 1));
                used += r.Height;
            }
            if (i == g.m_CurrentRow) break;
        }
        if (span > last && used > avail) {
            g.m_RowFirstVisible = std::min(g.m_RowFirstVisible + span - last, g.m_CurrentRow);
            g.SetScrollPos(1, g.m_RowFirstVisible);
            last = g.m_RowFirstVisible + n;
        }
    }
    last = std::min(last, ultima);

    if (g.m_ShowRowNumbers) {
        const int numero = g.m_ShowRowNumbersVary ? last + 1 : ultima + 1;
        g.m_RowNumberWidth = std::max(19, redondear_par(QFontMetrics(*g.m_Font).horizontalAdvance(QString::number(numero)) + 5));
    } else {
        g.m_RowNumberWidth = 0;
    }

    rp.encabezado();
    int detenida = 0;
    const int y = rp.filas(detenida);
    const bool todas = detenida > ultima;
    g.m_RowLastVisible = std::min(detenida, ultima);
    const bool espacio = rp.alto > y || detenida >= ultima;

    int yb = y;
    if (g.m_TotalsLineShow) {
        if (todas) {
            if (!rp.medir) rp.totales(y);
            yb = y + g.m_DefaultRowHeight + 1;
        }
    } else if (!rp.medir) {
        g.DrawLine(0, y, rp.derecha, y, rp.grilla, g.m_GridLineWidth);
    }
    if (!rp.medir) {
        if (g.m_GridLines == 1 || g.m_GridLines == 2) rp.lineas_verticales(yb);
        rp.foco(omitirFoco);
    }
    poner_fuente(g, fuenteAntes);
    rp.presentar(std::max(yb, y));
    return espacio ? g.m_RowLastVisible : kSinAviso;
}

void ListGrid::DrawGrid(bool redraw, bool omitFocusRect) {
    // A repaint asked for while one runs is dropped. Scroll-bar changes reach the grid at
    // once, so the repaint reads the positions as they are now.
    if (m_Painting) return;
    if (redraw && m_DibujarAlVerse && !isVisible()) {
        m_DibujoDiferido = true;
        m_RepaintPending = false;
        return;
    }
    m_Painting = true;
    m_RepaintPending = !redraw;
    if (!redraw) {
        m_Painting = false;
        return;
    }
    m_DibujoDiferido = false;
    ++m_PintadasRealizadas;
    // On screen, such a grid works its rows out now and draws them straight in the window
    // when it paints, instead of into its surface to be copied there.
    const bool enPantalla = m_DibujarAlVerse;
    int aviso = PintorListGrid::kSinAviso;
    try {
        if (enPantalla) {
            aviso = PintorListGrid::medir(*this);
            m_PintarEnPantalla = true;
            m_OmitirFocoEnPantalla = omitFocusRect;
        } else {
            aviso = PintorListGrid::pintar(*this, omitFocusRect);
        }
    } catch (const ErrorBrisolvek&) {
        // A step that fails leaves the rest unpainted; the grid keeps working.
        m_Pintura.repintando = false;
        m_Pintura.limpioDesde = EstadoPintura::kSinLimpiar;
        PresentarSuperficie();
    }
    m_Painting = false;
    // The end of the rows is on screen (-1: a grid without rows).
    if (aviso != PintorListGrid::kSinAviso) lanzar(eventos.RequestRowData, aviso);
}

void ListGrid::DibujarDiferido() {
    if (!m_DibujoDiferido || !m_Redraw) return;
    // What was drawn into the surface meanwhile (a cell, a mouse mark) is drawn over whole.
    m_Pintura.limpioDesde = EstadoPintura::kSinLimpiar;
    const bool alVerse = std::exchange(m_DibujarAlVerse, false);
    UpdateMetrics();
    DrawGrid(true);
    m_DibujarAlVerse = alVerse;
}

void ListGrid::PresentarSuperficie() {
    PintorListGrid::cerrar(*this);
    viewport()->update();
}

void ListGrid::PresentarSuperficie(const QRect& cambio) {
    PintorListGrid::cerrar(*this);
    viewport()->update(cambio);
}

QString ListGrid::FormatearTexto(QStringView texto, const QString& formato) const {
    return ListGridFormato::formatear(texto, formato);
}

int ListGrid::AnchoTexto(const QString& texto, const QFont& fuente) const {
    return QFontMetrics(fuente).horizontalAdvance(texto);
}

void ListGrid::paintEvent(QPaintEvent* evento) {
    // Also a grab of a grid not on screen shows its rows.
    DibujarDiferido();
    PintorListGrid::cerrar(*this);
    QPainter p(viewport());
    if (std::exchange(m_PintarEnPantalla, false) && evento->region().contains(viewport()->rect())) {
        m_Painting = true;
        PintorListGrid::pintar_en(*this, p, m_OmitirFocoEnPantalla);
        m_Painting = false;
        return;
    }
    PintorListGrid::rehacer_superficie(*this);
    // Only what changed: the rest of the window already shows the surface.
    const QRect cambio = evento->rect();
    const QRect cubierto = cambio & m_Superficie.rect();
    if (!cubierto.isEmpty()) p.drawImage(cubierto.topLeft(), m_Superficie, cubierto);
    // The window has no erased background: what the surface does not cover yet (a grid grown
    // since its last repaint) shows the window's own background, as an erased window would.
    const QRegion fuera = QRegion(cambio) - QRegion(m_Superficie.rect());
    if (!fuera.isEmpty()) {
        const QBrush fondo = viewport()->palette().brush(viewport()->backgroundRole());
        for (const QRect& r : fuera) p.fillRect(r, fondo);
    }
}
