#pragma once
// Connects the calls of the lower subsystems (the main window's tab set-ups, status-bar
// clicks and shutdown steps) to the subsystems that answer them.
void enlazar_subsistemas();

// Sends the usage report of the session's end that the main window's unload asked for,
// once the windows are gone (the program then ends); nothing when none was asked for.
void enviar_informe_salida();
