#pragma once
// The "Clientes / Prov." tab of the main window: searching the register of clients and
// providers, loading a match into the panel, saving and deleting it, and opening the add
// dialog. The window's handlers of the tab's controls call these (see Enganches_frmMain).
#include <QString>

#include "core/db_functions.h"

class frmMain;
struct Enganches_frmMain;

namespace tab_clipro {

// Registers the tab's set-up and the handlers of its controls with the main window.
void enganchar(Enganches_frmMain& enganches);

void Inicializar_ListGrid_clipro(frmMain& ventana);
void Inicializar_controles_clipro(frmMain& ventana);

// Runs the search when the key is Enter (13); the key is left unchanged.
void buscar_clipro(frmMain& ventana, int& KeyAscii);
// Fills the grid from a query of the customer database and loads its first row.
void populate_ListGrid_clipro(frmMain& ventana, const QString& sql, const DB_Functions::Parametros& parametros = {});
void ListGrid_clipro_selection_changed(frmMain& ventana);
void habilitar_salvar_clipro(frmMain& ventana);
void vaciar_Controles_clipro(frmMain& ventana);
void eliminar_clipro(frmMain& ventana);
void modificar_clipro(frmMain& ventana);

// A new VAT condition: the document-kind rule, then the save button.
void Combo_tipoivaCliente_Click(frmMain& ventana);
// Leaving the discount box: a non-numeric text (the empty one included) keeps the focus.
bool TextBox_descuentoCliente_Validate(frmMain& ventana);
// Leaving the number box: a number that fails its kind's check is emptied; never holds.
bool TextBox_doccliente_Validate(frmMain& ventana);
// The add button: the add dialog, preset with the kind chosen in the search list.
void Command_addClipro_Click(frmMain& ventana);

}  // namespace tab_clipro
