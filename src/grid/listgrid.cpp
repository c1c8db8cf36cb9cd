// ListGrid: creation, tear-down and the routines every part of the grid shares.
#include "grid/listgrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid_texto.h"

using namespace ListGridCodigos;

namespace {

[[noreturn]] void subindice_fuera() {
    throw ErrorBrisolvek(9, QStringLiteral("El subíndice está fuera del intervalo"), QStringLiteral("ListGrid"));
}

}  // namespace

// A row keeps all its cell texts in one string, and each cell holds only its start and length.
// Changing one text rebuilds the string and moves the cells after it: with "ab" and "cd", setting
// cell 0 to "xyz" gives "xyzcd", and cell 1 now starts at 3 instead of 2.
void RowInfo::poner_texto(int col, QStringView nuevo) {
    QString buffer;
    qsizetype total = nuevo.size();
    for (std::size_t k = 0; k < Cells.size(); ++k)
        if (static_cast<int>(k) != col) total += Cells[k].Largo;
    buffer.reserve(total);
    for (std::size_t k = 0; k < Cells.size(); ++k) {
        CellInfo& c = Cells[k];
        // The old start and length are read here, before the next two lines overwrite them.
        const QStringView texto = static_cast<int>(k) == col ? nuevo : QStringView(Textos).mid(c.Inicio, c.Largo);
        c.Inicio = static_cast<std::int32_t>(buffer.size());
        c.Largo = static_cast<std::int32_t>(texto.size());
        buffer.append(texto);
    }
    // The old string is replaced only at the end, because the views copied in the loop point into
    // it.
    Textos = std::move(buffer);
}

ListGrid::ListGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // 4097 is 0x1001, the language entry of GetInfo.
    m_IsEnglish = GetInfo(4097) == QLatin1String("English");

    // The grid draws every pixel of its window itself (paintEvent): the system need not erase
    // it first, a whole window's worth of memory written again at every repaint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    txtEdit = new QLineEdit(viewport());
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->hide();
    picToolTip = new QLabel(this, Qt::ToolTip);
    picToolTip->setObjectName(QStringLiteral("picToolTip"));
    picToolTip->hide();

    // Fresh defaults of a newly placed grid: both fonts from the container.
    const QFont ambiente = parent ? parent->font() : QApplication::font();
    m_Font = std::make_shared<QFont>(ambiente);
    // A separate font object from the body's, so changing one in place leaves the other alone.
    m_FontHeader = std::make_shared<QFont>(ambiente);
    m_CellFormats.assign(1, CellFormat{});
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ApplyTheme();
    SetBorderStyle(m_BorderStyle);
    UpdateMetrics();
    IniciarEntrada();
}

ListGrid::~ListGrid() {
    // Nothing is painted any more once tear-down starts.
    m_Painting = true;
    // With both flags off, a late RefreshIfRedraw only notes pending work instead of drawing.
    m_Redraw = m_RedrawOn = false;
    FlatSBRelease();
}

// ---- Shared routines ----

bool ListGrid::ValidateRowCol(int& row, int& col) const {
    // An empty grid fails with both arguments untouched. Otherwise a negative row becomes the
    // current one, or 0 when there is none, and a row past the end becomes the last: with 5 rows,
    // 9 turns into 4.
    if (LastRow() == -1) return false;
    if (row < 0) row = m_CurrentRow >= 0 ? m_CurrentRow : 0;
    if (row > LastRow()) row = LastRow();
    if (col < 0) {
        // m_CurrentCol is a display position, while callers need the column's own index, hence the
        // step through m_ColOrder.
        col = (m_CurrentCol >= 0 && m_CurrentCol < static_cast<int>(m_ColOrder.size()))
                  ? m_ColOrder[static_cast<std::size_t>(m_CurrentCol)]
                  : 0;
    }
    // A column too large is refused, not clamped, and by then the row may already have been
    // adjusted.
    return col < Cols();
}

void ListGrid::SetFlag(std::uint16_t& flags, int bit, bool on) {
    if (on) flags = static_cast<std::uint16_t>(flags | bit);
    else flags = static_cast<std::uint16_t>(flags & ~bit);
}

// m_Redraw has the last word: asking for painting while it is false leaves m_RedrawOn false.
void ListGrid::SetRedrawState(bool on) { m_RedrawOn = on ? m_Redraw : false; }

void ListGrid::RefreshIfRedraw() {
    if (m_RedrawOn) {
        Refresh();
    } else {
        // Painting is off, so the work is only noted as owed.
        m_RepaintPending = true;
        m_ScrollPending = true;
    }
}

void ListGrid::Refresh() {
    UpdateMetrics();
    UpdateScrollBars();
    DrawGrid(m_RedrawOn, false);
}

// The reverse of m_ColOrder: when that is {2, 0, 1}, column 0 is shown at position 1. An index not
// found answers 0, the same as the first position.
int ListGrid::DisplayColumnOf(int colIndex) const {
    for (std::size_t j = 0; j < m_ColOrder.size(); ++j)
        if (m_ColOrder[j] == colIndex) return static_cast<int>(j);
    return 0;
}

// Takes the row by reference, so the caller sees the row really used after defaults and clamping;
// the const form adjusts only its own copy.
RowInfo* ListGrid::FilaValida(int& vRow) {
    int col = 0;
    return ValidateRowCol(vRow, col) ? &FilaEn(vRow) : nullptr;
}

const RowInfo* ListGrid::FilaValida(int vRow) const {
    int col = 0;
    return ValidateRowCol(vRow, col) ? &FilaEn(vRow) : nullptr;
}

// The change is marked on the cell, its row and the grid together. Nothing is checked here, so the
// caller must pass a valid row and column.
void ListGrid::MarkCellChanged(int displayRow, int col) {
    RowInfo& fila = FilaEn(displayRow);
    SetFlag(fila.Cells[static_cast<std::size_t>(col)].Flags, kCeldaCambiada, true);
    SetFlag(fila.Flags, kFilaCambiada, true);
    m_CellsChangedFlag = true;
}

ColumnInfo& ListGrid::ColumnaChecked(int vCol) {
    // Unlike ValidateRowCol, a negative index does not stand for the current column; it throws
    // error 9.
    if (vCol < 0 || vCol >= Cols()) subindice_fuera();
    return m_ColumnTable[static_cast<std::size_t>(vCol)];
}

const ColumnInfo& ListGrid::ColumnaChecked(int vCol) const {
    if (vCol < 0 || vCol >= Cols()) subindice_fuera();
    return m_ColumnTable[static_cast<std::size_t>(vCol)];
}

const CellInfo& ListGrid::CeldaChecked(int vRow, int vCol) const {
    if (vRow < 0 || vRow > LastRow() || vCol < 0 || vCol >= Cols()) subindice_fuera();
    return FilaEn(vRow).Cells[static_cast<std::size_t>(vCol)];
}

void ListGrid::ComprobarTablasLibres() const {
    if (m_FilasBloqueadas)
        throw ErrorBrisolvek(10, QStringLiteral("La matriz es fija o está temporalmente bloqueada"), QStringLiteral("ListGrid"));
}

const std::vector<SumaColumna>& ListGrid::Totales() const {
    // Sums are made on the first request and kept until m_TotalsAlDia is cleared. A row with fewer
    // cells than columns adds nothing to the missing ones.
    if (!m_TotalsAlDia) {
        const std::size_t columnas = static_cast<std::size_t>(Cols());
        m_TotalsValues.assign(columnas, SumaColumna{});
        for (const RowInfo& fila : m_RowTable)
            for (std::size_t k = 0; k < columnas && k < fila.Cells.size(); ++k) m_TotalsValues[k].sumar(fila.texto(static_cast<int>(k)));
        m_TotalsAlDia = true;
    }
    return m_TotalsValues;
}

QString ListGrid::TextoTotal(int col) const {
    const std::size_t k = static_cast<std::size_t>(col);
    // The count wins over the average, and the average over the plain sum. The count is the number
    // of rows, whatever their cells hold.
    if (k < m_TotalsEntries.size() && m_TotalsEntries[k].ColCount) return QString::number(LastRow() + 1);
    const SumaColumna& suma = Totales()[k];
    if (k < m_TotalsEntries.size() && m_TotalsEntries[k].ColAvg)
        return LastRow() < 0 ? QStringLiteral("0") : Numeros::texto_numero(suma.valor() / (LastRow() + 1));
    return suma.texto();
}

QString ListGrid::TotalsLineText(int col) const {
    if (col < 0 || col >= Cols()) return QString();
    // Shown as the column shows its cells: a money column's format takes the exact sum to its
    // cents, whatever its size.
    return FormatearTexto(TextoTotal(col), m_ColumnTable[static_cast<std::size_t>(col)].Format);
}

void ListGrid::AjustarTotal(int col, QStringView anterior, QStringView nuevo) {
    if (!m_TotalsAlDia) return;  // summed again when asked for
    SumaColumna& total = m_TotalsValues[static_cast<std::size_t>(col)];
    // Takes the old text out and puts the new one in, avoiding a walk over all rows: 100 with a
    // cell going from 5 to 8 becomes 103.
    total.restar(anterior);
    total.sumar(nuevo);
}

double ListGrid::ScaleAPixeles(double valor, int escala) {
    // The platform's scale modes: 1 twips, 2 points, 3 pixels, 4 characters (120 twips
    // across), 5 inches, 6 millimetres, 7 centimetres; 0 (user) is taken as twips.
    switch (escala) {
    // Each unit goes through twips, 20 to a point and 1440 to an inch, so 10 points are 200 twips
    // before the division.
    case 2: return valor * 20.0 / kTwipsPorPixel;
    case 3: return valor;
    case 4: return valor * 120.0 / kTwipsPorPixel;
    case 5: return valor * 1440.0 / kTwipsPorPixel;
    case 6: return valor * 1440.0 / 25.4 / kTwipsPorPixel;
    case 7: return valor * 1440.0 / 2.54 / kTwipsPorPixel;
    default: return valor / kTwipsPorPixel;
    }
}

double ListGrid::rVal(const QString& vString) { return ListGridTexto::rVal(vString); }

QString ListGrid::GetInfo(int lInfo) {
    // Language and decimal separator come from the regional service (tests fix es_AR).
    const QLocale local = QLocale::system();
    switch (lInfo) {
    case 0x1001: return Regional::idioma();                            // English name of the language
    case 0x0E: return QString(Regional::separador_decimal());         // decimal separator
    case 0x0F: return local.groupSeparator();                          // grouping separator
    case 0x1F: return Regional::formatos().fecha_corta;                // short date format, four-digit year
    default: return QString();
    }
}

// ---- Visible area ----

int ListGrid::VisibleHeight() {
    // While painting is off, scroll bar updates are only noted as pending, so they are brought up
    // to date before asking whether a bar takes space.
    if (!m_RedrawOn) UpdateScrollBars();
    const int borde = m_BorderStyle == 1 ? 4 * kTwipsPorPixel : 0;
    const int barra = IsBarShown(0) ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) * kTwipsPorPixel : 0;
    return height() * kTwipsPorPixel - borde - barra;
}

int ListGrid::VisibleWidth() {
    if (!m_RedrawOn) UpdateScrollBars();
    const int borde = m_BorderStyle == 1 ? 4 * kTwipsPorPixel : 0;
    const int barra = IsBarShown(1) ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) * kTwipsPorPixel : 0;
    // The result is in twips, like the height; one more pixel and the row number column are also
    // taken off.
    return width() * kTwipsPorPixel - borde - barra - kTwipsPorPixel - m_RowNumberWidth * kTwipsPorPixel;
}

#include "moc_listgrid.cpp"
