// ListGrid: finding the first row whose cell matches a text, and hiding the rows that do not.
#include "grid/listgrid.h"
#include "grid/listgrid_texto.h"

namespace {

// Whether cell text t matches search text s in the given mode (both already upper-cased
// when the comparison ignores case); comparisons are by character code.
bool coincide(QStringView t, QStringView s, int modo) {
    switch (modo) {
    case 0: return t == s;
    case 1: return t.compare(s) >= 0;
    case 2: return t.contains(s);
    case 4: return !t.isEmpty() && t.compare(s) >= 0 && !s.isEmpty() && t[0] == s[0];
    case 5: return t.size() >= s.size() && t.startsWith(s);
    case 6: return t.size() >= s.size() && t.endsWith(s);
    default: return false;
    }
}

// Compares the cells of one column with a search text, reusing one buffer for upper case.
class Comparador {
public:
    Comparador(const QString& texto, int modo, bool mayusculasCuentan) : modo_(modo), exacto_(mayusculasCuentan) {
        if (exacto_) buscado_ = texto;
        else ListGridTexto::mayusculas(texto, buscado_);
    }
    bool operator()(QStringView celda) {
        if (exacto_) return coincide(celda, buscado_, modo_);
        ListGridTexto::mayusculas(celda, buffer_);
        return coincide(buffer_, buscado_, modo_);
    }

private:
    int modo_;
    bool exacto_;
    QString buscado_;
    QString buffer_;
};

}  // namespace

int ListGrid::FindItem(const QString& SearchText, int SearchColumn, int SearchMode, bool MatchCase,
                       int StartingRow) const {
    if (LastRow() < 0 || SearchText.isEmpty()) return -1;
    if (StartingRow < 0 || StartingRow > LastRow()) StartingRow = 0;
    if (SearchColumn == -1) SearchColumn = m_SearchColumn;
    if (SearchColumn < 0) return -1;
    if (SearchColumn >= Cols()) CeldaChecked(StartingRow, SearchColumn);  // the subscript error
    Comparador comparar(SearchText, SearchMode, MatchCase);
    for (int i = StartingRow; i <= LastRow(); ++i)
        if (comparar(FilaEn(i).texto(SearchColumn))) return i;
    return -1;
}

void ListGrid::FilterOn(const QString& FilterText, int SearchColumn, int SearchMode, bool MatchCase, int StartingRow) {
    if (LastRow() < 0 || StartingRow < 0 || StartingRow > LastRow()) return;
    if (SearchColumn < 0 || SearchColumn >= Cols()) CeldaChecked(StartingRow, SearchColumn);  // the subscript error
    SetRedrawState(false);
    Comparador comparar(FilterText, SearchMode, MatchCase);
    // Rows are hidden directly and the scroll bars updated once, so a large grid is not
    // measured again for every row.
    for (int i = StartingRow; i <= LastRow(); ++i)
        if (!comparar(FilaEn(i).texto(SearchColumn))) FilaEn(i).Visible = false;
    UpdateScrollBars();
    m_RepaintPending = true;
    SetRedrawState(true);
    DrawGrid(m_RedrawOn);
}

void ListGrid::FilterOff(int StartingRow) {
    if (LastRow() < 0) return;
    StartingRow = std::clamp(StartingRow, 0, LastRow());
    SetRedrawState(false);
    for (int i = StartingRow; i <= LastRow(); ++i) FilaEn(i).Visible = true;
    UpdateScrollBars();
    m_RepaintPending = true;
    SetRedrawState(true);
    SetScrollPos(1, m_CurrentRow);
    DrawGrid(m_RedrawOn);
}
