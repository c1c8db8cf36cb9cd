/*
 * Derives a voucher's letter from the two VAT conditions and passes the cart's total on to
 * Carritos::suma_carrito.
 */
#include "invoicing/letra_totales.h"

#include "carts/grilla_carrito.h"
#include "core/ini.h"

namespace Facturacion {

bool comercio_monotributo(const QString& condicion_comercio) { return condicion_comercio.left(1) == QLatin1String("M"); }

bool comercio_monotributo() { return comercio_monotributo(INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA"))); }

QString letra_factura(const QString& condicion_comprador) {
    // Tested before the buyer because the shop's class wins: a monotributo shop gives C even to a
    // buyer whose condition starts with "I".
    if (comercio_monotributo()) return QStringLiteral("C");
    const QString comprador = condicion_comprador.left(1);
    if (comprador == QLatin1String("I") || comprador == QLatin1String("M")) return QStringLiteral("A");
    return QStringLiteral("B");
}

bool letra_con_iva(const QString& letra) { return letra.trimmed() != QLatin1String("C"); }

Numeros::Importe calcular_totales_carrito(const ListGrid& carrito) { return Carritos::suma_carrito(carrito); }

}  // namespace Facturacion
