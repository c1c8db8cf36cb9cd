#pragma once
class ImpresoraFiscalSimulada;

// Connects the calls of the lower subsystems (the main window's tab set-ups, status-bar
// clicks and shutdown steps) to the subsystems that answer them.
void enlazar_subsistemas();

// Sends the usage report of the session's end that the main window's unload asked for,
// once the windows are gone (the program then ends); nothing when none was asked for.
void enviar_informe_salida();

// The simulated fiscal printer in the working folder: behind both controls, and behind Epson's
// library while that is not installed.
ImpresoraFiscalSimulada& impresora_simulada();
// The fiscal devices as the program drives them (the simulated printer with the shop's class,
// Epson's library when installed) and the sale sequence invoicing runs on them.
void enlazar_dispositivos_fiscales();
