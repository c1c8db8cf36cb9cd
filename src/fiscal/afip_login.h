#pragma once
// The access ticket of the tax authority's authentication service (WSAA) for one
// service: the ticket cached in the settings is reused while it is valid; otherwise a
// login ticket request is signed (CMS, with the shop's certificate and key) and sent to
// loginCms, and the four values of the answer are stored. The token, the sign and the
// signed request never reach the log.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

class AfipLogin {
public:
    // What distinguishes the logins of two services.
    struct Servicio {
        QString plantilla;        // the login ticket request template of the working folder
        QString claveGeneration;  // settings that hold the ticket
        QString claveExpiration;
        QString claveToken;
        QString claveSign;
        QString claveOrigen;      // what the cached ticket was issued for
        QString claveTicketPerdido;  // a ticket the service may have issued whose answer was lost
        bool guardaDatosCertificado = false;  // also refreshes FE_cert_fcha_vto and FE_cert_vence_en_30
        QString archivoPedido;      // the filled request, written to the working folder
        int intentos = 2;           // logins tried when no valid ticket is cached
        QString nombreLog;          // after "WSAA" in the log lines ("" or " PERSONA")
        bool lineasInvocacion = true;  // the invoicing login's own lines (times, file, attempts)
        // The post: the invoicing login sends "text/xml; charset=utf-8" and SOAPAction; the
        // register's login sends these headers in this order (empty: the invoicing form).
        QList<QPair<QByteArray, QByteArray>> encabezados;
    };
    // The invoicing service (WSFEv1): "wsaa_token.xml" and the FE_ keys.
    static Servicio facturacion();
    // The taxpayer register (ws_sr_padron_a13): "wsaa_token_pers.xml", "wsaa_persona.xml",
    // the FE_PERSONA_ keys, one attempt, no certificate settings.
    static Servicio padron();

    explicit AfipLogin(Servicio servicio);

    // True when a usable ticket is stored at the end (the cached one was valid, or one of
    // at most two logins found all four values); False after a critical box, or with
    // `motivo` given, after putting that box's text there instead (its caller tells it).
    bool FE_get_TRA(QString* motivo = nullptr);

    // True when the cached ticket was issued for the settings in force (environment, login
    // address, certificate, CUIT) and has not expired. A ticket issued for other settings is
    // put aside here under what it was issued for (until it expires), so it is never sent,
    // and the one kept for the settings in force, if any, takes its place; one stored
    // without that record (by an earlier version) is taken as issued for the settings in force.
    bool ticket_vigente();
    // Forgets the cached ticket (the service refused it): the next use logs in again.
    void descartar_ticket();
    // The same for a ticket the invoicing service refused (600) before its expiration: the
    // login service still holds it, so that expiration is noted for the clerk's message.
    void descartar_ticket_rechazado();
    // What a ticket obtained now is issued for.
    QString origen_actual() const;
    // The login ticket request: the template with "%UID%" → "1" and the generation and
    // expiration times ten minutes either side of now, written in UTC−3. Throws
    // ErrorBrisolvek when the template cannot be read.
    QString FE_crear_TRA();

    // The instant of a stored expiration time: characters 1–10 the date, 12–19 the time of
    // day, read at the offset the text ends with ("Z", "+hh:mm", "-hh:mm"; −03:00 when it
    // has none). nullopt when that is not a date and time.
    static std::optional<QDateTime> instante_vencimiento(const QString& texto);
    // A time written for a login ticket request: "yyyy-MM-ddThh:mm:ss.000-03:00".
    static QString hora_afip(const QDateTime& instante);

private:
    bool intento(int numero, const QString& url, QString& respuesta);
    // Puts the ticket of the settings in force in the cached keys (see ticket_vigente).
    void ticket_del_origen_actual();
    // The keys of the section of kept tickets for one origin: its prefix.
    QString prefijo_guardado(const QString& origen) const;
    // Notes a login whose answer did not bring a whole ticket, and the expiration it told.
    void anotar_ticket_perdido(const QString& vencimiento);
    // When the ticket of a login whose answer never came whole expires at the latest (for
    // the settings in force, while it may still be valid); `estimado`: a bound, not the
    // time the service told.
    std::optional<QDateTime> vencimiento_ticket_perdido(bool* estimado = nullptr) const;
    // The message for a login refused because a valid ticket exists that this program lacks.
    QString texto_ticket_existente() const;
    // Posts the loginCms envelope with the service's own headers.
    QString publicar(const QString& url, const QString& sobre) const;

    Servicio servicio_;
};

namespace Factura_Electronica {

// The invoicing service's ticket (AfipLogin::facturacion()).
bool FE_get_TRA();
QString FE_crear_TRA();

// The shop's certificate (IF_FE_Certificado). An unreadable certificate is neither
// valid nor far from its end.
bool FE_certificado_valido();             // still valid one second from now
bool FE_certificado_vence_en_30_dias();   // still valid 30 days from now (True), else False
QString FE_fecha_vencimiento_certificado();  // "Mmm dd  yyyy" from its notAfter; " " when unreadable

// The register's ticket (AfipLogin::padron()).
bool FE_get_TRA_PERSONA();
QString FE_crear_TRA_PERSONA();

// Registers the cached tokens and signs of every service (also those kept for other
// settings) as log secrets.
void registrar_secretos_guardados();

// The keys of the tokens and signs kept for other settings, in the section of kept tickets,
// for a configuration whose values `leer` reads from that section.
QStringList claves_secretas_guardadas(const std::function<QString(const QString& clave)>& leer);

}  // namespace Factura_Electronica
