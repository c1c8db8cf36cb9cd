// The amount to charge and the texts it is worked from: surcharge entries, the usual
// discount, references, consumer limits and the layout by the fiscal settings.
#include <gtest/gtest.h>

#include "core/regional.h"
#include "invoicing/disposicion_facturar.h"
#include "invoicing/total_venta.h"
#include "support/ayudas_prueba.h"

using namespace Facturacion;

namespace {

// Runs a test with the decimal point in place of the comma. Regional::fijar changes a setting the
// text readers and writers consult, so the destructor puts es_AR back; otherwise the comma cases
// of a test run later would not read as numbers.
class TotalVentaPunto : public ::testing::Test {
protected:
    TotalVentaPunto() {
        Regional::Formatos punto = Regional::es_AR();
        punto.separador_decimal = QLatin1Char('.');
        Regional::fijar(punto);
    }
    ~TotalVentaPunto() override { Regional::fijar(Regional::es_AR()); }
};

}  // namespace

// Name and surcharge are read separately from one entry. The name is cut where the surcharge text
// begins even when no valid number follows: "Cuotas (Con recargo del 10" gives "Cuotas" with "0".
// The surcharge comes back as regional text, and "0" also stands for one that cannot be read.
TEST(TotalVenta, EntradaYRecargoDeLaFormaDePago) {
    struct Caso {
        const char* entrada;
        const char* nombre;
        const char* recargo;
    } casos[] = {
        {"Efectivo", "Efectivo", "0"},
        {"Tarjeta de Crédito (Con recargo del 10%)", "Tarjeta de Crédito", "10"},
        {"Cuotas (CON RECARGO DEL 7,5%)", "Cuotas", "7,5"},      // other letter case, regional comma
        {"Cuotas (con recargo del 12,25%) extra", "Cuotas", "12,25"},
        {"Cuotas (Con recargo del 10", "Cuotas", "0"},             // no "%)"
        {"Cuotas (Con recargo del %)", "Cuotas", "0"},             // no number
        {"Cuotas (Con recargo del diez%)", "Cuotas", "0"},
        {"Cuotas 5%) (Con recargo del 10%)", "Cuotas 5%)", "0"},   // the first "%)" stands before the number
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(nombre_forma_de_pago(t(c.entrada)), t(c.nombre)) << c.entrada;
        EXPECT_EQ(recargo_forma_de_pago(t(c.entrada)), t(c.recargo)) << c.entrada;
    }
    // A surcharge of 0 writes no suffix, so the entry is the plain name, which reads back as a
    // surcharge of "0".
    EXPECT_EQ(entrada_forma_de_pago(t("Efectivo"), 0), t("Efectivo"));
    EXPECT_EQ(entrada_forma_de_pago(t("Tarjeta de Crédito"), 10), t("Tarjeta de Crédito (Con recargo del 10%)"));
    EXPECT_EQ(entrada_forma_de_pago(t("Cuotas"), 7.5), t("Cuotas (Con recargo del 7,5%)"));
    // What an entry carries reads back the same.
    EXPECT_EQ(recargo_forma_de_pago(entrada_forma_de_pago(t("Cuotas"), 7.5)), t("7,5"));
}

// The text is both input and output: one that cannot be read counts 0 and is rewritten as "0", a
// readable one keeps its form and an empty one stays empty. With the comma as decimal sign, "2.5"
// is unreadable.
TEST(TotalVenta, DescuentoHabitualTecleado) {
    struct Caso {
        const char* texto;
        double valor;
        const char* queda;
    } casos[] = {{"", 0, ""}, {"5", 5, "5"}, {"2,5", 2.5, "2,5"}, {"diez", 0, "0"}, {"5%", 0, "0"}, {"2.5", 0, "0"}};
    for (const Caso& c : casos) {
        QString texto = t(c.texto);
        // This call may change texto, so it has to come before the check of what is left in it.
        EXPECT_DOUBLE_EQ(descuento_habitual(texto), c.valor) << c.texto;
        EXPECT_EQ(texto, t(c.queda)) << c.texto;
    }
}

// Discount and surcharge compound; they are not netted. With 1000, 5 and 10: 1000 x 0,95 = 950 and
// 950 x 1,10 = 1045, that is 104500 cents, where a net 5% would give 1050. A negative cart keeps
// its sign through the same steps.
TEST(TotalVenta, TotalConRecargoYDescuento) {
    // Worked exactly and rounded once, half away from zero.
    const struct {
        const char* carrito;
        double descuento, recargo;
        std::int64_t centavos;
        const char* texto;
    } casos[] = {
        {"1000", 5, 10, 104500, "1045,00"},
        {"1234,565", 0, 0, 123457, "1234,57"},  // a half cent goes up
        {"300", 5, 10, 31350, "313,50"},
        {"100", 100, 0, 0, "0,00"},
        {"1449,7", 15, 0, 123225, "1232,25"},  // 1232,245: the product in binary is just above
        {"100,05", 50, 0, 5003, "50,03"},
        {"99,99", 0, 10, 10999, "109,99"},  // 109,989
        {"1638,72", 5, 10, 171246, "1712,46"},
        {"-200", 0, 10, -22000, "-220,00"},
        {"-0,1", 50, 0, -5, "-0,05"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.carrito);
        const auto carrito = Numeros::Importe::leer(t(c.carrito));
        // The text may fail to read; stopping here keeps the dereference below from running on
        // nothing.
        ASSERT_TRUE(carrito);
        EXPECT_EQ(total_con_recargo_y_descuento(*carrito, c.descuento, c.recargo), c.centavos);
        // As the dialog shows it: money with two decimals.
        EXPECT_EQ(Numeros::texto_dinero_centavos(c.centavos), t(c.texto));
    }
}

// The reference is the clock as two-digit year, month and day, a hyphen, then hour, minute and
// second, zero-filled so that its length is fixed. The way back from the mark removes the marker
// text as often as it occurs, so two markers in a row leave an empty reference.
TEST(TotalVenta, ReferenciaDelRelojYDeLaMarca) {
    EXPECT_EQ(referencia_desde_reloj(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 7))), t("240315-093007"));
    EXPECT_EQ(referencia_desde_reloj(QDateTime(QDate(2031, 12, 1), QTime(23, 5, 59))), t("311201-230559"));
    EXPECT_EQ(referencia_desde_marca(t("Carrito guardado: 250305-090703")), t("250305-090703"));
    EXPECT_EQ(referencia_desde_marca(t("Carrito guardado: Carrito guardado: ")), QString());
    EXPECT_EQ(referencia_desde_marca(t("carrito guardado: 1")), t("carrito guardado: 1"));  // exact match only
}

TEST(TotalVenta, LimitesDeLaConfiguracion) {
    struct Caso {
        const char* texto;
        int limite;
        bool numerico;
    } casos[] = {{"20000", 20000, true}, {"20000;", 0, false}, {"", 0, false}, {"0", 0, true},
                 {"2,5", 2, true},       {"3,5", 4, true},     {"99999999999", 0, false}};
    for (const Caso& c : casos) {
        // Starts as the opposite of the expected flag, so a call that does not write it fails the
        // check. The limit alone cannot tell "0", a real limit of 0, from "" or "20000;", which
        // also give 0.
        bool numerico = !c.numerico;
        // Fractions become a whole limit, halves going to the even neighbour: 2,5 gives 2 and 3,5
        // gives 4. A number beyond the range of int, such as 99999999999, counts as not numeric.
        EXPECT_EQ(limite_desde_ajuste(t(c.texto), numerico), c.limite) << c.texto;
        EXPECT_EQ(numerico, c.numerico) << c.texto;
    }
}

// The same functions under the other decimal sign: "7,5", which es_AR accepts, now yields "0", and
// the writer follows the setting too.
TEST_F(TotalVentaPunto, RecargoConPuntoDecimal) {
    EXPECT_EQ(recargo_forma_de_pago(t("Cuotas (Con recargo del 7.5%)")), t("7.5"));
    EXPECT_EQ(recargo_forma_de_pago(t("Cuotas (Con recargo del 7,5%)")), t("0"));
    EXPECT_EQ(entrada_forma_de_pago(t("Cuotas"), 7.5), t("Cuotas (Con recargo del 7.5%)"));
    QString descuento = t("2.5");
    EXPECT_DOUBLE_EQ(descuento_habitual(descuento), 2.5);
}

// The printer setting is read as a number in regional form: "1,0" switches it on, while "", "0"
// and "si" leave it off, and then both models give the same layout. With it on, either "Detallada"
// or distintos is enough to tick the summary box.
TEST(DisposicionFacturar, SegunImpresoraYModelo) {
    struct Caso {
        const char* impresora;
        const char* modelo;
        const char* detalle;
        bool distintos;
        const char* caption;
        bool consulta, imprimir, resumidoVisible, resumidoTildado, ncOculta, ancho;
    } casos[] = {
        {"1", "Factura Electronica A.F.I.P.", "Agrupada", false, "Factura Electrónica", true, true, true, false, false, false},
        {"1", "Factura Electronica A.F.I.P.", "Detallada", false, "Factura Electrónica", true, true, true, true, false, false},
        {"1", "Epson TM-T900FA", "Agrupada", false, "Imprimir Ticket", false, true, true, false, false, true},
        {"1", "Epson TM-T900FA", "Agrupada", true, "Imprimir Ticket", false, true, true, true, false, true},
        {"1,0", "Hasar", "Detallada", false, "Imprimir Ticket", false, true, true, true, false, true},
        {"0", "Epson TM-T900FA", "Detallada", true, "Guardar Venta", false, false, false, false, true, true},
        {"", "Factura Electronica A.F.I.P.", "", false, "Guardar Venta", false, false, false, false, true, true},
        {"si", "Epson TM-T900FA", "", false, "Guardar Venta", false, false, false, false, true, true},
    };
    for (const Caso& c : casos) {
        const AjustesFiscales a{t(c.impresora), t(c.modelo), t(c.detalle), t("No")};
        const Disposicion d = disposicion_inicial(a, c.distintos);
        const std::string caso = std::string(c.impresora) + "/" + c.modelo + "/" + c.detalle;
        EXPECT_EQ(d.caption, t(c.caption)) << caso;
        EXPECT_EQ(d.consulta_cuit, c.consulta) << caso;
        EXPECT_EQ(d.imprimir, c.imprimir) << caso;
        EXPECT_EQ(d.resumido_visible, c.resumidoVisible) << caso;
        EXPECT_EQ(d.resumido_tildado, c.resumidoTildado) << caso;
        EXPECT_EQ(d.nota_credito_oculta, c.ncOculta) << caso;
        EXPECT_EQ(d.cuit_ancho, c.ancho) << caso;
    }
}

TEST(DisposicionFacturar, NotaDeVentaYOpcionImprimir) {
    // The sale-note box shows at the start while the printer setting is off and hides once it is
    // on; IF_NOTA_DE_VENTA decides its tick.
    AjustesFiscales a{t("0"), t("Epson TM-T900FA"), QString(), t("Si")};
    Disposicion d = disposicion_inicial(a, false);
    EXPECT_TRUE(d.ndv_visible);
    EXPECT_TRUE(d.ndv_tildado);
    a.IF_NOTA_DE_VENTA = t("No");
    d = disposicion_inicial(a, false);
    EXPECT_TRUE(d.ndv_visible);
    EXPECT_FALSE(d.ndv_tildado);
    a.impresora_fiscal = t("1");
    d = disposicion_inicial(a, false);
    EXPECT_FALSE(d.ndv_visible);

    // The print box of an electronic invoice: off turns the main button into a plain save.
    AjustesFiscales fe{t("1"), t("Factura Electronica A.F.I.P."), QString(), t("Si")};
    // The last two arguments are the sale-note box as it stands, visible and ticked; the result
    // carries its new state.
    OpcionImprimir o = opcion_imprimir(fe, false, false, false);
    EXPECT_EQ(o.caption, t("Guardar Venta"));
    EXPECT_FALSE(o.resumido_visible);
    EXPECT_TRUE(o.ndv_visible);
    EXPECT_TRUE(o.ndv_tildado);
    // The state just returned is fed back in, so this undoes the step above: the box hides and
    // loses its tick.
    o = opcion_imprimir(fe, true, o.ndv_visible, o.ndv_tildado);
    EXPECT_EQ(o.caption, t("Factura Electrónica"));
    EXPECT_TRUE(o.resumido_visible);
    EXPECT_FALSE(o.ndv_visible);
    EXPECT_FALSE(o.ndv_tildado);
    // A fiscal printer keeps the sale-note tick when printing is ticked again.
    AjustesFiscales epson{t("1"), t("Epson TM-T900FA"), QString(), t("No")};
    o = opcion_imprimir(epson, true, true, true);
    EXPECT_EQ(o.caption, t("Imprimir Ticket"));
    EXPECT_FALSE(o.ndv_visible);
    EXPECT_TRUE(o.ndv_tildado);
    o = opcion_imprimir(epson, false, false, true);
    EXPECT_EQ(o.caption, t("Guardar Venta"));
    EXPECT_FALSE(o.ndv_visible);  // "No": the box stays as it was
}
