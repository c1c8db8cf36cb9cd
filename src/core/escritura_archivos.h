#pragma once
// Writing into the working folder where a failure must say what went wrong: a write probe
// of a folder and a copy that never leaves a half-written file under its name. Failures
// are the system's error numbers; `causa` words them for the user. The writer of a whole
// file from memory (`escribir`) is in platform/escritura_segura.h, included here.
#include <QString>

#include "platform/escritura_segura.h"

namespace Escritura_Archivos {

// 0 when a file of `bytes` can be created, written and deleted in the folder; else the
// system's error number (a folder that does not exist gives ENOENT). After a write that
// failed without its cause, a probe of the size of what was written tells a disk too full
// for it.
int probar_carpeta(const QString& carpeta, qint64 bytes = 16 * 1024);

// Copies `origen` to `destino` through a temporary name beside `destino`, renamed into
// place once the whole file is written; the copy is its owner's alone (the customer
// database is made this way from its install copy). 0, or the
// system's error number; after a failure nothing is left under either name.
int copiar(const QString& origen, const QString& destino);

// Removes from `carpeta` (not its subfolders) the temporary files of writes and copies
// that a kill interrupted; for the start, while no other instance is at work. Answers how
// many it removed.
int borrar_temporales(const QString& carpeta);

// Files placed in a folder the user chose (or outside the working folder), each written
// under a temporary name beside it and renamed into place.
enum class EnCarpeta { Backup, Planilla, Documento };

// The temporary name for writing `destino`: a QTemporaryFile template where it holds
// "XXXXXX". The folder is remembered in the configuration first (quietly: a write that
// fails costs only the clean-up), so that the next start can remove what a kill left there.
QString temporal_para(EnCarpeta tipo, const QString& destino);

// A QTemporaryDir template beside `destino` for the temporary files of a library that
// names its own ("tmp." and letters, as mktemp does): the folder carries the program's
// prefix, so the start removes it and never another program's file. Remembered as
// temporal_para remembers.
QString carpeta_temporal_para(const QString& destino);

// For the start, while no other instance is at work: removes from each remembered folder
// the temporary files temporal_para names (and those of their writers: the engine's
// journal, the container library's own, the folder carpeta_temporal_para names with what
// is in it), and what a folder probe left, never any other file. Answers how many it removed.
int borrar_temporales_recordados();

// Renames `origen` to `destino` only while nothing has that name: 0, EEXIST when the name is
// taken (nothing changed), or the system's error number. Another program or till that takes
// the name at the same moment is never overwritten. For a file system that cannot rename
// without replacing, a hard link made and the old name removed do the same.
int renombrar_sin_reemplazar(const QString& origen, const QString& destino);

// What an error number means, in the program's words ("el disco está lleno").
QString causa(int numeroError);

}  // namespace Escritura_Archivos
