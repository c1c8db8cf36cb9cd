#pragma once
// A fake of the tax authority's services on 127.0.0.1, over TLS with a fixture
// certificate that the client trusts (through the web client's test switch) while the
// object lives. Its addresses are stored in the working folder's address settings, so the
// code under test reaches it as it would the real hosts: the testing environment at
// `servidor`, production at `produccion` (another port).
//
// Tickets belong to the environment whose WSAA issued them and expire: a token that
// environment did not issue, or an expired one, gets the service's error 600. A second
// loginCms for the same service while its ticket is valid gets coe.alreadyAuthenticated, as
// does a loginCms without SOAPAction a fault.
//
// loginCms is answered as the service does: the CMS is verified against the test
// authority, the request's service and time window are checked, and the ticket comes
// back escaped inside the SOAP answer. A script can make an answer a SOAP fault (status
// 500) or leave an element out.
//
// WSFEv1 answers in the real service's form: compact XML on one line, a missing value as an
// empty element ("<CAE />"), faults with status 500. The operation is taken from the
// request's action (SOAP 1.2: the "action" parameter of application/soap+xml; SOAP 1.1:
// SOAPAction), never from a query, and a request posted with a query, without an action or
// with the other version's content type is refused with a fault. FECAESolicitar checks what
// the service checks: the receiver's VAT condition (10246, 10242), a CUIT buyer registered
// (10015), the VAT blocks against the amounts (10018, 10022, 10023, 10051, 10061, 10070),
// amounts with at most two decimals (10056), a debit or credit note's associated voucher
// (10197), class C without VAT (10071), class A with a CUIT (10013), the receiver's condition
// fit for the class (10243), the voucher's date (10016), pesos at rate 1 (10039), services
// with their dates, an unidentified consumer under the limit, a date not before the last
// authorised voucher's (10017) and a record count that matches the details (10001); a detail
// whose elements are out of the schema's order (the associated voucher before the receiver's
// VAT condition, say) cannot be read (a fault). A ticket works only for the service it was
// issued for (the register's ticket gets 600 from WSFEv1) and for the CUIT it represents
// (another CUIT in the Auth block gets 601). FECompConsultar answers an authorised voucher with
// its date, amounts, VAT blocks, document, CAE and due date, and 602 for one it does not hold. A script step can
// make the service act and then lose its answer (GuionWsfe::Perdida).
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "support/servidor_http_prueba.h"

class ServidorAfipPrueba {
public:
    // What one loginCms answers (in order; a full ticket when the script is empty).
    struct Guion {
        QString falla;     // not empty: a SOAP fault with this faultstring, status 500
        QString sinTag;    // not empty: this element ("token", "expirationTime", …) is left out
        bool vacia = false; // the ticket is issued, but the answer comes back as an empty HTTP 200
    };
    // What one loginCms received, as the service saw it.
    struct Login {
        PeticionHttp peticion;
        bool firmaValida = false;   // the CMS verified against the test authority
        QString pedido;             // the signed login ticket request
        QString servicio;           // its <service>
        QDateTime generacion, expiracion;
        bool ventanaValida = false; // generation ≤ now ≤ expiration, the window at most a day
        QString token, sign;        // what was answered ("" for a fault)
    };

    // What one WSFEv1 call answers (in order; the service's own answer when the script is empty).
    struct GuionWsfe {
        // Falla: a SOAP fault with msg as its faultstring (status 500), for any operation.
        // SinNumero: FECompUltimoAutorizado answered without its CbteNro.
        // TicketRechazado: the token and sign are refused (600) whoever issued them.
        // SinVencimiento: an authorisation without its CAEFchVto; VencimientoVacio: with it empty.
        enum class Forma { Normal, Errores, Observaciones, SinVencimiento, Falla, SinNumero, TicketRechazado, VencimientoVacio };
        Forma forma = Forma::Normal;
        QString msg;  // the Msg of an Errors or Observaciones answer
        // After acting (a voucher authorised and kept), the answer is lost: never sent (the
        // client's limit ends the wait), cut halfway, or replaced by a gateway's HTTP 502 page.
        enum class Perdida { Ninguna, Retenida, Cortada, Http502 };
        Perdida perdida = Perdida::Ninguna;
    };
    // What one WSFEv1 call received.
    struct LlamadaWsfe {
        PeticionHttp peticion;
        QString operacion;       // "FECompUltimoAutorizado", "FECAESolicitar", "FEDummy" (from the action)
        QString accion;          // the action as received, namespace included
        bool soap12 = false;     // the envelope's version
        QString cuerpo;
        bool credencialValida = false;
        QString rechazo;         // the Msg of a refusal ("" when answered normally)
        QString cae;             // the CAE granted ("" when none)
    };

    // A person or company of the taxpayer register (getPersona).
    struct Domicilio {
        QString tipo, direccion, provincia;  // tipo: "LEGAL/REAL", "FISCAL", …
    };
    struct Persona {
        QString nombre, apellido;  // a person
        QString razonSocial;       // a company
        QString direccion, provincia;  // the FISCAL address
        QList<Domicilio> otrosDomicilios;  // answered before the FISCAL one
    };
    // What one getPersona received.
    struct LlamadaPadron {
        PeticionHttp peticion;
        QString cuerpo;
        QString token, sign, cuitRepresentada, idPersona;
        bool credencialValida = false;  // a token and sign the register's login issued
    };

    // While it lives the client waits at most this long for one of its answers. A withheld
    // answer ends the wait at once, so this bounds only a test gone wrong.
    static constexpr int kLimiteRespuestaMs = 30000;

    explicit ServidorAfipPrueba(const QString& servicioEsperado = QStringLiteral("wsfe"));
    ~ServidorAfipPrueba();

    QString url_base() const { return servidor.url(); }
    QString url_produccion() const { return produccion.url(); }

    // A token and sign as if a login of the configured environment had just issued them, stored
    // as the shop's valid ticket (the invoicing keys "FE_…", or the register's with
    // "FE_PERSONA_").
    void emitir_ticket(const QString& prefijo = QStringLiteral("FE_"));
    // Every ticket issued so far expires now (the service's clock ran past them).
    void vencer_tickets();
    // The key of `ultimos` for a point of sale and a voucher type ("3/6"): both read as numbers,
    // as the service reads them, so a type sent as "003" is type 3.
    static QString clave(const QString& puntoDeVenta, const QString& tipo) {
        return QString::number(puntoDeVenta.trimmed().toLongLong()) + QLatin1Char('/') + QString::number(tipo.trimmed().toLongLong());
    }

    QList<Guion> guion;
    QList<Login> logins;
    // Runs when a loginCms arrives, before the service acts on it: the moment a test takes
    // as the one the client's program dies in.
    std::function<void()> alRecibirLogin;
    QList<GuionWsfe> guionWsfe;
    // Runs when a WSFEv1 call of a known operation arrives, before the service acts on it: the
    // moment a test changes the client's world (a disk that fills).
    std::function<void(const QString& operacion)> alRecibirWsfe;
    QList<LlamadaWsfe> llamadasWsfe;
    // How many WSFEv1 calls of that operation were received.
    int llamadas(const QString& operacion) const {
        int n = 0;
        for (const LlamadaWsfe& l : llamadasWsfe) n += l.operacion == operacion ? 1 : 0;
        return n;
    }
    // The service's records, each environment apart as the tax authority keeps them: its last
    // number per point of sale and type, its vouchers and their associated ones. These members
    // are the testing environment's; the production environment's follow (…Produccion).
    QMap<QString, qint64> ultimos;
    // The amount from which a consumer must be identified (DocTipo 99 refused at or above it).
    double limiteConsumidorSinIdentificar = 10000000;
    // CUITs with a valid check digit that the register does not hold (error 10015).
    QStringList cuitsNoRegistrados = {QStringLiteral("20111111112")};
    // The vouchers authorised, by comprobante(): as sent, with the CAE and due date granted;
    // `iva` the request's <Iva> block as it came, which FECompConsultar answers back.
    struct Autorizado {
        QString impTotal, impNeto, impIva, docTipo, docNro, fecha, cae, vencimiento, iva;
    };
    QMap<QString, Autorizado> autorizados;
    // The voucher a debit or credit note authorised names as its associated one, by
    // comprobante() of each (the associated voucher's type, point of sale and number as sent).
    QMap<QString, QString> asociados;
    static QString comprobante(const QString& puntoDeVenta, const QString& tipo, const QString& numero) {
        return puntoDeVenta + QLatin1Char('/') + tipo + QLatin1Char('/') + numero;
    }
    // Production's own records, numbered from its own start.
    QMap<QString, qint64> ultimosProduccion;
    QMap<QString, Autorizado> autorizadosProduccion;
    QMap<QString, QString> asociadosProduccion;
    // A voucher as the service would hold it had its request split the same total otherwise: net
    // `neto` and VAT `iva` (as the service writes amounts: "8797.3") in one VAT block of Id `id`.
    static void repartir_de_otro_modo(Autorizado& a, const QString& neto, const QString& iva, int id) {
        a.impNeto = neto;
        a.impIva = iva;
        a.iva = QStringLiteral("<Iva><AlicIva><Id>%1</Id><BaseImp>%2</BaseImp><Importe>%3</Importe></AlicIva></Iva>").arg(id).arg(neto, iva);
    }
    // FEDummy's three status values.
    QString appServer = QStringLiteral("OK"), dbServer = QStringLiteral("OK"), authServer = QStringLiteral("OK");
    // The register's people by id; an unknown id gets the service's fault.
    QMap<QString, Persona> personas;
    QList<LlamadaPadron> llamadasPadron;
    struct Ticket {
        QString token, sign;
        bool produccion = false;  // the environment that issued it
        QString servicio;         // "wsfe", "ws_sr_padron_a13"
        QDateTime vence;
        QString cuit;             // the CUIT it represents: the shop's (IF_CUIT) when issued
    };
    QList<Ticket> tickets;  // every ticket issued
    ServidorHttpPrueba servidor;    // the testing environment
    ServidorHttpPrueba produccion;  // production

private:
    RespuestaPrueba atender(const PeticionHttp& peticion, bool produccion);
    RespuestaPrueba login_cms(const PeticionHttp& peticion, bool produccion);
    RespuestaPrueba wsfe(const PeticionHttp& peticion, bool produccion);
    RespuestaPrueba padron(const PeticionHttp& peticion, bool produccion);
    // A ticket of that environment and service, still valid, with this token and sign.
    bool ticket_valido(const QString& token, const QString& sign, bool produccion, const QString& servicio) const;
    // The CUIT a valid ticket with this token represents ("" when none).
    QString cuit_del_ticket(const QString& token) const;
    // The date of the last voucher authorised for a point of sale and type ("yyyymmdd").
    QMap<QString, QString> fechasUltimos_, fechasUltimosProduccion_;
    QString servicioEsperado_;
};
