#pragma once
// The fiscal and electronic-invoice settings: every IF_ and FE_ key of "PARAMETROS", and
// the conversions their writers and readers apply. Nothing is cached: every reader goes
// to the configuration store at the moment of use.
#include <QString>
#include <QStringList>

#include "core/servicios_afip.h"
#include "shell/configuracion_defecto.h"

namespace Configuracion_Fiscal {

// Fiscal options, written by the fiscal settings dialog.
inline const QString kModelo = QStringLiteral("IF_Modelo");
inline const QString kPuerto = QStringLiteral("IF_Port");
inline const QString kVelocidad = QStringLiteral("IF_velocidad");
// The folder that holds Epson's library "libEpsonFiscalInterface.so" (a setting of ours,
// written by hand; empty: the program's folder, then the system's library path).
inline const QString kCarpetaEpson = QStringLiteral("IF_Carpeta_Epson");
inline const QString kPuntoDeVenta = QStringLiteral("IF_PuntoDeVenta");
inline const QString kMensaje = QStringLiteral("IF_Mensaje");
inline const QString kDescripcionArticulo = QStringLiteral("IF_desc_art");
inline const QString kComandera = QStringLiteral("IF_COMANDERA");  // also written IF_comandera: one entry
inline const QString kDetalleFactura = QStringLiteral("IF_DetalleFactura");
inline const QString kNotaDeVenta = QStringLiteral("IF_NOTA_DE_VENTA");
inline const QString kMaximoEfectivo = Configuracion_Defecto::kClaveLimiteEfectivo;
inline const QString kMaximoTarjeta = Configuracion_Defecto::kClaveLimiteTarjeta;
inline const QString kIdFiscal = QStringLiteral("IF_IDFiscal");
inline const QString kTipoIva = QStringLiteral("IF_tipo_IVA");
inline const QString kTicketA = QStringLiteral("IF_ticket_A");
inline const QString kTicketB = QStringLiteral("IF_ticket_B");
inline const QString kTicketC = QStringLiteral("IF_ticket_C");
inline const QString kNotaCreditoA = QStringLiteral("IF_nc_A");
inline const QString kNotaCreditoB = QStringLiteral("IF_nc_B");
inline const QString kNotaCreditoC = QStringLiteral("IF_nc_C");
inline const QString kCuit = QStringLiteral("IF_CUIT");
inline const QString kModoOperacion = Internet_functions::kClaveModoOperacion;
inline const QString kCertificado = QStringLiteral("IF_FE_Certificado");
inline const QString kLlave = QStringLiteral("IF_FE_Password");  // a path to the key file, not a password
// The folder of the signing tool of earlier versions. Kept for the backup restore only:
// signing no longer runs a tool, so nothing reads it.
inline const QString kCarpetaOpenssl = QStringLiteral("IF_FE_OPENSSL");

// State written by the electronic-invoice logins.
inline const QString kGenerationTime = QStringLiteral("FE_generationTime");
inline const QString kExpirationTime = QStringLiteral("FE_expirationTime");  // also written FE_ExpirationTime
inline const QString kToken = QStringLiteral("FE_token");
inline const QString kSign = QStringLiteral("FE_sign");
inline const QString kCertificadoVencimiento = QStringLiteral("FE_cert_fcha_vto");
inline const QString kCertificadoVenceEn30 = QStringLiteral("FE_cert_vence_en_30");
inline const QString kPersonaGenerationTime = QStringLiteral("FE_PERSONA_generationTime");
inline const QString kPersonaExpirationTime = QStringLiteral("FE_PERSONA_expirationTime");
inline const QString kPersonaToken = QStringLiteral("FE_PERSONA_token");
inline const QString kPersonaSign = QStringLiteral("FE_PERSONA_sign");
// What a cached ticket was issued for (environment, login address, certificate, CUIT): a
// ticket is used only while they are still the settings in force.
inline const QString kTicketOrigen = QStringLiteral("FE_ticket_origen");
inline const QString kPersonaTicketOrigen = QStringLiteral("FE_PERSONA_ticket_origen");
// A login whose answer did not arrive whole: the ticket the service may have issued then
// ("expiration|instant of the attempt|origin"), which it will not issue again until it expires.
inline const QString kTicketPerdido = QStringLiteral("FE_ticket_perdido");
inline const QString kPersonaTicketPerdido = QStringLiteral("FE_PERSONA_ticket_perdido");
// The section that keeps, until they expire, the tickets issued for other settings
// (environment, certificate, CUIT), so that going back to them reuses their ticket.
inline const QString kSeccionTickets = QStringLiteral("TICKETS_AFIP");

// The service addresses (settings of ours; see core/servicios_afip.h for their defaults).
inline const QStringList kClavesUrl = {
    Internet_functions::kClaveUrlWsaaProduccion,   Internet_functions::kClaveUrlWsaaHomologacion,
    Internet_functions::kClaveUrlWsfeProduccion,   Internet_functions::kClaveUrlWsfeHomologacion,
    Internet_functions::kClaveUrlPadronProduccion, Internet_functions::kClaveUrlPadronHomologacion,
};

// The ten keys whose current values a backup restore keeps.
inline const QStringList kClavesQueConservaLaRestauracion = {
    kCertificado, kModoOperacion, kGenerationTime, kExpirationTime, kToken,
    kSign,        kCuit,          kLlave,          kCarpetaOpenssl, kPuntoDeVenta,
};

// Defaults of the start-up's configuration file (the keys it writes).
inline const QString kDefectoMaximoEfectivo = Configuracion_Defecto::kLimiteConsumidorFinal;
inline const QString kDefectoMaximoTarjeta = Configuracion_Defecto::kLimiteConsumidorFinal;

QString leer(const QString& clave);
void grabar(const QString& clave, const QString& valor);

// IF_IDFiscal: stored with each CR LF as "|"; read back with each "|" as CR LF.
QString id_fiscal();
void grabar_id_fiscal(const QString& lineas);
QString id_fiscal_a_guardar(const QString& lineas);
QString id_fiscal_a_mostrar(const QString& guardado);

// The issuer as the printed form of an electronic voucher names it: business name,
// commercial address, VAT condition, and the telephone, gross-income number and start of
// activities where the shop has them; taken from the shop's identification lines (IF_IDFiscal). The
// CUIT is the setting IF_CUIT, as the voucher was requested with it.
struct Emisor {
    QString razon_social;
    QString domicilio;
    QString condicion_iva;
    QString ingresos_brutos;     // "" when the shop's lines have none
    QString inicio_actividades;  // "" when the shop's lines have none
    QString telefono;            // "" when the shop's lines have none
};

// From the shop's identification lines (as stored, joined by "|") and the letter of the
// voucher. The first line is the business name; a line labelled as the gross-income
// number ("Ingresos Brutos", "IIBB", …), the start of activities ("Inicio de
// Actividades", …) or a telephone ("Tel.", "Teléfono", "Cel.", …; several joined by " - ")
// gives that value; the other lines, joined by " - ", the address. The VAT
// condition is the one the voucher's letter was issued under (C: monotributo; A or B:
// registered), so a line of the shop stating a condition, or its CUIT, is not repeated.
Emisor emisor_de(const QString& lineas_guardadas, const QString& letra);

// The same from the setting.
Emisor emisor(const QString& letra);

// IF_CUIT without any "-", as the requests and the QR payload send it.
QString cuit_sin_guiones();

// IF_FE_Modo_Operacion exactly "Producción".
bool modo_produccion();

// IF_max_efectivo / IF_max_tarjeta when the stored text is a number, else its default.
QString maximo_efectivo();
QString maximo_tarjeta();

// FE_cert_vence_en_30: "True" or "False" from a Boolean; the reader's test (upper-cased
// value against "FALSE") gives false only for a stored "False".
QString texto_booleano(bool valor);
bool certificado_vigente_30_dias();

}  // namespace Configuracion_Fiscal
