#pragma once
// The rules box on the "Configuración" page of the main window, with the button that opens
// the search settings: until the configuration tab lays out its own page, these place the
// window's rules controls there and do what the tab's load does for the rules box.
class frmMain;

namespace Tab_Listas {

// Lays out the rules box (the frame "Agregar " with the supplier, group and article lists,
// the formula boxes and the add and delete buttons, the rules grid below it) and the button
// "Configurar Búsqueda" on the page, and gives the box its behaviour. Does nothing on a
// page that already has a layout.
void ubicar_cuadro_reglas(frmMain& ventana);

// The load of the rules box: the rules grid set up, the supplier list filled from the lists
// (its first supplier chosen), and, when "advertencia_descuentos_no_utilizados" is 1, the
// warning about rules for groups the lists no longer hold (a failure there only ends it).
// The caller fills the rules grid with the grid loader afterwards.
void Inicializar_cuadro_reglas(frmMain& ventana);

}  // namespace Tab_Listas
