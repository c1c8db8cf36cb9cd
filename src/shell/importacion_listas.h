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

}  // namespace Importacion_Listas
