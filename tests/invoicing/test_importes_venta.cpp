// The sale's one figure split over its lines, its VAT and the items a ticket is sent so
// that it prints that figure.
#include <gtest/gtest.h>

#include <cmath>

#include "core/decimal_exacto.h"
#include "core/numeros.h"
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

// A printer that takes the net price to the cent and adds 21 % to the item (as the Epson
// control prints a letter A receipt).
std::optional<std::int64_t> neto_al_centavo(const QString& cantidad, const QString& precio, double tasa) {
    const auto q = Numeros::Decimal::leer(cantidad);
    const auto p = Numeros::Importe::leer(precio);
    if (!q || !p) return std::nullopt;
    const std::int64_t n = p->por_fraccion(10000, 10000 + std::int64_t(tasa * 100)).centavos();
    return Numeros::Importe::de_centavos(n).por_fraccion(q->diezmilesimos(), 10000).por_fraccion(121, 100).centavos();
}

// A printer that takes the net price with four decimals (the price over 1 + rate, half away
// from zero) and prints quantity × net price × (1 + rate) rounded to the cent (as the
// TM-T900FA's library does).
std::optional<std::int64_t> neto_de_cuatro_decimales(const QString& cantidad, const QString& precio, double tasa) {
    const auto q = Numeros::Decimal::leer(cantidad);
    const auto p = Numeros::Importe::leer(precio);
    if (!q || !p) return std::nullopt;
    const std::int64_t t = std::llround(tasa * 100);
    const Numeros::Decimal neto = p->por_fraccion(10000, 10000 + t).redondeado(4);
    return Numeros::Importe(neto).por_fraccion(q->diezmilesimos(), 10000).por_fraccion(10000 + t, 10000).centavos();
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
    const Facturacion::ImportePorItem neto = neto_al_centavo;
    const auto diez = Facturacion::items_ticket({linea_de("10", "1000")}, {100000}, neto);
    ASSERT_TRUE(diez);
    std::int64_t suma = 0;
    for (const auto& i : *diez) suma += i.importe;
    EXPECT_EQ(suma, 100000) << texto_items(*diez).join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(Facturacion::items_ticket({linea_de("1", "100")}, {10000}, neto));
}

// Millions of units printed to their cent: the items are those a search of every count of
// units at the higher price finds (worked out apart with exact integers), found by asking
// the printer a few times, however many units the line holds.
TEST(ImportesVenta, CantidadesGrandesSinRecorrerSusUnidades) {
    const struct {
        const char* nombre;
        std::optional<std::int64_t> (*impresora)(const QString&, const QString&, double);
        const char* cantidad;
        const char* iva;
        std::int64_t importe;
        QStringList items;
        int preguntas;  // at most, to the printer
    } casos[] = {
        {"7.321.321,525 a 82,99", neto_de_cuatro_decimales, "7321321,525", "21", 60759647336,
         {"0: 0,525 x 82,99", "0: 20412 x 82,98", "0: 7300909 x 82,99"}, 64},
        {"73.456.789,5 a 12,34 con 10,5 %", neto_de_cuatro_decimales, "73456789,5", "10,5", 90645678243,
         {"0: 0,5 x 12,34", "0: 73288771 x 12,34", "0: 168018 x 12,35"}, 64},
        // Both prices print the same per unit: only the cents each rounding leaves move the sum.
        {"dos precios del mismo neto", neto_al_centavo, "200000", "21", 201102001, {"0: 199950 x 10,05", "0: 50 x 10,06"}, 6 * 10000 + 64},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        int preguntas = 0;
        const Facturacion::ImportePorItem contada = [&](const QString& cantidad, const QString& precio, double tasa) {
            ++preguntas;
            return c.impresora(cantidad, precio, tasa);
        };
        const auto items = Facturacion::items_ticket({linea_de(c.cantidad, "0", c.iva)}, {c.importe}, contada);
        ASSERT_TRUE(items);
        EXPECT_EQ(texto_items(*items), c.items);
        std::int64_t suma = 0;
        for (const auto& i : *items) {
            suma += i.importe;
            EXPECT_EQ(c.impresora(i.cantidad, i.precio, Numeros::a_numero_o_cero(QString::fromLatin1(c.iva))), i.importe);
        }
        EXPECT_EQ(suma, c.importe);
        EXPECT_LE(preguntas, c.preguntas);
    }
}

TEST(ImportesVenta, LineasQueSumanElTotalYSuIva) {
    const QList<Facturacion::LineaVenta> lineas = {linea_de("2", "242", "21"), linea_de("1", "110,5", "10,5")};
    const QList<std::int64_t> importes = Facturacion::importes_lineas(29963, lineas);  // 352,5 less 15 %
    EXPECT_EQ(importes, (QList<std::int64_t>{20570, 9393}));
    const Facturacion::IvaVenta iva = Facturacion::iva_de_la_venta(lineas, importes);
    EXPECT_EQ(iva.neto, 25500);  // 170 + 85
    EXPECT_EQ(iva.iva, 4463);
}
