// The current sale price of one article of the lists, by its row id.
#include <gtest/gtest.h>

#include "carritos_prueba.h"
#include "carts/precio_por_id.h"
#include "core/indicadores.h"
#include "listas_carritos_prueba.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

// Members are built in declaration order and destroyed in reverse, so the lists reader is created
// after the test databases and is gone before them.
class PrecioPorId : public ::testing::Test {
protected:
    PrecioPorId() { ajustes_base(); }
    double precio(double id, const char* iva = "21") { return calcular_precio_venta_por_id(listas, id, reglas, t(iva)); }
    ListasCarritosPrueba bases;
    DialogosGuion dialogos;
    LecturaListas listas;
    Tab_Listas::ReglasPrecio reglas{ListasCarritosPrueba::reglas()};
};

TEST_F(PrecioPorId, PrecioDeVentaSinRedondear) {
    struct Caso {
        const char* nombre;
        double id;
        const char* valor_dolar;
        const char* iva;
        double esperado;
    };
    // The factors multiply in turn: 100 less 10 % is 90, plus 50 % is 135, with VAT 163.35. Zero
    // means there is no price to give (no row, no price, no usable dollar rate), while -1 means
    // the calculation failed, here for want of a numeric VAT.
    const Caso casos[] = {
        {"pesos: 10 % menos, 50 % más, IVA", 1, "1000", "21", 100 * 0.9 * 1.5 * 1.21},
        {"dólares a la cotización", 2, "1000", "21", 10 * 1000 * 0.9 * 1.5 * 1.21},
        {"dólares sin cotización", 2, "", "21", 0},
        {"dólares con cotización que no es número", 2, "mil", "21", 0},
        {"regla del artículo por su código", 3, "", "21", 50 * 2 * 1.21},
        {"otra alícuota", 1, "", "10,5", 100 * 0.9 * 1.5 * 1.105},
        {"sin fila", 99, "", "21", 0},
        {"fila sin precio", 9, "", "21", 0},
        {"IVA que no es número", 1, "", "", -1},
    };
    for (const Caso& caso : casos) {
        // The rate is set again for each case, even to empty, so that one left by an earlier case
        // cannot price a dollar article.
        ajustes({{"Valor_Dolar", caso.valor_dolar}});
        EXPECT_NEAR(precio(caso.id, caso.iva), caso.esperado, 1e-9) << caso.nombre;
    }
    // None of these outcomes, -1 included, shows a message; the caller has just the returned value
    // to go by.
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(PrecioPorId, ListasIlegiblesDanMenosUno) {
    bases.romper_listas();
    // The busy state is switched on by hand first, so the last check proves that the error path
    // itself ends it.
    General_Functions::modo_ocupado(true);
    EXPECT_EQ(precio(7), -1);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al recalcular precio."));
    EXPECT_EQ(dialogos.llamadas[0].texto,
              t("ER PREART001: Se produjo un error al intentar recalcular el precio del artículo con ID=7. Cierre Brisolvek e intente nuevamente."));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_TRUE(QString::fromUtf8(bases.leer(t("Brisolvek.log"))).contains(t("ER PREART001 - ")));
    EXPECT_EQ(General_Functions::imagen_panel_estado(5), 26);  // the busy state ended
}

}  // namespace
