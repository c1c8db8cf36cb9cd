#pragma once
// The rows of the "Listas" results grid from the search's result set, without the grid:
// favourites on top (each new one above the last), the other articles up to the limit,
// the mark picture of each row and whether the more-results row follows.
#include <QList>
#include <QString>

#include "pricelists/busqueda_articulos.h"

namespace DB_Functions {
class Consulta;
}

namespace Tab_Listas {

// The row the clerk presses to see every result, bold and last.
inline const QString kTextoMasResultados =
    QStringLiteral("...BRISOLVEK...\t...\t...\t... Haga click aquí para ver mas resultados ...\t...\t...\t...\t+");

// Pictures of the main window's image list on column 1 of a result row.
inline constexpr int kImagenFavorito = 1;
inline constexpr int kImagenMarcado = 8;
inline constexpr int kImagenFavoritoMarcado = 9;

struct FilaResultado {
    QString texto;       // TAB-separated cells, as the grid's AddItem takes them
    int imagen = 0;      // 0 none
    bool favorito = false;  // added at the top
};

struct ResultadoListas {
    QList<FilaResultado> filas;  // in the order they are added
    bool mas_resultados = false;
};

// The row text of the current record: ID, supplier, group, description, currency,
// brand as text (Null empty), the price to 2 decimals (halves to even), then "+".
QString texto_fila(const DB_Functions::Consulta& consulta);

// The picture of a row from its favourite and four mark counts (a mark counts at 1).
int imagen_fila(bool favorito, int centinela, int testigo, int pendiente, int pedido);

// Walks the result set from its current (first) record. `registros` is its record count.
ResultadoListas recorrer_resultado(DB_Functions::Consulta& consulta, qint32 registros, qint32 limite);

// Runs the search's query on the shared connection and result set of the database layer
// and walks it; both are closed again on every way out. The search index narrows the
// rows when `usar_indice` and it can (`con_indice` tells whether it did); a query the
// narrowing makes fail sets the index aside and runs without it. Any other failure is
// thrown (ErrorBrisolvek).
ResultadoListas consultar_resultados(const ConsultaBusqueda& consulta, bool usar_indice = true, bool* con_indice = nullptr);

}  // namespace Tab_Listas
