// ListGrid: the shared cell-format table, the members that read and write a cell's look,
// whole rows and blocks of cells at once, and the totals line's data.
#include <cmath>

#include "grid/listgrid.h"
#include "grid/listgrid_texto.h"

using namespace ListGridCodigos;

namespace {

// Tells whether a value counts as a number and puts it in numero; on false numero keeps what the
// caller had. Types outside the list go through their text, so a string that convertir_numero can
// read counts too.
bool es_numero(const QVariant& valor, double& numero) {
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        numero = valor.toDouble();
        return true;
    default: break;
    }
    const auto n = ListGridTexto::convertir_numero(valor.toString());
    if (n) numero = *n;
    return n.has_value();
}

}  // namespace

// ---- The format table ----

int ListGrid::BuscarOcupar(const CellFormat& formato) {
    // Returns the position of an entry equal to formato, or stores formato in a free one. No
    // reference is counted here: ApplyCellFormat raises RefCount, and until then a new entry still
    // looks free. Equality is tested before RefCount, so a freed entry that still holds this look
    // is taken up again as it is.
    int libre = -1;
    for (std::size_t i = 0; i < m_CellFormats.size(); ++i) {
        if (m_CellFormats[i].igual(formato)) return static_cast<int>(i);
        if (m_CellFormats[i].RefCount == 0) {
            libre = static_cast<int>(i);
            break;
        }
    }
    if (libre < 0) {
        // A cell keeps its position as a 16-bit FormatIndex, so the table may not pass 32767
        // entries. From 32757 it can still grow by ten; from 32760 it would reach 32770 and is not
        // enlarged.
        if (m_CellFormats.size() + 10 > 32767) libre = static_cast<int>(m_CellFormats.size()) - 1;  // table full
        else {
            libre = static_cast<int>(m_CellFormats.size());
            m_CellFormats.resize(m_CellFormats.size() + 10);
        }
    }
    CellFormat& entrada = m_CellFormats[static_cast<std::size_t>(libre)];
    // The count belongs to the place in the table, not to the look. ApplyCellFormat builds formato
    // as a copy of another entry, RefCount included, and that foreign count must not be stored
    // here.
    const int cuenta = entrada.RefCount;
    entrada = formato;
    entrada.RefCount = cuenta;
    return libre;
}

// Gives the entry for the grid's own colours and font family, without counting a reference. The
// last answer is kept in m_FormatoDefecto with the values it was found for, which saves the search
// on repeated calls.
int ListGrid::FormatoPorDefecto() {
    // The entry found last serves while the defaults are the same and the entry still
    // holds them (a freed entry may have been given to another format meanwhile).
    FormatoDefectoHallado& h = m_FormatoDefecto;
    if (h.indice >= 0 && static_cast<std::size_t>(h.indice) < m_CellFormats.size() && h.back == m_BackColor && h.fore == m_ForeColor &&
        h.fuente == *m_Font) {
        const CellFormat& f = m_CellFormats[static_cast<std::size_t>(h.indice)];
        if (f.BackColor == h.back && f.ForeColor == h.fore && !f.HandPointer && f.Image == 0 && f.FontName == h.familia) return h.indice;
    }
    CellFormat formato;
    formato.BackColor = m_BackColor;
    formato.ForeColor = m_ForeColor;
    formato.FontName = m_Font->family();
    const int indice = BuscarOcupar(formato);
    h = {indice, formato.BackColor, formato.ForeColor, *m_Font, formato.FontName};
    return indice;
}

// Returns null for a position outside the table, and the readers below then answer with the grid's
// own colour or font. The pointer must not be kept across BuscarOcupar, whose resize may move the
// entries.
const CellFormat* ListGrid::FormatoDe(const CellInfo& celda) const {
    if (celda.FormatIndex < 0 || celda.FormatIndex >= static_cast<int>(m_CellFormats.size())) return nullptr;
    return &m_CellFormats[static_cast<std::size_t>(celda.FormatIndex)];
}

// Works on a copy of the cell's entry, because other cells may point at the same one; BuscarOcupar
// then finds or stores the changed copy. rowIndex is a position in m_RowTable, so callers
// translate a display row through m_RowMap first. Neither index is checked here.
void ListGrid::ApplyCellFormat(int rowIndex, int col, int mode, const QVariant& valor) {
    if (LastRow() < 0) return;
    CellInfo& celda = m_RowTable[static_cast<std::size_t>(rowIndex)].Cells[static_cast<std::size_t>(col)];
    const int actual = celda.FormatIndex;
    CellFormat nuevo;
    if (const CellFormat* f = FormatoDe(celda)) {
        nuevo = *f;
    } else {
        nuevo.BackColor = m_BackColor;
        nuevo.ForeColor = m_ForeColor;
        nuevo.FontName = m_Font->family();
    }
    switch (mode) {
    case kModoFondo: nuevo.BackColor = valor.toInt(); break;
    case kModoTinta: nuevo.ForeColor = valor.toInt(); break;
    case kModoImagen: nuevo.Image = static_cast<std::int16_t>(valor.toInt()); break;
    case kModoFuente: nuevo.FontName = valor.toString(); break;
    case kModoMano: nuevo.HandPointer = valor.toBool(); break;
    default: break;
    }
    const int indice = BuscarOcupar(nuevo);
    // The counts move only when the cell changes entry. If entry 3 has 5 references and entry 7
    // has 2, moving a cell from 3 to 7 leaves them at 4 and 3. A count that falls to 0 frees the
    // entry for BuscarOcupar.
    if (indice != actual) {
        ++m_CellFormats[static_cast<std::size_t>(indice)].RefCount;
        if (actual >= 0) --m_CellFormats[static_cast<std::size_t>(actual)].RefCount;
    }
    celda.FormatIndex = static_cast<std::int16_t>(indice);
}

int ListGrid::FormatIndexDe(int vRow, int vCol) const { return CeldaChecked(vRow, vCol).FormatIndex; }

int ListGrid::IndiceImagen(const QVariant& valor, bool& porClave) const {
    double numero = 0;
    porClave = !es_numero(valor, numero);
    if (!porClave) return static_cast<int>(std::nearbyint(numero));
    return m_ImageList ? m_ImageList->indice(valor.toString()) : 0;
}

// ---- Cell readers (not validated) and writers (validated) ----

int ListGrid::CellAlignment(int vRow, int vCol) const { return CeldaChecked(vRow, vCol).Alignment; }
void ListGrid::SetCellAlignment(int vRow, int vCol, int valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    // Alignment and the flag bits live in the cell itself, so their writers do not pass through
    // the shared table.
    FilaEn(vRow).Cells[static_cast<std::size_t>(vCol)].Alignment = static_cast<std::int16_t>(valor);
    DrawGrid(m_RedrawOn);
}

int ListGrid::CellBackColor(int vRow, int vCol) const {
    const CellFormat* f = FormatoDe(CeldaChecked(vRow, vCol));
    return f ? f->BackColor : m_BackColor;
}
void ListGrid::SetCellBackColor(int vRow, int vCol, int valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    ApplyCellFormat(m_RowMap[static_cast<std::size_t>(vRow)], vCol, kModoFondo, valor);
    DrawGrid(m_RedrawOn);
}

int ListGrid::CellForeColor(int vRow, int vCol) const {
    const CellFormat* f = FormatoDe(CeldaChecked(vRow, vCol));
    return f ? f->ForeColor : m_ForeColor;
}
void ListGrid::SetCellForeColor(int vRow, int vCol, int valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    ApplyCellFormat(m_RowMap[static_cast<std::size_t>(vRow)], vCol, kModoTinta, valor);
    DrawGrid(m_RedrawOn);
}

QString ListGrid::CellFontName(int vRow, int vCol) const {
    const CellFormat* f = FormatoDe(CeldaChecked(vRow, vCol));
    return f ? f->FontName : m_Font->family();
}
void ListGrid::SetCellFontName(int vRow, int vCol, const QString& valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    ApplyCellFormat(m_RowMap[static_cast<std::size_t>(vRow)], vCol, kModoFuente, valor);
    DrawGrid(m_RedrawOn);
}

bool ListGrid::CellHandPointer(int vRow, int vCol) const {
    const CellFormat* f = FormatoDe(CeldaChecked(vRow, vCol));
    return f && f->HandPointer;
}
void ListGrid::SetCellHandPointer(int vRow, int vCol, bool valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    ApplyCellFormat(m_RowMap[static_cast<std::size_t>(vRow)], vCol, kModoMano, valor);
    DrawGrid(m_RedrawOn);
}

QVariant ListGrid::CellImage(int vRow, int vCol) const {
    const CellFormat* f = FormatoDe(CeldaChecked(vRow, vCol));
    return QVariant(f ? f->Image : 0);
}
void ListGrid::SetCellImage(int vRow, int vCol, const QVariant& valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    bool porClave = false;
    // A numeric 0 goes on and sets the image index to 0; only a key that yields 0 leaves the cell
    // as it was.
    const int indice = IndiceImagen(valor, porClave);
    if (porClave && indice == 0) return;  // a key the image list does not hold
    ApplyCellFormat(m_RowMap[static_cast<std::size_t>(vRow)], vCol, kModoImagen, indice);
    DrawGrid(m_RedrawOn);
}

bool ListGrid::CellFontBold(int vRow, int vCol) const { return IsFlagSet(CeldaChecked(vRow, vCol).Flags, kCeldaNegrita); }
bool ListGrid::CellFontItalic(int vRow, int vCol) const { return IsFlagSet(CeldaChecked(vRow, vCol).Flags, kCeldaCursiva); }
bool ListGrid::CellFontUnderline(int vRow, int vCol) const {
    return IsFlagSet(CeldaChecked(vRow, vCol).Flags, kCeldaSubrayada);
}
bool ListGrid::CellWordWrap(int vRow, int vCol) const { return IsFlagSet(CeldaChecked(vRow, vCol).Flags, kAjusteLinea); }

void ListGrid::PonerBanderaCelda(int vRow, int vCol, int bit, bool valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    SetFlag(FilaEn(vRow).Cells[static_cast<std::size_t>(vCol)].Flags, bit, valor);
    DrawGrid(m_RedrawOn);
}
void ListGrid::SetCellFontBold(int vRow, int vCol, bool valor) { PonerBanderaCelda(vRow, vCol, kCeldaNegrita, valor); }
void ListGrid::SetCellFontItalic(int vRow, int vCol, bool valor) { PonerBanderaCelda(vRow, vCol, kCeldaCursiva, valor); }
void ListGrid::SetCellFontUnderline(int vRow, int vCol, bool valor) {
    PonerBanderaCelda(vRow, vCol, kCeldaSubrayada, valor);
}
void ListGrid::SetCellWordWrap(int vRow, int vCol, bool valor) { PonerBanderaCelda(vRow, vCol, kAjusteLinea, valor); }

int ListGrid::CellProgressValue(int vRow, int vCol) const {
    const CellInfo& celda = CeldaChecked(vRow, vCol);
    // In a kTipoProgreso column the whole Flags word is the progress figure; elsewhere it holds
    // bits such as kCeldaNegrita, so the column's type must be tested before reading it as a
    // number.
    return m_ColumnTable[static_cast<std::size_t>(vCol)].DataType == kTipoProgreso ? celda.Flags : 0;
}
void ListGrid::SetCellProgressValue(int vRow, int vCol, int valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    if (m_ColumnTable[static_cast<std::size_t>(vCol)].DataType != kTipoProgreso) return;
    // The value replaces the whole word. It is clamped first (130 becomes 100, -5 becomes 0), so
    // the cast to 16 bits cannot wrap.
    FilaEn(vRow).Cells[static_cast<std::size_t>(vCol)].Flags = static_cast<std::uint16_t>(std::clamp(valor, 0, 100));
    DrawGrid(m_RedrawOn);
}

// A null picture removes the cell's entry, and a row without Extra stays without it. Unlike the
// writers above, this one does not call DrawGrid.
void ListGrid::CellPicture(const QPixmap& vNewValue, int vRow, int vCol) {
    if (!ValidateRowCol(vRow, vCol)) return;
    RowInfo& fila = FilaEn(vRow);
    if (vNewValue.isNull()) {
        if (fila.Extra) fila.Extra->CellPictures.erase(vCol);
    } else {
        fila.extra().CellPictures[vCol] = vNewValue;
    }
}

// A position that fails ValidateRowCol, a row without Extra and a cell without a picture all give
// the same null pixmap.
QPixmap ListGrid::CellPictureGet(int vRow, int vCol) const {
    if (!ValidateRowCol(vRow, vCol)) return QPixmap();
    const RowInfo& fila = FilaEn(vRow);
    if (!fila.Extra) return QPixmap();
    const auto it = fila.Extra->CellPictures.find(vCol);
    return it == fila.Extra->CellPictures.end() ? QPixmap() : it->second;
}

// ---- Whole rows and blocks ----

template <class Escritor>
void ListGrid::EscribirFila(int vRow, Escritor escribir) {
    if (!FilaValida(vRow)) return;
    // Each cell writer called through escribir ends in a DrawGrid of its own, 20 of them for a row
    // of 20 columns. The loop therefore runs with redrawing switched off, and one DrawGrid follows
    // it.
    SetRedrawState(false);
    for (int k = 0; k < Cols(); ++k) escribir(vRow, k);
    SetRedrawState(true);
    DrawGrid(m_RedrawOn);
}

void ListGrid::SetRowBackColor(int vRow, int valor) {
    EscribirFila(vRow, [&](int r, int k) { SetCellBackColor(r, k, valor); });
}
void ListGrid::SetRowForeColor(int vRow, int valor) {
    EscribirFila(vRow, [&](int r, int k) { SetCellForeColor(r, k, valor); });
}
void ListGrid::SetRowFontBold(int vRow, bool valor) {
    EscribirFila(vRow, [&](int r, int k) { SetCellFontBold(r, k, valor); });
}

void ListGrid::FormatCells(int RowFrom, int RowTo, int ColFrom, int ColTo, int Mode, const QString& vNewValue,
                           int vNewAlign) {
    // Goes through the single-cell writers. A RowTo or ColTo of -1 stands for the last one, and
    // the bounds are cut to the grid: with 10 rows, -3 to -1 covers rows 0 to 9. A start past the
    // end changes nothing.
    if (LastRow() < 0) return;
    if (RowTo == -1) RowTo = LastRow();
    if (ColTo == -1) ColTo = Cols() - 1;
    const double numero = ListGridTexto::rVal(vNewValue);
    // Converting a double outside the int range is undefined in C++, so it is clamped first:
    // 3000000000 becomes 2147483647.
    const int color = static_cast<int>(std::nearbyint(std::clamp(numero, -2147483648.0, 2147483647.0)));
    for (int i = std::max(RowFrom, 0); i <= std::min(RowTo, LastRow()); ++i) {
        for (int k = std::max(ColFrom, 0); k <= std::min(ColTo, Cols() - 1); ++k) {
            switch (Mode) {
            case kModoFondo: SetCellBackColor(i, k, color); break;
            case kModoTinta: SetCellForeColor(i, k, color); break;
            // numero travels as a double, so IndiceImagen takes it for an index and does no key
            // lookup.
            case kModoImagen: SetCellImage(i, k, numero); break;
            case kModoFuente:
                if (!vNewValue.trimmed().isEmpty()) SetCellFontName(i, k, vNewValue);
                break;
            case kModoNegrita: SetCellFontBold(i, k, numero != 0); break;
            case kModoCursiva: SetCellFontItalic(i, k, numero != 0); break;
            case kModoSubrayado: SetCellFontUnderline(i, k, numero != 0); break;
            case kModoMano: SetCellHandPointer(i, k, numero != 0); break;
            case kModoAlineacion: SetCellAlignment(i, k, vNewAlign); break;
            default: break;
            }
        }
    }
}

void ListGrid::FormatCellsAlignment(int RowFrom, int RowTo, int ColFrom, int ColTo, int vAlignment) {
    if (LastRow() < 0) return;
    if (RowTo == -1) RowTo = LastRow();
    if (ColTo == -1) ColTo = Cols() - 1;
    for (int r = std::max(RowFrom, 0); r <= std::min(RowTo, LastRow()); ++r)
        for (int k = std::max(ColFrom, 0); k <= std::min(ColTo, Cols() - 1); ++k)
            m_RowTable[static_cast<std::size_t>(r)].Cells[static_cast<std::size_t>(k)].Alignment =
                static_cast<std::int16_t>(vAlignment);
    // One painting serves the whole block, since the loop writes Alignment directly instead of
    // calling SetCellAlignment, which draws after each cell.
    DrawGrid(m_RedrawOn);
}

// ---- Totals line ----

double ListGrid::TotalsCol(int vCol) const {
    if (vCol < 0 || vCol >= static_cast<int>(m_TotalsValues.size())) return 0;
    const std::size_t k = static_cast<std::size_t>(vCol);
    // A counting column answers with the number of rows, whatever its cells hold: with LastRow()
    // at 11 the result is 12. The length of m_TotalsEntries is tested apart because the check
    // above covers only m_TotalsValues.
    if (k < m_TotalsEntries.size() && m_TotalsEntries[k].ColCount) return LastRow() + 1;
    return Totales()[k].valor();
}

QString ListGrid::TotalsLineCaption(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(m_TotalsEntries.size())) return QString();
    return m_TotalsEntries[static_cast<std::size_t>(Index)].Caption;
}

void ListGrid::SetTotalsLineCaption(int Index, const QString& valor) {
    if (Index < 0 || Index >= static_cast<int>(m_TotalsEntries.size())) return;
    m_TotalsEntries[static_cast<std::size_t>(Index)].Caption = valor;
    DrawGrid(m_RedrawOn);
}

bool ListGrid::TotalsLineColCount(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(m_TotalsEntries.size())) return false;
    return m_TotalsEntries[static_cast<std::size_t>(Index)].ColCount;
}

void ListGrid::SetTotalsLineColCount(int Index, bool valor) {
    if (Index < 0 || Index >= static_cast<int>(m_TotalsEntries.size())) return;
    // Nothing is recalculated here: TotalsCol reads this flag on each call.
    m_TotalsEntries[static_cast<std::size_t>(Index)].ColCount = valor;
    DrawGrid(m_RedrawOn);
}

bool ListGrid::TotalsLineColAvg(int Index) const {
    ColumnaChecked(Index);
    return m_TotalsEntries[static_cast<std::size_t>(Index)].ColAvg;
}

void ListGrid::SetTotalsLineColAvg(int Index, bool valor) {
    if (Index < 0 || Index >= static_cast<int>(m_TotalsEntries.size())) return;
    m_TotalsEntries[static_cast<std::size_t>(Index)].ColAvg = valor;
    DrawGrid(m_RedrawOn);
}
