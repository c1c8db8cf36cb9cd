// The add dialog of clients and providers offscreen: preset kind, the field checks on
// leaving each field, the order of the save messages and the stored row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "accounts/frmagregarcliente.h"
#include "core/db_functions.h"
#include "core/validaciones.h"
#include "platform/comprobacion_salida.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"
#include "support/descuentos_prueba.h"

namespace {

// The last digit is the right check digit: weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 over 2012345678
// add up to 148, 148 mod 11 is 5, and 11 - 5 gives 6. A number with a wrong digit would be refused
// for that and never reach the duplicate check.
const QString kCuitValido = QStringLiteral("20-12345678-6");

// GoogleTest builds a new fixture for each test, so every test starts from demo databases that
// hold exactly one client, the one inserted here.
class AgregarClienteTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the insert already finds the demo
    // databases. The name carries accented capitals on purpose: the similar-name test searches for
    // it in other letter case.
    AgregarClienteTest() {
        DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, TIPO_DOC, TIPO_RECORD) VALUES "
                                                  "('Ferretería Ñandú', ?, 'CUIT', 'Cliente')"),
                                   QStringLiteral("Internal"), {kCuitValido});
    }
    // A dialog loaded with the preset kind.
    std::unique_ptr<FrmAgregarCliente> abrir(const QString& preset = QStringLiteral("Cliente")) {
        // The kind goes in through the constructor and Form_Load fills the controls from it. The
        // window is not shown, so tests that need real focus call show() themselves.
        auto d = std::make_unique<FrmAgregarCliente>(preset);
        d->Form_Load();
        return d;
    }
    // Finds a control at any depth by object name and type. When the name or the type does not
    // match, a failure is recorded and null is returned; the test itself is not stopped here.
    template <class T>
    static T* hijo(FrmAgregarCliente& d, const char* nombre) {
        auto* c = d.findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // Declared before the scripted dialogs, so it is built first and destroyed last. The dialogs
    // under test are locals of the test bodies and are gone before either member.
    BasesDemo bases;
    DialogosGuion dialogos;
};

// Checks how the preset kind decides the state of the discount box on loading, then how changing
// the kind by hand affects that box and the stored row.
TEST_F(AgregarClienteTest, ElTipoSePreseleccionaYElDeMercaderiaNoLlevaDescuento) {
    auto servicios = abrir(QStringLiteral("Proveedor Servicios"));
    EXPECT_EQ(hijo<QComboBox>(*servicios, "Combo_tipo_cliente")->currentText(), QStringLiteral("Proveedor Servicios"));
    EXPECT_TRUE(hijo<QLineEdit>(*servicios, "TextBox_descuentoCliente")->isEnabled());
    EXPECT_EQ(hijo<QLineEdit>(*servicios, "TextBox_descuentoCliente")->text(), QStringLiteral("0"));
    EXPECT_EQ(hijo<QComboBox>(*servicios, "Combo_tipoivaCliente")->count(), 6);

    auto mercaderia = abrir(QStringLiteral("Proveedor Mercadería"));
    auto* descuento = hijo<QLineEdit>(*mercaderia, "TextBox_descuentoCliente");
    // For this kind the box and its label are both disabled, while the value still reads 0, so the
    // discount is shown but cannot be edited.
    EXPECT_FALSE(descuento->isEnabled());
    EXPECT_FALSE(hijo<QLabel>(*mercaderia, "Label_descuentoCliente")->isEnabled());
    EXPECT_EQ(descuento->text(), QStringLiteral("0"));

    // Another kind empties the discount; saving then stores 0.
    auto cliente = abrir();
    hijo<QComboBox>(*cliente, "Combo_tipo_cliente")->setCurrentText(QStringLiteral("Proveedor Varios"));
    EXPECT_TRUE(hijo<QLineEdit>(*cliente, "TextBox_descuentoCliente")->text().isEmpty());
    hijo<QLineEdit>(*cliente, "Text_razonsocialcliente")->setText(QStringLiteral("Gomería Sur"));
    hijo<QLineEdit>(*cliente, "TextBox_doccliente")->setText(QStringLiteral("30111222"));
    hijo<QComboBox>(*cliente, "Combo_tipodocCliente")->setCurrentText(QStringLiteral("DNI"));
    // click() emits the button's signals without moving the focus, so no field is left on the way
    // and the save has to cope with the empty discount by itself.
    hijo<QPushButton>(*cliente, "Command_clipro_salvar")->click();
    // Joining the columns with || makes SQLite write the number as text: a REAL zero comes out as
    // 0.0, which shows that the empty box was stored as a number and not as an empty string.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO || ' ' || TIPO_RECORD || ' ' || TIPO_DOC FROM Brisolvek_clientes WHERE NOMBRE = 'Gomería Sur'")),
              QStringLiteral("0.0 Proveedor Varios DNI"));
}

// The range includes both ends, and the comma is the decimal sign: 100 and 0 pass, 100,5 is a
// number out of range, and 100.5 is not accepted as a number at all.
TEST_F(AgregarClienteTest, ElDescuentoDebeSerUnNumeroEntreCeroYCien) {
    auto d = abrir();
    auto* descuento = hijo<QLineEdit>(*d, "TextBox_descuentoCliente");
    // Text put in the box and the message expected on leaving it; a null message means that the
    // value is accepted.
    const std::pair<const char*, const char*> casos[] = {
        {"100", nullptr},
        {"0", nullptr},
        {"100,5", "El valor del descuento cliente tiene que ser positivo y menor de 100."},
        {"-1", "El valor del descuento cliente tiene que ser positivo y menor de 100."},
        {"100.5", "El valor del descuento cliente no es un númerico."},
        {"", "El valor del descuento cliente no es un númerico."},
    };
    for (const auto& [texto, mensaje] : casos) {
        dialogos.llamadas.clear();
        // setText bypasses the keyboard handling, so the text reaches the leave check exactly as
        // written. Typed with keys, 12.5 is taken as a decimal and ends as 12,5, as a later test
        // shows.
        descuento->setText(QString::fromUtf8(texto));
        // comprobar runs the leave check of the control and returns true when the control may be
        // left.
        EXPECT_EQ(ComprobacionSalida::comprobar(descuento), mensaje == nullptr) << texto;
        // The whole list is compared, so an accepted value must also produce no message.
        EXPECT_EQ(dialogos.mensajes(), mensaje ? QStringList{QString::fromUtf8(mensaje)} : QStringList()) << texto;
    }
}

// Walks the document number through its outcomes: repeated, unknown, wrong check digit, wrong
// format and empty. They differ in the message and in whether the text stays in the box.
TEST_F(AgregarClienteTest, UnCuitRepetidoSeRechazaAlSalirDelNumeroYDelTipo) {
    auto d = abrir();
    auto* numero = hijo<QLineEdit>(*d, "TextBox_doccliente");
    auto* tipoDoc = hijo<QComboBox>(*d, "Combo_tipodocCliente");
    const QString repetido = QStringLiteral("Existe ya un cliente con CUIT 20-12345678-6.");

    numero->setText(kCuitValido);
    EXPECT_FALSE(ComprobacionSalida::comprobar(numero));
    // The type box runs the same duplicate check as the number box, so the message appears once
    // for each of the two.
    EXPECT_FALSE(ComprobacionSalida::comprobar(tipoDoc));
    EXPECT_EQ(dialogos.mensajes(), (QStringList{repetido, repetido}));
    EXPECT_EQ(numero->text(), kCuitValido);

    // Without hyphens it is another number.
    dialogos.llamadas.clear();
    // The stored CUIT is compared as text, hyphens included, so the same eleven digits without
    // them match no client. Both boxes can then be left without a message.
    numero->setText(QStringLiteral("20123456786"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(numero));
    EXPECT_TRUE(ComprobacionSalida::comprobar(tipoDoc));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    // A wrong check digit: its own message, the number kept to mend.
    numero->setText(QStringLiteral("20-12345678-0"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(numero));
    EXPECT_EQ(numero->text(), QStringLiteral("20-12345678-0"));
    // value(0) gives an empty string when no message was recorded, so a missing message fails the
    // comparison instead of breaking the access by index.
    EXPECT_EQ(dialogos.mensajes().value(0), General_Functions::kMensajeCuitDigito);

    // A wrong format: the format message, the field emptied.
    dialogos.llamadas.clear();
    numero->setText(QStringLiteral("20-1234"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(numero));
    EXPECT_TRUE(numero->text().isEmpty());
    EXPECT_EQ(dialogos.mensajes().value(0), General_Functions::kMensajeCuitLargo);
    dialogos.llamadas.clear();
    EXPECT_TRUE(ComprobacionSalida::comprobar(numero));  // an empty number passes untold
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Sets a check that only warns against one that refuses: a similar name shows a notice but the box
// can be left, while an email without an at sign holds the user in its box.
TEST_F(AgregarClienteTest, ElNombreParecidoSoloAvisaYElEmailSinArrobaSeRechaza) {
    auto d = abrir();
    auto* nombre = hijo<QLineEdit>(*d, "Text_razonsocialcliente");
    // Matches 'Ferretería Ñandú' as a part of the name and without regard to case, accented
    // letters included. SQLite's built-in LIKE folds only ASCII letters, so a plain LIKE would
    // miss this.
    nombre->setText(QStringLiteral("ÑANDÚ"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(nombre));
    // The notice quotes the name as typed but the document number of the stored client.
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Existe ya un cliente con nombre 'ÑANDÚ' y documento '20-12345678-6'. "
                                                              "Antes de insertarlo nuevamente, controle que no sea un duplicado.")});
    // An empty name matches every record.
    dialogos.llamadas.clear();
    nombre->clear();
    EXPECT_TRUE(ComprobacionSalida::comprobar(nombre));
    EXPECT_EQ(dialogos.mensajes().size(), 1);
    dialogos.llamadas.clear();
    nombre->setText(QStringLiteral("O'Higgins"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(nombre));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    auto* email = hijo<QLineEdit>(*d, "TextBox_emailCliente");
    email->setText(QStringLiteral("ventas.ejemplo.com"));
    EXPECT_FALSE(ComprobacionSalida::comprobar(email));
    EXPECT_EQ(dialogos.mensajes().value(0), QStringLiteral("El contenido del campo 'Email' no parece ser válido."));
    // The email is optional: an empty box passes, only a filled one is examined.
    email->clear();
    EXPECT_TRUE(ComprobacionSalida::comprobar(email));
}

// With both boxes empty just one message appears, so the save stops at the first failed check, and
// the number comes before the name.
TEST_F(AgregarClienteTest, ElNumeroVacioSeInformaAntesQueElNombreVacio) {
    auto d = abrir();
    hijo<QPushButton>(*d, "Command_clipro_salvar")->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("No se pueden insertar los datos con el número de documento vacío."));
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Error al insertar datos"));
    hijo<QLineEdit>(*d, "TextBox_doccliente")->setText(QStringLiteral("20123456786"));
    hijo<QPushButton>(*d, "Command_clipro_salvar")->click();
    // The recorded calls were not cleared after the first click, so the second message sits at
    // index 1.
    EXPECT_EQ(dialogos.mensajes().value(1), QStringLiteral("No se pueden insertar los datos con la razón social vacía."));
    // The one row is the client inserted by the fixture; neither click stored anything.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes")), QStringLiteral("1"));
}

// Stores a complete client and reads the row back. The apostrophes in the name and the address
// would break an SQL statement built by joining text.
TEST_F(AgregarClienteTest, ElAltaGuardaLoEscritoConTelefonoYBorrableVacios) {
    auto d = abrir();
    hijo<QLineEdit>(*d, "Text_razonsocialcliente")->setText(QStringLiteral("D'Alessandro, José"));
    hijo<QLineEdit>(*d, "TextBox_doccliente")->setText(QStringLiteral("20123456786"));
    hijo<QComboBox>(*d, "Combo_tipoivaCliente")->setCurrentText(QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
    // Choosing this VAT condition locks the document type, and the row read back below has CUIT in
    // it.
    EXPECT_FALSE(hijo<QComboBox>(*d, "Combo_tipodocCliente")->isEnabled());
    hijo<QLineEdit>(*d, "TextBox_domicilioCliente")->setText(QStringLiteral("Güemes 1'2"));
    hijo<QLineEdit>(*d, "TextBox_descuentoCliente")->setText(QStringLiteral("7,5"));
    hijo<QLineEdit>(*d, "TextBox_emailCliente")->setText(QStringLiteral("jose@example.com"));
    hijo<QPushButton>(*d, "Command_clipro_salvar")->click();

    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se registro correctamente el Cliente 'D'Alessandro, José'.")});
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // In SQL, || with a NULL operand gives NULL. TELEFONO is wrapped in IFNULL and may therefore
    // be NULL, but BORRABLE is not wrapped: the expected text only comes out when it holds a real
    // empty string.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT DIRECCION || '|' || DESCUENTO || '|' || TIPO || '|' || TIPO_DOC || '|' || EMAIL || '|' || "
                                   "IFNULL(TELEFONO, '') || '|' || BORRABLE FROM Brisolvek_clientes WHERE NOMBRE = ?"),
                    {"D'Alessandro, José"}),
              QStringLiteral("Güemes 1'2|7.5|I - IVA RESPONSABLE INSCRIPTO|CUIT|jose@example.com||"));
}

// "Descuento" typed with real keys as in every number box, then left with a click on the
// next box: the number meant, or the entry refused at the key with a notice; what the leave
// check then says is about that number. "Salvar" stores what the box shows.
TEST_F(AgregarClienteTest, ElDescuentoSeTecleaComoEnLasDemasCajasDeNumeros) {
    const QString fueraDeRango = QStringLiteral("El valor del descuento cliente tiene que ser positivo y menor de 100.");
    // One typed entry followed through its stages: while typing, after leaving the box, and after
    // saving. In 1.234,5 the point is a thousands separator, so it becomes 1234,5 and is out of
    // range. A second comma or a minus refuses the entire entry, and the box stays at the 0 it
    // held; the x in 1x0 is merely dropped, which leaves 10.
    const struct {
        const char* teclas;
        const char* tecleado;  // what the box shows before it is left
        const char* queda;     // after it is left
        const char* aviso;     // part of the notice while typing; nullptr: none
        const QString* mensaje;  // the leave check's message; nullptr: none
        const char* guardado;    // the stored discount after "Salvar"; nullptr: not saved
    } casos[] = {
        {"12.5", "12.5", "12,5", nullptr, nullptr, "12,5"},
        {"1.234,5", "1.234,5", "1234,5", nullptr, &fueraDeRango, nullptr},
        {"2,5,5", "0", "0", "más de una coma decimal", nullptr, "0"},
        {"-5", "0", "0", "negativos", nullptr, "0"},
        {"1x0", "10", "10", "solo dígitos", nullptr, "10"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        dialogos.llamadas.clear();
        // Notices given while typing are recorded in avisos, apart from the message boxes in
        // llamadas, so both lists are cleared for each case.
        dialogos.avisos.clear();
        auto d = abrir();
        d->show();
        QApplication::setActiveWindow(d.get());
        // Focus changes only happen in an active window, and the leave check depends on them;
        // without activation the rest of the case would prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        // The counter gives each case its own name and document number, such as 'Cliente 1' with
        // 30000001, because the rows of earlier cases stay in the database.
        hijo<QLineEdit>(*d, "Text_razonsocialcliente")->setText(QStringLiteral("Cliente %1").arg(++n));
        hijo<QLineEdit>(*d, "TextBox_doccliente")->setText(QStringLiteral("%1").arg(30000000 + n));
        auto* descuento = hijo<QLineEdit>(*d, "TextBox_descuentoCliente");
        QTest::mouseClick(descuento, Qt::LeftButton);
        ASSERT_TRUE(descuento->hasFocus());
        // Selecting the text makes the first key replace the 0 in the box instead of being added
        // to it.
        descuento->selectAll();
        for (const char* k = c.teclas; *k; ++k) QTest::keyClick(descuento, *k);
        EXPECT_EQ(descuento->text(), QString::fromUtf8(c.tecleado));
        if (c.aviso) {
            ASSERT_FALSE(dialogos.avisos.isEmpty());
            EXPECT_TRUE(dialogos.avisos[0].contains(QString::fromUtf8(c.aviso))) << dialogos.avisos[0].toStdString();
        } else {
            EXPECT_EQ(dialogos.avisos, QStringList());
        }
        QTest::mouseClick(hijo<QLineEdit>(*d, "TextBox_emailCliente"), Qt::LeftButton);
        EXPECT_EQ(descuento->text(), QString::fromUtf8(c.queda));
        EXPECT_EQ(dialogos.mensajes(), c.mensaje ? QStringList{*c.mensaje} : QStringList());
        // A refused discount ends its case here; the test below covers what the save does with it.
        if (!c.guardado) continue;
        dialogos.llamadas.clear();
        QTest::mouseClick(hijo<QPushButton>(*d, "Command_clipro_salvar"), Qt::LeftButton);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // Read as a bare column the value is expected with a comma, 12,5, unlike the queries that
        // join it with ||, where SQLite writes a point.
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT DESCUENTO FROM Brisolvek_clientes WHERE NOMBRE = ?"), {QStringLiteral("Cliente %1").arg(n)}),
                  QString::fromUtf8(c.guardado));
    }
}

// A discount above 100, typed or pasted, is refused on leaving its box and by every "Salvar"
// click after it, each time with one message; the client is not stored.
TEST_F(AgregarClienteTest, UnDescuentoSobreCienNoSeGuardaNiConSalvar) {
    using namespace DescuentosPrueba;
    const QString mensaje = QStringLiteral("El valor del descuento cliente tiene que ser positivo y menor de 100.");
    int n = 0;
    // The lambda runs once for each text and way of entering it. An ASSERT in it returns from that
    // run only, so the remaining combinations are still tried.
    cada_descuento([&](const QString& texto, Entrada entrada) {
        dialogos.llamadas.clear();
        auto d = abrir();
        ASSERT_TRUE(activar(*d));
        const QString cliente = QStringLiteral("Cliente %1").arg(++n);
        hijo<QLineEdit>(*d, "Text_razonsocialcliente")->setText(cliente);
        hijo<QLineEdit>(*d, "TextBox_doccliente")->setText(QString::number(30000000 + n));
        auto* descuento = hijo<QLineEdit>(*d, "TextBox_descuentoCliente");
        poner(descuento, texto, entrada);
        clic(hijo<QLineEdit>(*d, "TextBox_emailCliente"));
        // The click went to the email box, but the refused check has to bring the focus back to
        // the discount.
        EXPECT_TRUE(descuento->hasFocus());
        EXPECT_EQ(dialogos.mensajes(), QStringList{mensaje});
        tres_clics_un_mensaje_cada_uno(hijo<QPushButton>(*d, "Command_clipro_salvar"), dialogos, mensaje);
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE NOMBRE = ?"), {cliente}), QStringLiteral("0"));
    });
}

TEST_F(AgregarClienteTest, SiLaConsultaFallaElNombreNoAvisaYElNumeroSeRechaza) {
    auto d = abrir();
    // The dialog is loaded before the table is renamed, so only the lookups made on leaving the
    // boxes fail, not the loading.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("ALTER TABLE Brisolvek_clientes RENAME TO otra"), QStringLiteral("Internal")));
    auto* nombre = hijo<QLineEdit>(*d, "Text_razonsocialcliente");
    nombre->setText(QStringLiteral("Ferretería"));
    // A failed lookup of similar names is silent and lets the box be left, since that check only
    // warns.
    EXPECT_TRUE(ComprobacionSalida::comprobar(nombre));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    auto* numero = hijo<QLineEdit>(*d, "TextBox_doccliente");
    numero->setText(QStringLiteral("20123456786"));
    // For the number a failed lookup counts as a match. This hyphenless number passes in the
    // duplicate test above, so the refusal here comes from the failed query alone.
    EXPECT_FALSE(ComprobacionSalida::comprobar(numero));
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Existe ya un cliente con CUIT 20123456786.")});
}

}  // namespace
