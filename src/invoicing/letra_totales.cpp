#include "invoicing/letra_totales.h"

#include "core/ini.h"
#include "core/numeros.h"
#include "grid/listgrid.h"

namespace Facturacion {

QString letra_factura(const QString& condicion_comprador) {
    const QString comercio = INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")).left(1);
    if (comercio == QLatin1String("M")) return QStringLiteral("C");
    const QString comprador = condicion_comprador.left(1);
    if (comprador == QLatin1String("I") || comprador == QLatin1String("M")) return QStringLiteral("A");
    return QStringLiteral("B");
}

double calcular_totales_carrito(const ListGrid& carrito) {
    constexpr int kColumnaTotalLinea = 3;
    double suma = 0.00000000001;
    for (int fila = 0; fila < carrito.Rows(); ++fila) suma += Numeros::a_numero_o_cero(carrito.CellText(fila, kColumnaTotalLinea));
    return suma;
}

}  // namespace Facturacion
