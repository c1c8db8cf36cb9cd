#pragma once
// The rows of the "Listas" results grid from the search's result set, without the grid:
// favourites on top (each new one above the last), the other articles up to the limit,
// the mark picture of each row and whether the more-results row follows.
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/db_functions.h"
#include "grid/texto_fila.h"
#include "pricelists/busqueda_articulos.h"

namespace Tab_Listas {

// The row the clerk presses to see every result, bold and last.
inline const QString kTextoMasResultados =
    QStringLiteral("...BRISOLVEK...\t...\t...\t... Haga click aquí para ver mas resultados ...\t...\t...\t...\t+");

// Pictures of the main window's image list on column 1 of a result row.
inline constexpr int kImagenFavorito = 1;
inline constexpr int kImagenMarcado = 8;
inline constexpr int kImagenFavoritoMarcado = 9;

struct FilaResultado {
    TextoFila texto;     // the row and where its cells end, as the grid's AddRow takes them
    int imagen = 0;      // 0 none
    bool favorito = false;  // added at the top
};

struct ResultadoListas {
    QList<FilaResultado> filas;  // in the order they are added
    bool mas_resultados = false;
};

// The picture of a row from its favourite and four mark counts (a mark counts at 1).
int imagen_fila(bool favorito, int centinela, int testigo, int pendiente, int pedido);

// One record of the search's result: its row text and its favourite and mark columns.
struct RegistroResultado {
    qint64 id = 0;
    TextoFila texto;  // in a block shared by the records of one reading
    qint64 favorito = 0;
    qint64 marcas[4] = {0, 0, 0, 0};  // sentinel, witness, pending order, order
};

}  // namespace Tab_Listas

Q_DECLARE_TYPEINFO(Tab_Listas::RegistroResultado, Q_RELOCATABLE_TYPE);

namespace Tab_Listas {

// The lists database is kept open between searches: the pages of the rows read last stay
// in its cache (up to this many KiB), which spares reading them from the file again.
inline constexpr int kCacheBusquedaKiB = 65536;

// How the records are read.
enum class Lectura {
    Rapida,            // the article rows by the condition, marks and favourites looked up here
    ConsultaCompleta,  // the whole query of the search, marks counted by the engine
};

// Runs the search on the lists database, on a connection kept open between searches so
// that the rows read last stay in its cache, and walks the result. The search index
// narrows the rows when `usar_indice` and it can (`con_indice` tells whether it did); a
// query the narrowing makes fail sets the index aside and runs without it. Spelling
// variants and comments always read the whole query. Any other failure is thrown
// (ErrorBrisolvek).
ResultadoListas consultar_resultados(const ConsultaBusqueda& consulta, bool usar_indice = true, bool* con_indice = nullptr,
                                     Lectura lectura = Lectura::Rapida);
// The same rows, with the index, each handed to `fila` in order once the whole search was
// read (nothing is handed when it throws); whether the more-results row follows.
bool consultar_resultados(const ConsultaBusqueda& consulta, const std::function<void(FilaResultado&&)>& fila);

// While one lives, a search keeps its read of the lists and the customer database open
// after its rows, and filas_en_la_busqueda reads the article panel's first article and its
// marks inside it: the moment of the files the rows came from, without locking and looking
// at each file again. The read must end (terminar, or the end of the scope) before
// anything writes or waits on the clerk: an open read keeps the files from being written.
class LecturaDeBusqueda {
public:
    LecturaDeBusqueda();
    ~LecturaDeBusqueda();
    LecturaDeBusqueda(const LecturaDeBusqueda&) = delete;
    LecturaDeBusqueda& operator=(const LecturaDeBusqueda&) = delete;
    static void terminar() noexcept;
    // Whether the search's read is open now.
    static bool abierta();

private:
    bool propia_;
};

// The rows of `sql` read inside the search's open read (tables of the customer database
// named with its schema, DB_Functions::kEsquemaClientes); nothing when no read is open or
// the statement fails there (the read is then ended).
std::optional<DB_Functions::Filas> filas_en_la_busqueda(const QString& sql, const DB_Functions::Parametros& valores);

}  // namespace Tab_Listas
