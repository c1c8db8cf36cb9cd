#pragma once
// Reading a lists database file that is not (yet) the program's own: the file a user
// asks to import. Opened read-only by its path, never named inside a statement.
#include <QString>

namespace DB_Functions {

// VALOR of the row of xls_parametros whose CLAVE is `clave`; "" when the file, the
// table or the row cannot be read.
QString parametro_archivo_listas(const QString& ruta, const QString& clave);

}  // namespace DB_Functions
