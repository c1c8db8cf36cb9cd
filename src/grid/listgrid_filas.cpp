// ListGrid: adding, removing and emptying rows; cell texts, values, tags and check marks;
// per-row settings.
#include <cmath>

#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "grid/listgrid_texto.h"

using namespace ListGridCodigos;

namespace {
// Largest row-table capacity, in rows, that VaciarFilas keeps for the next fill. It is compared
// with the capacity and not with the row count, so a big ReservarFilas counts even when few rows
// were added.
constexpr std::size_t kFilasConservadas = 65536;
}  // namespace

// ---- Adding, removing, emptying ----

int ListGrid::AddRow(QString vstrItem, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked,
                     bool vbRowVisible, int vRowData) {
    return AgregarFila(TextoFila{std::move(vstrItem), 0, -1, {}}, vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData);
}

// Takes text already held in a buffer, possibly with the places where its cells end. All the
// AddRow forms differ just in how the text arrives and leave the work to AgregarFila.
int ListGrid::AddRow(TextoFila texto, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked, bool vbRowVisible, int vRowData) {
    return AgregarFila(std::move(texto), vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData);
}

int ListGrid::AddRow(const QStringList& Cells, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked, bool vbRowVisible,
                     int vRowData) {
    return AgregarFila(TextoFila::de_celdas(Cells), vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData);
}

// Stores the new row at the end of m_RowTable and gives it its display place through m_RowMap
// alone, so inserting moves no RowInfo. With rows 0 to 4 in plain order and vRow 2, the row is
// stored at 5, the map becomes 0, 1, 5, 2, 3, 4 and the result is 2. A negative vRow, or one past
// the end, appends. The result is the display row, not the place in storage.
int ListGrid::AgregarFila(TextoFila texto, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked, bool vbRowVisible,
                          int vRowData) {
    ComprobarTablasLibres();
    // A grid without columns gets one text column first, so that the row has a cell to hold its
    // text.
    if (Cols() == 0) AddColumn(QString(), VisibleWidth(), 4, kTipoTexto, QString(), QString(), 4, false, 0, true, false);

    const int nueva = LastRow() + 1;
    if (m_RowTable.capacity() == m_RowTable.size()) {
        // Grows by half again (at least CacheIncrement rows), so that adding is amortised O(1).
        const std::size_t extra = std::max<std::size_t>(m_RowTable.size() / 2, static_cast<std::size_t>(std::max(m_CacheIncrement, 1)));
        // Both tables grow together. With 1000 rows in a full table and a CacheIncrement of 100,
        // room is made for 1500.
        m_RowTable.reserve(m_RowTable.size() + extra);
        m_RowMap.reserve(m_RowTable.size() + extra);
    }
    m_RowTable.emplace_back();
    int respuesta = nueva;
    if (vRow < 0 || vRow >= nueva) {
        m_RowMap.push_back(nueva);
    } else {
        m_RowMap.insert(m_RowMap.begin() + vRow, nueva);
        respuesta = vRow;
    }

    // This reference is taken only after emplace_back, which may move every row to new memory.
    RowInfo& fila = m_RowTable.back();
    // Reuses a cell vector left by VaciarFilas. It is empty but keeps its capacity, so the resize
    // below starts every cell from its defaults and often needs no new memory.
    if (!m_CeldasLibres.empty()) {
        fila.Cells = std::move(m_CeldasLibres.back());
        m_CeldasLibres.pop_back();
    }
    fila.Height = m_DefaultRowHeight;
    // The cells' places count from the start of the row's buffer, which may be a block
    // shared with the other rows of one fill.
    const qsizetype desde = texto.desde;
    // Measured while texto still holds its buffer, because the next line moves that buffer into
    // the row.
    const qsizetype largo = texto.vista().size();
    fila.Textos = std::move(texto.bloque);
    const QStringView item = QStringView(fila.Textos).mid(desde, largo);
    const int columnas = Cols();
    // The places given serve when they tell where every cell ends; else every TAB ends a cell.
    const CortesFila* cortes = texto.cortes.todas || texto.cortes.cantidad >= columnas ? &texto.cortes : nullptr;
    fila.Cells.resize(static_cast<std::size_t>(columnas));
    const int formato = FormatoPorDefecto();
    // Each cell of the row starts with the default format, so its count rises by one per column.
    // RemoveRow takes the same references back cell by cell.
    m_CellFormats[static_cast<std::size_t>(formato)].RefCount += columnas;

    qsizetype inicio = 0;
    bool hayTexto = !item.isEmpty();
    // Cells keep only a start and a length within the row's text. With three columns and the text
    // A, TAB, B, starting at 0, cell 0 gets start 0 and length 1, cell 1 gets start 2 and length
    // 1, and cell 2 is an empty cell starting at 3. Text beyond the last column stays in the
    // buffer but belongs to no cell.
    for (int k = 0; k < columnas; ++k) {
        const ColumnInfo& columna = m_ColumnTable[static_cast<std::size_t>(k)];
        CellInfo& celda = fila.Cells[static_cast<std::size_t>(k)];
        celda.Alignment = static_cast<std::int16_t>(columna.Alignment);
        celda.FormatIndex = static_cast<std::int16_t>(formato);
        celda.Flags = static_cast<std::uint16_t>(columna.Flags);
        if (!hayTexto) {
            celda.Inicio = static_cast<std::int32_t>(desde + item.size());
            continue;
        }
        // A negative end means that no further end is known: this cell takes the rest of the text
        // and the cells after it stay empty.
        qsizetype fin = !cortes ? item.indexOf(QLatin1Char('\t'), inicio) : k < cortes->cantidad ? cortes->en(k) : -1;
        if (fin < 0) {
            fin = item.size();
            hayTexto = false;
        }
        celda.Inicio = static_cast<std::int32_t>(desde + inicio);
        celda.Largo = static_cast<std::int32_t>(fin - inicio);
        // In a check box column the mark is derived from the text, as SetCellText also does, so
        // the two agree from the start.
        if (columna.DataType == kTipoCasilla) SetFlag(celda.Flags, kCeldaMarcada, ListGridTexto::rVal(item.mid(inicio, fin - inicio)) != 0);
        inicio = fin + 1;
    }

    // The new texts are not added to the column sums here; the sums are marked as out of date
    // instead. An empty row leaves them as they were.
    if (!item.isEmpty()) m_TotalsAlDia = false;
    fila.RowData = vRowData;
    if (vbRowChecked) SetFlag(fila.Flags, kFilaMarcada, true);
    if (vbRowLocked) SetFlag(fila.Flags, kFilaBloqueada, true);
    if (vbMarkAsNew) SetFlag(fila.Flags, kFilaNueva, true);
    fila.Visible = vbRowVisible;

    // Takes the display row, so it has to wait until m_RowMap and the cell texts are in place.
    if (m_AllowWordWrap) AutoRowHeight(respuesta);
    RefreshIfRedraw();
    lanzar(eventos.RowCountChanged);
    return respuesta;
}

int ListGrid::AddItem(QString vstrItem, int vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked,
                      bool vbRowVisible, int vRowData) {
    return AddRow(std::move(vstrItem), vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData);
}

// Makes room for this many rows on top of the present ones, without adding any, so that a fill of
// known size does not move its rows while it grows.
void ListGrid::ReservarFilas(int cantidad) {
    if (cantidad <= 0) return;
    const std::size_t total = m_RowTable.size() + static_cast<std::size_t>(cantidad);
    m_RowTable.reserve(total);
    m_RowMap.reserve(total);
}

// Removes a display row, or the current one when vRow is -1. If there is no current row either,
// vRow stays -1 and the range check ends the call.
void ListGrid::RemoveRow(int vRow) {
    ComprobarTablasLibres();
    if (LastRow() == -1) return;
    if (vRow == -1) vRow = m_CurrentRow;
    if (vRow < 0 || vRow > LastRow()) return;  // no such display row: the call is ignored

    const int ultimaAntes = LastRow();
    const int r = m_RowMap[static_cast<std::size_t>(vRow)];
    RowInfo& fila = m_RowTable[static_cast<std::size_t>(r)];
    const bool eraSeleccionada = IsFlagSet(fila.Flags, kFilaSeleccionada);
    // The cells' format references and their share of the sums are given back before the erase,
    // while the texts can still be read. Sums already out of date are left alone.
    for (int k = 0; k < Cols(); ++k) {
        const CellInfo& celda = fila.Cells[static_cast<std::size_t>(k)];
        if (celda.FormatIndex >= 0) --m_CellFormats[static_cast<std::size_t>(celda.FormatIndex)].RefCount;
        if (m_TotalsAlDia) m_TotalsValues[static_cast<std::size_t>(k)].restar(fila.texto(k));
    }
    m_RowTable.erase(m_RowTable.begin() + r);
    m_RowMap.erase(m_RowMap.begin() + vRow);
    // Storage places after the erased one have moved down by one. With the map 2, 0, 1, removing
    // display row 1 erases storage place 0; the map is left as 2, 1 and becomes 1, 0.
    for (int& indice : m_RowMap)
        if (indice > r) --indice;

    // With no rows left, Clear also resets the current cell, the sort keys, the formats and the
    // sums.
    if (LastRow() == -1) {
        Clear();
    } else {
        if (eraSeleccionada) {
            // With single selection the mark passes to the row that moved into the gap, or to the
            // new last row: removing row 4 of rows 0 to 4 selects row 3.
            if (m_MultiSelect == 0) {
                const int nueva = std::min(vRow, LastRow());
                SetFlag(FilaEn(nueva).Flags, kFilaSeleccionada, true);
            } else {
                lanzar(eventos.SelectionChanged);
            }
        }
        // The current cell may not point past the last row.
        if (vRow == ultimaAntes && m_CurrentRow > LastRow()) SetCurrentCell(m_CurrentRow - 1, m_CurrentCol, false, true);
    }
    SetRedrawState(true);
    RefreshIfRedraw();
    lanzar(eventos.RowCountChanged);
}

void ListGrid::RemoveItem(int vRow) { RemoveRow(vRow); }

// With single selection this removes the current row, whatever its selection mark says; otherwise
// it removes every marked row, hidden ones included.
void ListGrid::DeleteSelected() {
    if (m_MultiSelect == 0) {
        RemoveItem(-1);
        return;
    }
    SetRedrawState(false);
    int i = 0;
    // The index advances only past rows that stay, because after a removal the next row slides
    // into the same place. LastRow is read again on each pass, as it shrinks.
    while (i <= LastRow()) {
        if (IsFlagSet(FilaEn(i).Flags, kFilaSeleccionada)) RemoveRow(i);
        else ++i;
    }
    RowColSet(0, -1);
    SetRedrawState(true);
    DrawGrid(m_RedrawOn);
}

// Empties the rows and draws at once; the columns stay.
void ListGrid::Clear() {
    VaciarFilas();
    DrawGrid(true, false);
}

// Empties the rows like Clear but draws nothing, leaving the repaint and the scroll update pending
// for the fill that follows.
void ListGrid::VaciarParaLlenar() {
    VaciarFilas();
    m_RepaintPending = true;
    m_ScrollPending = true;
}

void ListGrid::VaciarFilas() {
    ComprobarTablasLibres();
    // The room of a grid refilled again and again (a search's results) is kept for the
    // next fill, which then neither moves its rows nor touches new memory; the room of a
    // very large fill is given back.
    const bool conservar = m_RowTable.capacity() <= kFilasConservadas;
    if (conservar) {
        m_CeldasLibres.reserve(m_CeldasLibres.size() + m_RowTable.size());
        // Clearing a vector keeps its memory, so each row's cell storage goes to the pool from
        // which AgregarFila takes it back.
        for (RowInfo& fila : m_RowTable) {
            fila.Cells.clear();
            m_CeldasLibres.push_back(std::move(fila.Cells));
        }
    }
    m_RowTable.clear();
    m_RowMap.clear();
    if (!conservar) {
        m_RowTable.shrink_to_fit();
        m_RowMap.shrink_to_fit();
        m_CeldasLibres = {};
    }
    // No cell is left to refer to a format, so the table starts again with just the default one
    // and a fresh count.
    m_CellFormats.assign(1, CellFormat{});
    // The sums of an empty grid are known, one per column, so they count as up to date.
    m_TotalsValues.assign(static_cast<std::size_t>(Cols()), SumaColumna{});
    m_TotalsAlDia = true;
    m_CurrentRow = m_CurrentCol = -1;
    m_MouseRowPos = m_MouseColPos = -1;
    m_SortKey1 = m_SortKey2 = -1;
    m_CellsChangedFlag = false;
    m_EditPending = false;
    m_Redraw = m_RedrawOn = false;
    OcultarEdicion();
}

// The columns go before the rows because VaciarFilas sizes the sums by the column count. The next
// row added will then create a column of its own.
void ListGrid::ClearAll() {
    m_ColumnTable.clear();
    m_ColOrder.clear();
    m_TotalsEntries.clear();
    Clear();
}

// Counts the marks of the rows, not those of check box cells, and includes hidden rows.
int ListGrid::CheckedCount() const {
    int n = 0;
    for (const RowInfo& fila : m_RowTable) n += IsFlagSet(fila.Flags, kFilaMarcada) ? 1 : 0;
    return n;
}

int ListGrid::SelectedCount() const {
    int n = 0;
    for (const RowInfo& fila : m_RowTable) n += IsFlagSet(fila.Flags, kFilaSeleccionada) ? 1 : 0;
    return n;
}

// ---- Cells ----

QString ListGrid::CellText(int vRow, int vCol) const {
    if (!ValidateRowCol(vRow, vCol)) return QString();
    // The text is copied out, so the result does not depend on the row's buffer, which later
    // changes may replace.
    return FilaEn(vRow).texto(vCol).toString();
}

void ListGrid::SetCellText(int vRow, int vCol, const QString& valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    RowInfo& fila = FilaEn(vRow);
    CellInfo& celda = fila.Cells[static_cast<std::size_t>(vCol)];
    if (m_ColumnTable[static_cast<std::size_t>(vCol)].DataType == kTipoCasilla)
        SetFlag(celda.Flags, kCeldaMarcada, ListGridTexto::rVal(valor) != 0);
    // The sum is adjusted while the row still holds the old text; after poner_texto the amount to
    // take off would be lost.
    AjustarTotal(vCol, fila.texto(vCol), valor);
    fila.poner_texto(vCol, valor);
    AutoRowHeight(vRow);
    MarkCellChanged(vRow, vCol);
    DrawGrid(m_RedrawOn);
}

// Reads the cell's text, not its mark: a check box column gives a bool, false for empty or
// unreadable text, and any other column gives a double. A cell that does not exist gives an
// invalid QVariant.
QVariant ListGrid::CellValue(int vRow, int vCol) const {
    if (!ValidateRowCol(vRow, vCol)) return QVariant();
    const QStringView texto = FilaEn(vRow).texto(vCol);
    if (m_ColumnTable[static_cast<std::size_t>(vCol)].DataType == kTipoCasilla) {
        if (texto.isEmpty()) return QVariant(false);
        return QVariant(ListGridTexto::leer_booleano(texto).value_or(false));
    }
    return QVariant(ListGridTexto::rVal(texto));
}

// Stores the value as a number, whatever its type: it is turned into text, rVal reads a number
// from that text, and the number is written back as text. SetCellText, by contrast, keeps the text
// as given.
void ListGrid::SetCellValue(int vRow, int vCol, const QVariant& valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    QString texto;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: texto = Numeros::texto_numero(valor.toDouble()); break;
    case QMetaType::Bool: texto = Regional::texto_booleano(valor.toBool()); break;
    default: texto = valor.toString();
    }
    const double numero = ListGridTexto::rVal(texto);
    const QString nuevo = Numeros::texto_numero(numero);
    RowInfo& fila = FilaEn(vRow);
    if (m_ColumnTable[static_cast<std::size_t>(vCol)].DataType == kTipoCasilla)
        SetFlag(fila.Cells[static_cast<std::size_t>(vCol)].Flags, kCeldaMarcada, numero != 0);
    AjustarTotal(vCol, fila.texto(vCol), nuevo);
    fila.poner_texto(vCol, nuevo);
    AutoRowHeight(vRow);
    MarkCellChanged(vRow, vCol);
    DrawGrid(m_RedrawOn);
}

QString ListGrid::CellTag(int vRow, int vCol) const {
    if (!ValidateRowCol(vRow, vCol)) return QString();
    const RowInfo& fila = FilaEn(vRow);
    // A row without extra data has no tags, and reading one does not create that data.
    if (!fila.Extra) return QString();
    const auto it = fila.Extra->CellTags.find(vCol);
    return it == fila.Extra->CellTags.end() ? QString() : it->second;
}

void ListGrid::SetCellTag(int vRow, int vCol, const QString& valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    FilaEn(vRow).extra().CellTags[vCol] = valor;
}

bool ListGrid::CellChecked(int vRow, int vCol) const {
    if (!ValidateRowCol(vRow, vCol)) return false;
    return IsFlagSet(FilaEn(vRow).Cells[static_cast<std::size_t>(vCol)].Flags, kCeldaMarcada);
}

void ListGrid::SetCellChecked(int vRow, int vCol, bool valor) {
    if (!ValidateRowCol(vRow, vCol)) return;
    RowInfo& fila = FilaEn(vRow);
    SetFlag(fila.Cells[static_cast<std::size_t>(vCol)].Flags, kCeldaMarcada, valor);
    // In a check box column the text is rewritten along with the mark, because CellValue reads the
    // text. In other columns only the mark changes and the sum is not touched.
    if (m_ColumnTable[static_cast<std::size_t>(vCol)].DataType == kTipoCasilla) {
        const QString texto = Regional::texto_booleano(valor);
        AjustarTotal(vCol, fila.texto(vCol), texto);
        fila.poner_texto(vCol, texto);
        AutoRowHeight(vRow);
    }
    MarkCellChanged(vRow, vCol);
    DrawGrid(m_RedrawOn);
}

bool ListGrid::CellChanged(int vRow, int vCol) const {
    // Goes through CeldaChecked, so a cell that does not exist raises the subscript error instead
    // of giving a neutral answer as CellChecked does.
    return IsFlagSet(CeldaChecked(vRow, vCol).Flags, kCeldaCambiada);
}

// ---- Rows ----

int ListGrid::RowData(int vRow) const {
    // FilaValida gives null when there is no such row. The row settings below rely on this: most
    // readers return a neutral value and the setters do nothing.
    const RowInfo* fila = FilaValida(vRow);
    return fila ? fila->RowData : 0;
}

void ListGrid::SetRowData(int vRow, int valor) {
    if (RowInfo* fila = FilaValida(vRow)) fila->RowData = valor;
}

QString ListGrid::RowTag(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    return fila ? fila->Tag : QString();
}

void ListGrid::SetRowTag(int vRow, const QString& valor) {
    if (RowInfo* fila = FilaValida(vRow)) fila->Tag = valor;
}

double ListGrid::RowHeight(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    return fila ? fila->Height : 0;
}

void ListGrid::SetRowHeight(int vRow, double valor) {
    RowInfo* fila = FilaValida(vRow);
    if (!fila) return;
    // A height of -1 asks for the height that fits the row's content. Other values are rounded to
    // a whole number, with halves going to the even one in the default rounding mode: 20.5 gives
    // 20 and 21.5 gives 22.
    if (valor == -1) AutoRowHeight(vRow);
    else fila->Height = static_cast<int>(std::nearbyint(valor));
    UpdateScrollBars();
    DrawGrid(m_RedrawOn);
}

bool ListGrid::RowVisible(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    return fila && fila->Visible;
}

void ListGrid::SetRowVisible(int vRow, bool valor) {
    RowInfo* fila = FilaValida(vRow);
    // An unchanged setting returns early, which spares measuring the scroll bars and drawing.
    if (!fila || fila->Visible == valor) return;
    fila->Visible = valor;
    UpdateScrollBars();
    DrawGrid(m_RedrawOn);
}

bool ListGrid::RowLocked(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    // A row that does not exist counts as locked, and m_RowMoveRefused makes every row read as
    // locked whatever its own flag says.
    return !fila || m_RowMoveRefused || IsFlagSet(fila->Flags, kFilaBloqueada);
}

void ListGrid::SetRowLocked(int vRow, bool valor) {
    RowInfo* fila = FilaValida(vRow);
    if (!fila) return;
    SetFlag(fila->Flags, kFilaBloqueada, valor);
    DrawGrid(m_RedrawOn);
}

bool ListGrid::RowGroupHeader(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    return fila && fila->GroupHeader;
}

void ListGrid::SetRowGroupHeader(int vRow, bool valor) {
    if (RowInfo* fila = FilaValida(vRow)) fila->GroupHeader = valor;
}

QVariant ListGrid::RowImage(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    if (!fila) return QVariant();
    // A negative Image marks a picture that was set by key: one found at index 3 is stored as -3
    // and read back as the key of entry 3. Without an image list the stored number itself is
    // returned.
    if (fila->Image < 0 && m_ImageList) return QVariant(m_ImageList->clave(-fila->Image));
    return QVariant(fila->Image);
}

void ListGrid::SetRowImage(int vRow, const QVariant& valor) {
    RowInfo* fila = FilaValida(vRow);
    if (!fila) return;
    bool porClave = false;
    const int indice = IndiceImagen(valor, porClave);
    if (porClave && indice == 0) return;  // a key the image list does not hold
    // The sign records how the image was given, so that RowImage can answer in the same form.
    // Index 0 could not carry a sign, but by key it means not found and has already returned.
    fila->Image = porClave ? -indice : indice;
    DrawGrid(m_RedrawOn);
}

bool ListGrid::RowChecked(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    return fila && IsFlagSet(fila->Flags, kFilaMarcada);
}

void ListGrid::SetRowChecked(int vRow, bool valor) {
    RowInfo* fila = FilaValida(vRow);
    if (!fila) return;
    SetFlag(fila->Flags, kFilaMarcada, valor);
    DrawGrid(m_RedrawOn);
}

bool ListGrid::RowSelected(int vRow) const {
    const RowInfo* fila = FilaValida(vRow);
    return fila && IsFlagSet(fila->Flags, kFilaSeleccionada);
}

// Changes the mark of this row alone; the other rows keep theirs, and SelectionChanged is not
// raised here.
void ListGrid::SetRowSelected(int vRow, bool valor) {
    RowInfo* fila = FilaValida(vRow);
    if (!fila) return;
    SetFlag(fila->Flags, kFilaSeleccionada, valor);
    DrawGrid(m_RedrawOn);
}

bool ListGrid::RowAdded(int vRow) const {
    // Called only for its subscript error on a bad row, so it must come before FilaEn; the cell it
    // returns is not used.
    CeldaChecked(vRow, 0);
    return IsFlagSet(FilaEn(vRow).Flags, kFilaNueva);
}

bool ListGrid::RowChanged(int vRow) const {
    CeldaChecked(vRow, 0);
    return IsFlagSet(FilaEn(vRow).Flags, kFilaCambiada);
}
