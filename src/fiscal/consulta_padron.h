#pragma once
// The taxpayer register's getPersona request for one CUIT, with the register's own access
// ticket (AfipLogin::padron()).
#include <QString>

namespace Factura_Electronica {

// The register service's namespace.
inline const QString kNsPadronA13 = QStringLiteral("http://a13.soap.ws.server.puc.sr/");

// The getPersona request for cuit (digits only), on one line; "" when no ticket could be
// had or when cuit holds anything but digits (then an "E" line says why and nothing is asked
// of the service). The token and sign are masked where the request is logged.
QString create_BUSCAPERSONA_XML(const QString& cuit);

// The register's answer may hold several addresses: the content of the <domicilio> element
// whose tipoDomicilio is "FISCAL", else of the first one; the whole answer when it has none
// (its values then read as missing). The address and province are read from this text.
QString FE_domicilio_padron(const QString& respuesta);

}  // namespace Factura_Electronica
