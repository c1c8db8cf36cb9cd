#include "invoicing/letra_totales.h"

#include "core/ini.h"
#include "grid/listgrid.h"

namespace Facturacion {

QString letra_factura(const QString& condicion_comprador) {
    const QString comercio = INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")).left(1);
    if (comercio == QLatin1String("M")) return QStringLiteral("C");
    const QString comprador = condicion_comprador.left(1);
    if (comprador == QLatin1String("I") || comprador == QLatin1String("M")) return QStringLiteral("A");
    return QStringLiteral("B");
}

Numeros::Importe calcular_totales_carrito(const ListGrid& carrito) {
    constexpr int kColumnaTotalLinea = 3;
    Numeros::Importe suma;
    for (int fila = 0; fila < carrito.Rows(); ++fila)
        suma += Numeros::Importe::leer(carrito.CellText(fila, kColumnaTotalLinea)).value_or(Numeros::Importe());
    return suma;
}

}  // namespace Facturacion
