#pragma once
// The online update of the program and the check of the component files it needs.
#include <QString>

namespace Internet_functions {

// Writes (or overwrites) "update.bat" in the working folder: the batch file that waits
// for the program to end, replaces "Brisolvekv2.exe" with "prg_download.tmp" and starts
// it. Its fourteen lines are fixed. A file that cannot be written throws ErrorBrisolvek.
void crear_update_bat();

// The fixed text of "update.bat", every line ended by CR LF.
QByteArray texto_update_bat();

}  // namespace Internet_functions
