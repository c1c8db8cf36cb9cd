// The article panel and the cart through the real windows (offscreen), beyond the table of
// carts that runs every stage of a sale: the same article added again adds its quantity
// exactly, and a card surcharge that is not a number leaves no stale figure. Every expected
// figure was worked by hand.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "carritos_prueba.h"
#include "carts/carritos.h"
#include "carts/mostrador_prueba.h"
#include "carts/operaciones_carrito.h"
#include "grid/listgrid.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

class ImportesCarritoTest : public ::testing::Test {
protected:
    ImportesCarritoTest() {
        ajustes_base();
        mostrador = std::make_unique<MostradorPrueba::Mostrador>();
        carritos = mostrador->carritos;
        listas = mostrador->listas;
    }

    void elegir(const QString& busqueda, const QString& id) { mostrador->elegir(busqueda, id); }
    std::unique_ptr<frmAgregarArticulo> dialogo(const QString& cantidad) { return mostrador->dialogo(cantidad); }

    MostradorPrueba::ListasPropias bases{{
        {4, "importe iva", "100"}, {5, "importe repetido", "123.4"}, {6, "importe otro", "50"},
    }};
    DialogosGuion dialogos;
    std::unique_ptr<MostradorPrueba::Mostrador> mostrador;
    CarritosVentana* carritos = nullptr;
    Tab_Listas::ListasBusqueda* listas = nullptr;
};

// The same article added again: the quantities add exactly and the prices compare as
// numbers (the line keeps 123,4, the rounding gives 123,40). Without VAT the sale price is
// the list price.
TEST_F(ImportesCarritoTest, ElMismoArticuloSumaSuCantidadExacta) {
    ajustes({{"iva", "0"}});
    elegir(t("importe repetido"), t("5"));
    dialogo(t("1,5"))->Command1->click();
    const ListGrid& g = *carritos->carrito(1)->grilla;
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, kColPrecio), t("123,4"));
    dialogo(t("1"))->Command1->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("El artículo está presente en el carrito. Se incrementa la cantidad anterior.")});
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, kColCantidad), t("2,5"));
    EXPECT_EQ(g.CellText(0, kColImporte), t("308,5"));
    EXPECT_EQ(carritos->carrito(1)->total->text(), t("308,50"));

    // One more unit from the results grid: 3,5 × 123,4 = 431,9.
    sumar_unidad(*carritos->carrito(1)->grilla, 0);
    EXPECT_EQ(g.CellText(0, kColCantidad), t("3,5"));
    EXPECT_EQ(g.CellText(0, kColImporte), t("431,9"));
}

// A card surcharge that is not a number leaves no figure of an earlier article, nor any of
// this one's: the article has no price to take.
TEST_F(ImportesCarritoTest, RecargoQueNoEsNumeroNoDejaPrecioDeTarjetaViejo) {
    ajustes({{"iva", "0"}, {"recargo_tarjeta", "10"}});
    elegir(t("importe otro"), t("6"));
    EXPECT_EQ(listas->panel()->lPrecioSolotarjeta->text(), t("55,00"));
    ajustes({{"recargo_tarjeta", "diez"}});
    elegir(t("importe iva"), t("4"));
    EXPECT_TRUE(listas->panel()->lPrecioSolo->text().isEmpty());
    EXPECT_TRUE(listas->panel()->lPrecioSolotarjeta->text().isEmpty());
    EXPECT_FALSE(listas->panel()->precio().valido);
}

}  // namespace
