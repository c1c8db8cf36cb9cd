/*
 * Prepares the question to the taxpayer register and picks the address out of its answer; the
 * sending itself is left to the caller. create_BUSCAPERSONA_XML checks the number, makes sure of a
 * ticket and only then reads the token and sign, so that order must hold. FE_domicilio_padron
 * works on the answer's text alone.
 */
#include "fiscal/consulta_padron.h"

#include <QRegularExpression>

#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"

namespace Factura_Electronica {

QString create_BUSCAPERSONA_XML(const QString& cuit) {
    namespace CF = Configuracion_Fiscal;
    // The number goes into the request as it is: only digits, so no typed text can change it.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    // The pattern needs at least one digit, so an empty number is refused too; the length is not
    // checked. Refusing here avoids a login for a number that cannot be asked.
    if (!digitos.match(cuit).hasMatch()) {
        General_Functions::escribir_log(QStringLiteral("El CUIT a consultar en el padrón de la AFIP no es válido (solo se admiten "
                                                       "dígitos): '") +
                                            cuit + QLatin1Char('\''),
                                        QStringLiteral("E"));
        return QString();
    }
    if (!FE_get_TRA_PERSONA()) {
        General_Functions::escribir_log(QStringLiteral("WSAA PERSONA: token no disponible o invalido."), QStringLiteral("E"));
        return QString();
    }
    General_Functions::escribir_log(
        QStringLiteral("Se procede a generar el XML de la función 'create_BUSCAPERSONA_XML' para el CUIT=") + cuit,
        QStringLiteral("I"));
    // The token and sign are the register's own pair, kept apart from the kToken and kSign used
    // for invoicing. Only getPersona carries the a13 prefix; the elements inside it go without
    // one.
    const QString peticion =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") +
        Internet_functions::kNsSoap11 + QStringLiteral("\" xmlns:a13=\"") + kNsPadronA13 + QStringLiteral("\">") +
        QStringLiteral("     <soapenv:Header/>") + QStringLiteral("    <soapenv:Body>") + QStringLiteral("     <a13:getPersona>") +
        QStringLiteral("     <token>") + CF::leer(CF::kPersonaToken) + QStringLiteral("</token>") + QStringLiteral("     <sign>") +
        CF::leer(CF::kPersonaSign) + QStringLiteral("</sign>") + QStringLiteral("     <cuitRepresentada>") + CF::cuit_sin_guiones() +
        QStringLiteral("</cuitRepresentada>") + QStringLiteral("     <idPersona>") + cuit + QStringLiteral("</idPersona>") +
        QStringLiteral("     </a13:getPersona>") + QStringLiteral("     </soapenv:Body>") + QStringLiteral("</soapenv:Envelope>");
    General_Functions::escribir_log(peticion, QStringLiteral("X"));
    return peticion;
}

QString FE_domicilio_padron(const QString& respuesta) {
    // The lazy (.*?) stops at the nearest closing tag; a greedy one would swallow two addresses as
    // one. The dot also matches line breaks, so an address may span several lines.
    static const QRegularExpression domicilio(QStringLiteral("<domicilio>(.*?)</domicilio>"),
                                              QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QString primero;
    // Kept apart from primero because a first address with no content is an empty string and must
    // still count as found.
    bool hay = false;
    for (auto it = domicilio.globalMatch(respuesta); it.hasNext();) {
        const QString contenido = it.next().captured(1);
        if (!hay) primero = contenido;
        hay = true;
        // With a "REAL" address followed by a "FISCAL" one, the first is only remembered and the
        // second is returned at once.
        if (Internet_functions::leer_tag_xml(QStringLiteral("tipoDomicilio"), contenido).trimmed().compare(QLatin1String("FISCAL"),
                                                                                                         Qt::CaseInsensitive) == 0)
            return contenido;
    }
    return hay ? primero : respuesta;
}

}  // namespace Factura_Electronica
