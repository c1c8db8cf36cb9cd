// One figure from the article panel to the cart, through the real windows (offscreen): the
// panel's sale and card prices, the add-article dialog's preview, the cart's total label and
// totals line agree with what a sale charges. Every expected figure was worked by hand:
// the shop's rounding applies to the unit price, a total is the exact product or sum
// rounded once to cents, half away from zero.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "carritos_prueba.h"
#include "carts/carritos.h"
#include "carts/frm_agregar_articulo.h"
#include "carts/operaciones_carrito.h"
#include "carts/tab_carritos.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "grid/listgrid_formato.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

// A lists file with one article per case, all of one supplier without rules (no margin,
// no discount), so that the sale price is the list price with VAT.
class ListasImportes : public BasesDemo {
public:
    ListasImportes() {
        QStringList filas{QStringLiteral("DELETE FROM xls_listas"), QStringLiteral("DELETE FROM xls_listas_viejos")};
        const struct { int id; const char* descripcion; const char* precio; } articulos[] = {
            {1, "importe decenas", "1234.56"}, {2, "importe arriba", "10.001"},  {3, "importe mitad", "8388.41"},
            {4, "importe iva", "100"},         {5, "importe repetido", "123.4"}, {6, "importe otro", "50"},
        };
        for (const auto& a : articulos)
            filas << QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, "
                                    "Observaciones, FechaLista, UnidaddeMedida) VALUES (%1, 'Corralon', 'Varios', 'K%1', '%2', 'M', %3, "
                                    "'1', '', '10/03/2025', 'Unidad')")
                         .arg(a.id)
                         .arg(QString::fromUtf8(a.descripcion), QString::fromLatin1(a.precio));
        crear_base_listas(filas);
    }
    ~ListasImportes() { Tab_Listas::Indice_Busqueda::esperar(); }
};

class ImportesCarritoTest : public ::testing::Test {
protected:
    ImportesCarritoTest() {
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        ajustes_base();
        ajustes({{"carritos", "1"}, {"IF_desc_art", "Descripción"}});
        Carritos::enganches().abrir_agregar_articulo = &abrir_agregar_articulo;
        ventana = std::make_unique<frmMain>();
        TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = Tab_Listas::ListasBusqueda::de(*ventana);
        carritos = CarritosVentana::de(*ventana);
    }
    ~ImportesCarritoTest() override {
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }
    // Searches the article and makes its row the current, selected one (the panel shows it).
    void elegir(const QString& busqueda, const QString& id) {
        ventana->TextBox_Buscar()->setText(busqueda);
        int tecla = 13;
        listas->TextBox_Buscar_KeyPress(tecla);
        ListGrid& g = *listas->DataGridViewListas();
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, 0) == id) {
                g.SetRow(r);
                g.SetRowSelected(r, true);
                return;
            }
        FAIL() << "no row " << id.toStdString();
    }
    // The add-article dialog for cart 1 with `cantidad` typed into "Cantidad a agregar".
    std::unique_ptr<frmAgregarArticulo> dialogo(const QString& cantidad) {
        auto d = std::make_unique<frmAgregarArticulo>(*ventana, ventana.get());
        d->boton = 1;
        d->show();
        d->cant_agregar->setFocus();
        d->cant_agregar->selectAll();
        QTest::keyClicks(d->cant_agregar, cantidad);
        return d;
    }
    // The amount shown under the line totals, as the grid paints it.
    QString linea_de_totales() const {
        const ListGrid& g = *carritos->carrito(1)->grilla;
        return ListGridFormato::formatear(Numeros::texto_numero(g.TotalsCol(kColImporte)), g.ColFormat(kColImporte));
    }

    ListasImportes bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    Tab_Listas::ListasBusqueda* listas = nullptr;
    CarritosVentana* carritos = nullptr;
};

// Each row: the settings, the article, the units typed, and what each stage shows.
TEST_F(ImportesCarritoTest, PanelDialogoYCarritoMuestranLoQueSeCobra) {
    struct Caso {
        const char* nombre;
        const char* decimales;  // the shop's rounding: "-1" tens, "2" cents
        const char* redondeo;   // "1" nearest, "2" up
        const char* iva;
        const char* recargo;    // card surcharge, percent
        const char* id;
        const char* busqueda;
        const char* precio;     // the panel's rounded sale price
        const char* tarjeta;    // "Pago con tarjeta"
        const char* cantidad;
        const char* linea;      // the line amount as the cart keeps it
        const char* total;      // preview, label and totals line
    };
    const Caso casos[] = {
        // 1234,56 to tens is 1230; the card pays 1230 × 1,1, not 1234,56 × 1,1 = 1358,02.
        {"decenas", "-1", "1", "0", "10", "1", "importe decenas", "1230", "1353,00", "1,5", "1845", "1845,00"},
        // 10,001 up to cents is 10,01; 0,333 × 10,01 = 3,33333 charges 3,33, not 3,34.
        {"arriba", "2", "2", "0", "0", "2", "importe arriba", "10,01", "10,01", "0,333", "3,33333", "3,33"},
        // 12,5 × 8388,41 = 104855,125: an exact half goes up; the card: 8388,41 × 1,105 = 9269,19305.
        {"mitad", "2", "1", "0", "10,5", "3", "importe mitad", "8388,41", "9269,19", "12,5", "104855,125", "104855,13"},
        // A general VAT of 10,5 stays 10,5: 100 × 1,105 = 110,5.
        {"iva 10,5", "2", "1", "10,5", "0", "4", "importe iva", "110,50", "110,50", "3", "331,5", "331,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ajustes({{"decimales", c.decimales}, {"redondeo", c.redondeo}, {"iva", c.iva}, {"recargo_tarjeta", c.recargo}});
        operacion_carrito(*carritos->carrito(1), QStringLiteral("vaciar"), QStringLiteral("1"), false);
        elegir(t(c.busqueda), t(c.id));
        const Tab_Listas::PanelArticulo& panel = *listas->panel();
        EXPECT_EQ(panel.lPrecioSolo->text(), t(c.precio)) << "panel: sale price";
        EXPECT_EQ(panel.lPrecioSolotarjeta->text(), t(c.tarjeta)) << "panel: card";

        auto d = dialogo(t(c.cantidad));
        EXPECT_EQ(d->total_por_articulos->text(), t(c.total)) << "dialog: preview";
        d->Command1->click();
        const ListGrid& g = *carritos->carrito(1)->grilla;
        ASSERT_EQ(g.Rows(), 1) << "cart";
        EXPECT_EQ(g.CellText(0, kColCantidad), t(c.cantidad)) << "cart: quantity";
        EXPECT_EQ(g.CellText(0, kColImporte), t(c.linea)) << "cart: line amount";
        EXPECT_EQ(carritos->carrito(1)->total->text(), t(c.total)) << "cart: total label";
        EXPECT_EQ(linea_de_totales(), t(c.total)) << "cart: totals line";
        EXPECT_EQ(total_carrito(g).texto_dinero(), t(c.total)) << "cart: total charged";
    }
    EXPECT_EQ(carritos->carrito(1)->grilla->CellText(0, kColIva), t("10,5"));
    EXPECT_EQ(listas->panel()->TextBox_PTotal->text(), t("100,00"));  // 110,50 without its 10,5 % VAT
    // Only the panel's warning for 1234,56 rounded down to 1230, below its cost.
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Atención: El precio final sin IVA es menor al costo del artículo. Por favor verifique los "
                                                 "datos ingresados.")});
}

// The same article added again: the quantities add exactly and the prices compare as
// numbers (the line keeps 123,4, the rounding gives 123,40).
TEST_F(ImportesCarritoTest, ElMismoArticuloSumaSuCantidadExacta) {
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

// A card surcharge that is not a number leaves no figure of an earlier article.
TEST_F(ImportesCarritoTest, RecargoQueNoEsNumeroNoDejaPrecioDeTarjetaViejo) {
    ajustes({{"iva", "0"}, {"recargo_tarjeta", "10"}});
    elegir(t("importe otro"), t("6"));
    EXPECT_EQ(listas->panel()->lPrecioSolotarjeta->text(), t("55,00"));
    ajustes({{"recargo_tarjeta", "diez"}});
    elegir(t("importe iva"), t("4"));
    EXPECT_EQ(listas->panel()->lPrecioSolo->text(), t("100,00"));
    EXPECT_TRUE(listas->panel()->lPrecioSolotarjeta->text().isEmpty());
}

}  // namespace
