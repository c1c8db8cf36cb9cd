#pragma once
// Where the tax authority's services are: one address setting per service and mode (our
// own keys, each with its default host), the operation paths appended, and the namespaces
// that the requests carry. The mode is the setting IF_FE_Modo_Operacion: exactly
// "Producción" selects production, any other value (empty too) the testing services.
#include <QString>

namespace Internet_functions {

// Namespaces of the requests.
inline const QString kNsSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString kNsSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
inline const QString kNsWsfe = QStringLiteral("http://ar.gov.afip.dif.FEV1/");
inline const QString kNsWsaa = QStringLiteral("http://wsaa.view.sua.dvadac.desein.afip.gov");

inline const QString kClaveModoOperacion = QStringLiteral("IF_FE_Modo_Operacion");
inline const QString kModoProduccion = QStringLiteral("Producción");

// Address settings and their defaults (scheme and host, no path).
inline const QString kClaveUrlWsaaProduccion = QStringLiteral("FE_URL_WSAA_PRODUCCION");
inline const QString kClaveUrlWsaaHomologacion = QStringLiteral("FE_URL_WSAA_HOMOLOGACION");
inline const QString kClaveUrlWsfeProduccion = QStringLiteral("FE_URL_WSFE_PRODUCCION");
inline const QString kClaveUrlWsfeHomologacion = QStringLiteral("FE_URL_WSFE_HOMOLOGACION");
inline const QString kClaveUrlPadronProduccion = QStringLiteral("FE_URL_PADRON_PRODUCCION");
inline const QString kClaveUrlPadronHomologacion = QStringLiteral("FE_URL_PADRON_HOMOLOGACION");
inline const QString kUrlWsaaProduccion = QStringLiteral("https://wsaa.afip.gov.ar");
inline const QString kUrlWsaaHomologacion = QStringLiteral("https://wsaahomo.afip.gov.ar");
inline const QString kUrlWsfeProduccion = QStringLiteral("https://servicios1.afip.gov.ar");
inline const QString kUrlWsfeHomologacion = QStringLiteral("https://wswhomo.afip.gov.ar");
inline const QString kUrlPadronProduccion = QStringLiteral("https://aws.afip.gov.ar");
inline const QString kUrlPadronHomologacion = QStringLiteral("https://awshomo.afip.gov.ar");
// The QR page of authorised vouchers (production only): followed by the Base64 payload.
inline const QString kUrlPaginaQr = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");

// Paths of the services.
inline const QString kRutaWsaa = QStringLiteral("/ws/services/LoginCms");
inline const QString kRutaWsfe = QStringLiteral("/wsfev1/service.asmx");
inline const QString kRutaPadron = QStringLiteral("/sr-padron/webservices/personaServiceA13");

// True when the setting says "Producción" exactly.
bool modo_produccion();

// The base address of a service in the current mode: the setting, or its default when
// empty. The transport refuses an address that is not https (publicar_soap).
QString base_wsaa();
QString base_wsfe();
QString base_padron();

// Full addresses in the current mode.
QString url_wsaa();
// The service is posted to without a query: the operation travels as the request's action
// (accion_wsfe), so url_wsfe gives the same address for every operation.
QString url_wsfe(const QString& operacion = QString());  // "…/wsfev1/service.asmx"
QString accion_wsfe(const QString& operacion);           // kNsWsfe + operacion
QString url_padron();

// True when the address is at one of the services' configured hosts (scheme, host and port of
// any of the six address settings or their defaults), whatever the mode.
bool es_direccion_afip(const QString& url);

}  // namespace Internet_functions
