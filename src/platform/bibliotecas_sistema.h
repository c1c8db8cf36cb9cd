#pragma once
// Where the system's dynamic loader looks for a shared library by name, and whether a
// library file is built for another kind of computer than this program. A library found by
// name that cannot be loaded is then named, and its reason told, instead of taken for absent.
#include <QString>
#include <QStringList>

namespace Bibliotecas_Sistema {

// The folders the loader searches, in its order: those of LD_LIBRARY_PATH, those listed in
// the configuration file (and the files its "include" lines name), then the default ones.
QStringList carpetas(const QString& configuracion = QStringLiteral("/etc/ld.so.conf"));

// Whether the file is an ELF object of another class (32 or 64 bits), byte order or
// machine than this program; false for a file that is not ELF or cannot be read.
bool otra_arquitectura(const QString& archivo);

}  // namespace Bibliotecas_Sistema
