// The configuration page's two catalogue buttons: placed once, in the row of the page's
// other setting buttons, each opening its own catalogue.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QTimer>

#include "accounts/botones_catalogos.h"
#include "accounts/frmdestinosdepago.h"
#include "accounts/frmmediosdepago.h"
#include "pricelists/ubicacion_cuadro_reglas.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

namespace {

// Checks that two catalogue buttons land on the main window's configuration page and that clicking
// each one opens the right dialog. The fixture builds a real frmMain over demo databases and runs
// Tab_Listas::ubicar_cuadro_reglas on it before a test calls Botones_Catalogos::ubicar. The table
// returned by frmMain::enganches() outlives a window, so it is emptied before the window is built
// and again after it is destroyed, keeping one test's hooks out of the next.
class BotonesCatalogosTest : public ::testing::Test {
protected:
    BotonesCatalogosTest() {
        frmMain::enganches() = {};
        ventana = std::make_unique<frmMain>();
        Tab_Listas::ubicar_cuadro_reglas(*ventana);
    }
    ~BotonesCatalogosTest() override {
        ventana.reset();
        frmMain::enganches() = {};
    }
    QWidget* pagina() const { return ventana->pagina_SSTab1(frmMain::kConfiguracion); }
    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
};

TEST_F(BotonesCatalogosTest, SeUbicanUnaVezJuntoAlBotonDeBusqueda) {
    Botones_Catalogos::ubicar(*ventana);
    Botones_Catalogos::ubicar(*ventana);
    const struct {
        const char* nombre;
        const char* rotulo;
    } casos[] = {{"Command_configurarmediosdepago", "Configurar Medios de Pago"},
                 {"Command_destinos_pago", "Configurar Destinos de Dinero"}};
    auto* busqueda = pagina()->findChild<QPushButton*>(QStringLiteral("Command_configurarBusqueda"));
    ASSERT_NE(busqueda, nullptr);
    for (const auto& c : casos) {
        const auto botones = pagina()->findChildren<QPushButton*>(QString::fromLatin1(c.nombre));
        // ubicar ran twice above, so a second call that added its buttons again would give 2 here.
        ASSERT_EQ(botones.size(), 1) << c.nombre;
        EXPECT_EQ(botones.first()->text(), QString::fromUtf8(c.rotulo));
        bool enLaFila = false;
        // indexOf gives -1 for a widget the layout does not hold directly, so both must sit in the
        // same box layout; being on the same page is not enough.
        for (QBoxLayout* fila : pagina()->findChildren<QBoxLayout*>())
            enLaFila |= fila->indexOf(busqueda) >= 0 && fila->indexOf(botones.first()) >= 0;
        EXPECT_TRUE(enLaFila) << c.nombre;
    }
}

TEST_F(BotonesCatalogosTest, CadaBotonAbreSuCatalogo) {
    Botones_Catalogos::ubicar(*ventana);
    const struct {
        const char* boton;
        const char* dialogo;
    } casos[] = {{"Command_configurarmediosdepago", "frmMediosDePago"}, {"Command_destinos_pago", "FrmDestinosDePago"}};
    for (const auto& c : casos) {
        QString abierto;
        // Queued before the click because a modal dialog holds click() until it closes: the timer
        // fires inside the dialog's own event loop, notes its class and closes it.
        QTimer::singleShot(0, [&abierto] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                abierto = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        pagina()->findChild<QPushButton*>(QString::fromLatin1(c.boton))->click();
        EXPECT_EQ(abierto, QString::fromLatin1(c.dialogo)) << c.boton;
    }
}

}  // namespace
