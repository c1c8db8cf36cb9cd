/*
 * Looks a CUIT up in the tax authority's register and turns the answer into customer fields and
 * box texts. consultar_padron posts the request and returns the raw answer, which
 * leer_datos_padron splits into a DatosPadron. Its encontrado() then tells which of the two texts
 * fits. Nothing is kept between calls; both the request and the address extraction go through the
 * functions held by servicios_fiscales().
 */
#include "invoicing/consulta_cuit.h"

#include "core/caso_propio.h"
#include "core/entidades_html.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "invoicing/servicios_fiscales.h"

namespace Facturacion {
namespace {

// Marks a missing tag in the values read from the answer; the fallback to razonsocial and
// encontrado() both depend on this exact text.
const QString kNoDisponible = QStringLiteral("N/A");
using General_Functions::kCrLf;

QString tag(const QString& nombre, const QString& texto) { return Internet_functions::leer_tag_xml(nombre, texto); }

}  // namespace

QString consultar_padron(const QString& cuit_tipeado) {
    const Servicios_Fiscales& s = servicios_fiscales();
    // Checked before anything is logged or posted, since both functions are called further down.
    if (!s.create_BUSCAPERSONA_XML || !s.enviar_SOAP)
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("El servicio de consulta del padrón de la AFIP no está disponible."),
                             QStringLiteral("consultar_padron"));
    // The register is posted to at its path, without a query, in either mode.
    const QString url = Internet_functions::url_padron();
    if (Internet_functions::modo_produccion())
        General_Functions::escribir_log(QStringLiteral("Se enviará la peticion de DATOS USUARIO al ambiente de PRODUCCION"), QStringLiteral("I"));
    else
        General_Functions::escribir_log(QStringLiteral("Se enviará la peticion de DATOS USUARIO al ambiente de HOMOLOGACION"), QStringLiteral("I"));
    // Separators are dropped, so "20-12345678-9" is sent as "20123456789"; the length is not
    // checked here.
    QString digitos;
    for (const QChar c : cuit_tipeado)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    const QString pedido = s.create_BUSCAPERSONA_XML(digitos);
    const QString respuesta = s.enviar_SOAP(QString(), url, QString(), pedido, false);
    General_Functions::escribir_log(respuesta, QStringLiteral("X"));
    return respuesta;
}

// One missing field is enough to fail. A default-constructed DatosPadron counts as found, because
// empty strings lack the marker.
bool DatosPadron::encontrado() const { return !(nombre + direccion + localidad).contains(kNoDisponible); }

DatosPadron leer_datos_padron(const QString& respuesta) {
    DatosPadron d;
    d.nombre = tag(QStringLiteral("nombre"), respuesta) + QLatin1Char(' ') + tag(QStringLiteral("apellido"), respuesta);
    // Either half missing triggers this: a company without both tags gives "N/A N/A" and takes its
    // razonsocial instead.
    if (d.nombre.contains(kNoDisponible))
        d.nombre = Internet_functions::html_entities_decode(tag(QStringLiteral("razonsocial"), respuesta));
    // The address is the fiscal one when the answer holds several.
    const auto& domicilio_padron = servicios_fiscales().FE_domicilio_padron;
    const QString domicilio = domicilio_padron ? domicilio_padron(respuesta) : respuesta;
    d.direccion = Internet_functions::html_entities_decode(tag(QStringLiteral("direccion"), domicilio));
    d.localidad = Internet_functions::html_entities_decode(tag(QStringLiteral("descripcionProvincia"), domicilio));
    // Read from the whole answer, not from the address part chosen above.
    d.falla = tag(QStringLiteral("faultstring"), respuesta);
    return d;
}

QString texto_no_encontrado(const QString& cuit_tipeado, const QString& falla) {
    return QStringLiteral("No se encontraron datos en AFIP asociados al CUIT '") + cuit_tipeado + QStringLiteral("'.") + falla;
}

QString texto_datos_encontrados(const QString& cuit_tipeado, const DatosPadron& d) {
    using General_Functions::caso_propio;
    // Shows the CUIT as typed; caso_propio changes only the displayed text, leaving d as it was
    // read.
    return QStringLiteral("Se encontraron los siguentes datos en AFIP asociados al CUIT '") + cuit_tipeado + QStringLiteral("':") + kCrLf +
           kCrLf + QStringLiteral("    Razón Social: ") + caso_propio(d.nombre) + kCrLf + QStringLiteral("    Dirección: ") +
           caso_propio(d.direccion) + kCrLf + QStringLiteral("    Localidad: ") + caso_propio(d.localidad) + kCrLf + kCrLf +
           QStringLiteral("¿Desea sobreescrivir los datos de Brisolvek Con los de la AFIP?");
}

}  // namespace Facturacion
