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

// The import itself, for the command line that names the file: asks the user, replaces
// the program's lists database, appends the shop's own articles and adds the lists'
// suppliers as providers. False when the program must end (unwritable working folder,
// or the user declined). The current lists are replaced only by a complete copy that
// opens as a lists database.
bool importar(const QString& lineaComandos);

}  // namespace Importacion_Listas
