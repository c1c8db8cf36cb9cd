// The electronic-invoice diagnostics against the fake tax-authority services: the report's
// lines and advice for each check failing alone, the warning that leaves the verdict, the
// ping's address by mode, and the device test that runs it.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QUrl>

#include "core/internet.h"
#include "core/servicios_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/diagnostico_afip.h"
#include "fiscal/frmconfimpresora.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/plantillas_afip.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/ayudas_prueba.h"

namespace CF = Configuracion_Fiscal;
namespace IA = Internet_functions;

namespace {


const QString kOkCertificado = QStringLiteral("     OK - Certificado AFIP válido.");
const QString kOkInternet = QStringLiteral("     OK - Hay conexión a Internet.");
const QString kOkServidores = QStringLiteral("     OK - Los servidores de la AFIP Responden.");
const QString kOkTra = QStringLiteral("     OK - Se pudo obtener un TRA desde los servidores de la AFIP Con validez hasta: ");
// A ticket kept from an earlier login: nothing was asked of the AFIP for it.
const QString kOkTraVigente =
    QStringLiteral("     OK - Ya había un TRA vigente, obtenido antes (no se pidió otro a la AFIP), con validez hasta: ");
const QString kErrorCertificado = QStringLiteral("     ERROR - El certificado AFIP esta vencido.");
const QString kConsejoCertificado = QStringLiteral(
    "     Para utilizar la factura electronica de la AFIP usted debe tener un certificado válido. Consulte a su contador para "
    "renovarlo.");
const QString kErrorInternet = QStringLiteral("     ERROR - No hay conexión a Internet.");
const QString kConsejoInternet = QStringLiteral(
    "     Para utilizar la factura electronica de la AFIP usted debe tener una conexión a Internet todo el tiempo activa.");
const QString kErrorServidores = QStringLiteral("     ERROR - Los servidores de la AFIP no estan respondiendo.");
const QString kConsejoServidores = QStringLiteral(
    "     Parece que los servidores de la AFIP no responden. Esto se trata seguramente de un problema temporal, ajeno a "
    "Brisolvek y a usted.");
const QString kErrorTra = QStringLiteral("     ERROR - No se pudo obtener un TRA desde los servidores de la AFIP.");
const QString kConsejoTra = QStringLiteral(
    "     Parece que los datos ingresados no son correctos. Por favor controle los datos como el CUIT, nombre y el certificado.");

// An address on this machine where nothing listens: every post to it is refused.
QString direccion_cerrada() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 puerto = s.serverPort();
    s.close();
    return QStringLiteral("https://127.0.0.1:") + QString::number(puerto);
}

// A shop set up for electronic invoicing, with its certificate valid for `dias` more days.
struct Diagnostico {
    ClienteWebPrueba web;
    ServidorAfipPrueba afip;
    QTemporaryDir claves;

    explicit Diagnostico(qint64 dias = 365) {
        General_Functions::crear_wsaa_token_xml();
        General_Functions::crear_wefe_dummy_xml();
        CF::grabar(CF::kModelo, QStringLiteral("Factura Electronica A.F.I.P."));
        CF::grabar(CF::kCertificado, escribir("comercio.crt", CertificadosPrueba::certificado(0, -86400 * 400, dias * 86400)));
        CF::grabar(CF::kLlave, escribir("comercio.key", CertificadosPrueba::llave(0)));
    }
    ~Diagnostico() { IA::pruebas::fijar_conexion(-1); }
    QString escribir(const char* nombre, const QByteArray& datos) {
        QFile f(claves.filePath(QString::fromLatin1(nombre)));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    }
    // The report's box.
    QString informe() const { return web.dialogos.mensajes().isEmpty() ? QString() : web.dialogos.mensajes().last(); }
    static QString esperado(const QString& modo, const QStringList& lineas, const QStringList& consejos) {
        QString t = QStringLiteral("Verificando conexión a la AFIP, Ambiente de \"") + modo + QStringLiteral("\".") + kCrLf + kCrLf;
        for (const QString& l : lineas) t += l + kCrLf;
        t += kCrLf;
        for (const QString& c : consejos) t += c + kCrLf;
        return t;
    }
};

TEST(DiagnosticoAfip, TodoBien) {
    Diagnostico d;
    ASSERT_TRUE(Factura_Electronica::FE_verificar_conexion_AFIP());
    // No cached ticket: the login ran and its expiration time is what the report names.
    ASSERT_EQ(d.afip.logins.size(), 1);
    const QString vence = CF::leer(CF::kExpirationTime);
    ASSERT_FALSE(vence.isEmpty());
    EXPECT_EQ(d.informe().toStdString(),
              Diagnostico::esperado("", {kOkCertificado, kOkInternet, kOkServidores, kOkTra + vence}, {}).toStdString());
    EXPECT_EQ(d.web.dialogos.llamadas.last().icono, Dialogos::Icono::Ninguno);
    EXPECT_EQ(d.web.dialogos.llamadas.last().titulo, Dialogos::kTitulo);
    ASSERT_EQ(d.afip.llamadasWsfe.size(), 1);
    EXPECT_EQ(d.afip.llamadasWsfe[0].operacion, QStringLiteral("FEDummy"));
    EXPECT_TRUE(d.afip.llamadasWsfe[0].cuerpo.contains("FEDummy"));
    EXPECT_TRUE(d.web.log().contains("Se contacto correctamente con el Web Service Dummy de la factura electronica"));
}

TEST(DiagnosticoAfip, CadaVerificacionQueFallaSola) {
    enum class Falla { Certificado, Internet, Servidores, Ticket, Aviso30Dias, FallaDelServicio, AppServer, DbServer, AuthServer };
    const struct {
        Falla falla;
        QStringList lineas;
        QStringList consejos;
        bool veredicto;
    } casos[] = {
        {Falla::Certificado, {kErrorCertificado, kOkInternet, kOkServidores, kOkTraVigente}, {kConsejoCertificado}, false},
        {Falla::Internet, {kOkCertificado, kErrorInternet, kOkServidores, kOkTraVigente}, {kConsejoInternet}, false},
        {Falla::Servidores, {kOkCertificado, kOkInternet, kErrorServidores, kOkTraVigente}, {kConsejoServidores}, false},
        {Falla::Ticket, {kOkCertificado, kOkInternet, kOkServidores, kErrorTra}, {kConsejoTra}, false},
        // A certificate near its end is a warning only.
        {Falla::Aviso30Dias,
         {"     ATENCION - El Certificado AFIP vence en menos de 30 días.", kOkInternet, kOkServidores, kOkTraVigente},
         {},
         true},
        // A fault, or any of its three servers not "OK": the service is down.
        {Falla::FallaDelServicio, {kOkCertificado, kOkInternet, kErrorServidores, kOkTraVigente}, {kConsejoServidores}, false},
        {Falla::AppServer, {kOkCertificado, kOkInternet, kErrorServidores, kOkTraVigente}, {kConsejoServidores}, false},
        {Falla::DbServer, {kOkCertificado, kOkInternet, kErrorServidores, kOkTraVigente}, {kConsejoServidores}, false},
        {Falla::AuthServer, {kOkCertificado, kOkInternet, kErrorServidores, kOkTraVigente}, {kConsejoServidores}, false},
    };
    for (const auto& c : casos) {
        const int n = static_cast<int>(c.falla);
        Diagnostico d(c.falla == Falla::Certificado ? -1 : c.falla == Falla::Aviso30Dias ? 10 : 365);
        // A ticket kept from an earlier login: the report never says the servers gave it now.
        if (c.falla != Falla::Ticket) d.afip.emitir_ticket();
        if (c.falla == Falla::Ticket) d.afip.guion = {{QStringLiteral("Servicio no disponible"), {}}, {QStringLiteral("Servicio no disponible"), {}}};
        if (c.falla == Falla::Internet) IA::pruebas::fijar_conexion(0);
        if (c.falla == Falla::Servidores) CF::grabar(IA::kClaveUrlWsfeHomologacion, direccion_cerrada());
        if (c.falla == Falla::FallaDelServicio)
            d.afip.guionWsfe = {{ServidorAfipPrueba::GuionWsfe::Forma::Falla, QStringLiteral("Servidor ocupado")}};
        if (c.falla == Falla::AppServer) d.afip.appServer = QStringLiteral("No disponible");
        if (c.falla == Falla::DbServer) d.afip.dbServer = QStringLiteral("ERROR");
        if (c.falla == Falla::AuthServer) d.afip.authServer = QString();
        QStringList lineas = c.lineas;
        for (QString& l : lineas)
            if (l == kOkTraVigente) l += CF::leer(CF::kExpirationTime);
        EXPECT_EQ(Factura_Electronica::FE_verificar_conexion_AFIP(), c.veredicto) << n;
        EXPECT_EQ(d.informe().toStdString(), Diagnostico::esperado("", lineas, c.consejos).toStdString()) << n;
        // Every check ran: the ping was posted whatever came before.
        EXPECT_EQ(d.afip.llamadasWsfe.size(), c.falla == Falla::Servidores ? 0 : 1) << n;
        if (c.falla == Falla::Ticket) {
            // The login's own box comes before the report.
            EXPECT_EQ(d.web.dialogos.llamadas.size(), 2);
            EXPECT_EQ(d.web.dialogos.llamadas[0].titulo, QStringLiteral("Error WSAA"));
        }
        if (c.falla == Falla::Servidores) {
            EXPECT_TRUE(d.web.log().contains(
                "Se intento contactar con el Web Service Dummy de la factura electronica y se detecto un error"));
        }
    }
}

// A network interface up is not Internet: when the AFIP's server cannot be found the report
// says so, asks nothing more of the AFIP and blames neither its servers nor the shop's data.
// Found (refusing or accepting the connection), the report goes on as before.
TEST(DiagnosticoAfip, SinEncontrarElServidorDeLaAfipLoDice) {
    struct Resolver {
        ~Resolver() { IA::pruebas::fijar_resolver({}); }
    } resolver;
    Diagnostico d;
    d.afip.emitir_ticket();
    const QString servidor = QUrl(IA::url_wsfe()).host();
    QStringList buscados;
    IA::pruebas::fijar_resolver([&buscados](const QString& nombre) -> std::optional<QHostAddress> {
        buscados << nombre;
        return std::nullopt;
    });
    EXPECT_FALSE(Factura_Electronica::FE_verificar_conexion_AFIP());
    EXPECT_EQ(buscados, QStringList{servidor});
    EXPECT_EQ(d.informe().toStdString(),
              Diagnostico::esperado("",
                                    {kOkCertificado, QStringLiteral("     ERROR - No se encuentra el servidor de la AFIP (") + servidor +
                                                         QStringLiteral("): no hay conexión a Internet o no se puede resolver su nombre.")},
                                    {QStringLiteral("     Revise la conexión a Internet de esta computadora (cable, Wi-Fi, módem) y su "
                                                    "servidor de nombres (DNS).")})
                  .toStdString());
    EXPECT_TRUE(d.afip.llamadasWsfe.isEmpty());
    EXPECT_TRUE(d.afip.logins.isEmpty());

    IA::pruebas::fijar_resolver([](const QString&) -> std::optional<QHostAddress> { return QHostAddress(QHostAddress::LocalHost); });
    d.web.dialogos.llamadas.clear();
    EXPECT_TRUE(Factura_Electronica::FE_verificar_conexion_AFIP());
    EXPECT_TRUE(d.informe().contains(kOkInternet + kCrLf + kOkServidores + kCrLf)) << d.informe().toStdString();
}

TEST(DiagnosticoAfip, SinCertificadoConfiguradoLoDice) {
    Diagnostico d;
    d.afip.emitir_ticket();
    CF::grabar(CF::kCertificado, QString());
    EXPECT_FALSE(Factura_Electronica::FE_verificar_conexion_AFIP());
    const QString informe = d.informe();
    EXPECT_TRUE(informe.contains(QStringLiteral("     ERROR - No hay un certificado AFIP configurado.") + kCrLf));
    EXPECT_TRUE(informe.contains(QStringLiteral("configuración de la facturación.")));
    EXPECT_FALSE(informe.contains(kErrorCertificado));
}

// No certificate, or a file that holds none: the report says so, asks for no ticket (whose
// failure would blame the CUIT), and the device test does not go on to blame a printer.
TEST(DiagnosticoAfip, SinCertificadoLegibleNadieMasCargaConLaCulpa) {
    const QString faltante = QStringLiteral("/no/existe/comercio.crt");
    const struct {
        QString certificado;
        QString linea;
    } casos[] = {
        {QString(), QStringLiteral("     ERROR - No hay un certificado AFIP configurado.")},
        {faltante, QStringLiteral("     ERROR - No se pudo leer el certificado AFIP del archivo '") + faltante + QStringLiteral("'.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.certificado.toStdString());
        Diagnostico d;
        CF::grabar(CF::kCertificado, c.certificado);
        frmConfImpresora::instancia().findChild<QPushButton*>(QStringLiteral("cmd_test"))->click();
        delete frmConfImpresora::cargado();
        const QStringList cajas = d.web.dialogos.mensajes();
        ASSERT_EQ(cajas.size(), 1) << cajas.join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_TRUE(cajas[0].contains(c.linea + kCrLf)) << cajas[0].toStdString();
        EXPECT_TRUE(cajas[0].contains(QStringLiteral("     ERROR - No se puede obtener un TRA sin el certificado.") + kCrLf));
        EXPECT_FALSE(cajas[0].contains(QStringLiteral("CUIT")));
        EXPECT_FALSE(cajas[0].contains(kErrorCertificado));
        EXPECT_TRUE(d.afip.logins.isEmpty());
    }
}

TEST(DiagnosticoAfip, DireccionSegunElModo) {
    for (const QString& modo : {QStringLiteral("Producción"), QStringLiteral("Homologación"), QString()}) {
        Diagnostico d;
        d.afip.emitir_ticket();
        CF::grabar(CF::kModoOperacion, modo);
        // Only the mode's address reaches the fake services; the other is refused.
        const bool produccion = modo == IA::kModoProduccion;
        CF::grabar(produccion ? IA::kClaveUrlWsfeHomologacion : IA::kClaveUrlWsfeProduccion, direccion_cerrada());
        EXPECT_TRUE(Factura_Electronica::FE_test_Dummy()) << modo.toStdString();
        ASSERT_EQ(d.afip.llamadasWsfe.size(), 1) << modo.toStdString();
        // The operation travels as the SOAPAction of the SOAP 1.1 envelope, the address has no query.
        EXPECT_EQ(d.afip.llamadasWsfe[0].peticion.destino, QByteArray("/wsfev1/service.asmx"));
        EXPECT_EQ(d.afip.llamadasWsfe[0].peticion.encabezado("SOAPAction"), QByteArray("\"http://ar.gov.afip.dif.FEV1/FEDummy\""));
        ASSERT_TRUE(Factura_Electronica::FE_verificar_conexion_AFIP());
        EXPECT_TRUE(d.informe().startsWith("Verificando conexión a la AFIP, Ambiente de \"" + modo + "\"." + kCrLf + kCrLf));
    }
}

TEST(DiagnosticoAfip, PruebaDelDispositivoParaFacturaElectronica) {
    {
        Diagnostico d;
        d.afip.emitir_ticket();
        EXPECT_TRUE(Impresora_Fiscal::IF_Test());
        EXPECT_EQ(d.web.dialogos.mensajes().size(), 1);
        EXPECT_TRUE(d.informe().startsWith("Verificando conexión a la AFIP"));
    }
    {
        // No request file: the error reaches the test's frame and no report is shown.
        Diagnostico d;
        d.afip.emitir_ticket();
        QFile::remove(d.web.carpeta.archivo(QStringLiteral("wefe_dummy.xml")));
        EXPECT_FALSE(Impresora_Fiscal::IF_Test());
        const QStringList cajas = d.web.dialogos.mensajes();
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_TRUE(cajas[0].startsWith("ERR TEST001: Se produjo un error de conexión. Intente nuevamente. 75 ")) << cajas[0].toStdString();
        EXPECT_EQ(d.web.dialogos.llamadas[0].titulo, QStringLiteral("Error en la conexión con la Impresora Fiscal"));
        EXPECT_TRUE(d.web.log().contains("ERR TEST001 - 75 "));
        EXPECT_TRUE(d.afip.llamadasWsfe.isEmpty());
    }
}

}  // namespace
