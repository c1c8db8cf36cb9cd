// ListGrid: adding columns, their settings, measuring and fitting them to the width.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "core/numeros.h"
#include "grid/listgrid.h"

using namespace ListGridCodigos;

namespace {

// Keeps two numberings apart: a column's index in m_ColumnTable never changes here, while
// m_ColOrder maps display positions to those indexes. AddColumn extends the column table, the
// totals tables, the order and the cells of existing rows together, because later code indexes
// them all by the same column number. The setters write one ColumnInfo, and those that change the
// picture then call DrawGrid(m_RedrawOn). Fitting builds on them: AutoSizeColumn measures text and
// ColForceFit scales by a ratio, and both store the result through SetColWidth, which keeps Width
// and WidthPx in step.
QString filtro_por_defecto(int tipo) {
    if (tipo == kTipoNumero) return QStringLiteral("1234567890.-,");
    if (tipo == kTipoFecha) return QStringLiteral("1234567890./-");
    return QString();
}

int redondear_entero(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// The new column always goes to the end of m_ColumnTable; Index only chooses where it is
// displayed. The answer is that display position, which equals the table index only when the
// column is appended.
int ListGrid::AddColumn(const QString& Caption, double Width, int Alignment, int DataType, const QString& format,
                        const QString& InputFilter, int ImageAlignment, bool WordWrap, int Index, bool bVisible,
                        bool bLocked) {
    ComprobarTablasLibres();
    const int n = Cols();
    m_TotalsEntries.emplace_back();
    m_TotalsValues.emplace_back();

    int respuesta = n;
    // Position 0 cannot be asked for: an Index below 1 or past the last column appends. With three
    // columns, Index 1 turns the order 0,1,2 into 0,3,1,2 and answers 1.
    if (Index < 1 || Index >= n) {
        m_ColOrder.push_back(n);
    } else {
        m_ColOrder.insert(m_ColOrder.begin() + Index, n);
        respuesta = Index;
    }

    ColumnInfo c;
    c.Caption = Caption;
    // The stored width is one unit more than the argument, and WidthPx is derived from that stored
    // value, so both describe the same width. SetColWidth adds nothing.
    c.Width = Width + 1;
    c.WidthPx = redondear_entero(ScaleAPixeles(c.Width, m_ScaleUnits));
    c.Alignment = Alignment;
    c.ImageAlignment = ImageAlignment;
    c.DataType = DataType;
    c.Format = format;
    // A filter given by the caller wins; an empty one is replaced by the default for the data
    // type, which is itself empty for types other than number and date.
    c.InputFilter = InputFilter.isEmpty() ? filtro_por_defecto(DataType) : InputFilter;
    c.Flags = WordWrap ? kAjusteLinea : 0;
    c.Visible = bVisible;
    c.Locked = bLocked;
    m_ColumnTable.push_back(std::move(c));

    if (LastRow() >= 0) {
        SetRedrawState(false);
        // Every row gets an empty cell; the grid's colours and font make it share the
        // default format entry.
        const int formato = FormatoPorDefecto();
        for (RowInfo& fila : m_RowTable) {
            CellInfo celda;
            // The cell starts at the current end of the row's text, so the texts of the cells
            // already there keep their positions.
            celda.Inicio = static_cast<std::int32_t>(fila.Textos.size());
            celda.Alignment = static_cast<std::int16_t>(Alignment);
            celda.FormatIndex = static_cast<std::int16_t>(formato);
            fila.Cells.push_back(celda);
        }
        // One reference for each row that has just received a cell with this format; the count has
        // to match the cells that point at the entry.
        m_CellFormats[static_cast<std::size_t>(formato)].RefCount += Rows();
        SetRedrawState(true);
    }
    RefreshIfRedraw();
    return respuesta;
}

int ListGrid::ColAlignment(int vCol) const { return ColumnaChecked(vCol).Alignment; }
void ListGrid::SetColAlignment(int vCol, int valor) {
    // Changes the column's own value only. Cells carry a copy of the alignment, taken in
    // AddColumn, and it is left as it is.
    ColumnaChecked(vCol).Alignment = valor;
    DrawGrid(m_RedrawOn);
}

QString ListGrid::ColFormat(int vCol) const { return ColumnaChecked(vCol).Format; }
void ListGrid::SetColFormat(int vCol, const QString& valor) {
    ColumnaChecked(vCol).Format = valor;
    DrawGrid(m_RedrawOn);
}

QString ListGrid::ColHeading(int vCol) const {
    // Heading, visibility and width accept an index out of range: the getters answer an empty
    // value and the setters do nothing, without going through ColumnaChecked.
    if (vCol < 0 || vCol >= Cols()) return QString();
    return m_ColumnTable[static_cast<std::size_t>(vCol)].Caption;
}
void ListGrid::SetColHeading(int vCol, const QString& valor) {
    if (vCol < 0 || vCol >= Cols()) return;
    m_ColumnTable[static_cast<std::size_t>(vCol)].Caption = valor;
    DrawGrid(m_RedrawOn);
}

int ListGrid::ColImageAlignment(int vCol) const { return ColumnaChecked(vCol).ImageAlignment; }
void ListGrid::SetColImageAlignment(int vCol, int valor) {
    ColumnaChecked(vCol).ImageAlignment = valor;
    DrawGrid(m_RedrawOn);
}

QString ListGrid::ColInputFilter(int vCol) const { return ColumnaChecked(vCol).InputFilter; }
void ListGrid::SetColInputFilter(int vCol, const QString& valor) { ColumnaChecked(vCol).InputFilter = valor; }

int ListGrid::ColMaxLength(int vCol) const { return ColumnaChecked(vCol).MaxLength; }
// Negative lengths are stored as 0.
void ListGrid::SetColMaxLength(int vCol, int valor) { ColumnaChecked(vCol).MaxLength = std::max(valor, 0); }

bool ListGrid::ColLocked(int vCol) const {
    // Tested before ColumnaChecked, so -1 is a valid question here and answers locked. While
    // m_ColMoveRefused is set every column answers locked, whatever its own setting.
    if (vCol == -1 || m_ColMoveRefused) return true;
    return ColumnaChecked(vCol).Locked;
}
void ListGrid::SetColLocked(int vCol, bool valor) {
    ColumnaChecked(vCol).Locked = valor;
    DrawGrid(m_RedrawOn);
}

QString ListGrid::ColTag(int vCol) const { return ColumnaChecked(vCol).Tag; }
void ListGrid::SetColTag(int vCol, const QString& valor) { ColumnaChecked(vCol).Tag = valor; }

int ListGrid::ColType(int vCol) const { return ColumnaChecked(vCol).DataType; }
void ListGrid::SetColType(int vCol, int valor) { ColumnaChecked(vCol).DataType = valor; }

bool ListGrid::ColVisible(int vCol) const {
    if (vCol < 0 || vCol >= Cols()) return false;
    return m_ColumnTable[static_cast<std::size_t>(vCol)].Visible;
}
void ListGrid::SetColVisible(int vCol, bool valor) {
    if (vCol < 0 || vCol >= Cols()) return;
    m_ColumnTable[static_cast<std::size_t>(vCol)].Visible = valor;
    DrawGrid(m_RedrawOn);
}

double ListGrid::ColWidth(int vCol) const {
    if (vCol < 0 || vCol >= Cols()) return 0;
    return m_ColumnTable[static_cast<std::size_t>(vCol)].Width;
}
void ListGrid::SetColWidth(int vCol, double valor) {
    if (vCol < 0 || vCol >= Cols()) return;
    ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(vCol)];
    c.Width = valor;
    // WidthPx is what UpdateScrollBars adds up, while ColForceFit works on Width, so neither may
    // be written without the other. The bars are not recomputed here; callers that change widths
    // have to see to it.
    c.WidthPx = redondear_entero(ScaleAPixeles(valor, m_ScaleUnits));
    DrawGrid(m_RedrawOn);
}

bool ListGrid::ColWordWrap(int vCol) const { return IsFlagSet(ColumnaChecked(vCol).Flags, kAjusteLinea); }
void ListGrid::SetColWordWrap(int vCol, bool valor) {
    ColumnInfo& c = ColumnaChecked(vCol);
    // Sets or clears the one bit and keeps the other flags of the column.
    c.Flags = valor ? (c.Flags | kAjusteLinea) : (c.Flags & ~kAjusteLinea);
}

void ListGrid::ColWidthAutoSize(int vCol) {
    if (vCol == -1) {
        ColumnaChecked(0);  // a grid without columns: the subscript error reaches the host
        for (int k = 0; k < Cols(); ++k) AutoSizeColumn(k);
    } else {
        AutoSizeColumn(vCol);
    }
    // Once, after all the columns, since SetColWidth leaves the bars alone.
    UpdateScrollBars();
}

void ListGrid::AutoSizeColumn(int col) {
    if (col < 0 || col >= Cols()) return;
    const ColumnInfo& c = m_ColumnTable[static_cast<std::size_t>(col)];
    // Comes before the test for an empty grid: a checkbox column has a fixed width and needs no
    // rows to be fitted.
    if (c.DataType == kTipoCasilla) {
        SetColWidth(col, 480);
        return;
    }
    if (c.DataType == kTipoProgreso || c.DataType == kTipoBoton || LastRow() < 0) return;

    const int anchoImagen = m_ImageList ? m_ImageList->ImageWidth() : 0;
    int maximo = 0;
    if (m_TotalsLineShow && c.DataType == kTipoNumero) {
        const QString total = TotalsLineText(col);
        maximo = AnchoTexto(m_TotalsEntries[static_cast<std::size_t>(col)].Caption + total, *m_Font);
    }
    // Hidden rows are measured too, so showing one later needs no new fit. Each text is measured
    // as formatted for the column and in the cell's own style and font family.
    for (const RowInfo& fila : m_RowTable) {
        const CellInfo& celda = fila.Cells[static_cast<std::size_t>(col)];
        QFont fuente = *m_Font;
        fuente.setBold(IsFlagSet(celda.Flags, kCeldaNegrita));
        fuente.setItalic(IsFlagSet(celda.Flags, kCeldaCursiva));
        fuente.setUnderline(IsFlagSet(celda.Flags, kCeldaSubrayada));
        const CellFormat* formato = FormatoDe(celda);
        if (formato && !formato->FontName.isEmpty()) fuente.setFamily(formato->FontName);
        int ancho = AnchoTexto(FormatearTexto(fila.texto(col).toString(), c.Format), fuente);
        // The first column takes its image from the row, the others from the cell's format.
        if (col == 0 ? fila.Image != 0 : (formato && formato->Image != 0)) ancho += anchoImagen;
        maximo = std::max(maximo, ancho);
    }
    // maximo is in pixels: kTwipsPorPixel more pixels are added as margin, and the sum is then
    // converted to twips.
    SetColWidth(col, static_cast<double>(kTwipsPorPixel + maximo) * kTwipsPorPixel);
}

void ListGrid::ColForceFit() {
    SetRedrawState(false);
    double suma = 0;
    for (const ColumnInfo& c : m_ColumnTable)
        if (c.Visible) suma = std::nearbyint(suma + c.Width);
    if (m_ShowRowNumbers && m_RowNumberWidth == 0) m_RowNumberWidth = 19;
    if (Cols() == 0) return;  // painting stays suspended until the host next writes Redraw
    m_AjusteAlMostrar = !isVisible();  // behind another tab there is no real width yet
    // With no visible width there is nothing to divide by and the widths stay.
    if (suma != 0) {
        // Hidden columns are left out of the sum but scaled as well, so they keep their proportion
        // when shown. Visible widths 1000 and 3000 in a space of 8000 give a ratio of 2: they
        // become 2000 and 6000, and a hidden 500 becomes 1000.
        const double razon = VisibleWidth() / suma;
        for (int k = 0; k < Cols(); ++k) SetColWidth(k, ColWidth(k) * razon);
    }
    // Fitted while painting is suspended: the bars follow the new widths when it resumes.
    m_RepaintPending = true;
    m_ScrollPending = true;
    SetRedrawState(true);
    if (m_Redraw) Refresh();
}
