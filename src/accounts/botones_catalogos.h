#pragma once
// The configuration page's buttons that open the payment-methods and payment-destinations
// catalogues.
class frmMain;

namespace Botones_Catalogos {

// Adds "Configurar Medios de Pago" (`Command_configurarmediosdepago`) and "Configurar
// Destinos de Dinero" (`Command_destinos_pago`) beside the page's other setting buttons,
// once; each shows its catalogue modally.
void ubicar(frmMain& ventana);

}  // namespace Botones_Catalogos
