// The cart grid: its columns, the recalculation of amounts and total, the user's edits
// and the mixed-VAT test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "carritos_prueba.h"
#include "core/esquema_clientes.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid_formato.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

class GrillaCarrito : public ::testing::Test {
protected:
    GrillaCarrito() { ajustes_base(); }
    ~GrillaCarrito() override { Regional::fijar(Regional::es_AR()); }
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};

TEST_F(GrillaCarrito, ColumnasYLineaDeTotales) {
    CarritoSuelto uno(1), dos(2);
    ASSERT_EQ(uno.grilla.Cols(), kColumnas);
    EXPECT_EQ(uno.grilla.ColHeading(kColArticulo), t("Artículo"));
    EXPECT_EQ(uno.grilla.ColHeading(kColProveedor), t("Proveedor"));
    for (int c = 0; c < kColumnas; ++c) EXPECT_EQ(uno.grilla.ColVisible(c), c <= kColImporte) << c;
    EXPECT_TRUE(uno.grilla.ColLocked(kColImporte));
    EXPECT_FALSE(uno.grilla.ColLocked(kColPrecio));
    // Every cart shows the article as written.
    EXPECT_EQ(uno.grilla.ColFormat(kColArticulo), ListGridCodigos::kFormatoTexto);
    EXPECT_EQ(dos.grilla.ColFormat(kColArticulo), ListGridCodigos::kFormatoTexto);
    EXPECT_TRUE(uno.grilla.TotalsLineShow());
    EXPECT_EQ(uno.grilla.TotalsLineCaption(kColCantidad), t("Cant. Art.:"));
    EXPECT_EQ(uno.grilla.TotalsLineCaption(kColImporte), t("Total:"));
}

TEST_F(GrillaCarrito, ImportesSeMuestranEnCentavosYSeGuardanSinRedondear) {
    CarritoSuelto c(1);
    c.agregar({"188,1237", "Cable", "819,36"});
    c.agregar({"1", "Ficha", "0,1"});
    c.agregar({"2", "Caja", "0,1"});
    recalcular_totales_carrito(c.grilla, c.total);
    // The cells keep the product as it came out; the column and its total line show cents.
    EXPECT_EQ(c.columna(kColImporte), (QStringList{t("154141,034832"), t("0,1"), t("0,2")}));
    const QString formato = c.grilla.ColFormat(kColImporte);
    EXPECT_EQ(ListGridFormato::formatear(c.grilla.CellText(0, kColImporte), formato), t("154141,03"));
    EXPECT_EQ(ListGridFormato::formatear(c.grilla.CellText(1, kColImporte), formato), t("0,10"));
    EXPECT_EQ(ListGridFormato::formatear(Numeros::texto_numero(c.grilla.TotalsCol(kColImporte)), formato), t("154141,33"));
    EXPECT_EQ(c.total.text(), t("154141,33"));
}

// The unit price is money: two decimals at least, the further ones an unrounded price keeps;
// "Cant. Art." is the sum of the quantities: 2,5 + 1,454 + 23 = 26,954.
TEST_F(GrillaCarrito, PrecioConCentavosYArticulosSumadosPorCantidad) {
    CarritoSuelto c(1);
    c.agregar({"2,5", "Cable (m)", "65,4"});
    c.agregar({"1,454", "Clavos (kg)", "645"});
    c.agregar({"23", "Tornillo", "0,3021"});
    recalcular_totales_carrito(c.grilla, c.total);
    const QString formato = c.grilla.ColFormat(kColPrecio);
    QStringList mostrados;
    for (int r = 0; r < c.grilla.Rows(); ++r) mostrados << ListGridFormato::formatear(c.grilla.CellText(r, kColPrecio), formato);
    EXPECT_EQ(mostrados, (QStringList{t("65,40"), t("645,00"), t("0,3021")}));
    EXPECT_EQ(c.columna(kColPrecio), (QStringList{t("65,4"), t("645"), t("0,3021")}));  // the cells keep their texts
    EXPECT_DOUBLE_EQ(c.grilla.TotalsCol(kColCantidad), 26.954);
}

TEST_F(GrillaCarrito, RecalculoEscribeImportesYElTotalQueSeCobra) {
    CarritoSuelto c(3), otro(4);
    otro.total.setText(t("sin tocar"));
    // An empty cart totals 0.
    recalcular_totales_carrito(c.grilla, c.total);
    EXPECT_EQ(c.total.text(), t("0,00"));

    c.agregar({"3", "Caño", "1234,5", "viejo"});
    c.agregar({"2", "Sin precio", "abc", "77"});
    c.agregar({"x", "Sin cantidad", "10", "5"});
    recalcular_totales_carrito(c.grilla, c.total);
    // Plain number text; lines that cannot be computed keep their amount.
    EXPECT_EQ(c.columna(kColImporte), (QStringList{t("3703,5"), t("77"), t("5")}));
    EXPECT_EQ(c.total.text(), t("3785,50"));
    EXPECT_EQ(otro.total.text(), t("sin tocar"));
    EXPECT_DOUBLE_EQ(c.grilla.TotalsCol(kColCantidad), 5);  // 3 + 2: the quantity that is no number counts 0

    // The total is rounded once, halves away from zero, as the sale charges it.
    for (const auto& [precio, esperado] : {std::pair{"0,125", "0,13"}, {"0,375", "0,38"}, {"-0,125", "-0,13"}, {"0,1249", "0,12"}}) {
        CarritoSuelto d(2);
        d.agregar({"1", "a", precio});
        recalcular_totales_carrito(d.grilla, d.total);
        EXPECT_EQ(d.total.text(), t(esperado)) << precio;
    }
}

TEST_F(GrillaCarrito, RecalculoConPuntoDecimal) {
    Regional::Formatos punto = Regional::es_AR();
    punto.separador_decimal = QLatin1Char('.');
    Regional::fijar(punto);
    CarritoSuelto c(1);
    c.agregar({"3", "Caño", "1234.5"});
    recalcular_totales_carrito(c.grilla, c.total);
    EXPECT_EQ(c.grilla.CellText(0, kColImporte), t("3703.5"));
    EXPECT_EQ(c.total.text(), t("3703.50"));
}

TEST_F(GrillaCarrito, EdicionesAceptadasYRechazadasPorColumna) {
    struct Caso {
        int columna;
        const char* valor;
        bool acepta;
    };
    const Caso casos[] = {
        {kColCantidad, "4", true},      {kColCantidad, "2,5", true},    {kColCantidad, "dos", false},
        {kColCantidad, "", false},      {kColPrecio, "", false},        {kColPrecio, "12,5", true},
        {kColPrecio, "12.5.1", false},  {kColArticulo, "", true},       {kColArticulo, "12,5", true},
    };
    for (const Caso& caso : casos) {
        DialogosGuion propios;
        CarritoSuelto c(2);
        c.agregar({"2", "Caño", "10", "20"});
        c.grilla.RowColSet(0, caso.columna);
        c.grilla.abrir_edicion(t(caso.valor));
        c.grilla.UpdateCell(false);
        const char* viejo = caso.columna == kColCantidad ? "2" : caso.columna == kColPrecio ? "10" : "Caño";
        EXPECT_EQ(c.grilla.CellText(0, caso.columna), t(caso.acepta ? caso.valor : viejo)) << caso.columna << caso.valor;
        if (caso.acepta) {
            EXPECT_TRUE(propios.llamadas.isEmpty());
            // Accepted: the cart is recalculated with the new value.
            const double cantidad = caso.columna == kColCantidad ? Numeros::a_numero(t(caso.valor)) : 2;
            const double precio = caso.columna == kColPrecio ? Numeros::a_numero(t(caso.valor)) : 10;
            EXPECT_EQ(c.grilla.CellValue(0, kColImporte).toDouble(), cantidad * precio) << caso.valor;
            EXPECT_FALSE(c.total.text().isEmpty());
        } else {
            // Refused as a number box refuses an entry that is no number, saying why.
            EXPECT_TRUE(propios.llamadas.isEmpty());
            ASSERT_EQ(propios.avisos.size(), 1);
            EXPECT_TRUE(propios.avisos[0].contains(t(*caso.valor ? "El número \"" : "La celda no puede quedar vacía.")))
                << propios.avisos[0].toStdString();
            EXPECT_TRUE(propios.avisos[0].contains(t("No se tomó lo escrito: la celda queda como estaba.")));
            // Refused: nothing recalculated.
            EXPECT_EQ(c.grilla.CellText(0, kColImporte), t("20"));
            EXPECT_TRUE(c.total.text().isEmpty());
        }
    }
}

// A price or a quantity typed in a cell forms the line's amount and the cart's total: an entry
// that makes either a figure no price carries is refused where it is typed, with the add
// dialog's reason, and the cart stays as it was. A quantity keeps every digit it is shown with.
TEST_F(GrillaCarrito, CeldasCercaDelLimiteDeUnPrecio) {
    const char* const kLimite = "tiene más de 12 cifras antes de la coma: ningún precio lleva un número tan grande";
    const struct {
        int columna;
        const char* valor;
        const char* motivo;   // empty: taken
        const char* total;    // the cart's total label afterwards
    } casos[] = {
        // Two lines of 600.000.000.000 each: the second one's price makes a total of 13 digits.
        {kColPrecio, "600000000000", "el total del carrito (1200000000000) ", "600000000001,00"},
        // A 12-digit quantity by 9832,35: an amount of 16 digits.
        {kColCantidad, "999999999999", "el importe de la línea (9832349999990167,65) ", "600000009832,35"},
        {kColCantidad, "0,5", "", "600000004916,18"},
        // Just under the bound: taken.
        {kColPrecio, "399999999999,99", "", "999999999999,99"},
        // Fourteen significant digits are kept and shown; more than fifteen are refused.
        {kColCantidad, "12345678,901234", "", "721387035944,55"},
        {kColCantidad, "1,1234567890123456", "la cantidad \"1,1234567890123456\" tiene más de 15 cifras", "600000009832,35"},
    };
    for (const auto& caso : casos) {
        DialogosGuion propios;
        CarritoSuelto c(1);
        c.agregar({"1", "Caño", "600000000000", "600000000000"});
        c.agregar({"1", "Tubo", caso.columna == kColCantidad ? "9832,35" : "1", caso.columna == kColCantidad ? "9832,35" : "1"});
        recalcular_totales_carrito(c.grilla, c.total);
        const QString antes = c.grilla.CellText(1, caso.columna);
        c.grilla.RowColSet(1, caso.columna);
        c.grilla.abrir_edicion(t(caso.valor));
        c.grilla.UpdateCell(false);
        const std::string donde = caso.valor;
        if (*caso.motivo) {
            ASSERT_EQ(propios.llamadas.size(), 1) << donde;
            EXPECT_TRUE(propios.llamadas[0].texto.startsWith(t("No se tomó lo escrito en la celda: ") + t(caso.motivo)))
                << propios.llamadas[0].texto.toStdString();
            if (caso.columna == kColPrecio) {
                EXPECT_TRUE(propios.llamadas[0].texto.contains(t(kLimite))) << donde;
            }
            EXPECT_EQ(c.grilla.CellText(1, caso.columna), antes) << donde;
        } else {
            EXPECT_TRUE(propios.llamadas.isEmpty()) << donde;
            EXPECT_EQ(c.grilla.CellText(1, caso.columna), t(caso.valor)) << donde;
            // Shown as written, every digit.
            EXPECT_EQ(ListGridFormato::formatear(c.grilla.CellText(1, caso.columna), c.grilla.ColFormat(caso.columna)),
                      caso.columna == kColCantidad ? t(caso.valor) : t("399999999999,99"))
                << donde;
        }
        EXPECT_EQ(c.total.text(), t(caso.total)) << donde;
        // The totals line is the label's figure.
        EXPECT_EQ(c.grilla.TotalsLineText(kColImporte), t(caso.total)) << donde;
    }
}

// The article text goes into a sale's text column: its edit box takes no more than that
// column stores, however much is pasted.
TEST_F(GrillaCarrito, ElArticuloTomaLoQueGuardaSuColumna) {
    CarritoSuelto c(1);
    c.agregar({"2", "Caño", "10", "20"});
    c.grilla.show();
    c.grilla.ForceCellEdit(0, kColArticulo);
    auto* caja = c.grilla.findChild<QLineEdit*>(t("txtEdit"));
    ASSERT_TRUE(caja && caja->isVisible());
    caja->selectAll();
    caja->insert(QString(32767, QLatin1Char('w')));
    ASSERT_TRUE(c.grilla.UpdateCell(false));
    EXPECT_EQ(c.grilla.CellText(0, kColArticulo), QString(Esquema_Clientes::kAnchoTexto, QLatin1Char('w')));
}

TEST_F(GrillaCarrito, TeclasDeCantidadYPrecioFiltradas) {
    CarritoSuelto c(1);
    c.agregar({"1", "Caño", "10"});
    struct Caso {
        int columna;
        int tecla;
        int queda;
    };
    for (const Caso& caso : {Caso{kColCantidad, '5', '5'}, Caso{kColCantidad, 'a', 0}, Caso{kColPrecio, ',', ','},
                             Caso{kColPrecio, '-', 0}, Caso{kColArticulo, 'a', 'a'}}) {
        c.grilla.RowColSet(0, caso.columna);
        int tecla = caso.tecla;
        c.grilla.eventos.EditKeyPress(caso.columna, tecla);
        EXPECT_EQ(tecla, caso.queda) << caso.columna << " " << char(caso.tecla);
    }
}

// Quantity and price typed into the cells with real keys, then Enter: the number meant, or
// the cell as it was when a key would change the number (a second comma is refused as typed).
TEST_F(GrillaCarrito, CeldasTecleadasGuardanElNumeroEscrito) {
    struct Caso {
        int columna;
        const char* teclas;
        const char* queda;
        const char* aviso;  // part of the first notice; nullptr when none
        const char* mensaje = nullptr;  // the message box shown, when one is
    };
    // A quantity of 0 is refused as the add dialog refuses it, by its message.
    const char* cero = "El valor del campo \"Cantidad a agregar\" no puede ser cero o menor que cero.";
    const Caso casos[] = {
        {kColCantidad, "2,5,5", "1", "más de una coma decimal"},
        {kColCantidad, "1,234,56", "1", "más de una coma decimal"},
        {kColCantidad, "1.234,56", "1234,56", nullptr},
        {kColCantidad, "12.5", "12,5", nullptr},
        {kColCantidad, "2,5", "2,5", nullptr},
        {kColCantidad, "-5", "1", "negativos"},
        {kColCantidad, "0", "1", nullptr, cero},
        {kColCantidad, "0,00", "1", nullptr, cero},
        {kColCantidad, "0.000", "1", nullptr, cero},
        {kColPrecio, "1.234", "1234", nullptr},
        {kColPrecio, "9x", "9", "solo dígitos"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.teclas);
        DialogosGuion propios;
        CarritoSuelto c(1);
        c.agregar({"1", "Caño", "10", "10"});
        c.grilla.show();
        QApplication::setActiveWindow(&c.grilla);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&c.grilla));
        c.grilla.ForceCellEdit(0, caso.columna);
        auto* caja = c.grilla.findChild<QLineEdit*>(t("txtEdit"));
        ASSERT_TRUE(caja && caja->hasFocus());
        for (const char* k = caso.teclas; *k; ++k) {
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco ? foco : &c.grilla, *k);
        }
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &c.grilla, Qt::Key_Return);
        if (c.grilla.EditPending()) c.grilla.UpdateCell(false);
        EXPECT_EQ(c.grilla.CellText(0, caso.columna), t(caso.queda));
        if (caso.aviso) {
            ASSERT_FALSE(propios.avisos.isEmpty());
            EXPECT_TRUE(propios.avisos[0].contains(t(caso.aviso))) << propios.avisos[0].toStdString();
        } else {
            EXPECT_TRUE(propios.avisos.isEmpty()) << propios.avisos.join(t(" | ")).toStdString();
        }
        if (caso.mensaje) {
            ASSERT_EQ(propios.llamadas.size(), 1);
            EXPECT_EQ(propios.llamadas[0].texto, t(caso.mensaje));
            EXPECT_EQ(propios.llamadas[0].titulo, t("Error en los datos ingresados"));
        } else {
            EXPECT_TRUE(propios.mensajes().isEmpty());
        }
    }
}

// A refused entry holds the cell only while the clerk goes on typing on it: Backspace,
// leaving the cell (another cell, another control) and a new edit (a double click, F2,
// Enter) start clean; the cell then takes "4".
TEST_F(GrillaCarrito, UnaEdicionNuevaEmpiezaSinElRechazoAnterior) {
    const auto teclear = [](Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); };
    struct Caso {
        const char* nombre;
        std::function<void(GrillaPrueba&, QLineEdit& otro_control)> despues;  // what the clerk does after the refusal
        const char* queda;
    };
    const Caso casos[] = {
        {"sigue tecleando", [](GrillaPrueba&, QLineEdit&) {}, "1"},
        {"Retroceso", [&](GrillaPrueba&, QLineEdit&) { teclear(Qt::Key_Backspace); }, "4"},
        {"doble clic en la misma celda", [](GrillaPrueba& g, QLineEdit&) { g.doble_clic(g.centro(0, kColCantidad)); }, "4"},
        {"F2", [&](GrillaPrueba&, QLineEdit&) { teclear(Qt::Key_F2); }, "4"},
        {"Enter", [&](GrillaPrueba&, QLineEdit&) { teclear(Qt::Key_Return); }, "4"},
        {"sale a otra celda y vuelve con doble clic",
         [](GrillaPrueba& g, QLineEdit&) {
             QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.centro(1, kColCantidad));
             g.doble_clic(g.centro(0, kColCantidad));
         },
         "4"},
        {"sale a otro control y vuelve con doble clic",
         [](GrillaPrueba& g, QLineEdit& otro_control) {
             QTest::mouseClick(&otro_control, Qt::LeftButton);
             EXPECT_TRUE(otro_control.hasFocus());
             g.doble_clic(g.centro(0, kColCantidad));
         },
         "4"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DialogosGuion propios;
        QWidget ventana;
        ventana.resize(820, 460);
        QLineEdit otro_control(&ventana);
        otro_control.move(0, 420);
        CarritoSuelto c(1);
        c.agregar({"1", "Caño", "10", "10"});
        c.agregar({"3", "Codo", "5", "15"});
        c.grilla.setParent(&ventana);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
        c.grilla.doble_clic(c.grilla.centro(0, kColCantidad));
        ASSERT_TRUE(c.grilla.EditPending());
        for (const char* k = "2,5,5"; *k; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
        // The second comma refuses the entry; the last "5", typed on, is refused too.
        ASSERT_EQ(propios.avisos.size(), 2);
        EXPECT_TRUE(propios.avisos[0].contains(t("más de una coma decimal")));
        EXPECT_TRUE(propios.avisos[1].startsWith(t("No se tomó lo escrito en la celda")));
        EXPECT_EQ(c.grilla.CellText(0, kColCantidad), t("1"));
        caso.despues(c.grilla, otro_control);
        QTest::keyClick(QApplication::focusWidget(), '4');
        teclear(Qt::Key_Return);
        if (c.grilla.EditPending()) c.grilla.UpdateCell(false);
        EXPECT_EQ(c.grilla.CellText(0, kColCantidad), t(caso.queda));
        EXPECT_TRUE(propios.mensajes().isEmpty());
    }
}

// A "$" in the quantity is no part of a number: it is dropped and the clerk reads why, through
// the real notice beside the cell, whether the cell was being edited or the key started it.
TEST_F(GrillaCarrito, UnSignoPesosEnLaCantidadSeAvisa) {
    // The real dialog service while the key is typed; the fixture's scripted one afterwards.
    struct DialogosReales {
        explicit DialogosReales(Dialogos& guion) : guion_(guion) { Dialogos::instalar(nullptr); }
        ~DialogosReales() { Dialogos::instalar(&guion_); }
        Dialogos& guion_;
    };
    for (const bool editando : {true, false}) {
        SCOPED_TRACE(editando);
        QToolTip::hideText();
        CarritoSuelto c(1);
        c.agregar({"1", "Caño", "10", "10"});
        c.grilla.resize(820, 300);
        c.grilla.show();
        QApplication::setActiveWindow(&c.grilla);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&c.grilla));
        QTest::mouseClick(c.grilla.viewport(), Qt::LeftButton, Qt::NoModifier, c.grilla.centro(0, kColCantidad));
        if (editando) c.grilla.doble_clic(c.grilla.centro(0, kColCantidad));
        {
            const DialogosReales reales(dialogos);
            QTest::keyClick(QApplication::focusWidget(), '$');
            QTest::qWait(20);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), t("Aquí se escriben solo dígitos y la coma decimal."));
        }
        if (c.grilla.EditPending()) c.grilla.UpdateCell(false);
        EXPECT_EQ(c.grilla.CellText(0, kColCantidad), t("1"));
        EXPECT_TRUE(dialogos.mensajes().isEmpty());
    }
    QToolTip::hideText();
}

TEST_F(GrillaCarrito, IvaMezcladoSeComparaComoNumero) {
    struct Caso {
        std::initializer_list<const char*> ivas;
        bool mezcla;
    };
    const Caso casos[] = {{{"21"}, false}, {{"21", "21,0"}, false}, {{"21", "21", "10,5"}, true}, {{}, false}};
    for (const Caso& caso : casos) {
        CarritoSuelto c(1);
        for (const char* iva : caso.ivas) c.agregar({"1", "a", "1", "1", iva});
        EXPECT_EQ(carrito_con_distintos_iva(c.grilla), caso.mezcla) << caso.ivas.size();
    }
}

}  // namespace
