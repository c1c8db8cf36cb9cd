// The "Clientes / Prov." tab of the main window offscreen, with the tab's calls
// registered as the program registers them: searching, loading a record into the panel,
// the field rules, saving and deleting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "accounts/frmagregarcliente.h"
#include "accounts/tab_clipro.h"
#include "core/db_functions.h"
#include "grid/listgrid.h"
#include "platform/comprobacion_salida.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"
#include "support/descuentos_prueba.h"

namespace {

using Respuesta = Dialogos::Respuesta;

// The caller names the columns as one comma-separated text and must pass the values in that same
// order and number. Returns the highest ID, read right after the insert.
qint64 registrar(const QString& columnas, const DB_Functions::Parametros& valores) {
    QStringList marcas;
    // One mark for each value, so three values give "?,?,?".
    for (int i = 0; i < valores.size(); ++i) marcas << QStringLiteral("?");
    EXPECT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_clientes (") + columnas + QStringLiteral(") VALUES (") + marcas.join(',') + QLatin1Char(')'),
        QStringLiteral("Internal"), valores));
    return valor_interno(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_clientes")).toLongLong();
}

// Each test gets a newly built window with three records behind it. The steps in the constructor
// keep an order: the tab's calls are registered and the records stored first, and only then is the
// window built and loaded.
class TabCliproTest : public ::testing::Test {
protected:
    TabCliproTest() {
        // The calls live in one place shared by all windows, so whatever an earlier test
        // registered is dropped first.
        frmMain::enganches() = {};
        tab_clipro::enganchar(frmMain::enganches());
        // A supplier as the lists import registers it, and two clients.
        registrar(QStringLiteral("NOMBRE, BORRABLE, TIPO_RECORD"), {"Distribuidora Ñandú", "N", "Proveedor Mercadería"});
        // The stored kind "DNI" does not fit a registered taxpayer on purpose: the tests use it to
        // see the panel show "CUIT" instead.
        registrar(QStringLiteral("NOMBRE, CUIT, TIPO, TIPO_DOC, TIPO_RECORD, DESCUENTO, TELEFONO"),
                  {"García Inés", "30111222", "I - IVA RESPONSABLE INSCRIPTO", "DNI", "Cliente", 5.0, "4444-5555"});
        registrar(QStringLiteral("NOMBRE, CUIT, TIPO, TIPO_DOC, TIPO_RECORD, DESCUENTO"),
                  {"Zapata Luis", "20-12345678-6", "F - CONSUMIDOR FINAL", "DNI", "Cliente", 0.0});
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
    }
    ~TabCliproTest() override {
        // The window goes before the calls are cleared, so it never outlives the registrations it
        // was loaded with. Clearing them keeps them from leaking into tests of other fixtures.
        ventana.reset();
        frmMain::enganches() = {};
    }
    // The reference belongs to the window and is valid only while ventana holds it.
    const ControlesClipro& c() const { return ventana->clipro(); }
    // Searches as a user does, through the controls; kind and text must be in place before the
    // click, which starts the search.
    void buscar(const QString& tipo, const QString& texto) {
        c().Combo_clienteoproveedor->setCurrentText(tipo);
        c().Text_clienteproveedorbuscar->setText(texto);
        c().Command_buscarClipro->click();
    }

    // Members are destroyed in reverse order, so the bases declared first outlast the script of
    // dialogs and the window.
    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
};

TEST_F(TabCliproTest, AlInicioElPanelEstaVacioYSalvarSoloPideUnaSeleccion) {
    EXPECT_TRUE(c().Command_addClipro->isEnabled());
    EXPECT_TRUE(c().Command_buscarClipro->isEnabled());
    EXPECT_EQ(c().Combo_clienteoproveedor->count(), 4);
    EXPECT_EQ(c().Combo_tipoivaCliente->count(), 7);
    EXPECT_EQ(c().Combo_tipoivaCliente->currentText(), QStringLiteral("F - CONSUMIDOR FINAL"));
    EXPECT_EQ(c().ListGrid_clipro->Cols(), 8);
    EXPECT_EQ(c().ListGrid_clipro->Rows(), 0);
    // Save starts enabled with nothing loaded, and a click then only asks for a selection. After a
    // search it behaves otherwise: it stays disabled until a field changes.
    EXPECT_TRUE(c().Command_clipro_salvar->isEnabled());
    EXPECT_FALSE(c().Command_clipro_borrar->isEnabled());

    c().Command_clipro_salvar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Seleccione un cliente / proveedor a modificar.")});
    // Zapata holds the only zero discount: García has 5 and the supplier was stored without one.
    // An unwanted save of the empty panel as zero over either of them would raise the count.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE DESCUENTO = 0")), QStringLiteral("1"));
}

TEST_F(TabCliproTest, SinSusLlamadasLosControlesDeLaSolapaQuedanDeshabilitados) {
    // The fixture's own window was loaded with the calls registered, so they are removed and a
    // second window is built to see the tab without them.
    frmMain::enganches() = {};
    frmMain sola;
    sola.cargar();
    EXPECT_FALSE(sola.clipro().Command_addClipro->isEnabled());
    EXPECT_FALSE(sola.clipro().Command_buscarClipro->isEnabled());
    EXPECT_FALSE(sola.clipro().Text_clienteproveedorbuscar->isEnabled());
    EXPECT_FALSE(sola.clipro().Command_clipro_borrar->isEnabled());
}

TEST_F(TabCliproTest, EnterEnLaBusquedaLlenaLaGrillaYCargaLaPrimeraFila) {
    // No kind is picked here, so the list's initial entry has to be one that finds clients.
    c().Text_clienteproveedorbuscar->setText(QStringLiteral("GARCÍA"));
    QTest::keyClick(c().Text_clienteproveedorbuscar, Qt::Key_Return);
    ListGrid& g = *c().ListGrid_clipro;
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, 2), QStringLiteral("García Inés"));
    EXPECT_EQ(c().Text_razonsocialcliente->text(), QStringLiteral("García Inés"));
    EXPECT_EQ(c().TextBox_telefono->text(), QStringLiteral("4444-5555"));
    // The stored 5.0 is shown without decimals.
    EXPECT_EQ(c().TextBox_descuentoCliente->text(), QStringLiteral("5"));
    EXPECT_FALSE(c().Text_tipocliente->isEnabled());
    // Filling the panel from the record must not count as an edit, or Save would be enabled with
    // nothing to save.
    EXPECT_FALSE(c().Command_clipro_salvar->isEnabled());
    EXPECT_TRUE(c().Command_clipro_borrar->isEnabled());
    // The document-kind rule: a stored "DNI" beside a registered taxpayer shows "CUIT", locked.
    EXPECT_EQ(c().Combo_tipodocCliente->currentText(), QStringLiteral("CUIT"));
    EXPECT_FALSE(c().Combo_tipodocCliente->isEnabled());

    // Only a final consumer chooses the kind.
    c().Combo_tipoivaCliente->setCurrentText(QStringLiteral("F - CONSUMIDOR FINAL"));
    EXPECT_TRUE(c().Combo_tipodocCliente->isEnabled());
    // Changing the condition is the first edit since the record was loaded, and it enables Save.
    EXPECT_TRUE(c().Command_clipro_salvar->isEnabled());
    c().Combo_tipodocCliente->setCurrentText(QStringLiteral("DNI"));
    // Leaving the final consumer undoes the "DNI" just chosen: the kind goes back to "CUIT" and is
    // locked again.
    c().Combo_tipoivaCliente->setCurrentText(QStringLiteral("M - RESPONSABLE MONOTRIBUTO"));
    EXPECT_EQ(c().Combo_tipodocCliente->currentText(), QStringLiteral("CUIT"));
    EXPECT_FALSE(c().Combo_tipodocCliente->isEnabled());
}

TEST_F(TabCliproTest, UnProveedorDeLaImportacionCargaSinDescuentoNiBorrarYSeGuardaConCero) {
    buscar(QStringLiteral("Proveedor Mercadería"), QString());
    ASSERT_EQ(c().ListGrid_clipro->Rows(), 1);
    EXPECT_EQ(c().Text_tipocliente->text(), QStringLiteral("Proveedor Mercadería"));
    // The supplier was registered with neither a document kind nor a tax condition; the panel
    // shows the defaults for both.
    EXPECT_EQ(c().Combo_tipodocCliente->currentText(), QStringLiteral("CUIT"));
    EXPECT_EQ(c().Combo_tipoivaCliente->currentText(), QStringLiteral("F - CONSUMIDOR FINAL"));
    EXPECT_TRUE(c().TextBox_descuentoCliente->text().isEmpty());
    EXPECT_FALSE(c().TextBox_descuentoCliente->isEnabled());
    EXPECT_FALSE(c().Label_descuentoCliente->isEnabled());
    // The record carries BORRABLE "N", so it cannot be deleted from the panel.
    EXPECT_FALSE(c().Command_clipro_borrar->isEnabled());

    c().TextBox_domicilioCliente->setText(QStringLiteral("Ruta 3 km 40"));
    ASSERT_TRUE(c().Command_clipro_salvar->isEnabled());
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    dialogos.respuestas = {Respuesta::Si};
    c().Command_clipro_salvar->click();
    // Message 0 is the question and message 1 the confirmation. value(1) gives an empty text if
    // the second never came, so the test fails cleanly instead of reading past the list.
    EXPECT_EQ(dialogos.mensajes().value(1), QStringLiteral("Se modificaron los datos seleccionados."));
    // Saving makes the shown defaults permanent: the blank discount is stored as zero and the kind
    // as "CUIT". The "N" has to survive the save, otherwise the supplier would become deletable.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO || '|' || DIRECCION || '|' || TIPO_DOC || '|' || BORRABLE FROM Brisolvek_clientes "
                                   "WHERE NOMBRE = 'Distribuidora Ñandú'")),
              QStringLiteral("0.0|Ruta 3 km 40|CUIT|N"));
    EXPECT_FALSE(c().Command_clipro_salvar->isEnabled());
}

TEST_F(TabCliproTest, UnDescuentoConComaSeGuardaYLaGrillaConservaSuTexto) {
    buscar(QStringLiteral("Cliente"), QStringLiteral("Luis 20"));
    ListGrid& g = *c().ListGrid_clipro;
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(c().Combo_tipodocCliente->currentText(), QStringLiteral("DNI"));
    c().Text_razonsocialcliente->setText(QStringLiteral("Zapata Luis Ángel"));
    c().TextBox_descuentoCliente->setText(QStringLiteral("7,5"));
    // setText does not move the focus, so the check made on leaving the box is called directly.
    EXPECT_TRUE(ComprobacionSalida::comprobar(c().TextBox_descuentoCliente));
    dialogos.respuestas = {Respuesta::Si};
    c().Command_clipro_salvar->click();
    // The question quotes the name as now typed in the panel, not the stored one, and names the
    // document by the kind selected there.
    EXPECT_EQ(dialogos.mensajes().value(0),
              QStringLiteral("¿Está seguro que modificar los datos de 'Zapata Luis Ángel' con DNI '20-12345678-6'? Los datos asociados a "
                             "las facturas ya cargadas al sistema no se veran impactados."));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO || '|' || NOMBRE FROM Brisolvek_clientes WHERE CUIT = '20-12345678-6'")),
              QStringLiteral("7.5|Zapata Luis Ángel"));
    // Saving does not refresh the row: the grid keeps the old name although the table already has
    // the new one.
    EXPECT_EQ(g.CellText(0, 2), QStringLiteral("Zapata Luis"));
}

TEST_F(TabCliproTest, ElDescuentoNoNumericoRetieneElFocoSinMensajeYFueraDeRangoConElSuyo) {
    buscar(QStringLiteral("Cliente"), QStringLiteral("Zapata"));
    // An empty or non-numeric text holds the focus silently; the dialogs are checked after the
    // loop to confirm that nothing was shown.
    for (const char* texto : {"", "abc"}) {
        c().TextBox_descuentoCliente->setText(QString::fromLatin1(texto));
        EXPECT_FALSE(ComprobacionSalida::comprobar(c().TextBox_descuentoCliente)) << texto;
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    // Both limits are accepted, 0 as well as 100; in the loop below, "100,01" is already too much.
    for (const char* texto : {"0", "7,5", "100"}) {
        c().TextBox_descuentoCliente->setText(QString::fromLatin1(texto));
        EXPECT_TRUE(ComprobacionSalida::comprobar(c().TextBox_descuentoCliente)) << texto;
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    for (const char* texto : {"150", "-5", "100,01"}) {
        // Cleared on each turn so that the comparison below sees exactly one message for each
        // text.
        dialogos.llamadas.clear();
        c().TextBox_descuentoCliente->setText(QString::fromLatin1(texto));
        EXPECT_FALSE(ComprobacionSalida::comprobar(c().TextBox_descuentoCliente)) << texto;
        EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("El valor del descuento cliente tiene que ser positivo y menor de 100.")})
            << texto;
    }
    dialogos.llamadas.clear();

    // A number that fails its kind's check is emptied; the focus moves on.
    c().TextBox_doccliente->setText(QStringLiteral("123"));
    // Zapata's kind is "DNI", so "123" is judged as one and fails. Unlike the discount, the check
    // still returns true: the box is emptied and the focus is free to go.
    EXPECT_TRUE(ComprobacionSalida::comprobar(c().TextBox_doccliente));
    EXPECT_TRUE(c().TextBox_doccliente->text().isEmpty());
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("El DNI ingresado es Incorrecto. Controle que sea un valor numeríco.")});
}

// A client's discount above 100, typed or pasted in the panel: refused on leaving the box and
// by every "Salvar" click after it, before the question; the stored discount stays.
TEST_F(TabCliproTest, UnDescuentoSobreCienNoSeGuardaNiConSalvar) {
    using namespace DescuentosPrueba;
    const QString mensaje = QStringLiteral("El valor del descuento cliente tiene que ser positivo y menor de 100.");
    a_la_vista(c().TextBox_descuentoCliente);
    // The checks on hasFocus need an active window, so the test stops here if it cannot get one.
    ASSERT_TRUE(activar(*ventana));
    buscar(QStringLiteral("Cliente"), QStringLiteral("García"));
    ASSERT_EQ(c().TextBox_descuentoCliente->text(), QStringLiteral("5"));
    // Runs the same steps for each text and way of entering it that the helper supplies.
    cada_descuento([&](const QString& texto, Entrada entrada) {
        dialogos.llamadas.clear();
        // A "Si" is ready for each of the three clicks. If one got as far as the question, the
        // save would be confirmed and the stored discount would change, which the last check would
        // catch.
        dialogos.respuestas = {Respuesta::Si, Respuesta::Si, Respuesta::Si};
        poner(c().TextBox_descuentoCliente, texto, entrada);
        // Clicking another box is a real attempt to leave; the refusal must bring one message and
        // keep the focus on the discount.
        DescuentosPrueba::clic(c().TextBox_emailCliente);
        EXPECT_TRUE(c().TextBox_descuentoCliente->hasFocus());
        EXPECT_EQ(dialogos.mensajes(), QStringList{mensaje});
        tres_clics_un_mensaje_cada_uno(c().Command_clipro_salvar, dialogos, mensaje);
        // The column is read alone and gives "5"; joined to other text with || in SQL, a real
        // number shows its decimals, as the "0.0" in the supplier test does.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO FROM Brisolvek_clientes WHERE NOMBRE = 'García Inés'")), QStringLiteral("5"));
    });
}

TEST_F(TabCliproTest, UnaComillaSeBuscaComoTextoYUnaBusquedaVaciaDejaElPanelVacio) {
    // Registered after the window was loaded, so the search must read the table at the click and
    // not a list kept from the start.
    registrar(QStringLiteral("NOMBRE, TIPO_RECORD"), {"L'Oréal Distribución", "Proveedor Varios"});
    buscar(QStringLiteral("Proveedor Varios"), QStringLiteral("l'oRÉAL"));
    ASSERT_EQ(c().ListGrid_clipro->Rows(), 1);
    EXPECT_EQ(c().Text_razonsocialcliente->text(), QStringLiteral("L'Oréal Distribución"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    // The panel still holds the supplier found above; a search without results has to empty it and
    // disable both buttons, or they would act on a record no longer listed.
    buscar(QStringLiteral("Cliente"), QStringLiteral("nadie"));
    EXPECT_EQ(c().ListGrid_clipro->Rows(), 0);
    EXPECT_TRUE(c().Text_razonsocialcliente->text().isEmpty());
    EXPECT_FALSE(c().Command_clipro_salvar->isEnabled());
    EXPECT_FALSE(c().Command_clipro_borrar->isEnabled());
}

TEST_F(TabCliproTest, EliminarPreguntaYSoloConSiBorraElRegistroYSuFila) {
    buscar(QStringLiteral("Cliente"), QString());
    ListGrid& g = *c().ListGrid_clipro;
    // The rows come by name, so García is first and is the record loaded in the panel and deleted
    // below.
    ASSERT_EQ(g.Rows(), 2);
    dialogos.respuestas = {Respuesta::No};
    c().Command_clipro_borrar->click();
    // All three records remain, the supplier included: a "No" deletes nothing.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes")), QStringLiteral("3"));

    dialogos.llamadas.clear();
    dialogos.respuestas = {Respuesta::Si};
    c().Command_clipro_borrar->click();
    // An ASSERT, because the next checks index both entries: the question and then the
    // confirmation.
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    // García is stored with "DNI", but the question says "CUIT", the kind the panel shows for a
    // registered taxpayer.
    EXPECT_EQ(dialogos.llamadas[0].texto,
              QStringLiteral("¿Está seguro que desea eliminar los datos de 'García Inés' con CUIT '30111222'? Los datos asociados a las "
                             "facturas ya cargadas al sistema no se veran impactados."));
    EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se eliminaron los datos seleccionados."));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE NOMBRE = 'García Inés'")), QStringLiteral("0"));
    // The row leaves the grid without a new search, and the other client moves up to row 0.
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, 2), QStringLiteral("Zapata Luis"));
}

TEST_F(TabCliproTest, ElBotonAgregarAbreElAltaConElTipoDeLaLista) {
    c().Combo_clienteoproveedor->setCurrentText(QStringLiteral("Proveedor Servicios"));
    QString tipo;
    // Scheduled before the click because the click does not return while the modal dialog is open;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&tipo] {
        auto* dialogo = qobject_cast<FrmAgregarCliente*>(QApplication::activeModalWidget());
        // Leaves only the lambda, not the test; tipo then stays empty and the comparison at the
        // end fails as well.
        ASSERT_NE(dialogo, nullptr);
        tipo = dialogo->findChild<QComboBox*>(QStringLiteral("Combo_tipo_cliente"))->currentText();
        // Closes the dialog so that the click can return; without it the test would wait for ever.
        dialogo->reject();
    });
    c().Command_addClipro->click();
    EXPECT_EQ(tipo, QStringLiteral("Proveedor Servicios"));
}

}  // namespace
