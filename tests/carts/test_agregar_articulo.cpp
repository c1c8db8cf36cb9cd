// The add-article computation without the dialog: displays, refusals, the new line's
// cells and the merge into an equal line of the cart.
#include <gtest/gtest.h>

#include "carritos_prueba.h"
#include "carts/agregar_articulo.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

class AgregarArticulo : public ::testing::Test {
protected:
    AgregarArticulo() { ajustes_base(); }
    static ArticuloAgregar articulo(const char* precio, const char* unidades, const char* agregar) {
        ArticuloAgregar a;
        a.descripcion = t("Herr Pinza");
        a.id = t("7");
        a.grupo = t("Herr");
        a.codigo = t("P'1");
        a.proveedor = t("Ferro");
        a.precio = t(precio);
        a.unidades = t(unidades);
        a.agregar = t(agregar);
        a.ganancia = t("50");
        a.descuento = t("10+5");
        a.descuento_cliente = t("3");
        a.costo = t("80,5");
        a.iva = 10.5;
        return a;
    }
    QString log() const { return QString::fromUtf8(carpeta.leer(t("Brisolvek.log"))); }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};

TEST_F(AgregarArticulo, Pantallas) {
    const struct {
        const char *precio, *unidades, *agregar;
        const char *unidad, *ayuda_unidad, *total, *ayuda_total;
    } casos[] = {
        {"120", "12", "3", "10,00 c/u", "10 c/u", "30,00", "30"},
        {"100", "3", "2", "33,33 c/u", "33,3333333333333 c/u", "66,66", "66,66"},  // total from the rounded unit price
        {"100", "2,5", "1", "40,00 c/u", "40 c/u", "40,00", "40"},
        // What the cart charges for the line: 12,5 × 8388,41 = 104855,125, a half cent up.
        {"8388,41", "1", "12,5", "8388,41 c/u", "8388,41 c/u", "104855,13", "104855,125"},
        // A box read as it takes the number when its entry ends: "12.5" is 12,5 (12,5 × 3546,24),
        // "1.234,56" and "1.234" group thousands, "1." is still 1, "100.5" units are 100,5.
        {"3546,24", "1", "12.5", "3546,24 c/u", "3546,24 c/u", "44328,00", "44328"},
        {"3546,24", "1", "1.234,56", "3546,24 c/u", "3546,24 c/u", "4378046,05", "4378046,0544"},
        {"3546,24", "1", "1.234", "3546,24 c/u", "3546,24 c/u", "4376060,16", "4376060,16"},
        {"3546,24", "1", "1.", "3546,24 c/u", "3546,24 c/u", "3546,24", "3546,24"},
        {"201", "100.5", "1", "2,00 c/u", "2 c/u", "2,00", "2"},
        // Nothing a box takes yet, or not above 0: the display is empty, never an earlier figure.
        {"100", "1", ",", "100,00 c/u", "100 c/u", "", ""},
        {"100", "0", "1", "", "", "", ""},
        {"100", "", "1", "", "", "", ""},
        {"100", "1", "0", "100,00 c/u", "100 c/u", "", ""},
        {"100", "1", "x", "100,00 c/u", "100 c/u", "", ""},
        {"no", "1", "1", "", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.precio) + " / " + c.unidades + " x " + c.agregar);
        const Pantallas p = calcular_pantallas(t(c.precio), t(c.unidades), t(c.agregar));
        EXPECT_EQ(p.precio_unidad.texto, t(c.unidad));
        EXPECT_EQ(p.precio_unidad.ayuda, t(c.ayuda_unidad));
        EXPECT_EQ(p.total.texto, t(c.total));
        EXPECT_EQ(p.total.ayuda, t(c.ayuda_total));
    }
}

TEST_F(AgregarArticulo, CajasVaciasONoNumericasVuelvenAUno) {
    for (const char* s : {"", "abc", "1,2,3"}) EXPECT_TRUE(debe_volver_a_uno(t(s))) << s;
    for (const char* s : {"1", "2,5", "0", "-3"}) EXPECT_FALSE(debe_volver_a_uno(t(s))) << s;
}

TEST_F(AgregarArticulo, Rechazos) {
    const QString unidades = t("El valor del campo \"Cantidad de Unidades por Precio\" no puede ser cero o menor que cero.");
    const QString agregar = t("El valor del campo \"Cantidad a agregar\" no puede ser cero o menor que cero.");
    // A quantity keeps fifteen significant digits, as a sale stores it.
    const QString largo = t("No se agregó nada al carrito: la cantidad \"1,1234567890123456\" tiene más de 15 cifras: una cantidad se guarda "
                            "con 15 como mucho.");
    const struct {
        const char *u, *a;
        const QString* mensaje;
    } casos[] = {{"0", "1", &unidades}, {"-1", "0", &unidades}, {"", "1", &unidades}, {"1", "0", &agregar}, {"1", "-2", &agregar},
                 {"0,5", "1", nullptr}, {"1", "12345678,901234", nullptr}, {"1", "1,1234567890123456", &largo}};
    for (const auto& c : casos) {
        const auto r = rechazo_agregar(t(c.u), t(c.a));
        if (c.mensaje)
            EXPECT_EQ(r.value_or(QString()), *c.mensaje) << c.u << " " << c.a;
        else
            EXPECT_FALSE(r) << c.u << " " << c.a;
    }
}

TEST_F(AgregarArticulo, LineaNuevaEnCualquierCarrito) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        CarritoSuelto c(n);
        EXPECT_EQ(agregar_articulo_en_carrito(c.carrito, articulo("120", "12", "3")), 0);
        ASSERT_EQ(c.grilla.Rows(), 1);
        QStringList celdas;
        for (int col = 0; col < kColumnas; ++col) celdas << c.grilla.CellText(0, col);
        EXPECT_EQ(celdas, (QStringList{t("3"), t("Herr Pinza"), t("10"), t("30"), t("10,5"), t("7"), t("50"), t("10+5"), t("3"), t("80,5"),
                                       t("P'1"), t("Herr"), t("Ferro"), t("12")}));
        EXPECT_EQ(c.total.text(), t("30,00"));
        EXPECT_TRUE(log().contains(t("Agregar Artículo - se agrego el Artículo: Herr Pinza al carrito ") + QString::number(n)));
    }
    // A price for one unit keeps no units on the line.
    EXPECT_EQ(celdas_linea_nueva(articulo("120", "1", "3")).value(kColUnidadesPorPrecio), QString());
    // A price that is not a number gives a line at price 0.
    EXPECT_EQ(celdas_linea_nueva(articulo("no", "1", "2")).mid(0, 4), (QStringList{t("2"), t("Herr Pinza"), t("0"), t("0")}));
}

TEST_F(AgregarArticulo, SumaEnLaLineaIgualConCantidadExacta) {
    ajustes({{"decimales", "0"}});
    CarritoSuelto c(2);
    c.agregar({"2,5", "Herr Pinza", "100", "250", "21", "7", "", "", "", "", "P'1", "Herr", "Ferro"});
    EXPECT_EQ(agregar_articulo_en_carrito(c.carrito, articulo("100", "1", "1")), 0);
    ASSERT_EQ(c.grilla.Rows(), 1);
    EXPECT_EQ(c.grilla.CellText(0, kColCantidad), t("3,5"));  // 2,5 plus 1
    EXPECT_EQ(c.grilla.CellText(0, kColImporte), t("350"));
    EXPECT_EQ(c.total.text(), t("350,00"));
    // A quantity beyond 16 bits merges all the same.
    c.grilla.SetCellText(0, kColCantidad, t("40000"));
    agregar_articulo_en_carrito(c.carrito, articulo("100", "1", "5"));
    EXPECT_EQ(c.grilla.CellText(0, kColCantidad), t("40005"));
}

// Units join the line of the article at the same price of one unit: the same pack of 12 at
// 120 (10 a unit) joins its line; a single unit at 120 is another price, a line of its own,
// and a later pack still finds the pack's line behind it.
TEST_F(AgregarArticulo, UnidadesPorPrecioSeSumanAlMismoPrecioDeUnidad) {
    ajustes({{"decimales", "0"}});
    const QString igual = t("El artículo está presente en el carrito. Se incrementa la cantidad anterior.");
    const QString distinto =
        t("El artículo está presente en el carrito con un precio de venta distinto. Se agrega al carrito como un nuevo artículo.");
    DialogosGuion propios;
    CarritoSuelto c(1);
    EXPECT_EQ(agregar_articulo_en_carrito(c.carrito, articulo("120", "12", "1")), 0);
    EXPECT_EQ(agregar_articulo_en_carrito(c.carrito, articulo("120", "12", "2")), 0);
    EXPECT_EQ(agregar_articulo_en_carrito(c.carrito, articulo("120", "1", "1")), 1);
    EXPECT_EQ(agregar_articulo_en_carrito(c.carrito, articulo("120", "12", "1")), 0);
    ASSERT_EQ(c.grilla.Rows(), 2);
    EXPECT_EQ(c.columna(kColCantidad), (QStringList{t("4"), t("1")}));
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("10"), t("120")}));
    EXPECT_EQ(c.columna(kColImporte), (QStringList{t("40"), t("120")}));
    EXPECT_EQ(c.total.text(), t("160,00"));
    EXPECT_EQ(propios.mensajes(), (QStringList{igual, distinto, igual}));
}

}  // namespace
