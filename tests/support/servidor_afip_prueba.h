#pragma once
// A fake of the tax authority's services on 127.0.0.1, over TLS with a fixture
// certificate that the client trusts (through the web client's test switch) while the
// object lives. Its address is stored in the working folder's address settings, so the
// code under test reaches it as it would the real hosts.
//
// loginCms is answered as the service does: the CMS is verified against the test
// authority, the request's service and time window are checked, and the ticket comes
// back escaped inside the SOAP answer. A script can make an answer a SOAP fault (status
// 500) or leave an element out.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include "support/servidor_http_prueba.h"

class ServidorAfipPrueba {
public:
    // What one loginCms answers (in order; a full ticket when the script is empty).
    struct Guion {
        QString falla;     // not empty: a SOAP fault with this faultstring, status 500
        QString sinTag;    // not empty: this element ("token", "expirationTime", …) is left out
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
        enum class Forma { Normal, Errores, Observaciones, SinVencimiento, Falla };
        Forma forma = Forma::Normal;
        QString msg;  // the Msg of an Errors or Observaciones answer
    };
    // What one WSFEv1 call received.
    struct LlamadaWsfe {
        PeticionHttp peticion;
        QString operacion;       // "FECompUltimoAutorizado", "FECAESolicitar", "FEDummy"
        QString cuerpo;
        bool credencialValida = false;
        QString rechazo;         // the Msg of a refusal ("" when answered normally)
        QString cae;             // the CAE granted ("" when none)
    };

    // A person or company of the taxpayer register (getPersona).
    struct Persona {
        QString nombre, apellido;  // a person
        QString razonSocial;       // a company
        QString direccion, provincia;
    };
    // What one getPersona received.
    struct LlamadaPadron {
        PeticionHttp peticion;
        QString cuerpo;
        QString token, sign, cuitRepresentada, idPersona;
        bool credencialValida = false;  // a token and sign the register's login issued
    };

    explicit ServidorAfipPrueba(const QString& servicioEsperado = QStringLiteral("wsfe"));
    ~ServidorAfipPrueba();

    QString url_base() const { return servidor.url(); }

    // A token and sign as if a login had just issued them, stored as the shop's valid ticket
    // (the invoicing keys "FE_…", or the register's with "FE_PERSONA_").
    void emitir_ticket(const QString& prefijo = QStringLiteral("FE_"));
    // The key of `ultimos` for a point of sale and a voucher type ("3/6").
    static QString clave(const QString& puntoDeVenta, const QString& tipo) { return puntoDeVenta + QLatin1Char('/') + tipo; }

    QList<Guion> guion;
    QList<Login> logins;
    QList<GuionWsfe> guionWsfe;
    QList<LlamadaWsfe> llamadasWsfe;
    QMap<QString, qint32> ultimos;
    // The vouchers authorised, by comprobante(): their ImpTotal and ImpNeto as sent.
    struct Autorizado {
        QString impTotal, impNeto;
    };
    QMap<QString, Autorizado> autorizados;
    static QString comprobante(const QString& puntoDeVenta, const QString& tipo, const QString& numero) {
        return puntoDeVenta + QLatin1Char('/') + tipo + QLatin1Char('/') + numero;
    }
    // FEDummy's three status values.
    QString appServer = QStringLiteral("OK"), dbServer = QStringLiteral("OK"), authServer = QStringLiteral("OK");
    // The register's people by id; an unknown id gets the service's fault.
    QMap<QString, Persona> personas;
    QList<LlamadaPadron> llamadasPadron;
    QList<QPair<QString, QString>> tickets;  // token and sign of every ticket issued
    ServidorHttpPrueba servidor;

private:
    RespuestaPrueba login_cms(const PeticionHttp& peticion);
    RespuestaPrueba wsfe(const PeticionHttp& peticion);
    RespuestaPrueba padron(const PeticionHttp& peticion);
    QString servicioEsperado_;
};
