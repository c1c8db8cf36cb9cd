#pragma once
// What every report chart starts with: a new chart on the light grey background with the
// kit's frame, the "Tahoma" font, one plot area 5 pixels inside the control with the footer
// "Brisolvek", and its title in black 12-point bold.
#include <QString>

class ChartKit;

namespace Reportes {

void comenzar_grafico(ChartKit& grafico, const QString& titulo);

}  // namespace Reportes
