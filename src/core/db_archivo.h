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

// Appends the shop's own articles (Brisolvek_listas_custom of the customer database
// `rutaClientes`, read-only) to xls_listas of the lists file `rutaListas`, in one
// transaction, its indexes kept in the program's order of texts. `cantidad` gets how many
// (0 when the customer database has no such table yet). A failure names its cause, and
// the lists file is left as it was.
RevisionBase agregar_articulos_propios(const QString& rutaListas, const QString& rutaClientes, int& cantidad);

}  // namespace DB_Functions
