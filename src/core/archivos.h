#pragma once
// File helpers: whole-file reads, the newest file of a folder, a file's size and time,
// and texts made safe as part of a file name.
#include <QByteArray>
#include <QString>

namespace General_Functions {

// A small file of the program's own read back (a marker, a lock, a waiting sale): only a
// regular file of at most `maximo` bytes is read. Anything else named like it (a FIFO, a
// device, a folder, also behind a link) is never opened for reading, so it can neither hang
// the reader nor feed it without end.
struct ArchivoChico {
    enum class Falla {
        Ninguna,
        NoExiste,
        NoSePuedeLeer,  // the system refuses to open or read it (`error`)
        NoEsArchivo,    // no regular file
        Grande,         // more than `maximo` bytes
    };
    Falla falla = Falla::Ninguna;
    QByteArray contenido;
    int error = 0;       // the system's error number of NoSePuedeLeer
    qint64 tamano = 0;   // the size found, for Grande
    bool leido() const { return falla == Falla::Ninguna; }
    // Why it was not read, in the program's words ("no es un archivo común"); "" when it was.
    QString causa() const;
};
ArchivoChico leer_archivo_chico(const QString& ruta, qint64 maximo);
// The first `bytes` bytes of a regular file of any size (fewer when it is shorter), by the
// same rules: a header.
ArchivoChico leer_inicio_archivo(const QString& ruta, qint64 bytes);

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
