#pragma once
// A lists database file that is not (yet) the program's own: the file a user asks to
// import, read by its path and never named inside a statement, and its copy that the
// import completes before it takes the place of the program's lists.
#include <QString>
#include <optional>

#include "core/db_functions.h"
#include "core/db_revision.h"

namespace DB_Functions {

// Whether the file open on `conexion` holds `tabla` as a table: under that name a view of
// a file from outside would run a query of its own at every read (an endless recursive one
// hangs it).
bool es_tabla(Conexion& conexion, const QString& tabla);

// VALOR of the row of xls_parametros whose CLAVE is `clave`; "" when the file, the
// table or the row cannot be read.
QString parametro_archivo_listas(const QString& ruta, const QString& clave);

// How many articles (rows of xls_listas) the lists file holds; nothing when it cannot be read.
std::optional<qint64> articulos_archivo_listas(const QString& ruta);

// Drops every trigger and view of the lists file at `ruta`, in one transaction: a lists
// file is data, and a trigger of its own would run with the program's changes to it (the
// shop's articles added) on the shop's files attached to it. `quitados` gets how many. A
// failure names its cause, and the file is left as it was.
RevisionBase quitar_codigo(const QString& ruta, int& quitados);

// The index the price-change report's chart reads through: the news rows by how much the
// price went up, with the supplier the report filters on and the article it shows, so that
// its ten largest rises are found by reading the index from its top (the rows of another
// supplier skipped there) instead of every row. The report's table, which asks for nearly
// every price change, still reads the table in its order. A lists file gets it where it is
// written (the import, the demo generator), under the program's order of texts.
inline constexpr const char* kIndiceNovedades[] = {
    "CREATE INDEX IF NOT EXISTS idx_novedades_aumento ON xls_Novedades (PrecioLisNva - PrecioLisAnt, Proveedor, Codigo)",
};

// Adds kIndiceNovedades to the lists file at `rutaListas`, in one transaction. A file
// without the news table or one of its columns is left without it (the report then fails
// on its own, as before). A failure of the file names its cause, and the file is left as it
// was.
RevisionBase indexar_novedades(const QString& rutaListas);

// Appends the shop's own articles (Brisolvek_listas_custom of the customer database
// `rutaClientes`, read-only) to xls_listas of the lists file `rutaListas`, in one
// transaction, its indexes kept in the program's order of texts. `cantidad` gets how many
// (0 when the customer database has no such table yet). A failure names its cause, and
// the lists file is left as it was.
RevisionBase agregar_articulos_propios(const QString& rutaListas, const QString& rutaClientes, int& cantidad);

}  // namespace DB_Functions
