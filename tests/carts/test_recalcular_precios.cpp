// Re-pricing a cart against a small lists database: which lines take the new price, which
// ask, which keep theirs, and the messages and log lines on the way.
#include <gtest/gtest.h>

#include <functional>

#include "carritos_prueba.h"
#include "carts/carrito_guardado.h"
#include "carts/precio_por_id.h"
#include "carts/recalcular_precios.h"
#include "core/indicadores.h"
#include "listas_carritos_prueba.h"
#include "support/dialogos_guion.h"
#include "support/ventas_guardadas_prueba.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

class RecalcularPrecios : public ::testing::Test {
protected:
    RecalcularPrecios() { ajustes_base(); }
    void recalcular(CarritoSuelto& c) { recalcular_precios_carrito(c.carrito, listas, reglas); }
    QString log() const { return QString::fromUtf8(bases.leer(t("Brisolvek.log"))); }
    // The lines' unit prices, then the texts of the messages shown.
    ListasCarritosPrueba bases;
    DialogosGuion dialogos;
    LecturaListas listas;
    Tab_Listas::ReglasPrecio reglas{ListasCarritosPrueba::reglas()};
};

const QString kExito0 = t("Se terminó de recalcular el carrito. El carrito contiene yá los precios más recientes.");
const QString kExito1 = t("Se realizó una actualización de precio al recalcular el carrito. El carrito contiene ya los precios más recientes.");

TEST_F(RecalcularPrecios, LineaPorUnidadSigueSiendoPorUnidad) {
    CarritoSuelto c(1);
    // 24 units of an article whose list price covers 12; the price went up to 163,35 for the 12.
    c.agregar({"24", "Pinza suelta", "10", "240", "21", "1", "", "", "", "", "P1", "Herr", "Ferro", "12"});
    // The same article priced whole.
    c.agregar({"1", "Pinza", "150", "150", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
    recalcular(c);
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("13,61"), t("163,35")}));
    EXPECT_EQ(c.columna(kColImporte), (QStringList{t("326,64"), t("163,35")}));
    EXPECT_EQ(c.columna(kColUnidadesPorPrecio), (QStringList{t("12"), QString()}));
    EXPECT_EQ(dialogos.mensajes().last(),
              t("Se realizarón 2 actualizaciones de precios al recalcular el carrito. El carrito contiene ya los precios más recientes."));
    // Re-priced again at the same list price, nothing moves.
    dialogos.llamadas.clear();
    recalcular(c);
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("13,61"), t("163,35")}));
    EXPECT_EQ(dialogos.mensajes(), QStringList{kExito0});
}

// The same lines stored with a sale and reloaded: the units per price come back with them.
// An item stored before the units were kept is re-priced whole, as it always was.
TEST_F(RecalcularPrecios, LineaPorUnidadRecargadaSigueSiendoPorUnidad) {
    const qint64 id = VentasGuardadasPrueba::guardar(VentasGuardadasPrueba::Cabecera{});
    const auto guardar = [id](qint64 offset, double cantidad, double total, const QVariant& unidades) {
        VentasGuardadasPrueba::Item i;
        i.Offset = offset;
        i.Proveedor = t("Ferro");
        i.Codigo = t("P1");
        i.Descripcion = t("Pinza");
        i.cantidad = cantidad;
        i.Precio_final = total;
        i.Unidades_por_precio = unidades;
        VentasGuardadasPrueba::guardar(id, i);
    };
    guardar(0, 24, 240, 12.0);
    guardar(1, 1, 150, 1.0);
    guardar(2, 24, 240, QVariant());
    CarritoSuelto c(1);
    cargar_carrito_guardado(QString::number(id), c.carrito);
    ASSERT_EQ(c.columna(kColUnidadesPorPrecio), (QStringList{t("12"), QString(), QString()}));
    recalcular(c);
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("13,61"), t("163,35"), t("163,35")}));
    EXPECT_EQ(c.columna(kColImporte), (QStringList{t("326,64"), t("163,35"), t("3920,4")}));
}

TEST_F(RecalcularPrecios, CadaClaseDeLinea) {
    CarritoSuelto c(2);
    // quantity, article, price, amount, VAT, id, margin, discount, customer, cost, code, group, supplier
    c.agregar({"1", "Taladro", "18150", "18150", "21", "2", "0", "0", "0", "", "D1", "Herr", "Ferro"});       // down, No
    c.agregar({"2", "Lámpara", "200", "400", "21", "3", "0", "0", "0", "", "L1", "Ilum", "Luz"});             // down, Yes
    c.agregar({"1", "A mano", "5", "5", "21", "0"});                                                         // typed by hand
    c.agregar({"1", "Ya no está", "5", "5", "21", "44", "", "", "", "", "Q9", "Herr", "Otro"});               // unlisted
    c.agregar({"1", "Repetido", "5", "5", "21", "4", "", "", "", "", "R1", "Herr", "Ferro"});                 // code twice
    c.agregar({"1", "Gratis", "5", "5", "21", "6", "", "", "", "", "Z1", "Herr", "Ferro"});                   // price 0
    c.agregar({"3", "Pinza", "100", "300", "21", "1", "0", "0", "0", "", "P1", "viejo", "Ferro"});            // up, no question
    c.agregar({"1", "Pinza casi igual", "163,34", "163,34", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});  // within 0.01 %
    c.agregar({"1", "Pinza sin precio", "", "", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});            // no price yet
    c.agregar({"1", "Media alícuota", "1", "1", "10,5", "7", "", "", "", "", "H1", "Ilum", "Luz"});            // its own VAT
    c.agregar({"1", "Encadenado", "1", "1", "", "8", "", "", "", "", "C1", "Cad", "Cadena"});                  // VAT from the setting
    dialogos.respuestas << Dialogos::Respuesta::No << Dialogos::Respuesta::Si;

    recalcular(c);

    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("18150"), t("121,00"), t("5"), t("5"), t("5"), t("5"), t("163,35"), t("163,34"),
                                                  t("163,35"), t("110,50"), t("119,49")}));
    const QStringList esperados = {
        t("Se encontró el artículo: 'Taladro', con un precio final de $16335,00 (diferencia de -10,00% respecto al precio original). "
          "¿Desea utilizar el precio nuevo?"),
        t("Se encontró el artículo: 'Lámpara', con un precio final de $121,00 (diferencia de -39,50% respecto al precio original). "
          "¿Desea utilizar el precio nuevo?"),
        t("El Artículo 'A mano' fue agregado a mano y no se pudo actualizar."),
        t("El Artículo 'Ya no está' No se encuentra disponible en la lista actual. Se mantendrá el precio original."),
        t("El Artículo 'Repetido' no tiene código o el código esta repetido y no se pudo actualizar."),
        t("Se encontró el artículo: 'Gratis', pero su precio actual es cero. Se dejará el precio original."),
        t("Se realizarón 5 actualizaciones de precios al recalcular el carrito. El carrito contiene ya los precios más recientes."),
    };
    EXPECT_EQ(dialogos.mensajes(), esperados);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Question"));
    EXPECT_EQ(dialogos.llamadas[2].titulo, t("Artículo argegado no en lista"));
    EXPECT_EQ(dialogos.llamadas[5].titulo, t("Artículo encontrado con precio cero"));
    EXPECT_EQ(dialogos.llamadas[6].titulo, t("Operación Exitosa"));

    // A re-priced line: amount, evaluated rules, the lists' own code, group and supplier;
    // VAT, customer discount and cost untouched.
    EXPECT_EQ(c.grilla.CellText(6, kColImporte), t("490,05"));
    EXPECT_EQ(c.grilla.CellText(6, kColGanancia), t("50"));
    EXPECT_EQ(c.grilla.CellText(6, kColDescuento), t("10"));
    EXPECT_EQ(c.grilla.CellText(6, kColGrupoProveedor), t("Herr"));
    EXPECT_EQ(c.grilla.CellText(10, kColGanancia), t("15,5"));
    EXPECT_EQ(c.grilla.CellText(10, kColDescuento), t("14,5"));
    EXPECT_EQ(c.grilla.CellText(10, kColIva), QString());
    EXPECT_EQ(c.grilla.CellText(1, kColGanancia), t("100"));  // the rule found by code
    // The cart total follows: 18150 + 242 + 4 × 5 + 490,05 + 163,34 + 163,35 + 110,5 + 119,49.
    EXPECT_EQ(c.total.text(), t("19458,73"));
    EXPECT_TRUE(c.grilla.Redraw());

    const QString l = log();
    EXPECT_TRUE(l.contains(t("Se procede a recalcular los precios del carrito.")));
    EXPECT_TRUE(l.contains(t("se encontro un nuevo precio para el artículo: Taladro pero el usuario prefirio no actualizarlo.")));
    EXPECT_TRUE(l.contains(t("(menos del 0.01 %) no fue actualizado.")));
    EXPECT_TRUE(l.contains(t("Se encontraron 2 para el código del artículo guardado en el carrito con descripción: Repetido.")));
    EXPECT_EQ(General_Functions::imagen_panel_estado(5), 26);
}

TEST_F(RecalcularPrecios, MensajeFinalSegunLineasActualizadas) {
    struct Caso {
        std::initializer_list<const char*> precios;  // current prices of Pinza lines (new price 163,35)
        QString mensaje;
    };
    const Caso casos[] = {
        {{"163,35"}, kExito0},
        {{"163,35", "100", "163,35"}, kExito1},
        {{"1", "2"}, t("Se realizarón 2 actualizaciones de precios al recalcular el carrito. El carrito contiene ya los precios más recientes.")},
    };
    for (const Caso& caso : casos) {
        DialogosGuion propios;
        CarritoSuelto c(1);
        for (const char* precio : caso.precios) c.agregar({"1", "Pinza", precio, precio, "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
        recalcular(c);
        EXPECT_EQ(propios.mensajes(), QStringList{caso.mensaje}) << caso.precios.size();
    }
}

// A line whose current price cannot be worked out keeps its price, and the clerk is told
// which line and why; the report names it instead of saying the cart holds the latest prices.
// Beside it a line of the same article that can be priced goes up as ever (163,35).
TEST_F(RecalcularPrecios, UnaLineaSinPrecioActualSeNombraConSuMotivo) {
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        const char* ivaLinea;
        const char* unidades;
        const char* motivo;  // what the line's message says
    };
    const QString titulo = t("Artículo sin precio actual");
    const auto regla = [this](const char* descuento, const char* ganancia) {
        return [this, descuento, ganancia] {
            reglas = Tab_Listas::ReglasPrecio({{t("Ferro"), Tab_Listas::kGrupoGeneral, QString(), t(descuento), t(ganancia)}});
        };
    };
    const Caso casos[] = {
        {"IVA que no es número", [] { ajustes({{"iva", "veintiuno"}}); }, "sin iva", "",
         "ni la línea ni la configuración tienen un IVA que sea un número (\"veintiuno\")."},
        {"regla con descuento de 125 %", regla("125", "0"), "21", "", "su regla de precios está fuera de rango (ganancia 0 %, descuento 125 %)"},
        {"regla con ganancia de 30 cifras", regla("0", "123456789012345678901234567890"), "21", "", "es mayor que el que puede cobrarse"},
        {"redondeo que no es número", [] { ajustes({{"redondeo", ""}}); }, "21", "",
         "el redondeo de precios de la configuración no es un número."},
        {"unidades por precio que no son número", [] {}, "21", "doce", "sus unidades por precio (\"doce\") no son un número mayor que 0."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ajustes_base();
        reglas = Tab_Listas::ReglasPrecio{ListasCarritosPrueba::reglas()};
        caso.preparar();
        DialogosGuion propios;
        CarritoSuelto c(1);
        c.agregar({"1", "Pinza vieja", "100", "100", caso.ivaLinea, "1", "", "", "", "", "P1", "Herr", "Ferro", caso.unidades});
        recalcular(c);
        EXPECT_EQ(c.grilla.CellText(0, kColPrecio), t("100"));
        ASSERT_EQ(propios.llamadas.size(), 2);
        EXPECT_EQ(propios.llamadas[0].titulo, titulo);
        EXPECT_TRUE(propios.llamadas[0].texto.startsWith(t("No se pudo calcular el precio actual del artículo 'Pinza vieja': ")));
        EXPECT_TRUE(propios.llamadas[0].texto.contains(t(caso.motivo))) << propios.llamadas[0].texto.toStdString();
        EXPECT_EQ(propios.llamadas[1].texto, t("Se terminó de recalcular el carrito. No se pudo calcular el precio actual de 'Pinza vieja': "
                                               "mantienen su precio original."));
        EXPECT_EQ(propios.llamadas[1].titulo, t("Recalcular carrito"));
        EXPECT_FALSE(propios.llamadas[1].texto.contains(t("precios más recientes")));
    }
    // Beside a line that is re-priced, the report counts it and names the other.
    ajustes_base();
    ajustes({{"iva", "veintiuno"}});
    reglas = Tab_Listas::ReglasPrecio{ListasCarritosPrueba::reglas()};
    DialogosGuion propios;
    CarritoSuelto c(1);
    c.agregar({"1", "Pinza vieja", "100", "100", "sin iva", "1", "", "", "", "", "P1", "Herr", "Ferro"});
    c.agregar({"1", "Pinza", "100", "100", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
    recalcular(c);
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("100"), t("163,35")}));
    EXPECT_EQ(propios.mensajes().last(), t("Se realizó una actualización de precio al recalcular el carrito. No se pudo calcular el precio "
                                           "actual de 'Pinza vieja': mantienen su precio original."));
}

// A margin that makes the new price, the line's amount or the cart's total a figure no price
// carries puts nothing in the cart: the line keeps its price, the message says which figure
// and why, and the report is no "Operación Exitosa".
TEST_F(RecalcularPrecios, UnPrecioNuevoQuePasaElLimiteNoEntraAlCarrito) {
    const struct {
        const char* nombre;
        const char* ganancia;
        const char* cantidad;
        const char* motivo;
    } casos[] = {
        {"precio de 13 cifras", "999999999999", "1", "el precio calculado ("},
        {"importe de 13 cifras", "99999", "100000000", "con el precio nuevo, el importe de la línea ("},
        {"total de 13 cifras", "99999", "1000000", "con el precio nuevo, el total del carrito ("},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        reglas = Tab_Listas::ReglasPrecio({{t("Ferro"), Tab_Listas::kGrupoGeneral, QString(), t("0"), t(caso.ganancia)}});
        DialogosGuion propios;
        CarritoSuelto c(1);
        c.agregar({caso.cantidad, "Pinza", "100", "100", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
        c.agregar({"1", "Otra", "900000000000", "900000000000", "21", "0"});
        recalcular(c);
        EXPECT_EQ(c.grilla.CellText(0, kColPrecio), t("100"));
        EXPECT_EQ(c.grilla.CellText(0, kColImporte), t("100"));
        const QStringList mensajes = propios.mensajes();
        ASSERT_GE(mensajes.size(), 2);
        const QString linea = mensajes.filter(t("'Pinza'")).value(0);
        EXPECT_TRUE(linea.contains(t(caso.motivo))) << linea.toStdString();
        EXPECT_TRUE(linea.contains(t("tiene más de 12 cifras antes de la coma: ningún precio lleva un número tan grande"))) << linea.toStdString();
        EXPECT_EQ(propios.llamadas.last().titulo, t("Recalcular carrito"));
        EXPECT_TRUE(mensajes.last().contains(t("No se pudo calcular el precio actual de 'Pinza'"))) << mensajes.last().toStdString();
    }
}

TEST_F(RecalcularPrecios, ListasIlegiblesTerminanSinExito) {
    CarritoSuelto c(1);
    c.agregar({"1", "Pinza", "100", "100", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
    c.agregar({"1", "Pinza", "100", "100", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
    bases.romper_listas();
    recalcular(c);
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("100"), t("100")}));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("ER PREART001: ")));
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("con ID=1.")));
    EXPECT_TRUE(c.grilla.Redraw());
    EXPECT_EQ(General_Functions::imagen_panel_estado(5), 26);
}

TEST_F(RecalcularPrecios, BotonConCarritoVacioYPregunta) {
    CarritoSuelto c(1);
    c_recalcular_Click(c.carrito, listas, reglas);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, t("El carrito esta vacío. Agregue un artículo e intente nuevamente"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al recalcular carrito"));

    c.agregar({"1", "Pinza", "100", "100", "21", "1", "", "", "", "", "P1", "Herr", "Ferro"});
    dialogos.respuestas << Dialogos::Respuesta::No;
    c_recalcular_Click(c.carrito, listas, reglas);
    EXPECT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("¿Recalcular precios carrito?"));
    EXPECT_EQ(c.grilla.CellText(0, kColPrecio), t("100"));

    c_recalcular_Click(c.carrito, listas, reglas);  // Yes
    EXPECT_EQ(c.grilla.CellText(0, kColPrecio), t("163,35"));
}

}  // namespace
