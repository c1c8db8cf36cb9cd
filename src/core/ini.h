#pragma once
// The configuration store "Config.zvqa" of the working folder, with the rules of a
// private-profile file: section and key matched without regard to case, blanks around
// keys and values ignored, missing reads as "", at most 1023 characters returned.
// Nothing is cached: every read goes to the file, every write reaches it at once.
// A file that is not valid UTF-8 (as earlier Windows versions wrote it) reads as
// Windows-1252; a write keeps the file's encoding and every line it does not replace.
#include <QString>

class QFileDevice;

namespace INI_Functions {

inline constexpr int kLargoMaximoValor = 1023;

QString leer_ini(const QString& seccion, const QString& clave);
void escribir_ini(const QString& seccion, const QString& clave, const QString& valor);
QString leer_parametro_ini(const QString& clave);
void grabar_parametro_ini(const QString& clave, const QString& valor);

// The same rules on any file (the backup and tests use them).
QString leer_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave);
// Writes through a temporary file and a rename, so a crash or a full disk never
// leaves a truncated file behind. Returns false when the file could not be written.
bool escribir_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor);

QString ruta_configuracion();

// The configuration holds access tickets: its file is readable and writable by its
// owner only. Applied to a file about to be written (a QSaveFile before its commit).
void proteger_configuracion(QFileDevice& archivo);

}  // namespace INI_Functions
