#pragma once
// The program's two folders: the shipped one (read-only resources, install copies)
// and the working one (configuration, log, databases, documents).
#include <QString>

namespace Carpetas {

// $BRISOLVEK_HOME, else "Brisolvek" in the per-user data folder (~/.local/share/Brisolvek);
// created when missing.
QString carpeta_programa();
// $BRISOLVEK_SHIPPED, else resources/ beside the executable's folder (the build), else
// share/brisolvek beside it (an installation: /usr/bin and /usr/share/brisolvek).
QString carpeta_instalacion();

// A file of the working folder.
QString ruta_programa(const QString& nombre);
// A file of the shipped folder.
QString ruta_instalacion(const QString& nombre);

}  // namespace Carpetas
