#pragma once
// The rounding settings the configuration tab's load completes: the sale-price rounding
// needs both, and a new installation's configuration has neither.
namespace Tab_Configuracion {

// Writes "1" (to the nearest) into an empty `redondeo` and "De 10 en 10" into an empty
// `redondeo_tipo`; values already set stay as they are.
void completar_redondeo();

}  // namespace Tab_Configuracion
