/*
 * Turns the grid's rows into two parallel lists, values and colours, where entry i of both comes
 * from row i. The sort must come before the loop, since the bars follow the row order. Axes and
 * the bar series are set up on a freshly started chart, then the data is handed over and painted.
 */
#include "reports/grafico_control_precios.h"

#include "core/numeros.h"
#include "grid/listgrid.h"
#include "grid/listgrid_tipos.h"
#include "platform/chartkit.h"
#include "reports/comparacion_precios.h"
#include "reports/grafico_reporte.h"

namespace Comparacion_Precios {

void grafico_control_precios(ListGrid& grilla, ChartKit& grafico, const QString& proveedor) {
    // Lowest weighted difference first; the table on the tab keeps this order.
    grilla.Sort(kColPonderadaNumero, ListGridCodigos::kAscendente, -1, -1);
    DatosGrafico datos;
    QList<quint32> colores;
    const int filas = grilla.Rows();
    for (int i = 0; i < filas; ++i) {
        // "-3,25 %" becomes "-3,25", which gives -3.25 and a red bar. The cell must hold at least
        // two characters, as chopped() requires.
        const QString valor = grilla.CellText(i, kColPonderada).chopped(2);  // less " %"
        datos << DatoGrafico{grilla.CellText(i, kColProveedor), Numeros::a_numero(valor), valor};
        colores << (datos.last().valor >= 0 ? kVerde : kRojo);
    }

    ChartKit& g = grafico;
    Reportes::comenzar_grafico(g, QStringLiteral("Control de Precios para el proveedor ") + proveedor);
    g.AddGridBackground(ChartKit::Rejilla{});
    g.AddDataAxis(ChartKit::EjeValores{});
    ChartKit::EjeCategorias categorias;
    categorias.posicion = ChartKit::kAbajo;
    categorias.color = 0xFF000000;
    categorias.color_linea = 0xFF000000;
    g.AddLabelAxis(categorias);
    ChartKit::Barras barras;
    barras.etiquetas = false;
    barras.colores = colores;
    g.AddBarSeries(barras);
    g.SetData(datos);
    if (datos.isEmpty()) g.ShowEmptyChart();
    else g.PaintChart(true);
}

}  // namespace Comparacion_Precios
