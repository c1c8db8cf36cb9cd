// The text completion helper: the word list, completion while typing and the drop-down list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "grid/clsautocomplete.h"
#include "support/base_listas_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

namespace {

// Fixture with a real window, since the tests type through QTest and read back the box, its
// selection and the list. Members are destroyed in reverse order: the completer goes first, while
// the window and the box it is attached to still exist. The box belongs to the window, which
// deletes it.
class Completado : public ::testing::Test {
protected:
    Completado() {
        ventana.resize(300, 200);
        caja = new QLineEdit(&ventana);
        caja->setGeometry(10, 10, 120, 24);
        ventana.show();
        caja->setFocus();
    }

    // Call once per test, before typing. The words go in first, then the box is attached; a test
    // that wants no list calls SetUseDropDownList(false) before this.
    void preparar(const QStringList& palabras) {
        for (const QString& p : palabras) completado.AddItem(p);
        completado.SetAutoCompleteTextbox(caja);
    }
    // Needs a list: DropDown() is null while the drop-down is switched off, and it is dereferenced
    // here without a check.
    QStringList entradas() const {
        QStringList lista;
        for (int i = 0; i < completado.DropDown()->count(); ++i) lista << completado.DropDown()->item(i)->text();
        return lista;
    }
    // isHidden() reads the list's own state, so the answer does not depend on whether the parent
    // window is on screen, as isVisible() would.
    bool lista_visible() const { return !completado.DropDown()->isHidden(); }
    void teclear(const char* texto) { QTest::keyClicks(caja, QString::fromUtf8(texto)); }

    QWidget ventana;
    QLineEdit* caja = nullptr;
    clsAutoComplete completado;
};

}  // namespace

TEST(ListaDePalabras, OrdenPorCodigoDeCaracterYRanurasDeVeinte) {
    clsAutoComplete c;
    c.AddItem(QStringLiteral("Pera"));
    c.AddItem(QStringLiteral("manzana"));
    c.AddItem(QStringLiteral("Banana"));
    c.AddItem(QString());
    c.AddItem(QStringLiteral("Pera"));
    c.AddItem(QStringLiteral("Desarmador de precisión largo"));
    // Capitals sort before lower case, so "manzana" comes after "Pera". The empty word is dropped,
    // the repeated "Pera" is kept, and the long one is cut to 20 characters: "Desarmador " is 11,
    // "de " makes 14 and "precis" fills the rest.
    EXPECT_EQ(c.GetList(), (QStringList{"Banana", "Desarmador de precis", "Pera", "Pera", "manzana"}));

    DialogosGuion dialogos;
    c.Cleartems();
    c.ShowList(QStringLiteral("Vacía"));
    // The number 2 is stored as the text "2" and sorts before "Uno". ShowList puts a line end
    // before each word and pads it to 20 characters, though GetList returns the words without
    // padding.
    c.AddItems({QStringLiteral("Uno"), 2});
    c.ShowList(QStringLiteral("Palabras"));
    EXPECT_EQ(dialogos.mensajes(), (QStringList{QStringLiteral("Vacía\r\n"), QStringLiteral("Palabras\r\n\r\n2                   "
                                                                                             "\r\nUno                 ")}));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Informacion);
}

TEST(ListaDePalabras, DesdeUnaConsultaDeLaBaseDeListas) {
    CarpetaTemporal carpeta;
    crear_base_listas({"CREATE TABLE marcas (a TEXT, b TEXT)", "INSERT INTO marcas VALUES ('Zeta', 'Alfa')",
                       "INSERT INTO marcas VALUES ('Beta', NULL)"});
    clsAutoComplete c;
    c.AddItemsQuery(QStringLiteral("SELECT a, b FROM marcas ORDER BY a DESC"));
    // Both columns of each row feed the same list, the NULL adds no word, and the list keeps its
    // own order whatever the ORDER BY says.
    EXPECT_EQ(c.GetList(), (QStringList{"Alfa", "Beta", "Zeta"}));
    // A query without rows leaves the words already loaded in place.
    c.AddItemsQuery(QStringLiteral("SELECT a FROM marcas WHERE a = 'nada'"));
    EXPECT_EQ(c.GetList().size(), 3);
}

TEST_F(Completado, EscribirCompletaYLaListaMuestraLasCoincidencias) {
    preparar({"Banana", "Banco", "Pera"});
    ASSERT_NE(completado.DropDown(), nullptr);
    EXPECT_EQ(completado.DropDown()->objectName(), QStringLiteral("lstDropDownAutoC1"));
    EXPECT_EQ(completado.DropDown()->parentWidget(), &ventana);
    // QRect::bottom() is the last row inside the box, 10 + 24 - 1 = 33, so the list starts at 34,
    // touching the box without covering it.
    EXPECT_EQ(completado.DropDown()->geometry().top(), caja->geometry().bottom() + 1);

    // The first match, "Banana", is completed in the case being typed. The added part stays
    // selected, so the next key replaces it.
    teclear("b");
    EXPECT_EQ(caja->text(), QStringLiteral("banana"));
    EXPECT_EQ(caja->selectedText(), QStringLiteral("anana"));
    EXPECT_EQ(entradas(), (QStringList{"Banana", "Banco"}));
    EXPECT_TRUE(lista_visible());

    teclear("a");
    EXPECT_EQ(caja->text(), QStringLiteral("banana"));
    EXPECT_EQ(caja->selectedText(), QStringLiteral("nana"));
    // The cursor stays after the two typed letters, with the selection running from there to the
    // end; the next key then continues the word.
    EXPECT_EQ(caja->cursorPosition(), 2);
    EXPECT_TRUE(lista_visible());

    teclear("n");
    EXPECT_EQ(caja->selectedText(), QStringLiteral("ana"));
    EXPECT_EQ(entradas(), (QStringList{"Banana", "Banco"}));

    // "banc" fits only "Banco", and a single match needs no list, so it hides while the completion
    // goes on.
    teclear("c");
    EXPECT_EQ(caja->text(), QStringLiteral("banco"));
    EXPECT_EQ(caja->selectedText(), QStringLiteral("o"));
    EXPECT_FALSE(lista_visible());
    // The suggestion keeps the stored spelling while the box still shows "banco"; TB_Validate
    // relies on that difference.
    EXPECT_EQ(completado.SugerenciaActual(), QStringLiteral("Banco"));

    // Leaving the box puts the word as stored.
    completado.TB_Validate();
    EXPECT_EQ(caja->text(), QStringLiteral("Banco"));
}

TEST_F(Completado, SeguirEscribiendoQuitaDeLaListaLasQueYaNoEmpiezanIgual) {
    preparar({"Casa", "Caso", "Cosa"});
    teclear("c");
    EXPECT_EQ(entradas(), (QStringList{"Casa", "Caso", "Cosa"}));
    teclear("a");  // follows the suggestion "Casa": "Cosa" leaves the list
    EXPECT_EQ(entradas(), (QStringList{"Casa", "Caso"}));
    EXPECT_TRUE(lista_visible());
}

TEST_F(Completado, UnaSolaCoincidenciaSinListaYSinCoincidenciaSeEscribeNormal) {
    preparar({"Alfa", "Beta"});
    teclear("a");
    EXPECT_EQ(caja->text(), QStringLiteral("alfa"));
    EXPECT_FALSE(lista_visible());

    // Emptying the box between steps starts a new word; otherwise the next letter would follow the
    // previous completion.
    caja->clear();
    teclear("x");
    EXPECT_EQ(caja->text(), QStringLiteral("x"));
    EXPECT_TRUE(completado.SugerenciaActual().isEmpty());
    EXPECT_FALSE(lista_visible());
    EXPECT_EQ(completado.DropDown()->count(), 0);

    caja->clear();
    teclear("b");
    ASSERT_EQ(completado.SugerenciaActual(), QStringLiteral("Beta"));
    // Backspace removes the selected "eta" and leaves "b". Completing again here would put the
    // suffix straight back, and the user could never delete it.
    QTest::keyClick(caja, Qt::Key_Backspace);
    EXPECT_TRUE(completado.SugerenciaActual().isEmpty());
    EXPECT_FALSE(lista_visible());
    EXPECT_EQ(caja->text(), QStringLiteral("b"));
}

TEST_F(Completado, SinListaDesplegableSoloCompletaLaCaja) {
    // Set before the box is attached, so no list widget is created. The findChild check below
    // confirms that the window has none, beyond the accessor returning null.
    completado.SetUseDropDownList(false);
    preparar({"Banana", "Banco"});
    EXPECT_EQ(completado.DropDown(), nullptr);
    EXPECT_EQ(ventana.findChild<QListWidget*>(QStringLiteral("lstDropDownAutoC1")), nullptr);
    teclear("ba");
    EXPECT_EQ(caja->text(), QStringLiteral("banana"));
    EXPECT_EQ(caja->selectedText(), QStringLiteral("nana"));

    completado.SetUseDropDownList(true);
    ASSERT_NE(completado.DropDown(), nullptr);
    // Switching off removes the list from the window at once: findChild no longer finds it, with
    // no event loop run in between.
    completado.SetUseDropDownList(false);
    EXPECT_EQ(ventana.findChild<QListWidget*>(QStringLiteral("lstDropDownAutoC1")), nullptr);
}

// The box, or its whole window with the list, destroyed while it has the focus and the
// completer lives on: the events the dying widgets still send (the focus leaving them)
// reach the completer when they are no box or list any more. The sanitizer build reports
// a cast of such a widget to a box; the completer then goes on with another box.
TEST(CompletadoQueSobrevive, LaCajaOSuVentanaMuerenAntes) {
    for (const bool ventanaEntera : {false, true}) {
        SCOPED_TRACE(ventanaEntera ? "la ventana con la caja y la lista" : "la caja sola");
        clsAutoComplete completado;
        completado.AddItems({QStringLiteral("Banana"), QStringLiteral("Banco"), QStringLiteral("Pera")});
        auto* ventana = new QWidget;
        ventana->resize(300, 200);
        // Also used for the replacement box. A child added to a window already on screen stays
        // hidden until its own show(), and a hidden widget cannot take the focus.
        const auto caja_nueva = [&] {
            auto* caja = new QLineEdit(ventana);
            caja->setGeometry(10, 10, 120, 24);
            completado.SetAutoCompleteTextbox(caja);
            caja->show();
            caja->setFocus();
            return caja;
        };
        QLineEdit* caja = caja_nueva();
        ventana->show();
        ventana->activateWindow();
        // Without an active window the box would not be the focus widget, and destroying it would
        // send no focus event, which is the case under test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
        ASSERT_EQ(QApplication::focusWidget(), caja);
        QTest::keyClicks(caja, QStringLiteral("ba"));
        ASSERT_EQ(completado.SugerenciaActual(), QStringLiteral("Banana"));
        ASSERT_FALSE(completado.DropDown()->isHidden());

        if (!ventanaEntera) {
            delete caja;
            EXPECT_EQ(completado.AutoCompleteTextbox(), nullptr);
            // The same completer takes a second box in the same window. Typing "p" gives "pera",
            // so the word list outlived the first box.
            caja = caja_nueva();
            ASSERT_EQ(QApplication::focusWidget(), caja);
            QTest::keyClicks(caja, QStringLiteral("p"));
            EXPECT_EQ(caja->text(), QStringLiteral("pera"));
        }
        // Takes the box and the list with it, as children of the window. Both accessors must then
        // answer null and not a dangling pointer.
        delete ventana;
        EXPECT_EQ(completado.AutoCompleteTextbox(), nullptr);
        EXPECT_EQ(completado.DropDown(), nullptr);
    }
}
