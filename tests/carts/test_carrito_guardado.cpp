// A stored sale loaded into a cart: the lines matched again to the lists, the prices with
// the usual discount and card surcharge taken out, the saved-cart mark, and what a damaged
// sale does.
#include <gtest/gtest.h>

#include "carritos_prueba.h"
#include "carts/carrito_guardado.h"
#include "carts/grilla_carrito.h"
#include "core/db_functions.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ventas_guardadas_prueba.h"

using namespace Carritos;
using namespace CarritosPrueba;
using VentasGuardadasPrueba::Cabecera;
using VentasGuardadasPrueba::Item;

namespace {

// The text the dialogue must carry word for word when a sale's header can't be used. The log
// writes the same code in another form, "ER BUS002 - ", so that test checks the log separately.
const QString kBus002 = t("ER BUS002: Se produjo un error al cargar la información del Carrito guardado. Cierre Brisolvek e intente nuevamente.");

// Each test writes a sale with guardar, header first because its id ties the lines to it, then
// loads it by that id into a CarritoSuelto and reads the grid, the total, the dialogues and the
// log. GoogleTest builds a new fixture for each TEST_F, so recorded dialogues don't carry over
// between tests, though they do add up across the cases of a loop inside one test.
class CargarCarritoGuardado : public ::testing::Test {
protected:
    // Ferro has two rows under P1, ids 11 and 13, that differ in description and price, so
    // supplier and code alone don't settle which article a line sold. O'Brien and Q'1 hold
    // apostrophes, doubled here only for SQL, to prove that the match copes with quotes in its
    // values. The DELETE comes first so that the lists hold just these rows.
    CargarCarritoGuardado() {
        crear_base_listas({QStringLiteral("DELETE FROM xls_listas"),
                           t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES "
                             "(11, 'Ferro', 'Herr', 'P1', 'Pinza de lista', 100, '1'), (12, 'O''Brien', 'Imp', 'Q''1', 'Llave inglesa', 10, '1'), "
                             "(13, 'Ferro', 'Herr', 'P1', 'Pinza otra', 120, '1')")});
        ajustes_base();
    }
    // Sets what most lines need and leaves cost, margin, discount and units per price at Item's
    // own defaults; a test that cares about them sets them on the result before guardar. The total
    // is that of the whole line, not of one unit: 3 units at 7.5 must load with a unit price of
    // 2,5.
    static Item item(qint64 offset, const char* proveedor, const char* codigo, const char* descripcion, double cantidad, double total,
                     const char* nueva = "") {
        Item i;
        i.Offset = offset;
        i.Proveedor = t(proveedor);
        i.Codigo = t(codigo);
        i.Descripcion = t(descripcion);
        i.cantidad = cantidad;
        i.Precio_final = total;
        i.descripcion_nueva = t(nueva);
        return i;
    }
    static void cargar(qint64 id, CarritoSuelto& c) { cargar_carrito_guardado(QString::number(id), c.carrito); }
    // The saved-cart mark is kept as the totals-line caption of the article column, so it is read
    // from there and not from a row.
    QString marca(const CarritoSuelto& c) const { return c.grilla.TotalsLineCaption(kColArticulo); }
    QString log() const { return QString::fromUtf8(bases.leer(t("Brisolvek.log"))); }

    // Members are built before the constructor's body runs, so the demo databases are there when
    // the lists are filled, and the dialogue script is in place before a test loads anything.
    BasesDemo bases;
    DialogosGuion dialogos;
};

// Covers in one sale a listed article, one gone from the lists, one typed by hand and one with
// apostrophes. The code cell tells them apart: a list id when matched, "0" when the article is
// gone, empty when it was typed by hand.
TEST_F(CargarCarritoGuardado, CadaClaseDeLineaEnSuOrden) {
    Cabecera cab;
    cab.nro_referencia = t("250301-101500");
    const qint64 id = VentasGuardadasPrueba::guardar(cab);
    // Sold as "Pinza de lista" but with another text in descripcion_nueva. The loaded row must
    // show "Pinza de lista": the second text isn't used for a line found in the lists, while the
    // hand-typed line below shows its own.
    Item listado = item(0, "Ferro", "P1", "Pinza de lista", 2, 300, "Pinza del carrito");
    listado.Costo_siva = 100.0;
    listado.ganancia = 50.0;
    listado.descuento = 10.0;
    VentasGuardadasPrueba::guardar(id, listado);
    VentasGuardadasPrueba::guardar(id, item(1, "Ferro", "ZZ", "Ya no se vende", 1, 10));
    VentasGuardadasPrueba::guardar(id, item(2, "", "X", "Art. S/D", 3, 7.5, "Tornillos a mano"));
    VentasGuardadasPrueba::guardar(id, item(3, "O'Brien", "Q'1", "Llave inglesa", 1, 12.1));
    // A second line with offset 0, as a merge leaves it: after the first, by its own id.
    VentasGuardadasPrueba::guardar(id, item(0, "Ferro", "P1", "Pinza otra", 1, 150));
    CarritoSuelto c(3);
    // A row already in the cart before the load. The expected columns don't contain it, so loading
    // replaces the contents and doesn't append to them.
    c.agregar({"9", "Lo que había", "1", "9"});

    cargar(id, c);

    EXPECT_EQ(c.columna(kColArticulo),
              (QStringList{t("Pinza de lista"), t("Pinza otra"), t("Ya no se vende"), t("Tornillos a mano"), t("Llave inglesa")}));
    EXPECT_EQ(c.columna(kColCodigo), (QStringList{t("11"), t("13"), t("0"), QString(), t("12")}));
    // The whole first row is compared cell by cell, so a value put in the wrong column shows up.
    // The price 150 is 300 / 2, while cost 100, margin 50 and discount 10 come back as the sale
    // stored them.
    QStringList primera;
    for (int col = 0; col < kColumnas; ++col) primera << c.grilla.CellText(0, col);
    EXPECT_EQ(primera, (QStringList{t("2"), t("Pinza de lista"), t("150"), t("300"), t("21"), t("11"), t("50"), t("10"), t("0"), t("100"),
                                    t("P1"), t("-1"), t("Ferro"), QString()}));
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("150"), t("150"), t("10"), t("2,5"), t("12,1")}));
    EXPECT_EQ(marca(c), t("Carrito guardado: 250301-101500"));
    EXPECT_FALSE(c.total.text().isEmpty());
    // One dialogue for the whole load, naming only the ZZ line. The hand-typed line has no list
    // article either, but it never had one, so it isn't reported.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, t("Este artículo de la venta ya no está en las listas con el mismo proveedor, código y descripción:\n"
                                            "- \"Ya no se vende\" (Ferro, código ZZ)\n\nSe cargó como se vendió, con la descripción y los precios "
                                            "de la venta, como un artículo agregado a mano: su precio no se actualiza con las listas."));
    EXPECT_TRUE(log().contains(t("Se encontró el código del artículo guardado en el carrito con proveedor: O'Brien y código de proveedor: Q'1. "
                                 "El ID de artículo es: 12.")));
}

// The lists repeat a code: a line is the article it sold, by supplier, code and description
// (and, where the lists hold that description twice, the one still at the cost it was sold
// at), never the first article of the code. A line whose article is gone comes as sold, and
// the clerk reads which.
TEST_F(CargarCarritoGuardado, CodigoRepetidoTomaElArticuloVendido) {
    // Replaces the fixture's lists for this test. Sur holds three rows under T1, two of them with
    // the same description and different prices, and Norte uses the same code for an article that
    // Sur lacks.
    crear_base_listas({QStringLiteral("DELETE FROM xls_listas"),
                       t("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES "
                         "(21, 'Sur', 'Termo', 'T1', 'Termotanque a gas 80 L', 200000, '1'), "
                         "(22, 'Sur', 'Termo', 'T1', 'Termotanque eléctrico 80 L', 180000, '1'), "
                         "(23, 'Sur', 'Termo', 'T1', 'Termotanque eléctrico 80 L', 190000, '1'), "
                         "(24, 'Norte', 'Termo', 'T1', 'Termotanque solar 80 L', 300000, '1')")});
    struct Caso {
        const char* nombre;
        const char* descripcion;
        double costo;
        const char* id;
    };
    // Cost only decides between rows that already agree on supplier, code and description: 190000
    // picks 23 over 22, and 175000, which fits neither, falls back to the first, 22. The solar
    // heater is listed, but under Norte, so a Sur line must not take id 24 and gets "0".
    const Caso casos[] = {
        {"el segundo artículo del código", "Termotanque eléctrico 80 L", 180000, "22"},
        {"la misma descripción dos veces: la del costo vendido", "Termotanque eléctrico 80 L", 190000, "23"},
        {"la misma descripción con otro costo hoy: la primera", "Termotanque eléctrico 80 L", 175000, "22"},
        {"el primero del código", "Termotanque a gas 80 L", 200000, "21"},
        {"otra descripción bajo el código: como se vendió", "Termotanque solar 80 L", 300000, "0"},
    };
    Cabecera cab;
    cab.nro_referencia = t("250301-140000");
    const qint64 id = VentasGuardadasPrueba::guardar(cab);
    int offset = 0;
    for (const Caso& caso : casos) {
        // The offset grows with each case, so the loaded rows keep the table's order and row i can
        // be checked against casos[i].
        Item linea = item(offset++, "Sur", "T1", caso.descripcion, 1, caso.costo * 1.21);
        linea.Costo_siva = caso.costo;
        VentasGuardadasPrueba::guardar(id, linea);
    }
    CarritoSuelto c;
    cargar(id, c);
    // Asserted, not just expected, because the loop below reads a row for each case and would mean
    // nothing with rows missing.
    ASSERT_EQ(c.grilla.Rows(), int(std::size(casos)));
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].nombre);
        EXPECT_EQ(c.grilla.CellText(i, kColCodigo), t(casos[i].id));
        EXPECT_EQ(c.grilla.CellText(i, kColArticulo), t(casos[i].descripcion));
        // The cost stays the one in the sale even when the list has moved on: the 175000 line is
        // matched to article 22, listed at 180000, and still shows 175000.
        EXPECT_EQ(c.grilla.CellText(i, kColCosto), Numeros::texto_numero(casos[i].costo));
        EXPECT_EQ(c.grilla.CellText(i, kColImporte), Numeros::texto_numero(casos[i].costo * 1.21));
    }
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Artículos que ya no están en las listas"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("- \"Termotanque solar 80 L\" (Sur, código T1)"))) << dialogos.llamadas[0].texto.toStdString();
}

// The price factor: usual discount, the surcharge of the payment's catalogue entry (the card
// setting for a "Tarjeta" the catalogue lacks). The stored amount is the cart's line times
// the factor (worked by hand); the reload gives back the cart's line and unit price exactly,
// whatever the shop's rounding setting says now.
TEST_F(CargarCarritoGuardado, DescuentoRecargoYRedondeo) {
    struct Caso {
        const char* nombre;
        double descuento;
        const char* pago;
        const char* recargo;
        const char* decimales;
        double cantidad;
        double guardado;  // Precio_final as the store holds it
        const char* unitario;
        const char* importe;
    };
    // Each row is worked backwards: the loader divides the stored amount by the factor, then by
    // the quantity. In the first, 59,994 / 0,9 = 66,66 and 66,66 / 2 = 33,33. The 10 in the card
    // setting has no effect there because the payment is "Efectivo".
    const Caso casos[] = {
        {"descuento 10: 66,66 × 0,9", 10, "Efectivo", "10", nullptr, 2, 59.994, "33,33", "66,66"},
        {"tarjeta 10 % y descuento 10: 66,66 × 0,99", 10, "Tarjeta", "10", "2", 2, 65.9934, "33,33", "66,66"},
        {"medio del catálogo con recargo, cualquiera sea su nombre: 66,66 × 1,1", 0, "Tarjeta de Crédito", "", "2", 2, 73.326, "33,33",
         "66,66"},
        {"medio del catálogo con recargo y descuento 10", 10, "Tarjeta de Crédito", "5", "2", 2, 65.9934, "33,33", "66,66"},
        {"medio del catálogo sin recargo", 0, "Tarjeta de Débito", "10", "2", 2, 66.66, "33,33", "66,66"},
        {"cuenta corriente, que no está en el catálogo", 0, "Cuenta Corriente", "10", "2", 2, 66.66, "33,33", "66,66"},
        {"tarjeta sin recargo configurado", 0, "Tarjeta", "", "2", 2, 66.66, "33,33", "66,66"},
        {"recargo que no es número", 0, "Tarjeta", "abc", "2", 2, 66.66, "33,33", "66,66"},
        // What the cart showed at each rounding setting, not rounded again to it.
        {"decenas: 0,25 × 1230 = 307,50, no 308", 0, "Efectivo", "", "-1", 0.25, 307.5, "1230", "307,5"},
        {"dos decimales: 1,5 × 12,35 = 18,525, no 18,52", 0, "Efectivo", "", "2", 1.5, 18.525, "12,35", "18,525"},
        {"sin decimales con 18,525", 0, "Efectivo", "", "0", 1.5, 18.525, "12,35", "18,525"},
        {"todos los decimales, medio centavo: 1312,425", 0, "Efectivo", "", "3", 1, 1312.425, "1312,425", "1312,425"},
        {"decimales que no son número", 10, "Efectivo", "", "dos", 2, 59.994, "33,33", "66,66"},
        // 18,525 × 1,105 × 0,85 = 17,39960625.
        {"medio centavo con tarjeta 10,5 % y descuento 15", 15, "Tarjeta", "10,5", "2", 1.5, 17.39960625, "12,35", "18,525"},
        // 3,333 × 123456,79 = 411481,48107; × 0,93925 = 386483,9810949975, kept to 15 digits.
        {"importe guardado con sus 15 cifras", 15, "Tarjeta", "10,5", "2", 3.333, 386483.981094997, "123456,79", "411481,48107"},
        // A line of 14 digits: 0,3333 × 4000000,617 = 1333200,2056461; × 0,85 = 1133220,174799185,
        // kept to 15 digits; × 0,93925 = 1252208,293153099425, kept as 1252208,2931531.
        {"14 cifras con descuento 15", 15, "Efectivo", "", "2", 0.3333, 1133220.17479919, "4000000,617", "1333200,2056461"},
        {"14 cifras con tarjeta 10,5 % y descuento 15", 15, "Tarjeta", "10,5", "2", 0.3333, 1252208.2931531, "4000000,617",
         "1333200,2056461"},
        // A stored amount that is no cart's line times the factor: 60 / 0,9 to the twelve
        // decimals a figure keeps, 66,666666666667 (× 0,9 = 60,0000000000003); its half to 13 digits.
        {"importe que no sale de un carrito", 10, "Efectivo", "", "2", 2, 60, "33,33333333333", "66,666666666667"},
    };
    // Gives "Tarjeta de Crédito" a surcharge of 10 in the catalogue. The case that also sets
    // recargo_tarjeta to 5 then shows which one wins: 66,66 × 1,1 × 0,9 = 65,9934 uses the
    // catalogue's 10.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_FormasDePago SET Recargo = 10 WHERE Forma_de_pago = 'Tarjeta de Crédito'"),
                                           t("clientes")));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Both settings are written for every case, so none inherits the previous one's. A null
        // decimales becomes an empty text, which tests the setting left blank.
        ajustes({{"recargo_tarjeta", caso.recargo}, {"decimales", caso.decimales ? caso.decimales : ""}});
        Cabecera cab;
        cab.Descuento_habitual = caso.descuento;
        cab.forma_de_pago = t(caso.pago);
        const qint64 id = VentasGuardadasPrueba::guardar(cab);
        VentasGuardadasPrueba::guardar(id, item(0, "", "X", "", caso.cantidad, caso.guardado, "A mano"));
        CarritoSuelto c;
        cargar(id, c);
        // Comparing the whole column with a one-item list also checks that exactly one row was
        // loaded.
        EXPECT_EQ(c.columna(kColPrecio), QStringList{t(caso.unitario)});
        EXPECT_EQ(c.columna(kColImporte), QStringList{t(caso.importe)});
    }
}

// The cart charges what it showed when it was saved: a cart of half cents reloaded shows
// the same total, 307,50 + 18,525 + 1312,425 = 1638,45.
TEST_F(CargarCarritoGuardado, ElTotalRecargadoEsElGuardado) {
    Cabecera cab;
    cab.nro_referencia = t("250301-130000");
    const qint64 id = VentasGuardadasPrueba::guardar(cab);
    VentasGuardadasPrueba::guardar(id, item(0, "", "X", "", 0.25, 307.5, "Caño"));
    VentasGuardadasPrueba::guardar(id, item(1, "", "X", "", 1.5, 18.525, "Cable"));
    VentasGuardadasPrueba::guardar(id, item(2, "", "X", "", 1, 1312.425, "Taladro"));
    // The sale is stored once and only the setting changes between loads, so a difference in the
    // total could come only from rounding at load time. The label and total_carrito are both
    // checked, since what is shown and what is computed must agree.
    for (const char* decimales : {"-1", "2", "0", "3"}) {
        SCOPED_TRACE(decimales);
        ajustes({{"decimales", decimales}});
        CarritoSuelto c;
        cargar(id, c);
        EXPECT_EQ(c.total.text(), t("1638,45"));
        EXPECT_EQ(total_carrito(c.grilla).texto_dinero(), t("1638,45"));
    }
}

// A sale that kept what it was priced with: its own surcharge is taken out, whatever the
// catalogue says now and whatever the method's name; its lines keep their units per price.
TEST_F(CargarCarritoGuardado, RecargoYUnidadesDeLaVentaGuardada) {
    struct Caso {
        const char* nombre;
        const char* pago;
        // These are QVariant so that a null can be told from a zero. A surcharge of 0 means sold
        // without one and gives 60 / 2 = 30; a null means the sale kept none, so the catalogue's
        // 25 applies: 60 / 1,25 / 2 = 24.
        QVariant recargo;
        QVariant unidades;
        double guardado;  // 2 × the unit price × the surcharge
        const char* unitario;
        const char* celdaUnidades;
    };
    // With the sale's own 10, 59,994 / 1,1 / 2 = 27,27; the catalogue's 25 would give 23,9976
    // instead. The units cell is filled for 12 and 2,5 but stays empty for 1, 0 and null.
    const Caso casos[] = {
        {"el recargo de la venta, no el del catálogo de hoy", "Tarjeta de Crédito", 10.0, 12.0, 59.994, "27,27", "12"},
        {"cuenta corriente con recargo", "Cuenta Corriente", 10.0, 1.0, 59.994, "27,27", ""},
        {"vendida sin recargo aunque el catálogo tenga uno", "Tarjeta de Crédito", 0.0, 2.5, 60, "30", "2,5"},
        {"medio que el catálogo ya no tiene", "Tarjeta Vieja", 20.0, 0.0, 60, "25", ""},
        {"venta anterior: el recargo del catálogo, sin unidades", "Tarjeta de Crédito", QVariant(), QVariant(), 60, "24", ""},
    };
    ASSERT_TRUE(DB_Functions::ejecutar_sql(t("UPDATE Brisolvek_FormasDePago SET Recargo = 25 WHERE Forma_de_pago = 'Tarjeta de Crédito'"),
                                           t("clientes")));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Cabecera cab;
        cab.forma_de_pago = t(caso.pago);
        cab.Recargo = caso.recargo;
        const qint64 id = VentasGuardadasPrueba::guardar(cab);
        Item linea = item(0, "", "X", "", 2, caso.guardado, "A mano");
        linea.Unidades_por_precio = caso.unidades;
        VentasGuardadasPrueba::guardar(id, linea);
        CarritoSuelto c;
        cargar(id, c);
        EXPECT_EQ(c.columna(kColPrecio), QStringList{t(caso.unitario)});
        EXPECT_EQ(c.columna(kColUnidadesPorPrecio), QStringList{t(caso.celdaUnidades)});
    }
}

TEST_F(CargarCarritoGuardado, MarcaSegunTipo) {
    struct Caso {
        const char* tipo;
        const char* referencia;
        const char* marca;
    };
    // The mark needs both a type other than "Factura" and a reference: the last case is a
    // "Carrito" with no reference and gets none. The line is loaded in every case, marked or not.
    const Caso casos[] = {
        {"Factura", "250301-1", ""},
        {"Factura a emitir", "250301-2", "Carrito guardado: 250301-2"},
        {"Crédito", "250301-3", "Carrito guardado: 250301-3"},
        {"Carrito", "250301-4", "Carrito guardado: 250301-4"},
        {"Carrito", "", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        Cabecera cab;
        cab.tipo = t(caso.tipo);
        cab.nro_referencia = t(caso.referencia);
        const qint64 id = VentasGuardadasPrueba::guardar(cab);
        VentasGuardadasPrueba::guardar(id, item(0, "", "X", "", 1, 5, "Algo"));
        CarritoSuelto c;
        // A mark left by an earlier load. Without it, the cases that expect an empty caption would
        // pass even if the loader never cleared the old one.
        c.grilla.SetTotalsLineCaption(kColArticulo, t("Carrito guardado: anterior"));
        cargar(id, c);
        EXPECT_EQ(marca(c), t(caso.marca));
        EXPECT_EQ(c.grilla.Rows(), 1);
    }
}

// A sale with no lines is not an error: the old row goes, the mark is set, the total is still
// written and no dialogue appears.
TEST_F(CargarCarritoGuardado, VentaSinItemsDejaElCarritoVacioYMarcado) {
    Cabecera cab;
    cab.nro_referencia = t("250301-120000");
    const qint64 id = VentasGuardadasPrueba::guardar(cab);
    CarritoSuelto c;
    c.agregar({"1", "Viejo", "5", "5"});
    cargar(id, c);
    EXPECT_EQ(c.grilla.Rows(), 0);
    EXPECT_EQ(marca(c), t("Carrito guardado: 250301-120000"));
    EXPECT_FALSE(c.total.text().isEmpty());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// A header that cannot give its factor: the message, the cart left empty, nothing else loaded.
TEST_F(CargarCarritoGuardado, CabeceraQueNoSePuedeLeer) {
    struct Caso {
        const char* nombre;
        QVariant descuento;
        bool existe;
    };
    // A discount of 100 makes the factor 1 - 100/100 = 0, and an amount can't be divided by zero
    // to recover its price. A null or a text gives no factor at all.
    const Caso casos[] = {
        {"sin cabecera", 0.0, false},
        {"descuento del 100 %", 100.0, true},
        {"descuento nulo", QVariant(), true},
        {"descuento que no es número", t("diez"), true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The script keeps its calls across the loop, so they are emptied for each case; otherwise
        // the count of one would fail from the second case on.
        dialogos.llamadas.clear();
        Cabecera cab;
        cab.Descuento_habitual = caso.descuento;
        const qint64 id = VentasGuardadasPrueba::guardar(cab);
        VentasGuardadasPrueba::guardar(id, item(0, "", "X", "", 1, 5, "Algo"));
        CarritoSuelto c;
        c.agregar({"1", "Viejo", "5", "5"});
        // The missing header is simulated with an id 1000 above the one just stored, which no sale
        // in this test reaches.
        cargar(caso.existe ? id : id + 1000, c);
        EXPECT_EQ(c.grilla.Rows(), 0);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].texto, kBus002);
        EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al intentar cargar la Grilla."));
        EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    }
    EXPECT_TRUE(log().contains(t("ER BUS002 - ")));
}

// A damaged line is dropped by itself and the rest of the sale still loads. The three bad ones are
// a quantity of zero, which can't divide the amount into a unit price, an amount that is text, and
// a null cost.
TEST_F(CargarCarritoGuardado, LineaIlegibleSeSaltea) {
    const qint64 id = VentasGuardadasPrueba::guardar(Cabecera{});
    VentasGuardadasPrueba::guardar(id, item(0, "", "X", "", 0, 5, "Cantidad cero"));
    Item texto = item(1, "", "X", "", 1, 0, "Precio ilegible");
    texto.Precio_final = t("abc");
    VentasGuardadasPrueba::guardar(id, texto);
    // This description isn't in the lists under P1, so if the line were kept it would be reported
    // as a missing article. The empty dialogue list below shows that skipped lines are left out of
    // that notice too.
    Item sin_costo = item(2, "Ferro", "P1", "Sin costo", 1, 5);
    sin_costo.Costo_siva = QVariant();
    VentasGuardadasPrueba::guardar(id, sin_costo);
    VentasGuardadasPrueba::guardar(id, item(3, "", "X", "", 2, 8, "Buena"));
    CarritoSuelto c;
    cargar(id, c);
    EXPECT_EQ(c.columna(kColArticulo), QStringList{t("Buena")});
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

}  // namespace
