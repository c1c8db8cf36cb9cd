/*
 * Applies the common look through a fixed run of ChartKit calls, leaving axes, series, data and
 * painting to the caller.
 */
#include "reports/grafico_reporte.h"

#include "platform/chartkit.h"

namespace Reportes {

void comenzar_grafico(ChartKit& g, const QString& titulo) {
    g.StartChart();
    g.SetBackColor(0xFFDCDCDC);
    g.SetFrameStyle(4);
    g.SetBackImage(QString());
    g.SetFontName(QStringLiteral("Tahoma"));
    g.AddPlotArea();
    g.SetPlotArea(5, 5, -5, -5);
    g.SetFooter(QStringLiteral("Brisolvek"));
    g.AddTitle(titulo, 0xFF000000, 12, true);
}

}  // namespace Reportes
