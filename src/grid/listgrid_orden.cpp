// ListGrid: sorting the display map by one column, refined by a second one.
//
// The rows never move: only m_RowMap is permuted. Each comparison kind reads its values
// once per sort (text collation keys, numbers, dates, check marks) and the positions are
// ordered by an iterative merge sort: O(n log n), no recursion, stable (rows that compare
// equal keep their present order), and safe with any answer of a CustomSort handler.
// Text columns are ordered by their collation keys' bytes (ClavesTexto).
#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "core/errores.h"
#include "grid/claves_texto.h"
#include "grid/listgrid.h"
#include "grid/listgrid_texto.h"

using namespace ListGridCodigos;

namespace {

// Orders positions 0..n-1 so that `antes(a, b)` (a must go before b) holds where it can;
// equal items keep their order.
template <class Antes>
void ordenar_estable(std::vector<int>& orden, Antes&& antes) {
    const std::size_t n = orden.size();
    std::vector<int> auxiliar(n);
    for (std::size_t ancho = 1; ancho < n; ancho *= 2) {
        for (std::size_t izq = 0; izq < n; izq += 2 * ancho) {
            const std::size_t medio = std::min(izq + ancho, n);
            const std::size_t fin = std::min(izq + 2 * ancho, n);
            std::size_t i = izq, j = medio, k = izq;
            while (i < medio && j < fin) auxiliar[k++] = antes(orden[j], orden[i]) ? orden[j++] : orden[i++];
            while (i < medio) auxiliar[k++] = orden[i++];
            while (j < fin) auxiliar[k++] = orden[j++];
        }
        orden.swap(auxiliar);
    }
}

// While a CustomSort handler runs, rows and columns may not be added or removed.
struct BloqueoFilas {
    bool& bandera;
    explicit BloqueoFilas(bool& b) : bandera(b) { bandera = true; }
    ~BloqueoFilas() { bandera = false; }
};

}  // namespace

void ListGrid::Sort(int vCol1, int vCol1SortType, int vCol2, int vCol2SortType) {
    if (LastRow() == -1 || m_Ordenando) return;
    struct Guardia {
        bool& bandera;
        ~Guardia() { bandera = false; }
    } guardia{m_Ordenando};
    m_Ordenando = true;

    if (!UpdateCell(false)) {
        QCoreApplication::processEvents();
        return;
    }

    if (vCol1 != -1) m_SortKey1 = vCol1;
    if (vCol2 != -1) m_SortKey2 = vCol2;
    if (m_SortKey1 == -1 && m_SortKey2 != -1) {
        m_SortKey1 = m_SortKey2;
        m_SortKey2 = -1;
    } else if (m_SortKey1 == m_SortKey2) {
        m_SortKey2 = -1;
    }
    if (m_SortKey1 == -1) return;  // no first key: nothing to sort by
    auto por_posicion = [this](int posicion) {
        if (posicion < 0 || posicion >= static_cast<int>(m_ColOrder.size())) ColumnaChecked(-1);
        return m_ColOrder[static_cast<std::size_t>(posicion)];
    };
    if (vCol1 == -1) m_SortKey1 = por_posicion(m_SortKey1);
    if (vCol2 == -1 && m_SortKey2 != -1) m_SortKey2 = por_posicion(m_SortKey2);

    ColumnInfo& primera = ColumnaChecked(m_SortKey1);
    if (vCol1SortType == -1) {
        if (primera.SortOrder == kSinOrden) primera.SortOrder = kAscendente;
        else if (primera.SortOrder == kDescendente) primera.SortOrder = kSinOrden;
        else if (primera.SortOrder == kAscendente) primera.SortOrder = kDescendente;
    } else {
        primera.SortOrder = vCol1SortType;
    }
    if (m_SortKey2 != -1)
        ColumnaChecked(m_SortKey2).SortOrder = vCol2SortType == -1 ? primera.SortOrder : vCol2SortType;

    const int recordada = m_CurrentRow != -1 ? m_RowMap[static_cast<std::size_t>(m_CurrentRow)] : 0;
    if (primera.SortOrder != kSinOrden) {
        SortColumn(0, LastRow(), m_SortKey1, primera.SortOrder);
        SortSecondary();
    } else {
        for (int i = 0; i <= LastRow(); ++i) m_RowMap[static_cast<std::size_t>(i)] = i;
        m_SortKey1 = m_SortKey2 = -1;
    }

    const auto it = std::find(m_RowMap.begin(), m_RowMap.end(), recordada);
    if (it != m_RowMap.end()) RowColSet(static_cast<int>(it - m_RowMap.begin()), -1);
    lanzar(eventos.SortComplete);
    QCoreApplication::processEvents();
}

void ListGrid::SortByHeader(int h, bool ctrl) {
    if (h < 0 || h >= static_cast<int>(m_ColOrder.size())) return;
    ColumnInfo& pulsada = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(h)])];
    if (ctrl && m_SortKey1 != -1) {
        // Adds or refreshes the second key, in the direction of the first.
        if (m_SortKey2 != m_ColOrder[static_cast<std::size_t>(h)]) pulsada.SortOrder = kSinOrden;
        m_SortKey2 = h;
        const int t = ColumnaChecked(m_ColOrder[static_cast<std::size_t>(m_SortKey1)]).SortOrder;
        Sort(-1, t, -1, -1);
    } else {
        // Makes h the only key, or advances its state.
        if (m_SortKey1 != m_ColOrder[static_cast<std::size_t>(h)]) {
            pulsada.SortOrder = kSinOrden;
            m_SortKey2 = -1;
        }
        m_SortKey1 = h;
        if (m_SortKey2 != -1) Sort(-1, -1, -1, ColumnaChecked(m_ColOrder[static_cast<std::size_t>(m_SortKey2)]).SortOrder);
        else Sort(-1, -1, -1, -1);
    }
    RowColSet(-1, h);
}

void ListGrid::SortColumn(int first, int last, int col, int sortType) {
    if (last <= first) return;
    const std::size_t n = static_cast<std::size_t>(last - first + 1);
    const bool descendente = sortType == kDescendente;
    std::vector<int> filas(m_RowMap.begin() + first, m_RowMap.begin() + last + 1);
    std::vector<int> orden(n);
    for (std::size_t i = 0; i < n; ++i) orden[i] = static_cast<int>(i);
    auto texto = [&](std::size_t i, int columna) {
        return m_RowTable[static_cast<std::size_t>(filas[i])].texto(columna);
    };

    switch (ColumnaChecked(col).DataType) {
    case kTipoCasilla: {
        std::vector<int> marcas(n);
        for (std::size_t i = 0; i < n; ++i)
            marcas[i] = IsFlagSet(m_RowTable[static_cast<std::size_t>(filas[i])].Cells[static_cast<std::size_t>(col)].Flags,
                                  kCeldaMarcada) ? -1 : 0;
        ordenar_estable(orden, [&](int a, int b) { return descendente ? marcas[a] > marcas[b] : marcas[a] < marcas[b]; });
        break;
    }
    case kTipoFecha: {
        // Ascending: texts that are no date first, then the dates, oldest first;
        // descending: the dates newest first, then the other texts.
        std::vector<std::optional<double>> fechas(n);
        for (std::size_t i = 0; i < n; ++i) fechas[i] = ListGridTexto::leer_fecha(texto(i, col));
        ordenar_estable(orden, [&](int a, int b) {
            const auto& x = fechas[static_cast<std::size_t>(a)];
            const auto& y = fechas[static_cast<std::size_t>(b)];
            if (x && y) return descendente ? *x > *y : *x < *y;
            if (x.has_value() == y.has_value()) return false;
            return descendente ? x.has_value() : !x.has_value();
        });
        break;
    }
    case kTipoNumero: {
        std::vector<double> numeros(n);
        for (std::size_t i = 0; i < n; ++i) numeros[i] = ListGridTexto::rVal(texto(i, col));
        ordenar_estable(orden, [&](int a, int b) {
            return descendente ? numeros[static_cast<std::size_t>(a)] > numeros[static_cast<std::size_t>(b)]
                               : numeros[static_cast<std::size_t>(a)] < numeros[static_cast<std::size_t>(b)];
        });
        break;
    }
    case kTipoOrdenPropio: {
        int columna = col;
        ordenar_estable(orden, [&](int a, int b) {
            bool ascending = descendente;  // the handler is told Ascending for state 1
            QString valor1 = texto(static_cast<std::size_t>(a), columna).toString();
            QString valor2 = texto(static_cast<std::size_t>(b), columna).toString();
            const QString antes1 = valor1;
            const QString antes2 = valor2;
            bool swap = false;
            const int columnaAntes = columna;
            {
                BloqueoFilas bloqueo(m_FilasBloqueadas);
                lanzar(eventos.CustomSort, ascending, columna, valor1, valor2, swap);
            }
            // The values are the cells' own texts: a handler that changes them changes the cells.
            auto reponer = [&](int posicion, const QString& anterior, const QString& nuevo) {
                if (nuevo == anterior) return;
                AjustarTotal(columnaAntes, anterior, nuevo);
                m_RowTable[static_cast<std::size_t>(filas[static_cast<std::size_t>(posicion)])].poner_texto(columnaAntes, nuevo);
            };
            reponer(a, antes1, valor1);
            reponer(b, antes2, valor2);
            if (columna < 0 || columna >= Cols()) ColumnaChecked(columna);
            return swap;
        });
        break;
    }
    default: {
        ClavesTexto claves(n, [&](std::size_t i) { return texto(i, col); });
        orden = claves.orden(descendente);
        break;
    }
    }
    for (std::size_t i = 0; i < n; ++i)
        m_RowMap[static_cast<std::size_t>(first) + i] = filas[static_cast<std::size_t>(orden[i])];
}

void ListGrid::SortSecondary() {
    if (m_SortKey2 == -1) return;
    const int orden2 = ColumnaChecked(m_SortKey2).SortOrder;
    int inicio = 0;
    while (inicio <= LastRow()) {
        // A copy: a CustomSort handler may rewrite the row's texts.
        const QString clave = FilaEn(inicio).texto(m_SortKey1).toString();
        int fin = inicio;
        while (fin < LastRow() && FilaEn(fin + 1).texto(m_SortKey1) == clave) ++fin;
        if (fin > inicio) SortColumn(inicio, fin, m_SortKey2, orden2);
        inicio = fin + 1;
    }
}
