#pragma once
// The default "Config.zvqa", written once by the start-up when the file is missing.
#include <QString>

namespace Configuracion_Defecto {

// The whole default text for the given program version (lines joined by CR LF, ending in CR LF).
QString texto_configuracion_defecto(const QString& version);

// Writes the default file into the working folder; returns false when it could not be written.
// The caller decides whether it is needed (only when no file exists).
bool crear_configuracion_defecto(const QString& version);

}  // namespace Configuracion_Defecto
