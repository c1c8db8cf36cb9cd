#pragma once
// The two built-in reports of the "Reportes" tab over the price-control marks, for the
// supplier chosen in the tab's filter box: "Control de Precios" (one row per alternative
// supplier, then its chart) and "Control de Precios (Detalle)" (one row per mark, group by
// group, the chart left empty). The dollar rate is the text of the configuration's rate box;
// the discounts are those of the rules grid at the time of the run.
class TabReportes;

namespace Comparacion_Precios {

void reporte_control_precios(TabReportes& tab);
void reporte_control_precios_detalle(TabReportes& tab);

}  // namespace Comparacion_Precios
