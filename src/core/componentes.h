#pragma once
// The files and run-time parts the program needs besides itself.
//
// Component files are looked for in the shipped folder and the working folder; a
// missing one is fetched from the maker's server ("/brisolvek_dll/" + name) into the
// working folder, over https only. Nothing is registered on this platform.
#include <QString>
#include <QStringList>

namespace Internet_functions {

// Makes sure the component file archivo is present; every outcome is only logged.
void descargar_dll(const QString& archivo);

// The Qt parts the program cannot run without that are missing now: the SQLite
// driver of Qt SQL ("QSQLITE") and a windowing platform plugin. Empty when all are there.
QStringList componentes_qt_faltantes();

// Logs each missing part with kind "E" and tells the user in one message box.
// True when nothing is missing.
bool verificar_componentes_qt();

}  // namespace Internet_functions
