// The price control's rules without windows: the sentinel grid's rows from a search
// result, the unit cost of the witness list, the cheapest test and the cheapest-article
// message, the witness rows' colours and variation texts, the list date.
#include <gtest/gtest.h>

#include <QMap>

#include "core/numeros.h"
#include "reports/control_precios.h"

namespace {

using namespace Control_Precios;
using DB_Functions::Filas;

// Rows given one after another, turned into the (column, row) form of a query result.
Filas filas_de(const QList<QVariantList>& filas) {
    // Must come before first(), which needs a non-empty list. It stands for a query that ran and
    // returned no rows, so the functions under test get a real empty result.
    if (filas.isEmpty()) return Filas(Filas::Resultado::TextoVacio);
    // The first row fixes the number of columns, so the rows of one call must have the same width:
    // a longer one would write past the end of columnas.
    QList<QVariantList> columnas(filas.first().size());
    for (const QVariantList& fila : filas)
        for (int c = 0; c < fila.size(); ++c) columnas[c] << fila.at(c);
    return Filas(columnas);
}

// Discounts by supplier (percent), two decimals, regional comma.
Precios precios(const QMap<QString, double>& descuentos = {}) {
    Precios p;
    // The map is captured by value because the returned Precios outlives this call's argument. A
    // supplier missing from the map gets 0 percent, and group and code are ignored, so a test can
    // set discounts by supplier alone.
    p.descuento = [descuentos](const QString& proveedor, const QString&, const QString&) { return descuentos.value(proveedor, 0); };
    p.redondear = [](double v) { return Numeros::formato_fijo(v, 2); };
    return p;
}

// A default QVariant is invalid and takes the place of a database NULL in the rows below, for
// example for units that aren't set or a missing list description.
const QVariant kNulo;

// A row of the sentinel search: ID, group, supplier, code, stored description, cost before
// discount, list description, units, repeated codes, kind, ID_Testigo.
QVariantList centinela(int id, const char* proveedor, double precio, const QVariant& desc2 = QStringLiteral("Art"), int repetidos = 1) {
    // The stored description is fixed at "Art", so desc2 alone decides whether the description
    // counts as changed. The code comes from the ID, "C6" for 6, and ID_Testigo is null because a
    // sentinel points at nothing.
    return {id, QStringLiteral("G"), QString::fromUtf8(proveedor), QStringLiteral("C%1").arg(id), QStringLiteral("Art"), precio, desc2,
            kNulo, repetidos, QStringLiteral("C"), kNulo};
}
QVariantList testigo(int id, int de, const char* proveedor, double precio) {
    // The parameter "de" is the ID of the sentinel this witness belongs to, given as a double
    // although the sentinel's own ID is an int, so the match has to work across the two types.
    return {id, QStringLiteral("G"), QString::fromUtf8(proveedor), QStringLiteral("T%1").arg(id), QString(), precio, QStringLiteral("x"),
            kNulo, 0, QStringLiteral("T"), double(de)};
}

struct CasoLlenado {
    const char* nombre;
    QList<QVariantList> filas;
    QStringList estados;  // per shown row: "color/picture"
};

QString estado(const FilaCentinela& f) {
    // A colour other than the three known ones becomes "?", so it shows in the failure message
    // instead of passing for one of them.
    const QString color = f.color == kGris ? QStringLiteral("gris") : f.color == kRojo ? QStringLiteral("rojo") : f.color == kNegro ? QStringLiteral("negro") : QStringLiteral("?");
    return color + QLatin1Char('/') + QString::number(f.imagen_estado);
}

// Three states are possible: grey with picture 6 when no witness belongs to the sentinel, red with
// 5 when one is strictly cheaper, black with 4 otherwise. Equal cost stays black: 100 against 100
// gives "negro/4". Witnesses add no row of their own, and neither does a sentinel with a repeat
// count of 2.
TEST(ControlPreciosLlenado, LeyendaPorFilaDelResultado) {
    const QList<CasoLlenado> casos = {
        {"sin testigos", {centinela(1, "A", 100)}, {"gris/6"}},
        {"testigos más caros o iguales", {centinela(1, "A", 100), testigo(2, 1, "B", 100), testigo(3, 1, "C", 150)}, {"negro/4"}},
        {"un testigo más barato", {centinela(1, "A", 100), testigo(2, 1, "B", 120), testigo(3, 1, "C", 90)}, {"rojo/5"}},
        {"un testigo sin precio no gana", {centinela(1, "A", 100), testigo(2, 1, "B", 0)}, {"negro/4"}},
        // A witness belongs to its own sentinel only, whatever the order of the rows.
        {"testigo de otro centinela", {centinela(1, "A", 100), centinela(5, "B", 50), testigo(2, 1, "C", 70)}, {"rojo/5", "gris/6"}},
        {"testigo de un centinela que no se muestra", {centinela(1, "A", 100), testigo(2, 9, "C", 10)}, {"gris/6"}},
        {"testigo de un centinela omitido", {centinela(1, "A", 100), centinela(5, "B", 500, QStringLiteral("Art"), 2), testigo(2, 5, "C", 10)}, {"gris/6"}},
        {"repetidos sin control (1) se muestran", {centinela(1, "A", 100, QStringLiteral("Art"), 1), testigo(2, 1, "C", 10)}, {"rojo/5"}},
    };
    for (const CasoLlenado& caso : casos) {
        const Centinelas r = llenar_centinelas(filas_de(caso.filas), precios());
        QStringList estados;
        for (const FilaCentinela& f : r.filas) estados << estado(f);
        // Comparing the whole list also checks how many sentinels are shown, so a wrongly shown or
        // missing row fails here too.
        EXPECT_EQ(estados, caso.estados) << caso.nombre;
    }
}

// The first price is rounded before its discount: 100.004 becomes 100, less 10 % is 90, and the
// cell reads "90" without decimals. The witness must get its own supplier's discount as well,
// since its 95 before discount would not beat 90.
TEST(ControlPreciosLlenado, CeldasCostoDescripcionYOmitidos) {
    const Centinelas r = llenar_centinelas(filas_de({
                                               centinela(1, "A", 100.004, QStringLiteral("Art")),
                                               testigo(2, 1, "B", 95),  // 95 less 10 %: 85,50 beats 90
                                               centinela(3, "C", 50, QStringLiteral("Art nuevo")),
                                               centinela(4, "D", 20, kNulo),
                                               centinela(6, "E", 30, QStringLiteral("Art"), 2),
                                           }),
                                           precios({{QStringLiteral("A"), 10}, {QStringLiteral("B"), 10}}));
    // Five rows go in and three come out: the witness makes no row and E, with its code repeated
    // twice, is left out. The checks by index below rely on this count.
    ASSERT_EQ(r.filas.size(), 3u);
    // The cells put the supplier before the group, the reverse of the result row they are read
    // from.
    EXPECT_EQ(r.filas[0].celdas, QStringList({"1", "A", "G", "C1", "Art", "90", ""}));
    EXPECT_EQ(r.filas[0].color, kRojo);
    EXPECT_FALSE(r.filas[0].descripcion_cambiada);
    // C has no entry in the discount map, so its 50 stays whole.
    EXPECT_EQ(r.filas[1].celdas.at(5), QStringLiteral("50"));
    EXPECT_TRUE(r.filas[1].descripcion_cambiada);
    // A sentinel without its list row: no list description against a stored one.
    EXPECT_TRUE(r.filas[2].descripcion_cambiada);
    // The sentinel left out is reported as a line of text: two spaces, supplier, code and
    // description, closed with CR LF.
    EXPECT_EQ(r.omitidos, QStringLiteral("  E - C6 - Art\r\n"));
}

// Codes "2" and "102" are multiplied by the rate, "1" and "101" are not. The steps run price,
// rate, discount, units: 10 dollars at 2 are 20, less 50 % are 10, over 2 units are 5. Rounding
// comes first and isn't repeated: 10.006 becomes 10.01 and half of it stays 5.005. Null or zero
// units leave the price undivided.
TEST(ControlPreciosCosto, CostoUnitarioPorMonedaUnidadesYDescuento) {
    struct Caso {
        const char* nombre;
        double precio;
        const char* moneda;
        double dolar, descuento;
        std::optional<double> unidades;
        double costo;
    } casos[] = {
        {"pesos", 100, "1", 0, 0, std::nullopt, 100},
        {"pesos 101 no se convierten", 100, "101", 10, 0, std::nullopt, 100},
        {"dólares 2 con cotización", 10, "2", 15.5, 0, std::nullopt, 155},
        {"dólares 102 sin cotización", 10, "102", 0, 0, std::nullopt, 0},
        {"unidades", 60, "1", 0, 0, 6.0, 10},
        {"unidades 0 no dividen", 60, "1", 0, 0, 0.0, 60},
        {"descuento y unidades", 120, "1", 0, 10, 12.0, 9},
        {"dólares, descuento y unidades", 10, "102", 2, 50, 2.0, 5},
        {"precio redondeado antes del descuento", 10.006, "1", 0, 50, std::nullopt, 5.005},
    };
    // Compared with the few units in the last place that EXPECT_DOUBLE_EQ allows, because values
    // such as 5.005 have no exact binary form.
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(costo_unitario(c.precio, QString::fromLatin1(c.moneda), c.dolar, c.descuento, c.unidades, precios()), c.costo) << c.nombre;
}

// Comma and point both serve as the decimal separator, but a text with more than one separator
// gives 0, so "1.234,5" is not read as a thousand and something. Outer spaces are ignored, and
// "inf" and "nan" give 0 instead of a value that would spoil every cost computed with it.
TEST(ControlPreciosCosto, TasaDolarDeTexto) {
    struct Caso {
        const char* texto;
        double tasa;
    } const casos[] = {{"15,5", 15.5}, {"15.5", 15.5},  {"980.25", 980.25}, {" 1000 ", 1000}, {"", 0},  {"abc", 0},
                       {"1,2,3", 0},   {"1.234,5", 0}, {"inf", 0},         {"nan", 0}};
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(tasa_dolar(QString::fromUtf8(c.texto)), c.tasa) << c.texto;
}

// Witness rows: ID, group, supplier, code, description, price, list date, currency, units.
QVariantList fila_testigo(int id, const char* proveedor, double precio, const char* moneda = "1", const QVariant& unidades = kNulo,
                          const char* fecha = "10/03/2025") {
    // Nine columns in the order the witness list reads them. The date is passed as text so that a
    // test can choose its format, and the default is already day/month/year.
    return {id, QStringLiteral("G"), QString::fromUtf8(proveedor), QStringLiteral("K%1").arg(id), QStringLiteral("Art %1").arg(id), precio,
            QString::fromLatin1(fecha), QString::fromLatin1(moneda), unidades};
}

// The arguments after the rows are the sentinel's ID 1, its cost 100 and a dollar rate of 0.
// Variation is measured against that cost: 90 gives -10,00 %, and 60 for 6 units is 10 each, so
// -90,00 %. The sentinel's own row shows " - " instead. Cheaper is green, dearer red, and a cost
// of 0 stays black with "Sin Precio".
TEST(ControlPreciosTestigos, ColoresNegritaYVariacion) {
    const std::vector<FilaTestigo> filas = filas_testigos(filas_de({
                                                              fila_testigo(1, "A", 100),
                                                              fila_testigo(2, "B", 90),
                                                              fila_testigo(3, "C", 110, "1", kNulo, "2024-03-15"),
                                                              fila_testigo(4, "D", 0),
                                                              fila_testigo(5, "E", 10, "102"),  // no rate: no price
                                                              fila_testigo(6, "F", 60, "1", 6.0),
                                                          }),
                                                          1, 100, 0, precios());
    ASSERT_EQ(filas.size(), 6u);
    struct Esperado {
        const char* costo;
        const char* variacion;
        int color;
        bool negrita;
    } esperado[] = {
        {"100,00", " - ", kNegro, true},  {"90,00", "-10,00 %", kVerde, false}, {"110,00", "+10,00 %", kRojo, false},
        {"0,00", "Sin Precio", kNegro, false}, {"0,00", "Sin Precio", kNegro, false}, {"10,00", "-90,00 %", kVerde, false},
    };
    // Rows are matched by position, so this also requires the result to keep the order of the
    // query.
    for (std::size_t i = 0; i < filas.size(); ++i) {
        EXPECT_EQ(filas[i].celdas.at(6), QString::fromUtf8(esperado[i].costo)) << i;
        EXPECT_EQ(filas[i].celdas.at(7), QString::fromUtf8(esperado[i].variacion)) << i;
        EXPECT_EQ(filas[i].color, esperado[i].color) << i;
        EXPECT_EQ(filas[i].negrita, esperado[i].negrita) << i;
    }
    // The row given as 2024-03-15 is shown day first, while the next check has a date already in
    // that form, which must pass through unchanged.
    EXPECT_EQ(filas[2].celdas.at(5), QStringLiteral("15/03/2024"));
    EXPECT_EQ(filas[1].celdas.at(5), QStringLiteral("10/03/2025"));
}

// With a sentinel cost of 0 there is nothing to divide by, so the priced witness gets an empty
// variation and not a percentage. The sentinel's row still shows " - " but loses its bold.
TEST(ControlPreciosTestigos, SinCostoDelCentinelaLaVariacionQuedaVacia) {
    const std::vector<FilaTestigo> filas = filas_testigos(filas_de({fila_testigo(1, "A", 0), fila_testigo(2, "B", 90)}), 1, 0, 0, precios());
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].celdas.at(7), QStringLiteral(" - "));
    EXPECT_FALSE(filas[0].negrita);
    EXPECT_EQ(filas[1].celdas.at(7), QString());
}

// Cheapest-test rows: ID, group, supplier, code, price, currency, units.
QVariantList fila_prueba(const char* proveedor, double precio, const char* moneda = "1", const QVariant& unidades = kNulo) {
    // ID, group and code are fixed because these cases turn on the cost alone: the price, its
    // currency, its units and, through the supplier, a discount.
    return {2, QStringLiteral("G"), QString::fromUtf8(proveedor), QStringLiteral("K"), precio, QString::fromLatin1(moneda), unidades};
}

// The answer has three values: "Vacío" without witnesses, "No" when a witness with a price is
// strictly cheaper, "Si" otherwise, an equal cost included. Worked through: 600 for 12 units is 50
// and beats 100, while 10 dollars at 11 are 110 and do not. Without a rate the dollar witness
// costs 0 and is passed over, which leaves "Si" and not "Vacío".
TEST(ControlPreciosMasEconomico, PruebaDelCentinelaConLaReglaDeLaListaDeTestigos) {
    struct Caso {
        const char* nombre;
        QList<QVariantList> filas;
        double costo;
        double dolar;
        const char* resultado;
    };
    const QList<Caso> casos = {
        {"sin testigos", {}, 100, 0, "Vacío"},
        {"todos más caros", {fila_prueba("B", 110), fila_prueba("C", 100)}, 100, 0, "Si"},
        {"uno más barato", {fila_prueba("B", 110), fila_prueba("C", 99)}, 100, 0, "No"},
        {"sin precio no cuenta", {fila_prueba("B", 0)}, 100, 0, "Si"},
        // The witness's cost per unit is compared, as the sentinel's cost is per unit.
        {"por unidad", {fila_prueba("B", 600, "1", 12.0)}, 100, 0, "No"},
        {"dólares convertidos", {fila_prueba("B", 10, "2")}, 100, 11, "Si"},
        {"dólares sin cotización no cuentan", {fila_prueba("B", 10, "2")}, 100, 0, "Si"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(es_centinela_mas_economico(filas_de(c.filas), c.costo, c.dolar, precios()), QString::fromUtf8(c.resultado)) << c.nombre;
    // A default Filas, with no result behind it, must give the same answer as a query that found
    // no rows.
    EXPECT_EQ(es_centinela_mas_economico(Filas(), 100, 0, precios()), QStringLiteral("Vacío"));
}

// Group rows: group, supplier, code, description, price, currency, units.
QVariantList fila_grupo(const char* proveedor, const char* codigo, double precio, const char* moneda = "1", const QVariant& unidades = kNulo) {
    // The description is derived from the code, "Desc F1" for F1, so the message expected below
    // shows that both came from the same row.
    return {QStringLiteral("G"), QString::fromUtf8(proveedor), QString::fromLatin1(codigo), QStringLiteral("Desc ") + QString::fromLatin1(codigo),
            precio, QString::fromLatin1(moneda), unidades};
}

TEST(ControlPreciosMasEconomico, MensajeNombraElMasBaratoDelGrupo) {
    // E has a price of 0 and must not win as the cheapest; F looks the dearest at 600 until its 12
    // units are taken into account.
    const Filas grupo = filas_de({fila_grupo("A", "A1", 100), fila_grupo("B", "B1", 80), fila_grupo("C", "C1", 70), fila_grupo("D", "D1", 70),
                                  fila_grupo("E", "E1", 0), fila_grupo("F", "F1", 600, "1", 12.0)});
    // F costs 50 a unit: the cheapest; on equal costs the first row read would win.
    EXPECT_EQ(mensaje_mas_economico(grupo, QStringLiteral("A"), QStringLiteral("A1"), 0, precios()),
              QStringLiteral("El proveedor 'F' tiene el artículo 'F1 - Desc F1' a $50,00"));
    // The same tie at 70 without F, so that it decides the result: C is read before D and has to
    // be the one named.
    const Filas empate = filas_de({fila_grupo("A", "A1", 100), fila_grupo("C", "C1", 70), fila_grupo("D", "D1", 70)});
    EXPECT_EQ(mensaje_mas_economico(empate, QStringLiteral("A"), QStringLiteral("A1"), 0, precios()),
              QStringLiteral("El proveedor 'C' tiene el artículo 'C1 - Desc C1' a $70,00"));
    // The cheapest article itself, an article without price in its group, and no rows.
    EXPECT_FALSE(mensaje_mas_economico(grupo, QStringLiteral("F"), QStringLiteral("F1"), 0, precios()));
    // The only other article has no price, so A1 remains the cheapest and there is nothing to
    // report.
    EXPECT_FALSE(mensaje_mas_economico(filas_de({fila_grupo("A", "A1", 100), fila_grupo("E", "E1", 0)}), QStringLiteral("A"),
                                       QStringLiteral("A1"), 0, precios()));
    EXPECT_FALSE(mensaje_mas_economico(filas_de({}), QStringLiteral("A"), QStringLiteral("A1"), 0, precios()));
    // Dollars at the stored rate against pesos.
    const Filas dolares = filas_de({fila_grupo("A", "A1", 100), fila_grupo("B", "B1", 5, "102")});
    // The same two rows change outcome with the rate: at 30 the 5 dollars are 150, dearer than
    // 100, so there is no message; at 10 they are 50 and B has to be named.
    EXPECT_FALSE(mensaje_mas_economico(dolares, QStringLiteral("A"), QStringLiteral("A1"), 30, precios()));
    EXPECT_TRUE(mensaje_mas_economico(dolares, QStringLiteral("A"), QStringLiteral("A1"), 10, precios()));
}

// Dates stored year first are turned to day/month/year and lose any time part; a text already in
// that form is kept. The last check accepts a null or an empty string alike, since QString
// compares them as equal.
TEST(ControlPreciosTestigos, FechaDeLista) {
    EXPECT_EQ(fecha_lista(QStringLiteral("2024-03-15")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(fecha_lista(QStringLiteral("2024-03-15 10:20:00")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(fecha_lista(QStringLiteral("15/03/2024")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(fecha_lista(QString()), QString());
}

}  // namespace
