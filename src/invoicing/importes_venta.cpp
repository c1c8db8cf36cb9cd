#include "invoicing/importes_venta.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numeros.h"
#include "invoicing/finalizar_venta.h"

namespace Facturacion {
namespace {

using Numeros::Decimal;
using Numeros::Importe;

// A quantity in thousandths, when it has at most three decimals and is above 0.
std::optional<std::int64_t> milesimas(const QString& cantidad) {
    const std::optional<Decimal> q = Decimal::leer(cantidad);
    if (!q || q->diezmilesimos() <= 0 || q->diezmilesimos() % 10 != 0) return std::nullopt;
    return q->diezmilesimos() / 10;
}

QString texto_milesimas(std::int64_t q) { return Decimal::de_diezmilesimos(q * 10).texto(); }

// a / b rounded half away from zero (b > 0, a ≥ 0).
std::int64_t dividir(std::int64_t a, std::int64_t b) { return (2 * a + b) / (2 * b); }

// a / b rounded down and up (b > 0).
__int128 piso(__int128 a, __int128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
__int128 techo(__int128 a, __int128 b) { return -piso(-a, b); }

// The most counts tried for one price where the two prices print nearly the same per unit.
// A printer that takes net prices to the cent may print both the same: then the sums only
// move with the cents each rounding leaves, which repeat every 10 000 units (prices in
// cents or ten-thousandths, rates in hundredths of a percent), so the first 10 000 counts
// hold a count that works whenever one does.
constexpr std::int64_t kCuentasMaximas = 10000;

// The counts k of `enteras` whole units to put at the higher of two neighbouring prices
// (the rest at the lower one) that can add up to `resto` cents, given what the printer
// prints for all the units at the lower price (`bajo`) and at the higher one (`alto`), as a
// range of k (empty when hasta < desde), at most kCuentasMaximas long. A printer prints
// an item's quantity times a fixed figure per unit, rounded to the cent: the two items'
// sum stays within a cent of (enteras − k) × the lower figure + k × the higher one, which
// stays within half a cent of the straight line from `bajo` (k = 0) to `alto`
// (k = enteras); only the k where that line passes within a cent and a half of `resto`
// can add up to it, a few counts when the prices are a cent apart per unit, whatever the
// quantity.
std::pair<std::int64_t, std::int64_t> cuentas_posibles(std::int64_t enteras, std::int64_t bajo, std::int64_t alto, std::int64_t resto) {
    // |bajo + (alto − bajo) × k / enteras − resto| ≤ 3/2, times 2 × enteras.
    const __int128 e = enteras, d = 2 * (__int128(alto) - bajo), c = 2 * (__int128(resto) - bajo) * e;
    __int128 desde = 0, hasta = e;
    if (d > 0) {
        desde = techo(c - 3 * e, d);
        hasta = piso(c + 3 * e, d);
    } else if (d < 0) {
        desde = techo(-c - 3 * e, -d);
        hasta = piso(-c + 3 * e, -d);
    } else if (c > 3 * e || c < -3 * e) {
        return {0, -1};
    }
    desde = std::max<__int128>(desde, 0);
    hasta = std::min<__int128>({hasta, e, desde + kCuentasMaximas - 1});
    return {std::int64_t(desde), std::int64_t(std::max(hasta, desde - 1))};
}

class Plan {
public:
    Plan(qsizetype linea, double tasa, const ImportePorItem& impresora) : linea_(linea), tasa_(tasa), impresora_(impresora) {}

    // What the printer makes of q thousandths at p cents (0 for no quantity).
    std::optional<std::int64_t> importe(std::int64_t q, std::int64_t p) const {
        if (q == 0) return 0;
        if (p < 0) return std::nullopt;
        const QString cantidad = texto_milesimas(q), precio = Numeros::texto_centavos(p);
        return impresora_ ? impresora_(cantidad, precio, tasa_) : importe_item(cantidad, precio);
    }
    void agregar(QList<ItemTicket>& items, std::int64_t q, std::int64_t p, std::int64_t importe) const {
        if (q > 0) items.append({linea_, texto_milesimas(q), Numeros::texto_centavos(p), importe});
    }

    // The items of q thousandths that add up to `objetivo` cents.
    std::optional<QList<ItemTicket>> items(std::int64_t q, std::int64_t objetivo) const {
        QList<ItemTicket> r;
        const std::int64_t unitario = dividir(objetivo * 1000, q);
        for (const std::int64_t d : {0, -1, 1, -2, 2})
            if (importe(q, unitario + d) == objetivo) {
                agregar(r, q, unitario + d, objetivo);
                return r;
            }
        // The whole units at two neighbouring prices, the fraction of a unit apart.
        const std::int64_t enteras = q / 1000, fraccion = q % 1000;
        if (enteras == 0) return std::nullopt;
        std::int64_t resto = objetivo;
        if (fraccion > 0) {
            const std::optional<std::int64_t> parte = importe(fraccion, unitario);
            if (!parte) return std::nullopt;
            agregar(r, fraccion, unitario, *parte);
            resto -= *parte;
        }
        if (resto < 0) return std::nullopt;
        const std::int64_t base = resto / enteras;
        // k units at the higher price: quantity × price needs k = resto − enteras × p; a
        // printer that adds VAT to net prices may need another k.
        const auto probar = [&](std::int64_t p, std::int64_t k) {
            if (k < 0 || k > enteras) return false;
            const auto bajo = importe((enteras - k) * 1000, p);
            const auto alto = importe(k * 1000, p + 1);
            if (!bajo || !alto || *bajo + *alto != resto) return false;
            agregar(r, (enteras - k) * 1000, p, *bajo);
            agregar(r, k * 1000, p + 1, *alto);
            return true;
        };
        for (const std::int64_t p : {base, base - 1, base + 1})
            if (probar(p, resto - enteras * p)) return r;
        if (impresora_)
            for (const std::int64_t p : {base, base - 1, base + 1}) {
                const std::optional<std::int64_t> todas_bajo = importe(enteras * 1000, p), todas_alto = importe(enteras * 1000, p + 1);
                if (!todas_bajo || !todas_alto) continue;
                const auto [desde, hasta] = cuentas_posibles(enteras, *todas_bajo, *todas_alto, resto);
                for (std::int64_t k = desde; k <= hasta; ++k)
                    if (probar(p, k)) return r;
            }
        return std::nullopt;
    }

private:
    qsizetype linea_;
    double tasa_;
    const ImportePorItem& impresora_;
};

}  // namespace

QList<std::int64_t> importes_lineas(std::int64_t total, const QList<LineaVenta>& lineas) {
    QList<Importe> pesos;
    for (const LineaVenta& l : lineas) pesos << Importe::leer(l.importe).value_or(Importe());
    return Numeros::repartir_centavos(total, pesos);
}

IvaVenta iva_de_la_venta(const QList<LineaVenta>& lineas, const QList<std::int64_t>& importes) {
    QMap<std::int64_t, std::int64_t> por_tasa;  // hundredths of a percent → cents
    for (qsizetype i = 0; i < lineas.size() && i < importes.size(); ++i)
        por_tasa[std::llround(Numeros::a_numero_o_cero(lineas[i].iva) * 100)] += importes[i];
    IvaVenta r;
    for (auto it = por_tasa.cbegin(); it != por_tasa.cend(); ++it) {
        const std::int64_t base = Numeros::base_sin_iva(it.value(), it.key());
        r.neto += base;
        r.iva += it.value() - base;
    }
    return r;
}

std::optional<std::int64_t> importe_item(const QString& cantidad, const QString& precio) {
    const std::optional<Decimal> q = Decimal::leer(cantidad);
    const std::optional<Importe> p = Importe::leer(precio);
    if (!q || !p) return std::nullopt;
    return p->por_fraccion(q->diezmilesimos(), Decimal::kEscala).centavos();
}

std::optional<QList<ItemTicket>> items_ticket(const QList<LineaVenta>& lineas, const QList<std::int64_t>& importes,
                                              const ImportePorItem& impresora, qsizetype* linea_rechazada) {
    QList<ItemTicket> items;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const std::optional<std::int64_t> q = milesimas(lineas[i].cantidad);
        const Plan plan(i, Numeros::a_numero_o_cero(lineas[i].iva), impresora);
        const auto de_la_linea = q && i < importes.size() && importes[i] >= 0 ? plan.items(*q, importes[i]) : std::nullopt;
        if (!de_la_linea) {
            if (linea_rechazada) *linea_rechazada = i;
            return std::nullopt;
        }
        items << *de_la_linea;
    }
    return items;
}

}  // namespace Facturacion

namespace Facturacion {

CifrasItem cifras_item(const QString& precio, const QString& importe, const QString& iva, const Importe& factor, bool negativo) {
    const Importe cien = Importe::de_enteros(100);
    const Importe tasa = Importe::leer(iva).value_or(Importe());
    const Importe final_ = Importe::leer(importe).value_or(Importe()) * factor;
    return {(Importe::leer(precio).value_or(Importe()) * factor * cien).dividido(cien + tasa).texto(),
            (negativo ? Importe() - final_ : final_).texto()};
}

}  // namespace Facturacion
