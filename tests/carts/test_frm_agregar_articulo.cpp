// The add-article and units dialogs on a real main window (offscreen): opening from the
// panel's buttons, loading from the results row, the "Guardar" box, renaming the cart,
// adding into a cart and the shared units dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <vector>

#include "../pricelists/listas_busqueda_prueba.h"
#include "carritos_prueba.h"
#include "carts/carritos.h"
#include "carts/frm_agregar_articulo.h"
#include "carts/frm_agregar_udem.h"
#include "carts/tab_carritos.h"
#include "core/db_functions.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "support/dialogos_guion.h"

using namespace Carritos;
using namespace CarritosPrueba;

namespace {

// Each test runs against its own main window, with the cart tabs and the lists grid attached to
// it. The databases and the scripted message boxes are declared before the window, so they exist
// when the constructor body runs and are still alive while the window is torn down.
class FrmAgregarArticuloTest : public ::testing::Test {
protected:
    FrmAgregarArticuloTest() {
        // The hooks are globals shared by all tests in the process, so both sets are emptied
        // before the two that these tests need are filled in. Hooks and settings are in place
        // before the window is built, so whatever reads them during construction finds them.
        frmMain::enganches() = {};
        Carritos::enganches() = {};
        ajustes_base();
        ajustes({{"carritos", "1"}, {"IF_desc_art", "Descripción"}});
        Carritos::enganches().abrir_agregar_articulo = &abrir_agregar_articulo;
        frmMain::enganches().frmAgregarUdeM = &abrir_unidades_articulo;
        // The order matters: the window must exist before the two grids are attached to it, and
        // the lookups with de() come last, once there is something to find.
        ventana = std::make_unique<frmMain>();
        TabCarritos::Inicializar_ListGrid_carritos(*ventana);
        Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = Tab_Listas::ListasBusqueda::de(*ventana);
        carritos = CarritosVentana::de(*ventana);
    }
    ~FrmAgregarArticuloTest() override {
        // The window goes first, while the hooks it may call are still filled; only then are the
        // globals emptied for the next test. Otherwise the member would be released after this
        // body, with the hooks already gone.
        ventana.reset();
        frmMain::enganches() = {};
        Carritos::enganches() = {};
    }
    // Searches and makes the row of lists ID `id` current and selected.
    void elegir(const char* busqueda, const char* id) {
        ventana->TextBox_Buscar()->setText(t(busqueda));
        // 13 is the carriage return code, so the search runs as if Enter had been pressed in the
        // box, without sending a real key event.
        int tecla = 13;
        listas->TextBox_Buscar_KeyPress(tecla);
        ListGrid& g = *listas->DataGridViewListas();
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, 0) == t(id)) {
                // Being the current row and being selected are separate states of the grid, so
                // both are set. The first row whose column 0 matches ends the search.
                g.SetRow(r);
                g.SetRowSelected(r, true);
                return;
            }
        // FAIL() returns from this helper only. The test that called it is marked as failed but
        // goes on with its next line.
        FAIL() << "no row " << id;
    }
    // The file is read again on each call, so a check sees the lines written up to that moment.
    QString log() const { return QString::fromUtf8(bases.leer(t("Brisolvek.log"))); }
    // The cart number is set before show(), so the dialog already knows its cart when it loads.
    // show() does not block, unlike opening it from the cart's button, so the test can work on the
    // widgets directly. The caller owns the dialog and must let it go before the fixture releases
    // the window; a local variable in the test body does so.
    std::unique_ptr<frmAgregarArticulo> dialogo(int carrito) {
        auto d = std::make_unique<frmAgregarArticulo>(*ventana, ventana.get());
        d->boton = carrito;
        d->show();
        return d;
    }

    // Declaration order is construction order, and destruction runs backwards: keep these two
    // above the window. The two plain pointers below own nothing and are filled in the
    // constructor.
    ListasBusquedaPrueba bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    Tab_Listas::ListasBusqueda* listas = nullptr;
    CarritosVentana* carritos = nullptr;
};

TEST_F(FrmAgregarArticuloTest, BotonesHabilitadosYSinSeleccionNoAbre) {
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(carritos->carrito(n)->Command_add->isEnabled());
    EXPECT_TRUE(carritos->Command_add_carritoUnico()->isEnabled());
    ventana->TabChangos()->setCurrentIndex(0);
    // With the grid cleared there is no row to add, which is the case under test. Tab 0 was chosen
    // beforehand so that a jump to the cart's tab would show.
    listas->DataGridViewListas()->Clear();
    carritos->carrito(3)->Command_add->click();
    EXPECT_EQ(ventana->TabChangos()->currentIndex(), 0);
    // Looking through the window's children also finds a dialog that was created but is hidden.
    EXPECT_TRUE(ventana->findChildren<frmAgregarArticulo*>().isEmpty());
}

TEST_F(FrmAgregarArticuloTest, ConSeleccionAbreYLuegoMuestraElCarrito) {
    elegir("lampara led 12", "7");
    ventana->TabChangos()->setCurrentIndex(0);
    QString titulo;
    // The timer is queued before the click because the click opens a modal dialog and does not
    // return until it closes. The lambda runs inside that dialog's own event loop, reads it and
    // presses Command2 to let the click return. If no such dialog is active, titulo stays empty
    // and the check after the click fails.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<frmAgregarArticulo*>(QApplication::activeModalWidget())) {
            titulo = d->windowTitle();
            EXPECT_EQ(d->Text_artdesc->text(), t("lampara led 12 W"));
            d->Command2->click();
        }
    });
    carritos->carrito(2)->Command_add->click();
    EXPECT_EQ(titulo, t("Agregar Artículo al carrito de compras"));
    // The cart is shown although the dialog was cancelled: tab 2 is cart 2, and its grid is still
    // empty.
    EXPECT_EQ(ventana->TabChangos()->currentIndex(), 2);
    EXPECT_EQ(carritos->carrito(2)->grilla->Rows(), 0);
}

TEST_F(FrmAgregarArticuloTest, CargaUnidadesGuardadasYAgrega) {
    elegir("cable unipolar", "10");  // C5 of Luz: 12 units stored
    // Read from the panel before the dialog opens, so the dialog's price is compared with what the
    // user saw there.
    const QString precio = listas->panel()->TextBox_PLista_original->text();
    auto d = dialogo(3);
    EXPECT_EQ(d->text_articulos->text(), t("C5"));
    EXPECT_EQ(d->Text_pventa->text(), precio);  // a peso list: unrounded
    EXPECT_TRUE(d->Label_Dolares->text().isEmpty());
    EXPECT_EQ(d->cant_unidades->text(), t("12"));
    // Red marks a number of units that came from the database. Stepping it down from 12 to 11
    // makes it the user's own figure, and the text turns black.
    EXPECT_EQ(d->cant_unidades->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(d->cant_agregar->text(), t("1"));
    EXPECT_TRUE(d->Check_guardar->isEnabled());
    EXPECT_TRUE(d->Text_nombre_Carrito->isEnabled());
    d->ud_cant_unidades->bajar();
    EXPECT_EQ(d->cant_unidades->text(), t("11"));
    EXPECT_EQ(d->cant_unidades->palette().color(QPalette::Text), QColor(Qt::black));
    // A colour of its own on a background of its own: a dark desktop palette does not hide it.
    for (const QLineEdit* caja : {d->cant_unidades, d->Text_UM}) {
        const QPalette p = caja->palette();
        // qGray gives a brightness from 0 to 255, so a gap above 120 keeps text and background
        // readable whatever the desktop theme is.
        EXPECT_GT(std::abs(qGray(p.color(QPalette::Text).rgb()) - qGray(p.color(QPalette::Base).rgb())), 120) << caja->objectName().toStdString();
        EXPECT_EQ(p.color(QPalette::Base), QColor(Qt::white)) << caja->objectName().toStdString();
    }
    // An emptied quantity goes back to 1 at once, so the box is not left without a number.
    d->cant_agregar->setText(QString());
    EXPECT_EQ(d->cant_agregar->text(), t("1"));
    d->cant_agregar->setText(t("4"));
    d->cant_unidades->setText(t("6"));
    // Ticking the box makes Command1 do two things: add the line with quantity 4, and store 6 as
    // the article's units in place of the 12 loaded earlier.
    d->Check_guardar->setChecked(true);
    d->Command1->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const ListGrid& g = *carritos->carrito(3)->grilla;
    ASSERT_EQ(g.Rows(), 1);
    // The cart line takes the quantity to add, 4, and not the units per price, 6. The two boxes
    // are given different values so that a mix-up shows.
    EXPECT_EQ(g.CellText(0, kColCantidad), t("4"));
    EXPECT_EQ(g.CellText(0, kColCodigoProveedor), t("C5"));
    EXPECT_EQ(g.CellText(0, kColProveedor), t("Luz"));
    EXPECT_EQ(g.CellText(0, kColCodigo), t("10"));
    EXPECT_TRUE(carritos->carrito(3)->total->text().size() > 0);
    // Read back from the table by supplier and supplier code, the pair that identifies the stored
    // units.
    EXPECT_EQ(DB_Functions::obtener_valor(t("select unidades from Brisolvek_unidades_articulo where proveedor='Luz' and codigo='C5'"), t("cliente")),
              t("6"));
    EXPECT_TRUE(log().contains(t("Agregar Artículo - Se actualizo la cantidad de unidades por precio para el artículo Cable unipolar")));
}

// The quantity typed as a clerk types it, decimal point from the keypad, and Enter: the
// default button adds the article, as Enter does from the dialog's other boxes.
TEST_F(FrmAgregarArticuloTest, EnterEnLaCantidadAgregaElArticulo) {
    elegir("cable unipolar", "10");
    auto d = dialogo(2);
    // Key events depend on focus, so the dialog is made the active window and the test waits for
    // it. The check that follows also proves that the quantity box has the focus when the dialog
    // opens, with no click needed.
    QApplication::setActiveWindow(d.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    ASSERT_TRUE(d->cant_agregar->hasFocus());
    // Select all first, so that the 2 replaces the 1 the box opens with; otherwise the digits
    // would be added to it.
    QTest::keyClick(d->cant_agregar, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->cant_agregar, Qt::Key_2);
    // The keypad's point is typed as a period and must come out as the regional decimal comma,
    // giving "2,5".
    QTest::keyClick(d->cant_agregar, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(d->cant_agregar, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(d->cant_agregar->text(), t("2,5"));
    QTest::keyClick(d->cant_agregar, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    const ListGrid& g = *carritos->carrito(2)->grilla;
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, kColCantidad), t("2,5"));
    EXPECT_EQ(g.CellText(0, kColCodigoProveedor), t("C5"));
    // No message box was raised, so the amount was taken without a question or a warning.
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Cents of unit × cantidad, half a cent up, both given as the regional texts a person reads
// ("3546,24", "12,5"; at most two decimals each): the figure worked by hand.
QString centavos_por(const QString& unidad, const QString& cantidad) {
    // Turns a text into whole hundredths, so no floating point enters the expected figure. "12,5"
    // splits into "12" and "5"; the fraction is padded to "500", cut to "50", and gives 12 * 100 +
    // 50 = 1250. With no comma the fraction is "00", so "12" gives 1200. Thousands dots are not
    // handled here.
    const auto centesimos = [](const QString& texto) {
        const QStringList partes = texto.split(QLatin1Char(','));
        const QString fraccion = (partes.value(1) + QStringLiteral("00")).left(2);
        return partes[0].toLongLong() * 100 + fraccion.toLongLong();
    };
    // Hundredths times hundredths are ten-thousandths, so dividing by 100 leaves cents, and adding
    // 50 first rounds half a cent up. 0,01 × 0,5 gives 1 * 50 = 50, then (50 + 50) / 100 = 1 cent.
    // 3546,24 × 12,5 gives 354624 * 1250 = 443280000, then 4432800 cents, that is "44328,00".
    const long long diezmilesimos = centesimos(unidad) * centesimos(cantidad);
    const long long centavos = (diezmilesimos + 50) / 100;
    // The cents are padded to two digits with a zero, so 5 cents read "05" and not "5".
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// The amount beside "Cantidad a agregar" follows, key by key, the number the box will take
// when its entry ends ("12." is still 12, "1.234" is 1234), and Enter adds exactly that
// quantity, so the cart charges the amount that was shown.
TEST_F(FrmAgregarArticuloTest, ElImporteMostradoEsElDeLaCantidadQueSeAgrega) {
    // tomadas needs exactly one entry for each character of teclas, as both are walked with the
    // same index. In "1.234,56" the dot counts as a decimal point up to "1.23" (1,23) and becomes
    // a thousands separator once the third digit arrives (1234).
    const struct {
        const char* teclas;
        std::vector<const char*> tomadas;  // the number the box takes after each key
    } casos[] = {
        {"12.5", {"1", "12", "12", "12,5"}},
        {"1.234,56", {"1", "1", "1,2", "1,23", "1234", "1234", "1234,5", "1234,56"}},
        {"0.5", {"0", "0", "0,5"}},
    };
    elegir("cable unipolar", "10");
    // Each case adds to a cart of its own, so that cart holds a single line and its total is that
    // line's amount.
    int carrito = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        auto d = dialogo(carrito);
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        // The units are set before the unit price is read, as that text depends on them. The "
        // c/u" ending is removed so that centavos_por gets a bare number.
        d->cant_unidades->setText(t("1"));
        const QString unidad = d->Text_cantxprecio->text().remove(t(" c/u"));
        ASSERT_FALSE(unidad.isEmpty());
        ASSERT_TRUE(d->cant_agregar->hasFocus());
        QTest::keyClick(d->cant_agregar, Qt::Key_A, Qt::ControlModifier);
        const QString teclas = t(c.teclas);
        for (int i = 0; i < teclas.size(); ++i) {
            QTest::keyClicks(d->cant_agregar, teclas.mid(i, 1));
            const QString tomada = t(c.tomadas[static_cast<size_t>(i)]);
            // A quantity of 0 shows no amount at all rather than "0,00": typing "0.5" leaves the
            // label empty for "0" and "0." and fills it at the last key.
            EXPECT_EQ(d->total_por_articulos->text(), tomada == t("0") ? QString() : centavos_por(unidad, tomada))
                << "after " << teclas.left(i + 1).toStdString();
        }
        // Kept before Enter is pressed, so the cart's total is compared with what was on screen at
        // that moment.
        const QString mostrado = d->total_por_articulos->text();
        QTest::keyClick(d->cant_agregar, Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        const Carrito& destino = *carritos->carrito(carrito++);
        ASSERT_EQ(destino.grilla->Rows(), 1);
        EXPECT_EQ(destino.grilla->CellText(0, kColCantidad), t(c.tomadas.back()));
        EXPECT_TRUE(destino.total->text().contains(mostrado)) << destino.total->text().toStdString();
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Escape after typing a quantity asks before the quantity is lost; "No" (Enter) keeps the
// dialog; with nothing typed Escape closes at once.
TEST_F(FrmAgregarArticuloTest, EscapeConUnaCantidadEscritaPregunta) {
    const QString pregunta = t("Lo que escribió en esta ventana no se guardó y se perderá. ¿Desea cerrarla igual?");
    // abierto tells whether the dialog is still visible after Escape, and preguntas lists exactly
    // the messages expected, so an empty list also means that nothing was asked.
    const struct {
        const char* tecleado;
        QList<Dialogos::Respuesta> respuestas;
        QStringList preguntas;
        bool abierto;
    } casos[] = {
        {"", {}, {}, false},
        {"5", {Dialogos::Respuesta::No}, {pregunta}, true},
        {"5", {Dialogos::Respuesta::Si}, {pregunta}, false},
    };
    elegir("cable unipolar", "10");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + " " + std::to_string(c.respuestas.size()));
        // The record and the scripted answers are renewed before each dialog, so one case neither
        // sees the messages of the one before nor uses up its answers.
        dialogos.llamadas.clear();
        dialogos.respuestas = c.respuestas;
        auto d = dialogo(2);
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        ASSERT_TRUE(d->cant_agregar->hasFocus());
        // With no text to type, even the select-all is skipped, so the box stays as the dialog
        // left it.
        if (*c.tecleado) {
            QTest::keyClick(d->cant_agregar, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->cant_agregar, t(c.tecleado));
        }
        QTest::keyClick(d->cant_agregar, Qt::Key_Escape);
        EXPECT_EQ(dialogos.mensajes(), c.preguntas);
        EXPECT_EQ(d->isVisible(), c.abierto);
        // Whether the dialog stayed open or closed, Escape added no line to the cart.
        EXPECT_EQ(carritos->carrito(2)->grilla->Rows(), 0);
    }
}

TEST_F(FrmAgregarArticuloTest, RechazoDejaElDialogoAbierto) {
    elegir("lampara led 12", "7");
    auto d = dialogo(1);
    // Zero units per price would leave no valid price per unit, so Command1 must refuse it and
    // close nothing.
    d->cant_unidades->setText(t("0"));
    d->Command1->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("El valor del campo \"Cantidad de Unidades por Precio\" no puede ser cero o menor que cero.")});
    EXPECT_EQ(dialogos.llamadas.last().titulo, t("Error en los datos ingresados"));
    // The rejected value stays in the box for the user to correct; it is not replaced by a
    // default.
    EXPECT_EQ(d->cant_unidades->text(), t("0"));
    EXPECT_EQ(carritos->carrito(1)->grilla->Rows(), 0);
}

// A quantity whose amount, or the cart's total with it, no price can carry is refused when
// it is added, saying why: nothing reaches the cart, the dialog stays with the quantity to
// correct, and no error of the program's own shows while it is typed.
TEST_F(FrmAgregarArticuloTest, UnaCantidadCuyoImporteNoCabeNoAgregaNada) {
    elegir("cable unipolar", "10");
    QString unidad;
    {
        // A dialog opened only to read the unit price. The inner block releases it before the
        // cases open theirs.
        auto d = dialogo(1);
        unidad = d->Text_cantxprecio->text().remove(t(" c/u"));
    }
    ASSERT_FALSE(unidad.isEmpty());
    // A quantity whose amount alone fits, and twice over does not: 6·10^11 pesos' worth.
    const QString mitad = QString::number(static_cast<qint64>(6e11 / Numeros::a_numero(unidad)));
    // The two cases with mitad belong together: the same quantity is refused when the cart already
    // holds it and accepted in an empty cart, so the refusal comes from the cart's total and not
    // from the line's own amount. The first two write one number with and without thousands dots.
    const struct {
        QString cantidad;
        bool otra_antes;  // the cart holds the same quantity already
        bool agrega;
    } casos[] = {
        {t("999999999999"), false, false}, {t("999.999.999.999"), false, false}, {mitad, true, false}, {mitad, false, true},
    };
    int carrito = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cantidad.toStdString());
        // One cart is used up per case and the window has four, so a fifth case would need another
        // way to get an empty cart.
        ASSERT_LE(carrito, 4);
        const Carrito& destino = *carritos->carrito(carrito++);
        if (c.otra_antes) {
            auto previo = dialogo(destino.numero);
            // Here setText and a click are enough, since this dialog only puts the earlier line in
            // place; the typed entry is tested further down.
            previo->cant_agregar->setText(c.cantidad);
            previo->Command1->click();
            ASSERT_EQ(destino.grilla->Rows(), 1);
        }
        // Cleared after the earlier line is added, so what is counted below belongs to this
        // attempt alone.
        dialogos.llamadas.clear();
        // Lines and total are noted before the attempt. For the refused cases both must be the
        // same afterwards, whether the cart was empty or already had a line.
        const int lineas = destino.grilla->Rows();
        const QString antes = destino.total->text();
        auto d = dialogo(destino.numero);
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        QTest::keyClick(d->cant_agregar, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->cant_agregar, c.cantidad);
        // Even when the amount is already too large, typing raises no message; it comes only when
        // the quantity is added.
        EXPECT_TRUE(dialogos.llamadas.isEmpty()) << dialogos.mensajes().join(t("\n")).toStdString();
        QTest::keyClick(d->cant_agregar, Qt::Key_Return);
        if (c.agrega) {
            EXPECT_EQ(d->result(), QDialog::Accepted);
            EXPECT_TRUE(dialogos.llamadas.isEmpty());
            // The rest of the loop checks a refusal and does not apply to the accepted quantity.
            continue;
        }
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(destino.grilla->Rows(), lineas);
        EXPECT_EQ(destino.total->text(), antes);
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(t("No se agregó nada al carrito: "))) << dialogos.llamadas[0].texto.toStdString();
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(t("ningún precio lleva un número tan grande")));
    }
}

TEST_F(FrmAgregarArticuloTest, GuardarDeshabilitado) {
    // Each case changes one thing: nothing in the way, a value in admin_block, and an article
    // without a code, whose units could not be stored under one.
    const struct {
        const char* busqueda;
        const char* id;
        const char* bloqueo;
        bool habilitado;
    } casos[] = {
        {"lampara led 12", "7", "", true},
        {"lampara led 12", "7", "clave", false},
        {"pinza sin", "5", "", false},  // article without code
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        // Written in each case, even when empty, because the setting would otherwise carry over
        // from the case before: the third must be disabled by the missing code and not by a
        // leftover "clave". It is set before the dialog is built.
        ajustes({{"admin_block", c.bloqueo}});
        elegir(c.busqueda, c.id);
        auto d = dialogo(1);
        EXPECT_EQ(d->Check_guardar->isEnabled(), c.habilitado);
        // The box starts unticked in all three cases, so storing the units needs a deliberate
        // tick.
        EXPECT_FALSE(d->Check_guardar->isChecked());
    }
}

TEST_F(FrmAgregarArticuloTest, DolaresSinCotizacion) {
    // With the exchange rate empty, the dialog warns once on opening and goes on with a rate of 1
    // instead of failing. The rate is emptied before the search so that the row and the dialog see
    // the same setting.
    ajustes({{"Valor_Dolar", ""}});
    elegir("D'Angelo", "3");
    auto d = dialogo(1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("El valor de la cotización del dolar esta vacío. Por favor configurela.")});
    EXPECT_EQ(d->Label_Dolares->text(), t("El precio original en dólares. Tipo de cambio 1 USD = 1"));
    EXPECT_EQ(d->Text_pventa->text(), d->Text_pventa_display->text());  // rounded once more
}

TEST_F(FrmAgregarArticuloTest, RenombrarAlSalirDelNombre) {
    elegir("lampara led 12", "7");
    auto d = dialogo(2);
    EXPECT_EQ(d->Text_nombre_Carrito->text(), t("Carrito 2"));
    d->activateWindow();
    d->Text_nombre_Carrito->setFocus();
    // Unchanged: the setting, captions and log line all the same.
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    // The focus-out event is sent straight to the box, so the rename is triggered without
    // depending on whether the offscreen window really has the focus.
    QApplication::sendEvent(d->Text_nombre_Carrito, &salida);
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("nombre_carrito_2")), t("Carrito 2"));
    EXPECT_TRUE(log().contains(t("Agregar Artículo - Modificó el nombre del carrito 2 a Carrito 2")));
    // Changed, then "Cancelar" from the keyboard while the box has the focus.
    d->Text_nombre_Carrito->setFocus();
    d->Text_nombre_Carrito->setText(t("Obra Pérez"));
    // Cancelling the dialog does not undo the name. The box loses the focus as the dialog closes,
    // and that is enough to change the tab's caption, the add button, the setting and the log.
    d->reject();
    EXPECT_EQ(ventana->TabChangos()->tabText(2), t("Obra Pérez"));
    EXPECT_EQ(carritos->carrito(2)->Command_add->text(), t("Agregar a Obra Pérez"));
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("nombre_carrito_2")), t("Obra Pérez"));
    EXPECT_TRUE(log().contains(t("Agregar Artículo - Modificó el nombre del carrito 2 a Obra Pérez")));
    // Cart 1 also renames the single add button.
    auto uno = dialogo(1);
    renombrar_carrito(*carritos, 1, t("Mostrador"));
    // The button of the single-cart view serves cart 1, so it must follow that cart's name.
    EXPECT_EQ(carritos->Command_add_carritoUnico()->text(), t("Agregar a Mostrador"));
    // A cart with lines cannot be renamed here.
    carritos->carrito(4)->grilla->AddItem(linea({"1", "x", "1", "1"}));
    // The temporary dialog lives until the end of this statement, long enough to read the box.
    EXPECT_FALSE(dialogo(4)->Text_nombre_Carrito->isEnabled());
}

TEST_F(FrmAgregarArticuloTest, UnidadesCompartidoYModal) {
    elegir("lampara led 12", "7");
    // The panel's button reaches the dialog through the frmAgregarUdeM hook set in the fixture, so
    // this click tests that path as well.
    listas->panel()->Command_unudaddemedida->click();
    frmAgregarUdeM& compartido = frmAgregarUdeM::compartido(*ventana);
    ASSERT_TRUE(compartido.isVisible());
    EXPECT_FALSE(compartido.isModal());
    EXPECT_EQ(compartido.cant_unidades->text(), t("1"));
    // Typed but not yet saved. If the second click reloaded the article, this 12 would go back to
    // the stored value.
    compartido.cant_unidades->setText(t("12"));
    // Shown again while open: brought forward unchanged.
    listas->panel()->Command_unudaddemedida->click();
    EXPECT_EQ(compartido.cant_unidades->text(), t("12"));
    // The second click reused the dialog instead of creating another beside it.
    EXPECT_EQ(ventana->findChildren<frmAgregarUdeM*>().size(), 1);
    compartido.Command1->click();
    EXPECT_FALSE(compartido.isVisible());
    // Here Command1 is what stores the units, so the 12 is in the table only after that click.
    EXPECT_EQ(DB_Functions::obtener_valor(t("select unidades from Brisolvek_unidades_articulo where proveedor='Luz' and codigo='C2'"), t("cliente")),
              t("12"));
    EXPECT_TRUE(log().contains(t("Agregar Artículo - Se guardo la cantidad de unidades por precio para el artículo lampara led 12 W")));
    // The modal one from a right click: a new instance that reads the stored units.
    QString unidades;
    // Queued before the modal call, which blocks until Command2 closes the dialog. The units are
    // copied out here because the instance may be gone once the call returns.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<frmAgregarUdeM*>(QApplication::activeModalWidget())) {
            unidades = d->cant_unidades->text();
            d->Command2->click();
        }
    });
    abrir_unidades_articulo(*ventana, true);
    EXPECT_EQ(unidades, t("12"));
}

}  // namespace
