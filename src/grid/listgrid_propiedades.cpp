// ListGrid: appearance and behaviour properties and what setting each one does besides
// storing it. Every setter of a saved property reports its key through PropertyChanged.
#include <QLineEdit>

#include "grid/listgrid.h"
#include "grid/listgrid_pintor.h"
#include "grid/listgrid_texto.h"

using namespace ListGridCodigos;

// Property setters share one path here: store the value, report the key, then ask for the drawing
// named by an Efecto. The value is in place before Notificar runs, so a handler of the report
// already reads the new state. No old value is compared, so setting the same value again reports
// and draws again. Setters that need new metrics, a new theme or a scroll correction pass
// Efecto::Ninguno and do that work themselves afterwards. A few others, such as the font and image
// setters, write their field directly.
template <class T>
void ListGrid::Poner(T& campo, const T& valor, const char* clave, Efecto efecto) {
    campo = valor;
    if (clave) Notificar(clave);
    Aplicar(efecto);
}

// Repintar calls DrawGrid in every case and hands it the redraw state, while Refrescar leaves the
// decision to RefreshIfRedraw. Ninguno matches neither branch and draws nothing.
void ListGrid::Aplicar(Efecto efecto) {
    if (efecto == Efecto::Repintar) DrawGrid(m_RedrawOn);
    else if (efecto == Efecto::Refrescar) RefreshIfRedraw();
}

// ---- Allow-flags ----

void ListGrid::SetAllowColumnDrag(bool valor) {
    Poner(m_AllowColumnDrag, valor, "ColumnDrag", Efecto::Ninguno);
    // Dragging and swapping exclude each other, and ArrastrarConBoton in the mouse code relies on
    // at most one being on. The other flag is cleared directly, so only the key of this one is
    // reported. Turning dragging off does not turn swapping on.
    if (valor) m_AllowColumnSwap = false;
}
void ListGrid::SetAllowColumnSwap(bool valor) {
    Poner(m_AllowColumnSwap, valor, "ColumnSwap", Efecto::Ninguno);
    if (valor) m_AllowColumnDrag = false;
}
void ListGrid::SetAllowColumnHover(bool valor) {
    Poner(m_AllowColumnHover, valor, "HotHeaderTracking", Efecto::Ninguno);
    // Only turning tracking off draws: a header still shown hot would otherwise keep that look,
    // because mouse moves no longer repaint headers for hovering.
    if (!valor) DrawColumnHeaders(false);
}
void ListGrid::SetAllowColumnResizing(bool valor) { Poner(m_AllowColumnResizing, valor, "AllowColumnResizing", Efecto::Ninguno); }
void ListGrid::SetAllowColumnSort(bool valor) { Poner(m_AllowColumnSort, valor, "ColumnSort", Efecto::Ninguno); }
void ListGrid::SetAllowDelete(bool valor) { Poner(m_AllowDelete, valor, "AllowDelete", Efecto::Ninguno); }
void ListGrid::SetAllowEdit(bool valor) {
    Poner(m_AllowEdit, valor, "Editable", Efecto::Ninguno);
    // Mode 0 becomes 2 when editing is allowed. Any other mode stays, and turning editing off
    // later does not bring 0 back.
    if (valor && m_FocusRectMode == 0) m_FocusRectMode = 2;
}
void ListGrid::SetAllowInsert(bool valor) { Poner(m_AllowInsert, valor, "AllowInsert", Efecto::Ninguno); }
void ListGrid::SetAllowRowResizing(bool valor) { Poner(m_AllowRowResizing, valor, "AllowRowResizing", Efecto::Ninguno); }
void ListGrid::SetAllowWordWrap(bool valor) { Poner(m_AllowWordWrap, valor, "AllowWordWrap", Efecto::Repintar); }

// ---- Colours ----

void ListGrid::SetAlphaBlendSelection(bool valor) { Poner(m_AlphaBlendSelection, valor, "AlphaBlendSelection", Efecto::Refrescar); }
void ListGrid::SetApplySelectionToImages(bool valor) {
    Poner(m_ApplySelectionToImages, valor, "ApplySelectionToImages", Efecto::Repintar);
}
void ListGrid::SetBackColor(int valor) { Poner(m_BackColor, valor, "BackColor", Efecto::Repintar); }
void ListGrid::SetBackColorBkg(int valor) { Poner(m_BackColorBkg, valor, "BackColorBkg", Efecto::Refrescar); }
void ListGrid::SetBackColorEdit(int valor) { Poner(m_BackColorEdit, valor, "BackColorEdit", Efecto::Ninguno); }
// Stored and reported only. No drawing is asked for here, unlike SetBackColor, so a caller that
// wants to see the new colour at once has to cause a draw.
void ListGrid::SetBackColorEvenRows(int valor) { Poner(m_BackColorEvenRows, valor, "BackColorEvenRows", Efecto::Ninguno); }
void ListGrid::SetBackColorEvenRowsEnabled(bool valor) {
    Poner(m_BackColorEvenRowsEnabled, valor, "BackColorEvenRowsEnabled", Efecto::Ninguno);
}
void ListGrid::SetBackColorSel(int valor) { Poner(m_BackColorSel, valor, "BackColorSel", Efecto::Refrescar); }
void ListGrid::SetCellProgressBarColor(int valor) { Poner(m_CellProgressBarColor, valor, "ProgressBarColor", Efecto::Repintar); }
void ListGrid::SetFocusRectColor(int valor) { Poner(m_FocusRectColor, valor, "FocusRectColor", Efecto::Ninguno); }
void ListGrid::SetForeColor(int valor) { Poner(m_ForeColor, valor, "ForeColor", Efecto::Ninguno); }
void ListGrid::SetForeColorEdit(int valor) { Poner(m_ForeColorEdit, valor, "ForeColorEdit", Efecto::Ninguno); }
void ListGrid::SetForeColorHdr(int valor) {
    Poner(m_ForeColorHdr, valor, "ForeColorHdr", Efecto::Ninguno);
    // The header colour touches just the caption and the column headers, so these two are drawn
    // instead of the whole grid.
    DrawCaption();
    DrawColumnHeaders(false);
}
void ListGrid::SetForeColorSel(int valor) { Poner(m_ForeColorSel, valor, "ForeColorSel", Efecto::Refrescar); }
void ListGrid::SetGridColor(int valor) { Poner(m_GridColor, valor, "GridColor", Efecto::Repintar); }

// ---- Surface ----

int ListGrid::Appearance() const { return frameShadow() == QFrame::Plain ? 0 : 1; }
void ListGrid::SetAppearance(int valor) {
    // The value is not stored: Appearance() reads it back from the frame shadow, so 5 comes back
    // as 1. Only the low 16 bits count, which makes 65536 the same as 0.
    setFrameShadow(static_cast<std::int16_t>(valor) == 0 ? QFrame::Plain : QFrame::Sunken);
    Notificar("Appearance");
}
void ListGrid::SetBorderStyle(int valor) {
    m_BorderStyle = valor;
    // m_BorderStyle keeps the full value, but the frame is chosen from its low 16 bits: 1 gives
    // the styled panel and everything else gives no frame.
    setFrameShape(static_cast<std::int16_t>(valor) == 1 ? QFrame::StyledPanel : QFrame::NoFrame);
    Notificar("BorderStyle");
}
void ListGrid::SetEnabled(bool valor) {
    setEnabled(valor);
    // The grid keeps its own flag because Qt's isEnabled() also turns false when a parent widget
    // is disabled.
    m_EnabledFlag = valor;
    Notificar("Enabled");
}

// ---- Caption, headers, metrics ----

void ListGrid::SetCacheIncrement(int valor) { Poner(m_CacheIncrement, valor < 0 ? 10 : valor, "CacheIncrement", Efecto::Ninguno); }
void ListGrid::SetCaption(const QString& valor) {
    Poner(m_Caption, valor, "Caption", Efecto::Ninguno);
    // Poner was told to draw nothing, because the drawing has to wait: first the metrics, then a
    // fresh surface, then the caption on it. Drawing earlier would use the measurements of the old
    // caption.
    UpdateMetrics();
    PintorListGrid::descartar_superficie(*this);
    DrawCaption();
    PresentarSuperficie();
    RefreshIfRedraw();
}
void ListGrid::SetCaptionAlignment(int valor) { Poner(m_CaptionAlignment, valor, "CaptionAlignment", Efecto::Refrescar); }
void ListGrid::SetCenterRowImage(bool valor) { Poner(m_CenterRowImage, valor, "CenterRowImage", Efecto::Ninguno); }
void ListGrid::SetColumnHeaderLines(int valor) {
    // A value below 1 falls back to one line, and in that case no key is reported. Both paths go
    // on to the metrics and the refresh.
    if (valor >= 1) Poner(m_ColumnHeaderLines, valor, "ColumnHeaderLines", Efecto::Ninguno);
    else m_ColumnHeaderLines = 1;
    UpdateMetrics();
    RefreshIfRedraw();
}
void ListGrid::SetColumnHeaders(bool valor) {
    Poner(m_ColumnHeaders, valor, "ShowColumnHeaders", Efecto::Ninguno);
    UpdateMetrics();
    RefreshIfRedraw();
}
// The one setter in this group that neither reports a key nor draws.
void ListGrid::SetColumnHeaderSmall(bool valor) { m_ColumnHeaderSmall = valor; }
void ListGrid::SetDisplayEllipsis(bool valor) { Poner(m_DisplayEllipsis, valor, "DisplayEllipsis", Efecto::Refrescar); }
void ListGrid::SetMaxLineCount(int valor) { Poner(m_MaxLineCount, valor, "MaxLineCount", Efecto::Refrescar); }
void ListGrid::SetMinRowHeight(int valor) {
    Poner(m_MinRowHeight, valor, "MinRowHeight", Efecto::Ninguno);
    // The default row height is zeroed before UpdateMetrics, so that a height worked out from the
    // old minimum is not carried over. Keep this order; SetMinVerticalOffset does the same for its
    // offset.
    m_DefaultRowHeight = 0;
    UpdateMetrics();
    RefreshIfRedraw();
}
void ListGrid::SetMinVerticalOffset(int valor) {
    Poner(m_MinVerticalOffset, valor, "MinVerticalOffset", Efecto::Ninguno);
    m_DefaultRowHeight = 0;
    UpdateMetrics();
    RefreshIfRedraw();
}
void ListGrid::SetRowCheckBoxes(bool valor) { Poner(m_RowCheckBoxes, valor, "CheckBoxes", Efecto::Refrescar); }
void ListGrid::SetScaleUnits(int valor) { Poner(m_ScaleUnits, valor, "ScaleUnits", Efecto::Ninguno); }
void ListGrid::SetTotalsLineShow(bool valor) { Poner(m_TotalsLineShow, valor, "TotalsLineShow", Efecto::Repintar); }
void ListGrid::SetShowRowNumbers(bool valor) {
    // While an edit is pending the change is dropped, not postponed: nothing is stored or
    // reported, and the caller has to set it again after the edit.
    if (m_EditPending) return;
    Poner(m_ShowRowNumbers, valor, "ShowRowNumbers", Efecto::Repintar);
}
void ListGrid::SetShowRowNumbersVary(bool valor) {
    if (m_EditPending) return;
    Poner(m_ShowRowNumbersVary, valor, "ShowRowNumbersVary", Efecto::Repintar);
}

// ---- Focus rectangle and focus bar ----

void ListGrid::SetFocusRectHide(bool valor) { Poner(m_FocusRectHide, valor, "HideSelection", Efecto::Refrescar); }
void ListGrid::SetFocusRectMode(int valor) { Poner(m_FocusRectMode, valor, "FocusRectMode", Efecto::Refrescar); }
void ListGrid::SetFocusRectStyle(int valor) { Poner(m_FocusRectStyle, valor, "FocusRectStyle", Efecto::Refrescar); }
// The reported key differs from the property's name here, as it does for several others. Renaming
// the method must not change the key, which identifies the saved property.
void ListGrid::SetFocusRowHighlight(bool valor) { Poner(m_FocusRowHighlight, valor, "FullRowSelect", Efecto::Refrescar); }
void ListGrid::SetFocusRowHighlightKeepTextForecolor(bool valor) {
    Poner(m_FocusRowHighlightKeepTextForecolor, valor, "FocusRowHighlightKeepTextForecolor", Efecto::Ninguno);
    // The theme is applied between storing and refreshing, so that the refresh already draws with
    // what the theme makes of the new setting.
    ApplyTheme();
    RefreshIfRedraw();
}
void ListGrid::SetFocusRowHighlightStyle(int valor) {
    Poner(m_FocusRowHighlightStyle, valor, "FocusRowHighlightStyle", Efecto::Ninguno);
    ApplyTheme();
    RefreshIfRedraw();
}
void ListGrid::SetGridLines(int valor) { Poner(m_GridLines, valor, "GridLines", Efecto::Refrescar); }
void ListGrid::SetGridLineWidth(int valor) { Poner(m_GridLineWidth, valor, "GridLineWidth", Efecto::Repintar); }

// ---- Behaviour ----

void ListGrid::SetAutoToolTips(bool valor) { Poner(m_AutoToolTips, valor, "AutoToolTips", Efecto::Ninguno); }
void ListGrid::SetEditMove(int valor) { Poner(m_EditMove, valor, "EditMove", Efecto::Ninguno); }
void ListGrid::SetEditTrigger(int valor) { Poner(m_EditTrigger, valor, "EditTrigger", Efecto::Ninguno); }
void ListGrid::SetSearchColumn(int valor) { Poner(m_SearchColumn, valor, "SearchColumn", Efecto::Ninguno); }

void ListGrid::SetFreezeAtCol(int valor) {
    Poner(m_FreezeAtCol, valor, "FreezeAtCol", Efecto::Ninguno);
    // The first scrolled column must lie after the frozen ones. With FreezeAtCol 1, positions 0
    // and 1 are frozen and a scroll position of 0 moves to 2. Lowering the value does not scroll
    // back.
    if (GetScrollPos(0) < m_FreezeAtCol + 1) SetScrollPos(0, m_FreezeAtCol + 1);
}

void ListGrid::SetMultiSelect(int valor) {
    Poner(m_MultiSelect, valor, "MultiSelect", Efecto::Ninguno);
    // Only a change to 0 goes on: rows picked while several could be selected must not stay
    // selected in single-row mode.
    if (valor != 0) return;
    int desde = -1;
    int hasta = -1;
    SetRowRangeSelected(false, desde, hasta);
    RowColSet(-1, -1);
    RefreshIfRedraw();
}

void ListGrid::SetRedraw(bool valor) {
    m_Redraw = m_RedrawOn = valor;
    Notificar("Redraw");
    if (valor) {
        if (m_ScrollPending) {
            // Cleared before the call, so that a request raised again inside UpdateScrollBars is
            // not wiped out afterwards.
            m_ScrollPending = false;
            UpdateScrollBars();
        }
        if (m_RepaintPending || m_DibujoDiferido) {
            // Metrics come before the draw, since properties may have changed while drawing was
            // off.
            UpdateMetrics();
            DrawGrid(true);
        }
    } else {
        // Turning drawing off starts with a clean slate: only requests made from now on are caught
        // up when it is turned on again.
        m_RepaintPending = false;
        m_ScrollPending = false;
    }
    if (GetScrollPos(0) < m_FreezeAtCol + 1) SetScrollPos(0, m_FreezeAtCol + 1);
}

// ---- Fonts and images ----

void ListGrid::SetFont(std::shared_ptr<QFont> valor) {
    // A null font is ignored and the current one stays, so m_Font can be dereferenced below.
    if (!valor) return;
    m_Font = std::move(valor);
    setFont(*m_Font);
    Notificar("Font");
    UpdateMetrics();
    // The editor takes over the point size only and keeps its own family and style.
    QFont fuenteEdicion = txtEdit->font();
    fuenteEdicion.setPointSizeF(m_Font->pointSizeF());
    txtEdit->setFont(fuenteEdicion);
    DrawGrid(m_RedrawOn);
}

void ListGrid::SetFontHeader(std::shared_ptr<QFont> valor) {
    if (!valor) return;
    m_FontHeader = std::move(valor);
    Notificar("FontHeader");
    UpdateMetrics();
    DrawGrid(m_RedrawOn);
}

void ListGrid::SetImageList(std::shared_ptr<ListaImagenes> valor) {
    // Null is accepted and removes the list. No key is reported, since this setter does not go
    // through Notificar.
    m_ImageList = std::move(valor);
    RefreshIfRedraw();
}

QVariant ListGrid::ExpandRowImage() const {
    // A negative value stands for an image known by key: -3 is returned as the key of image 3.
    // Without an image list the bare number is returned.
    if (m_ExpandRowImage < 0 && m_ImageList) return QVariant(m_ImageList->clave(-m_ExpandRowImage));
    return QVariant(m_ExpandRowImage);
}

void ListGrid::SetExpandRowImage(const QVariant& valor) {
    bool porClave = false;
    const int indice = IndiceImagen(valor, porClave);
    // Zero given as a plain number passes this test and is stored; only a key that leads to no
    // image leaves the old setting in place.
    if (porClave && indice == 0) return;  // no image list, or a key it does not hold
    m_ExpandRowImage = static_cast<std::int16_t>(indice);
    DrawGrid(m_RedrawOn);
}

// The theme setters are with the themes (listgrid_temas.cpp).

// ---- Scroll-bar settings ----

void ListGrid::SetScrollBars(int valor) { Poner(m_ScrollBars, valor, "ScrollBars", Efecto::Ninguno); }
void ListGrid::SetScrollTrack(bool valor) { Poner(m_ScrollTrack, valor, "ScrollTrack", Efecto::Ninguno); }
// SetScrollBarStyle: with the scroll-bar layer (listgrid_desplazamiento.cpp).
