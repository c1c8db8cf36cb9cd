/*
 * Reads and writes the fiscal settings through the INI functions, and takes the shop's free-text
 * identification apart into the fields of a printed voucher. Readers go through leer on each call,
 * so a saved change is seen at once. emisor_de holds the main logic: it sorts the stored lines by
 * the label each starts with, using patterns built by etiqueta and read by valor_tras, and
 * whatever no pattern claims becomes the address.
 */
#include "fiscal/configuracion_fiscal.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "core/ini.h"
#include "core/texto.h"

namespace Configuracion_Fiscal {
namespace {

using General_Functions::kCrLf;

QString numero_o_defecto(const QString& clave, const QString& defecto) {
    const QString valor = leer(clave).trimmed();
    // Either decimal separator: the value was typed with the regional one.
    bool esNumero = false;
    // Only a copy is changed for the test, and the text goes back as typed: "1500,50" is checked
    // as "1500.50" and returned with its comma. An empty value, or one with both separators such
    // as "1.500,50", is no number and gives the default.
    QString(valor).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&esNumero);
    return esNumero ? valor : defecto;
}

// A label at the start of a line, then what separates it from its value.
QRegularExpression etiqueta(const QString& patron) {
    // The group around `patron` makes the line start apply to all its alternatives. The ending
    // demands a separator, a blank or the end of the line, so "Celeste 123" is not taken for the
    // label "Cel". In "IIBB Nº: 123" label, "Nº" and colon are all consumed and "123" is left.
    return QRegularExpression(QStringLiteral("^(?:") + patron + QStringLiteral(")(?:\\s*(?:n[º°o]|nro|n[uú]mero)\\.?)?(?:\\s*[:.#\\-]\\s*|\\s+|$)"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// What follows the label when the line starts with it.
std::optional<QString> valor_tras(const QRegularExpression& patron, const QString& linea) {
    const QRegularExpressionMatch m = patron.match(linea);
    if (!m.hasMatch()) return std::nullopt;
    // A label with nothing after it gives an empty text, not nullopt: the line still counts as
    // recognised and does not fall into the address.
    return linea.mid(m.capturedEnd()).trimmed();
}

}  // namespace

QString leer(const QString& clave) { return INI_Functions::leer_parametro_ini(clave); }
void grabar(const QString& clave, const QString& valor) { INI_Functions::grabar_parametro_ini(clave, valor); }

QString id_fiscal_a_guardar(const QString& lineas) { return QString(lineas).replace(kCrLf, QStringLiteral("|")); }
QString id_fiscal_a_mostrar(const QString& guardado) { return QString(guardado).replace(QLatin1Char('|'), kCrLf); }
QString id_fiscal() { return id_fiscal_a_mostrar(leer(kIdFiscal)); }
void grabar_id_fiscal(const QString& lineas) { grabar(kIdFiscal, id_fiscal_a_guardar(lineas)); }

QString cuit_sin_guiones() { return leer(kCuit).remove(QLatin1Char('-')); }

bool modo_produccion() { return Internet_functions::modo_produccion(); }

QString maximo_efectivo() { return numero_o_defecto(kMaximoEfectivo, kDefectoMaximoEfectivo); }
QString maximo_tarjeta() { return numero_o_defecto(kMaximoTarjeta, kDefectoMaximoTarjeta); }

QString texto_booleano(bool valor) { return valor ? QStringLiteral("True") : QStringLiteral("False"); }
bool certificado_vigente_30_dias() { return leer(kCertificadoVenceEn30).toUpper() != QLatin1String("FALSE"); }

Emisor emisor_de(const QString& lineas_guardadas, const QString& letra) {
    static const QRegularExpression kIngresosBrutos =
        etiqueta(QStringLiteral("ingresos\\s+brutos|ing\\.?\\s*brutos|ii\\.?\\s*bb\\.?|iibb"));
    static const QRegularExpression kInicio =
        etiqueta(QStringLiteral("(?:fecha\\s+de\\s+)?inicio\\s+(?:de\\s+)?(?:las\\s+)?act(?:ividades|\\.)?"));
    static const QRegularExpression kTelefono = etiqueta(QStringLiteral("tel[eé]fonos?|tel\\.?(?:\\s*/\\s*fax)?|cel(?:ular)?"));
    // Within this function the name hides the setting key kCuit.
    static const QRegularExpression kCuit = etiqueta(QStringLiteral("c\\.?\\s*u\\.?\\s*i\\.?\\s*t\\.?"));
    static const QRegularExpression kCondicion =
        etiqueta(QStringLiteral("condici[oó]n\\s+(?:frente\\s+al|ante\\s+el|de)\\s+i\\.?v\\.?a\\.?|cond\\.?\\s*i\\.?v\\.?a\\.?"));
    // Anchored at both ends, unlike the labels: only a line that says nothing else is dropped, so
    // "Monotributo 25" would stay in the address.
    static const QRegularExpression kSoloCondicion(
        QStringLiteral("^(?:i\\.?v\\.?a\\.?\\s+)?(?:responsable\\s+inscripto|responsable\\s+monotributo|monotributo|monotributista|exento)$"),
        QRegularExpression::CaseInsensitiveOption);

    Emisor e;
    e.condicion_iva = letra.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("RESPONSABLE MONOTRIBUTO")
                               : QStringLiteral("IVA RESPONSABLE INSCRIPTO");
    QStringList domicilio, telefonos;
    // For example, "Kiosco Sol|Mitre 10|Tel. 4444|IVA Responsable Inscripto|Lanús" gives the name
    // "Kiosco Sol", the telephone "4444" and the address "Mitre 10 - Lanús"; the condition line is
    // left out.
    for (const QString& crudo : lineas_guardadas.split(QLatin1Char('|'))) {
        const QString linea = crudo.trimmed();
        if (linea.isEmpty()) continue;
        // The first line that is not blank is the name whatever it says, so a label there is not
        // looked for.
        if (e.razon_social.isEmpty()) {
            e.razon_social = linea;
        } else if (const auto v = valor_tras(kIngresosBrutos, linea)) {
            // A later line with the same label replaces this value, as it does for the start of
            // activities, whereas telephones add up.
            e.ingresos_brutos = *v;
        } else if (const auto v = valor_tras(kInicio, linea)) {
            e.inicio_actividades = *v;
        } else if (const auto v = valor_tras(kTelefono, linea)) {
            if (!v->isEmpty()) telefonos << *v;
        } else if (kCuit.match(linea).hasMatch() || kCondicion.match(linea).hasMatch() || kSoloCondicion.match(linea).hasMatch()) {
            // These lines are recognised only to be dropped; without this branch they would end up
            // in the address.
            continue;
        } else {
            domicilio << linea;
        }
    }
    e.domicilio = domicilio.join(QStringLiteral(" - "));
    e.telefono = telefonos.join(QStringLiteral(" - "));
    return e;
}

Emisor emisor(const QString& letra) { return emisor_de(leer(kIdFiscal), letra); }

}  // namespace Configuracion_Fiscal
