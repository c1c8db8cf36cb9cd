#pragma once
// The print buttons of the "Listas" and "Novedades" tabs: the comment dialog first, then
// the grid's print report ("Generado con: Brisolvek") with the comment under its heading.
#include <QString>

class frmMain;
class ListGrid;

namespace Tab_Listas {

// Whether the print can be offered: the comment dialog has been wired in.
bool impresion_disponible();

// Asks for the comment and prints `grilla` as a report of kind `tipo` ("listas",
// "novedades"). A cancelled dialog prints nothing; false then, or when the report could
// not be written (told to the user and logged).
bool imprimir_grilla(frmMain& ventana, ListGrid& grilla, const QString& tipo);

}  // namespace Tab_Listas
