/*
 * Obtains, caches and reuses the login tickets (token, sign and their two times) that AFIP's WSAA
 * service issues, one for each of the two services set up by facturacion() and padron().
 * FE_get_TRA keeps the cached ticket while it is valid; otherwise intento fills a template, signs
 * it with the certificate, posts it and stores the answer. Tickets live in the configuration, not
 * in the object, with a record of the settings they were issued for and a note of a ticket the
 * service may hold but this program lacks. ticket_del_origen_actual must run before the cached
 * keys are relied on.
 */
#include "fiscal/afip_login.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/internet.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/firma_cms.h"
#include "platform/dialogos.h"

namespace {

namespace CF = Configuracion_Fiscal;

using General_Functions::kCrLf;
// AFIP times are written at UTC-3 whatever zone the computer is set to, and a time read without a
// zone is taken as UTC-3 too: -3 * 3600 = -10800 seconds.
constexpr int kOffsetAfipSegundos = -3 * 3600;
// Half of the request's validity window: FE_crear_TRA takes it from the present time for the start
// and adds it for the end, so a computer clock less than ten minutes off still gives a window that
// holds the real time.
constexpr qint64 kMargenTicketSegundos = 600;
// 30 days of 86400 seconds.
constexpr long long kTreintaDias = 2592000;
// FE_get_TRA looks for this in the last answer, ignoring case, to tell a refusal over a ticket
// still in force from other failures. If the service worded it differently, the user would get the
// general connection message instead of the wait.
const QString kTextoTaValido = QStringLiteral("El CEE ya posee un TA valido para el acceso al WSN solicitado");

void log_i(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("I")); }
void log_x(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("X")); }
void log_e(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("E")); }

// One value of the service's answer: the XML element it is read from, the configuration key it is
// stored under, the log text its value is appended to when found, and the whole log line for when
// it is missing.
struct ValorTicket {
    QString tag;
    QString clave;
    QString encontrado;
    QString faltante;
};

}  // namespace

// Fields not set here keep the defaults of Servicio. This is the service that refreshes the stored
// certificate data at the end of FE_get_TRA.
AfipLogin::Servicio AfipLogin::facturacion() {
    Servicio s;
    s.plantilla = QStringLiteral("wsaa_token.xml");
    s.claveGeneration = CF::kGenerationTime;
    s.claveExpiration = CF::kExpirationTime;
    s.claveToken = CF::kToken;
    s.claveSign = CF::kSign;
    s.claveOrigen = CF::kTicketOrigen;
    s.claveTicketPerdido = CF::kTicketPerdido;
    s.guardaDatosCertificado = true;
    s.archivoPedido = QStringLiteral("wsaa.xml");
    return s;
}

// Has its own configuration keys and request file, so neither service overwrites the other's
// ticket. The non-empty header list makes intento post through publicar instead of publicar_soap,
// and a failed login is not tried again.
AfipLogin::Servicio AfipLogin::padron() {
    Servicio s;
    s.plantilla = QStringLiteral("wsaa_token_pers.xml");
    s.claveGeneration = CF::kPersonaGenerationTime;
    s.claveExpiration = CF::kPersonaExpirationTime;
    s.claveToken = CF::kPersonaToken;
    s.claveSign = CF::kPersonaSign;
    s.claveOrigen = CF::kPersonaTicketOrigen;
    s.claveTicketPerdido = CF::kPersonaTicketPerdido;
    s.archivoPedido = QStringLiteral("wsaa_persona.xml");
    s.intentos = 1;
    s.nombreLog = QStringLiteral(" PERSONA");
    s.lineasInvocacion = false;
    s.encabezados = {{"Content-Type", "text/xml"},
                     {"SOAPAction", "LoginCms"},
                     {"CharSet", "utf-8"},
                     {"User-Agent", "Apache-HttpClient/4.1.1 (java 1.5)"}};
    return s;
}

AfipLogin::AfipLogin(Servicio servicio) : servicio_(std::move(servicio)) {}

// The instant at UTC-3, with the fraction fixed at zero: 2024-05-10 12:00:00 UTC gives
// "2024-05-10T09:00:00.000-03:00".
QString AfipLogin::hora_afip(const QDateTime& instante) {
    return instante.toOffsetFromUtc(kOffsetAfipSegundos).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           QStringLiteral(".000-03:00");
}

// Reads date and time by position, skips a fraction and applies the zone at the end.
// "2024-05-10T22:15:30.123-03:00" gives 22:15:30 at -10800 seconds, which is 01:15:30 UTC on the
// 11th. A trailing Z means UTC; a text with no zone is taken as UTC-3. No value when the date and
// time cannot be read, as with an empty text.
std::optional<QDateTime> AfipLogin::instante_vencimiento(const QString& texto) {
    const QString fechaHora = texto.left(10) + QLatin1Char(' ') + texto.mid(11, 8);
    QDateTime local = QDateTime::fromString(fechaHora, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!local.isValid()) return std::nullopt;
    int offset = kOffsetAfipSegundos;
    // Anchored at the end so that a fraction before the zone is passed over; the colon is
    // optional, so "-0300" and "-03:00" read alike.
    static const QRegularExpression zona(QStringLiteral("([+-])(\\d\\d):?(\\d\\d)$"));
    const QString resto = texto.mid(19).trimmed();
    const QRegularExpressionMatch m = zona.match(resto);
    if (m.hasMatch()) {
        offset = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    } else if (resto.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)) {
        offset = 0;
    }
    // `local` serves only as a parsed date and time: its zone is the computer's, so the same
    // figures are rebuilt with the offset found.
    return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, offset);
}

// Identifies the settings a ticket belongs to, as environment|login address|certificate hash|CUIT.
// A change in any of the four makes the cached ticket count as another's. A certificate file that
// cannot be opened is hashed as empty content, so the text keeps its four parts. The file is read
// again on each call.
QString AfipLogin::origen_actual() const {
    // The certificate by its content: a new certificate under the same file name counts.
    QFile archivo(CF::leer(CF::kCertificado));
    const QByteArray certificado = archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    return (CF::modo_produccion() ? QStringLiteral("produccion") : QStringLiteral("homologacion")) + QLatin1Char('|') +
           Internet_functions::url_wsaa() + QLatin1Char('|') +
           QString::fromLatin1(QCryptographicHash::hash(certificado, QCryptographicHash::Sha256).toHex()) + QLatin1Char('|') +
           CF::cuit_sin_guiones();
}

// Empties the four ticket values and their record of origin, but leaves claveTicketPerdido: that
// note must outlive the ticket to explain why a new one is refused.
void AfipLogin::descartar_ticket() {
    for (const QString& clave : {servicio_.claveGeneration, servicio_.claveExpiration, servicio_.claveToken, servicio_.claveSign,
                                 servicio_.claveOrigen})
        CF::grabar(clave, QString());
}

// Key prefix for a ticket put aside. The first 16 hex digits of the hash keep key names short and
// free of the address's punctuation; since they are only part of the hash, the whole origin is
// stored beside the ticket and compared before it is used again.
QString AfipLogin::prefijo_guardado(const QString& origen) const {
    return servicio_.claveOrigen + QLatin1Char('_') +
           QString::fromLatin1(QCryptographicHash::hash(origen.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Makes the cached keys match the settings in force. A valid ticket of other settings is copied to
// the tickets section of the INI under its own prefix, then the one kept for the present settings,
// if usable, takes its place. Switching from test to production and back before the expiry
// therefore needs no new login, which the service would refuse while the first ticket stands.
void AfipLogin::ticket_del_origen_actual() {
    const QString origen = CF::leer(servicio_.claveOrigen);
    const QString actual = origen_actual();
    if (origen == actual) return;
    // Parallel lists: claves[i] is kept under the prefix plus sufijos[i], so both need the same
    // order. claves_secretas_guardadas builds the same "_token" and "_sign" names; a suffix
    // changed here must change there.
    const QStringList claves = {servicio_.claveGeneration, servicio_.claveExpiration, servicio_.claveToken, servicio_.claveSign};
    const QStringList sufijos = {QStringLiteral("_generationTime"), QStringLiteral("_expirationTime"), QStringLiteral("_token"),
                                 QStringLiteral("_sign")};
    const auto leer_guardado = [](const QString& clave) { return INI_Functions::leer_ini(CF::kSeccionTickets, clave); };
    const auto grabar_guardado = [](const QString& clave, const QString& valor) { INI_Functions::escribir_ini(CF::kSeccionTickets, clave, valor); };
    // The INI is read by key name, so this comma-separated list of prefixes is how the kept
    // tickets are found again.
    const QString claveIndice = servicio_.claveOrigen + QStringLiteral("_indice");
    QStringList indice = leer_guardado(claveIndice).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // An expiry that cannot be read counts as expired, so such a ticket is neither kept nor
    // brought back.
    const auto vigente = [](const QString& vencimiento) {
        const std::optional<QDateTime> instante = instante_vencimiento(vencimiento);
        return instante && *instante > QDateTime::currentDateTimeUtc();
    };
    // Blanks the five values of a kept ticket and takes its prefix off the list in memory; the
    // stored list changes only when claveIndice is written at the end.
    const auto olvidar = [&](const QString& prefijo) {
        for (const QString& sufijo : sufijos) grabar_guardado(prefijo + sufijo, QString());
        grabar_guardado(prefijo + QStringLiteral("_origen"), QString());
        indice.removeAll(prefijo);
    };
    if (origen.isEmpty()) {
        // Stored by an earlier version, without its record: issued for the settings in force.
        if (!CF::leer(servicio_.claveExpiration).isEmpty()) {
            CF::grabar(servicio_.claveOrigen, actual);
            return;
        }
    } else if (vigente(CF::leer(servicio_.claveExpiration)) && !CF::leer(servicio_.claveToken).isEmpty()) {
        // The ticket of the other settings is kept for when they are in force again.
        const QString prefijo = prefijo_guardado(origen);
        for (int i = 0; i < claves.size(); ++i) grabar_guardado(prefijo + sufijos[i], CF::leer(claves[i]));
        grabar_guardado(prefijo + QStringLiteral("_origen"), origen);
        // A second ticket for the same origin overwrites the first under the same prefix, so the
        // prefix must not be listed twice.
        if (!indice.contains(prefijo)) indice << prefijo;
        log_i(QStringLiteral("El Token Disponible del WSAA") + servicio_.nombreLog +
              QStringLiteral(" se obtuvo para otro ambiente, certificado o CUIT. Se guarda hasta que venza, para cuando se vuelva a "
                             "usar esa configuración."));
    }
    // The ticket kept for the settings in force, if it is still valid, takes the cached keys.
    const QString propio = prefijo_guardado(actual);
    // Usable only if listed, issued for exactly these settings, unexpired, and with both token and
    // sign.
    const bool guardado = indice.contains(propio) && leer_guardado(propio + QStringLiteral("_origen")) == actual &&
                          vigente(leer_guardado(propio + QStringLiteral("_expirationTime"))) &&
                          !leer_guardado(propio + QStringLiteral("_token")).isEmpty() && !leer_guardado(propio + QStringLiteral("_sign")).isEmpty();
    // With no usable kept ticket the four keys are emptied, so that a ticket of other settings is
    // not presented under these.
    for (int i = 0; i < claves.size(); ++i) CF::grabar(claves[i], guardado ? leer_guardado(propio + sufijos[i]) : QString());
    if (guardado) log_i(QStringLiteral("Se vuelve a usar el Token del WSAA") + servicio_.nombreLog + QStringLiteral(" guardado para esta configuración."));
    CF::grabar(servicio_.claveOrigen, actual);
    // A ticket brought back now lives in the cached keys, and one that was listed but unusable has
    // no further use; either way the kept copy goes.
    if (indice.contains(propio)) olvidar(propio);
    // Kept tickets that have expired are forgotten.
    for (const QString& prefijo : QStringList(indice))
        if (!vigente(leer_guardado(prefijo + QStringLiteral("_expirationTime")))) olvidar(prefijo);
    // The loop above walks a copy because olvidar shortens the list. Written after those changes,
    // the stored list names just the tickets still kept.
    grabar_guardado(claveIndice, indice.join(QLatin1Char(',')));
    General_Functions::registrar_secreto(CF::leer(servicio_.claveToken));
    General_Functions::registrar_secreto(CF::leer(servicio_.claveSign));
}

// Besides answering, it moves tickets between the cached keys and the kept ones, which is why
// FE_get_TRA calls it and ignores the result. The secrets are registered first because the swap
// may take the present token and sign out of the cached keys; the swap registers those it puts in.
bool AfipLogin::ticket_vigente() {
    General_Functions::registrar_secreto(CF::leer(servicio_.claveToken));
    General_Functions::registrar_secreto(CF::leer(servicio_.claveSign));
    ticket_del_origen_actual();
    if (CF::leer(servicio_.claveExpiration).isEmpty() || CF::leer(servicio_.claveToken).isEmpty() || CF::leer(servicio_.claveSign).isEmpty())
        return false;
    const std::optional<QDateTime> instante = instante_vencimiento(CF::leer(servicio_.claveExpiration));
    return instante && *instante > QDateTime::currentDateTimeUtc();
}

// Drops a ticket that was refused before its time. If it had not expired, it is noted as
// `expiry||origin`; the empty middle field is how texto_ticket_existente tells a refused ticket
// from a lost answer.
void AfipLogin::descartar_ticket_rechazado() {
    // The login service keeps it until it expires: that wait is told if it refuses a new one.
    const QString vence = CF::leer(servicio_.claveExpiration);
    if (const auto instante = instante_vencimiento(vence); instante && *instante > QDateTime::currentDateTimeUtc())
        CF::grabar(servicio_.claveTicketPerdido, vence + QStringLiteral("||") + origen_actual());
    descartar_ticket();
}

// Notes `expiry|time of the attempt|origin` for a ticket that may have been issued but was not
// received whole. With no expiry read, the first field stays empty and the wait is reckoned from
// the time of the attempt.
void AfipLogin::anotar_ticket_perdido(const QString& vencimiento) {
    const QString leido = vencimiento == Internet_functions::kNoDisponible ? QString() : vencimiento;
    CF::grabar(servicio_.claveTicketPerdido,
               leido + QLatin1Char('|') + QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char('|') + origen_actual());
}

// When the ticket described by the note stops blocking a new one, or no value if the note is for
// other settings, cannot be read or its time has passed. `estimado` is set only once the origin
// matches, so the caller must give it a starting value.
std::optional<QDateTime> AfipLogin::vencimiento_ticket_perdido(bool* estimado) const {
    // A login of these settings whose answer was lost: that ticket, issued for at most 12
    // hours, is the one the service holds.
    const QString perdido = CF::leer(servicio_.claveTicketPerdido);
    // The origin itself contains "|", so it is everything from the third field on, not the third
    // field alone.
    if (perdido.section(QLatin1Char('|'), 2) != origen_actual()) return std::nullopt;
    std::optional<QDateTime> vence = instante_vencimiento(perdido.section(QLatin1Char('|'), 0, 0));
    const QDateTime intento = QDateTime::fromString(perdido.section(QLatin1Char('|'), 1, 1), Qt::ISODate);
    if (estimado) *estimado = !vence;
    // The upper limit when the expiry is unknown: an attempt noted at 10:10 UTC gives 22:10 UTC. A
    // note left by a refused ticket has no attempt time and relies on its expiry.
    if (!vence && intento.isValid()) vence = intento.addSecs(12 * 3600);
    if (!vence || *vence <= QDateTime::currentDateTimeUtc()) return std::nullopt;
    return vence;
}

// Picks the explanation for a refusal over a ticket still in force: without a standing note,
// another program is presumed to hold it; with one, the text gives the local time to wait for,
// worded as "at the latest" when that time is estimated.
QString AfipLogin::texto_ticket_existente() const {
    const QString otros = QStringLiteral(
        "El contribuyente fiscal ya posee un Ticket de Accesso valido para el acceso al WSN solicitado, sin embargo, Brisolvek lo "
        "desconoce. Por favor asegurese de que no hay otros aplicativos intentandose conectar a la AFIP con su clave fiscal.");
    bool estimado = false;
    const std::optional<QDateTime> vence = vencimiento_ticket_perdido(&estimado);
    if (!vence) return otros;
    // A ticket the invoicing service refused (600) while its login service still holds it.
    if (CF::leer(servicio_.claveTicketPerdido).section(QLatin1Char('|'), 1, 1).isEmpty())
        return QStringLiteral("La AFIP rechazó el Ticket de Acceso que este programa tenía, pero lo sigue considerando vigente y no emitirá "
                              "otro hasta que venza, el ") +
               vence->toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm")) + QStringLiteral(". Intente nuevamente después de esa hora.");
    return QStringLiteral("La AFIP emitió un Ticket de Acceso en un intento anterior, pero su respuesta no llegó completa, y no emitirá otro "
                          "mientras ese siga vigente. Espere a que venza, ") +
           (estimado ? QStringLiteral("a más tardar el ") : QStringLiteral("el ")) +
           vence->toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm")) + QStringLiteral(", e intente nuevamente.");
}

// Fills the template with a window around the present time: at 12:00 UTC it runs from 08:50 to
// 09:10, at UTC-3. The times are computed on each call, so each attempt gets a fresh window. An
// empty template is logged as an error and returned empty.
QString AfipLogin::FE_crear_TRA() {
    QString texto = General_Functions::leer_archivo(Carpetas::ruta_programa(servicio_.plantilla));
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const QString generacion = hora_afip(ahora.addSecs(-kMargenTicketSegundos));
    const QString expiracion = hora_afip(ahora.addSecs(kMargenTicketSegundos));
    texto.replace(QStringLiteral("%UID%"), QStringLiteral("1"));
    texto.replace(QStringLiteral("%GENERATION%"), generacion);
    texto.replace(QStringLiteral("%EXPIRATION%"), expiracion);
    if (servicio_.lineasInvocacion) {
        log_i(QStringLiteral("el WSAA se genera con fecha de generacion:") + generacion);
        log_i(QStringLiteral("el WSAA se genera con fecha de expiracion:") + expiracion);
    }
    if (texto.isEmpty())
        log_e(QStringLiteral("Se produjo un error generado el template de '") + servicio_.plantilla +
              QStringLiteral("'. El archivo esta vacio y esto no puede pasar."));
    return texto;
}

// Posts with the service's own headers. Failures come back as text, "Error: number - description",
// rather than as exceptions: intento finds no ticket values in it, logs it and reports the attempt
// as failed.
QString AfipLogin::publicar(const QString& url, const QString& sobre) const {
    // Only over https, as every post to the tax authority.
    const QUrl direccion(url);
    if (direccion.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || direccion.host().isEmpty())
        return QStringLiteral("Error: 0 - La dirección '") + url + QStringLiteral("' no es https; no se envía nada sin cifrar");
    Internet_functions::OpcionesPost opciones;
    QByteArray tipo;
    for (const auto& [nombre, valor] : servicio_.encabezados) {
        // The content type is a separate argument of enviar_post, so it is taken out of the list
        // instead of being added as a header.
        if (nombre.compare("Content-Type", Qt::CaseInsensitive) == 0) tipo = valor;
        else opciones.encabezados.append({nombre, valor});
    }
    opciones.limiteMs = Internet_functions::kLimiteSoapMs;
    opciones.sinEntradaUsuario = true;
    try {
        const Internet_functions::RespuestaHttp r = Internet_functions::enviar_post(url, tipo, sobre.toUtf8(), opciones);
        if (!r.error.isEmpty()) return QStringLiteral("Error: ") + QString::number(r.numero) + QStringLiteral(" - ") + r.error;
        return QString::fromUtf8(r.cuerpo);
    } catch (const ErrorBrisolvek& e) {
        return QStringLiteral("Error: ") + QString::number(e.numero()) + QStringLiteral(" - ") + e.descripcion();
    }
}

// One whole login: build, sign, post, read, store. True only when all four values arrived and were
// stored. `respuesta` is emptied first, so a failure before the post leaves no earlier answer for
// FE_get_TRA to judge by.
bool AfipLogin::intento(int numero, const QString& url, QString& respuesta) {
    respuesta.clear();
    QByteArray pedido;
    try {
        const QString tra = FE_crear_TRA();
        log_x(tra);
        // The same bytes, final line break included, are written to disk and signed.
        pedido = (tra + kCrLf).toUtf8();
        const QString rutaXml = Carpetas::ruta_programa(servicio_.archivoPedido);
        // Owner-only, as every file of the working folder.
        if (Escritura_Archivos::escribir(rutaXml, pedido) != 0)
            throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede escribir ") + rutaXml,
                                 QStringLiteral("FE_get_TRA"));
        if (servicio_.lineasInvocacion) log_i(QStringLiteral("Se creo el archivo: ") + QDir::toNativeSeparators(rutaXml));
    } catch (const ErrorBrisolvek& e) {
        log_e(QStringLiteral("ER FE_TRA001 - ") + QString::number(e.numero()) + QLatin1Char(' ') + e.descripcion());
        return false;
    }
    const QString rutaLlave = CF::leer(CF::kLlave);
    if (servicio_.lineasInvocacion) {
        log_i(QStringLiteral("FE - Se intenta generar el token"));
        log_i(QStringLiteral("FE - Se procede a firmar el archivo wsaa.xml con la llave ") + rutaLlave + QStringLiteral("."));
    } else {
        log_i(QStringLiteral("FE - Se intenta generar el token WSAA Persona"));
        log_i(QStringLiteral("FE - Se procede a firmar el archivo ") + servicio_.archivoPedido + QStringLiteral(" con la llave ") +
              CF::leer(CF::kCertificado));
    }
    // The service may issue the ticket and the program die before it is stored; it then
    // refuses another until that one expires. The request's own latest time is noted before
    // it leaves (kept when an earlier note still stands), so that wait can be told.
    const QString notaPrevia = CF::leer(servicio_.claveTicketPerdido);
    // The first field is left empty and the request's end time goes in the second. For a request
    // made at 10:00 UTC that is 10:10, so the wait is told as 22:10 at the latest, twelve hours
    // after the last moment the request could be accepted.
    if (!vencimiento_ticket_perdido())
        if (const auto hasta = instante_vencimiento(Internet_functions::leer_tag_xml(QStringLiteral("expirationTime"), QString::fromUtf8(pedido))))
            CF::grabar(servicio_.claveTicketPerdido,
                       QLatin1Char('|') + hasta->toUTC().toString(Qt::ISODate) + QLatin1Char('|') + origen_actual());
    const Firma_CMS::ResultadoFirma firma = Firma_CMS::firmar(pedido, CF::leer(CF::kCertificado), rutaLlave);
    if (!firma.ok()) {
        // Nothing was sent, so no ticket can have been issued: the note goes back to what it was.
        CF::grabar(servicio_.claveTicketPerdido, notaPrevia);
        log_e(QStringLiteral("ER FE_TRA002 - ") + firma.error);
        return false;
    }
    log_i(QStringLiteral("FE - Se procede a codificar el resultado en base 64"));
    const QString firmado = QString::fromLatin1(firma.der.toBase64());
    // Registered before the envelope that carries it is logged.
    General_Functions::registrar_secreto(firmado);

    log_i(QStringLiteral("FE - Se procede a invocar al web service: ") + url);
    const QString sobre = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + Internet_functions::kNsSoap11 +
                          QStringLiteral("\" xmlns:wsaa=\"") + Internet_functions::kNsWsaa +
                          QStringLiteral("\"><soapenv:Header/><soapenv:Body><wsaa:loginCms><wsaa:in0>") + kCrLf + firmado +
                          QStringLiteral("</wsaa:in0></wsaa:loginCms></soapenv:Body></soapenv:Envelope>");
    log_x(sobre);
    // A service with no headers of its own goes through the common SOAP post; one with a list uses
    // publicar.
    if (servicio_.encabezados.isEmpty()) {
        log_i(QStringLiteral("PostWebservice: SOAPAction") + QStringLiteral("LoginCms"));
        respuesta = Internet_functions::publicar_soap(url, QStringLiteral("LoginCms"), true, sobre);
    } else {
        respuesta = publicar(url, sobre);
    }

    // The ticket travels as escaped XML inside the SOAP answer, so its brackets are restored
    // before its elements can be read. This is done on a copy: `respuesta` stays as received for
    // the log, the fault test and FE_get_TRA.
    QString ticket = respuesta;
    ticket.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    ticket.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    const QString sufijo = servicio_.lineasInvocacion ? QString() : QStringLiteral(" WSAA") + servicio_.nombreLog;
    // The order matters below: index 1 is taken as the expiry, and 2 and 3 as the token and sign.
    const QList<ValorTicket> valores = {
        {QStringLiteral("generationTime"), servicio_.claveGeneration, QStringLiteral("Se recibio de la AFIP El Generation Time: "),
         QStringLiteral("No se encontro el 'generation time' en el ticket de respuesta de la AFIP") + sufijo},
        {QStringLiteral("expirationTime"), servicio_.claveExpiration, QStringLiteral("Se recibio de la AFIP El Expiration Time: "),
         QStringLiteral("No se encontro el 'expiration time' en el ticket de respuesta de la AFIP") + sufijo},
        {QStringLiteral("token"), servicio_.claveToken, QStringLiteral("Se recibio de la AFIP El Token: "),
         QStringLiteral("No se encontro el 'token' en el ticket de respuesta de la AFIP") + sufijo},
        {QStringLiteral("sign"), servicio_.claveSign, QStringLiteral("Se recivio de la AFIP El Sign: "),
         QStringLiteral("No se encontro el 'sign' en el ticket de respuesta de la AFIP") + sufijo},
    };
    QStringList leidos;
    for (const ValorTicket& v : valores) leidos << Internet_functions::leer_tag_xml(v.tag, ticket);
    // Token and sign are secrets from the moment they are read, before the answer is logged.
    for (int i = 2; i < 4; ++i)
        if (leidos[i] != Internet_functions::kNoDisponible) General_Functions::registrar_secreto(leidos[i]);
    log_x(respuesta);

    if (servicio_.lineasInvocacion)
        log_i(QStringLiteral("se procesa el resultado del web service de la AFIP llamado por vez numero ") + QString::number(numero));
    else
        log_i(QStringLiteral("se procesa el resultado del web service de la AFIP WSAA") + servicio_.nombreLog);
    log_x(leidos[0]);
    bool completo = true;
    // Goes through all four even after one is missing, so the log names each of them.
    for (int i = 0; i < valores.size(); ++i) {
        // An element that is there but empty is missing too: a ticket without its token or
        // sign cannot be used.
        if (leidos[i] == Internet_functions::kNoDisponible || leidos[i].trimmed().isEmpty()) {
            log_e(valores[i].faltante);
            completo = false;
        } else {
            log_i(valores[i].encontrado + leidos[i]);
        }
    }
    // An expiry that cannot be read would make ticket_vigente reject the ticket on each check, so
    // the answer counts as incomplete.
    if (completo && !instante_vencimiento(leidos[1])) {
        log_e(valores[1].faltante);
        completo = false;
    }
    if (!completo) {
        // Nothing of a broken ticket is kept. A broken answer (not a fault) may still mean
        // the service issued one, which it will not issue again until it expires.
        // A fault issued nothing: what was noted before this request stands.
        if (Internet_functions::texto_falla_soap(respuesta).isEmpty()) anotar_ticket_perdido(leidos[1]);
        else CF::grabar(servicio_.claveTicketPerdido, notaPrevia);
        return false;
    }
    // Reached only with a complete ticket, so the cached values are replaced as a set. The origin
    // ties them to the present settings, and the note is cleared because the ticket it warned of
    // is now in hand.
    for (int i = 0; i < valores.size(); ++i) CF::grabar(valores[i].clave, leidos[i]);
    CF::grabar(servicio_.claveOrigen, origen_actual());
    CF::grabar(servicio_.claveTicketPerdido, QString());
    return true;
}

// Ends with a usable ticket in the cached keys and returns true, or explains the failure and
// returns false: in `motivo` when the caller gives one, otherwise in a message box.
bool AfipLogin::FE_get_TRA(QString* motivo) {
    General_Functions::registrar_secreto(CF::leer(servicio_.claveToken));
    General_Functions::registrar_secreto(CF::leer(servicio_.claveSign));

    // 1. The cached ticket (one issued for other settings is put aside first); one without
    // its token or sign is no ticket.
    ticket_vigente();
    const QString vencimiento = CF::leer(servicio_.claveExpiration);
    bool necesitaTicket = true;
    // ticket_vigente has already judged the ticket; the tests are repeated one by one so that the
    // log tells which reason led to a new login.
    if (vencimiento.isEmpty() || CF::leer(servicio_.claveToken).isEmpty() || CF::leer(servicio_.claveSign).isEmpty()) {
        log_i(QStringLiteral("Se intento autenticar mediante el WSAA") + servicio_.nombreLog + QStringLiteral(" y no habia un Token Disponible. Se procede a obtener uno "
                             "mediante el Web Service"));
    } else if (const std::optional<QDateTime> instante = instante_vencimiento(vencimiento); !instante) {
        log_i(QStringLiteral("Se intento autenticar mediante el WSAA") + servicio_.nombreLog + QStringLiteral(" y el Token Disponible, no tenia un formato de fecha "
                             "correcto. Se procede a obtener uno mediante el Web Service"));
    } else if (*instante > QDateTime::currentDateTimeUtc()) {
        necesitaTicket = false;
        log_i(QStringLiteral("Se intento autenticar mediante el WSAA") + servicio_.nombreLog + QStringLiteral(" y el Token Disponible todavia es valido. Continuo con el "
                             "token existente sin invocar al WSAA"));
    } else {
        log_i(QStringLiteral("Se intento autenticar mediante el WSAA") + servicio_.nombreLog + QStringLiteral(" y el Token Disponible, si bien tiene un formato valido, "
                             "expirò. Se procede a obtener uno mediante el Web Service"));
    }

    // 2. The environment, on every call.
    const QString url = Internet_functions::url_wsaa();
    log_i(CF::modo_produccion() ? QStringLiteral("Se enviará la peticion de TRA al ambiente de PRODUCCION")
                                : QStringLiteral("Se enviará la peticion de TRA") + servicio_.nombreLog +
                                      QStringLiteral(" al ambiente de HOMOLOGACION"));

    // 3. At most two logins.
    bool fallido = false;
    QString ultimaRespuesta;
    if (necesitaTicket) {
        // Attempts build on each other through the note: if the first answer is lost, its note
        // still stands during the second, and a refusal then leaves it in place, so the user is
        // told how long to wait.
        for (int numero = 1; numero <= servicio_.intentos; ++numero) {
            fallido = !intento(numero, url, ultimaRespuesta);
            if (!fallido || !servicio_.lineasInvocacion) break;
            log_i(QStringLiteral("El tentativo numero  ") + QString::number(numero) +
                  QStringLiteral(" para obtener un WSAA valido no fue exitoso"));
        }
    }

    // 4. The certificate settings, on every call.
    if (servicio_.guardaDatosCertificado) {
        // Refreshed even when the login failed or was not needed, so the stored certificate data
        // follows the file in use.
        CF::grabar(CF::kCertificadoVencimiento, Factura_Electronica::FE_fecha_vencimiento_certificado());
        CF::grabar(CF::kCertificadoVenceEn30, CF::texto_booleano(Factura_Electronica::FE_certificado_vence_en_30_dias()));
    }

    // 5. The result.
    if (fallido) {
        // Only the last attempt's answer counts. An attempt that failed before posting left it
        // empty and leads to the general message.
        const bool taValido = ultimaRespuesta.contains(kTextoTaValido, Qt::CaseInsensitive);
        log_e(QStringLiteral("Se detectaron Errores durante la autenticación mediante WSAA") +
              (taValido ? QString() : servicio_.nombreLog) +
              QStringLiteral(" a los servidores de la AFIP. por favor verifique que esta conectado a Internet y que la "
                             "configuración de Brisolvek es correcta"));
        const QString texto =
            taValido ? texto_ticket_existente()
                     : QStringLiteral("Se detectaron Errores durante la autenticación mediante WSAA a los servidores de la AFIP. Por "
                                      "favor verifique que esta conectado a Internet y que la configuración de Brisolvek es correcta. "
                                      "Los detalles del intercambio de mensajes estan disponibles en el Log");
        if (motivo) *motivo = texto;
        else Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error WSAA"));
        return false;
    }
    // Also logged when the cached ticket was reused without a login.
    General_Functions::escribir_log(
        QStringLiteral("Brisolvek tiene un Token / Sign de la AFIP Valido para realizar facturas electronicas"),
        QStringLiteral("A"));
    return true;
}

namespace Factura_Electronica {
namespace {

std::optional<Firma_CMS::DatosCertificado> certificado() {
    return Firma_CMS::leer_certificado(CF::leer(CF::kCertificado));
}

// The signing tool's end check: "will expire" unless the certificate outlasts the span.
bool sigue_valido_dentro_de(long long segundos) {
    // False as well when the certificate cannot be read, so callers cannot tell that case from one
    // that ends too soon.
    const auto datos = certificado();
    return datos && datos->segundosRestantes > segundos;
}

}  // namespace

// A new object on each call costs no login: the ticket is in the configuration, where the next
// call finds it.
bool FE_get_TRA() { return AfipLogin(AfipLogin::facturacion()).FE_get_TRA(); }
QString FE_crear_TRA() { return AfipLogin(AfipLogin::facturacion()).FE_crear_TRA(); }
bool FE_get_TRA_PERSONA() { return AfipLogin(AfipLogin::padron()).FE_get_TRA(); }
QString FE_crear_TRA_PERSONA() { return AfipLogin(AfipLogin::padron()).FE_crear_TRA(); }

// Needs more than one second of validity left.
bool FE_certificado_valido() { return sigue_valido_dentro_de(1); }
// Returns true when the certificate outlasts the next 30 days, that is, with more than 2592000
// seconds left; with exactly that many, or with no readable certificate, it returns false.
bool FE_certificado_vence_en_30_dias() { return sigue_valido_dentro_de(kTreintaDias); }

QString FE_fecha_vencimiento_certificado() {
    const auto datos = certificado();
    // A single space, not an empty text, stands for a certificate that cannot be read.
    if (!datos) return QStringLiteral(" ");
    // The end date line as the signing tool printed it, cut to month, day and year.
    const QString texto = QString(QStringLiteral("notAfter=") + datos->finValidez).remove(QStringLiteral("notAfter="));
    // Cut by position: "Jun 15 12:00:00 2030 GMT" gives "Jun 15" and " 2030". The second piece
    // brings its own space, so two spaces come before the year.
    return texto.left(6) + QLatin1Char(' ') + texto.mid(15, 5);
}

// Covers the cached tickets of both services and those put aside for other settings, so that a
// token still valid but not in use is registered too.
void registrar_secretos_guardados() {
    for (const QString& clave : {CF::kToken, CF::kSign, CF::kPersonaToken, CF::kPersonaSign})
        General_Functions::registrar_secreto(CF::leer(clave));
    for (const QString& clave : claves_secretas_guardadas([](const QString& c) { return INI_Functions::leer_ini(CF::kSeccionTickets, c); }))
        General_Functions::registrar_secreto(INI_Functions::leer_ini(CF::kSeccionTickets, clave));
}

// Derives the key names from each service's list of prefixes: a list "a,b" gives a_token, a_sign,
// b_token and b_sign. The reader is passed in, so the function does not depend on where the lists
// are stored; an empty list adds nothing.
QStringList claves_secretas_guardadas(const std::function<QString(const QString& clave)>& leer) {
    QStringList claves;
    for (const QString& origen : {CF::kTicketOrigen, CF::kPersonaTicketOrigen})
        for (const QString& prefijo : leer(origen + QStringLiteral("_indice")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            claves << prefijo + QStringLiteral("_token") << prefijo + QStringLiteral("_sign");
    return claves;
}

}  // namespace Factura_Electronica
