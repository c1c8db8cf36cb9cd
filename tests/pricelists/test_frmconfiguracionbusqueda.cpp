// The search settings dialog offscreen, over a fresh configuration store.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include "core/ini.h"
#include "pricelists/frmconfiguracionbusqueda.h"
#include "pricelists/opciones_busqueda.h"
#include "support/carpeta_temporal.h"

namespace {

using INI_Functions::grabar_parametro_ini;
using INI_Functions::leer_parametro_ini;

QString clave(const char* c) { return QString::fromLatin1(c); }

// Google Test builds the fixture again for each test, and carpeta with it. As a member it exists
// before the body runs and outlives the dialogs declared there.
class ConfiguracionBusquedaTest : public ::testing::Test {
protected:
    // findChild matches both the object name and the type and gives null otherwise, so a control
    // renamed in the dialog has to be renamed in these tests too.
    QCheckBox* casilla(FrmConfiguracionBusqueda& d, const char* nombre) { return d.findChild<QCheckBox*>(clave(nombre)); }
    QComboBox* lista(FrmConfiguracionBusqueda& d, const char* nombre) { return d.findChild<QComboBox*>(clave(nombre)); }
    CarpetaTemporal carpeta;
};

TEST_F(ConfiguracionBusquedaTest, AbrirYCerrarNoEscribeNada) {
    grabar_parametro_ini(QStringLiteral("busqueda_cantidad_resultados"), QStringLiteral("1"));
    grabar_parametro_ini(QStringLiteral("busqueda_cantidad_resultados_combo"), QStringLiteral("50"));
    grabar_parametro_ini(QStringLiteral("busqueda_search"), QStringLiteral("1"));
    // Taken after the three writes above, so that a difference at the end can only come from the
    // dialog.
    const QByteArray antes = carpeta.leer(QStringLiteral("Config.zvqa"));
    {
        // The inner block destroys the dialog before the file is compared, so a write made while
        // closing would show as well.
        FrmConfiguracionBusqueda dialogo;
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Parámetros de configuración de la Búsqueda"));
        EXPECT_TRUE(casilla(dialogo, "Check_cantidad_resultados")->isChecked());
        EXPECT_EQ(lista(dialogo, "Combo_cantidad_resultados")->currentText(), QStringLiteral("50"));
        EXPECT_TRUE(lista(dialogo, "Combo_cantidad_resultados")->isEnabled());
        // This list's own box has no stored value here, so it stays unchecked and the list
        // disabled.
        EXPECT_FALSE(lista(dialogo, "Combo_limite_caracteres")->isEnabled());
        dialogo.findChild<QPushButton*>(QStringLiteral("cmd_volver"))->click();
        // A dialog's result starts as Rejected, so Accepted shows that the button closed it.
        EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    }
    EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")), antes);
}

TEST_F(ConfiguracionBusquedaTest, CadaCasillaGuardaSuClaveYMuestraSuImagen) {
    FrmConfiguracionBusqueda dialogo;
    const auto& opciones = Opciones_Busqueda::opciones();
    ASSERT_EQ(opciones.size(), 11);
    for (int i = 0; i < opciones.size(); ++i) {
        // The option's place in the table is also the index imagen_mostrada takes, so the order of
        // the options matters.
        const auto& o = opciones.at(i);
        QCheckBox* c = casilla(dialogo, o.casilla);
        ASSERT_NE(c, nullptr) << o.casilla;
        EXPECT_EQ(c->text(), o.titulo);
        EXPECT_EQ(dialogo.imagen_mostrada(i), o.imagen_sin_marcar) << o.casilla;
        c->click();
        // The click itself stores the value; nothing has to be confirmed or closed first.
        EXPECT_EQ(leer_parametro_ini(clave(o.clave)), QStringLiteral("1")) << o.clave;
        EXPECT_EQ(dialogo.imagen_mostrada(i), o.imagen_marcada);
        // Pictures go in pairs, the odd one for a checked box: option 0 has 1 and 2, option 10 has
        // 21 and 22.
        EXPECT_EQ(dialogo.imagen_mostrada(i), 2 * i + 1);
        c->click();
        EXPECT_EQ(leer_parametro_ini(clave(o.clave)), QStringLiteral("0")) << o.clave;
        EXPECT_EQ(dialogo.imagen_mostrada(i), 2 * i + 2);
    }
}

TEST_F(ConfiguracionBusquedaTest, LasListasGuardanSuTextoSegunSuCasilla) {
    grabar_parametro_ini(QStringLiteral("busqueda_cantidad_resultados"), QStringLiteral("1"));
    // Starting at 10 makes the choice of 25 below a real change; a combo box does not signal a
    // change to the entry it already shows.
    grabar_parametro_ini(QStringLiteral("busqueda_cantidad_resultados_combo"), QStringLiteral("10"));
    FrmConfiguracionBusqueda dialogo;
    QCheckBox* resultados = casilla(dialogo, "Check_cantidad_resultados");
    QComboBox* cantidad = lista(dialogo, "Combo_cantidad_resultados");
    EXPECT_EQ(cantidad->count(), 8);

    cantidad->setCurrentText(QStringLiteral("25"));
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_cantidad_resultados_combo")), QStringLiteral("25"));
    resultados->click();
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_cantidad_resultados")), QStringLiteral("0"));
    EXPECT_FALSE(cantidad->isEnabled());
    // Unchecking disables the list but keeps its stored number, ready for when the box is checked
    // again.
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_cantidad_resultados_combo")), QStringLiteral("25"));
    resultados->click();
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_cantidad_resultados")), QStringLiteral("1"));
    EXPECT_TRUE(cantidad->isEnabled());

    // This list stores its text even while its box is unchecked and the list disabled.
    lista(dialogo, "Combo_limite_caracteres")->setCurrentText(QStringLiteral("5"));
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_limite_caracteres_combo")), QStringLiteral("5"));

    // The shortcut list is stored only through its box.
    QCheckBox* atajo = casilla(dialogo, "Check_search");
    QComboBox* teclas = lista(dialogo, "Combo_Search");
    atajo->click();
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_search_combo")), QStringLiteral("Escape (ESC)"));
    teclas->setCurrentText(QStringLiteral("Fin (END)"));
    // The box is already checked, yet the new choice is not stored: the key keeps the text from
    // the last click.
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_search_combo")), QStringLiteral("Escape (ESC)"));
    // The first click unchecks the box and the second checks it again; only after the pair is the
    // stored text looked at.
    atajo->click();
    atajo->click();
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("busqueda_search_combo")), QStringLiteral("Fin (END)"));
}

TEST_F(ConfiguracionBusquedaTest, UnValorGuardadoQueNoEsNumeroDejaLaCasillaComoEstaba) {
    // A valid value beside the two bad ones shows that these do not stop the other options from
    // loading.
    grabar_parametro_ini(QStringLiteral("busqueda_buscar_en_comentarios"), QStringLiteral("1"));
    grabar_parametro_ini(QStringLiteral("busqueda_ortografia"), QStringLiteral("sí"));
    grabar_parametro_ini(QStringLiteral("busqueda_limite_caracteres_combo"), QStringLiteral("x"));
    const QByteArray antes = carpeta.leer(QStringLiteral("Config.zvqa"));
    FrmConfiguracionBusqueda dialogo;
    EXPECT_TRUE(casilla(dialogo, "Check_buscar_comentarios")->isChecked());
    // Option 10 checked: 2*10+1 = 21. Option 3 below is unchecked: 2*3+2 = 8.
    EXPECT_EQ(dialogo.imagen_mostrada(10), 21);
    EXPECT_FALSE(casilla(dialogo, "Check_ortografia")->isChecked());
    EXPECT_EQ(dialogo.imagen_mostrada(3), 8);
    EXPECT_FALSE(casilla(dialogo, "Check_terminos_similares")->isChecked()) << "an empty key keeps the box unchecked";
    EXPECT_EQ(lista(dialogo, "Combo_limite_caracteres")->currentText(), QStringLiteral("3"));
    // Opening the dialog does not replace the unusable values in the store.
    EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")), antes);

    struct Caso {
        const char* valor;
        std::optional<bool> estado;
    };
    // Only "0" and "1" give a state; even the number 2 gives none. An empty optional differs from
    // false, so "" is told apart from a stored "0".
    for (const Caso& c : {Caso{"0", false}, Caso{"1", true}, Caso{"", std::nullopt}, Caso{"2", std::nullopt}, Caso{"abc", std::nullopt}})
        EXPECT_EQ(Opciones_Busqueda::estado_guardado(QString::fromUtf8(c.valor)), c.estado) << c.valor;
}

}  // namespace
