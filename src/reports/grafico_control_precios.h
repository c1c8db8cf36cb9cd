#pragma once
// The chart of the supplier comparison: the table is sorted by its weighted difference
// (lowest first) and every row becomes one bar named by its supplier, green where the
// difference is 0 or more, red below 0; the bars carry no value labels.
#include <QString>

class ChartKit;
class ListGrid;

namespace Comparacion_Precios {

inline constexpr quint32 kVerde = 0xFF008000;
inline constexpr quint32 kRojo = 0xFFFF0000;

// Titled "Control de Precios para el proveedor " + proveedor. A table without rows shows
// the empty chart.
void grafico_control_precios(ListGrid& grilla, ChartKit& grafico, const QString& proveedor);

}  // namespace Comparacion_Precios
