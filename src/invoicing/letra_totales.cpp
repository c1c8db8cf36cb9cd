#include "invoicing/letra_totales.h"

#include "carts/grilla_carrito.h"
#include "core/ini.h"

namespace Facturacion {

QString letra_factura(const QString& condicion_comprador) {
    const QString comercio = INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")).left(1);
    if (comercio == QLatin1String("M")) return QStringLiteral("C");
    const QString comprador = condicion_comprador.left(1);
    if (comprador == QLatin1String("I") || comprador == QLatin1String("M")) return QStringLiteral("A");
    return QStringLiteral("B");
}

Numeros::Importe calcular_totales_carrito(const ListGrid& carrito) { return Carritos::suma_carrito(carrito); }

}  // namespace Facturacion
