// The invoicing dialog's lookup of a CUIT in the taxpayer register of the fake
// tax-authority server: what is sent, what the user is shown and what Yes and No change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "carts/carritos_prueba.h"
#include "core/caso_propio.h"
#include "invoicing/consulta_cuit.h"
#include "invoicing/frmfacturar.h"
#include "afip_nota_credito_prueba.h"

using namespace CarritosPrueba;
using Respuesta = Dialogos::Respuesta;

namespace {

// Drives the invoicing form through its lookup button against the fake server in t.afip, with
// scripted answers in t.web.dialogos, then reads back the form's fields, the dialogs shown, the
// log and the register calls the server recorded. Two tests without a form come first, for the
// capitalising of names and the parsing of a register answer. The fixture's constructor builds and
// loads the form. Each form test then goes through consultar, which must queue the answers before
// it clicks.
const QString kInscripto = QStringLiteral("I - IVA RESPONSABLE INSCRIPTO");

// Members are destroyed in reverse order, so the form d goes first, while carrito, whose grid it
// was given, and t still exist. Keep d declared last.
class ConsultaCuit : public ::testing::Test {
protected:
    TiendaNotaCredito t;
    CarritoSuelto carrito;
    std::unique_ptr<frmFacturar> d;

    // Settings, credential, register entries and the cart row are in place before the form is
    // created, so Form_Load already runs with them.
    ConsultaCuit() {
        ajustes_base();
        ajustes({{"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"}, {"impresora_fiscal", "1"},
                 {"IF_Modelo", "Factura Electronica A.F.I.P."}});
        t.afip.emitir_ticket(QStringLiteral("FE_PERSONA_"));
        // The key has digits only, though most tests type dashes: 20-12345678-6 is looked up as
        // 20123456786. The values are first name, surname, company name, address, province and
        // further addresses; a person leaves the company name empty.
        t.afip.personas[QStringLiteral("20123456786")] = {QStringLiteral("JUAN CARLOS"), QStringLiteral("PÉREZ ÑANDÚ"), QString(),
                                                          QStringLiteral("AV. SAN MARTÍN 1200 PISO 3"), QStringLiteral("CÓRDOBA"), {}};
        // A company is the reverse case: no first name or surname. Its name holds an escaped
        // ampersand, as it would travel inside XML.
        t.afip.personas[QStringLiteral("30712345671")] = {QString(), QString(), QStringLiteral("GARCÍA &amp; HIJOS S.A."),
                                                          QStringLiteral("RUTA 9 KM 3,5"), QStringLiteral("SANTA FE"), {}};
        carrito.agregar({"1", "Pintura", "1000", "1000", "21"});
        // Just number 1 yields a grid, so carrito is set to 1 before Form_Load.
        d = std::make_unique<frmFacturar>([this](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        d->carrito = 1;
        d->Form_Load();
        // Forgets any dialog that loading recorded, so the sizes checked in the tests count the
        // lookup's own dialogs.
        t.web.dialogos.llamadas.clear();
        // Starts on a value other than kInscripto: finding kInscripto later proves that the lookup
        // changed it, and finding this one after a No proves that it did not.
        combo("Combo_iva")->setCurrentText(QStringLiteral("F - CONSUMIDOR FINAL"));
    }
    // The names must match the form's object names: findChild returns null for an unknown one, and
    // the callers use the result without a check.
    QLineEdit* campo(const char* nombre) const { return d->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QComboBox* combo(const char* nombre) const { return d->findChild<QComboBox*>(QString::fromLatin1(nombre)); }
    QPushButton* boton() const { return d->findChild<QPushButton*>(QStringLiteral("Command_recuperar_datos_CUIT")); }
    // The click runs the whole lookup before it returns, so the answers have to be queued first.
    // The default empty list suits lookups that ask no question.
    void consultar(const QString& cuit, QList<Respuesta> respuestas = {}) {
        combo("Combo_tipo_doc")->setCurrentText(QStringLiteral("CUIT"));
        campo("Text_cuit")->setText(cuit);
        t.web.dialogos.respuestas = respuestas;
        boton()->click();
        EXPECT_TRUE(d->isEnabled()) << "the busy state ended";
    }
    // Name, address, locality, number and VAT condition, in that order; the expected lists depend
    // on it, and so does mid(0, 3) in the fiscal address test.
    QStringList cliente() const {
        return {campo("Text_rz")->text(), campo("Text_dom")->text(), campo("Text_loc")->text(), campo("Text_cuit")->text(),
                combo("Combo_iva")->currentText()};
    }
};

}  // namespace

// A space, a dash or a full stop starts a new word, but an apostrophe or a digit does not:
// "o'brien-smith s.a." gives "O'brien-Smith S.A." and "3ra" stays as it is. Accented letters
// change case too.
TEST(CasoPropio, PrimeraLetraDeCadaPalabra) {
    const struct {
        const char *entrada, *salida;
    } casos[] = {{"JUAN PÉREZ", "Juan Pérez"}, {"ñandú ÁLVAREZ", "Ñandú Álvarez"}, {"o'brien-smith s.a.", "O'brien-Smith S.A."},
                 {"av. 9 de julio 3ra", "Av. 9 De Julio 3ra"}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(General_Functions::caso_propio(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida));
}

// The parser accepts any text. A transport error or an empty answer gives the name "N/A" and
// counts as not found, with no exception to handle.
TEST(DatosPadron, RespuestasSinDatosUtiles) {
    // In "sin provincia" the name is still read, but the missing province alone makes encontrado()
    // false. The company row needs the Aacute entity decoded as well, which HTML defines and XML
    // does not.
    const struct {
        const char* caso;
        QString respuesta;
        bool encontrado;
        const char* nombre;
    } casos[] = {
        {"persona", QStringLiteral("<persona><nombre>ANA</nombre><apellido>RÍOS</apellido><direccion>MITRE 5</direccion>"
                                   "<descripcionProvincia>SALTA</descripcionProvincia></persona>"),
         true, "ANA RÍOS"},
        {"sin provincia", QStringLiteral("<persona><nombre>ANA</nombre><apellido>RÍOS</apellido><direccion>MITRE 5</direccion></persona>"), false,
         "ANA RÍOS"},
        {"empresa con entidades", QStringLiteral("<persona><razonSocial>P&amp;G &Aacute;NDES</razonSocial><direccion>A</direccion>"
                                                 "<descripcionProvincia>B</descripcionProvincia></persona>"),
         true, "P&G ÁNDES"},
        {"texto de error del transporte", QStringLiteral("Error: 99 - Connection refused"), false, "N/A"},
        {"vacía", QString(), false, "N/A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Facturacion::DatosPadron datos = Facturacion::leer_datos_padron(c.respuesta);
        EXPECT_EQ(datos.encontrado(), c.encontrado);
        EXPECT_EQ(datos.nombre, QString::fromUtf8(c.nombre));
    }
}

TEST_F(ConsultaCuit, PersonaConSiCambiaElClienteYLaCondicion) {
    consultar(QStringLiteral("20-12345678-6"), {Respuesta::Si});
    // ASSERT rather than EXPECT, because first() below needs an element in the list.
    ASSERT_EQ(t.afip.llamadasPadron.size(), 1);
    EXPECT_EQ(t.afip.llamadasPadron.first().idPersona, QStringLiteral("20123456786"));
    EXPECT_EQ(t.afip.llamadasPadron.first().cuitRepresentada, QStringLiteral("20123456786"));
    EXPECT_TRUE(t.afip.llamadasPadron.first().credencialValida);
    // The question, then the closing notice; the one scripted answer is for the question.
    ASSERT_EQ(t.web.dialogos.llamadas.size(), 2);
    EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Datos del Cliente"));
    // The CUIT is quoted as typed, while the request carried digits only. "Localidad" shows the
    // register's province field, and the register's capitals have become capitalised words.
    EXPECT_EQ(t.cajas().first(), QStringLiteral("Se encontraron los siguentes datos en AFIP asociados al CUIT '20-12345678-6':\r\n\r\n"
                                                "    Razón Social: Juan Carlos Pérez Ñandú\r\n"
                                                "    Dirección: Av. San Martín 1200 Piso 3\r\n"
                                                "    Localidad: Córdoba\r\n\r\n"
                                                "¿Desea sobreescrivir los datos de Brisolvek Con los de la AFIP?"));
    EXPECT_EQ(t.cajas().last(), QStringLiteral("Se recuperaron los datos de la AFIP. Controle que la condición del IVA del cliente sea correcta."));
    EXPECT_EQ(t.web.dialogos.llamadas.last().titulo, Dialogos::kTitulo);
    // The register entry holds no VAT condition, yet a Yes selects kInscripto; this is why the
    // notice tells the user to check it.
    EXPECT_EQ(cliente(), (QStringList{QStringLiteral("Juan Carlos Pérez Ñandú"), QStringLiteral("Av. San Martín 1200 Piso 3"),
                                      QStringLiteral("Córdoba"), QStringLiteral("20-12345678-6"), kInscripto}));
    EXPECT_EQ(combo("Combo_tipo_doc")->currentText(), QStringLiteral("CUIT"));
    // Once the data are taken over, the document type stays on CUIT and can no longer be changed.
    EXPECT_FALSE(combo("Combo_tipo_doc")->isEnabled());
    const QString log = t.log();
    EXPECT_EQ(log.count(QStringLiteral("Se enviará la peticion de DATOS USUARIO al ambiente de HOMOLOGACION")), 1);
    EXPECT_EQ(log.count(QStringLiteral("<a13:getPersona>")), 1);  // the request, logged once
    EXPECT_EQ(log.count(QStringLiteral("<descripcionProvincia>CÓRDOBA</descripcionProvincia>")), 1);  // the answer, logged once
    EXPECT_EQ(log.count(QStringLiteral("Se encontraron datos en AFIP asociados al CUIT '20-12345678-6' y el usuario los usa para sobreescrivir "
                                       "los datos de Brisolvek.")),
              1);
    // The request is logged, but the credential's token must not appear in the log.
    EXPECT_FALSE(log.contains(t.afip.llamadasPadron.first().token));
    // The register is asked at its path, without a query, as SOAP 1.1.
    EXPECT_TRUE(t.afip.llamadasPadron.first().peticion.consulta.isEmpty());
    EXPECT_TRUE(t.afip.llamadasPadron.first().peticion.encabezado("Content-Type").startsWith("text/xml"));
}

// A number typed without dashes is accepted and stays that way in the field. The escaped ampersand
// arrives as a plain one.
TEST_F(ConsultaCuit, EmpresaConEntidadesYNumeroSinGuiones) {
    consultar(QStringLiteral("30712345671"), {Respuesta::Si});
    EXPECT_EQ(cliente(), (QStringList{QStringLiteral("García & Hijos S.A."), QStringLiteral("Ruta 9 Km 3,5"), QStringLiteral("Santa Fe"),
                                      QStringLiteral("30712345671"), kInscripto}));
}

// This person has a second address marked LEGAL/REAL. Street and province must both come from the
// entry's own address: Belgrano 50 with Salta, never mixed with San Juan 99 or Jujuy.
TEST_F(ConsultaCuit, DireccionFiscalAunqueLaLegalVengaAntes) {
    t.afip.personas[QStringLiteral("27222222226")] = {QStringLiteral("ANA"), QStringLiteral("RÍOS"), QString(), QStringLiteral("BELGRANO 50"),
                                                      QStringLiteral("SALTA"),
                                                      {{QStringLiteral("LEGAL/REAL"), QStringLiteral("SAN JUAN 99"), QStringLiteral("JUJUY")}}};
    consultar(QStringLiteral("27-22222222-6"), {Respuesta::Si});
    EXPECT_EQ(cliente().mid(0, 3), (QStringList{QStringLiteral("Ana Ríos"), QStringLiteral("Belgrano 50"), QStringLiteral("Salta")}));
}

TEST_F(ConsultaCuit, NoDejaTodoComoEstaba) {
    campo("Text_rz")->setText(QStringLiteral("Cliente previo"));
    // The number is listed because consultar types it, not because the lookup changes it.
    const QStringList antes = {QStringLiteral("Cliente previo"), QString(), QString(), QStringLiteral("20-12345678-6"),
                               QStringLiteral("F - CONSUMIDOR FINAL")};
    consultar(QStringLiteral("20-12345678-6"), {Respuesta::No});
    EXPECT_EQ(cliente(), antes);
    // Just the question: a No is followed by no notice.
    EXPECT_EQ(t.web.dialogos.llamadas.size(), 1);
    EXPECT_TRUE(t.log().contains(QStringLiteral("Se encontraron datos en AFIP asociados al CUIT '20-12345678-6' y el usuario los ignoró.")));
}

TEST_F(ConsultaCuit, SinDatosEnElPadron) {
    consultar(QStringLiteral("20-99999999-0"));
    ASSERT_EQ(t.web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("No se encontraron datos"));
    EXPECT_EQ(t.web.dialogos.llamadas.first().icono, Dialogos::Icono::Informacion);
    // The reason follows the fixed sentence directly, and the log must hold the same text as the
    // box.
    const QString texto = QStringLiteral("No se encontraron datos en AFIP asociados al CUIT '20-99999999-0'.No existe persona con ese Id");
    EXPECT_EQ(t.cajas().first(), texto);
    EXPECT_TRUE(t.log().contains(texto));
    // The "N/A" that the parser gives for a missing name must not reach the client's field.
    EXPECT_EQ(campo("Text_rz")->text(), QString());
}

TEST_F(ConsultaCuit, DniONumeroVacioNoEnvianNada) {
    // Done by hand because consultar would set the type to CUIT. The second attempt does use it,
    // so there the empty number is the only thing wrong.
    combo("Combo_tipo_doc")->setCurrentText(QStringLiteral("DNI"));
    campo("Text_cuit")->setText(QStringLiteral("28123456"));
    boton()->click();
    consultar(QString());
    EXPECT_EQ(t.cajas(), (QStringList{QStringLiteral("Esta funcionalidad está solo disponible para tipo de documento CUIT."),
                                      QStringLiteral("El campo 'Número de Documento' esta vacío.")}));
    for (const auto& l : t.web.dialogos.llamadas) {
        EXPECT_EQ(l.titulo, QStringLiteral("Error en los datos ingresados."));
        EXPECT_EQ(l.icono, Dialogos::Icono::Critico);
    }
    EXPECT_TRUE(t.afip.llamadasPadron.isEmpty());
    EXPECT_TRUE(d->isEnabled());
}

TEST_F(ConsultaCuit, SinServicioEsUnErrorDeRecuperacion) {
    // Cleared after the form has loaded, so only the lookup meets the null function. It must end
    // in one dialog and an RC001 log entry, with nothing sent.
    Facturacion::servicios_fiscales().create_BUSCAPERSONA_XML = nullptr;
    consultar(QStringLiteral("20-12345678-6"));
    ASSERT_EQ(t.web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Error al intentar recuperar datos de AFIP."));
    EXPECT_TRUE(t.log().contains(QStringLiteral("ER RC001 - ")));
    EXPECT_TRUE(t.afip.llamadasPadron.isEmpty());
}
