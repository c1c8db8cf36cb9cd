#include "support/servidor_afip_prueba.h"

#include <QRandomGenerator>
#include <memory>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "core/ini.h"
#include "core/internet.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "support/certificados_prueba.h"

namespace {

const QString kFormatoAfip = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");

QString hora_servicio(const QDateTime& instante) {
    return instante.toOffsetFromUtc(-3 * 3600).toString(kFormatoAfip) + QStringLiteral("-03:00");
}

QString al_azar(int largo) {
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString texto;
    for (int i = 0; i < largo; ++i) texto += letras.at(QRandomGenerator::global()->bounded(letras.size()));
    return texto;
}

RespuestaPrueba falla_soap(const QString& codigo, const QString& texto) {
    const QString cuerpo = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") +
                           Internet_functions::kNsSoap11 +
                           QStringLiteral("\"><soapenv:Body><soapenv:Fault><faultcode xmlns:ns1=\"") + Internet_functions::kNsWsaa +
                           QStringLiteral("\">ns1:") + codigo + QStringLiteral("</faultcode><faultstring>") + texto +
                           QStringLiteral("</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>");
    return RespuestaPrueba{500, cuerpo.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
}

// The signed content when the CMS verifies against the test authority.
bool verificar(const QByteArray& der, QByteArray& contenido) {
    const QByteArray pem = CertificadosPrueba::autoridad_pem();
    BIO* bioCa = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    X509* ca = PEM_read_bio_X509(bioCa, nullptr, nullptr, nullptr);
    BIO_free(bioCa);
    X509_STORE* almacen = X509_STORE_new();
    X509_STORE_add_cert(almacen, ca);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
    BIO* salida = BIO_new(BIO_s_mem());
    const bool ok = cms && CMS_verify(cms, nullptr, almacen, nullptr, salida, CMS_BINARY) == 1;
    if (ok) {
        char* datos = nullptr;
        const long largo = BIO_get_mem_data(salida, &datos);
        contenido = QByteArray(datos, static_cast<qsizetype>(largo));
    }
    ERR_clear_error();
    BIO_free(salida);
    CMS_ContentInfo_free(cms);
    X509_STORE_free(almacen);
    X509_free(ca);
    return ok;
}

}  // namespace

ServidorAfipPrueba::ServidorAfipPrueba(const QString& servicioEsperado)
    : servidor(CertificadosPrueba::certificado_servidor(), CertificadosPrueba::llave_servidor()),
      servicioEsperado_(servicioEsperado) {
    Internet_functions::pruebas::confiar_certificado(CertificadosPrueba::autoridad());
    for (const QString& clave : {Internet_functions::kClaveUrlWsaaProduccion, Internet_functions::kClaveUrlWsaaHomologacion,
                                 Internet_functions::kClaveUrlWsfeProduccion, Internet_functions::kClaveUrlWsfeHomologacion,
                                 Internet_functions::kClaveUrlPadronProduccion, Internet_functions::kClaveUrlPadronHomologacion})
        INI_Functions::grabar_parametro_ini(clave, url_base());
    servidor.responder_con([this](const PeticionHttp& p) {
        if (p.ruta == Internet_functions::kRutaWsaa.toUtf8()) return login_cms(p);
        return RespuestaPrueba{404, "no encontrado", {}, false, false};
    });
}

ServidorAfipPrueba::~ServidorAfipPrueba() { Internet_functions::pruebas::confiar_certificado(QSslCertificate()); }

RespuestaPrueba ServidorAfipPrueba::login_cms(const PeticionHttp& peticion) {
    Login login;
    login.peticion = peticion;
    const QString cuerpo = QString::fromUtf8(peticion.cuerpo);
    const QString base64 = Internet_functions::leer_tag_xml(QStringLiteral("wsaa:in0"), cuerpo).trimmed();
    QByteArray contenido;
    login.firmaValida = base64 != Internet_functions::kNoDisponible &&
                        verificar(QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), contenido);
    login.pedido = QString::fromUtf8(contenido);
    login.servicio = Internet_functions::leer_tag_xml(QStringLiteral("service"), login.pedido);
    login.generacion = QDateTime::fromString(Internet_functions::leer_tag_xml(QStringLiteral("generationTime"), login.pedido), Qt::ISODateWithMs);
    login.expiracion = QDateTime::fromString(Internet_functions::leer_tag_xml(QStringLiteral("expirationTime"), login.pedido), Qt::ISODateWithMs);
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    login.ventanaValida = login.generacion.isValid() && login.expiracion.isValid() && login.generacion <= ahora &&
                          ahora <= login.expiracion && login.generacion.secsTo(login.expiracion) <= 86400;
    const Guion paso = guion.isEmpty() ? Guion{} : guion.takeFirst();

    RespuestaPrueba respuesta;
    if (!login.firmaValida) {
        respuesta = falla_soap(QStringLiteral("cms.bad"), QStringLiteral("CMS no es valido"));
    } else if (login.servicio != servicioEsperado_) {
        respuesta = falla_soap(QStringLiteral("coe.notAuthorized"), QStringLiteral("Computador no autorizado a acceder al servicio"));
    } else if (!login.ventanaValida) {
        respuesta = falla_soap(QStringLiteral("xml.generationTime.invalid"), QStringLiteral("generationTime posee formato o dato inválido"));
    } else if (!paso.falla.isEmpty()) {
        respuesta = falla_soap(QStringLiteral("coe.alreadyAuthenticated"), paso.falla);
    } else {
        login.token = al_azar(600);
        login.sign = al_azar(172);
        const QList<QPair<QString, QString>> valores = {
            {QStringLiteral("generationTime"), hora_servicio(ahora.addSecs(-60))},
            {QStringLiteral("expirationTime"), hora_servicio(ahora.addSecs(12 * 3600))},
        };
        QString cabecera = QStringLiteral("<source>CN=wsaahomo, O=AFIP, C=AR</source><destination>CN=prueba</destination>"
                                          "<uniqueId>") + QString::number(QRandomGenerator::global()->bounded(1000000)) +
                           QStringLiteral("</uniqueId>");
        for (const auto& [tag, valor] : valores)
            if (tag != paso.sinTag) cabecera += QLatin1Char('<') + tag + QLatin1Char('>') + valor + QStringLiteral("</") + tag + QLatin1Char('>');
        QString credenciales;
        if (paso.sinTag != QLatin1String("token")) credenciales += QStringLiteral("<token>") + login.token + QStringLiteral("</token>");
        if (paso.sinTag != QLatin1String("sign")) credenciales += QStringLiteral("<sign>") + login.sign + QStringLiteral("</sign>");
        QString ticket = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                        "<loginTicketResponse version=\"1.0\"><header>") +
                         cabecera + QStringLiteral("</header><credentials>") + credenciales +
                         QStringLiteral("</credentials></loginTicketResponse>");
        ticket.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        ticket.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        ticket.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        const QString sobre = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") +
                              Internet_functions::kNsSoap11 +
                              QStringLiteral("\"><soapenv:Body><loginCmsResponse xmlns=\"") + Internet_functions::kNsWsaa +
                              QStringLiteral("\"><loginCmsReturn>") + ticket +
                              QStringLiteral("</loginCmsReturn></loginCmsResponse></soapenv:Body></soapenv:Envelope>");
        respuesta = RespuestaPrueba{200, sobre.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
    }
    logins.append(login);
    return respuesta;
}
