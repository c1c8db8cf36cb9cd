#pragma once
// The "Egresos" tab's actions on the list: print, spreadsheet export, mail, delete the
// selected entry and add a transfer (buttons 0, 1, 2, 3 and 9).
#include <QString>

struct Enganches_frmMain;
class frmMain;

namespace Tab_Pagos {

// The tab's action buttons, by their index in the button array.
enum BotonPagos {
    kImprimir = 0,
    kExportar = 1,
    kMail = 2,
    kEliminar = 3,
    kBuscar = 4,
    kAgregarGasto = 5,
    kModificar = 6,
    kAgregarFactura = 7,
    kAgregarPago = 8,
    kTransferencia = 9,
};

// Registers buttons 0, 2, 3 and 9, and 1 (the export) which stays disabled while the
// spreadsheet export is not registered.
void enganchar_acciones(Enganches_frmMain& e);
// The export button follows the export's registration (run once the window has loaded).
void habilitar_exportar_pagos(frmMain& ventana);

void imprimir_pagos(frmMain& ventana);
void eliminar_movimiento_pagos(frmMain& ventana);
void exportar_egresos_mail(frmMain& ventana);
// The question asked before deleting the entry `id`: empty when it has no kind.
QString pregunta_eliminar(qint64 id, QString* tipo = nullptr);

}  // namespace Tab_Pagos
