/*
 * Plays, inside the test program, the login service, the invoicing service and the taxpayer
 * registry that a client would call, with one local server per environment. A request goes through
 * atender to a handler by its path; login_cms checks a signed request and adds a ticket to
 * `tickets`, and wsfe and padron look there for the token and signature they receive. wsfe also
 * keeps, apart for each environment, the last number and the authorized vouchers, so a later query
 * sees what an earlier request did even when its answer was lost. A test bends the answers with
 * scripted steps, which login_cms and wsfe take in order, and afterwards reads the recorded calls.
 * The constructor points the settings at the two servers, so it must run before the client reads
 * its addresses.
 */
#include "support/servidor_afip_prueba.h"

#include <QRandomGenerator>
#include <algorithm>
#include <memory>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "core/ini.h"
#include "core/internet.h"
#include "core/servicios_afip.h"
#include "support/cliente_web_prueba.h"
#include "core/soap.h"
#include "support/certificados_prueba.h"

namespace {

// Carries no offset: hora_servicio shifts the instant first and appends the offset as plain text.
// The pattern writes the milliseconds with three digits.
const QString kFormatoAfip = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");

// Shifts the instant to three hours behind UTC before formatting it, so the clock reading and the
// constant suffix agree whatever the machine's own zone is: 15:00 UTC is written as
// 12:00:00.000-03:00.
QString hora_servicio(const QDateTime& instante) {
    return instante.toOffsetFromUtc(-3 * 3600).toString(kFormatoAfip) + QStringLiteral("-03:00");
}

// The CUIT of the shop's certificate: the one its settings name.
QString cuit_del_comercio() { return INI_Functions::leer_parametro_ini(QStringLiteral("IF_CUIT")).remove(QLatin1Char('-')); }

// Draws each character independently from the 64 of the Base64 alphabet. None of them is special
// in XML, so the result can stand inside a tag without escaping.
QString al_azar(int largo) {
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString texto;
    for (int i = 0; i < largo; ++i) texto += letras.at(QRandomGenerator::global()->bounded(letras.size()));
    return texto;
}

// A SOAP 1.1 fault, which HTTP carries with status 500 and the media type text/xml. login_cms and
// padron refuse this way, and so does wsfe when the envelope it received was not SOAP 1.2.
RespuestaPrueba falla_soap(const QString& codigo, const QString& texto) {
    const QString cuerpo = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") +
                           Internet_functions::kNsSoap11 +
                           QStringLiteral("\"><soapenv:Body><soapenv:Fault><faultcode xmlns:ns1=\"") + Internet_functions::kNsWsaa +
                           QStringLiteral("\">ns1:") + codigo + QStringLiteral("</faultcode><faultstring>") + texto +
                           QStringLiteral("</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>");
    return RespuestaPrueba{500, cuerpo.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
}

// A SOAP 1.2 fault as the WSFEv1 service writes it (status 500).
RespuestaPrueba falla_soap12(const QString& codigo, const QString& texto) {
    // SOAP 1.2 nests the code in Code/Value and the text in Reason/Text, where 1.1 has faultcode
    // and faultstring. The prefix soap is bound in this same envelope, so a `codigo` such as
    // "soap:Sender" resolves to a standard code.
    const QString cuerpo = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
                           Internet_functions::kNsSoap12 +
                           QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><soap:Fault><soap:Code><soap:Value>") +
                           codigo + QStringLiteral("</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"en\">") + texto +
                           QStringLiteral("</soap:Text></soap:Reason><soap:Detail /></soap:Fault></soap:Body></soap:Envelope>");
    return RespuestaPrueba{500, cuerpo.toUtf8(), {{"Content-Type", "application/soap+xml; charset=utf-8"}}, false, false};
}

// The media type of a request without its parameters, in lower case.
QByteArray tipo_medio(const PeticionHttp& peticion) {
    // "Text/XML; charset=utf-8" becomes "text/xml". A request without the header gives an empty
    // type, which matches none of the types the callers compare it with.
    return peticion.encabezado("Content-Type").split(';').value(0).trimmed().toLower();
}

// What a SOAP 1.1 service answers to a request of the other version or media type; an empty
// answer (status 0) when the request travels as it should.
RespuestaPrueba version_rechazada_11(const PeticionHttp& peticion) {
    // The namespace is searched in the whole text, without parsing it, so the check also works on
    // a body that is not well-formed XML.
    const QString cuerpo = QString::fromUtf8(peticion.cuerpo);
    // One sign is enough: a 1.2 envelope sent as text/xml is refused, and so is a 1.1 envelope
    // sent as application/soap+xml.
    if (tipo_medio(peticion) != "text/xml" || cuerpo.contains(Internet_functions::kNsSoap12))
        return falla_soap(QStringLiteral("VersionMismatch"),
                          QStringLiteral("Se esperaba un sobre SOAP 1.1 enviado como text/xml; charset=utf-8"));
    return RespuestaPrueba{0, {}, {}, false, false};
}

// The signed content when the CMS verifies against the test authority.
bool verificar(const QByteArray& der, QByteArray& contenido) {
    // The test authority is the one certificate put in the store, so a signature counts only when
    // its signer's chain leads there. A signer known to any other authority of the system fails.
    const QByteArray pem = CertificadosPrueba::autoridad_pem();
    BIO* bioCa = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    X509* ca = PEM_read_bio_X509(bioCa, nullptr, nullptr, nullptr);
    BIO_free(bioCa);
    X509_STORE* almacen = X509_STORE_new();
    // The store takes its own reference to the certificate, which is why `ca` is still freed
    // separately at the end.
    X509_STORE_add_cert(almacen, ca);
    // d2i_CMS_ContentInfo advances the pointer it is given, so it works on a copy of the address.
    // Bytes that are not a CMS structure give null, and the test of `cms` below stops before
    // verifying.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
    BIO* salida = BIO_new(BIO_s_mem());
    // No extra certificates and no detached content are passed, so the message must carry both its
    // signer's certificate and the signed text. CMS_BINARY leaves that text as it was signed, with
    // no line-end conversion.
    const bool ok = cms && CMS_verify(cms, nullptr, almacen, nullptr, salida, CMS_BINARY) == 1;
    if (ok) {
        char* datos = nullptr;
        // The pointer obtained here belongs to the memory BIO; the QByteArray copies the bytes
        // before BIO_free releases them. When verification fails `contenido` keeps the caller's
        // value.
        const long largo = BIO_get_mem_data(salida, &datos);
        contenido = QByteArray(datos, static_cast<qsizetype>(largo));
    }
    // A failed parse or verification leaves entries in the thread's OpenSSL error queue, where a
    // later TLS operation on the same thread could take them for its own.
    ERR_clear_error();
    // These run on the failure path too: CMS_ContentInfo_free accepts null, so a failed parse
    // needs no branch of its own.
    BIO_free(salida);
    CMS_ContentInfo_free(cms);
    X509_STORE_free(almacen);
    X509_free(ca);
    return ok;
}

}  // namespace

// `servicioEsperado` is the one service for which login_cms grants tickets; a login for another is
// answered as not authorized. The two servers share a certificate and key, and what tells the
// environments apart is which server a request reaches.
ServidorAfipPrueba::ServidorAfipPrueba(const QString& servicioEsperado)
    : servidor(CertificadosPrueba::certificado_servidor(), CertificadosPrueba::llave_servidor()),
      produccion(CertificadosPrueba::certificado_servidor(), CertificadosPrueba::llave_servidor()),
      servicioEsperado_(servicioEsperado) {
    // The accepted authority and the answer limit belong to the client's code, not to this object,
    // so they outlive it unless the destructor resets them. Two of these objects alive at once
    // would therefore share them.
    Internet_functions::pruebas::confiar_certificado(CertificadosPrueba::autoridad());
    // An answer the fake withholds ends the client's wait at once; the bound is only a net for
    // a test gone wrong, never what tells a late answer from a lost one.
    Internet_functions::pruebas::fijar_limite_propio(espera_prueba(kLimiteRespuestaMs));
    servidor.vencer_al_retener(true);
    produccion.vencer_al_retener(true);
    // The three services of an environment get the same base address, since atender tells them
    // apart by path alone. A client that mixes environments reaches the other server, where its
    // ticket is not found.
    for (const QString& clave : {Internet_functions::kClaveUrlWsaaHomologacion, Internet_functions::kClaveUrlWsfeHomologacion,
                                 Internet_functions::kClaveUrlPadronHomologacion})
        INI_Functions::grabar_parametro_ini(clave, url_base());
    for (const QString& clave : {Internet_functions::kClaveUrlWsaaProduccion, Internet_functions::kClaveUrlWsfeProduccion,
                                 Internet_functions::kClaveUrlPadronProduccion})
        INI_Functions::grabar_parametro_ini(clave, url_produccion());
    // The callbacks hold `this`, so the object has to stay at its address while the servers can
    // call it. The flag is the handlers' sole knowledge of the environment.
    servidor.responder_con([this](const PeticionHttp& p) { return atender(p, false); });
    produccion.responder_con([this](const PeticionHttp& p) { return atender(p, true); });
}

// Paths are compared whole, so a trailing slash or a different case ends in the 404 below, and
// such a request is left out of the recorded calls.
RespuestaPrueba ServidorAfipPrueba::atender(const PeticionHttp& p, bool enProduccion) {
    if (p.ruta == Internet_functions::kRutaWsaa.toUtf8()) return login_cms(p, enProduccion);
    if (p.ruta == Internet_functions::kRutaWsfe.toUtf8()) return wsfe(p, enProduccion);
    if (p.ruta == Internet_functions::kRutaPadron.toUtf8()) return padron(p, enProduccion);
    return RespuestaPrueba{404, "no encontrado", {}, false, false};
}

// One ticket has to meet all the conditions together: a token from one ticket with the signature
// of another fails, and so does a test-environment ticket shown in production or a login for one
// service used with the other. The comparison is strict, so a ticket is already expired at the
// instant `vence`.
bool ServidorAfipPrueba::ticket_valido(const QString& token, const QString& sign, bool enProduccion, const QString& servicio) const {
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    for (const Ticket& t : tickets)
        if (t.token == token && t.sign == sign && t.produccion == enProduccion && t.servicio == servicio && ahora < t.vence) return true;
    return false;
}

// Looks at the token alone, without regard to expiry or environment, so it is meaningful after
// ticket_valido has accepted the pair. An unknown token gives an empty string.
QString ServidorAfipPrueba::cuit_del_ticket(const QString& token) const {
    for (const Ticket& t : tickets)
        if (t.token == token) return t.cuit;
    return QString();
}

// Moves the expiry into the past instead of emptying the list. ticket_valido then refuses the
// tickets and login_cms grants a new one, as it no longer finds one alive for that service.
void ServidorAfipPrueba::vencer_tickets() {
    for (Ticket& t : tickets) t.vence = QDateTime::currentDateTimeUtc().addSecs(-1);
}

// Replaces both values that the constructor gave the client's code with an empty certificate and a
// zero limit, so the next test does not inherit them.
ServidorAfipPrueba::~ServidorAfipPrueba() {
    Internet_functions::pruebas::confiar_certificado(QSslCertificate());
    Internet_functions::pruebas::fijar_limite_propio(0);
}

// Requests with the wrong envelope or without the action header are turned away first, before the
// hook runs, a scripted step is used or a Login is recorded. From there on the request leaves one
// entry in `logins`, granted or refused.
RespuestaPrueba ServidorAfipPrueba::login_cms(const PeticionHttp& peticion, bool enProduccion) {
    if (const RespuestaPrueba mal = version_rechazada_11(peticion); mal.estado != 0) return mal;
    bool conAccion = false;
    // What counts is that the header exists: its value may be empty, so the list is searched
    // instead of testing a value. Header names in HTTP do not depend on case.
    for (const auto& [nombre, valor] : peticion.encabezados) conAccion = conAccion || nombre.compare("SOAPAction", Qt::CaseInsensitive) == 0;
    if (!conAccion) return falla_soap(QStringLiteral("Client"), QStringLiteral("no SOAPAction header!"));
    // Runs before the script and the live tickets are looked at, so a test can change either from
    // here and affect this same answer.
    if (alRecibirLogin) alRecibirLogin();
    Login login;
    login.peticion = peticion;
    const QString cuerpo = QString::fromUtf8(peticion.cuerpo);
    // The argument is looked up with its prefix, unlike in wsfe, where prefixes are removed: a
    // request that names the element another way reads as having no signed content.
    const QString base64 = Internet_functions::leer_tag_xml(QStringLiteral("wsaa:in0"), cuerpo).trimmed();
    QByteArray contenido;
    // With this option a character outside the alphabet, a line break included, makes the decoding
    // return an empty array instead of skipping it, and an empty array does not verify.
    login.firmaValida = base64 != Internet_functions::kNoDisponible &&
                        verificar(QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), contenido);
    // The service and the two times below come from the signed content and not from the envelope.
    // When the signature fails the content is empty, and so the times are invalid as well.
    login.pedido = QString::fromUtf8(contenido);
    login.servicio = Internet_functions::leer_tag_xml(QStringLiteral("service"), login.pedido);
    login.generacion = QDateTime::fromString(Internet_functions::leer_tag_xml(QStringLiteral("generationTime"), login.pedido), Qt::ISODateWithMs);
    login.expiracion = QDateTime::fromString(Internet_functions::leer_tag_xml(QStringLiteral("expirationTime"), login.pedido), Qt::ISODateWithMs);
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    // The present must lie within the two times, both ends included, and they may be at most 86400
    // seconds, 24 hours, apart. Generated ten minutes ago and expiring in ten, the span is 1200
    // seconds and passes; generated one minute ahead of this clock, it fails. An unreadable time
    // fails before any comparison.
    login.ventanaValida = login.generacion.isValid() && login.expiracion.isValid() && login.generacion <= ahora &&
                          ahora <= login.expiracion && login.generacion.secsTo(login.expiracion) <= 86400;
    // Taken before the checks below, so a login refused for its signature or its times uses up its
    // step too. With no steps left the service behaves normally.
    const Guion paso = guion.isEmpty() ? Guion{} : guion.takeFirst();

    RespuestaPrueba respuesta;
    // The order sets which refusal wins when several apply. The signature goes first because the
    // service and the times are read from what it covers, and a scripted refusal comes before the
    // search for a live ticket.
    if (!login.firmaValida) {
        respuesta = falla_soap(QStringLiteral("cms.bad"), QStringLiteral("CMS no es valido"));
    } else if (login.servicio != servicioEsperado_) {
        respuesta = falla_soap(QStringLiteral("coe.notAuthorized"), QStringLiteral("Computador no autorizado a acceder al servicio"));
    } else if (!login.ventanaValida) {
        respuesta = falla_soap(QStringLiteral("xml.generationTime.invalid"), QStringLiteral("generationTime posee formato o dato inválido"));
    } else if (!paso.falla.isEmpty()) {
        respuesta = falla_soap(QStringLiteral("coe.alreadyAuthenticated"), paso.falla);
    } else if (std::any_of(tickets.cbegin(), tickets.cend(), [&](const Ticket& t) {
                   // A service has at most one live ticket per environment granted here: a client
                   // that lost its own is refused until that one expires, which a test can bring
                   // forward with vencer_tickets.
                   return t.servicio == login.servicio && t.produccion == enProduccion && ahora < t.vence;
               })) {
        respuesta = falla_soap(QStringLiteral("coe.alreadyAuthenticated"),
                               QStringLiteral("El CEE ya posee un TA valido para el acceso al WSN solicitado"));
    } else {
        login.token = al_azar(600);
        login.sign = al_azar(172);
        // The ticket is stored before the answer is written. An answer that the script empties or
        // strips of a tag therefore still leaves a live ticket behind, and the client's next login
        // is told that one already exists.
        tickets.append({login.token, login.sign, enProduccion, login.servicio, ahora.addSecs(12 * 3600), cuit_del_comercio()});
        // The expiry sent is the one stored in the ticket, both taken from the same `ahora`, so
        // client and service agree on when it ends apart from the milliseconds of formatting.
        const QList<QPair<QString, QString>> valores = {
            {QStringLiteral("generationTime"), hora_servicio(ahora.addSecs(-60))},
            {QStringLiteral("expirationTime"), hora_servicio(ahora.addSecs(12 * 3600))},
        };
        QString cabecera = QStringLiteral("<source>CN=wsaahomo, O=AFIP, C=AR</source><destination>CN=prueba</destination>"
                                          "<uniqueId>") + QString::number(QRandomGenerator::global()->bounded(1000000)) +
                           QStringLiteral("</uniqueId>");
        // `sinTag` names one element to leave out, here a time or below a credential, so that a
        // test can see how the client takes an incomplete ticket. Empty, it matches none and the
        // ticket goes out whole.
        for (const auto& [tag, valor] : valores)
            if (tag != paso.sinTag) cabecera += QLatin1Char('<') + tag + QLatin1Char('>') + valor + QStringLiteral("</") + tag + QLatin1Char('>');
        QString credenciales;
        if (paso.sinTag != QLatin1String("token")) credenciales += QStringLiteral("<token>") + login.token + QStringLiteral("</token>");
        if (paso.sinTag != QLatin1String("sign")) credenciales += QStringLiteral("<sign>") + login.sign + QStringLiteral("</sign>");
        QString ticket = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                        "<loginTicketResponse version=\"1.0\"><header>") +
                         cabecera + QStringLiteral("</header><credentials>") + credenciales +
                         QStringLiteral("</credentials></loginTicketResponse>");
        // The ticket is an XML document carried as the text of another, so its markup is escaped.
        // The ampersand has to go first: after the others, the "&lt;" made from "<" would become
        // "&amp;lt;" and the client would not get its ticket back.
        ticket.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        ticket.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        ticket.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        const QString sobre = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") +
                              Internet_functions::kNsSoap11 +
                              QStringLiteral("\"><soapenv:Body><loginCmsResponse xmlns=\"") + Internet_functions::kNsWsaa +
                              QStringLiteral("\"><loginCmsReturn>") + ticket +
                              QStringLiteral("</loginCmsReturn></loginCmsResponse></soapenv:Body></soapenv:Envelope>");
        // `vacia` sends a successful status with no body, although the ticket was granted.
        respuesta = RespuestaPrueba{200, paso.vacia ? QByteArray() : sobre.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
    }
    // Appended last so that the entry holds the token and signature just granted; for a refusal
    // both stay empty.
    logins.append(login);
    return respuesta;
}

namespace {

// The service's answer, on one line, in the SOAP version of the request.
RespuestaPrueba sobre_wsfe(const QString& operacion, const QString& resultado, bool soap12 = true) {
    // `resultado` goes in as ready XML. The operation's name forms both wrappers: FEDummy gives
    // FEDummyResponse around FEDummyResult.
    const QString cuerpo = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
                           (soap12 ? Internet_functions::kNsSoap12 : Internet_functions::kNsSoap11) +
                           QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body><") +
                           operacion + QStringLiteral("Response xmlns=\"") + Internet_functions::kNsWsfe + QStringLiteral("\"><") +
                           operacion + QStringLiteral("Result>") + resultado + QStringLiteral("</") + operacion +
                           QStringLiteral("Result></") + operacion + QStringLiteral("Response></soap:Body></soap:Envelope>");
    // The media type must follow the envelope's version, the same agreement that wsfe demands of
    // the requests.
    const QByteArray tipo = soap12 ? QByteArrayLiteral("application/soap+xml; charset=utf-8") : QByteArrayLiteral("text/xml; charset=utf-8");
    return RespuestaPrueba{200, cuerpo.toUtf8(), {{"Content-Type", tipo}}, false, false};
}

// The <Obs> of a refusal written "(code) message", one per line of the text; the service's
// Msg carries no code of its own.
QString observaciones(const QString& texto) {
    // "(10016) El numero" gives the code 10016 and the message "El numero". A line that does not
    // begin with a number in parentheses goes out whole, under the code 10000.
    static const QRegularExpression forma(QStringLiteral("^\\((\\d+)\\) (.*)$"));
    QString obs;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = forma.match(linea);
        obs += QStringLiteral("<Obs><Code>") + (m.hasMatch() ? m.captured(1) : QStringLiteral("10000")) + QStringLiteral("</Code><Msg>") +
               (m.hasMatch() ? m.captured(2) : linea) + QStringLiteral("</Msg></Obs>");
    }
    return obs;
}

// For a request refused as a whole; what is wrong with one voucher travels in `observaciones`
// instead. The caller chooses the code.
QString errores(int codigo, const QString& msg) {
    return QStringLiteral("<Errors><Err><Code>") + QString::number(codigo) + QStringLiteral("</Code><Msg>") + msg +
           QStringLiteral("</Msg></Err></Errors>");
}

// Turns the reader's mark for a missing tag into an empty string and trims the rest, so the checks
// below treat an absent element and an empty one alike.
QString tag(const QString& nombre, const QString& texto) {
    const QString v = Internet_functions::leer_tag_xml(nombre, texto);
    return v == Internet_functions::kNoDisponible ? QString() : v.trimmed();
}

// An amount of the request in cents; nullopt when it is not a plain decimal number.
std::optional<qint64> centavos_pedido(const QString& texto) {
    // Takes an optional sign, digits and one or two decimals after a point: "12.5" is 1250 cents,
    // while "12,50", ".5", "12.345" and an empty text give nullopt.
    static const QRegularExpression numero(QStringLiteral("^-?\\d+(\\.\\d{1,2})?$"));
    if (!numero.match(texto).hasMatch()) return std::nullopt;
    // Rounds because the product may fall just short of the whole number: 0.29 times 100 is
    // 28.999999999999996 in binary, which would be cut to 28.
    return std::llround(texto.toDouble() * 100.0);
}

// A decimal number with more than two decimals (the service refuses it with 10056).
bool mas_de_dos_decimales(const QString& texto) {
    // Asked before centavos_pedido, which also rejects such a number but cannot say why. Zeros
    // count as decimals: "10.000" matches.
    static const QRegularExpression numero(QStringLiteral("^-?\\d+\\.\\d{3,}$"));
    return numero.match(texto).hasMatch();
}

// The check digit of a CUIT (eleven digits).
bool cuit_valido(const QString& cuit) {
    // The length is settled first, so the positions read below exist and hold digits.
    static const QRegularExpression once(QStringLiteral("^\\d{11}$"));
    if (!once.match(cuit).hasMatch()) return false;
    // Each of the first ten digits is multiplied by its weight, and the check digit is 11 minus
    // the sum's remainder by 11. For 2012345678 the sum is 10+0+3+4+21+24+25+24+21+16 = 148, whose
    // remainder is 5, so the eleventh digit must be 6.
    static const int pesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i) suma += cuit.at(i).digitValue() * pesos[i];
    int digito = 11 - suma % 11;
    // A sum that is a multiple of 11 gives 11, which stands for 0. The result 10 has no single
    // digit and is taken as 9.
    if (digito == 11) digito = 0;
    if (digito == 10) digito = 9;
    return cuit.at(10).digitValue() == digito;
}

// The first element of a voucher's detail out of the schema's order ("" when in order): the
// service cannot read such a request at all.
QString fuera_de_orden(const QString& detalle) {
    // The order of this list is the rule itself: moving a name changes which requests are refused.
    // Names are searched with both brackets, so "<ImpTotal>" is not confused with "<ImpTotConc>".
    static const QStringList orden = {
        QStringLiteral("Concepto"),   QStringLiteral("DocTipo"),      QStringLiteral("DocNro"),       QStringLiteral("CbteDesde"),
        QStringLiteral("CbteHasta"),  QStringLiteral("CbteFch"),      QStringLiteral("ImpTotal"),     QStringLiteral("ImpTotConc"),
        QStringLiteral("ImpNeto"),    QStringLiteral("ImpOpEx"),      QStringLiteral("ImpTrib"),      QStringLiteral("ImpIVA"),
        QStringLiteral("FchServDesde"), QStringLiteral("FchServHasta"), QStringLiteral("FchVtoPago"), QStringLiteral("MonId"),
        QStringLiteral("MonCotiz"),   QStringLiteral("CanMisMonExt"), QStringLiteral("CondicionIVAReceptorId"),
        QStringLiteral("CbtesAsoc"),  QStringLiteral("Tributos"),     QStringLiteral("Iva"),          QStringLiteral("Opcionales"),
        QStringLiteral("Compradores"), QStringLiteral("PeriodoAsoc"), QStringLiteral("Actividades")};
    qsizetype anterior = -1;
    // Walks the names in schema order and expects each one found to lie further on than the one
    // before; optional elements that are absent are skipped. With ImpNeto at position 20 and
    // ImpTotal at 50, ImpTotal is accepted first and ImpNeto, being behind it, is returned.
    for (const QString& nombre : orden) {
        const qsizetype posicion = detalle.indexOf(QLatin1Char('<') + nombre + QLatin1Char('>'));
        if (posicion < 0) continue;
        if (posicion < anterior) return nombre;
        anterior = posicion;
    }
    return QString();
}

// What the service finds wrong with the receiver of a voucher ("" when nothing).
QString revisar_receptor(const QString& detalle, const QStringList& no_registrados) {
    // The codes for the receiver's VAT condition that are accepted at all; whether one suits the
    // class of the voucher is left to revisar_clase_y_fechas.
    static const QStringList validas = {QStringLiteral("1"), QStringLiteral("4"),  QStringLiteral("5"),  QStringLiteral("6"),
                                        QStringLiteral("7"), QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                                        QStringLiteral("13"), QStringLiteral("15"), QStringLiteral("16")};
    const QString condicion = tag(QStringLiteral("CondicionIVAReceptorId"), detalle);
    if (condicion.isEmpty())
        return QStringLiteral("(10246) Campo Condicion Frente al IVA del receptor resulta obligatorio conforme lo reglamentado por la "
                              "Resolucion General N 5616. Para mas informacion consular metodo FEParamGetCondicionIvaReceptor.");
    if (!validas.contains(condicion))
        return QStringLiteral("(10242) El campo  Condicion Frente al IVA del receptor no es valido. Consultar metodo "
                              "FEParamGetCondicionIvaReceptor.");
    const QString docTipo = tag(QStringLiteral("DocTipo"), detalle);
    const QString docNro = tag(QStringLiteral("DocNro"), detalle);
    // A CUIT with a wrong check digit and one listed in `no_registrados` get the same refusal. The
    // list lets a test have a well-formed number turned down.
    if (docTipo == QLatin1String("80") && (!cuit_valido(docNro) || no_registrados.contains(docNro)))
        return QStringLiteral("(10015) Si el campo DocTipo es igual a 80 (CUIT), el campo DocNro debe ser un CUIT valido y "
                              "encontrarse registrado en los padrones de AFIP.");
    // The number is compared as text, so only "0" passes: an empty number or "00" is refused.
    if (docTipo == QLatin1String("99") && docNro != QLatin1String("0"))
        return QStringLiteral("(10015) Si el campo DocTipo es igual a 99 (consumidor final sin identificar), el campo DocNro debe "
                              "ser igual a 0.");
    return QString();
}

// What the service finds wrong with a voucher's class, date, currency, services and receiver
// ("" when nothing): class C reports no VAT (10071), class A names a CUIT (10013), the
// receiver's VAT condition fits the class (10243), the date is yyyymmdd and, for goods,
// within five days of today (10016), pesos go at rate 1 (10039), services carry their dates,
// and an unidentified consumer stays under the limit.
QString revisar_clase_y_fechas(const QString& detalle, const QString& tipo, double limite_consumidor) {
    // A type that is not a number becomes 0, and types outside the three groups skip the class
    // rules while the rest still apply.
    const int t = tipo.toInt();
    const bool clase_a = t == 1 || t == 2 || t == 3;
    const bool clase_b = t == 6 || t == 7 || t == 8;
    const bool clase_c = t == 11 || t == 12 || t == 13;
    // Either sign of VAT is enough, a block or an amount. An amount that cannot be read counts as
    // zero here, since revisar_importes runs later and refuses it with its own message.
    if (clase_c && (detalle.contains(QStringLiteral("<AlicIva>")) || centavos_pedido(tag(QStringLiteral("ImpIVA"), detalle)).value_or(0) != 0))
        return QStringLiteral("(10071) Para comprobantes tipo C el objeto IVA no debe informarse.");
    const QString docTipo = tag(QStringLiteral("DocTipo"), detalle);
    if (clase_a && docTipo != QLatin1String("80"))
        return QStringLiteral("(10013) Para comprobantes clase A el campo DocTipo debe ser igual a 80 (CUIT).");
    // Class A is limited to these conditions, while class B excludes just condition 1. Condition 6
    // can thus receive either class, condition 5 cannot receive A, and class C has no limit by
    // condition.
    static const QStringList para_a = {QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("13"), QStringLiteral("16")};
    const QString condicion = tag(QStringLiteral("CondicionIVAReceptorId"), detalle);
    // A registered buyer takes class A; class A goes to the conditions that may take it.
    if ((clase_a && !para_a.contains(condicion)) || (clase_b && condicion == QLatin1String("1")))
        return QStringLiteral("(10243) El campo Condicion Frente al IVA del receptor no es valido para la clase del comprobante.");
    const QString fecha = tag(QStringLiteral("CbteFch"), detalle);
    // A day that does not exist, such as the 31st of February, gives an invalid date and is
    // refused along with a wrong format.
    const QDate dia = QDate::fromString(fecha, QStringLiteral("yyyyMMdd"));
    const QString concepto = tag(QStringLiteral("Concepto"), detalle);
    if (!dia.isValid() || fecha.size() != 8)
        return QStringLiteral("(10016) El campo CbteFch debe tener el formato yyyymmdd.");
    // The distance is taken without sign, so it limits past and future alike: five days pass and
    // six do not. Other values of Concepto have no such window.
    if (concepto == QLatin1String("1") && std::llabs(dia.daysTo(QDate::currentDate())) > 5)
        return QStringLiteral("(10016) El campo CbteFch podra ser nulo o comprendido en el rango N-5 y N+5 siendo N la fecha de envio "
                              "del pedido de autorizacion.");
    // The rate is read like an amount, so 1 is 100: "1", "1.0" and "1.00" pass. A missing rate, or
    // one with more than two decimals, gives nullopt, which differs from 100 and is refused.
    if (tag(QStringLiteral("MonId"), detalle) == QLatin1String("PES") && centavos_pedido(tag(QStringLiteral("MonCotiz"), detalle)) != 100)
        return QStringLiteral("(10039) Si MonId es PES, MonCotiz debe ser 1.");
    if ((concepto == QLatin1String("2") || concepto == QLatin1String("3")) &&
        (tag(QStringLiteral("FchServDesde"), detalle).isEmpty() || tag(QStringLiteral("FchServHasta"), detalle).isEmpty() ||
         tag(QStringLiteral("FchVtoPago"), detalle).isEmpty()))
        return QStringLiteral("(10035) Si Concepto es 2 o 3, los campos FchServDesde, FchServHasta y FchVtoPago son obligatorios.");
    // Compared in cents, and the limit itself is already too much: with a limit of 1000, a total
    // of 999.99 is 99999 against 100000 and passes, while 1000.00 is refused.
    if (docTipo == QLatin1String("99") && centavos_pedido(tag(QStringLiteral("ImpTotal"), detalle)).value_or(0) >= std::llround(limite_consumidor * 100))
        return QStringLiteral("(10015) Un consumidor final sin identificar no puede recibir un comprobante por ese importe: informe su "
                              "documento.");
    return QString();
}

// What the service finds wrong with the associated voucher of a debit or credit note ("" when
// nothing, and for any other voucher type): it must name the voucher's type, point of sale
// and number.
QString revisar_asociados(const QString& detalle, const QString& tipo) {
    // The debit and credit note types of classes A, B and C.
    static const QList<int> notas = {2, 3, 7, 8, 12, 13};
    if (!notas.contains(tipo.toInt())) return QString();
    // With no CbteAsoc at all this is empty and the three fields below are found empty too, so a
    // missing block and an incomplete one end in the same refusal. The voucher named is not looked
    // up in the records.
    const QString asociado = tag(QStringLiteral("CbteAsoc"), detalle);
    for (const char* campo : {"Tipo", "PtoVta", "Nro"})
        if (tag(QString::fromLatin1(campo), asociado).isEmpty())
            return QStringLiteral("(10197) Si el comprobante es Debito o Credito, enviar estructura CbteAsoc o PeriodoAsoc.");
    return QString();
}

// The request without its XML comments (the template keeps examples inside them).
QString sin_comentarios(QString texto) {
    // The match is the shortest possible and may cross lines. The longest one would run from the
    // first comment's start to the last one's end and take the real elements between them along.
    static const QRegularExpression comentario(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    return texto.remove(comentario);
}

// What the service finds wrong with a voucher's amounts ("" when they agree).
QString revisar_importes(const QString& detalle, const QString& tipo) {
    // Amounts are kept as whole cents so the sums below can be compared exactly, which binary
    // fractions would not allow.
    QMap<QString, qint64> importes;
    for (const char* nombre : {"ImpTotal", "ImpTotConc", "ImpNeto", "ImpOpEx", "ImpTrib", "ImpIVA"}) {
        const QString n = QString::fromLatin1(nombre);
        // Goes before the conversion so that an amount with three decimals is refused as 10056 and
        // not as unreadable. All six amounts are required: an absent one reads as empty text and
        // gets 10015.
        if (mas_de_dos_decimales(tag(n, detalle)))
            return QStringLiteral("(10056) El campo ") + n + QStringLiteral(" no puede tener mas de 2 decimales.");
        const std::optional<qint64> v = centavos_pedido(tag(n, detalle));
        if (!v) return QStringLiteral("(10015) El campo ") + n + QStringLiteral(" no es un importe valido.");
        importes[n] = *v;
    }
    // For example 100.00 net and 21.00 of VAT need a total of 121.00: 12100 = 0 + 10000 + 0 + 0 +
    // 2100. There is no tolerance here.
    if (importes[QStringLiteral("ImpTotal")] != importes[QStringLiteral("ImpTotConc")] + importes[QStringLiteral("ImpNeto")] +
                                                    importes[QStringLiteral("ImpOpEx")] + importes[QStringLiteral("ImpTrib")] +
                                                    importes[QStringLiteral("ImpIVA")])
        return QStringLiteral("(10048) El campo 'Importe Total' ImpTotal, debe ser igual a la suma de ImpTotConc + ImpNeto + ImpOpEx + "
                              "ImpTrib + ImpIVA.");
    static const QRegularExpression alicuota(QStringLiteral("<AlicIva>(.*?)</AlicIva>"), QRegularExpression::DotMatchesEverythingOption);
    // The rate of each Id in thousandths, so that 10.5% and 2.5% remain whole numbers: 105 and 25.
    // An Id outside the table makes its block invalid.
    static const QMap<QString, int> milesimos = {{QStringLiteral("3"), 0},   {QStringLiteral("4"), 105}, {QStringLiteral("5"), 210},
                                                 {QStringLiteral("6"), 270}, {QStringLiteral("8"), 50},  {QStringLiteral("9"), 25}};
    // An empty block, self-closed or not, holds no AlicIva to iterate over and would otherwise
    // pass for a request that sent no Iva at all.
    static const QRegularExpression iva_vacio(QStringLiteral("<Iva>\\s*</Iva>|<Iva\\s*/>"));
    if (iva_vacio.match(detalle).hasMatch())
        return QStringLiteral("(10017) El objeto Iva debe contener al menos un AlicIva.");
    qint64 bases = 0, montos = 0;
    QStringList ids;
    // Each block is checked alone and added to the totals, which are compared with the voucher's
    // amounts once the loop ends.
    for (auto it = alicuota.globalMatch(detalle); it.hasNext();) {
        const QString bloque = it.next().captured(1);
        const QString id = tag(QStringLiteral("Id"), bloque);
        for (const char* campo : {"BaseImp", "Importe"})
            if (mas_de_dos_decimales(tag(QString::fromLatin1(campo), bloque)))
                return QStringLiteral("(10056) El campo ") + QString::fromLatin1(campo) + QStringLiteral(" de AlicIva no puede tener mas de 2 decimales.");
        const std::optional<qint64> base = centavos_pedido(tag(QStringLiteral("BaseImp"), bloque));
        const std::optional<qint64> monto = centavos_pedido(tag(QStringLiteral("Importe"), bloque));
        if (!milesimos.contains(id) || !base || !monto) return QStringLiteral("(10017) AlicIva no valida.");
        // A rate may appear once: lines of a sale at the same rate have to be added together in a
        // single block.
        if (ids.contains(id))
            return QStringLiteral("(10022) No se puede informar mas de una vez el mismo Id de alicuota en el array de AlicIva.");
        ids << id;
        // A base of 10.05 at 21% is 1005 * 210 / 1000 = 211.05, rounded to 211 cents. The cent of
        // tolerance below then accepts 210, 211 or 212.
        const qint64 esperado = std::llround(static_cast<double>(*base) * milesimos.value(id) / 1000.0);
        if (std::llabs(esperado - *monto) > 1)
            return QStringLiteral("(10051) El campo Importe de AlicIva no se corresponde con BaseImp por la alicuota del Id ") + id + QLatin1Char('.');
        bases += *base;
        montos += *monto;
    }
    const bool hay = !ids.isEmpty();
    if (!hay && importes[QStringLiteral("ImpIVA")] > 0)
        return QStringLiteral("(10018) Si ImpIVA es mayor a 0 el objeto IVA es obligatorio.");
    // The sum must match to the cent, whatever tolerance each block had. With no blocks the sum is
    // 0, so this also refuses a negative ImpIVA.
    if (montos != importes[QStringLiteral("ImpIVA")])
        return QStringLiteral("(10023) El campo ImpIVA debe ser igual a la suma de los importes de AlicIva.");
    // Asked only when there are blocks; a net amount without them is judged by the next rule,
    // according to the voucher's type.
    if (hay && bases != importes[QStringLiteral("ImpNeto")])
        return QStringLiteral("(10061) La suma de los campos BaseImp en AlicIva debe ser igual al valor ingresado en ImpNeto.");
    // Classes A and B report their VAT: a net amount comes with its blocks.
    static const QStringList con_iva = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    if (!hay && importes[QStringLiteral("ImpNeto")] > 0 && con_iva.contains(tipo))
        return QStringLiteral("(10070) Si ImpNeto es mayor a 0 el objeto IVA es obligatorio.");
    return QString();
}

}  // namespace

// Leaves things as a successful login would, with the ticket known to the service and stored in
// the settings, so a test can start from there without calling login_cms. The ticket belongs to
// the environment set at the time of the call: after a change of mode the other server refuses it.
// Any prefix but "FE_" gives a ticket for the registry.
void ServidorAfipPrueba::emitir_ticket(const QString& prefijo) {
    const QString token = al_azar(600);
    const QString sign = al_azar(172);
    tickets.append({token, sign, Internet_functions::modo_produccion(), prefijo == QLatin1String("FE_") ? QStringLiteral("wsfe") : QStringLiteral("ws_sr_padron_a13"),
                    QDateTime::currentDateTimeUtc().addSecs(12 * 3600), cuit_del_comercio()});
    // The client's settings receive the same pair that was put in `tickets`; if they differed,
    // ticket_valido would find no match.
    INI_Functions::grabar_parametro_ini(prefijo + QStringLiteral("token"), token);
    INI_Functions::grabar_parametro_ini(prefijo + QStringLiteral("sign"), sign);
    INI_Functions::grabar_parametro_ini(prefijo + QStringLiteral("expirationTime"), hora_servicio(QDateTime::currentDateTimeUtc().addSecs(12 * 3600)));
}

// Goes in a set order: name the operation, refuse a badly sent request, check the ticket, take a
// scripted step, act on the records, note the call, and finally apply any loss to the answer.
// Because acting comes before losing, a test can check how a client recovers from a voucher
// authorized without its knowledge.
RespuestaPrueba ServidorAfipPrueba::wsfe(const PeticionHttp& peticion, bool enProduccion) {
    // The environment's own records: the service numbers each apart.
    QMap<QString, qint64>& ultimos = enProduccion ? ultimosProduccion : this->ultimos;
    // References, so that the code below serves both environments and its writes reach the right
    // records.
    QMap<QString, Autorizado>& autorizados = enProduccion ? autorizadosProduccion : this->autorizados;
    QMap<QString, QString>& asociados = enProduccion ? asociadosProduccion : this->asociados;
    QMap<QString, QString>& fechasUltimos_ = enProduccion ? fechasUltimosProduccion_ : this->fechasUltimos_;
    LlamadaWsfe llamada;
    llamada.peticion = peticion;
    llamada.cuerpo = QString::fromUtf8(peticion.cuerpo);
    llamada.soap12 = llamada.cuerpo.contains(Internet_functions::kNsSoap12);
    // The operation is the request's action: a parameter of a SOAP 1.2 content type, the
    // SOAPAction header of SOAP 1.1.
    const QByteArray medio = tipo_medio(peticion);
    if (medio == "application/soap+xml") {
        // The parameter must follow a semicolon or start the text, so a longer name that merely
        // ends in "action" does not match. The quotes around the value are optional.
        static const QRegularExpression accion(QStringLiteral("(?:^|;)\\s*action\\s*=\\s*\"?([^\";]*)\"?"));
        const QRegularExpressionMatch m = accion.match(QString::fromUtf8(peticion.encabezado("Content-Type")));
        if (m.hasMatch()) llamada.accion = m.captured(1).trimmed();
    } else {
        llamada.accion = QString::fromUtf8(peticion.encabezado("SOAPAction")).trimmed();
        // The size test matters for a value that is a single quote character, which both begins
        // and ends with one and would ask for a length of -1.
        if (llamada.accion.size() >= 2 && llamada.accion.startsWith(QLatin1Char('"')) && llamada.accion.endsWith(QLatin1Char('"')))
            llamada.accion = llamada.accion.mid(1, llamada.accion.size() - 2);
    }
    // The operation is what follows the namespace. An action outside that namespace leaves it
    // empty, which is refused below as not recognized.
    if (llamada.accion.startsWith(Internet_functions::kNsWsfe)) llamada.operacion = llamada.accion.mid(Internet_functions::kNsWsfe.size());
    // The version of the envelope and its media type must agree; the address has no query.
    QString mal;
    if (!peticion.consulta.isEmpty()) mal = QStringLiteral("La dirección del servicio no lleva consulta: ") + QString::fromUtf8(peticion.destino);
    else if (llamada.soap12 && medio != "application/soap+xml")
        mal = QStringLiteral("Possible SOAP version mismatch: un sobre SOAP 1.2 debe enviarse como application/soap+xml");
    else if (!llamada.soap12 && medio != "text/xml")
        mal = QStringLiteral("Possible SOAP version mismatch: un sobre SOAP 1.1 debe enviarse como text/xml");
    else if (llamada.operacion.isEmpty())
        mal = QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: ") + llamada.accion + QLatin1Char('.');
    // A badly sent request is recorded with its reason, but returns before the hook and the
    // script: it uses up no step. The fault is written in the version of the envelope received,
    // whatever its media type was.
    if (!mal.isEmpty()) {
        llamada.rechazo = mal;
        llamadasWsfe.append(llamada);
        return llamada.soap12 ? falla_soap12(QStringLiteral("soap:Sender"), mal) : falla_soap(QStringLiteral("soap:Client"), mal);
    }
    // Elements read by their local names, whatever prefix the request gives them.
    static const QRegularExpression prefijo(QStringLiteral("<(/?)[A-Za-z0-9_]+:"));
    // Comments go first, or an example inside one could be read in place of the real element. Then
    // "<ar:PtoVta>" and "</ar:PtoVta>" become "<PtoVta>" and "</PtoVta>"; a prefix on an attribute
    // stays, as it does not follow the bracket.
    const QString cuerpo = sin_comentarios(llamada.cuerpo).replace(prefijo, QStringLiteral("<\\1"));
    llamada.credencialValida =
        ticket_valido(tag(QStringLiteral("Token"), cuerpo), tag(QStringLiteral("Sign"), cuerpo), enProduccion, QStringLiteral("wsfe"));
    // A valid ticket names the CUIT it represents: another one in the Auth block is refused.
    const QString cuitAjeno = llamada.credencialValida && tag(QStringLiteral("Cuit"), cuerpo) != cuit_del_ticket(tag(QStringLiteral("Token"), cuerpo))
                                  ? tag(QStringLiteral("Cuit"), cuerpo)
                                  : QString();
    // Runs after the ticket was checked and before the records are read. Numbers or scripted steps
    // changed here affect this answer; expiring the tickets affects the next request.
    if (alRecibirWsfe) alRecibirWsfe(llamada.operacion);
    // FEDummy takes a step like the rest, so a script has to count each well-sent request of the
    // client and not just the authorizations.
    const GuionWsfe paso = guionWsfe.isEmpty() ? GuionWsfe{} : guionWsfe.takeFirst();
    // Refuses this one call and leaves the ticket as it was, so a later request with it can
    // succeed.
    if (paso.forma == GuionWsfe::Forma::TicketRechazado) llamada.credencialValida = false;
    const QString puntoDeVenta = tag(QStringLiteral("PtoVta"), cuerpo);
    const QString tipo = tag(QStringLiteral("CbteTipo"), cuerpo);
    const QString cabecera = QStringLiteral("<PtoVta>") + puntoDeVenta + QStringLiteral("</PtoVta><CbteTipo>") + tipo + QStringLiteral("</CbteTipo>");

    RespuestaPrueba respuesta;
    // Comes before the operations, so a scripted fault leaves the records untouched: nothing was
    // authorized.
    if (paso.forma == GuionWsfe::Forma::Falla) {
        respuesta = llamada.soap12 ? falla_soap12(QStringLiteral("soap:Receiver"), paso.msg) : falla_soap(QStringLiteral("soap:Server"), paso.msg);
    } else if (llamada.operacion == QLatin1String("FEDummy")) {
        // The status query is answered without regard to the credentials, with whatever state the
        // test set for the three servers.
        respuesta = sobre_wsfe(llamada.operacion,
                               QStringLiteral("<AppServer>") + appServer + QStringLiteral("</AppServer><DbServer>") + dbServer +
                                   QStringLiteral("</DbServer><AuthServer>") + authServer + QStringLiteral("</AuthServer>"),
                               llamada.soap12);
    } else if (!cuitAjeno.isEmpty() && llamada.operacion != QLatin1String("FEDummy")) {
        llamada.rechazo = QStringLiteral("CUIT representada ") + cuitAjeno + QStringLiteral(" no incluida en Token");
        respuesta = sobre_wsfe(llamada.operacion, errores(601, llamada.rechazo));
    } else if (llamada.operacion == QLatin1String("FECompUltimoAutorizado")) {
        // A rejected ticket takes precedence over a scripted error.
        if (!llamada.credencialValida) llamada.rechazo = QStringLiteral("ValidacionDeToken: No validaron las credenciales del token o la firma.");
        else if (paso.forma == GuionWsfe::Forma::Errores) llamada.rechazo = paso.msg;
        // A refusal carries CbteNro 0 together with the Errors block, so a client that skips the
        // errors would take it for a point of sale with no vouchers. When nothing was authorized
        // yet the real answer is also 0, but without errors, and the first voucher is number 1.
        if (!llamada.rechazo.isEmpty())
            respuesta = sobre_wsfe(llamada.operacion, cabecera + QStringLiteral("<CbteNro>0</CbteNro>") +
                                                          errores(llamada.credencialValida ? 501 : 600, llamada.rechazo));
        else if (paso.forma == GuionWsfe::Forma::SinNumero)
            respuesta = sobre_wsfe(llamada.operacion, cabecera);
        else
            respuesta = sobre_wsfe(llamada.operacion, cabecera + QStringLiteral("<CbteNro>") +
                                                          QString::number(ultimos.value(clave(puntoDeVenta, tipo))) + QStringLiteral("</CbteNro>"));
    } else if (llamada.operacion == QLatin1String("FECAESolicitar") &&
               !fuera_de_orden(Internet_functions::leer_tag_xml(QStringLiteral("FECAEDetRequest"), cuerpo)).isEmpty()) {
        // An unreadable request is refused ahead of the ticket and the script's other forms, and
        // no voucher is examined.
        llamada.rechazo = QStringLiteral("Server was unable to read request. ---> There is an error in XML document: <") +
                          fuera_de_orden(Internet_functions::leer_tag_xml(QStringLiteral("FECAEDetRequest"), cuerpo)) +
                          QStringLiteral("> out of order.");
        respuesta = falla_soap12(QStringLiteral("soap:Sender"), llamada.rechazo);
    } else if (llamada.operacion == QLatin1String("FECAESolicitar")) {
        // The voucher's own fields are read from this block alone, so that a tag of the same name
        // elsewhere in the request does not count.
        const QString detalle = Internet_functions::leer_tag_xml(QStringLiteral("FECAEDetRequest"), cuerpo);
        const QString desde = tag(QStringLiteral("CbteDesde"), detalle);
        const QString proceso = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QString cabResp = QStringLiteral("<FeCabResp><Cuit>") + tag(QStringLiteral("Cuit"), cuerpo) + QStringLiteral("</Cuit>") +
                                cabecera + QStringLiteral("<FchProceso>") + proceso + QStringLiteral("000000</FchProceso><CantReg>1</CantReg>");
        // Left open on purpose: the branches below add the result and write the closing tag.
        const QString detResp = QStringLiteral("<FECAEDetResponse><Concepto>") + tag(QStringLiteral("Concepto"), detalle) +
                                QStringLiteral("</Concepto><DocTipo>") + tag(QStringLiteral("DocTipo"), detalle) + QStringLiteral("</DocTipo><DocNro>") +
                                tag(QStringLiteral("DocNro"), detalle) + QStringLiteral("</DocNro><CbteDesde>") + desde +
                                QStringLiteral("</CbteDesde><CbteHasta>") + tag(QStringLiteral("CbteHasta"), detalle) +
                                QStringLiteral("</CbteHasta><CbteFch>") + tag(QStringLiteral("CbteFch"), detalle) + QStringLiteral("</CbteFch>");
        // Two kinds of refusal are kept apart: what is wrong with the request goes straight to
        // `rechazo` and is answered under Errors, while what is wrong with the voucher is held
        // here and answered under Observaciones.
        QString observacion;
        // The header's record count must be the number of details sent.
        const int detalles = static_cast<int>(cuerpo.count(QStringLiteral("<FECAEDetRequest>")));
        const bool cuentaMal = tag(QStringLiteral("CantReg"), cuerpo).toInt() != detalles;
        if (!llamada.credencialValida) llamada.rechazo = QStringLiteral("ValidacionDeToken: No validaron las credenciales del token o la firma.");
        else if (paso.forma == GuionWsfe::Forma::Errores) llamada.rechazo = paso.msg;
        else if (cuentaMal)
            llamada.rechazo = QStringLiteral("El campo CantReg no coincide con la cantidad de registros del detalle (") +
                              QString::number(detalles) + QLatin1Char(')');
        if (llamada.rechazo.isEmpty()) {
            // The chain stops at the first objection. The number must be exactly one more than the
            // last, so after 7 only 8 passes, and a request covers one voucher, from and to the
            // same number. The dates are compared as text, which follows the calendar because they
            // are written year, month, day. With a last number but no recorded date, that
            // comparison objects to nothing.
            if (paso.forma == GuionWsfe::Forma::Observaciones) observacion = paso.msg;
            else if (desde.toLongLong() != ultimos.value(clave(puntoDeVenta, tipo)) + 1LL || desde != tag(QStringLiteral("CbteHasta"), detalle))
                observacion = QStringLiteral("(10016) El numero o fecha del comprobante no se corresponde con el proximo a autorizar. "
                                             "Consultar metodo FECompUltimoAutorizado.");
            else if (ultimos.contains(clave(puntoDeVenta, tipo)) && tag(QStringLiteral("CbteFch"), detalle) < fechasUltimos_.value(clave(puntoDeVenta, tipo)))
                observacion = QStringLiteral("(10017) Si indica CbteFch, la fecha no puede ser anterior a la del ultimo comprobante "
                                             "autorizado para el mismo punto de venta y tipo.");
            else observacion = revisar_receptor(detalle, cuitsNoRegistrados);
            // Each check runs when the previous ones found nothing, so the answer names one
            // problem. A test of a later rule must send a voucher that meets all the earlier ones.
            if (observacion.isEmpty()) observacion = revisar_clase_y_fechas(detalle, tipo, limiteConsumidorSinIdentificar);
            if (observacion.isEmpty()) observacion = revisar_asociados(detalle, tipo);
            if (observacion.isEmpty()) observacion = revisar_importes(detalle, tipo);
            llamada.rechazo = observacion;
        }
        if (!llamada.credencialValida || paso.forma == GuionWsfe::Forma::Errores || cuentaMal) {
            // A refusal of the whole request has no detail block: a client that looks there for
            // the reason finds nothing.
            respuesta = sobre_wsfe(llamada.operacion, cabResp + QStringLiteral("<Resultado>R</Resultado><Reproceso /></FeCabResp>") +
                                                          errores(!llamada.credencialValida ? 600 : cuentaMal ? 10001 : 10000, llamada.rechazo));
        } else if (!observacion.isEmpty()) {
            respuesta = sobre_wsfe(llamada.operacion,
                                   cabResp + QStringLiteral("<Resultado>R</Resultado><Reproceso>N</Reproceso></FeCabResp><FeDetResp>") +
                                       detResp + QStringLiteral("<Resultado>R</Resultado><Observaciones>") + observaciones(observacion) +
                                       QStringLiteral("</Observaciones><CAE /><CAEFchVto /></FECAEDetResponse></FeDetResp>"));
        } else {
            // Has 14 digits: the 7, ten drawn and three drawn. The lower bounds keep both drawn
            // parts from coming out shorter.
            llamada.cae = QStringLiteral("7") + QString::number(QRandomGenerator::global()->bounded(1000000000LL, 9999999999LL)) +
                          QString::number(QRandomGenerator::global()->bounded(100, 999));
            // The records change before the answer is written. If it is then lost, sending the
            // same number again gets 10016, while FECompUltimoAutorizado and FECompConsultar show
            // that the voucher exists.
            ultimos[clave(puntoDeVenta, tipo)] = desde.toLongLong();
            fechasUltimos_[clave(puntoDeVenta, tipo)] = tag(QStringLiteral("CbteFch"), detalle);
            const QString fechaVto = QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd"));
            if (const QString asociado = tag(QStringLiteral("CbteAsoc"), detalle); !asociado.isEmpty())
                asociados[comprobante(puntoDeVenta, tipo, desde)] = comprobante(tag(QStringLiteral("PtoVta"), asociado).trimmed(),
                                                                                 tag(QStringLiteral("Tipo"), asociado).trimmed(),
                                                                                 tag(QStringLiteral("Nro"), asociado).trimmed());
            // The values are given by position and must follow the order of the fields of
            // Autorizado. The Iva block is kept with its tags so that the query can return it as
            // it was sent; "<Iva>" does not match "<AlicIva>".
            autorizados[comprobante(puntoDeVenta, tipo, desde)] = {
                tag(QStringLiteral("ImpTotal"), detalle), tag(QStringLiteral("ImpNeto"), detalle), tag(QStringLiteral("ImpIVA"), detalle),
                tag(QStringLiteral("DocTipo"), detalle),  tag(QStringLiteral("DocNro"), detalle),  tag(QStringLiteral("CbteFch"), detalle),
                llamada.cae,                              fechaVto,
                detalle.contains(QStringLiteral("<Iva>")) ? QStringLiteral("<Iva>") + Internet_functions::leer_tag_xml(QStringLiteral("Iva"), detalle) +
                                                                QStringLiteral("</Iva>")
                                                          : QString()};
            // The script alters just what is sent: the record above keeps the real expiry, and a
            // later FECompConsultar gives it.
            const QString vencimiento = paso.forma == GuionWsfe::Forma::VencimientoVacio ? QStringLiteral("<CAEFchVto />")
                                        : paso.forma == GuionWsfe::Forma::SinVencimiento ? QString()
                                                                                                   : QStringLiteral("<CAEFchVto>") + fechaVto +
                                                                                                         QStringLiteral("</CAEFchVto>");
            respuesta = sobre_wsfe(llamada.operacion, cabResp + QStringLiteral("<Resultado>A</Resultado><Reproceso>N</Reproceso></FeCabResp><FeDetResp>") +
                                                          detResp + QStringLiteral("<Resultado>A</Resultado><CAE>") + llamada.cae +
                                                          QStringLiteral("</CAE>") + vencimiento + QStringLiteral("</FECAEDetResponse></FeDetResp>"));
        }
    } else if (llamada.operacion == QLatin1String("FECompConsultar")) {
        // Reads back what FECAESolicitar stored, under the same key and in the same environment,
        // which is how a client learns the fate of a voucher whose answer it never received.
        const QString numero = tag(QStringLiteral("CbteNro"), cuerpo);
        const QString voucher = comprobante(puntoDeVenta, tipo, numero);
        if (!llamada.credencialValida) llamada.rechazo = QStringLiteral("ValidacionDeToken: No validaron las credenciales del token o la firma.");
        else if (!autorizados.contains(voucher)) llamada.rechazo = QStringLiteral("No existen datos en nuestros registros para los parametros ingresados.");
        if (!llamada.rechazo.isEmpty()) {
            // The code tells a rejected ticket, 600, from a voucher that was not authorized, 602.
            // A client may number the voucher again only in the second case.
            respuesta = sobre_wsfe(llamada.operacion, errores(llamada.credencialValida ? 602 : 600, llamada.rechazo));
        } else {
            const Autorizado& a = autorizados[voucher];
            // A note's record names its associated voucher, after the currency, as the service's manual places it.
            QString asociado;
            // Undoes the key made by `comprobante`, expected as point of sale, type and number
            // between slashes. A voucher with no association gives an empty text, which splits
            // into one part, and the block is left out.
            if (const QStringList partes = asociados.value(voucher).split(QLatin1Char('/')); partes.size() == 3)
                asociado = QStringLiteral("<CbtesAsoc><CbteAsoc><Tipo>") + partes[1] + QStringLiteral("</Tipo><PtoVta>") + partes[0] +
                           QStringLiteral("</PtoVta><Nro>") + partes[2] + QStringLiteral("</Nro></CbteAsoc></CbtesAsoc>");
            // What Autorizado does not hold goes out as a constant, such as Concepto 1, the
            // currency PES at rate 1 and zero for ImpTotConc, ImpOpEx and ImpTrib.
            respuesta = sobre_wsfe(
                llamada.operacion,
                QStringLiteral("<ResultGet><Concepto>1</Concepto><DocTipo>") + a.docTipo + QStringLiteral("</DocTipo><DocNro>") + a.docNro +
                    QStringLiteral("</DocNro><CbteDesde>") + numero + QStringLiteral("</CbteDesde><CbteHasta>") + numero +
                    QStringLiteral("</CbteHasta><CbteFch>") + a.fecha + QStringLiteral("</CbteFch><ImpTotal>") + a.impTotal +
                    QStringLiteral("</ImpTotal><ImpTotConc>0</ImpTotConc><ImpNeto>") + a.impNeto + QStringLiteral("</ImpNeto><ImpOpEx>0</ImpOpEx><ImpTrib>0</ImpTrib><ImpIVA>") +
                    a.impIva + QStringLiteral("</ImpIVA><MonId>PES</MonId><MonCotiz>1</MonCotiz>") + asociado + a.iva + QStringLiteral("<Resultado>A</Resultado><CodAutorizacion>") + a.cae +
                    QStringLiteral("</CodAutorizacion><EmisionTipo>CAE</EmisionTipo><FchVto>") + a.vencimiento + QStringLiteral("</FchVto><FchProceso>") +
                    a.fecha + QStringLiteral("000000</FchProceso>") + cabecera + QStringLiteral("</ResultGet>"));
        }
    } else {
        // An action in the right namespace that names no operation handled here; the call is still
        // recorded below.
        respuesta = RespuestaPrueba{404, "no encontrado", {}, false, false};
    }
    // Added once the outcome is known, so the entry holds the CAE or the reason for the refusal
    // even if the client gets no answer.
    llamadasWsfe.append(llamada);
    // The service has acted; only its answer is lost on the way.
    switch (paso.perdida) {
        case GuionWsfe::Perdida::Ninguna: break;
        case GuionWsfe::Perdida::Retenida: respuesta.sin_respuesta = true; break;
        case GuionWsfe::Perdida::Cortada: respuesta.cortada = true; break;
        case GuionWsfe::Perdida::Http502:
            // Replaces the whole answer with the page of a gateway. The client gets a status and a
            // body in HTML, neither of which says whether the voucher was authorized.
            respuesta = RespuestaPrueba{502, "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>",
                                        {{"Content-Type", "text/html"}}, false, false};
            break;
    }
    return respuesta;
}

// Works without a script or a hook: the answers depend on the tickets and on the `personas` that
// the test fills in.
RespuestaPrueba ServidorAfipPrueba::padron(const PeticionHttp& peticion, bool enProduccion) {
    if (const RespuestaPrueba mal = version_rechazada_11(peticion); mal.estado != 0) return mal;
    LlamadaPadron llamada;
    llamada.peticion = peticion;
    llamada.cuerpo = QString::fromUtf8(peticion.cuerpo);
    // The tags are looked up in the body as it arrived, without the removal of comments and
    // prefixes that wsfe does.
    llamada.token = tag(QStringLiteral("token"), llamada.cuerpo);
    llamada.sign = tag(QStringLiteral("sign"), llamada.cuerpo);
    llamada.cuitRepresentada = tag(QStringLiteral("cuitRepresentada"), llamada.cuerpo);
    llamada.idPersona = tag(QStringLiteral("idPersona"), llamada.cuerpo);
    // Asks for a ticket of the registry: one granted for invoicing is refused even when it is
    // alive.
    llamada.credencialValida = ticket_valido(llamada.token, llamada.sign, enProduccion, QStringLiteral("ws_sr_padron_a13"));
    // Recorded before the refusals below, so a test also sees the calls that failed for their
    // ticket or for an unknown person.
    llamadasPadron.append(llamada);
    if (!llamada.credencialValida) return falla_soap(QStringLiteral("ns0:Server"), QStringLiteral("token o sign invalidos"));
    if (!personas.contains(llamada.idPersona))
        return falla_soap(QStringLiteral("ns0:Server"), QStringLiteral("No existe persona con ese Id"));
    const Persona& p = personas[llamada.idPersona];
    // An empty value leaves the element out entirely, so a company arrives without the surname and
    // first name tags instead of with empty ones.
    auto elemento = [](const QString& nombre, const QString& valor) {
        return valor.isEmpty() ? QString() : QLatin1Char('<') + nombre + QLatin1Char('>') + valor + QStringLiteral("</") + nombre + QLatin1Char('>');
    };
    auto domicilio = [](const Domicilio& d) {
        return QStringLiteral("<domicilio><codPostal>5000</codPostal><descripcionProvincia>") + d.provincia +
               QStringLiteral("</descripcionProvincia><direccion>") + d.direccion + QStringLiteral("</direccion><tipoDomicilio>") + d.tipo +
               QStringLiteral("</tipoDomicilio></domicilio>");
    };
    QString domicilios;
    // The fiscal address goes last, after any others: a client that takes the first address, and
    // does not look at tipoDomicilio, gets the wrong one.
    for (const Domicilio& d : p.otrosDomicilios) domicilios += domicilio(d);
    domicilios += domicilio({QStringLiteral("FISCAL"), p.direccion, p.provincia});
    // The kind of person follows from `razonSocial`: with a company name it is JURIDICA, without
    // one FISICA, so a test does not set it separately.
    const QString persona = elemento(QStringLiteral("apellido"), p.apellido) + domicilios + QStringLiteral("<idPersona>") +
                            llamada.idPersona + QStringLiteral("</idPersona>") + elemento(QStringLiteral("nombre"), p.nombre) +
                            elemento(QStringLiteral("razonSocial"), p.razonSocial) +
                            QStringLiteral("<tipoPersona>") +
                            (p.razonSocial.isEmpty() ? QStringLiteral("FISICA") : QStringLiteral("JURIDICA")) +
                            QStringLiteral("</tipoPersona>");
    const QString sobre = QStringLiteral("<soap:Envelope xmlns:soap=\"") + Internet_functions::kNsSoap11 +
                          QStringLiteral("\"><soap:Body><ns2:getPersonaResponse xmlns:ns2=\"http://a13.soap.ws.server.puc.sr/\">"
                                         "<personaReturn><metadata><servidor>padron</servidor></metadata><persona>") +
                          persona + QStringLiteral("</persona></personaReturn></ns2:getPersonaResponse></soap:Body></soap:Envelope>");
    return RespuestaPrueba{200, sobre.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
}
