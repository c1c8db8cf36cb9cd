// The access ticket against the fake tax-authority server: the cache, the login and its
// second attempt, the failure boxes, bad certificates and keys, the certificate dates,
// and what never reaches the log or the working folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QLocale>
#include <QTemporaryDir>
#include <ctime>

#include "core/ini.h"
#include "core/log.h"
#include "core/soap.h"
#include "core/servicios_afip.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/plantillas_afip.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace CF = Configuracion_Fiscal;

namespace {

const QString kCajaGeneral = QStringLiteral(
    "Se detectaron Errores durante la autenticación mediante WSAA a los servidores de la AFIP. Por favor verifique que esta "
    "conectado a Internet y que la configuración de Brisolvek es correcta. Los detalles del intercambio de mensajes estan "
    "disponibles en el Log");
const QString kCajaTaValido = QStringLiteral(
    "El contribuyente fiscal ya posee un Ticket de Accesso valido para el acceso al WSN solicitado, sin embargo, Brisolvek lo "
    "desconoce. Por favor asegurese de que no hay otros aplicativos intentandose conectar a la AFIP con su clave fiscal.");

// A shop with its certificate and key (kept outside the working folder, as a shop keeps
// them), the default templates, and the fake services.
struct Comercio {
    ClienteWebPrueba web;
    ServidorAfipPrueba afip;
    QTemporaryDir claves;

    explicit Comercio(qint64 finCertificado = 365 * 86400LL) {
        General_Functions::crear_wsaa_token_xml();
        poner_certificado(CertificadosPrueba::certificado(0, -86400, finCertificado));
        poner_llave(CertificadosPrueba::llave(0));
    }
    QString escribir(const QString& nombre, const QByteArray& datos) {
        QFile f(claves.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    }
    void poner_certificado(const QByteArray& pem) { CF::grabar(CF::kCertificado, escribir(QStringLiteral("comercio.crt"), pem)); }
    void poner_llave(const QByteArray& pem) { CF::grabar(CF::kLlave, escribir(QStringLiteral("comercio.key"), pem)); }
    QString log() const { return web.log(); }
    QStringList cajas() const { return web.dialogos.mensajes(); }
};

// TZ far from UTC−3 while the object lives.
struct ZonaHoraria {
    QByteArray anterior = qgetenv("TZ");
    bool habia = qEnvironmentVariableIsSet("TZ");
    explicit ZonaHoraria(const char* zona) {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaHoraria() {
        if (habia) qputenv("TZ", anterior);
        else qunsetenv("TZ");
        tzset();
    }
};

TEST(TicketAcceso, LoginCompletoFirmadoYEnSuVentana) {
    ZonaHoraria zona("Pacific/Kiritimati");  // UTC+14
    Comercio c;
    ASSERT_TRUE(Factura_Electronica::FE_get_TRA());
    ASSERT_EQ(c.afip.logins.size(), 1);
    const ServidorAfipPrueba::Login& login = c.afip.logins.first();
    EXPECT_TRUE(login.firmaValida);
    EXPECT_EQ(login.servicio, QStringLiteral("wsfe"));
    EXPECT_TRUE(login.ventanaValida) << login.generacion.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(login.generacion.secsTo(login.expiracion), 1200);
    // A SOAP 1.1 envelope: text/xml, the action quoted in SOAPAction.
    EXPECT_EQ(login.peticion.encabezado("SOAPAction"), "\"LoginCms\"");
    EXPECT_EQ(login.peticion.encabezado("Content-Type"), "text/xml; charset=utf-8");
    // What was signed is what "wsaa.xml" holds.
    EXPECT_EQ(QString::fromUtf8(c.web.carpeta.leer(QStringLiteral("wsaa.xml"))), login.pedido);

    EXPECT_EQ(CF::leer(CF::kToken), login.token);
    EXPECT_EQ(CF::leer(CF::kSign), login.sign);
    EXPECT_FALSE(CF::leer(CF::kGenerationTime).isEmpty());
    EXPECT_TRUE(AfipLogin::instante_vencimiento(CF::leer(CF::kExpirationTime)).has_value());
    EXPECT_TRUE(c.cajas().isEmpty());

    const QString log = c.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Se enviará la peticion de TRA al ambiente de HOMOLOGACION.")));
    EXPECT_TRUE(log.contains(QStringLiteral("el WSAA se genera con fecha de generacion:") +
                             AfipLogin::hora_afip(login.generacion) + QLatin1Char('.')));
    EXPECT_TRUE(log.contains(QStringLiteral("PostWebservice: SOAPActionLoginCms.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Brisolvek tiene un Token / Sign de la AFIP Valido para realizar facturas electronicas.")));
    // No token, sign or signed request in the log; the answer's lines are there, masked.
    EXPECT_FALSE(log.contains(login.token));
    EXPECT_FALSE(log.contains(login.sign));
    const QString firmado = Internet_functions::leer_tag_xml(QStringLiteral("wsaa:in0"), QString::fromUtf8(login.peticion.cuerpo)).trimmed();
    ASSERT_GT(firmado.size(), 100);
    EXPECT_FALSE(log.contains(firmado.left(60)));
    EXPECT_TRUE(log.contains(QStringLiteral("Se recibio de la AFIP El Token: [PASSWORD_BRISOLVEK].")));

    // A request logged later still hides them.
    General_Functions::escribir_log(QStringLiteral("<Token>") + login.token + QStringLiteral("</Token>"), QStringLiteral("X"));
    EXPECT_FALSE(c.log().contains(login.token));

    // The key never lands in the working folder.
    const QByteArray cuerpoLlave = CertificadosPrueba::llave(0).split('\n').value(1);
    QDirIterator it(c.web.carpeta.ruta(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(cuerpoLlave)) << f.fileName().toStdString();
    }
}

TEST(TicketAcceso, ResultadosDelTicketGuardado) {
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const struct {
        QString vencimiento;
        bool login;
        QString linea;
    } casos[] = {
        {QString(), true, QStringLiteral("no habia un Token Disponible")},
        {AfipLogin::hora_afip(ahora.addSecs(60)), false, QStringLiteral("todavia es valido")},
        {AfipLogin::hora_afip(ahora.addSecs(-60)), true, QStringLiteral("si bien tiene un formato valido;; expirò")},
        {AfipLogin::hora_afip(ahora).left(16), true, QStringLiteral("no tenia un formato de fecha correcto")},
        // The stored offset counts: one minute ago at +09:00 reads twelve hours ahead on a −03:00 clock.
        {ahora.addSecs(-60).toOffsetFromUtc(9 * 3600).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
             QStringLiteral("+09:00"),
         true, QStringLiteral("expirò")},
        {ahora.addSecs(3600).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")), false, QStringLiteral("todavia es valido")},
    };
    for (const auto& caso : casos) {
        ZonaHoraria zona("Asia/Tokyo");
        Comercio c;
        CF::grabar(CF::kExpirationTime, caso.vencimiento);
        CF::grabar(CF::kToken, QStringLiteral("TOKEN-GUARDADO"));
        CF::grabar(CF::kSign, QStringLiteral("SIGN-GUARDADO"));
        EXPECT_TRUE(Factura_Electronica::FE_get_TRA()) << caso.vencimiento.toStdString();
        EXPECT_EQ(c.afip.logins.size(), caso.login ? 1 : 0) << caso.vencimiento.toStdString();
        const QString log = c.log();
        EXPECT_TRUE(log.contains(caso.linea)) << caso.vencimiento.toStdString() << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("al ambiente de HOMOLOGACION")));
        EXPECT_FALSE(log.contains(QStringLiteral("TOKEN-GUARDADO")));  // the cached token is a secret too
        // The certificate settings are rewritten on every call.
        EXPECT_EQ(CF::leer(CF::kCertificadoVenceEn30), QStringLiteral("True"));
        EXPECT_FALSE(CF::leer(CF::kCertificadoVencimiento).trimmed().isEmpty());
    }
}

// A first answer that arrives broken (an element missing, or an empty HTTP 200) still issued a
// ticket: nothing of it is kept, the second login is refused as already authenticated, and
// the clerk is told to wait for that ticket to expire, with the time when the broken answer
// gave it (else the latest it can be). The next sale's logins are told the same.
TEST(TicketAcceso, RespuestaRotaYTicketYaEmitido) {
    const struct {
        const char* caso;
        QString sinTag;
        bool vacia;
        bool conHora;
    } casos[] = {
        {"sin vencimiento", QStringLiteral("expirationTime"), false, false},
        {"sin token", QStringLiteral("token"), false, true},
        {"sin firma", QStringLiteral("sign"), false, true},
        {"respuesta vacia", QString(), true, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Comercio c;
        const QString vencido = QStringLiteral("2001-01-01T00:00:00.000-03:00");
        CF::grabar(CF::kExpirationTime, vencido);
        c.afip.guion = {{QString(), caso.sinTag, caso.vacia}};
        const QDateTime antes = QDateTime::currentDateTimeUtc();
        EXPECT_FALSE(Factura_Electronica::FE_get_TRA());
        ASSERT_EQ(c.afip.logins.size(), 2);
        for (const ServidorAfipPrueba::Login& login : c.afip.logins) EXPECT_TRUE(login.firmaValida && login.ventanaValida);
        EXPECT_TRUE(c.afip.logins[1].token.isEmpty());  // refused: already authenticated
        // A broken ticket is not kept: no token or sign to be sent empty, the old expiry untouched.
        EXPECT_TRUE(CF::leer(CF::kToken).isEmpty());
        EXPECT_TRUE(CF::leer(CF::kSign).isEmpty());
        EXPECT_EQ(CF::leer(CF::kExpirationTime), vencido);
        EXPECT_FALSE(AfipLogin(AfipLogin::facturacion()).ticket_vigente());
        const QString log = c.log();
        EXPECT_TRUE(log.contains(QStringLiteral("El tentativo numero  1 para obtener un WSAA valido no fue exitoso.")));
        EXPECT_TRUE(log.contains(QStringLiteral("llamado por vez numero 2.")));

        // The next sale logs in again and is refused the same way: the same advice, not the
        // one about other programs.
        EXPECT_FALSE(Factura_Electronica::FE_get_TRA());
        EXPECT_EQ(c.afip.logins.size(), 4);
        ASSERT_EQ(c.cajas().size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.web.dialogos.llamadas[i].titulo, QStringLiteral("Error WSAA"));
            const QString caja = c.cajas()[i];
            ASSERT_TRUE(caja.startsWith(QStringLiteral("La AFIP emitió un Ticket de Acceso en un intento anterior"))) << caja.toStdString();
            const QDateTime vence = (caso.conHora ? c.afip.tickets.first().vence : antes.addSecs(12 * 3600)).toLocalTime();
            const QString hora = vence.toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
            const QString minutoSiguiente = vence.addSecs(60).toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
            EXPECT_TRUE(caja.contains(QStringLiteral("Espere a que venza, ") + (caso.conHora ? QString() : QStringLiteral("a más tardar "))))
                << caja.toStdString();
            EXPECT_TRUE(caja.contains(hora) || caja.contains(minutoSiguiente)) << caja.toStdString();
        }
    }
}

// Each ticket stays with what it was issued for: going to production and back reuses the
// testing ticket instead of logging in (which the service would refuse for 12 hours).
TEST(TicketAcceso, CadaAmbienteConservaSuTicketHastaQueVence) {
    Comercio c;
    ASSERT_TRUE(Factura_Electronica::FE_get_TRA());
    const QString homologacion = CF::leer(CF::kToken);
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    ASSERT_TRUE(Factura_Electronica::FE_get_TRA());
    const QString produccion = CF::leer(CF::kToken);
    ASSERT_EQ(c.afip.logins.size(), 2);
    EXPECT_NE(produccion, homologacion);

    for (const QString& modo : {QStringLiteral("Homologación"), QStringLiteral("Producción"), QString()}) {
        CF::grabar(CF::kModoOperacion, modo);
        EXPECT_TRUE(Factura_Electronica::FE_get_TRA());
        EXPECT_EQ(CF::leer(CF::kToken), modo == QStringLiteral("Producción") ? produccion : homologacion);
    }
    EXPECT_EQ(c.afip.logins.size(), 2);
    EXPECT_TRUE(c.cajas().isEmpty());
    // The kept tickets are secrets of the log too.
    Factura_Electronica::registrar_secretos_guardados();
    General_Functions::escribir_log(produccion + QLatin1Char(' ') + homologacion, QStringLiteral("X"));
    EXPECT_FALSE(c.log().contains(produccion));
    EXPECT_FALSE(c.log().contains(homologacion));

    // An expired kept ticket is not brought back: going to production logs in again.
    c.afip.vencer_tickets();
    const QString vencida = AfipLogin::hora_afip(QDateTime::currentDateTimeUtc().addSecs(-60));
    for (const QString& clave : Factura_Electronica::claves_secretas_guardadas(
             [](const QString& k) { return INI_Functions::leer_ini(CF::kSeccionTickets, k); }))
        if (clave.endsWith(QStringLiteral("_token")))
            INI_Functions::escribir_ini(CF::kSeccionTickets, QString(clave).replace(QStringLiteral("_token"), QStringLiteral("_expirationTime")),
                                    vencida);
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    EXPECT_TRUE(Factura_Electronica::FE_get_TRA());
    EXPECT_EQ(c.afip.logins.size(), 3);
    EXPECT_NE(CF::leer(CF::kToken), produccion);
}

TEST(TicketAcceso, TextosDeLaCajaSegunLaUltimaRespuesta) {
    const struct {
        QString falla;
        QString caja;
    } casos[] = {
        {QStringLiteral("el cee YA POSEE un ta valido para el acceso al wsn solicitado"), kCajaTaValido},
        {QStringLiteral("Computador no autorizado"), kCajaGeneral},
    };
    for (const auto& caso : casos) {
        Comercio c;
        c.afip.guion = {{caso.falla, QString()}, {caso.falla, QString()}};
        EXPECT_FALSE(Factura_Electronica::FE_get_TRA());
        EXPECT_EQ(c.afip.logins.size(), 2);
        EXPECT_EQ(c.cajas(), QStringList{caso.caja});
        EXPECT_TRUE(c.log().contains(QStringLiteral("Se detectaron Errores durante la autenticación mediante WSAA")));
    }
}

TEST(TicketAcceso, CertificadoOLlaveInservibles) {
    const QByteArray frase = "frase";
    const struct {
        const char* caso;
        QByteArray certificado;  // null: the file is missing
        QByteArray llave;
        bool fallaLaLlave;       // the log names the key file (else the certificate)
    } casos[] = {
        {"sin certificado", QByteArray(), CertificadosPrueba::llave(0), false},
        {"certificado ilegible", "no es un certificado", CertificadosPrueba::llave(0), false},
        {"sin llave", CertificadosPrueba::certificado(0, -60, 86400 * 100), QByteArray(), true},
        {"llave cifrada", CertificadosPrueba::certificado(0, -60, 86400 * 100), CertificadosPrueba::llave_cifrada(0, frase), true},
        {"llave de otro certificado", CertificadosPrueba::certificado(0, -60, 86400 * 100), CertificadosPrueba::llave(1), true},
    };
    for (const auto& caso : casos) {
        Comercio c;
        QFile::remove(CF::leer(CF::kCertificado));
        QFile::remove(CF::leer(CF::kLlave));
        if (!caso.certificado.isNull()) c.poner_certificado(caso.certificado);
        if (!caso.llave.isNull()) c.poner_llave(caso.llave);
        EXPECT_FALSE(Factura_Electronica::FE_get_TRA()) << caso.caso;
        EXPECT_TRUE(c.afip.logins.isEmpty()) << caso.caso;
        EXPECT_EQ(c.cajas(), QStringList{kCajaGeneral}) << caso.caso;
        const QString log = c.log();
        const QString archivo = caso.fallaLaLlave ? CF::leer(CF::kLlave) : CF::leer(CF::kCertificado);
        bool lineaE = false;
        for (const QString& linea : log.split(QStringLiteral("\r\n")))
            if (linea.contains(QStringLiteral("[ERR]")) && linea.contains(archivo)) lineaE = true;
        EXPECT_TRUE(lineaE) << caso.caso << "\n" << log.toStdString();
        if (!caso.llave.isNull()) {
            EXPECT_FALSE(log.contains(QString::fromLatin1(caso.llave.split('\n').value(1)))) << caso.caso;
        }
    }
}

TEST(TicketAcceso, UnCertificadoVencidoNoEsValido) {
    Comercio c(-3600);
    EXPECT_FALSE(Factura_Electronica::FE_certificado_valido());
    EXPECT_FALSE(Factura_Electronica::FE_certificado_vence_en_30_dias());
    EXPECT_FALSE(Factura_Electronica::FE_get_TRA());  // the service refuses its signature
    EXPECT_EQ(CF::leer(CF::kCertificadoVenceEn30), QStringLiteral("False"));
}

TEST(TicketAcceso, FechaDeFinYControlDeTreintaDias) {
    const struct {
        qint64 dias;
        bool valido;
        bool masDeTreinta;
    } casos[] = {{10, true, false}, {40, true, true}, {400, true, true}};
    for (const auto& caso : casos) {
        Comercio c(caso.dias * 86400);
        EXPECT_EQ(Factura_Electronica::FE_certificado_valido(), caso.valido) << caso.dias;
        EXPECT_EQ(Factura_Electronica::FE_certificado_vence_en_30_dias(), caso.masDeTreinta) << caso.dias;
        // "Mmm dd  yyyy": the day padded with a blank, two blanks before the year.
        const QDateTime fin = QDateTime::currentDateTimeUtc().addSecs(caso.dias * 86400);
        const QString esperado = QLocale::c().toString(fin.date(), QStringLiteral("MMM")) + QLatin1Char(' ') +
                                 QStringLiteral("%1").arg(fin.date().day(), 2, 10, QLatin1Char(' ')) + QStringLiteral("  ") +
                                 QString::number(fin.date().year());
        EXPECT_EQ(Factura_Electronica::FE_fecha_vencimiento_certificado(), esperado) << caso.dias;
        CF::grabar(CF::kExpirationTime, AfipLogin::hora_afip(QDateTime::currentDateTimeUtc().addSecs(600)));
        EXPECT_TRUE(Factura_Electronica::FE_get_TRA());
        EXPECT_EQ(CF::leer(CF::kCertificadoVencimiento), esperado);
        EXPECT_EQ(CF::leer(CF::kCertificadoVenceEn30), caso.masDeTreinta ? QStringLiteral("True") : QStringLiteral("False"));
    }
    Comercio sinCertificado;
    QFile::remove(CF::leer(CF::kCertificado));
    EXPECT_FALSE(Factura_Electronica::FE_certificado_valido());
    EXPECT_EQ(Factura_Electronica::FE_fecha_vencimiento_certificado(), QStringLiteral(" "));
}

TEST(TicketAcceso, PlantillaVaciaYDireccionHttp) {
    Comercio c;
    c.web.carpeta.escribir(QStringLiteral("wsaa_token.xml"), QByteArray());
    EXPECT_TRUE(Factura_Electronica::FE_crear_TRA().isEmpty());
    EXPECT_TRUE(c.log().contains(QStringLiteral(
        "Se produjo un error generado el template de 'wsaa_token.xml'. El archivo esta vacio y esto no puede pasar.")));

    General_Functions::crear_wsaa_token_xml();
    INI_Functions::grabar_parametro_ini(Internet_functions::kClaveUrlWsaaHomologacion, c.web.servidor.url());
    EXPECT_FALSE(Factura_Electronica::FE_get_TRA());
    EXPECT_TRUE(c.web.servidor.peticiones().isEmpty());  // nothing went out in the clear
    EXPECT_TRUE(c.afip.logins.isEmpty());
    EXPECT_TRUE(c.log().contains(QStringLiteral("Error: 3300")));
}

TEST(TicketAcceso, ModoProduccion) {
    Comercio c;
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    EXPECT_TRUE(Factura_Electronica::FE_get_TRA());
    EXPECT_TRUE(c.log().contains(QStringLiteral("Se enviará la peticion de TRA al ambiente de PRODUCCION.")));
}

}  // namespace

// The service issues the ticket and the program dies before storing it: the next login is
// refused as already authenticated, and the clerk reads until when at the latest, bounded by
// the request's own expiration time (ten minutes after it was made) plus the ticket's twelve
// hours.
TEST(TicketAcceso, ProgramaCerradoDuranteElLoginDiceHastaCuandoEsperar) {
    Comercio c;
    const QString configuracion = INI_Functions::ruta_configuracion();
    QByteArray alMorir;
    c.afip.alRecibirLogin = [&] {
        QFile f(configuracion);
        if (f.open(QIODevice::ReadOnly)) alMorir = f.readAll();
    };
    const QDateTime antes = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(Factura_Electronica::FE_get_TRA());
    ASSERT_FALSE(alMorir.isEmpty());
    c.afip.alRecibirLogin = nullptr;
    {
        // The working folder as the killed program left it.
        QFile f(configuracion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(alMorir);
    }
    EXPECT_TRUE(CF::leer(CF::kToken).isEmpty());
    EXPECT_FALSE(Factura_Electronica::FE_get_TRA());
    ASSERT_FALSE(c.cajas().isEmpty());
    const QString caja = c.cajas().last();
    EXPECT_TRUE(caja.startsWith(QStringLiteral("La AFIP emitió un Ticket de Acceso en un intento anterior"))) << caja.toStdString();
    const QDateTime vence = antes.addSecs(600 + 12 * 3600).toLocalTime();
    const QString hora = vence.toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
    const QString minutoSiguiente = vence.addSecs(60).toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
    EXPECT_TRUE(caja.contains(QStringLiteral("a más tardar el ") + hora) || caja.contains(QStringLiteral("a más tardar el ") + minutoSiguiente))
        << caja.toStdString();
    EXPECT_FALSE(caja.contains(QStringLiteral("otros aplicativos")));
}
