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

    explicit ServidorAfipPrueba(const QString& servicioEsperado = QStringLiteral("wsfe"));
    ~ServidorAfipPrueba();

    QString url_base() const { return servidor.url(); }

    QList<Guion> guion;
    QList<Login> logins;
    ServidorHttpPrueba servidor;

private:
    RespuestaPrueba login_cms(const PeticionHttp& peticion);
    QString servicioEsperado_;
};
