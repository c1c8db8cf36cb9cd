// A cart handed to a customer without a sale: the printed quotation after the document
// dialog, and the quotation mail link.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

#include "carritos_prueba.h"
#include "carts/impresion_carrito.h"
#include "carts/presupuesto_mail.h"
#include "carts/tab_carritos.h"
#include "core/log.h"
#include "grid/clsgridprint.h"
#include "grid/listgrid_formato.h"
#include "shell/frmmain.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace CarritosPrueba;
using Impresion_Carrito::ResultadoDialogo;

namespace {

// Splits the line that linea() builds back at its tabs. Empty texts keep their place, since
// split() keeps empty parts by default, so a cell's index in the list is its column in the cart. A
// text that holds a tab itself would become two cells and shift the ones after it.
QStringList celdas(std::initializer_list<const char*> c) { return linea(c).split(QLatin1Char('\t')); }

TEST(PresupuestoMailCuerpo, LineasSegunElNombradoDeArticulos) {
    // By position: 0 quantity, 1 description, 2 unit price, 3 amount, 10 code, 11 group. The empty
    // texts between 3 and 10 only keep the last two in their columns.
    const std::vector<QStringList> filas = {celdas({"2", "Tornillo", "10,5", "21", "", "", "", "", "", "", "T-6", "Bulones"}),
                                            celdas({"1", "Tuerca", "3", "3", "", "", "", "", "", "", "N-1", "Tuercas"})};
    const struct {
        const char* nombrado;
        int lineas_tabla;  // header and item lines
        const char* encabezado_contiene;
        const char* item_contiene;
    } casos[] = {
        {"", 3, "Descripci", "Tornillo"},
        {"Descripción", 3, "Descripci", "Tornillo"},
        {"Grupo + Descripción", 3, "Grupo", "Bulones"},
        {"Código + Grupo + Descripción", 3, "Código", "T-6"},
        {"Código", 3, "Código", "T-6"},
        {"descripción", 0, "", ""},  // compared with case: no lines
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombrado);
        const QString cuerpo = Presupuesto_Mail::cuerpo_presupuesto(filas, t(c.nombrado), t("24,00"));
        EXPECT_TRUE(cuerpo.startsWith(t("Estimado,\r\n\r\nLe envío el presupuesto de los siguientes artículos \r\n\r\n")));
        // The total closes the body in every case. With table lines, three line ends stand before
        // it; the naming that yields no lines may leave only two, hence the second form.
        EXPECT_TRUE(cuerpo.endsWith(t("\r\n\r\n\r\nImporte Total: $ 24,00 (Todos los precios incluyen IVA)")) ||
                    (c.lineas_tabla == 0 && cuerpo.endsWith(t("\r\n\r\nImporte Total: $ 24,00 (Todos los precios incluyen IVA)"))));
        // Table lines are told from the prose by the tab they begin with, so the count is the
        // header plus one line per cart row: 1 + 2 = 3.
        const QStringList lineas = cuerpo.split(t("\r\n")).filter(QRegularExpression(t("^\t")));
        ASSERT_EQ(lineas.size(), c.lineas_tabla);
        // Without table lines there is no lineas[0] to look at; the checks below would index an
        // empty list.
        if (c.lineas_tabla == 0) continue;
        EXPECT_TRUE(lineas[0].contains(t(c.encabezado_contiene)));
        EXPECT_TRUE(lineas[1].contains(t(c.item_contiene)));
        EXPECT_TRUE(lineas[1].endsWith(t("21"))) << lineas[1].toStdString();  // the amount stands on the right
        EXPECT_TRUE(lineas[2].endsWith(t("3")));
    }
}

// A quotation reaches the client whole under every article naming: a description past its
// column's 40, codes of 12 to 20 characters that differ only at their end, figures of 16 digits
// and more, each in its column with a blank between columns (five blanks still one tab).
TEST(PresupuestoMailCuerpo, NingunTextoCodigoNiCifraSeCorta) {
    // 58 characters, joined by hyphens and not blanks: the table lines are split at blanks further
    // down, and a blank in the text would break it into several pieces.
    const QString larga = t("Artículo-con-un-nombre-larguísimo-que-no-entra-en-cuarenta");
    const std::vector<QStringList> filas = {
        celdas({"1", larga.toUtf8().constData(), "194306632856,96", "194306632856,96", "", "", "", "", "", "", "FT-000001-AB", "Grupo-de-veinte-y-uno"}),
        celdas({"1,005", "Tuerca", "12345678901234567890", "1", "", "", "", "", "", "", "FT-000001-ABCD", "G"}),
        celdas({"2", "Caño", "3", "6", "", "", "", "", "", "", "7790001234567890ABCD", "G"})};
    const struct {
        const char* nombrado;
        // Positions in the rows above. Under "Código", {0, 10, 2, 3} expects quantity, code, unit
        // price and amount, with neither group nor description.
        std::vector<int> celdas;  // the cart cells each line shows, in order
        // One more entry than there are cells, because the heading of the price column falls into
        // "P." and "Unit." when the header is split at blanks.
        QStringList titulos;
    } casos[] = {
        {"Descripción", {0, 1, 2, 3}, {t("Cantidad"), t("Descripción"), t("P."), t("Unit."), t("Importe")}},
        {"Grupo + Descripción", {0, 11, 1, 2, 3}, {t("Cantidad"), t("Grupo"), t("Descripción"), t("P."), t("Unit."), t("Importe")}},
        {"Código + Grupo + Descripción", {0, 10, 11, 1, 2, 3},
         {t("Cantidad"), t("Código"), t("Grupo"), t("Descripción"), t("P."), t("Unit."), t("Importe")}},
        {"Código", {0, 10, 2, 3}, {t("Cantidad"), t("Código"), t("P."), t("Unit."), t("Importe")}},
    };
    // Any run of blanks and tabs counts as one separator, so the padding of the columns does not
    // matter. Two columns that touched would come out as a single piece, and the comparison with
    // the expected list would fail.
    const QRegularExpression blancos(t("[ \t]+"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombrado);
        const QStringList tabla =
            Presupuesto_Mail::cuerpo_presupuesto(filas, t(c.nombrado), t("1")).split(t("\r\n")).filter(QRegularExpression(t("^\t")));
        ASSERT_EQ(tabla.size(), 4);
        EXPECT_EQ(tabla[0].split(blancos, Qt::SkipEmptyParts), c.titulos);
        for (int f = 0; f < 3; ++f) {
            QStringList esperadas;
            for (const int celda : c.celdas) esperadas << filas[std::size_t(f)].value(celda);
            EXPECT_EQ(tabla[f + 1].split(blancos, Qt::SkipEmptyParts), esperadas) << tabla[f + 1].toStdString();
        }
    }
    // Here the description does hold blanks, so the line is searched as it stands and not split:
    // the five between A and B must have become one tab.
    const QStringList cinco = Presupuesto_Mail::cuerpo_presupuesto({celdas({"1", "A     B"})}, t("Descripción"), t("1")).split(t("\r\n"));
    EXPECT_FALSE(cinco.filter(t("A\tB")).isEmpty());
}

// A cart line is one line of the mail whatever its texts hold: a crafted description cannot
// add a line with prices of its own, an honest two-line one keeps its prices beside it, and
// a tab moves no column, under every article naming.
TEST(PresupuestoMailCuerpo, UnaLineaDelCarritoEsUnaLineaDelCorreo) {
    // The breaks come in the three forms \r\n, \n and \r, and in description, code and group, so
    // each naming meets at least one of them in a column it shows, except where only the
    // description is broken.
    const std::vector<QStringList> filas = {
        celdas({"13", "Cable 2x1\r\n5  Termotanque a gas  7811,69  15623,38", "10", "130", "", "", "", "", "", "", "C\n1", "Cables\tY"}),
        celdas({"1", "Caño\nde cobre", "7", "7", "", "", "", "", "", "", "X\r9", "Caños"}),
        // (A tab written into the cells themselves: the helper splits its text at tabs.)
        {t("2"), t("Tuerca\t3/8"), t("1,5"), t("3"), {}, {}, {}, {}, {}, {}, t("T\t1"), t("Tuercas\r\nM")},
    };
    for (const char* nombrado : {"Descripción", "Grupo + Descripción", "Código + Grupo + Descripción", "Código"}) {
        SCOPED_TRACE(nombrado);
        const QString cuerpo = Presupuesto_Mail::cuerpo_presupuesto(filas, t(nombrado), t("146,00"));
        // Equal counts mean that each \n and each \r belongs to a \r\n pair. A lone one would
        // escape the split below, which looks for pairs only, and the line count could still come
        // out right.
        EXPECT_EQ(cuerpo.count(QLatin1Char('\n')), cuerpo.count(t("\r\n")));
        EXPECT_EQ(cuerpo.count(QLatin1Char('\r')), cuerpo.count(t("\r\n")));
        const QStringList tabla = cuerpo.split(t("\r\n")).filter(QRegularExpression(t("^\t")));
        // Header plus three cart rows. A break let through would end the first row's line after
        // "Cable 2x1", away from its amount 130.
        ASSERT_EQ(tabla.size(), 4) << cuerpo.toStdString();
        // Each line with its own amount, the header's columns where the lines have them.
        EXPECT_TRUE(tabla[1].startsWith(t("\t13"))) << tabla[1].toStdString();
        EXPECT_TRUE(tabla[1].endsWith(t("130"))) << tabla[1].toStdString();
        EXPECT_TRUE(tabla[2].endsWith(t("7")));
        EXPECT_TRUE(tabla[3].endsWith(t("3")));
        const QString nombre = QString::fromUtf8(nombrado);
        if (nombre.contains(t("Descripción"))) {
            // The \r\n turns into one blank, while the double blanks typed in the description stay
            // double. The expected text ends inside the figure 7811,69.
            EXPECT_TRUE(tabla[1].contains(t("Cable 2x1 5  Termotanque a gas  781"))) << tabla[1].toStdString();
            EXPECT_TRUE(tabla[2].contains(t("Caño de cobre")));
            EXPECT_TRUE(tabla[3].contains(t("Tuerca 3/8")));
        }
        // True for both "Código" and "Código + Grupo + Descripción", the two namings that show the
        // code column.
        if (nombre.startsWith(t("Código"))) {
            EXPECT_TRUE(tabla[1].contains(t("C 1"))) << tabla[1].toStdString();
        }
        if (nombre.contains(t("Grupo"))) {
            EXPECT_TRUE(tabla[3].contains(t("Tuercas M"))) << tabla[3].toStdString();
        }
    }
}

// The shop's name, from the lists, stays in the subject's line and the closing's.
TEST(PresupuestoMailEnlace, ElNombreDelComercioEsUnaLinea) {
    // The break in the name becomes a single blank, written %20, and what followed it stays within
    // the subject.
    const QString enlace = Presupuesto_Mail::enlace_presupuesto(t("x"), t("Kiosco\r\nBcc: otro@ejemplo.com"));
    EXPECT_TRUE(enlace.startsWith(t("mailto:?subject=Kiosco%20Bcc:%20otro%40ejemplo.com - Presupuesto&body="))) << enlace.toStdString();
    // Searched together with the name because the body has %0D of its own. The name also stands in
    // the closing, so this covers both places.
    EXPECT_FALSE(enlace.contains(t("Kiosco%0D"))) << enlace.toStdString();
}

TEST(PresupuestoMailEnlace, UnAmpersandNoAgregaNiCortaParametros) {
    // The description carries both characters that have a meaning in the link's query, & and =.
    // They must arrive as %26 and %3D.
    const QString cuerpo = Presupuesto_Mail::cuerpo_presupuesto(
        {celdas({"1", "Pala & Rastrillo=2", "5", "5"})}, t("Descripción"), t("5,00"));
    const QString enlace = Presupuesto_Mail::enlace_presupuesto(cuerpo, t("Pérez & Cía"));
    // Only the inserted texts are encoded: the name's blank is %20, while the blanks around the
    // dash of the fixed " - Presupuesto" stay plain.
    EXPECT_TRUE(enlace.startsWith(t("mailto:?subject=Pérez%20%26%20Cía - Presupuesto&body=Estimado%2C%0D%0A%0D%0ALe%20envío")))
        << enlace.toStdString();
    EXPECT_TRUE(enlace.endsWith(t("%0D%0AMuchas gracias.%0D%0A%0D%0AAtte,%0D%0A%0D%0APérez%20%26%20Cía%0D%0A%0D%0A correo generado con Brisolvek")));
    EXPECT_TRUE(enlace.contains(t("Pala%20%26%20Rastrillo%3D2")));
    EXPECT_EQ(enlace.count(QLatin1Char('&')), 1);  // only the one before body=
    EXPECT_EQ(enlace.count(QLatin1Char('=')), 2);  // subject= and body=
}

// Members are built in the order declared, before the constructor's body, so ajustes_base() runs
// with the temporary folder and the scripted dialogs already in place. They are destroyed in
// reverse, the cart first.
class PresupuestoMailCarrito : public ::testing::Test {
protected:
    PresupuestoMailCarrito() { ajustes_base(); }
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    CarritoSuelto carrito;
};

TEST_F(PresupuestoMailCarrito, CarritoVacioAvisaYNoAbreNada) {
    Presupuesto_Mail::enviar_presupuesto_por_mail(carrito.grilla);
    // Exactly one call of any kind: the message itself, which leaves no room for an opened link.
    // The log line is expected even though nothing was sent.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].tipo, t("mensaje"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Error al enviar mail."));
    EXPECT_TRUE(carpeta.leer(t("Brisolvek.log")).contains("Pedidos - Se ejecut"));
}

TEST_F(PresupuestoMailCarrito, AbreElEnlaceConElCarrito) {
    carrito.agregar({"2", "Tornillo", "10,5", "21"});
    carrito.agregar({"1", "Tuerca", "3", "3"});
    Presupuesto_Mail::enviar_presupuesto_por_mail(carrito.grilla);
    // Keeps the text of the calls that opened a document, which is the link handed over; other
    // dialogs are left out of the count.
    const auto abiertos = [&] {
        QStringList s;
        for (const auto& l : dialogos.llamadas)
            if (l.tipo == t("abrir_documento")) s << l.texto;
        return s;
    }();
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(abiertos[0].startsWith(t("mailto:?subject=")));
    EXPECT_TRUE(abiertos[0].contains(t("Tornillo")));
    // The total is the sum of the amounts, 21 + 3 = 24. In "%2024" the %20 is the encoded blank
    // after the $ sign and 24 is the figure.
    EXPECT_TRUE(abiertos[0].contains(t("Importe%20Total:%20$%2024"))) << abiertos[0].toStdString();
    EXPECT_TRUE(carpeta.leer(t("Brisolvek.log")).contains("Pedidos - Se ejecut"));
}

TEST(ImpresionCarritoReglas, TituloYCondicionPorCarrito) {
    EXPECT_EQ(Impresion_Carrito::titulo_impresion(1), t("Brisolvek"));
    EXPECT_EQ(Impresion_Carrito::titulo_impresion(2), t("Generado con: Brisolvek"));
    EXPECT_EQ(Impresion_Carrito::titulo_impresion(4), t("Brisolvek"));
    const struct {
        const char* salida;
        // In order: whether the back button was used, the output chosen, and the note.
        ResultadoDialogo resultado;
        bool carrito1;
        bool otros;
    } casos[] = {
        {"imprimir", {false, t("PRINTER"), t("nota")}, true, true},
        {"excel", {false, t("EXCEL"), QString()}, false, true},
        {"template", {false, QString(), QString()}, false, true},
        {"remito en la lista", {false, t("REMITOS"), QString()}, false, true},
        {"volver", {true, t("PRINTER"), QString()}, false, false},
        {"cerrar la ventana", {false, t("Printer"), QString()}, true, true},
    };
    // Going back stops the print in every cart. Otherwise cart 1 prints only for the printer
    // output, written "PRINTER" or "Printer", while carts 2 to 4 print whatever the output is,
    // even an empty one.
    for (const auto& c : casos) {
        EXPECT_EQ(Impresion_Carrito::condicion_impresion(1, c.resultado), c.carrito1) << c.salida;
        for (int n = 2; n <= 4; ++n) EXPECT_EQ(Impresion_Carrito::condicion_impresion(n, c.resultado), c.otros) << c.salida << n;
    }
}

class ImpresionCarritoVentana : public ::testing::Test {
protected:
    ImpresionCarritoVentana() {
        // The hooks are shared by the whole process, so they are emptied before the window exists
        // and the test starts from a known state. Only the cart's print hook is then set, to the
        // real function.
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        Carritos::enganches().imprimir = &Impresion_Carrito::imprimir_carrito;
        ajustes_base();
        // Takes the place of showing the page: its plain text and its type are kept for the tests
        // to read.
        clsGridPrint::fijar_mostrador([this](QTextDocument& pagina, int tipo) {
            paginas << pagina.toPlainText();
            tipos << tipo;
        });
        ventana = std::make_unique<frmMain>();
        Carritos::TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        carritos = Carritos::CarritosVentana::de(*ventana);
    }
    ~ImpresionCarritoVentana() override {
        // The window goes first, while the hooks it may use are still set. The page callback holds
        // this fixture's address and must be cleared before the fixture is gone.
        ventana.reset();
        clsGridPrint::fijar_mostrador({});
        Impresion_Carrito::enganches() = {};
        Carritos::enganches() = {};
        frmMain::enganches() = {};
    }
    void click(int n) { carritos->carrito(n)->imprimir->click(); }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    // Obtained from the window and not owned here; not to be used once the window is reset.
    Carritos::CarritosVentana* carritos = nullptr;
    QStringList paginas;
    QList<int> tipos;
};

TEST_F(ImpresionCarritoVentana, CarritoVacioNoMuestraElDialogo) {
    int dialogosMostrados = 0;
    Impresion_Carrito::enganches().mostrar_dialogo_documento = [&](frmMain&, int) {
        ++dialogosMostrados;
        return ResultadoDialogo{};
    };
    for (int n = 1; n <= 4; ++n) click(n);
    EXPECT_EQ(dialogosMostrados, 0);
    EXPECT_TRUE(paginas.isEmpty());
    // One message per cart, so the entry at index 3 belongs to the click on cart 4.
    ASSERT_EQ(dialogos.mensajes().size(), 4);
    EXPECT_EQ(dialogos.llamadas[3].titulo, t("Carrito de Compras Vacío"));
}

// No quotation, note or print is made from a cart the sale would refuse: a line of 16 digits
// (a 12-digit quantity by 9832,35), or lines whose total passes what a price carries.
TEST_F(ImpresionCarritoVentana, UnCarritoQueLaVentaRechazaNoHaceDocumento) {
    // 999999999999 × 9832,35 = 9832349999990167,65, refused for the line alone. In the second case
    // each line's 600000000000 has 12 digits and passes, but the sum, 1200000000000, has 13.
    const struct {
        QStringList lineas;
        const char* mensaje;
    } casos[] = {
        {{linea({"999999999999", "Caño", "9832,35", "9832349999990167,65"})},
         "La línea 1 del carrito (\"Caño\") tiene un importe de \"9832349999990167,65\", más grande que cualquier precio. No se hace "
         "ningún documento de este carrito: corrija la línea o quítela."},
        {{linea({"1", "Grúa", "600000000000", "600000000000"}), linea({"1", "Grúa", "600000000000", "600000000000"})},
         "El total del carrito (1200000000000,00) tiene más de 12 cifras antes de la coma: ningún precio lleva un número tan grande. No se "
         "hace ningún documento de este carrito: quite artículos del carrito."},
    };
    int dialogosMostrados = 0;
    Impresion_Carrito::enganches().mostrar_dialogo_documento = [&](frmMain&, int) {
        ++dialogosMostrados;
        return ResultadoDialogo{};
    };
    for (const auto& c : casos) {
        // Both the recorded calls and the grid carry over from the case before; left there, the
        // exact comparison of messages would see two.
        dialogos.llamadas.clear();
        ListGrid& g = *carritos->carrito(2)->grilla;
        g.Clear();
        for (const QString& l : c.lineas) g.AddItem(l);
        click(2);
        EXPECT_EQ(dialogos.mensajes(), QStringList{t(c.mensaje)});
        EXPECT_EQ(dialogos.llamadas.value(0).titulo, t("Línea del carrito no válida"));
    }
    EXPECT_EQ(dialogosMostrados, 0);
    EXPECT_TRUE(paginas.isEmpty());
}

// A supplier's text that looks like a number is shown and printed as written in every cart,
// never through a number format ("0,10" is no empty cell, "00123" no "123").
TEST_F(ImpresionCarritoVentana, ElArticuloSeMuestraYSeImprimeComoSeEscribio) {
    const QStringList articulos = {t("0,10"), t("1.234,56"), t("&H1F"), t("00123"), t("1E5"), t("7790001234567890ABCD"), t("12.345.678.901,23")};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        ListGrid& g = *carritos->carrito(n)->grilla;
        for (const QString& a : articulos) g.AddItem(linea({"1", a.toUtf8().constData(), "5", "5"}));
        // Each text goes through its own column's format and must come out unchanged.
        for (int r = 0; r < g.Rows(); ++r) EXPECT_EQ(ListGridFormato::formatear(g.CellText(r, Carritos::kColArticulo), g.ColFormat(Carritos::kColArticulo)), articulos[r]);
        // Pages pile up over the carts, so the list is emptied to leave just this one's. No dialog
        // hook is set in this test, so the click prints without asking.
        paginas.clear();
        click(n);
        ASSERT_EQ(paginas.size(), 1);
        QStringList celdas;
        for (const QString& l : paginas[0].split(QLatin1Char('\n'))) celdas << l.trimmed();
        // Compares whole trimmed lines of the page, not parts of them: "00123" printed as "123"
        // would not be found.
        for (const QString& a : articulos) EXPECT_TRUE(celdas.contains(a)) << a.toStdString() << "\n" << paginas[0].toStdString();
    }
}

TEST_F(ImpresionCarritoVentana, ImprimeSegunLaSalidaDelDialogo) {
    for (int n = 1; n <= 4; ++n) carritos->carrito(n)->grilla->AddItem(linea({"1", "Pala ancha", "5", "5"}));
    ResultadoDialogo siguiente;
    QList<int> pedidos;
    // Captures siguiente by reference, so changing it before a click decides what the next dialog
    // answers; pedidos records which carts asked.
    Impresion_Carrito::enganches().mostrar_dialogo_documento = [&](frmMain&, int n) {
        pedidos << n;
        return siguiente;
    };
    siguiente = {false, t("PRINTER"), t("Entrega en 48 horas")};
    click(1);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(t("PRESUPUESTO - NO VALIDO COMO FACTURA")));
    EXPECT_TRUE(paginas[0].contains(t("Entrega en 48 horas")));
    EXPECT_TRUE(paginas[0].contains(t("Pala ancha")));
    EXPECT_EQ(tipos[0], 0);

    siguiente = {false, QString(), QString()};  // a document from a template
    // With an empty output cart 1 adds no page, the document having taken the print's place, while
    // cart 3 still prints: the count stays at 1 and then rises to 2.
    click(1);
    EXPECT_EQ(paginas.size(), 1);
    click(3);
    EXPECT_EQ(paginas.size(), 2);
    siguiente = {true, t("PRINTER"), QString()};  // back button
    click(4);
    EXPECT_EQ(paginas.size(), 2);
    // The dialog was asked at each click, also at the two that printed nothing.
    EXPECT_EQ(pedidos, (QList<int>{1, 1, 3, 4}));

    // Without a dialog registered the cart prints as after closing the dialog's window.
    Impresion_Carrito::enganches() = {};
    // siguiente still says "back", but with the hook removed nobody reads it, and the third page
    // appears.
    click(2);
    EXPECT_EQ(paginas.size(), 3);
}

}  // namespace
