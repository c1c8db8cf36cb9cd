// Finishing a sale from the invoicing dialog: the stored sale, the print sequence on the
// fiscal service points, and the widget-free rules behind them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "carts/carritos_prueba.h"
#include "core/carpetas.h"
#include "core/numeros.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/servicios_fiscales.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "fachada_grabada.h"
#include "venta_prueba.h"

using namespace CarritosPrueba;

namespace {

// The fixture holds what the dialog points to: the cart grids and the list its callback writes to.
// A test therefore keeps its dialog in a local, which is destroyed before these members are.
class FinalizarVentaPrueba : public ::testing::Test {
protected:
    FinalizarVentaPrueba() {
        ajustes_base();
        ajustes({{"impresora_fiscal", "0"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}});
        // The two lines come to 1 x 100 + 2 x 100 = 300 with 21 % VAT inside. Later expectations
        // rest on this: 300 / 1,21 = 247,93 of base and 52,07 of VAT, and "close 300".
        carritos[0].agregar({"1", "Pintura", "100", "100", "21"});
        carritos[0].agregar({"2", "Rodillo", "100", "200", "21"});
    }
    // Builds a dialog on the given cart and loads it. Carts are numbered from 1 while the array
    // starts at 0; any number outside 1 to 4 gets a null grid, which is how a test opens the
    // dialog without a cart.
    std::unique_ptr<frmFacturar> abierto(int carrito) {
        auto d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* {
            return n >= 1 && n <= 4 ? &carritos[n - 1].grilla : nullptr;
        });
        d->carrito = carrito;
        // Emptying is only recorded and the grid keeps its lines, so one test can open several
        // dialogs on the same full cart.
        d->vaciar_carrito = [this](int n) { vaciados << n; };
        d->nombre_carrito = [](int n) { return QStringLiteral("Carrito %1").arg(n); };
        d->Form_Load();
        d->findChild<QComboBox*>(QStringLiteral("Combo_iva"))->setCurrentText(t("F - CONSUMIDOR FINAL"));
        d->findChild<QCheckBox*>(QStringLiteral("Check_resumido"))->setChecked(true);  // items in detail
        return d;
    }
    // Counts every stored sale of one type, whatever test data was there before, so the tests
    // compare the count before and after instead of expecting a fixed number.
    static int ventas(const QString& tipo) {
        return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = ?"), {tipo}).toInt();
    }

    // Declared first, so it is built before the other members and before the constructor body,
    // which already writes settings.
    BasesDemo bases;
    DialogosGuion dialogos;
    CarritoSuelto carritos[4] = {CarritoSuelto(1), CarritoSuelto(2), CarritoSuelto(3), CarritoSuelto(4)};
    // Cart numbers the dialog asked to empty, in order of the requests. An empty list means that
    // the sale was not treated as finished.
    QList<int> vaciados;
};

}  // namespace

// With the second argument false the sale is stored as "Factura a emitir"; the tests that pass
// true go through the fiscal service points and store a "Factura".
TEST_F(FinalizarVentaPrueba, GuardarVentaAlmacenaCabeceraEItemsYVaciaElCarrito) {
    auto d = abierto(1);
    QPushButton* boton = d->findChild<QPushButton*>(QStringLiteral("Command_imprimir"));
    ASSERT_NE(boton, nullptr);
    const int antes = ventas(t("Factura a emitir"));
    // Read before finishing the sale, so that finding the stored row does not depend on what the
    // dialog shows afterwards.
    const QString referencia = d->findChild<QLineEdit*>(QStringLiteral("Text_referenciaExterna"))->text();
    d->imprimir_y_guardar(true, false, false, false);
    EXPECT_EQ(ventas(t("Factura a emitir")), antes + 1);
    // If no row matches, value(0) gives an empty string, which splits into a single field; the
    // size check then stops the test before the other fields are indexed.
    const QString fila = filas_clientes(
        QStringLiteral("SELECT Total, carro, Total_iva, id FROM Brisolvek_facturas WHERE nro_referencia = ?"), {referencia}).value(0);
    const QStringList campos = fila.split(QLatin1Char('|'));
    ASSERT_EQ(campos.size(), 4) << fila.toStdString();
    EXPECT_DOUBLE_EQ(campos[0].toDouble(), 300);
    EXPECT_EQ(campos[1], t("Carrito 1"));
    EXPECT_DOUBLE_EQ(campos[2].toDouble(), 52.07);  // to the cent: 300 less its base 247,93
    // The fourth field is the header's id, which ties the item rows to their sale: one row for
    // each of the two cart lines.
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_factura_items WHERE factura_id = ?"), {campos[3]}),
              t("2"));
    EXPECT_EQ(vaciados, QList<int>{1});
    EXPECT_TRUE(dialogos.mensajes().contains(t("Se guardó la venta correctamente.")));
}

// Cart 0 has no grid. Finishing must then neither store a row nor ask for any cart to be emptied.
TEST_F(FinalizarVentaPrueba, SinCarritoNoSeGuardaNada) {
    auto d = abierto(0);
    const int antes = ventas(t("Factura a emitir"));
    d->imprimir_y_guardar(true, false, false, false);
    EXPECT_EQ(ventas(t("Factura a emitir")), antes);
    EXPECT_TRUE(vaciados.isEmpty());
}

TEST_F(FinalizarVentaPrueba, ImpresionRecorreLaFachadaYGuardaLaFactura) {
    FachadaGrabada fachada;
    auto d = abierto(1);
    const int antes = ventas(t("Factura"));
    d->imprimir_y_guardar(true, true, false, false);
    // The order matters as much as the values: open, each item in cart order, then close with the
    // total. The item carries the quantity and the unit price, so Rodillo goes as 2 at 100 and not
    // as its line amount of 200.
    EXPECT_EQ(fachada.llamadas,
              (QStringList{t("connect"), t("open CONSUMIDOR FINAL CUIT 0"), t("item Pintura 1 100 21"), t("item Rodillo 2 100 21"),
                           t("close 300 0 0"), t("disconnect")}));
    EXPECT_EQ(ventas(t("Factura")), antes + 1);
    EXPECT_TRUE(dialogos.mensajes().contains(t("Se imprimió el Ticket Factura B 815")));
    EXPECT_EQ(vaciados, QList<int>{1});
}

// Makes each step fail in turn. The failing call is itself recorded as the last one, so the
// expected list ends with it: when "item" fails, Pintura has been sent and Rodillo never is.
TEST_F(FinalizarVentaPrueba, UnPasoFallidoCortaLaSecuenciaYNoGuarda) {
    struct Caso {
        const char* falla;
        QStringList llamadas;
    };
    const Caso casos[] = {
        {"connect", {t("connect")}},
        {"open", {t("connect"), t("open CONSUMIDOR FINAL CUIT 0")}},
        {"item", {t("connect"), t("open CONSUMIDOR FINAL CUIT 0"), t("item Pintura 1 100 21")}},
        {"close", {t("connect"), t("open CONSUMIDOR FINAL CUIT 0"), t("item Pintura 1 100 21"), t("item Rodillo 2 100 21"),
                   t("close 300 0 0")}},
    };
    for (const Caso& caso : casos) {
        // Each case gets a new recorder and a new dialog, so no calls carry over from the case
        // before; the cart still has its lines because the callback does not clear them.
        FachadaGrabada fachada;
        fachada.falla = t(caso.falla);
        auto d = abierto(1);
        const int antes = ventas(t("Factura"));
        d->imprimir_y_guardar(true, true, false, false);
        EXPECT_EQ(fachada.llamadas, caso.llamadas) << caso.falla;
        EXPECT_EQ(ventas(t("Factura")), antes) << caso.falla;
        // This list is shared by all the cases and never reset, so a single emptied cart would
        // also fail the cases after it.
        EXPECT_TRUE(vaciados.isEmpty()) << caso.falla;
        // After a failure the dialog must accept input again, or the clerk could not retry the
        // sale.
        EXPECT_TRUE(d->isEnabled());
    }
}

TEST_F(FinalizarVentaPrueba, SinPoderEscribirAntesLaVentaNoSeImprime) {
    // The printer keeps its last number, so the sale must be written before it is asked;
    // a file where the pending folder goes makes that write fail.
    ajustes({{"IF_Modelo", "Epson"}});
    // Opening for writing creates a plain file at the folder's path. The assertion matters because
    // without that file the write would not be blocked and the test would prove nothing.
    QFile estorbo(Carpetas::ruta_programa(t("Ventas pendientes")));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    FachadaGrabada fachada;
    auto d = abierto(1);
    const QString total = d->findChild<QLabel*>(t("Label_total"))->text();
    const int antes = ventas(t("Factura"));
    d->imprimir_y_guardar(true, true, false, false);
    EXPECT_TRUE(fachada.llamadas.isEmpty());
    EXPECT_EQ(ventas(t("Factura")), antes);
    EXPECT_TRUE(vaciados.isEmpty());
    EXPECT_EQ(d->findChild<QLabel*>(t("Label_total"))->text(), total);
    // Exactly one message is expected, and the check must stop the test here because the next
    // lines index the first entry. Only its beginning and end are compared; the text between them
    // may vary.
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes()[0].startsWith(t("No se pudo guardar la venta: No se pudo escribir el archivo de venta pendiente")))
        << dialogos.mensajes()[0].toStdString();
    EXPECT_TRUE(dialogos.mensajes()[0].endsWith(t("No se guardó nada; el carrito queda como estaba.")));
}

// The setting picks which parts make up the text. An empty setting gives the description alone, an
// unknown one keeps the previous text, and a missing code falls back to the description. A
// description of " 0 " counts as none, which leaves "Art. S/D".
TEST(FinalizarVentaReglas, DescripcionDelItem) {
    using Facturacion::LineaVenta;
    const LineaVenta linea{t("1"), t("Pintura"), {}, {}, {}, {}, {}, {}, {}, t("P-7"), t("Látex"), {}};
    const LineaVenta sin_codigo{t("1"), t("Pintura"), {}, {}, {}, {}, {}, {}, {}, {}, t("Látex"), {}};
    const LineaVenta vacia{t("1"), t(" 0 "), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    struct Caso {
        const LineaVenta& linea;
        const char* ajuste;
        const char* anterior;
        const char* esperada;
    } casos[] = {
        {linea, "", "", "Pintura"},
        {linea, "Descripción", "", "Pintura"},
        {linea, "Grupo + Descripción", "", "Látex Pintura"},
        {linea, "Código + Grupo + Descripción", "", "P-7 Látex Pintura"},
        {linea, "Código", "", "P-7"},
        {linea, "otro", "Anterior", "Anterior"},
        {sin_codigo, "Código", "", "Pintura"},
        {vacia, "Código", "", "Art. S/D"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Facturacion::descripcion_item(c.linea, t(c.ajuste), t(c.anterior)), t(c.esperada)) << c.ajuste;
}

// A quantity with four decimals: a fiscal printer takes three, so a ticket is refused naming
// the money with its cents; an electronic voucher, which sends amounts only, takes the line's
// share as it is.
TEST(FinalizarVentaReglas, LosLimitesDeLaImpresoraSoloParaLaImpresora) {
    // A copy, not a reference: the service points outlive this test, and the last line puts them
    // back for the tests that follow.
    const Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    Facturacion::servicios_fiscales().IF_importe_item = nullptr;  // the printers' own rule
    // 1,2345 x 81 = 99,9945, which to the cent is the line amount of 100.
    const QList<Facturacion::LineaVenta> lineas{{t("1,2345"), t("Cable"), t("81"), t("100"), t("21"), {}, {}, {}, {}, {}, {}, {}}};
    Facturacion::Impresion ticket;
    // Totals are held in whole cents, so 10000 is $ 100,00.
    ticket.total = 10000;
    EXPECT_EQ(Facturacion::preparar_items(ticket, lineas),
              t("El ticket no se puede imprimir con el total de la venta ($ 100,00): la impresora fiscal no puede imprimir el artículo "
                "'Cable' (cantidad 1,2345, IVA 21 %) por su importe exacto de $ 100,00 con los decimales de cantidad y precio que admite. "
                "No se imprimió ni se guardó nada. Cambie la cantidad (hasta tres decimales), imprima el ticket sin detalle o emita el "
                "comprobante de otro modo."));
    // A refusal leaves no items behind, so a half-prepared ticket cannot be taken for a printable
    // one.
    EXPECT_TRUE(ticket.items.isEmpty());

    // A whole quantity the printer cannot print to its amount (a printer that takes no item
    // at all): the quantity is no fault of the clerk's, so changing it is not what the
    // message offers; three decimals are none either.
    Facturacion::servicios_fiscales().IF_importe_item = [](const QString&, const QString&, const QString&, double) {
        return std::optional<std::int64_t>();
    };
    for (const char* cantidad : {"3", "2,5", "1,250"}) {
        Facturacion::Impresion entera;
        entera.total = 10000;
        const QString mensaje =
            Facturacion::preparar_items(entera, {{t(cantidad), t("Cable"), t("81"), t("100"), t("21"), {}, {}, {}, {}, {}, {}, {}}});
        EXPECT_TRUE(mensaje.endsWith(t("No se imprimió ni se guardó nada. Imprima el ticket sin detalle o emita el comprobante de otro modo.")))
            << mensaje.toStdString();
    }
    Facturacion::servicios_fiscales().IF_importe_item = nullptr;

    Facturacion::Impresion electronica;
    electronica.electronica = true;
    electronica.total = 10000;
    EXPECT_EQ(Facturacion::preparar_items(electronica, lineas), QString());
    ASSERT_EQ(electronica.items.size(), 1);
    // The item keeps the index of its source line, but its quantity becomes 1 and its price the
    // whole amount: 1 x 100 gives exactly 10000 cents, which 1,2345 x 81 does not.
    EXPECT_EQ(electronica.items[0].linea, 0);
    EXPECT_EQ(electronica.items[0].cantidad, t("1"));
    EXPECT_EQ(electronica.items[0].precio, t("100"));
    EXPECT_EQ(electronica.items[0].importe, 10000);
    Facturacion::servicios_fiscales() = previos;
}

TEST(FinalizarVentaReglas, FactoresYDatosFaltantes) {
    // A surcharge of -100 % would give a factor of 1 - 1 = 0 and wipe out the amount, so it counts
    // as no surcharge.
    EXPECT_DOUBLE_EQ(Facturacion::factor_recargo(-100), 1);
    EXPECT_DOUBLE_EQ(Facturacion::factor_recargo(5), 1.05);
    // Each missing field is added with a leading space and commas go between them; an empty result
    // means that nothing is missing.
    EXPECT_EQ(Facturacion::datos_faltantes(t("a"), t("1"), t("")), t(" Domicilio"));
    EXPECT_EQ(Facturacion::datos_faltantes(t(""), t(""), t("")), t(" Razón Social, Número de documento, Domicilio"));
    EXPECT_EQ(Facturacion::datos_faltantes(t("a"), t("1"), t("c")), QString());
}

TEST(FinalizarVentaReglas, ImportesConRecargoDescuentoYCredito) {
    BasesDemo bases;
    ajustes_base();
    const QList<Facturacion::LineaVenta> lineas{{t("1"), t("Tornillo"), t("121"), t("121"), t("21"), t("0"), {}, {}, t("0"), {}, {}, {}}};
    Facturacion::Venta v;
    // 121 x 1,1 x 0,9 = 119,79, given in cents. Taking out the 21 % leaves 119,79 / 1,21 = 99 net
    // and 20,79 of VAT.
    v.total = 11979;
    v.recargo = 1.1;
    v.descuento = 0.9;
    const auto venta = Facturacion::calcular_venta(v, lineas);
    EXPECT_NEAR(venta.iva_contenido, 20.79, 1e-9);
    ASSERT_EQ(venta.items.size(), 1);
    EXPECT_NEAR(Numeros::a_numero(venta.items[0].Precio_final), 119.79, 1e-9);
    EXPECT_NEAR(Numeros::a_numero(venta.items[0].venta_siva), 99, 1e-9);
    EXPECT_EQ(venta.items[0].Codigo, t("X"));

    // For a credit the total arrives negative while the line amounts stay positive; the stored
    // header and items must all come out negative: -1210 / 1,21 = -1000 net and -210 of VAT.
    Facturacion::Venta credito;
    credito.credito = true;
    credito.total = -121000;
    const auto nc = Facturacion::calcular_venta(credito, {{t("1"), t("Caño"), t("1210"), t("1210"), t("21"), t("0"), {}, {}, t("0"), {}, {}, {}}});
    EXPECT_NEAR(Numeros::a_numero(nc.cabecera.Total_iva), -210, 1e-9);
    EXPECT_NEAR(Numeros::a_numero(nc.cabecera.total_neto), -1000, 1e-9);
    EXPECT_NEAR(Numeros::a_numero(nc.items[0].Precio_final), -1210, 1e-9);
}

// The stored net and VAT are the voucher's: a Factura C (the shop under monotributo, whatever
// the buyer) states no VAT, so its net is its total; A and B keep the VAT their lines
// contain. 121 at 21 % and 110,50 at 10,5 % are 100 + 21 and 100 + 10,50.
TEST(FinalizarVentaReglas, UnaFacturaCSeGuardaSinIva) {
    BasesDemo bases;
    ajustes_base();
    const QList<Facturacion::LineaVenta> lineas{{t("1"), t("Pintura"), t("121"), t("121"), t("21"), t("0"), {}, {}, t("0"), {}, {}, {}},
                                                {t("1"), t("Rodillo"), t("110,5"), t("110,5"), t("10,5"), t("0"), {}, {}, t("0"), {}, {}, {}}};
    // Both lines add up to 121 + 110,50 = 231,50. For A and B this splits into 200 net and 21 +
    // 10,50 = 31,50 of VAT; a credit has the same figures with the sign changed.
    const struct {
        const char* comercio;
        const char* comprador;
        bool credito;
        const char* letra;
        double neto, iva;
    } casos[] = {
        {"M - RESPONSABLE MONOTRIBUTO", "F - CONSUMIDOR FINAL", false, "C", 231.5, 0},
        {"M - RESPONSABLE MONOTRIBUTO", "I - IVA RESPONSABLE INSCRIPTO", false, "C", 231.5, 0},
        {"M - RESPONSABLE MONOTRIBUTO", "F - CONSUMIDOR FINAL", true, "C", -231.5, 0},
        {"I - IVA RESPONSABLE INSCRIPTO", "F - CONSUMIDOR FINAL", false, "B", 200, 31.5},
        {"I - IVA RESPONSABLE INSCRIPTO", "I - IVA RESPONSABLE INSCRIPTO", false, "A", 200, 31.5},
        {"I - IVA RESPONSABLE INSCRIPTO", "F - CONSUMIDOR FINAL", true, "B", -200, -31.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.comercio) + " / " + c.comprador + (c.credito ? " (crédito)" : ""));
        // The shop's own VAT condition comes from the settings and not from the sale, so it has to
        // be written before each calculation; the buyer's travels in the sale.
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_tipo_IVA"), QString::fromUtf8(c.comercio));
        Facturacion::Venta v;
        v.condicion_iva = QString::fromUtf8(c.comprador);
        v.credito = c.credito;
        v.total = c.credito ? -23150 : 23150;
        const auto venta = Facturacion::calcular_venta(v, lineas);
        EXPECT_EQ(venta.cabecera.letra, QString::fromLatin1(c.letra));
        EXPECT_NEAR(Numeros::a_numero(venta.cabecera.Total), c.credito ? -231.5 : 231.5, 1e-9);
        EXPECT_NEAR(Numeros::a_numero(venta.cabecera.total_neto), c.neto, 1e-9);
        EXPECT_NEAR(Numeros::a_numero(venta.cabecera.Total_iva), c.iva, 1e-9);
        EXPECT_NEAR(venta.iva_contenido, c.iva, 1e-9);
    }
}
