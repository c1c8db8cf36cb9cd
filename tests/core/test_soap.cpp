// The SOAP transport: the envelope check, the tag reader, and posts to a local TLS server
// (headers as received, faults as text, refused addresses and certificates).
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/ini.h"
#include "core/internet.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_dh_prueba.h"

using namespace Internet_functions;

namespace {

const QString kSobre11 = QStringLiteral(
    "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"x\"><soapenv:Body><a/></soapenv:Body></soapenv:Envelope>");

TEST(SobreSoap, CasosDeLaVerificacion) {
    const struct {
        QString peticion;
        bool valido;
    } casos[] = {
        {kSobre11, true},
        {QStringLiteral("<?xml?><soap:Envelope><soap:Body>"), true},
        {QStringLiteral("     <?xml?><soap:Envelope><soap:Body>"), true},    // five blanks before the declaration
        {QStringLiteral("      <?xml?><soap:Envelope><soap:Body>"), false},  // six
        {QStringLiteral("<?XML?><soap:Envelope><soap:Body>"), false},
        {QStringLiteral("<?xml?><SOAP:Envelope><SOAP:Body>"), false},       // prefix in capitals
        {QStringLiteral("<?xml?><s:Envelope><s:Body>"), false},             // another prefix
        {QStringLiteral("<?xml?><soap:Envelope>"), false},                  // no body
        {QStringLiteral("<?xml?><soapenv:Body><soap:Envelope>"), true},      // order not checked
        {QString(), false},
    };
    for (const auto& c : casos) EXPECT_EQ(es_sobre_soap(c.peticion), c.valido) << c.peticion.toStdString();
}

TEST(LeerTagXml, CasosDelLector) {
    const struct {
        QString tag;
        QString texto;
        QString esperado;
    } casos[] = {
        {QStringLiteral("CAE"), QStringLiteral("<r><cae>AbC123</cae></r>"), QStringLiteral("AbC123")},  // case kept
        {QStringLiteral("token"), QStringLiteral("<TOKEN>x</Token>"), QStringLiteral("x")},
        {QStringLiteral("a"), QStringLiteral("<a>uno</a><a>dos</a>"), QStringLiteral("uno")},
        {QStringLiteral("a"), QStringLiteral("<a></a>"), QString()},
        {QStringLiteral("a"), QStringLiteral("<a> &lt;b&gt; </a>"), QStringLiteral(" &lt;b&gt; ")},
        {QStringLiteral("a"), QStringLiteral("x</a>"), QStringLiteral("N/A")},
        {QStringLiteral("a"), QStringLiteral("<a>x"), QStringLiteral("N/A")},
        {QStringLiteral("a"), QStringLiteral("<a id=\"1\">x</a>"), QStringLiteral("N/A")},
        {QStringLiteral("a"), QStringLiteral("</a>x<a>y</a>"), QStringLiteral("N/A")},  // closing tag first
        // The services write a missing value as an empty element.
        {QStringLiteral("CAE"), QStringLiteral("<r><CAE /><CAEFchVto /></r>"), QString()},
        {QStringLiteral("CAE"), QStringLiteral("<r><cae/></r>"), QString()},
        {QStringLiteral("CAE"), QStringLiteral("<r><CAE />x<CAE>1</CAE></r>"), QString()},   // the first one counts
        {QStringLiteral("CAE"), QStringLiteral("<r><CAE>1</CAE><CAE /></r>"), QStringLiteral("1")},
        {QStringLiteral("CAE"), QStringLiteral("<r><CAEFchVto /></r>"), QStringLiteral("N/A")},  // another element
        {QStringLiteral("a"), QString(), QStringLiteral("N/A")},
        // A letter whose capital is two ("ß": "SS") before the element: the text is cut where
        // the element stands in it.
        {QStringLiteral("Msg"), QStringLiteral("<Obs>Straße</Obs><Msg>Nro. 12</Msg>"), QStringLiteral("Nro. 12")},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(leer_tag_xml(c.tag, c.texto), c.esperado) << c.texto.toStdString();
        EXPECT_EQ(XMLRequestNuic().buscarXML(c.tag, c.texto), c.esperado);
    }
}

// A web test whose server speaks TLS with the fixture certificate, trusted by the client.
struct ServidorTls {
    ClienteWebPrueba web;
    ServidorHttpPrueba servidor{CertificadosPrueba::certificado_servidor(), CertificadosPrueba::llave_servidor()};
    explicit ServidorTls(bool confiar = true) {
        if (confiar) Internet_functions::pruebas::confiar_certificado(CertificadosPrueba::autoridad());
    }
    ~ServidorTls() { Internet_functions::pruebas::confiar_certificado(QSslCertificate()); }
};

TEST(EnviarSoap, EncabezadosSegunLaVersionDelSobre) {
    const QString sobre12 = QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"") + kNsSoap12 +
                            QStringLiteral("\"><soap:Body><a/></soap:Body></soap:Envelope>");
    const struct {
        const char* nombre;
        QString sobre;
        QString accion;
        QByteArray tipo;
        QByteArray soapAction;  // "-": no header
    } casos[] = {
        {"1.2", sobre12, QStringLiteral("http://ar.gov.afip.dif.FEV1/FECAESolicitar"),
         "application/soap+xml; charset=utf-8; action=\"http://ar.gov.afip.dif.FEV1/FECAESolicitar\"", "-"},
        {"1.2 sin accion", sobre12, QString(), "application/soap+xml; charset=utf-8", "-"},
        {"1.1", kSobre11, QStringLiteral("http://ar.gov.afip.dif.FEV1/FEDummy"), "text/xml; charset=utf-8",
         "\"http://ar.gov.afip.dif.FEV1/FEDummy\""},
        {"1.1 sin accion", kSobre11, QString(), "text/xml; charset=utf-8", "\"\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTls prueba;
        prueba.servidor.responder(QStringLiteral("/wsfev1/service.asmx"), {200, "<r><CAE>123</CAE></r>", {}, false, false});
        const QString respuesta = enviar_SOAP(QStringLiteral("x"), prueba.servidor.url(QStringLiteral("/wsfev1/service.asmx")), c.accion, c.sobre);
        EXPECT_EQ(leer_tag_xml(QStringLiteral("CAE"), respuesta), QStringLiteral("123"));
        ASSERT_EQ(prueba.servidor.peticiones().size(), 1);
        const PeticionHttp& p = prueba.servidor.peticiones().first();
        EXPECT_EQ(p.metodo, "POST");
        EXPECT_EQ(p.destino, "/wsfev1/service.asmx");
        EXPECT_EQ(p.encabezado("Content-Type"), c.tipo);
        bool hayAccion = false;
        for (const auto& [nombre, valor] : p.encabezados)
            if (nombre.compare("SOAPAction", Qt::CaseInsensitive) == 0) {
                hayAccion = true;
                EXPECT_EQ(valor, c.soapAction);
            }
        EXPECT_EQ(hayAccion, c.soapAction != "-");
        EXPECT_EQ(p.cuerpo, c.sobre.toUtf8());
        const QString log = prueba.web.log();
        EXPECT_TRUE(log.contains(QStringLiteral("PostWebservice: creo un objeto del tipo MSXML2.XMLHTTP.")));
        EXPECT_TRUE(log.contains(QStringLiteral("PostWebservice: SOAPAction") + c.accion + QLatin1Char('.')));
    }
}

TEST(FallaSoap, TextoDeCadaVersion) {
    const struct {
        QString respuesta;
        QString texto;
    } casos[] = {
        {QStringLiteral("<soapenv:Envelope><soapenv:Body><soapenv:Fault><faultcode>ns1:coe.alreadyAuthenticated</faultcode>"
                        "<faultstring>El CEE ya posee un TA valido para el acceso al WSN solicitado</faultstring></soapenv:Fault>"
                        "</soapenv:Body></soapenv:Envelope>"),
         QStringLiteral("El CEE ya posee un TA valido para el acceso al WSN solicitado")},
        {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                        "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                        "<soap:Text xml:lang=\"en\">Server was unable to process request.</soap:Text></soap:Reason><soap:Detail />"
                        "</soap:Fault></soap:Body></soap:Envelope>"),
         QStringLiteral("Server was unable to process request.")},
        {QStringLiteral("<soap:Envelope><soap:Body><FEDummyResponse><AppServer>OK</AppServer></FEDummyResponse></soap:Body></soap:Envelope>"),
         QString()},
        {QStringLiteral("Error: 3300 - sin respuesta"), QString()},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_falla_soap(c.respuesta), c.texto) << c.respuesta.toStdString();
}

TEST(FallaSoap, RazonesDeSoap12) {
    const QString falla = QStringLiteral("<env:Envelope><env:Body><env:Fault>");
    const struct {
        QString respuesta;
        QString texto;
    } casos[] = {
        // Prefixes of any name, none, and the case of the tags are the writer's choice.
        {falla + QStringLiteral("<env:Reason>\n  <env:Text xml:lang=\"es\">Sin servicio</env:Text></env:Reason>"), QStringLiteral("Sin servicio")},
        {falla + QStringLiteral("<Reason><Text>a</Text></Reason>"), QStringLiteral("a")},
        {falla + QStringLiteral("<S:REASON><S:text>b</S:TEXT ></S:REASON>"), QStringLiteral("b")},
        // A Reason without a Text right inside gives way to a later one.
        {falla + QStringLiteral("<env:Reason><x/></env:Reason><env:Reason><env:Text>c</env:Text>"), QStringLiteral("c")},
        // Names that only begin as the element's do not count.
        {falla + QStringLiteral("<env:Reasons><env:Text>d</env:Text>"), QStringLiteral("SOAP Fault")},
        {falla + QStringLiteral("<env:Reason><env:Texts>e</env:Texts>"), QStringLiteral("SOAP Fault")},
        // A Text never closed, or a tag never ended: no text to tell.
        {falla + QStringLiteral("<env:Reason><env:Text>f"), QStringLiteral("SOAP Fault")},
        {falla + QStringLiteral("<env:Reason <env:Text>g</env:Text>"), QStringLiteral("SOAP Fault")},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_falla_soap(c.respuesta), c.texto) << c.respuesta.toStdString();
}

TEST(EtiquetasXml, BuscarEtiquetaYQuitarComentarios) {
    const QString t = QStringLiteral("<a:Texts><Text/><a:TEXT x=\"1\"></b:Text ></a:Text>");
    EXPECT_EQ(buscar_etiqueta(t, u"Text", 0), 9);
    EXPECT_EQ(buscar_etiqueta(t, u"Text", 10), 16);
    EXPECT_EQ(buscar_etiqueta(t, u"Text", 0, true), 30);
    EXPECT_EQ(buscar_etiqueta(t, u"Text", 31, true), 40);
    EXPECT_EQ(buscar_etiqueta(t, u"Text", 41, true), -1);
    EXPECT_EQ(buscar_etiqueta(QStringLiteral("<Tex"), u"Text", 0), -1);

    const struct {
        QString texto, queda;
    } casos[] = {
        {QStringLiteral("a<!-- b -->c<!---->d"), QStringLiteral("acd")},
        {QStringLiteral("a<!-- <x>1</x> -->b<!-- sin fin"), QStringLiteral("ab<!-- sin fin")},
        {QStringLiteral("<!-->a-->b"), QStringLiteral("b")},
        {QStringLiteral("sin comentarios"), QStringLiteral("sin comentarios")},
    };
    for (const auto& c : casos) EXPECT_EQ(sin_comentarios_xml(c.texto), c.queda) << c.texto.toStdString();
}

// 1.9 MB of openings never closed: read once, not once from each of them (which took minutes).
TEST(FallaSoap, RazonesSinCerrarSeLeenDeUnaVez) {
    const QString respuesta = QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                             "<soap:Body><soap:Fault>") +
                              QStringLiteral("<soap:Reason><soap:Text xml:lang=\"es\">").repeated(50000);
    ASSERT_GT(respuesta.toUtf8().size(), 1'900'000);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(texto_falla_soap(respuesta), QStringLiteral("SOAP Fault"));
    EXPECT_LT(reloj.elapsed(), espera_prueba(5000));
}

TEST(EnviarSoap, SinSoapEnElTextoNoHaySoapAction) {
    ServidorTls prueba;
    prueba.servidor.responder(QStringLiteral("/x"), {200, "ok", {}, false, false});
    EXPECT_EQ(enviar_SOAP(QString(), prueba.servidor.url(QStringLiteral("/x")), QString(), QStringLiteral("<Envelope/>"), true),
              QStringLiteral("ok"));
    ASSERT_EQ(prueba.servidor.peticiones().size(), 1);
    for (const auto& par : prueba.servidor.peticiones().first().encabezados)
        EXPECT_NE(par.first.toLower(), QByteArray("soapaction"));
}

TEST(EnviarSoap, UnaFallaConEstado500VuelveComoTexto) {
    ServidorTls prueba;
    const QByteArray falla = "<soapenv:Fault><faultstring>El CEE ya posee un TA valido</faultstring></soapenv:Fault>";
    prueba.servidor.responder(QStringLiteral("/ws"), {500, falla, {}, false, false});
    EXPECT_EQ(enviar_SOAP(QString(), prueba.servidor.url(QStringLiteral("/ws")), QString(), kSobre11), QString::fromUtf8(falla));
}

TEST(EnviarSoap, RechazosSinEnviarNada) {
    ServidorTls prueba;
    const QString url = prueba.servidor.url(QStringLiteral("/ws"));
    EXPECT_EQ(enviar_SOAP(QString(), QString(), QString(), kSobre11), kSoapRechazado);
    EXPECT_EQ(enviar_SOAP(QString(), url, QString(), QString()), kSoapRechazado);
    EXPECT_EQ(enviar_SOAP(QString(), url, QString(), QStringLiteral("<x/>")), kSoapRechazado);
    EXPECT_TRUE(prueba.servidor.peticiones().isEmpty());
    EXPECT_TRUE(prueba.web.log().isEmpty());  // the refusal logs nothing

    // An http address: the error text, and the plain server never hears of it.
    const QString respuesta = enviar_SOAP(QString(), prueba.web.servidor.url(QStringLiteral("/ws")), QString(), kSobre11);
    EXPECT_TRUE(respuesta.startsWith(QStringLiteral("Error: 3300 - "))) << respuesta.toStdString();
    EXPECT_TRUE(prueba.web.servidor.peticiones().isEmpty());
}

TEST(EnviarSoap, ServidorNoConfiableRechazado) {
    ServidorTls prueba(false);
    prueba.servidor.responder(QStringLiteral("/ws"), {200, "<r>secreto</r>", {}, false, false});
    const QString respuesta = enviar_SOAP(QString(), prueba.servidor.url(QStringLiteral("/ws")), QString(), kSobre11);
    EXPECT_TRUE(respuesta.startsWith(QStringLiteral("Error: "))) << respuesta.toStdString();
    EXPECT_TRUE(prueba.servidor.peticiones().isEmpty());
}

// An exchange with the tax authority has its own limit, longer than the normal one: an answer
// that takes longer than the normal limit still arrives (and a plain request gives up).
TEST(EnviarSoap, ElLimiteDeLaAfipNoEsElNormal) {
    ServidorTls prueba;
    Internet_functions::pruebas::fijar_tiempo_limite(300);
    prueba.servidor.responder(QStringLiteral("/ws"), RespuestaPrueba{200, "<r>tarde</r>", {}, false, false, false, 1200});
    const QString url = prueba.servidor.url(QStringLiteral("/ws"));
    EXPECT_EQ(enviar_SOAP(QString(), url, QString(), kSobre11), QStringLiteral("<r>tarde</r>"));
    EXPECT_FALSE(leer_pagina(url).has_value());
    // A bound set for tests shortens it again: the same late answer is then given up.
    Internet_functions::pruebas::fijar_limite_propio(300);
    EXPECT_TRUE(enviar_SOAP(QString(), url, QString(), kSobre11).startsWith(QStringLiteral("Error: ")));
    Internet_functions::pruebas::fijar_limite_propio(0);
}

TEST(EnviarSoap, SinRespuestaDaElTextoDeError) {
    ClienteWebPrueba web;
    // Port 1 of this computer: nothing listens there, the connection is refused.
    const QString respuesta = enviar_SOAP(QString(), QStringLiteral("https://127.0.0.1:1/ws"), QString(), kSobre11);
    EXPECT_TRUE(respuesta.startsWith(QStringLiteral("Error: "))) << respuesta.toStdString();
    EXPECT_FALSE(web.log().contains(QStringLiteral("ERR")));
}

TEST(ServiciosAfip, DireccionesPorModo) {
    CarpetaTemporal carpeta;
    EXPECT_EQ(url_wsaa(), QStringLiteral("https://wsaahomo.afip.gov.ar/ws/services/LoginCms"));
    // No query: the operation travels as the request's action.
    EXPECT_EQ(url_wsfe(QStringLiteral("FECAESolicitar")), QStringLiteral("https://wswhomo.afip.gov.ar/wsfev1/service.asmx"));
    EXPECT_EQ(accion_wsfe(QStringLiteral("FECAESolicitar")), QStringLiteral("http://ar.gov.afip.dif.FEV1/FECAESolicitar"));
    EXPECT_EQ(url_padron(), QStringLiteral("https://awshomo.afip.gov.ar/sr-padron/webservices/personaServiceA13"));
    INI_Functions::grabar_parametro_ini(kClaveModoOperacion, QStringLiteral("producción"));  // not exactly
    EXPECT_EQ(url_wsaa(), QStringLiteral("https://wsaahomo.afip.gov.ar/ws/services/LoginCms"));
    INI_Functions::grabar_parametro_ini(kClaveModoOperacion, kModoProduccion);
    EXPECT_EQ(url_wsaa(), QStringLiteral("https://wsaa.afip.gov.ar/ws/services/LoginCms"));
    EXPECT_EQ(url_wsfe(QStringLiteral("FEDummy")), QStringLiteral("https://servicios1.afip.gov.ar/wsfev1/service.asmx"));
    EXPECT_EQ(url_padron(), QStringLiteral("https://aws.afip.gov.ar/sr-padron/webservices/personaServiceA13"));
    INI_Functions::grabar_parametro_ini(kClaveUrlWsaaProduccion, QStringLiteral("https://otro.ejemplo:8443/"));
    EXPECT_EQ(url_wsaa(), QStringLiteral("https://otro.ejemplo:8443/ws/services/LoginCms"));
}

// The hosts that get the services' own TLS allowance: any of the six configured (or default)
// addresses, by scheme, host and port, whatever the mode; nothing else.
TEST(ServiciosAfip, HostsDeLosServicios) {
    CarpetaTemporal carpeta;
    INI_Functions::grabar_parametro_ini(kClaveUrlPadronHomologacion, QStringLiteral("https://127.0.0.1:4431"));
    const struct {
        const char* url;
        bool afip;
    } casos[] = {
        {"https://servicios1.afip.gov.ar/wsfev1/service.asmx", true},  // production, while testing
        {"https://WSAAHOMO.afip.gov.ar:443/ws/services/LoginCms", true},
        {"https://aws.afip.gov.ar/sr-padron/webservices/personaServiceA13", true},
        {"https://127.0.0.1:4431/sr-padron/webservices/personaServiceA13", true},
        {"https://127.0.0.1:4432/x", false},   // another port
        {"https://localhost:4431/x", false},   // another host name
        {"http://servicios1.afip.gov.ar/", false},
        {"https://www.afip.gob.ar/fe/qr/", false},
        {"https://www.brisolvek.com.ar/get_info.php", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(es_direccion_afip(QString::fromLatin1(c.url)), c.afip) << c.url;
}

// A server that offers only a 1024-bit Diffie-Hellman group: the system's defaults refuse it,
// the services' configured hosts (either mode's setting) reach it and still check its
// certificate. Each case has its own server: the web layer keeps a host's first TLS set-up
// for its later connections.
TEST(ServiciosAfip, GrupoDiffieHellmanDe1024Bits) {
    enum class Fin { Alcanzado, RechazadoPorDh, RechazadoPorCertificado };
    const struct {
        QString clave;  // the service address set to the server ("": none)
        bool confiar;
        Fin fin;
    } casos[] = {
        {QString(), true, Fin::RechazadoPorDh},
        {kClaveUrlWsfeProduccion, true, Fin::Alcanzado},
        {kClaveUrlWsaaHomologacion, true, Fin::Alcanzado},
        {kClaveUrlPadronProduccion, true, Fin::Alcanzado},
        {kClaveUrlWsfeProduccion, false, Fin::RechazadoPorCertificado},
    };
    std::vector<std::unique_ptr<ServidorDhPrueba>> servidores;  // alive to the end: no port comes back
    for (const auto& c : casos) {
        ClienteWebPrueba web;
        ServidorDhPrueba& servidor = *servidores.emplace_back(std::make_unique<ServidorDhPrueba>());
        if (!c.clave.isEmpty()) INI_Functions::grabar_parametro_ini(c.clave, servidor.url());
        Internet_functions::pruebas::confiar_certificado(c.confiar ? CertificadosPrueba::autoridad() : QSslCertificate());
        const RespuestaHttp r = enviar_post(servidor.url(QStringLiteral("/wsfev1/service.asmx")),
                                            "text/xml; charset=utf-8", kSobre11.toUtf8());
        Internet_functions::pruebas::confiar_certificado(QSslCertificate());
        const std::string caso = c.clave.toStdString() + (c.confiar ? "" : " sin confianza") + ": " + r.error.toStdString();
        const bool porDh = r.error.contains(QStringLiteral("dh key too small"), Qt::CaseInsensitive);
        if (c.fin == Fin::Alcanzado) {
            EXPECT_EQ(r.estado, 200) << caso;
            EXPECT_EQ(r.cuerpo, QByteArray("ok")) << caso;
            EXPECT_EQ(servidor.peticiones(), 1) << caso;
        } else {
            EXPECT_EQ(r.estado, 0) << caso;
            EXPECT_EQ(porDh, c.fin == Fin::RechazadoPorDh) << caso;
            EXPECT_FALSE(r.error.isEmpty()) << caso;
            EXPECT_EQ(servidor.peticiones(), 0) << caso;
        }
    }
}

}  // namespace
