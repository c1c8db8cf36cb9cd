// The cart buttons' operations (blank line, remove, empty) and the merge rule of an
// article added to a cart.
#include <gtest/gtest.h>

#include "carritos_prueba.h"
#include "carts/operaciones_carrito.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

// gtest builds a new fixture for every test, and members are constructed before the constructor
// body, so the folder and the dialog script already exist when ajustes_base() runs.
class OperacionesCarrito : public ::testing::Test {
protected:
    OperacionesCarrito() { ajustes_base(); }
    QString log() const { return QString::fromUtf8(carpeta.leer(t("Brisolvek.log"))); }
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};

TEST_F(OperacionesCarrito, LineaEnBlancoConElIvaConfigurado) {
    CarritoSuelto c(2);
    // The total starts at a text that no sum of the lines would give. The blank line has amount 0,
    // and finding 50 afterwards shows that adding it does not recompute the total.
    c.total.setText(t("50"));
    operacion_carrito(c.carrito, t("agregar"), QString(), true);
    ASSERT_EQ(c.grilla.Rows(), 1);
    QStringList celdas;
    for (int col = 0; col < kColumnas; ++col) celdas << c.grilla.CellText(0, col);
    EXPECT_EQ(celdas, (QStringList{t("1"), QString(), t("0"), t("0"), t("21"), t("0"), t("0"), t("0"), t("0"), QString(), QString(),
                                   QString(), QString(), QString()}));
    EXPECT_EQ(c.total.text(), t("50"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_TRUE(log().contains(t("Carrito - Se agrego un elemento")));
    // Any other operation does nothing.
    operacion_carrito(c.carrito, t("Agregar"), QString(), true);
    // Operation names match by exact case, so the capital A is enough to be ignored and the single
    // row of the first call remains.
    EXPECT_EQ(c.grilla.Rows(), 1);
}

TEST_F(OperacionesCarrito, BorrarSinSeleccionOCarritoVacio) {
    CarritoSuelto c(3), otro(1);
    // This second cart is not passed to any operation. Its total must still read 9 at the end,
    // which shows that removing a line touches just the cart it was given.
    otro.total.setText(t("9"));
    // An empty cart cannot have a selection: the no-selection message.
    operacion_carrito(c.carrito, t("borrar"), QString(), true);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Carrito de compras."));
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("No hay elementos seleccionados.")));

    c.agregar({"1", "A", "10", "10"});
    c.agregar({"2", "B", "5", "10"});
    c.agregar({"1", "C", "1", "1"});
    recalcular_totales_carrito(c.grilla, c.total);
    // Clearing the selection with three rows present separates this refusal from the empty-cart
    // one: the message count goes from 1 to 2 and no row is lost.
    c.grilla.SelectedClearAll();
    operacion_carrito(c.carrito, t("borrar"), QString(), true);
    EXPECT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(c.grilla.Rows(), 3);

    // Row 1 is made both the current and the selected row, so B is removed whichever of the two
    // the operation goes by. The total is then recomputed from what is left: A 10 + C 1 = 11,00.
    c.grilla.RowColSet(1, 0);
    c.grilla.SetRowSelected(1, true);
    operacion_carrito(c.carrito, t("borrar"), QString(), true);
    EXPECT_EQ(c.columna(kColArticulo), (QStringList{t("A"), t("C")}));
    EXPECT_EQ(c.total.text(), t("11,00"));
    EXPECT_EQ(otro.total.text(), t("9"));
    EXPECT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_TRUE(log().contains(t("Carrito - Se elimino un elemento")));
}

TEST_F(OperacionesCarrito, VaciarPreguntaYOlvidaLaMarca) {
    CarritoSuelto c(2);
    c.agregar({"1", "A", "10", "10"});
    // The mark of a saved cart lives in the totals line, not in a row, so removing the rows would
    // not be enough to drop it. Emptying must blank this caption too, or the next sale in this
    // cart would still carry the mark.
    c.grilla.SetTotalsLineCaption(kColArticulo, kMarcaCarritoGuardado + t("250101-101010"));
    c.total.setText(t("10"));

    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    dialogos.respuestas << Dialogos::Respuesta::No;
    operacion_carrito(c.carrito, t("vaciar"), t("2"), true);
    EXPECT_EQ(c.grilla.Rows(), 1);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, t("¿Está seguro de vaciar el carrito de compras?"));
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);

    dialogos.respuestas << Dialogos::Respuesta::Si;
    operacion_carrito(c.carrito, t("vaciar"), t("2"), true);
    EXPECT_EQ(c.grilla.Rows(), 0);
    // Emptying drops the rows but keeps the column layout, so lines can be added again straight
    // away, as happens further down.
    EXPECT_EQ(c.grilla.Cols(), kColumnas);
    EXPECT_EQ(c.grilla.TotalsLineCaption(kColArticulo), QString());
    EXPECT_EQ(c.grilla.TotalsLineCaption(kColImporte), t("Total:"));
    EXPECT_EQ(c.total.text(), QString());  // empty, not 0
    EXPECT_TRUE(log().contains(t("Carrito - se vacio el carrito")));

    // Storing a sale empties without asking.
    c.agregar({"1", "A", "10", "10"});
    // The last argument decides whether to ask. With false the dialog count stays at the 2
    // questions already recorded.
    operacion_carrito(c.carrito, t("vaciar"), t("2"), false);
    EXPECT_EQ(c.grilla.Rows(), 0);
    EXPECT_EQ(dialogos.llamadas.size(), 2);
}

TEST_F(OperacionesCarrito, ReglaDeSumarOAgregar) {
    const QString igual = t("El artículo está presente en el carrito. Se incrementa la cantidad anterior.");
    const QString distinto = t("El artículo está presente en el carrito con un precio de venta distinto. Se agrega al carrito como un nuevo artículo.");
    struct Caso {
        const char* nombre;
        const char* descripcion;
        const char* id;
        const char* grupo;
        const char* precio_linea;  // the unit price text of the "Caño" line
        double precio;
        // The result is the row whose quantity should grow, or -1 when the article must go in as a
        // new line. An empty mensaje means that no dialog may appear.
        int esperado;
        QString mensaje;
    };
    // Description, id and group must all match exactly, case included, before prices are looked
    // at; failing that, the result is -1 with no message. Then 1234.499 and 1234,504 both come to
    // 1234,50 at two decimals and match, while 1234,51 does not. A price of 0 matches the line
    // without a comparison or a message.
    const Caso casos[] = {
        {"mismo precio redondeado", "Caño", "7", "Caños", "1234,50", 1234.499, 1, igual},
        // Prices compare as numbers at the rounding's decimals: 1234,5 is 1234,50.
        {"un cero final no cuenta", "Caño", "7", "Caños", "1234,5", 1234.5, 1, igual},
        {"un centavo de diferencia", "Caño", "7", "Caños", "1234,51", 1234.5, -1, distinto},
        {"decimales más allá del redondeo", "Caño", "7", "Caños", "1234,504", 1234.5, 1, igual},
        {"precio de la línea que no es número", "Caño", "7", "Caños", "abc", 1234.5, -1, distinto},
        {"precio cero", "Caño", "7", "Caños", "1234,5", 0, 1, QString()},
        {"otro grupo", "Caño", "7", "caños", "1234,50", 1234.5, -1, QString()},
        {"otro id", "Caño", "8", "Caños", "1234,50", 1234.5, -1, QString()},
        {"mayúsculas", "CAÑO", "7", "Caños", "1234,50", 1234.5, -1, QString()},
        // The line at the same price wherever it stands; one message when none has it.
        {"la línea del mismo precio, aunque otra venga antes", "Llave", "9", "Herr", "1234,50", 30, 3, igual},
        {"ninguna línea al mismo precio", "Llave", "9", "Herr", "1234,50", 25, -1, distinto},
    };
    for (const Caso& caso : casos) {
        // A dialog script per case keeps the messages of one case out of the next one's
        // expectations.
        DialogosGuion propios;
        CarritoSuelto c(1);
        c.agregar({"1", "Otro", "5", "5", "21", "3", "", "", "", "", "", "Caños"});
        c.agregar({"2", "Caño", caso.precio_linea, "2469", "21", "7", "", "", "", "", "", "Caños"});
        // Two lines of the same article differ in price alone. Searching at 30 must pass over row
        // 2 (20,00) and return row 3.
        c.agregar({"1", "Llave", "20,00", "20", "21", "9", "", "", "", "", "", "Herr"});
        c.agregar({"1", "Llave", "30,00", "30", "21", "9", "", "", "", "", "", "Herr"});
        EXPECT_EQ(agregar_o_sumar_en_carrito(c.grilla, t(caso.descripcion), t(caso.id), t("0"), t(caso.grupo), caso.precio), caso.esperado)
            << caso.nombre;
        EXPECT_EQ(propios.mensajes(), caso.mensaje.isEmpty() ? QStringList() : QStringList{caso.mensaje}) << caso.nombre;
        // Silent cases record no dialog, so there is no first call to index.
        if (!caso.mensaje.isEmpty()) {
            EXPECT_EQ(propios.llamadas[0].titulo, t("Brisolvek"));
        }
        EXPECT_EQ(c.grilla.Rows(), 4) << caso.nombre;  // the rule changes nothing
    }
    CarritoSuelto vacio(1);
    EXPECT_EQ(agregar_o_sumar_en_carrito(vacio.grilla, t("Caño"), t("7"), t("0"), t("Caños"), 5), -1);
}

TEST_F(OperacionesCarrito, SumarUnaUnidad) {
    CarritoSuelto c(1);
    c.agregar({"2", "Caño", "10,5", "21"});
    sumar_unidad(c.grilla, 0);
    EXPECT_EQ(c.grilla.CellText(0, kColCantidad), t("3"));
    EXPECT_EQ(c.grilla.CellText(0, kColImporte), t("31,5"));
    // A decimal quantity keeps its decimals: 1,5 m and one more are 2,5 m.
    CarritoSuelto metros(1);
    metros.agregar({"1,5", "Cable", "123,45", "185,175"});
    sumar_unidad(metros.grilla, 0);
    EXPECT_EQ(metros.grilla.CellText(0, kColCantidad), t("2,5"));
    // The amount is quantity by unit price with no rounding to cents: 2,5 × 123,45 = 308,625.
    EXPECT_EQ(metros.grilla.CellText(0, kColImporte), t("308,625"));
    sumar_cantidad(metros.grilla, 0, 0.1);
    EXPECT_EQ(metros.grilla.CellText(0, kColCantidad), t("2,6"));  // not 2,6000000000000001
    sumar_unidad(c.grilla, 5);  // no such line
    EXPECT_EQ(c.grilla.Rows(), 1);

    // Quantities are not limited to 16 bits.
    CarritoSuelto grande(1);
    // The starting amount of 21 deliberately does not fit the quantity. Getting 81920 = 32768 ×
    // 2,5 shows that the amount is recomputed from the price, not raised by one unit's worth.
    grande.agregar({"32767", "X", "2,5", "21"});
    sumar_unidad(grande.grilla, 0);
    EXPECT_EQ(grande.grilla.CellText(0, kColCantidad), t("32768"));
    EXPECT_EQ(grande.grilla.CellText(0, kColImporte), t("81920"));
}

}  // namespace
