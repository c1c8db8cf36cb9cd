#pragma once
// Import of a new lists database named on the command line.
#include <QString>

namespace Importacion_Listas {

// The path of the lists file to import when the command line names one (its last
// "."-separated part, quotes removed, is exactly "zvqadb"), else "".
QString archivo_a_importar(const QString& lineaComandos);

// Write probe of a folder: creates the probe file "000.$000000000000000000000000000$"
// (never over an existing one) and deletes it again.
bool CanAccessDir(const QString& carpeta);

enum class Resultado {
    Terminar,  // the program ends: unwritable working folder, or the user declined
    Seguir,    // the start-up goes on (with the new lists, or the current ones when the file was refused)
    // The start-up goes on; there was no customer database yet, so the lists' suppliers
    // are added by agregar_proveedores once the start-up has made it and brought it up to date.
    SeguirYAgregarProveedores,
};

// The import itself, for the command line that names the file: asks the user, replaces
// the program's lists database by a copy with the shop's own articles appended, and adds
// the lists' suppliers as providers; success is said after the last of these. The current
// lists are replaced, by one rename, only by a copy that passes the engine's full
// integrity check and can answer the searches (tables and columns); a file that does not
// start as a database is refused before it is copied.
Resultado importar(const QString& lineaComandos);

// At the start, before the lists are opened: an import a kill interrupted is undone (its
// temporary copy removed), and lists an earlier version had moved aside are put back.
void completar_interrumpida();

// Adds every supplier of the program's lists to the customer database as a provider,
// once (a name already kept, of any record kind, is not added again).
void agregar_proveedores();

}  // namespace Importacion_Listas
