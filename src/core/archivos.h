#pragma once
// File helpers: whole-file reads, the newest file of a folder, a file's size and time,
// and texts made safe as part of a file name.
#include <QString>

namespace General_Functions {

// The whole content of the file (UTF-8, line ends as they are). A missing or
// unreadable file throws ErrorBrisolvek (kArchivo) to the caller.
QString leer_archivo(const QString& ruta);
inline QString leer_archivo_texto(const QString& ruta) { return leer_archivo(ruta); }

// The name (without folder) of the file of carpeta changed last; of two files with
// the same time, the first by name. Hidden files and subfolders are not looked at.
// Empty when the folder holds no file or does not exist.
QString archivo_mas_reciente(const QString& carpeta);

// The size and the time of the last change of the file `ruta` names, as "size|milliseconds
// since 1970", read with one look at the file and no time-zone work; empty when it names
// no file. A write changes it; the search index keeps the lists file's in this form.
QString tamanio_y_hora(const QString& ruta);

// texto with each of < > : \ " / | ? * and every character whose ANSI code is below
// 32 or 128 and above (or that has none) replaced by "_"; the length never changes.
QString limpiar_nombre_archivo(const QString& texto);

}  // namespace General_Functions
