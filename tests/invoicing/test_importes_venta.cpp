// The sale's one figure split over its lines, its VAT and the items a ticket is sent so
// that it prints that figure.
#include <gtest/gtest.h>

#include "core/decimal_exacto.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/importes_venta.h"
#include "support/ayudas_prueba.h"

namespace {

Facturacion::LineaVenta linea_de(const char* cantidad, const char* importe, const char* iva = "21") {
    Facturacion::LineaVenta l;
    l.cantidad = QString::fromUtf8(cantidad);
    l.importe = QString::fromUtf8(importe);
    l.iva = QString::fromUtf8(iva);
    return l;
}

QStringList texto_items(const QList<Facturacion::ItemTicket>& items) {
    QStringList s;
    for (const auto& i : items) s << QStringLiteral("%1: %2 x %3").arg(i.linea).arg(i.cantidad, i.precio);
    return s;
}

}  // namespace

TEST(ImportesVenta, ItemsQueSumanCadaLineaAlCentavo) {
    const struct {
        const char* nombre;
        const char* cantidad;
        std::int64_t importe;
        QStringList items;  // "" items: the line cannot be printed to its cent
    } casos[] = {
        {"un precio lo da", "1,5", 184500, {"0: 1,5 x 1230"}},
        {"menos de una unidad", "0,333", 333, {"0: 0,333 x 10"}},
        {"unidades a dos precios vecinos", "3", 10999, {"0: 2 x 36,66", "0: 1 x 36,67"}},
        {"fracción y unidades", "2,5", 1001, {"0: 0,5 x 4", "0: 1 x 4", "0: 1 x 4,01"}},
        {"cuatro decimales de cantidad", "0,3333", 333, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        qsizetype rechazada = -1;
        const auto items = Facturacion::items_ticket({linea_de(c.cantidad, "0")}, {c.importe}, {}, &rechazada);
        if (c.items.isEmpty()) {
            EXPECT_FALSE(items);
            EXPECT_EQ(rechazada, 0);
            continue;
        }
        ASSERT_TRUE(items);
        EXPECT_EQ(texto_items(*items), c.items);
        std::int64_t suma = 0;
        for (const auto& i : *items) suma += i.importe;
        EXPECT_EQ(suma, c.importe);
    }
}

TEST(ImportesVenta, ConPreciosSinIvaDeDosDecimales) {
    // A printer that takes the net price to the cent and adds 21 %: 10 × 100 is reached at two
    // prices, 1 × 100 is not (99,99 or 100,01).
    const Facturacion::ImportePorItem neto = [](const QString& cantidad, const QString& precio, double tasa) -> std::optional<std::int64_t> {
        const auto q = Numeros::Decimal::leer(cantidad);
        const auto p = Numeros::Importe::leer(precio);
        if (!q || !p) return std::nullopt;
        const std::int64_t n = p->por_fraccion(10000, 10000 + std::int64_t(tasa * 100)).centavos();
        return Numeros::Importe::de_centavos(n).por_fraccion(q->diezmilesimos(), 10000).por_fraccion(121, 100).centavos();
    };
    const auto diez = Facturacion::items_ticket({linea_de("10", "1000")}, {100000}, neto);
    ASSERT_TRUE(diez);
    std::int64_t suma = 0;
    for (const auto& i : *diez) suma += i.importe;
    EXPECT_EQ(suma, 100000) << texto_items(*diez).join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(Facturacion::items_ticket({linea_de("1", "100")}, {10000}, neto));
}

TEST(ImportesVenta, LineasQueSumanElTotalYSuIva) {
    const QList<Facturacion::LineaVenta> lineas = {linea_de("2", "242", "21"), linea_de("1", "110,5", "10,5")};
    const QList<std::int64_t> importes = Facturacion::importes_lineas(29963, lineas);  // 352,5 less 15 %
    EXPECT_EQ(importes, (QList<std::int64_t>{20570, 9393}));
    const Facturacion::IvaVenta iva = Facturacion::iva_de_la_venta(lineas, importes);
    EXPECT_EQ(iva.neto, 25500);  // 170 + 85
    EXPECT_EQ(iva.iva, 4463);
}
