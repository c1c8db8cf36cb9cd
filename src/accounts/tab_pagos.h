#pragma once
// The "Egresos" tab of the main window: the outgoings list searched by text and date range,
// and the actions that open the entry dialog (add an expense or an invoice, modify one, add
// a payment to the selected row).
#include <QString>

struct Enganches_frmMain;
class frmMain;

namespace Tab_Pagos {

// Registers the tab's set-up and handlers on the main window.
void enganchar(Enganches_frmMain& e);

void Inicializar_DataGridViewPagos(frmMain& ventana);
void Inicializar_controles_pagos(frmMain& ventana);
// Runs the search when KeyAscii is 13 (Enter); the key is left as it is.
void buscar_pagos(frmMain& ventana, int& KeyAscii);
// The search again with what the tab holds, so the list shows an entry just stored or deleted.
void buscar_de_nuevo(frmMain& ventana);
void populate_DataGridViewPagos(frmMain& ventana);
// After a load: the row buttons follow the first row.
void DataGridViewPagos_selection_changed(frmMain& ventana);
// The user's selection in the list.
void DataGridViewPagos_SelectionChanged(frmMain& ventana);

}  // namespace Tab_Pagos
