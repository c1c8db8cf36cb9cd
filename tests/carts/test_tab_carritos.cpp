// The carts on the main window: names from the settings, the number of carts shown, the
// buttons and the ways the lists tab reaches cart 1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

#include "carritos_prueba.h"
#include "carts/tab_carritos.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

// The tests build a real main window without showing it, attach the carts to it and then drive the
// widgets by object name, comparing what they show with the CarritosVentana record. Settings are
// written first, abrir() then makes the window and fetches the record, and clicks or calls to
// TabCarritos follow. The hooks in frmMain::enganches() and Carritos::enganches() are shared by
// the whole process, so the fixture clears them at both ends. The last test stands outside the
// fixture and does the same clearing by hand.
class TabCarritosVentana : public ::testing::Test {
protected:
    TabCarritosVentana() {
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        ajustes_base();
    }
    ~TabCarritosVentana() override {
        // The window goes first, so the hooks are not swapped out while it is still alive. Left to
        // the member destructors, it would outlive both assignments below.
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }
    // May be called again in one test: the new window is complete before the assignment destroys
    // the old one. Widget pointers taken from the earlier window are then dangling, and carritos
    // is fetched anew for that reason.
    void abrir() {
        ventana = std::make_unique<frmMain>();
        TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        carritos = CarritosVentana::de(*ventana);
    }
    template <class T>
    T* control(const QString& nombre) const {
        // findChild gives null when no child has both this name and this type. Callers dereference
        // the result directly, so a wrong name ends in a crash, not in a failed expectation.
        return ventana->findChild<T*>(nombre);
    }
    QPushButton* boton(const QString& nombre) const { return control<QPushButton>(nombre); }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    // Declared after carpeta and dialogos, so the temporary folder and the scripted dialogs exist
    // before any window can use them.
    std::unique_ptr<frmMain> ventana;
    CarritosVentana* carritos = nullptr;
};

TEST_F(TabCarritosVentana, NombresDesdeLaConfiguracion) {
    // Cart 2 has an empty name and cart 4 is not mentioned here; both are expected to fall back to
    // "Carrito n".
    ajustes({{"nombre_carrito_1", "Mostrador"}, {"nombre_carrito_2", ""}, {"nombre_carrito_3", "Obra Pérez"}});
    abrir();
    ASSERT_NE(carritos, nullptr);
    const QStringList nombres = {t("Mostrador"), t("Carrito 2"), t("Obra Pérez"), t("Carrito 4")};
    for (int n = 1; n <= 4; ++n) {
        // The list counts from 0 and the carts from 1: for n = 3 it reads nombres[2], "Obra
        // Pérez", and compares it with tab 3. Tab 0 is the article page, so tab and cart numbers
        // coincide.
        const QString nombre = nombres[n - 1];
        EXPECT_EQ(ventana->TabChangos()->tabText(n), nombre);
        EXPECT_EQ(control<QGroupBox>(QStringLiteral("Frame_chango_%1").arg(n))->title(), nombre);
        EXPECT_EQ(boton(QStringLiteral("Command_add_carrito%1").arg(n))->text(), t("Agregar a ") + nombre);
        // The record finds each cart by number and by its grid's name.
        EXPECT_EQ(carritos->por_grilla(QStringLiteral("DataGridView_carrito%1").arg(n)), carritos->carrito(n));
        EXPECT_EQ(carritos->carrito(n)->grilla, control<ListGrid>(QStringLiteral("DataGridView_carrito%1").arg(n)));
        EXPECT_EQ(carritos->carrito(n)->total, control<QLabel>(QStringLiteral("c%1_text_Total").arg(n)));
    }
    EXPECT_EQ(ventana->TabChangos()->tabText(0), t("Articulo"));
    EXPECT_EQ(boton(t("Command_add_carritoUnico"))->text(), t("Agregar a Mostrador"));
    // Numbers outside 1 to 4 give null instead of a neighbouring cart, so callers with an
    // unchecked number have to test the pointer.
    EXPECT_EQ(carritos->carrito(0), nullptr);
    EXPECT_EQ(carritos->carrito(5), nullptr);
    EXPECT_EQ(carritos->c_abrir()[0]->toolTip(), t("Búsqueda de Comprobantes"));
    EXPECT_EQ(carritos->c_recalcular()[0]->toolTip(), t("Recalcular precios del carrito"));
    // These button arrays and their object names count from 0, so index 3 is c_recalcular_3, while
    // names such as c1_facturar count from 1.
    EXPECT_EQ(carritos->c_recalcular()[3]->objectName(), t("c_recalcular_3"));
}

TEST_F(TabCarritosVentana, CuatroCarritosOUnoSegunLaConfiguracion) {
    // An empty setting behaves like "0": one cart. The later pairs need no type name because the
    // first element fixes it for the list.
    for (const auto& [valor, cuatro] : {std::pair{"1", true}, {"0", false}, {"", false}}) {
        ajustes({{"carritos", valor}});
        // A new window per value, as the setting is expected to take effect when the carts are
        // initialised.
        abrir();
        for (int n = 2; n <= 4; ++n) EXPECT_EQ(ventana->TabChangos()->isTabVisible(n), cuatro) << valor << n;
        EXPECT_TRUE(ventana->TabChangos()->isTabVisible(1));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // all of them here, since abrir() does not show the window.
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(!boton(QStringLiteral("Command_add_carrito%1").arg(n))->isHidden(), cuatro) << valor;
        // The single add button is the opposite of the four numbered ones, so one kind or the
        // other is on offer.
        EXPECT_EQ(boton(t("Command_add_carritoUnico"))->isHidden(), cuatro) << valor;
        EXPECT_EQ(ventana->Check_carritos()->isChecked(), cuatro) << valor;
    }
}

TEST_F(TabCarritosVentana, BotonesDeOtrasPartesEsperanSuLlamada) {
    abrir();
    // With the hooks empty these buttons have nothing to call and stay disabled. Object names are
    // matched with case, so the capital in C3_mail matters.
    for (const char* nombre : {"c1_facturar", "c2_imprimir", "C3_mail", "c_abrir_0", "Command_add_carrito1", "Command_add_carritoUnico"})
        EXPECT_FALSE(boton(t(nombre))->isEnabled()) << nombre;
    for (const char* nombre : {"c1_agregar", "c2_eliminar", "c3_vaciar", "c_recalcular_3"}) EXPECT_TRUE(boton(t(nombre))->isEnabled()) << nombre;

    QList<std::pair<QString, int>> llamadas;
    Carritos::enganches().facturar = [&](frmMain&, int n) { llamadas << std::pair{t("facturar"), n}; };
    Carritos::enganches().abrir_agregar_articulo = [&](frmMain&, int n) { llamadas << std::pair{t("agregar"), n}; };
    // Initialising again on the same window makes the buttons notice the hooks set above. click()
    // does nothing on a disabled button, so without this step the list would stay empty.
    TabCarritos::Inicializar_ListGrid_carritos(*ventana);
    boton(t("c3_facturar"))->click();
    boton(t("Command_add_carritoUnico"))->click();
    boton(t("Command_add_carrito2"))->click();
    // The exact list also shows that initialising twice does not connect a button twice, which
    // would record a click two times. The single button reports cart 1.
    EXPECT_EQ(llamadas, (QList<std::pair<QString, int>>{{t("facturar"), 3}, {t("agregar"), 1}, {t("agregar"), 2}}));
}

TEST_F(TabCarritosVentana, BotonesDelCarrito) {
    abrir();
    ListGrid& g = *carritos->carrito(2)->grilla;
    boton(t("c2_agregar"))->click();
    boton(t("c2_agregar"))->click();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(carritos->carrito(1)->grilla->Rows(), 0);
    // Emptying a cart asks for confirmation, so the answer has to be queued before the click.
    dialogos.respuestas << Dialogos::Respuesta::Si;
    boton(t("c2_vaciar"))->click();
    EXPECT_EQ(g.Rows(), 0);
    boton(t("c_recalcular_1"))->click();
    EXPECT_EQ(dialogos.llamadas.last().titulo, t("Error al recalcular carrito"));

    // Mixed VAT by cart number.
    carritos->carrito(3)->grilla->AddItem(linea({"1", "a", "1", "1", "21"}));
    carritos->carrito(3)->grilla->AddItem(linea({"1", "b", "1", "1", "10,5"}));
    // Cart 3 holds rates 21 and 10,5 and counts as mixed. Cart 2 was emptied above and cart 5 does
    // not exist; both answer false instead of failing.
    EXPECT_TRUE(carrito_con_distintos_iva(*ventana, 3));
    EXPECT_FALSE(carrito_con_distintos_iva(*ventana, 2));
    EXPECT_FALSE(carrito_con_distintos_iva(*ventana, 5));
}

TEST_F(TabCarritosVentana, CarritoUnoDesdeLasListas) {
    abrir();
    // Set after abrir(), with no second initialisation: adding the line below is enough for the
    // invoice button to be enabled.
    Carritos::enganches().facturar = [](frmMain&, int) {};
    TabCarritos::agregar_linea_carrito1(*ventana, celdas_linea({"1", "Pinza", "12,10", "12,1", "21", "1", "50", "10", "0", "90", "P1", "Herr", "Ferro"}));
    const Carrito& c = *carritos->carrito(1);
    ASSERT_EQ(c.grilla->Rows(), 1);
    EXPECT_EQ(c.grilla->CellText(0, kColProveedor), t("Ferro"));
    EXPECT_EQ(c.total->text(), t("12,10"));
    EXPECT_TRUE(c.facturar->isEnabled());

    // The same article at the same price takes one more unit.
    const int k = TabCarritos::agregar_o_sumar_en_carrito1(*ventana, t("Pinza"), t("1"), t("100"), t("Herr"), 12.1);
    EXPECT_EQ(k, 0);
    TabCarritos::sumar_unidad_carrito1(*ventana, k);
    EXPECT_EQ(c.grilla->CellText(0, kColCantidad), t("2"));
    EXPECT_EQ(c.total->text(), t("24,20"));

    // The lists tab's own empty button leaves the label as it was.
    TabCarritos::vaciar_lineas_carrito1(*ventana);
    EXPECT_EQ(c.grilla->Rows(), 0);
    EXPECT_EQ(c.total->text(), t("24,20"));
}

// The article panel and the carts' add buttons share the lists' page: the panel first, the
// buttons beside it, whichever of the two is made first (the program makes the panel first).
TEST(PaginaDelArticulo, PanelYBotonesDeAgregarEnCualquierOrden) {
    const BasesDemo bases;
    for (const bool listas_primero : {true, false}) {
        SCOPED_TRACE(listas_primero ? "listas primero" : "carritos primero");
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        auto ventana = std::make_unique<frmMain>();
        if (listas_primero) Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        if (!listas_primero) Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        // Waits for the search index before the layout is read and before the window is destroyed
        // at the end of the pass.
        Tab_Listas::Indice_Busqueda::esperar();
        const QLayout* disposicion = ventana->pagina_TabChangos(0)->layout();
        ASSERT_NE(disposicion, nullptr);
        // indexOf gives -1 for a widget that is not in the layout, so 0 and 1 prove presence as
        // well as order.
        EXPECT_EQ(disposicion->indexOf(Tab_Listas::ListasBusqueda::de(*ventana)->panel()), 0);
        EXPECT_EQ(disposicion->indexOf(ventana->findChild<QWidget*>(QStringLiteral("botones_agregar_carrito"))), 1);
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }
}

}  // namespace
