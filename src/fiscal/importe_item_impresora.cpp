/*
 * Turns an item's regional price and quantity texts into scaled integers and works out from them
 * the amount each printer model would print. Prices pass through one net-price helper and amounts
 * through one multiplication, so the unit price a model is given and the amount planned for it
 * share the same rounding. The configured model is read on each call, and no state is kept between
 * calls. A refusal with a reason and an amount that can't be computed are separate answers: text
 * that isn't a number yields no reason, only an empty amount.
 */
#include "fiscal/importe_item_impresora.h"

#include <cmath>

#include "core/decimal_exacto.h"
#include "core/numeros.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "invoicing/importes_venta.h"

namespace Impresora_Fiscal {
namespace {

using Numeros::Decimal;
using Numeros::Importe;

// The price over 1 + rate in units of 10^-decimales, half away from zero.
std::optional<std::int64_t> neto(const QString& precio, double tasa, int decimales) {
    const std::optional<Importe> p = Importe::leer(precio);
    if (!p) return std::nullopt;
    std::int64_t escala = 1;
    // Starts at 2 because centavos() already counts two decimals: for four, escala is 100 and the
    // cents returned are really ten-thousandths.
    for (int i = 2; i < decimales; ++i) escala *= 10;
    return p->por_fraccion(10000 * escala, 10000 + Numeros::centesimas_tasa(tasa)).centavos();
}

// A quantity with at most `decimales` decimals, in ten-thousandths.
std::optional<std::int64_t> cantidad_con(const QString& cantidad, int decimales) {
    const std::optional<Decimal> q = Decimal::leer(cantidad);
    std::int64_t paso = 1;
    // With three decimals paso is 10, so 1,234 (12340) passes and 1,2345 (12345) is refused rather
    // than rounded.
    for (int i = decimales; i < Decimal::kDecimales; ++i) paso *= 10;
    if (!q || q->diezmilesimos() % paso != 0) return std::nullopt;
    return q->diezmilesimos();
}

// q ten-thousandths × price (units of 10^-decimales, decimales ≥ 2) × (1 + rate), in cents.
std::int64_t importe(std::int64_t q, std::int64_t precio, int decimales, double tasa_agregada) {
    std::int64_t centesimos = 1;  // price units in a cent
    for (int i = 2; i < decimales; ++i) centesimos *= 10;
    return Importe::de_centavos(precio)
        .por_fraccion(1, centesimos)
        .por_fraccion(q, Decimal::kEscala)
        .por_fraccion(10000 + Numeros::centesimas_tasa(tasa_agregada), 10000)
        .centavos();
}

}  // namespace

std::optional<std::int64_t> centavos_precio_epson(const QString& precio, const QString& letra, double tasa_iva) {
    // Other letters use rate 0, which divides by 1 and only rounds to cents.
    return neto(precio, letra == QLatin1String("A") ? tasa_iva : 0, 2);
}

QString neto_biblioteca(const QString& precio, double tasa_iva) {
    const std::optional<std::int64_t> n = neto(precio, tasa_iva, 4);
    return n ? Decimal::de_diezmilesimos(*n).texto() : QString();
}

std::optional<qint32> id_tasa_biblioteca(double tasa_iva) {
    // Comparing whole hundredths of a percent avoids testing a double for equality.
    const std::int64_t c = Numeros::centesimas_tasa(tasa_iva);
    if (c == 2100) return 5;
    if (c == 1050) return 4;
    return std::nullopt;
}

QString IF_item_no_admitido(const QString& cantidad, const QString& precio, const QString& letra, double tasa_iva) {
    const QString m = modelo();
    if (m == kModeloTM900 && !id_tasa_biblioteca(tasa_iva))
        return QStringLiteral("tiene IVA ") + Numeros::texto_numero(tasa_iva) +
               QStringLiteral(" % y Brisolvek envía a la impresora Epson TM-T900FA solo artículos con IVA 21 % o 10,5 %");
    if (m == kModeloEpson) {
        const std::optional<Decimal> q = Decimal::leer(cantidad);
        // The field holds thousandths: a quantity of more thousandths does not fit either.
        if (q && (q->diezmilesimos() < 0 || q->diezmilesimos() > kMaximoCantidadEpson * 10))
            return QStringLiteral("su cantidad ") + cantidad +
                   QStringLiteral(" no cabe en el campo de cantidad de la impresora Epson (hasta 99999,999)");
        const std::optional<std::int64_t> p = centavos_precio_epson(precio, letra, tasa_iva);
        // The limit applies to the price as sent: 12000000,00 at 21 % fits on an A receipt
        // (9917355,37 net) but not on a B.
        if (p && (*p < 0 || *p > kMaximoPrecioEpson))
            return QStringLiteral("su precio unitario de $ ") + Numeros::texto_dinero_centavos(*p) +
                   (letra == QLatin1String("A") ? QStringLiteral(" sin IVA") : QString()) +
                   QStringLiteral(" no cabe en el campo de precio de la impresora Epson (hasta $ ") +
                   Numeros::texto_dinero_centavos(kMaximoPrecioEpson) + QLatin1Char(')');
    }
    return QString();
}

std::optional<std::int64_t> IF_importe_item(const QString& cantidad, const QString& precio, const QString& letra, double tasa_iva) {
    const QString m = modelo();
    if (m == kModeloEpson) {
        const auto q = cantidad_con(cantidad, 3);
        const auto p = centavos_precio_epson(precio, letra, tasa_iva);
        if (!q || !p) return std::nullopt;
        // Net rounding can shift the total: one unit at 100,00 and 21 % on an A receipt goes as
        // 82,64, and 82,64 × 1,21 gives 99,99.
        return importe(*q, *p, 2, letra == QLatin1String("A") ? tasa_iva : 0);
    }
    if (m == kModeloHasar) {
        const auto q = cantidad_con(cantidad, 3);
        const auto p = neto(precio, 0, 2);
        const auto exacto = Importe::leer(precio);
        // A price finer than cents is refused here, not rounded: 10,005 differs from its rounded
        // 10,01.
        if (!q || !p || !exacto || Importe::de_centavos(*p) != *exacto) return std::nullopt;
        return importe(*q, *p, 2, 0);
    }
    if (m == kModeloTM900) {
        const auto q = cantidad_con(cantidad, 4);
        // The same four-decimal net that neto_biblioteca writes as text, so both must keep the
        // same number of decimals.
        const auto n = neto(precio, tasa_iva, 4);
        if (!q || !n || !id_tasa_biblioteca(tasa_iva)) return std::nullopt;
        return importe(*q, *n, 4, tasa_iva);
    }
    return Facturacion::importe_item(cantidad, precio);
}

}  // namespace Impresora_Fiscal
