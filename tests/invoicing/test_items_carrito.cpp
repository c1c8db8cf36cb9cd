// The item rows of a cart: articles looked up in the lists, lines typed by hand, prices
// through the sale's factors.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "invoicing/items_carrito.h"
#include "support/bases_demo.h"
#include "support/grilla_prueba.h"

using namespace Facturacion;

namespace {
// Turns one cart grid of four rows into invoice items and checks each result whole. An item's
// eleven fields are joined with bars into one string, so a single comparison covers them and a
// failure shows them side by side. The rows differ in whether their id finds an article in the
// demo lists, and the same grid is then read again as a credit.
QString texto(const DatosItem& i) {
    return QStringList{i.Proveedor, i.Codigo, i.Descripcion, i.Costo_siva, i.venta_siva, i.cantidad,
                       i.iva, i.Precio_final, i.descripcion_nueva, i.ganancia, i.descuento}
        .join(QLatin1Char('|'));
}
}  // namespace

TEST(ItemsCarrito, ArticulosDeLasListasYLineasAMano) {
    const BasesDemo bases;
    // The expected texts are read from the article with the lowest id, so the test needs at least
    // one article in the lists but no particular one.
    const DB_Functions::Filas articulo = DB_Functions::obtener_filas(
        QStringLiteral("SELECT id, proveedor, codigo, descripcion, precio FROM xls_listas ORDER BY id LIMIT 1"), DB_Functions::kSelectorListas);
    ASSERT_TRUE(articulo.es_tabla());
    const QString id = DB_Functions::texto_valor(articulo.valor(0, 0));

    GrillaPrueba carrito;
    carrito.llenar(QList<int>(13, 0),
                   {QStringLiteral("1\tEn el carrito\t121\t121\t21\t") + id + QStringLiteral("\t10+5\t20\t0\t50\t\t\t"),
                    QStringLiteral("2\tFlete\t50\t100\t10,5\t0\t\t\t0\t0\t\t\t"),
                    QStringLiteral("1\tYa no está en las listas\t10\t10\t21\t99999999\t\t\t0\t0\t\t\t"),
                    QStringLiteral("3\t0\t1\t3\t21\t\t\t\t0\t0\t\t\t")});
    const QList<DatosItem> items = armar_items_carrito(carrito, 0.99, false);
    ASSERT_EQ(items.size(), 4);
    // The factor takes 121 to 119,79, and that without its 21 % VAT is 99. The chained 10+5 gives
    // 1.10 × 1.05 = 1.155, hence 15,5.
    EXPECT_EQ(texto(items[0]), QStringList({DB_Functions::texto_valor(articulo.valor(1, 0)), DB_Functions::texto_valor(articulo.valor(2, 0)),
                                            DB_Functions::texto_valor(articulo.valor(3, 0)), DB_Functions::texto_valor(articulo.valor(4, 0)),
                                            QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("21"), QStringLiteral("119,79"),
                                            QStringLiteral("En el carrito"), QStringLiteral("15,5"), QStringLiteral("20")})
                                   .join(QLatin1Char('|')));
    // The price without VAT is per unit, 50 × 0.99 / 1.105, while the final price is the line's,
    // 100 × 0.99 = 99.
    EXPECT_EQ(texto(items[1]), QStringLiteral("|X|Flete|0|44,796380090498|2|10,5|99|Flete|0|0"));
    EXPECT_EQ(texto(items[2]), QStringLiteral("|X|Ya no está en las listas|0|8,181818181818|1|21|9,9|Ya no está en las listas|0|0"));
    EXPECT_EQ(texto(items[3]), QStringLiteral("|X|Art. S/D|0|0,818181818182|3|21|2,97|0|0|0"));

    // A credit stores its line totals negative.
    EXPECT_EQ(armar_items_carrito(carrito, 1, true)[1].Precio_final, QStringLiteral("-100"));
}
