#pragma once
// Writing into the working folder where a failure must say what went wrong: a write probe
// of a folder and a copy that never leaves a half-written file under its name. Failures
// are the system's error numbers; `causa` words them for the user.
#include <QString>

namespace Escritura_Archivos {

// 0 when a small file can be created, written and deleted in the folder; else the
// system's error number (a folder that does not exist gives ENOENT).
int probar_carpeta(const QString& carpeta);

// Copies `origen` to `destino` through a temporary name beside `destino`, renamed into
// place once the whole file is written; the copy is writable by its owner. 0, or the
// system's error number; after a failure nothing is left under either name.
int copiar(const QString& origen, const QString& destino);

// What an error number means, in the program's words ("el disco está lleno").
QString causa(int numeroError);

}  // namespace Escritura_Archivos
