#pragma once
// ListGrid: the owner-drawn grid of every list view. Hosts drive it only through its
// public members (properties are a getter Xxx() and a setter SetXxx(); indexed properties
// take their index arguments first) and answer its events (ListGridEventos).
//
// Rows and columns: a row index is a row's place in m_RowTable, a display row its place on
// screen (m_RowMap maps display row -> row index); a column index is a column's place in
// m_ColumnTable, a display column its place on screen (m_ColOrder maps display column ->
// column index). Every public row argument is a display row; column arguments are column
// indexes unless a member says otherwise.
//
// The implementation is split by concern: listgrid.cpp (life cycle and shared routines),
// listgrid_columnas.cpp, listgrid_filas.cpp, listgrid_seleccion.cpp, listgrid_formatos.cpp,
// listgrid_filtro.cpp, listgrid_orden.cpp, listgrid_propiedades.cpp, and the hooks that the
// painting, scrolling and editing code fill: listgrid_pintura.cpp, listgrid_desplazamiento.cpp,
// listgrid_edicion.cpp.
#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QVariant>
#include <memory>
#include <vector>

#include "grid/lista_imagenes.h"
#include "grid/listgrid_dibujo.h"
#include "grid/listgrid_entrada.h"
#include "grid/listgrid_eventos.h"
#include "grid/listgrid_tipos.h"
#include "grid/suma_columna.h"
#include "grid/texto_fila.h"

class QLabel;
class QLineEdit;
class BolsaPropiedades;

class ListGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    // The host's handlers.
    ListGridEventos eventos;

    // ---- Columns ----
    int AddColumn(const QString& Caption = QString(), double Width = 500, int Alignment = 4, int DataType = 0,
                  const QString& format = QString(), const QString& InputFilter = QString(), int ImageAlignment = 4,
                  bool WordWrap = false, int Index = 0, bool bVisible = true, bool bLocked = false);
    int Cols() const { return static_cast<int>(m_ColumnTable.size()); }
    int ColAlignment(int vCol) const;
    void SetColAlignment(int vCol, int valor);
    QString ColFormat(int vCol) const;
    void SetColFormat(int vCol, const QString& valor);
    QString ColHeading(int vCol) const;
    void SetColHeading(int vCol, const QString& valor);
    int ColImageAlignment(int vCol) const;
    void SetColImageAlignment(int vCol, int valor);
    QString ColInputFilter(int vCol) const;
    void SetColInputFilter(int vCol, const QString& valor);
    // The most characters the cell edit box takes in this column (0: no limit of its own),
    // so what is typed or pasted fits where the host stores it.
    int ColMaxLength(int vCol) const;
    void SetColMaxLength(int vCol, int valor);
    bool ColLocked(int vCol) const;
    void SetColLocked(int vCol, bool valor);
    QString ColTag(int vCol) const;
    void SetColTag(int vCol, const QString& valor);
    int ColType(int vCol) const;
    void SetColType(int vCol, int valor);
    bool ColVisible(int vCol) const;
    void SetColVisible(int vCol, bool valor);
    double ColWidth(int vCol) const;
    void SetColWidth(int vCol, double valor);
    bool ColWordWrap(int vCol) const;
    void SetColWordWrap(int vCol, bool valor);
    void ColWidthAutoSize(int vCol = -1);
    void ColForceFit();
    // Whether the columns are fitted again (ColForceFit) each time the grid's width changes,
    // so that none ends outside the view when the window narrows.
    void SetAjusteAlAncho(bool ajustar) { m_AjusteAlAncho = ajustar; }
    bool AjusteAlAncho() const { return m_AjusteAlAncho; }

    // ---- Rows and cells ----
    // A row from one text whose every TAB ends a cell, for texts of the program's own; the
    // row keeps the text given (moved in when the caller has no further use for it).
    int AddRow(QString vstrItem = QString(), int vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false,
               bool vbRowLocked = false, bool vbRowVisible = true, int vRowData = 0);
    // A row given as its cells, each kept whole whatever it holds (TABs, line breaks): the
    // way for every row that may carry text from outside.
    int AddRow(const QStringList& Cells, int vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false, bool vbRowLocked = false,
               bool vbRowVisible = true, int vRowData = 0);
    // The same with a text whose maker tells where it lies and where its cells end.
    int AddRow(TextoFila texto, int vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false, bool vbRowLocked = false,
               bool vbRowVisible = true, int vRowData = 0);
    int AddItem(QString vstrItem = QString(), int vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false,
                bool vbRowLocked = false, bool vbRowVisible = true, int vRowData = 0);
    // Room for `cantidad` rows more, taken at once: for a fill that knows how many it adds.
    void ReservarFilas(int cantidad);
    void RemoveRow(int vRow = -1);
    void RemoveItem(int vRow = -1);
    void DeleteSelected();
    void Clear();
    // Clear without painting the empty grid: for a fill that follows at once with painting
    // off; the grid paints when painting resumes.
    void VaciarParaLlenar();
    void ClearAll();
    void Refresh();
    int Rows() const { return LastRow() + 1; }
    int ItemCount() const { return LastRow() + 1; }
    int CheckedCount() const;
    int SelectedCount() const;

    QString CellText(int vRow = -1, int vCol = -1) const;
    void SetCellText(int vRow, int vCol, const QString& valor);
    QVariant CellValue(int vRow = -1, int vCol = -1) const;
    void SetCellValue(int vRow, int vCol, const QVariant& valor);
    QString CellTag(int vRow = -1, int vCol = -1) const;
    void SetCellTag(int vRow, int vCol, const QString& valor);
    bool CellChecked(int vRow = -1, int vCol = -1) const;
    void SetCellChecked(int vRow, int vCol, bool valor);
    bool CellChanged(int vRow, int vCol) const;
    bool CellsChanged() const { return m_CellsChangedFlag; }

    int RowData(int vRow = -1) const;
    void SetRowData(int vRow, int valor);
    QString RowTag(int vRow = -1) const;
    void SetRowTag(int vRow, const QString& valor);
    double RowHeight(int vRow = -1) const;
    void SetRowHeight(int vRow, double valor);
    bool RowVisible(int vRow = -1) const;
    void SetRowVisible(int vRow, bool valor);
    bool RowLocked(int vRow = -1) const;
    void SetRowLocked(int vRow, bool valor);
    bool RowGroupHeader(int vRow = -1) const;
    void SetRowGroupHeader(int vRow, bool valor);
    QVariant RowImage(int vRow = -1) const;
    void SetRowImage(int vRow, const QVariant& valor);
    bool RowChecked(int vRow = -1) const;
    void SetRowChecked(int vRow, bool valor);
    bool RowSelected(int vRow = -1) const;
    void SetRowSelected(int vRow, bool valor);
    bool RowAdded(int vRow) const;
    bool RowChanged(int vRow) const;

    static double rVal(const QString& vString);
    static QString GetInfo(int lInfo);

    // ---- Current cell and selection ----
    int row() const { return m_CurrentRow; }
    void SetRow(int valor);
    int Col() const;
    void SetCol(int valor);
    void RowColSet(int lNewRow = -1, int lNewCol = -1);
    int MouseRow() const { return m_MouseRowPos; }
    int MouseCol() const;
    void SelectedClearAll();
    void RowUnSelect();
    int RowFirstVisible() const { return m_RowFirstVisible; }
    int RowLastVisible() const { return m_RowLastVisible; }
    void SetRowFirstVisible(int n);
    void SetRowLastVisible(int n);

    // ---- Cell appearance, formats, totals line ----
    int CellAlignment(int vRow = -1, int vCol = -1) const;
    void SetCellAlignment(int vRow, int vCol, int valor);
    int CellBackColor(int vRow = -1, int vCol = -1) const;
    void SetCellBackColor(int vRow, int vCol, int valor);
    int CellForeColor(int vRow = -1, int vCol = -1) const;
    void SetCellForeColor(int vRow, int vCol, int valor);
    QString CellFontName(int vRow = -1, int vCol = -1) const;
    void SetCellFontName(int vRow, int vCol, const QString& valor);
    bool CellHandPointer(int vRow = -1, int vCol = -1) const;
    void SetCellHandPointer(int vRow, int vCol, bool valor);
    QVariant CellImage(int vRow = -1, int vCol = -1) const;
    void SetCellImage(int vRow, int vCol, const QVariant& valor);
    bool CellFontBold(int vRow = -1, int vCol = -1) const;
    void SetCellFontBold(int vRow, int vCol, bool valor);
    bool CellFontItalic(int vRow = -1, int vCol = -1) const;
    void SetCellFontItalic(int vRow, int vCol, bool valor);
    bool CellFontUnderline(int vRow = -1, int vCol = -1) const;
    void SetCellFontUnderline(int vRow, int vCol, bool valor);
    bool CellWordWrap(int vRow = -1, int vCol = -1) const;
    void SetCellWordWrap(int vRow, int vCol, bool valor);
    int CellProgressValue(int vRow = -1, int vCol = -1) const;
    void SetCellProgressValue(int vRow, int vCol, int valor);
    void CellPicture(const QPixmap& vNewValue, int vRow = -1, int vCol = -1);
    QPixmap CellPictureGet(int vRow = -1, int vCol = -1) const;
    void SetRowBackColor(int vRow, int valor);
    void SetRowForeColor(int vRow, int valor);
    void SetRowFontBold(int vRow, bool valor);
    void FormatCells(int RowFrom = 0, int RowTo = -1, int ColFrom = 0, int ColTo = -1, int Mode = 8,
                     const QString& vNewValue = QString(), int vNewAlign = 4);
    void FormatCellsAlignment(int RowFrom = 0, int RowTo = -1, int ColFrom = 0, int ColTo = -1, int vAlignment = 4);
    double TotalsCol(int vCol) const;
    // The text the totals line shows under a column, without its caption: the rows' count,
    // their average, or their cells' texts summed exactly, shown as the column shows a cell.
    QString TotalsLineText(int vCol) const;
    QString TotalsLineCaption(int Index) const;
    void SetTotalsLineCaption(int Index, const QString& valor);
    bool TotalsLineColAvg(int Index) const;
    void SetTotalsLineColAvg(int Index, bool valor);
    // The column's total counts the rows (a count of lines under a quantity column).
    bool TotalsLineColCount(int Index) const;
    void SetTotalsLineColCount(int Index, bool valor);

    // ---- Filtering and finding ----
    void FilterOn(const QString& FilterText, int SearchColumn, int SearchMode = 0, bool MatchCase = false,
                  int StartingRow = 0);
    void FilterOff(int StartingRow = 0);
    int FindItem(const QString& SearchText, int SearchColumn = -1, int SearchMode = 0, bool MatchCase = false,
                 int StartingRow = 0) const;

    // ---- In-cell editing (listgrid_edicion.cpp) ----
    bool EditPending() const { return m_EditPending; }
    // The grid's own edit box (a column's bound control edits elsewhere), and the end of an
    // edit that keeps the cell as it was, as Escape does.
    QLineEdit* EditBox() const { return txtEdit; }
    void CancelEdit() { CancelarEdicion(); }
    bool UpdateCell(bool bAllowMove = false);
    void BindControl(int vCol, QWidget* Ctrl, int MoveControl = 15);
    void ForceCellEdit(int lNewRow = -1, int lNewCol = -1, bool bBlankCell = false);

    // ---- Sorting ----
    void Sort(int vCol1 = -1, int vCol1SortType = -1, int vCol2 = -1, int vCol2SortType = -1);

    // ---- Saved settings (listgrid_persistencia.cpp): loading reads every saved property from
    // the bag of the window that holds the grid (a missing key gives its default) and leaves
    // the grid without rows; saving writes them into an empty bag ----
    void UserControl_ReadProperties(const BolsaPropiedades& bolsa);
    void UserControl_WriteProperties(BolsaPropiedades& bolsa) const;
    friend struct PersistenciaListGrid;

    // ---- CSV export and saved column layout (listgrid_csv.cpp) ----
    void ExportGrid(const QString& strGridName, bool vbVisibleColsOnly = true, bool vbVisibleRowsOnly = false,
                    bool vbBooleanAsText = true);
    void ColOrderSave(const QString& UniqueGridName);
    void ColOrderLoad(const QString& UniqueGridName);
    void ColOrderRestore(const QString& UniqueGridName = QString());
    void ColWidthsSave(const QString& UniqueGridName);
    void ColWidthsLoad(const QString& UniqueGridName);

    // ---- Scrolling properties ----
    int SBLargeChange(int eBar) const;
    void SetSBLargeChange(int eBar, int iLargeChange);
    int ScrollBars() const { return m_ScrollBars; }
    void SetScrollBars(int valor);
    int ScrollBarStyle() const { return m_ScrollBarStyle; }
    void SetScrollBarStyle(int valor);
    bool ScrollTrack() const { return m_ScrollTrack; }
    void SetScrollTrack(bool valor);

    // ---- Appearance and behaviour ----
    bool AllowColumnDrag() const { return m_AllowColumnDrag; }
    void SetAllowColumnDrag(bool valor);
    bool AllowColumnHover() const { return m_AllowColumnHover; }
    void SetAllowColumnHover(bool valor);
    bool AllowColumnResizing() const { return m_AllowColumnResizing; }
    void SetAllowColumnResizing(bool valor);
    bool AllowColumnSort() const { return m_AllowColumnSort; }
    void SetAllowColumnSort(bool valor);
    bool AllowColumnSwap() const { return m_AllowColumnSwap; }
    void SetAllowColumnSwap(bool valor);
    bool AllowDelete() const { return m_AllowDelete; }
    void SetAllowDelete(bool valor);
    bool AllowEdit() const { return m_AllowEdit; }
    void SetAllowEdit(bool valor);
    bool AllowInsert() const { return m_AllowInsert; }
    void SetAllowInsert(bool valor);
    bool AllowRowResizing() const { return m_AllowRowResizing; }
    void SetAllowRowResizing(bool valor);
    bool AllowWordWrap() const { return m_AllowWordWrap; }
    void SetAllowWordWrap(bool valor);
    bool AlphaBlendSelection() const { return m_AlphaBlendSelection; }
    void SetAlphaBlendSelection(bool valor);
    int Appearance() const;
    void SetAppearance(int valor);
    bool ApplySelectionToImages() const { return m_ApplySelectionToImages; }
    void SetApplySelectionToImages(bool valor);
    bool AutoToolTips() const { return m_AutoToolTips; }
    void SetAutoToolTips(bool valor);
    int BackColor() const { return m_BackColor; }
    void SetBackColor(int valor);
    int BackColorBkg() const { return m_BackColorBkg; }
    void SetBackColorBkg(int valor);
    int BackColorEdit() const { return m_BackColorEdit; }
    void SetBackColorEdit(int valor);
    int BackColorEvenRows() const { return m_BackColorEvenRows; }
    void SetBackColorEvenRows(int valor);
    bool BackColorEvenRowsEnabled() const { return m_BackColorEvenRowsEnabled; }
    void SetBackColorEvenRowsEnabled(bool valor);
    int BackColorSel() const { return m_BackColorSel; }
    void SetBackColorSel(int valor);
    int BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(int valor);
    int CacheIncrement() const { return m_CacheIncrement; }
    void SetCacheIncrement(int valor);
    QString Caption() const { return m_Caption; }
    void SetCaption(const QString& valor);
    int CaptionAlignment() const { return m_CaptionAlignment; }
    void SetCaptionAlignment(int valor);
    int CellProgressBarColor() const { return m_CellProgressBarColor; }
    void SetCellProgressBarColor(int valor);
    bool CenterRowImage() const { return m_CenterRowImage; }
    void SetCenterRowImage(bool valor);
    int ColumnHeaderLines() const { return m_ColumnHeaderLines; }
    void SetColumnHeaderLines(int valor);
    bool ColumnHeaders() const { return m_ColumnHeaders; }
    void SetColumnHeaders(bool valor);
    bool ColumnHeaderSmall() const { return m_ColumnHeaderSmall; }
    void SetColumnHeaderSmall(bool valor);
    bool DisplayEllipsis() const { return m_DisplayEllipsis; }
    void SetDisplayEllipsis(bool valor);
    int EditMove() const { return m_EditMove; }
    void SetEditMove(int valor);
    int EditTrigger() const { return m_EditTrigger; }
    void SetEditTrigger(int valor);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool valor);
    QVariant ExpandRowImage() const;
    void SetExpandRowImage(const QVariant& valor);
    int FocusRectColor() const { return m_FocusRectColor; }
    void SetFocusRectColor(int valor);
    bool FocusRectHide() const { return m_FocusRectHide; }
    void SetFocusRectHide(bool valor);
    int FocusRectMode() const { return m_FocusRectMode; }
    void SetFocusRectMode(int valor);
    int FocusRectStyle() const { return m_FocusRectStyle; }
    void SetFocusRectStyle(int valor);
    bool FocusRowHighlight() const { return m_FocusRowHighlight; }
    void SetFocusRowHighlight(bool valor);
    bool FocusRowHighlightKeepTextForecolor() const { return m_FocusRowHighlightKeepTextForecolor; }
    void SetFocusRowHighlightKeepTextForecolor(bool valor);
    int FocusRowHighlightStyle() const { return m_FocusRowHighlightStyle; }
    void SetFocusRowHighlightStyle(int valor);
    // The fonts are objects the host shares with the grid: a change to the object (its size,
    // say) is the grid's font at the next measuring, without calling the setter.
    std::shared_ptr<QFont> Font() const { return m_Font; }
    void SetFont(std::shared_ptr<QFont> valor);
    std::shared_ptr<QFont> FontHeader() const { return m_FontHeader; }
    void SetFontHeader(std::shared_ptr<QFont> valor);
    // The text colour a cell paints with over `fondo`: `tinta` itself, except a colour of the
    // desktop's palette over a fixed colour, which becomes black or white, whichever reads on it.
    static int TintaSobre(int tinta, int fondo);
    int ForeColor() const { return m_ForeColor; }
    void SetForeColor(int valor);
    int ForeColorEdit() const { return m_ForeColorEdit; }
    void SetForeColorEdit(int valor);
    int ForeColorHdr() const { return m_ForeColorHdr; }
    void SetForeColorHdr(int valor);
    int ForeColorSel() const { return m_ForeColorSel; }
    void SetForeColorSel(int valor);
    int FreezeAtCol() const { return m_FreezeAtCol; }
    void SetFreezeAtCol(int valor);
    int GridColor() const { return m_GridColor; }
    void SetGridColor(int valor);
    int GridLines() const { return m_GridLines; }
    void SetGridLines(int valor);
    int GridLineWidth() const { return m_GridLineWidth; }
    void SetGridLineWidth(int valor);
    WId hWnd() const { return winId(); }
    std::shared_ptr<ListaImagenes> ImageList() const { return m_ImageList; }
    void SetImageList(std::shared_ptr<ListaImagenes> valor);
    int MaxLineCount() const { return m_MaxLineCount; }
    void SetMaxLineCount(int valor);
    int MinRowHeight() const { return m_MinRowHeight; }
    void SetMinRowHeight(int valor);
    int MinVerticalOffset() const { return m_MinVerticalOffset; }
    void SetMinVerticalOffset(int valor);
    int MultiSelect() const { return m_MultiSelect; }
    void SetMultiSelect(int valor);
    bool Redraw() const { return m_Redraw; }
    void SetRedraw(bool valor);
    // A grid refilled while nobody sees it (its window hidden, its page behind another tab)
    // leaves its full repaints until it is shown or painted, and then draws once. Off by
    // default: other grids draw when asked, seen or not.
    void SetDibujarAlVerse(bool valor) { m_DibujarAlVerse = valor; }
    bool RowCheckBoxes() const { return m_RowCheckBoxes; }
    void SetRowCheckBoxes(bool valor);
    int ScaleUnits() const { return m_ScaleUnits; }
    void SetScaleUnits(int valor);
    int SearchColumn() const { return m_SearchColumn; }
    void SetSearchColumn(int valor);
    bool ShowRowNumbers() const { return m_ShowRowNumbers; }
    void SetShowRowNumbers(bool valor);
    bool ShowRowNumbersVary() const { return m_ShowRowNumbersVary; }
    void SetShowRowNumbersVary(bool valor);
    bool TotalsLineShow() const { return m_TotalsLineShow; }
    void SetTotalsLineShow(bool valor);

    // ---- Themes (values kept here; applying them is the painting code's) ----
    int ThemeColor() const { return m_ThemeColor; }
    void SetThemeColor(int valor);
    int ThemeCustomColorFrom() const { return m_ThemeCustomColorFrom; }
    void SetThemeCustomColorFrom(int valor);
    int ThemeCustomColorTo() const { return m_ThemeCustomColorTo; }
    void SetThemeCustomColorTo(int valor);
    int ThemeStyle() const { return m_ThemeStyle; }
    void SetThemeStyle(int valor);

    // ---- Visible area, in twips ----
    int VisibleHeight();
    int VisibleWidth();

    // ---- Read-only views of the model, for the painting code and for tests ----
    const std::vector<int>& RowMapTabla() const { return m_RowMap; }
    const std::vector<int>& ColOrderTabla() const { return m_ColOrder; }
    const std::vector<CellFormat>& CellFormatsTabla() const { return m_CellFormats; }
    const std::vector<ColumnInfo>& ColumnTabla() const { return m_ColumnTable; }
    const std::vector<RowInfo>& RowTabla() const { return m_RowTable; }
    int FormatIndexDe(int vRow, int vCol) const;  // the cell's entry in CellFormatsTabla
    bool RedrawOn() const { return m_RedrawOn; }
    bool RepaintPending() const { return m_RepaintPending; }
    bool ScrollPending() const { return m_ScrollPending; }
    int SortKey1() const { return m_SortKey1; }
    int SortKey2() const { return m_SortKey2; }
    int DefaultRowHeight() const { return m_DefaultRowHeight; }
    // Full repaints carried out so far (DrawGrid with painting on).
    int PintadasRealizadas() const { return m_PintadasRealizadas; }

Q_SIGNALS:
    // A persisted property changed; `clave` is the name the saved settings know it by.
    void PropertyChanged(const QString& clave);

protected:
    // ---- Shared routines ----
    int LastRow() const { return static_cast<int>(m_RowTable.size()) - 1; }
    bool ValidateRowCol(int& row, int& col) const;
    static void SetFlag(std::uint16_t& flags, int bit, bool on);
    static bool IsFlagSet(int flags, int bit) { return (flags & bit) != 0; }
    void SetRedrawState(bool on);
    void RefreshIfRedraw();
    int DisplayColumnOf(int colIndex) const;
    void MarkCellChanged(int displayRow, int col);
    RowInfo& FilaEn(int displayRow) { return m_RowTable[static_cast<std::size_t>(m_RowMap[static_cast<std::size_t>(displayRow)])]; }
    const RowInfo& FilaEn(int displayRow) const {
        return m_RowTable[static_cast<std::size_t>(m_RowMap[static_cast<std::size_t>(displayRow)])];
    }
    // The row at display row vRow after validation (-1 the current row, past the end the
    // last row); nullptr on a grid without rows.
    RowInfo* FilaValida(int& vRow);
    const RowInfo* FilaValida(int vRow) const;
    // Sets or clears one flag bit of a validated cell and repaints.
    void PonerBanderaCelda(int vRow, int vCol, int bit, bool valor);
    // Calls escribir(vRow, k) for every column of a validated row, painting once at the end.
    template <class Escritor>
    void EscribirFila(int vRow, Escritor escribir);
    // Checked access for the members that raise the subscript error to the host.
    ColumnInfo& ColumnaChecked(int vCol);
    const ColumnInfo& ColumnaChecked(int vCol) const;
    const CellInfo& CeldaChecked(int vRow, int vCol) const;
    void AjustarTotal(int col, QStringView anterior, QStringView nuevo);
    // A column's total as plain number text: the count, the average or the exact sum.
    QString TextoTotal(int col) const;
    // The column totals, summed again over every row when rows were added since.
    const std::vector<SumaColumna>& Totales() const;
    // Raises the "fixed array" error while a CustomSort handler runs.
    void ComprobarTablasLibres() const;
    // Every row gone (their cell tables kept for the next fill), painting off, nothing painted.
    void VaciarFilas();
    // Pixels of `valor` in the given scale units.
    static double ScaleAPixeles(double valor, int escala);
    void Notificar(const char* clave) { Q_EMIT PropertyChanged(QString::fromLatin1(clave)); }
    enum class Efecto { Ninguno, Repintar, Refrescar };
    template <class T>
    void Poner(T& campo, const T& valor, const char* clave, Efecto efecto);
    void Aplicar(Efecto efecto);

    // ---- Current cell and selection (navigation core shared with keyboard and mouse) ----
    bool SetCurrentCell(int row, int col, bool scrollIntoView, bool makeCurrent);
    bool SetRowRangeSelected(bool select, int& fromRow, int& toRow);
    void DesplazarHastaColumna(int col);  // brings display column col into view horizontally

    // ---- Formats ----
    void ApplyCellFormat(int rowIndex, int col, int mode, const QVariant& valor);
    int FormatoPorDefecto();  // entry equal to the grid's defaults, found or filled (no RefCount change)
    int AgregarFila(TextoFila texto, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked, bool vbRowVisible, int vRowData);
    int BuscarOcupar(const CellFormat& formato);
    const CellFormat* FormatoDe(const CellInfo& celda) const;
    int IndiceImagen(const QVariant& valor, bool& ok) const;

    // ---- Sorting ----
    // A header click that sorts (display position h; ctrl: Ctrl held, add a second key).
    void SortByHeader(int h, bool ctrl);
    void SortColumn(int first, int last, int col, int sortType);
    void SortSecondary();

    // ---- Columns ----
    void AutoSizeColumn(int col);

    // ---- Painting (listgrid_pintura.cpp) ----
    void DrawGrid(bool redraw, bool omitFocusRect = false);
    // The full repaint left while the grid was not seen, drawn now whatever it shows.
    void DibujarDiferido();
    void UpdateMetrics();
    QString FormatearTexto(QStringView texto, const QString& formato) const;
    int AnchoTexto(const QString& texto, const QFont& fuente) const;
    void paintEvent(QPaintEvent* evento) override;
    // Shows the surface in the window (after header cells were drawn outside a repaint).
    void PresentarSuperficie();
    // Shows the part `cambio` of the surface again (what a full repaint changed).
    void PresentarSuperficie(const QRect& cambio);

    // ---- Colours and drawing primitives (listgrid_dibujo.cpp); coordinates in pixels of the
    // surface, rectangles with exclusive right and bottom; formats are text-drawing flags ----
    static int TranslateColor(int colour, int palette = 0);
    static int BlendColor(int a, int b, int weight);
    static int AdjustColor(int colour, int amount);
    static int ShiftColor(int rgb, int amount);
    static int ToSignedShort(int value);
    void DrawLine(int x1, int y1, int x2, int y2, int colour, int width);
    void DrawRect(const Rectangulo& rect, int colour, bool fill);
    // With kDtCalcRect the text is only measured: the answer is the rectangle it needs.
    Rectangulo DrawCellText(const QString& text, int length, Rectangulo rect, int format);
    void GradientFillRect(const Rectangulo& rect, int colourFrom, int colourTo, bool vertical);
    bool DrawThemePart(const QString& className, int part, int state, const Rectangulo& rect, bool closeTheme = true);
    int MeasureHeaderArea();
    bool HasRowPrefix(int displayCol) const;
    void GetCellRect(int displayCol, Rectangulo& rect) const;
    void GetItemRect(int displayRow, int displayCol, int y, Rectangulo& rect, int mode) const;
    void AutoRowHeight(int displayRow);
    QString FitCellText(const QString& text, int maxWidth, int maxLines);
    // A line wider than `maxWidth` as a cell shows it: cut from the end, with "..." after it.
    QString TextoConPuntos(const QString& linea, int maxWidth);
    bool IsCustomPointer() const;

    // ---- Caption and header row (listgrid_encabezado.cpp) ----
    void DrawCaption();
    // The right end of the caption bar.
    int DerechaTitulo();
    // Places the shown columns (their LeftPx) as the header row draws them; answers the
    // right end of the last one.
    int ColocarCabeceras();
    int DrawColumnHeaders(bool singleLine);
    void DrawHeaderCell(int displayCol, int state, bool singleLine, bool corner);
    void DrawSortArrow(int x, int y, int width, int height, int sortState);
    void DrawHeaderGradient(Rectangulo& rect, int state);
    void DrawHeaderXP(const Rectangulo& rect, int state, bool flatBottom, bool headerColours);
    void DrawHeaderOffice(const Rectangulo& rect, int state, bool flat, bool systemColours);
    void DrawThemeButton(Rectangulo& rect, int state);
    // The face of a header, caption bar or totals line by ThemeStyle (place: kCaraEncabezado...).
    void DrawHeaderFace(Rectangulo rect, int state, int place);

    // ---- Themes (listgrid_temas.cpp) ----
    void ApplyTheme();
    void DetectThemeColor();
    void GetThemeSchemeName();
    bool IsAppThemed() const;
    void SetDefaultThemeColor(int index);

    // ---- Scrolling hooks (listgrid_desplazamiento.cpp); bar 0 horizontal, 1 vertical ----
    int GetScrollPos(int bar) const;
    void SetScrollPos(int bar, int pos);
    int GetScrollMin(int bar) const;
    int GetScrollMax(int bar) const;
    bool IsBarShown(int bar) const;
    void UpdateScrollBars();
    int RowsPerPage() const;
    void FlatSBRelease();

    // ---- Editing hooks (listgrid_edicion.cpp) ----
    void OcultarEdicion();

    // ---- Input: keyboard (listgrid_teclado.cpp), mouse and tool tip (listgrid_raton.cpp),
    // in-cell editing (listgrid_edicion.cpp), scroll bars (listgrid_desplazamiento.cpp) and
    // window events (listgrid_mensajes.cpp). The UserControl_ handlers take the key codes,
    // buttons and shift states of the host events (1 Shift, 2 Ctrl, 4 Alt) ----
    void IniciarEntrada();  // timers, scroll-bar signals, the edit box's key preview
    void UserControl_KeyDown(int& KeyCode, int& Shift);
    void UserControl_KeyPress(int& KeyAscii);
    void UserControl_KeyUp(int& KeyCode, int& Shift);
    void UserControl_MouseDown(int& Button, int& Shift, float& X, float& Y);
    void UserControl_MouseMove(int& Button, int& Shift, float& X, float& Y);
    void UserControl_MouseUp(int& Button, int& Shift, float& X, float& Y);
    void UserControl_Click();
    void UserControl_DblClick();
    void UserControl_OLEDragDrop(const QStringList& archivos, float X, float Y);
    void UserControl_Resize();
    // The scroll procedure of a scroll-bar or wheel message (bar 0/1; code SB_LINEUP 0 ... SB_ENDSCROLL 8).
    void ProcesarDesplazamiento(int bar, int codigo, bool rueda);
    void MouseEntered();
    void MouseLeft();
    void FocusChanged(bool gained);
    void ThemeChangedMessage();

    int NextVisibleRow(int step, bool includeLocked) const;
    int PrevVisibleRow(int step, bool includeLocked) const;
    int NextSelectableRow(bool up) const;
    int NextNavColumn(bool fromFirst);
    int PrevNavColumn(bool fromLast);
    int PageUpTopRow(int start) const;
    void BuscarAlTeclear(int KeyAscii);
    bool BorrarCeldaActual();  // Delete with FocusRectMode 2; true when the cell was emptied
    bool BorrarFilaActual();   // Delete in the other modes; true when the row went
    // Milliseconds since an arbitrary start, wrapping at 2^32 (the type-ahead's clock).
    virtual std::uint32_t TickCount() const;
    static int ShiftDe(Qt::KeyboardModifiers modificadores);
    // A key event of the grid or of its edit box through the grid's key handling. For a key
    // of the edit box: true when the box is to handle the key itself; for a key of the grid:
    // true when the grid used it (took it as a command or as a character).
    bool TeclaDesde(QKeyEvent* evento, bool desdeCaja);
    QString CaracterDeCaja(int KeyAscii) const;  // the character as the edit box takes it

    int ColumnAtX(double x) const;
    int RowAtY(double y) const;
    static bool IsValidCell(int row, int col) { return row >= 0 && col >= 0; }
    void SetHandPointer(bool on);
    void SetMousePointer(int valor);
    bool ColumnaMostrada(int displayCol) const;  // not scrolled out and visible
    void DetenerAutoScroll();
    void PintarCabeceras();  // the header row repainted and shown
    bool PulsarFila(int col, double X, double Y, int Shift);
    void ArrastrarConBoton(double X, double Y, int Shift);
    void BuscarDivisor(int row, double X, double Y);
    void SoltarEnCelda(double X, double Y);
    void ToolTipDelay(int row, int col);
    void CancelarToolTip();
    void ShowCellToolTip(int row, int col);

    bool StartEdit(bool bAllowMove);
    bool CanEdit() const { return m_AllowEdit && LastRow() != -1; }
    void ShowEditControl(int row, int col);
    void PositionEditControl();
    void txtEdit_KeyPress(int& KeyAscii);
    void txtEdit_DblClick();
    void CancelarEdicion();
    void OcultarEditor();

    void AttachScrollBars();
    void FlatSBInit();
    void SetFlatStyle(int style);
    void SetScrollMin(int bar, int min);
    void SetScrollMax(int bar, int m);
    void ShowBar(int bar, bool show);
    void EscribirBarra(int bar);
    int RowTop(int row, int firstRow = -1) const;
    // The next (sentido 1) or previous (-1) display column after `desde` that is visible and
    // not locked, going round; `desde` when there is none.
    int ColumnaNavegable(int desde, int sentido) const;
    void ConectarBarras();
    void AutoScrollRows(int direction);
    void PasoAutoScroll();

    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // ---- Column and row tables ----
    std::vector<ColumnInfo> m_ColumnTable;
    std::vector<RowInfo> m_RowTable;
    // The cell tables of the rows a Clear emptied, kept for the rows of the next fill (a
    // search's results are emptied and filled again on every search).
    std::vector<std::vector<CellInfo>> m_CeldasLibres;
    std::vector<int> m_ColOrder;
    std::vector<int> m_RowMap;
    std::vector<CellFormat> m_CellFormats;
    // The entry FormatoPorDefecto found last, with the defaults it was found for: every
    // added row asks for it, and building the defaults to look for them took a good part
    // of adding a row.
    struct FormatoDefectoHallado {
        int indice = -1;
        int back = 0, fore = 0;
        QFont fuente;  // a copy shares the font's data: comparing with it is quick
        QString familia;
    } m_FormatoDefecto;
    std::vector<TotalsEntry> m_TotalsEntries;
    // Added rows are summed only when a total is asked for: most grids never show one,
    // and reading every cell as a number made filling a grid of many rows much slower.
    mutable std::vector<SumaColumna> m_TotalsValues;
    mutable bool m_TotalsAlDia = true;

    // ---- Grid state ----
    int m_CurrentRow = -1;
    int m_CurrentCol = -1;
    int m_MouseRowPos = -1;
    int m_MouseColPos = -1;
    bool m_RowMoveRefused = false;
    bool m_ColMoveRefused = false;
    bool m_Redraw = false;
    bool m_RedrawOn = false;
    bool m_RepaintPending = false;
    bool m_DibujarAlVerse = false;
    bool m_DibujoDiferido = false;  // a full repaint left for when the grid is seen
    bool m_PintarEnPantalla = false;  // the rows worked out, to be drawn straight in the window
    bool m_OmitirFocoEnPantalla = false;
    // Columns fitted while the grid was hidden (a page behind another tab) fitted a width
    // it did not have: they are fitted again when it first shows.
    bool m_AjusteAlMostrar = false;
    bool m_AjusteAlAncho = false;
    bool m_ScrollPending = false;
    bool m_Painting = false;
    bool m_CellsChangedFlag = false;
    int m_DefaultRowHeight = 0;
    bool m_IsEnglish = false;
    int m_SortKey1 = -1;
    int m_SortKey2 = -1;
    bool m_Ordenando = false;  // a Sort is running (its handlers may let window events run)
    bool m_FilasBloqueadas = false;  // a CustomSort handler is running: the tables are fixed
    bool m_EditPending = false;
    bool m_EnabledFlag = true;  // read by the keyboard handling
    int m_RowNumberWidth = 0;
    int m_RowFirstVisible = 0;
    int m_RowLastVisible = 0;
    int m_PintadasRealizadas = 0;
    QImage m_Superficie;
    EstadoPintura m_Pintura;  // metrics, surface font and pen, theme state
    friend class PintorListGrid;
    // Mouse and keyboard state the painting reads (written by the input handling).
    int m_LastKey = 0;
    int m_PressRowPos = -1;
    int m_PressHeaderPos = -1;
    int m_SwapFromPos = -1;
    int m_DragFromPos = -1;
    bool m_ButtonDown = false;
    int m_HotHeaderPos = -1;
    QLineEdit* txtEdit = nullptr;
    QLabel* picToolTip = nullptr;
    EstadoEntrada m_Entrada;  // keyboard, mouse, tool tip, editing and scroll-bar state

    // ---- Properties ----
    bool m_AllowColumnDrag = false;
    bool m_AllowColumnHover = true;
    bool m_AllowColumnResizing = true;
    bool m_AllowColumnSort = false;
    bool m_AllowColumnSwap = false;
    bool m_AllowDelete = false;
    bool m_AllowEdit = false;
    bool m_AllowInsert = false;
    bool m_AllowRowResizing = false;
    bool m_AllowWordWrap = false;
    bool m_AlphaBlendSelection = false;
    bool m_ApplySelectionToImages = false;
    bool m_AutoToolTips = true;
    int m_BackColor = ListGridCodigos::ole(0x80000005);
    int m_BackColorBkg = ListGridCodigos::ole(0x8000000C);
    int m_BackColorEdit = ListGridCodigos::ole(0x80000018);
    int m_BackColorEvenRows = 0xEDEBE0;
    bool m_BackColorEvenRowsEnabled = true;
    int m_BackColorSel = ListGridCodigos::ole(0x8000000D);
    int m_BorderStyle = 1;
    int m_CacheIncrement = 10;
    QString m_Caption;
    int m_CaptionAlignment = 5;
    int m_CellProgressBarColor = 0x8080FF;
    bool m_CenterRowImage = true;
    int m_ColumnHeaderLines = 1;
    bool m_ColumnHeaders = true;
    bool m_ColumnHeaderSmall = false;
    bool m_DisplayEllipsis = true;
    int m_EditMove = 0;
    int m_EditTrigger = 52;
    int m_ExpandRowImage = 0;
    int m_FocusRectColor = 0xFFFF;
    bool m_FocusRectHide = false;
    int m_FocusRectMode = 0;
    int m_FocusRectStyle = 1;
    bool m_FocusRowHighlight = true;
    bool m_FocusRowHighlightKeepTextForecolor = false;
    int m_FocusRowHighlightStyle = 0;
    std::shared_ptr<QFont> m_Font;
    std::shared_ptr<QFont> m_FontHeader;
    int m_ForeColor = ListGridCodigos::ole(0x80000008);
    int m_ForeColorEdit = ListGridCodigos::ole(0x80000017);
    int m_ForeColorHdr = ListGridCodigos::ole(0x80000008);
    int m_ForeColorSel = ListGridCodigos::ole(0x8000000E);
    int m_FreezeAtCol = -1;
    int m_GridColor = 0xC0C0C0;
    int m_GridLines = 1;
    int m_GridLineWidth = 1;
    std::shared_ptr<ListaImagenes> m_ImageList;
    int m_MaxLineCount = 0;
    int m_MinRowHeight = 0;
    int m_MinVerticalOffset = 2;
    int m_MultiSelect = 0;
    bool m_RowCheckBoxes = false;
    int m_ScaleUnits = 1;
    int m_SearchColumn = 0;
    bool m_ShowRowNumbers = false;
    bool m_ShowRowNumbersVary = false;
    bool m_TotalsLineShow = false;
    int m_ThemeColor = 6;
    int m_ThemeCustomColorFrom = 0x404080;
    int m_ThemeCustomColorTo = 0xC0E0FF;
    int m_ThemeStyle = 2;
    int m_ScrollBars = 2;
    int m_ScrollBarStyle = 0;
    bool m_ScrollTrack = true;
    int m_SBLargeChange[2] = {5, 5};
};
