#pragma once
// The one writer of a whole file that a user relies on: the bytes go to a temporary name
// beside the file, every write and the flush to the disk are checked, and only then is the
// temporary renamed over the file. On any failure the old file stays as it was and the
// temporary is removed. Failures are the system's error numbers (ENOSPC for a full disk);
// core's Escritura_Archivos::causa words them for the user.
//
// It sits below core because the simulated printer writes its counters through it too.
#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace Escritura_Archivos {

// The ending of the temporary name: a file with it is a write that a kill interrupted.
inline const QString kSufijoTemporal = QStringLiteral(".escribiendo");

// Replaces `destino` by `datos`, created with `permisos` (owner-only unless told). 0, or
// the system's error number.
int escribir(const QString& destino, const QByteArray& datos, mode_t permisos = 0600);

// Writes every byte to a descriptor, resuming after interruptions and short writes.
// False with errno set.
bool escribir_todo(int fd, const char* datos, qint64 cantidad);

// Makes `carpeta` with every missing folder above it, each one its owner's alone (0700):
// the names of documents and tickets carry customers' names. A folder already there keeps
// its mode. 0, or the system's error number.
int crear_carpeta(const QString& carpeta);

// Forces a file written by a library to the disk before it is renamed into place: a write
// error the system reports late (a full disk, a cut connection to a network folder) shows
// here. 0, or the system's error number.
int sincronizar_archivo(const QString& ruta);

// Makes a rename in `carpeta` last through a power cut; failures are not reported
// (some file systems cannot sync a folder).
void sincronizar_carpeta(const QString& carpeta);

}  // namespace Escritura_Archivos
