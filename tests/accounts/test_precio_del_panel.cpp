// Every taker of the article panel's price, tried after each way its calculation can fail,
// through the real window offscreen under es_AR, typed and clicked as a clerk does: the
// detailed price view, "Faltante" (the supplier orders, as the program wires them), "Agregar"
// (the add dialog), the double click, the add of a lone result and the offer to keep a typed
// discount as a rule. A failure leaves no figure to take: every taker refuses and says why.
// The lists hold two articles of a supplier without rules: a sale price is the list price
// with VAT (200 × 1,21 = 242; 50 × 1,21 = 60,50).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "accounts/tab_pedidos.h"
#include "carts/carritos.h"
#include "carts/carritos_prueba.h"
#include "carts/mostrador_prueba.h"
#include "carts/tab_carritos.h"
#include "core/ini.h"
#include "grid/listgrid.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/ayudas_prueba.h"
#include "support/dialogos_guion.h"

namespace {

using CarritosPrueba::ajustes;

const QString kFueraDeRangoPanel =
    t("El valor del descuento debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo.");
const QString kTituloPedido = t("No se agregó el artículo a los pedidos");
const QString kPreguntaRegla = t("Valores de Ganancia y Descuento modificados");

class PrecioDelPanel : public ::testing::Test {
protected:
    PrecioDelPanel() {
        CarritosPrueba::ajustes_base();
        mostrador = std::make_unique<MostradorPrueba::Mostrador>();
        // The takers of the panel's price as the program wires them.
        Enganches_frmMain& e = frmMain::enganches();
        e.agregar_linea_carrito1 = &Carritos::TabCarritos::agregar_linea_carrito1;
        e.agregar_o_sumar_en_carrito1 = &Carritos::TabCarritos::agregar_o_sumar_en_carrito1;
        e.sumar_unidad_carrito1 = &Carritos::TabCarritos::sumar_unidad_carrito1;
        e.agregar_pedido = &Tab_Pedidos::agregar_pedido;
        // One cart: the double click and a lone result go into it.
        mostrador->ventana->Check_carritos()->setChecked(false);
        mostrador->ventana->resize(1024, 768);
        mostrador->ventana->show();
        QApplication::setActiveWindow(mostrador->ventana.get());
        panel().preciodetalle->setChecked(true);
    }

    Tab_Listas::PanelArticulo& panel() const { return *mostrador->listas->panel(); }
    const ListGrid& carrito() const { return *mostrador->carrito().grilla; }
    static QString pedidos(const char* campo) {
        return valor_interno(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(%1, '|'), '') FROM Brisolvek_pedidos").arg(QString::fromLatin1(campo)));
    }
    QStringList titulos() const {
        QStringList r;
        for (const auto& llamada : dialogos.llamadas) r << llamada.titulo;
        return r;
    }
    // Types `texto` over "Bonif. Prov." and leaves it with Tab.
    void teclear_descuento(const char* texto) {
        QLineEdit* caja = panel().TextBox_Descuento;
        caja->setFocus(Qt::OtherFocusReason);
        caja->selectAll();
        QTest::keyClicks(caja, t(texto));
        QTest::keyClick(caja, Qt::Key_Tab);
    }
    // What the detailed and the short price views show, box by box.
    QStringList precios_mostrados() const {
        const Tab_Listas::PanelArticulo& p = panel();
        return {p.TextBox_Costo->text(), p.TextBox_PTotal->text(),    p.TextBox_PTotal_civa->text(), p.lPrecioSolo->text(),
                p.lPrecioSolotarjeta->text(), p.TextBox_PLista_original->text()};
    }

    MostradorPrueba::ListasPropias bases{{{1, "tornillo bonificado", "200"}, {2, "arandela para tornillo", "50"}}};
    DialogosGuion dialogos;
    std::unique_ptr<MostradorPrueba::Mostrador> mostrador;
};

// A failure, and what the takers say about it.
struct Falla {
    const char* nombre;
    std::initializer_list<std::pair<const char*, const char*>> ajustes;  // settings, as a hand-edited file may hold them
    const char* descuento;  // typed into "Bonif. Prov." (nullptr: nothing typed)
    QString motivo;         // the takers' message is, or holds, this
};

TEST_F(PrecioDelPanel, TrasCadaFallaNingunTomadorTomaUnPrecio) {
    const Falla fallas[] = {
        {"bonificación 150 tecleada", {}, "150", kFueraDeRangoPanel},
        {"bonificación 1.234,56 tecleada", {}, "1.234,56", kFueraDeRangoPanel},
        {"recargo de tarjeta vacío", {{"recargo_tarjeta", ""}}, nullptr,
         t("el recargo por pago con tarjeta de la configuración (\"\") no es un número")},
        {"recargo de tarjeta 10.5", {{"recargo_tarjeta", "10.5"}}, nullptr,
         t("el recargo por pago con tarjeta de la configuración (\"10.5\") no es un número")},
        {"recargo de tarjeta de 26 nueves", {{"recargo_tarjeta", "99999999999999999999999999"}}, nullptr,
         t("es mayor que el que un precio puede llevar")},
        {"redondeo que no es número", {{"redondeo", "hacia arriba"}}, nullptr, t("el redondeo de precios de la configuración no es un número")},
    };
    for (const Falla& f : fallas) {
        SCOPED_TRACE(f.nombre);
        CarritosPrueba::ajustes_base();
        for (const auto& [clave, valor] : f.ajustes) ajustes({{clave, valor}});
        INI_Functions::grabar_parametro_ini(t("busqueda_agregar_automaticamente"), t("0"));
        mostrador->carrito().grilla->Clear();
        mostrador->elegir(t("tornillo"), t("1"));
        if (f.descuento) teclear_descuento(f.descuento);
        dialogos.llamadas.clear();
        const bool tecleada = f.descuento != nullptr;

        // The detailed view: not a figure left, neither of this calculation nor of the last.
        EXPECT_FALSE(panel().precio().valido);
        EXPECT_EQ(precios_mostrados(), QStringList(6, QString()));

        // "Faltante": refused with the panel's reason; no order line.
        ASSERT_TRUE(panel().Command_Faltante->isEnabled());
        QTest::mouseClick(panel().Command_Faltante, Qt::LeftButton);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(f.motivo)) << dialogos.llamadas[0].texto.toStdString();
        EXPECT_EQ(dialogos.llamadas[0].titulo, kTituloPedido);
        EXPECT_EQ(pedidos("Precio"), QString());
        EXPECT_TRUE(panel().Command_Faltante->isEnabled());

        // "Agregar": the dialog refuses, with the same reason; the cart stays empty.
        dialogos.llamadas.clear();
        mostrador->dialogo(t("2"))->Command1->click();
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(f.motivo)) << dialogos.llamadas[0].texto.toStdString();
        EXPECT_EQ(carrito().Rows(), 0);

        // The double click shows the row's article again: a typed discount gives way to the
        // rules' (none), which price it; a setting fails again and nothing goes in. Nor is
        // the typed discount offered as a rule.
        dialogos.llamadas.clear();
        mostrador->listas->DataGridViewListas()->eventos.DblClick();
        EXPECT_FALSE(titulos().contains(kPreguntaRegla));
        if (tecleada) {
            ASSERT_EQ(carrito().Rows(), 1);
            EXPECT_EQ(carrito().CellText(0, Carritos::kColPrecio), t("242"));
            EXPECT_TRUE(dialogos.llamadas.isEmpty());
            mostrador->carrito().grilla->Clear();
        } else {
            EXPECT_EQ(carrito().Rows(), 0);
            ASSERT_EQ(dialogos.llamadas.size(), 1);
            EXPECT_TRUE(dialogos.llamadas[0].texto.contains(f.motivo)) << dialogos.llamadas[0].texto.toStdString();
        }

        // A lone result added by itself: the same.
        if (tecleada) {
            mostrador->elegir(t("tornillo"), t("1"));
            teclear_descuento(f.descuento);
        }
        INI_Functions::grabar_parametro_ini(t("busqueda_agregar_automaticamente"), t("1"));
        dialogos.llamadas.clear();
        mostrador->ventana->TextBox_Buscar()->setText(t("arandela"));
        int tecla = 13;
        mostrador->listas->TextBox_Buscar_KeyPress(tecla);
        EXPECT_FALSE(titulos().contains(kPreguntaRegla));
        if (tecleada) {
            ASSERT_EQ(carrito().Rows(), 1);
            EXPECT_EQ(carrito().CellText(0, Carritos::kColPrecio), t("60,5"));
        } else {
            EXPECT_EQ(carrito().Rows(), 0);
            ASSERT_EQ(dialogos.llamadas.size(), 1);
            EXPECT_TRUE(dialogos.llamadas[0].texto.contains(f.motivo)) << dialogos.llamadas[0].texto.toStdString();
        }
        EXPECT_EQ(valor_interno(t("SELECT COUNT(*) FROM Brisolvek_descuentos")), t("0"));
    }
}

// A row whose article does not reach the panel (the VAT setting cannot be read) leaves the
// panel without a price: the article shown before is not priced under the new row's name.
TEST_F(PrecioDelPanel, UnArticuloQueNoLlegaAlPanelNoTomaElPrecioDelAnterior) {
    mostrador->elegir(t("tornillo"), t("1"));
    ASSERT_TRUE(panel().precio().valido);
    ajustes({{"iva", "x"}});
    ListGrid& g = *mostrador->listas->DataGridViewListas();
    ASSERT_EQ(g.Rows(), 2);
    g.SetRow(g.row() == 0 ? 1 : 0);
    ASSERT_EQ(g.CellText(g.row(), 0), t("2"));
    EXPECT_EQ(panel().TextBox_ID->text(), t("1"));  // the fill stopped before it
    EXPECT_FALSE(panel().precio().valido);
    dialogos.llamadas.clear();
    mostrador->dialogo(t("1"))->Command1->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("No hay un artículo cargado. Seleccione un artículo e intentelo nuevamente.")});
    EXPECT_EQ(carrito().Rows(), 0);
}

// Priced, "Faltante" orders at the panel's cost of the list item with its discount: 12,5 %
// typed the shop's way on 200 is 175; the same discount typed out of range orders nothing.
TEST_F(PrecioDelPanel, FaltanteTomaElCostoDelPanel) {
    mostrador->elegir(t("tornillo"), t("1"));
    teclear_descuento("12.5");
    EXPECT_EQ(panel().TextBox_Costo->text(), t("175,00"));
    dialogos.llamadas.clear();
    QTest::mouseClick(panel().Command_Faltante, Qt::LeftButton);
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Se agregó el artículo tornillo bonificado a los pedidos.")});
    EXPECT_EQ(pedidos("Precio || '/' || Descuento"), t("175.0/12.5"));

    mostrador->elegir(t("arandela"), t("2"));
    teclear_descuento("125");
    dialogos.llamadas.clear();
    QTest::mouseClick(panel().Command_Faltante, Qt::LeftButton);
    EXPECT_EQ(dialogos.mensajes(), QStringList{kFueraDeRangoPanel});
    EXPECT_EQ(pedidos("Precio || '/' || Descuento"), t("175.0/12.5"));
}

}  // namespace
