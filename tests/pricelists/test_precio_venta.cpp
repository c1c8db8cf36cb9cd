// The sale price of the article panel: the calculation on texts, its messages and failures,
// and the thin layer that reads the panel and the settings.
#include <gtest/gtest.h>

#include <QHash>
#include <functional>

#include "core/indicadores.h"
#include "core/ini.h"
#include "pricelists/panel_precio_venta.h"
#include "pricelists/precio_venta.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {

// The worked example: unit list price 100, discount 10+5, margin 30, no customer
// discount, VAT 21, card 10, two decimals to nearest.
EntradaPrecioVenta ejemplo() {
    // Margin, discounts, prices and surcharge are texts, as the panel's boxes hold them; the VAT
    // is a number. Tests change one or two fields of their own copy, so the expected figures below
    // start from these values.
    EntradaPrecioVenta e;
    e.ganancia = t("30");
    e.descuento = t("10+5");
    e.descuento_cliente = t("");
    e.plista_unidad = e.plista_item = e.plista = t("100");
    e.iva = 21;
    e.recargo_tarjeta = t("10");
    e.redondeo = {t("2"), t("1"), t("De 10 en 10"), t("")};
    return e;
}

// Keeps the order of the notices, so comparing the lists also checks the order in which the clerk
// sees them.
QStringList titulos(const QList<AvisoPrecio>& avisos) {
    QStringList r;
    for (const AvisoPrecio& a : avisos) r << a.titulo;
    return r;
}

// Compares the rounded text of the box and the unrounded figure of its tooltip. Fields that are
// not optional convert on the way in. A missing value ends just this helper, and the calling test
// goes on.
void esperar(const std::optional<TextoConAyuda>& campo, const char* texto, const char* ayuda) {
    ASSERT_TRUE(campo.has_value());
    EXPECT_EQ(campo->texto, t(texto));
    EXPECT_EQ(campo->ayuda, t(ayuda));
}

}  // namespace

TEST(PrecioVenta, EjemploCompleto) {
    const SalidaPrecioVenta s = calcular_precio_venta(ejemplo());
    esperar(s.plista, "100,00", "100");
    // 100 × 0,9 × 0,95 = 85,5: the 5 of "10+5" is taken from what the 10 left, not added to it.
    esperar(s.costo, "85,50", "85,5");
    // Cost 85,5 × 1,3 = 111,15 and × 1,21 = 134,4915. The box shows the rounded price and the
    // tooltip keeps the four decimals.
    esperar(s.ptotal_civa, "134,49", "134,4915");
    esperar(s.ptotal, "111,15", "111,15");  // 134.49 / 1.21 = 111.1488...
    esperar(s.precio_solo, "134,49", "134,4915");
    // What a card sale charges: the surcharge on the rounded price, 134,49 × 1,1.
    esperar(s.precio_tarjeta, "147,94", "147,939");
    ASSERT_TRUE(s.plista_original.has_value());
    // This field takes the unrounded price with VAT, not the list price its name suggests.
    EXPECT_EQ(*s.plista_original, t("134,4915"));
    EXPECT_TRUE(s.avisos.isEmpty());
    EXPECT_FALSE(s.aviso_costo.has_value());
    EXPECT_TRUE(s.log_error.isEmpty());
}

TEST(PrecioVenta, PrecioDelItemCompletoYPrecioDeListaRedondeado) {
    EntradaPrecioVenta e = ejemplo();
    e.plista_unidad = t("10");     // the item holds ten units
    e.plista_item = t("100");
    e.plista = t("10,0049");
    const SalidaPrecioVenta s = calcular_precio_venta(e);
    // The list price is rounded for display alone; its tooltip keeps the text 10,0049.
    esperar(s.plista, "10,00", "10,0049");
    // The cost shown is the unit's: 10 × 0,855 = 8,55.
    esperar(s.costo, "8,55", "8,55");
    ASSERT_TRUE(s.plista_original.has_value());
    // Worked from the whole item at 100, not from the unit at 10, so it equals the figure of the
    // full example.
    EXPECT_EQ(*s.plista_original, t("134,4915"));
}

TEST(PrecioVenta, AvisosDeFormulaYDeRango) {
    struct Caso {
        const char* ganancia;
        const char* descuento;
        const char* cliente;
        QStringList titulos;
        const char* costo;
        const char* civa;
    };
    // With "10+" the margin counts as 0 and the price is 85,5 × 1,21 = 103,455, shown as 103,46.
    // With "abc" the discount does: 100 × 1,3 × 1,21 = 157,30. With all three invalid just the VAT
    // is left, 121,00.
    const Caso casos[] = {
        // An invalid formula is reported and counts as 0.
        {"10+", "10+5", "", {t("Error en la ganancia")}, "85,50", "103,46"},
        {"30", "abc", "", {t("Error en el descuento")}, "100,00", "157,30"},
        {"30", "10+5", "x", {t("Error en el descuento cliente")}, "85,50", "134,49"},
        {"a", "b", "c", {t("Error en la ganancia"), t("Error en el descuento"), t("Error en el descuento cliente")}, "100,00", "121,00"},
        // Values out of range are reported and price nothing: no price from a percentage the
        // box does not show, no negative price.
        {"0-10", "0", "", {t("Error en la Formula de la Ganancia")}, "", ""},
        {"30", "101", "", {t("Error en el valor total del descuento")}, "", ""},
        {"30", "125", "", {t("Error en el valor total del descuento")}, "", ""},
        {"30", "0-10", "", {t("Error en el valor total del descuento")}, "", ""},
        {"30", "0", "101", {t("Error en el valor total del descuento cliente")}, "", ""},
        {"0-10", "101", "0-5", {t("Error en la Formula de la Ganancia"), t("Error en el valor total del descuento"),
                               t("Error en el valor total del descuento cliente")}, "", ""},
        // A discount of 100 is accepted: everything is 0.
        {"30", "100", "", {}, "0,00", "0,00"},
        // A leading "-" is a valid formula worth 0: no message.
        {"-10", "-10", "-10", {}, "100,00", "121,00"},
    };
    for (const Caso& c : casos) {
        EntradaPrecioVenta e = ejemplo();
        e.ganancia = t(c.ganancia);
        e.descuento = t(c.descuento);
        e.descuento_cliente = t(c.cliente);
        const SalidaPrecioVenta s = calcular_precio_venta(e);
        // Notices come in a fixed order, margin, discount, customer discount, and one does not
        // hold back the next.
        EXPECT_EQ(titulos(s.avisos), c.titulos) << c.ganancia << " | " << c.descuento << " | " << c.cliente;
        EXPECT_EQ(s.costo.texto, t(c.costo)) << c.ganancia << " | " << c.descuento << " | " << c.cliente;
        EXPECT_EQ(s.ptotal_civa.texto, t(c.civa)) << c.ganancia << " | " << c.descuento << " | " << c.cliente;
        // A percentage out of range is a refusal with a notice, not a failed step, so nothing goes
        // to the log.
        EXPECT_TRUE(s.log_error.isEmpty());
    }
}

TEST(PrecioVenta, TextosEIconosDeLosAvisos) {
    EntradaPrecioVenta e = ejemplo();
    e.ganancia = t("10+");
    e.descuento = t("101");
    const SalidaPrecioVenta s = calcular_precio_venta(e);
    // ASSERT because the lines below index the list. Both boxes are wrong in different ways, so
    // this also shows that the two kinds of notice can come together.
    ASSERT_EQ(s.avisos.size(), 2);
    EXPECT_EQ(s.avisos[0].texto,
              t("La formula ingresada para la ganancia no es correcta. Por favor corríjala e intente nuevamente."));
    // The icon tells the two apart: critical for a formula that cannot be read, exclamation for
    // one that can but gives a value out of range.
    EXPECT_EQ(s.avisos[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(s.avisos[1].texto,
              t("El valor del descuento debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo."));
    EXPECT_EQ(s.avisos[1].icono, Dialogos::Icono::Exclamacion);
}

TEST(PrecioVenta, PrecioSinIvaMenorAlCosto) {
    EntradaPrecioVenta e = ejemplo();
    e.ganancia = t("10");
    e.descuento_cliente = t("50");
    const SalidaPrecioVenta s = calcular_precio_venta(e);
    // Cost 85,5 × 1,1 = 94,05, halved by the customer discount to 47,025, well under the cost.
    ASSERT_TRUE(s.aviso_costo.has_value());
    EXPECT_EQ(s.aviso_costo->titulo, t("Controlar Ganancia y Descuentos"));
    EXPECT_EQ(s.aviso_costo->texto, t("Atención: El precio final sin IVA es menor al costo del artículo. Por favor verifique "
                                      "los datos ingresados."));
    EXPECT_EQ(s.aviso_costo->icono, Dialogos::Icono::Exclamacion);
    // The comparison with the cost comes apart from the notices on the formulas, which are all
    // valid here.
    EXPECT_TRUE(s.avisos.isEmpty());
    // Equal prices are no warning.
    e.ganancia = t("0");
    e.descuento_cliente = t("0");
    // With margin, customer discount and VAT at 0 the price is the cost, 85,50, so the warning
    // needs a price strictly below it.
    e.iva = 0;
    EXPECT_FALSE(calcular_precio_venta(e).aviso_costo.has_value());
}

TEST(PrecioVenta, RedondeoEnDecenasYSinIva) {
    EntradaPrecioVenta e = ejemplo();
    e.redondeo.decimales = t("-1");
    SalidaPrecioVenta s = calcular_precio_venta(e);
    // Decimals of -1 round to tens: 134,4915 becomes 130. The price without VAT then comes from
    // 130 / 1,21 = 107,438, not from the 111,15 before rounding.
    EXPECT_EQ(s.ptotal_civa.texto, t("130"));
    EXPECT_EQ(s.ptotal.texto, t("107,44"));  // worked back from 130, two decimals
    // Before any article is loaded the VAT is 0: with and without VAT agree.
    e = ejemplo();
    e.iva = 0;
    s = calcular_precio_venta(e);
    // The tooltips are compared because they hold the unrounded figures, where a difference hidden
    // by two decimals would show.
    EXPECT_EQ(s.ptotal_civa.ayuda, s.ptotal.ayuda);
    EXPECT_EQ(s.ptotal.texto, t("111,15"));
}

TEST(PrecioVenta, PrecioUnitarioQueNoEsNumeroDaCostoCero) {
    EntradaPrecioVenta e = ejemplo();
    // A unit price that is no number counts as 0 and the calculation runs to its end, card price
    // included. The same mistake in the item's price is a failure, as the table of failures below
    // shows.
    e.plista_unidad = t("abc");
    const SalidaPrecioVenta s = calcular_precio_venta(e);
    EXPECT_EQ(s.costo.texto, t("0,00"));
    EXPECT_EQ(s.ptotal_civa.texto, t("0,00"));
    EXPECT_TRUE(s.log_error.isEmpty());
    ASSERT_TRUE(s.precio_tarjeta.has_value());
}

// The panel's price of the worked example: one value, with what it was worked from.
TEST(PrecioVenta, ElPrecioDelPanelEsUnValorValido) {
    const PrecioPanel p = calcular_precio_venta(ejemplo()).precio;
    EXPECT_TRUE(p.valido);
    EXPECT_TRUE(p.motivo.isEmpty());
    EXPECT_TRUE(p.porcentajes_validos);
    EXPECT_EQ(p.precio, t("134,49"));
    EXPECT_EQ(p.costo, t("85,50"));
    // The item's price and cost travel as unrounded numbers, while precio and costo are the texts
    // of the boxes.
    EXPECT_DOUBLE_EQ(p.precio_item, 134.4915);
    EXPECT_DOUBLE_EQ(p.costo_item, 85.5);  // 100 × 0,9 × 0,95: what the supplier is paid
    // Worked from the factors, 100 - 85,5 = 14,5; adding 10 and 5 would give 15.
    EXPECT_DOUBLE_EQ(p.porcentaje_descuento, 14.5);
    EXPECT_EQ(p.ganancia, t("30"));
    EXPECT_EQ(p.descuento, t("10+5"));
    // The whole list item of 12 units: the item's figures, the unit's shown.
    EntradaPrecioVenta e = ejemplo();
    e.plista_item = t("1200");
    const PrecioPanel item = calcular_precio_venta(e).precio;
    // 1200 × 0,855 = 1026 for the item. The price shown still comes from the unit's 100, so it
    // stays at 134,49.
    EXPECT_DOUBLE_EQ(item.costo_item, 1026);
    EXPECT_EQ(item.precio, t("134,49"));
}

// Every way the calculation can fail leaves no figure anyone can take: every price empty,
// the panel's price not valid, and why, as the clerk is to be told.
TEST(PrecioVenta, UnaFallaNoDejaNingunPrecio) {
    // Full text of the notice: for a percentage out of range, the reason kept in the price is the
    // same sentence the clerk reads.
    const QString kRangoDescuento =
        t("El valor del descuento debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo.");
    const QString kRecargo = t("el recargo por pago con tarjeta de la configuración");
    struct Caso {
        const char* nombre;
        // Spoils one field of a fresh copy of the worked example, so each case fails for a single
        // cause.
        std::function<void(EntradaPrecioVenta&)> cambiar;
        QString motivo;      // the reason is, or holds, this
        bool registra;       // a step failed part way: the ER CALC0001 lines
        bool porcentajes;    // the formulas' percentages are in range
    };
    // Does no matching itself: it marks in the table those reasons that are just part of the
    // sentence. The comparison is the contains() in the loop.
    const auto contiene = [](const char* parte) { return t(parte); };
    // Two families: percentages out of range are refused before pricing, without log lines, and
    // the rest fail at a step with the percentages still valid. The surcharge "10.5" is among the
    // latter because these texts take a decimal comma, not a point.
    const Caso casos[] = {
        {"bonificación 150", [](EntradaPrecioVenta& e) { e.descuento = t("150"); }, kRangoDescuento, false, false},
        {"bonificación 125", [](EntradaPrecioVenta& e) { e.descuento = t("125"); }, kRangoDescuento, false, false},
        {"bonificación 1234,56", [](EntradaPrecioVenta& e) { e.descuento = t("1234,56"); }, kRangoDescuento, false, false},
        {"bonificación de 30 cifras", [](EntradaPrecioVenta& e) { e.descuento = t("123456789012345678901234567890"); }, kRangoDescuento,
         false, false},
        {"descuento cliente 101", [](EntradaPrecioVenta& e) { e.descuento_cliente = t("101"); },
         t("El valor del descuento cliente debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo."), false,
         false},
        {"recargo vacío", [](EntradaPrecioVenta& e) { e.recargo_tarjeta = t(""); }, kRecargo, true, true},
        {"recargo 10.5", [](EntradaPrecioVenta& e) { e.recargo_tarjeta = t("10.5"); }, kRecargo, true, true},
        {"recargo de 26 nueves", [](EntradaPrecioVenta& e) { e.recargo_tarjeta = t("99999999999999999999999999"); }, kRecargo, true, true},
        {"ganancia de 30 cifras", [](EntradaPrecioVenta& e) { e.ganancia = t("123456789012345678901234567890"); },
         contiene("es mayor que el que puede cobrarse"), true, true},
        {"redondeo que no es número", [](EntradaPrecioVenta& e) { e.redondeo.redondeo = t(""); },
         contiene("el redondeo de precios de la configuración no es un número"), true, true},
        {"precio de lista vacío", [](EntradaPrecioVenta& e) { e.plista = t(""); }, contiene("su precio de lista (\"\") no es un número"), true,
         true},
        {"precio del ítem que no es número", [](EntradaPrecioVenta& e) { e.plista_item = t("x"); },
         contiene("su precio de lista (\"x\") no es un número"), true, true},
    };
    for (const Caso& c : casos) {
        // Names the case in any failure below, including those raised inside esperar().
        SCOPED_TRACE(c.nombre);
        EntradaPrecioVenta e = ejemplo();
        c.cambiar(e);
        const SalidaPrecioVenta s = calcular_precio_venta(e);
        EXPECT_FALSE(s.precio.valido);
        EXPECT_TRUE(s.precio.motivo.contains(c.motivo)) << s.precio.motivo.toStdString();
        // Kept apart from valido: with a faulty surcharge the price is lost, but the formulas the
        // clerk typed are in range.
        EXPECT_EQ(s.precio.porcentajes_validos, c.porcentajes);
        EXPECT_TRUE(s.precio.precio.isEmpty());
        EXPECT_TRUE(s.precio.costo.isEmpty());
        EXPECT_EQ(s.precio.precio_item, 0);
        EXPECT_EQ(s.precio.costo_item, 0);
        // The boxes: written empty, not left with what they held nor with a step's figure.
        for (const TextoConAyuda& caja : {s.costo, s.ptotal_civa, s.ptotal}) EXPECT_TRUE(caja.texto.isEmpty()) << caja.texto.toStdString();
        // The optional fields must hold a value, and that value must be empty. An absent one would
        // not tell the panel to clear the box, and an old price could stay there.
        esperar(s.precio_solo, "", "");
        esperar(s.precio_tarjeta, "", "");
        ASSERT_TRUE(s.plista_original.has_value());
        EXPECT_TRUE(s.plista_original->isEmpty());
        EXPECT_FALSE(s.aviso_costo.has_value());
        // Eight lines for a step that failed, the same eight spelled out at the end of this test,
        // and none for a percentage that was refused.
        EXPECT_EQ(s.log_error.size(), c.registra ? 8 : 0);
        if (c.registra) {
            // A failed step gets this opening before its cause; a refused percentage gives the
            // sentence of its notice instead.
            EXPECT_TRUE(s.precio.motivo.startsWith(t("El artículo no tiene precio de venta: ")));
        }
    }
    // The failure's log lines say what the calculation held.
    EntradaPrecioVenta e = ejemplo();
    e.recargo_tarjeta = t("");
    // The log shows factors, not what was typed: margin 30 is 1,3, discount 10+5 is 0,855 and the
    // empty customer discount 1. The one marked Falso, here the surcharge, points to the input
    // that stopped the calculation.
    EXPECT_EQ(calcular_precio_venta(e).log_error,
              QStringList({t("ER CALC0001 - 13 No coinciden los tipos 0 Brisolvek"),
                           t("ER CALC0001 - Los valores de calculo son: "),
                           t("ER CALC0001 -      Ganancia:    1,3 - es valor numerico: Verdadero"),
                           t("ER CALC0001 -      Descuento:   0,855 - es valor numerico: Verdadero"),
                           t("ER CALC0001 -      Desc. Cli:   1 - es valor numerico: Verdadero"),
                           t("ER CALC0001 -      Precio Lista:100 - es valor numerico: Verdadero"),
                           t("ER CALC0001 -      IVA:         21 - es valor numerico: Verdadero"),
                           t("ER CALC0001 -      Recargo Tarj:     - es valor numerico: Falso")}));
}

// An article sold at cost is no price below its cost, though the shop's rounding of the
// price with VAT shows the price without VAT a cent under it: list price 9141,645, no margin,
// VAT 21 %: cost 9141,65; 11061,39045 rounds to 11061,39, which is 9141,6446... without VAT.
TEST(PrecioVenta, VendidoAlCostoNoAvisaQueEstaBajoElCosto) {
    EntradaPrecioVenta e = ejemplo();
    e.ganancia = e.descuento = t("0");
    e.plista_unidad = e.plista_item = e.plista = t("9141,645");
    const SalidaPrecioVenta s = calcular_precio_venta(e);
    EXPECT_EQ(s.costo.texto, t("9141,65"));
    EXPECT_EQ(s.ptotal_civa.texto, t("11061,39"));
    // One cent under the cost shown, 9141,65, and still no warning: the gap comes from rounding
    // alone, so comparing the two texts of the boxes would warn wrongly here.
    EXPECT_EQ(s.ptotal.texto, t("9141,64"));
    EXPECT_FALSE(s.aviso_costo.has_value());
    // A cent of margin lost to a customer discount is below the cost.
    e.descuento_cliente = t("0,01");
    EXPECT_TRUE(calcular_precio_venta(e).aviso_costo.has_value());
}

TEST(PrecioVenta, MonedaIvaYCotizacion) {
    struct Moneda { const char* codigo; const char* nombre; };
    // Codes are matched as exact text: "01" and "102 " are not 1 and 102, and a code without a
    // match gives an empty name.
    for (const Moneda& m : {Moneda{"1", "Pesos Argentinos (ARS)"}, Moneda{"101", "Pesos Argentinos (ARS)"},
                            Moneda{"2", "Dolares (U$D)"}, Moneda{"102", "Dolares (U$D)"}, Moneda{"3", ""},
                            Moneda{"", ""}, Moneda{"01", ""}, Moneda{"102 ", ""}})
        EXPECT_EQ(nombre_moneda(t(m.codigo)), t(m.nombre)) << m.codigo;

    // Codes 101 and 102 take half the rate: 21 gives 10,5 and 27 gives 13,5. The half is kept to
    // two decimals, so 10,25 gives 5,12 and not 5,125. An empty code leaves the rate whole.
    struct Iva { double iva; const char* codigo; double esperado; };
    // A general rate keeps its decimals (10,5 is not 10).
    for (const Iva& c : {Iva{21, "1", 21}, Iva{21, "2", 21}, Iva{21, "101", 10.5}, Iva{21, "102", 10.5},
                         Iva{10.5, "1", 10.5}, Iva{10.5, "101", 5.25}, Iva{27, "102", 13.5}, Iva{21.5, "1", 21.5},
                         Iva{22.5, "2", 22.5}, Iva{21, "", 21}, Iva{10.25, "101", 5.12}})
        EXPECT_DOUBLE_EQ(iva_de_moneda(c.iva, t(c.codigo)), c.esperado) << c.iva << " " << c.codigo;

    // Codes 2 and 102 are multiplied by the quotation: 10 × 1000,5 = 10005. An empty or unreadable
    // quotation gives 0, so a dollar figure cannot pass for pesos; the other codes ignore it.
    struct Pesos { double precio; const char* codigo; const char* dolar; double esperado; };
    for (const Pesos& c : {Pesos{10, "2", "1000", 10000}, Pesos{10, "102", "1000,5", 10005}, Pesos{10, "2", "", 0},
                           Pesos{10, "102", "abc", 0}, Pesos{10, "1", "1000", 10}, Pesos{10, "101", "1000", 10},
                           Pesos{10, "3", "1000", 10}})
        EXPECT_DOUBLE_EQ(precio_en_pesos(c.precio, t(c.codigo), cotizacion_dolar(t(c.dolar))), c.esperado)
            << c.codigo << " " << c.dolar;
}

namespace {

// The article panel as the main window will show it: texts and tooltips by field.
class PanelFalso : public PanelPrecioVenta {
public:
    // A field that was not set reads as an empty text, which is what QHash::value gives for a
    // missing key.
    QHash<Campo, QString> textos;
    QHash<Campo, QString> ayudas;
    // Turns false at the first text written while the busy image is not up, and later writes
    // cannot bring it back. It starts true, so it says something just when texts were written.
    bool ocupadoAlEscribir = true;

    QString texto(Campo campo) const override { return textos.value(campo); }
    void escribir_texto(Campo campo, const QString& texto) override {
        ocupadoAlEscribir = ocupadoAlEscribir && ocupado();
        textos[campo] = texto;
    }
    void escribir_ayuda(Campo campo, const QString& ayuda) override { ayudas[campo] = ayuda; }
    // Keeps the last price published, so a test sees whether a failure replaced the valid one
    // before it.
    void publicar_precio(const PrecioPanel& p) override { precio = p; }
    PrecioPanel precio;

    // Busy means here that position 5 of the status images holds 27. The state is global, not the
    // panel's, which is why the tests also check that it is released.
    static bool ocupado() { return General_Functions::imagen_panel_estado(5) == 27; }
};

class PanelPrecioVentaTest : public ::testing::Test {
protected:
    // Declared first, so the folder with the log is there before the dialogs and the panel and
    // goes after them.
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    PanelFalso panel;

    // The figures of the worked example again, but the rounding and the surcharge come from the
    // stored settings and the VAT from its own global value, since the panel has no field for
    // them.
    void SetUp() override {
        for (const auto& [clave, valor] : {std::pair{"decimales", "2"}, std::pair{"redondeo", "1"},
                                           std::pair{"redondeo_tipo", "De 10 en 10"}, std::pair{"recargo_tarjeta", "10"}})
            INI_Functions::grabar_parametro_ini(t(clave), t(valor));
        using C = PanelPrecioVenta::Campo;
        // "previo" stands in the original price so that a calculation that did not write that box
        // would be noticed.
        panel.textos = {{C::Ganancia, t("30")},       {C::Descuento, t("10+5")},    {C::DescuentoCliente, t("0")},
                        {C::PListaUnidad, t("100")},  {C::PListaItem, t("100")},    {C::PLista, t("100")},
                        {C::PListaOriginal, t("previo")}};
        fijar_iva_articulo(21);
    }
    // The VAT is global and would reach the next test; 0 is its value before an article is loaded.
    void TearDown() override { fijar_iva_articulo(0); }

    // Read at each call, so it holds what was logged up to that moment.
    QString log() const { return QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log"))); }
};

}  // namespace

TEST_F(PanelPrecioVentaTest, EscribeElPanelConLosAjustes) {
    using C = PanelPrecioVenta::Campo;
    // This overload reads the panel's texts and the settings, runs the calculation on texts and
    // writes the result back, so the figures must match those of the full example.
    calcular_precio_venta(panel);
    EXPECT_EQ(panel.textos.value(C::Costo), t("85,50"));
    EXPECT_EQ(panel.textos.value(C::PTotalConIva), t("134,49"));
    EXPECT_EQ(panel.ayudas.value(C::PTotalConIva), t("134,4915"));
    EXPECT_EQ(panel.textos.value(C::PTotal), t("111,15"));
    EXPECT_EQ(panel.textos.value(C::PrecioSolo), t("134,49"));
    EXPECT_EQ(panel.textos.value(C::PrecioSoloTarjeta), t("147,94"));
    EXPECT_EQ(panel.ayudas.value(C::PrecioSoloTarjeta), t("147,939"));
    EXPECT_EQ(panel.textos.value(C::PListaOriginal), t("134,4915"));
    // The original price is written without a tooltip, unlike the boxes above, since its text is
    // already the unrounded figure.
    EXPECT_FALSE(panel.ayudas.contains(C::PListaOriginal));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_TRUE(panel.ocupadoAlEscribir);
    // The busy image was up during the writes and is gone once the call returns.
    EXPECT_FALSE(PanelFalso::ocupado());

    // The settings are read at every calculation.
    INI_Functions::grabar_parametro_ini(t("decimales"), t("0"));
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t("20"));
    fijar_iva_articulo(10.5);
    calcular_precio_venta(panel);
    // 111,15 × 1,105 = 122,82, rounded to 123 with no decimals. The card price starts from that
    // rounded figure and still shows two decimals.
    EXPECT_EQ(panel.textos.value(C::PTotalConIva), t("123"));
    EXPECT_EQ(panel.textos.value(C::PrecioSoloTarjeta), t("147,60"));  // 123 × 1,2
    EXPECT_EQ(panel.ayudas.value(C::PrecioSoloTarjeta), t("147,6"));
}

TEST_F(PanelPrecioVentaTest, MensajesEnOrdenYElDelCostoDespuesDeEscribir) {
    using C = PanelPrecioVenta::Campo;
    // The unreadable discount counts as 0, so the cost is 100, and 100 × 1,1 × 0,5 = 55 falls
    // below it. One calculation thus gives a formula notice and the cost warning, in that order.
    panel.textos[C::Descuento] = t("10+");
    panel.textos[C::Ganancia] = t("10");
    panel.textos[C::DescuentoCliente] = t("50");
    calcular_precio_venta(panel);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error en el descuento"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::Aceptar);
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("Controlar Ganancia y Descuentos"));
    // The boxes are filled in spite of both messages: neither of them stops the pricing.
    EXPECT_EQ(panel.textos.value(C::PTotal), t("55,00"));
    EXPECT_EQ(panel.textos.value(C::Costo), t("100,00"));
}

TEST_F(PanelPrecioVentaTest, UnaFallaSeRegistraNoSeMuestraYDejaElPanelSinPrecio) {
    using C = PanelPrecioVenta::Campo;
    // A good calculation first, so the boxes hold real prices that the failing one has to remove.
    calcular_precio_venta(panel);
    ASSERT_TRUE(panel.precio.valido);
    INI_Functions::grabar_parametro_ini(t("recargo_tarjeta"), t(""));
    calcular_precio_venta(panel);
    // A failed step opens no dialog: the cause goes to the log and into the published price.
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    // No box keeps the price worked before, nor the figure of a step done.
    for (const C campo : {C::Costo, C::PTotalConIva, C::PTotal, C::PrecioSolo, C::PrecioSoloTarjeta, C::PListaOriginal})
        EXPECT_EQ(panel.textos.value(campo), QString()) << PanelPrecioVenta::nombre_control(campo).toStdString();
    EXPECT_FALSE(panel.precio.valido);
    EXPECT_TRUE(panel.precio.motivo.contains(t("recargo por pago con tarjeta"))) << panel.precio.motivo.toStdString();
    const QString texto = log();
    // The eight lines of the calculation, each with the error prefix that the log adds.
    EXPECT_EQ(texto.count(t("[ERR] - ER CALC0001 - ")), 8) << texto.toStdString();
    EXPECT_TRUE(texto.contains(t("Recargo Tarj:     - es valor numerico: Falso"))) << texto.toStdString();
    // The busy image must come down after a failure too, or the window would go on looking busy.
    EXPECT_FALSE(PanelFalso::ocupado());
}
