// The article panel's formula boxes at the counter, through the real windows under es_AR: a
// discount typed or pasted the shop's way prices what the box shows, one out of range prices
// nothing, and an article without a sale price reaches no cart. Every expected figure was
// worked by hand: list price 200, VAT 21 %, no margin; 12,5 % off gives a cost of 175 and a
// price of 175 × 1,21 = 211,75.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "carritos_prueba.h"
#include "carts/carritos.h"
#include "carts/mostrador_prueba.h"
#include "grid/listgrid.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

const QString kFueraDeRango =
    t("El valor del descuento debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo.");

class FormulasMostrador : public ::testing::Test {
protected:
    FormulasMostrador() {
        ajustes_base();
        ajustes({{"recargo_tarjeta", "0"}});
        mostrador = std::make_unique<MostradorPrueba::Mostrador>();
        mostrador->ventana->resize(1024, 768);
        mostrador->ventana->show();
        QApplication::setActiveWindow(mostrador->ventana.get());
        mostrador->elegir(t("tornillo bonificado"), t("1"));
        mostrador->listas->panel()->preciodetalle->setChecked(true);
    }

    // Writes `texto` over the discount box, typed or pasted, and leaves it with Tab.
    void descuento(const char* texto, bool pegar) {
        QLineEdit* caja = mostrador->listas->panel()->TextBox_Descuento;
        caja->setFocus(Qt::OtherFocusReason);
        caja->selectAll();
        if (pegar) {
            QApplication::clipboard()->setText(t(texto));
            QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(caja, t(texto));
        }
        QTest::keyClick(caja, Qt::Key_Tab);
    }

    MostradorPrueba::ListasPropias bases{{{1, "tornillo bonificado", "200"}}};
    DialogosGuion dialogos;
    std::unique_ptr<MostradorPrueba::Mostrador> mostrador;
};

TEST_F(FormulasMostrador, UnDescuentoConPuntoPoneElPrecioQueMuestraYUnoFueraDeRangoNingunPrecio) {
    const Tab_Listas::PanelArticulo& p = *mostrador->listas->panel();
    const ListGrid& g = *mostrador->carrito().grilla;
    for (const bool pegar : {false, true}) {
        SCOPED_TRACE(pegar ? "pegado" : "tecleado");
        dialogos.llamadas.clear();
        descuento("12.5", pegar);
        EXPECT_EQ(p.TextBox_Descuento->text(), t("12,5"));
        EXPECT_EQ(p.TextBox_Costo->text(), t("175,00"));
        EXPECT_EQ(p.TextBox_PTotal_civa->text(), t("211,75"));
        EXPECT_EQ(p.lPrecioSolo->text(), t("211,75"));
        EXPECT_EQ(dialogos.mensajes(), QStringList());

        // 125 % is refused by its message and prices nothing, already behind the message:
        // "Agregar" puts no line in the cart.
        QStringList detras;
        dialogos.al_mostrar = [&](const QString& texto) {
            if (texto == kFueraDeRango) detras << p.TextBox_Costo->text() + p.TextBox_PTotal_civa->text() + p.lPrecioSolo->text();
        };
        descuento("125", pegar);
        dialogos.al_mostrar = nullptr;
        EXPECT_EQ(detras, QStringList{QString()});
        EXPECT_EQ(p.TextBox_Descuento->text(), t("125"));
        EXPECT_EQ(dialogos.mensajes(), QStringList{kFueraDeRango});
        for (const QWidget* precio : {static_cast<const QWidget*>(p.TextBox_Costo), static_cast<const QWidget*>(p.TextBox_PTotal_civa),
                                      static_cast<const QWidget*>(p.TextBox_PTotal), static_cast<const QWidget*>(p.lPrecioSolo)})
            EXPECT_EQ(precio->property("text").toString(), QString()) << precio->objectName().toStdString();
        // "Agregar" says why, as the panel said it.
        mostrador->dialogo(t("2"))->Command1->click();
        EXPECT_EQ(dialogos.mensajes().value(1), kFueraDeRango);
        EXPECT_EQ(g.Rows(), 0);
    }

    // Priced again, the add goes in at the price shown: 2 × 211,75.
    descuento("12.5", false);
    mostrador->dialogo(t("2"))->Command1->click();
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, kColPrecio), t("211,75"));
    EXPECT_EQ(g.CellText(0, kColImporte), t("423,5"));
    EXPECT_EQ(mostrador->carrito().total->text(), t("423,50"));
}

// A margin grouped in thousands is priced as the number it means however the focus leaves the
// box (a key of the window moving it, not only Tab or a click): 1234,5 % on 200 is
// 200 × 13,345 × 1,21 = 3229,49.
TEST_F(FormulasMostrador, LaGananciaSePreciaComoElNumeroQueSignificaAlSalir) {
    const Tab_Listas::PanelArticulo& p = *mostrador->listas->panel();
    p.TextBox_Ganancia->setFocus(Qt::OtherFocusReason);
    p.TextBox_Ganancia->selectAll();
    QTest::keyClicks(p.TextBox_Ganancia, t("1.234,5"));
    p.TextBox_Descuento->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(p.TextBox_Ganancia->text(), t("1234,5"));
    EXPECT_EQ(p.TextBox_PTotal_civa->text(), t("3229,49"));
    EXPECT_EQ(dialogos.mensajes(), QStringList());
}

// What the add dialog takes as the article's working price: a price, 0 included (a discount
// of 100 %); nothing and a negative price are refused.
TEST(RechazoPrecioAgregar, SoloUnPrecioDeCeroOMas) {
    const struct {
        const char* precio;
        const char* rechazo;
    } casos[] = {
        {"211,75", nullptr},
        {"0", nullptr},
        {"", "El artículo no tiene precio de venta. Revise la ganancia y los descuentos del artículo."},
        {"abc", "El artículo no tiene precio de venta. Revise la ganancia y los descuentos del artículo."},
        {"-302,5", "El precio de venta del artículo no puede ser menor que cero. Revise la ganancia y los descuentos del artículo."},
    };
    for (const auto& c : casos) {
        const std::optional<QString> r = rechazo_precio_agregar(t(c.precio));
        EXPECT_EQ(r.value_or(QString()), c.rechazo ? t(c.rechazo) : QString()) << c.precio;
    }
}

}  // namespace
