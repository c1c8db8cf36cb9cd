// The taxpayer lookup against the fake register and its login: the register's own ticket
// (cached, one attempt, its headers), the getPersona request, and what the register answers.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/servicios_afip.h"
#include "core/soap.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/consulta_padron.h"
#include "fiscal/plantillas_afip.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace CF = Configuracion_Fiscal;
namespace IA = Internet_functions;
namespace FE = Factura_Electronica;

namespace {

// A shop with its certificate and key, the register's login template and the fake register.
struct Padron {
    // Members are built in this order and destroyed in reverse, so the folder, dialogs and log
    // held by web exist before the constructor's body runs and outlast the fake register.
    ClienteWebPrueba web;
    ServidorAfipPrueba afip{QStringLiteral("ws_sr_padron_a13")};
    QTemporaryDir claves;

    // Stores what a login and a query need: the template, the shop's CUIT and the paths of its
    // certificate and key. Both are made with index 0, and the first test expects the signature
    // they give to be valid. No ticket is stored here, so a test that wants one calls
    // emitir_ticket before building its request.
    Padron() {
        General_Functions::crear_wsaa_token_pers_xml();
        CF::grabar(CF::kCuit, QStringLiteral("20-12345678-6"));
        CF::grabar(CF::kCertificado, escribir("comercio.crt", CertificadosPrueba::certificado(0, -86400, 365 * 86400)));
        CF::grabar(CF::kLlave, escribir("comercio.key", CertificadosPrueba::llave(0)));
        // A person has a first name and a surname with the company name empty; the company below
        // is the reverse. The tests rely on this to see which tags each answer carries.
        afip.personas.insert(QStringLiteral("20111111112"), {QStringLiteral("Ana"), QStringLiteral("Gómez"), QString(),
                                                              QStringLiteral("San Martín 120"), QStringLiteral("CORDOBA"), {}});
        afip.personas.insert(QStringLiteral("30712345678"), {QString(), QString(), QStringLiteral("Pinturas del Sur S.A."),
                                                              QStringLiteral("Ruta 9 km 3"), QStringLiteral("SANTA FE"), {}});
    }
    // Returns the path to store in the settings. The local QFile closes when the function returns,
    // so the contents are on disk before anyone reads that path. The temporary folder goes away
    // with the Padron, and the path is of no use afterwards.
    QString escribir(const char* nombre, const QByteArray& datos) {
        QFile f(claves.filePath(QString::fromLatin1(nombre)));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    }
    // What the invoicing dialog does with a request: post it to the register of the mode.
    QString consultar(const QString& pedido) { return IA::enviar_SOAP(QString(), IA::url_padron(), QString(), pedido); }
    // Looks in the web client's folder, where the login request is left, not in claves, which
    // holds the certificate and the key.
    bool existe(const char* archivo) const { return QFileInfo::exists(web.carpeta.archivo(QString::fromLatin1(archivo))); }
};

TEST(ConsultaPadron, LoginPropioYPedidoDeUnaPersona) {
    Padron p;
    // With no ticket stored, building the request is what triggers the login; nothing has been
    // posted to the register itself yet.
    const QString pedido = FE::create_BUSCAPERSONA_XML(QStringLiteral("20111111112"));
    // ASSERT rather than EXPECT, because the next line indexes the list and would read out of
    // range if no login had arrived.
    ASSERT_EQ(p.afip.logins.size(), 1);
    // A reference into the register's list, read until the end of the test. Another login could
    // grow the list and move its elements, so nothing below may log in again.
    const ServidorAfipPrueba::Login& login = p.afip.logins[0];
    EXPECT_TRUE(login.firmaValida);
    EXPECT_EQ(login.servicio, QStringLiteral("ws_sr_padron_a13"));
    // The register's login headers, as the service received them.
    EXPECT_EQ(login.peticion.encabezado("Content-Type"), "text/xml");
    EXPECT_EQ(login.peticion.encabezado("SOAPAction"), "LoginCms");
    EXPECT_EQ(login.peticion.encabezado("CharSet"), "utf-8");
    EXPECT_EQ(login.peticion.encabezado("User-Agent"), "Apache-HttpClient/4.1.1 (java 1.5)");
    // The request left on disk is the one the service took out of the signed message. It has its
    // own file name, and wsaa.xml must not appear.
    EXPECT_EQ(QString::fromUtf8(p.web.carpeta.leer(QStringLiteral("wsaa_persona.xml"))), login.pedido);
    EXPECT_FALSE(p.existe("wsaa.xml"));
    // Its own ticket; the invoicing one is left alone.
    EXPECT_EQ(CF::leer(CF::kPersonaToken), login.token);
    EXPECT_EQ(CF::leer(CF::kPersonaSign), login.sign);
    EXPECT_FALSE(CF::leer(CF::kPersonaExpirationTime).isEmpty());
    EXPECT_TRUE(CF::leer(CF::kToken).isEmpty());
    // This login must not record the certificate's expiry either; that setting stays as empty as
    // it was at the start.
    EXPECT_TRUE(CF::leer(CF::kCertificadoVencimiento).isEmpty());

    // The request travels as a single line: it has no line breaks but keeps the runs of spaces
    // between tags. The checks below compare those spaces exactly, so a change of indentation in
    // the request breaks them.
    EXPECT_FALSE(pedido.contains(QLatin1Char('\n')));
    EXPECT_TRUE(pedido.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "));
    EXPECT_TRUE(pedido.contains("xmlns:a13=\"http://a13.soap.ws.server.puc.sr/\""));
    EXPECT_TRUE(pedido.contains("     <soapenv:Header/>    <soapenv:Body>     <a13:getPersona>     <token>"));
    EXPECT_TRUE(pedido.endsWith("     </a13:getPersona>     </soapenv:Body></soapenv:Envelope>"));

    const QString respuesta = p.consultar(pedido);
    ASSERT_EQ(p.afip.llamadasPadron.size(), 1);
    const auto& llamada = p.afip.llamadasPadron[0];
    EXPECT_TRUE(llamada.credencialValida);
    EXPECT_EQ(llamada.cuitRepresentada, QStringLiteral("20123456786"));  // the shop's CUIT without dashes
    EXPECT_EQ(llamada.idPersona, QStringLiteral("20111111112"));
    EXPECT_EQ(IA::leer_tag_xml("nombre", respuesta) + " " + IA::leer_tag_xml("apellido", respuesta), QStringLiteral("Ana Gómez"));
    EXPECT_EQ(IA::leer_tag_xml("direccion", respuesta), QStringLiteral("San Martín 120"));
    EXPECT_EQ(IA::leer_tag_xml("descripcionProvincia", respuesta), QStringLiteral("CORDOBA"));

    // Token and sign never reach the log, not even inside the logged request.
    const QString log = p.web.log();
    EXPECT_FALSE(log.contains(login.token));
    EXPECT_FALSE(log.contains(login.sign));
    EXPECT_TRUE(log.contains("Se procede a generar el XML de la función 'create_BUSCAPERSONA_XML' para el CUIT=20111111112"));
    EXPECT_TRUE(log.contains("Se intento autenticar mediante el WSAA PERSONA y no habia un Token Disponible"));
    // No mode was stored, and a missing mode means the testing services, hence HOMOLOGACION in the
    // log.
    EXPECT_TRUE(log.contains("Se enviará la peticion de TRA PERSONA al ambiente de HOMOLOGACION"));
    EXPECT_TRUE(log.contains("FE - Se procede a firmar el archivo wsaa_persona.xml con la llave " + CF::leer(CF::kCertificado)));
}

TEST(ConsultaPadron, EmpresaYPersonaDesconocida) {
    Padron p;
    // Stores a valid ticket under the register's own prefix, so the two requests below are built
    // without a login and the test is only about the answers.
    p.afip.emitir_ticket(QStringLiteral("FE_PERSONA_"));
    const QString empresa = p.consultar(FE::create_BUSCAPERSONA_XML(QStringLiteral("30712345678")));
    // A company's answer has no first name, and the reader then gives kNoDisponible. That is how a
    // caller can tell it should read razonsocial instead.
    EXPECT_TRUE(IA::leer_tag_xml("nombre", empresa) == IA::kNoDisponible);
    EXPECT_EQ(IA::leer_tag_xml("razonsocial", empresa), QStringLiteral("Pinturas del Sur S.A."));
    EXPECT_EQ(IA::leer_tag_xml("descripcionProvincia", empresa), QStringLiteral("SANTA FE"));
    // An unknown number still comes back as text, a SOAP fault whose faultstring holds the reason;
    // the call itself does not come back empty.
    const QString desconocida = p.consultar(FE::create_BUSCAPERSONA_XML(QStringLiteral("27999999990")));
    EXPECT_EQ(IA::leer_tag_xml("faultstring", desconocida), QStringLiteral("No existe persona con ese Id"));
}

TEST(ConsultaPadron, DomicilioFiscalAunqueVengaDespues) {
    Padron p;
    p.afip.emitir_ticket(QStringLiteral("FE_PERSONA_"));
    // The fake register writes these other addresses ahead of the fiscal one, which is what makes
    // the order matter in this test.
    p.afip.personas[QStringLiteral("20111111112")].otrosDomicilios = {
        {QStringLiteral("LEGAL/REAL"), QStringLiteral("Belgrano 45"), QStringLiteral("MENDOZA")}};
    const QString respuesta = p.consultar(FE::create_BUSCAPERSONA_XML(QStringLiteral("20111111112")));
    // The tag reader alone would take the legal address, the first one.
    EXPECT_EQ(IA::leer_tag_xml("direccion", respuesta), QStringLiteral("Belgrano 45"));
    // Narrows the answer to the part with the fiscal address, so the same tag reader then finds
    // San Martín 120 and CORDOBA instead of Belgrano 45 and MENDOZA.
    const QString fiscal = FE::FE_domicilio_padron(respuesta);
    EXPECT_EQ(IA::leer_tag_xml("direccion", fiscal), QStringLiteral("San Martín 120"));
    EXPECT_EQ(IA::leer_tag_xml("descripcionProvincia", fiscal), QStringLiteral("CORDOBA"));

    // Without a FISCAL one the first; without any, the whole answer (its values then missing).
    const QString dos = QStringLiteral("<persona><domicilio><direccion>A 1</direccion><tipoDomicilio>LEGAL/REAL</tipoDomicilio></domicilio>"
                                       "<domicilio><direccion>B 2</direccion><tipoDomicilio>OTRO</tipoDomicilio></domicilio></persona>");
    EXPECT_EQ(IA::leer_tag_xml("direccion", FE::FE_domicilio_padron(dos)), QStringLiteral("A 1"));
    const QString falla = QStringLiteral("<soap:Fault><faultstring>No existe persona con ese Id</faultstring></soap:Fault>");
    EXPECT_EQ(FE::FE_domicilio_padron(falla), falla);
}

TEST(ConsultaPadron, TicketGuardadoSinLoginNiArchivos) {
    Padron p;
    p.afip.emitir_ticket(QStringLiteral("FE_PERSONA_"));
    // Read before the request is built, so the check below proves that the stored token was used
    // and not replaced.
    const QString token = CF::leer(CF::kPersonaToken);
    const QString pedido = FE::create_BUSCAPERSONA_XML(QStringLiteral("20111111112"));
    EXPECT_TRUE(p.afip.logins.isEmpty());
    // Stronger than an empty list of logins: not a single request reached the login route, not
    // even a rejected one.
    EXPECT_TRUE(p.afip.servidor.peticiones_a(IA::kRutaWsaa).isEmpty());
    EXPECT_FALSE(p.existe("wsaa_persona.xml"));
    EXPECT_TRUE(pedido.contains("<token>" + token + "</token>"));
    EXPECT_TRUE(p.web.log().contains("Se intento autenticar mediante el WSAA PERSONA y el Token Disponible todavia es valido"));
}

TEST(ConsultaPadron, UnSoloIntentoDeLogin) {
    const struct {
        QString falla;
        QString caja;
        QString linea;
    } casos[] = {
        {"Servicio no disponible",
         "Se detectaron Errores durante la autenticación mediante WSAA a los servidores de la AFIP. Por favor verifique que esta "
         "conectado a Internet y que la configuración de Brisolvek es correcta. Los detalles del intercambio de mensajes estan "
         "disponibles en el Log",
         "Se detectaron Errores durante la autenticación mediante WSAA PERSONA a los servidores de la AFIP."},
        {"El CEE ya posee un TA valido para el acceso al WSN solicitado",
         "El contribuyente fiscal ya posee un Ticket de Accesso valido para el acceso al WSN solicitado, sin embargo, Brisolvek lo "
         "desconoce. Por favor asegurese de que no hay otros aplicativos intentandose conectar a la AFIP con su clave fiscal.",
         "Se detectaron Errores durante la autenticación mediante WSAA a los servidores de la AFIP."},
    };
    for (const auto& c : casos) {
        Padron p;
        // The same failure is queued twice, so a second attempt would also find an answer and show
        // up as a second login. The count of 1 below therefore proves there was no retry.
        p.afip.guion = {{c.falla, {}}, {c.falla, {}}};
        EXPECT_TRUE(FE::create_BUSCAPERSONA_XML(QStringLiteral("20111111112")).isEmpty());
        EXPECT_EQ(p.afip.logins.size(), 1);
        // The whole list is compared, so the clerk sees exactly one message. A ticket already
        // granted elsewhere has a text of its own, apart from the general failure.
        EXPECT_EQ(p.web.dialogos.mensajes(), QStringList{c.caja});
        EXPECT_EQ(p.web.dialogos.llamadas[0].titulo, QStringLiteral("Error WSAA"));
        const QString log = p.web.log();
        EXPECT_TRUE(log.contains(c.linea));
        EXPECT_TRUE(log.contains("WSAA PERSONA: token no disponible o invalido."));
        EXPECT_FALSE(log.contains("El tentativo numero"));
    }
    {
        // A partial answer keeps nothing (a token without its sign is no ticket) and fails.
        Padron p;
        // No fault this time, but an answer with its sign left out. Token and expiry did arrive,
        // yet all three settings must stay empty, so nothing may be stored until every part has
        // been found.
        p.afip.guion = {{QString(), QStringLiteral("sign")}};
        EXPECT_TRUE(FE::create_BUSCAPERSONA_XML(QStringLiteral("20111111112")).isEmpty());
        EXPECT_TRUE(CF::leer(CF::kPersonaToken).isEmpty());
        EXPECT_TRUE(CF::leer(CF::kPersonaExpirationTime).isEmpty());
        EXPECT_TRUE(CF::leer(CF::kPersonaSign).isEmpty());
        EXPECT_TRUE(p.web.log().contains("No se encontro el 'sign' en el ticket de respuesta de la AFIP WSAA PERSONA"));
    }
}

// The number goes into the request only when it is digits alone. Dashes are not stripped as they
// are from the shop's own CUIT, a leading space is not trimmed, and text with tags would otherwise
// change the structure of the XML.
TEST(ConsultaPadron, NumeroConOtrosCaracteresNoSeEnvia) {
    for (const QString& cuit : {QStringLiteral("20-11111111-2"), QStringLiteral("2011</idPersona><x>"), QStringLiteral(" 20111111112"),
                                QString()}) {
        Padron p;
        // With a valid ticket at hand, an empty result can only come from the number and not from
        // a failed login.
        p.afip.emitir_ticket(QStringLiteral("FE_PERSONA_"));
        EXPECT_TRUE(FE::create_BUSCAPERSONA_XML(cuit).isEmpty()) << cuit.toStdString();
        EXPECT_TRUE(p.web.log().contains("[ERR]")) << cuit.toStdString();
        // The line announcing the request is missing from the log, so the number is refused before
        // any of the work begins.
        EXPECT_FALSE(p.web.log().contains("create_BUSCAPERSONA_XML' para el CUIT")) << cuit.toStdString();
        EXPECT_TRUE(p.afip.logins.isEmpty());
    }
}

}  // namespace
