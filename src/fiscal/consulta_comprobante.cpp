/*
 * Asks the tax authority's invoicing service about one voucher and turns its XML answer into a
 * ComprobanteConsultado. consultar_comprobante runs the steps in order: load the template, get an
 * access ticket, fill in the request, send it, read the answer. The ticket must come before the
 * request, because pedido_consulta takes the token and sign from the stored configuration. A
 * missing template, a missing ticket and an unusable answer come back as a SinRespuesta result
 * with a cause, not as an exception.
 */
#include "fiscal/consulta_comprobante.h"

#include <QFileInfo>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/solicitud_cae.h"
#include "invoicing/ventas_pendientes.h"

namespace CF = Configuracion_Fiscal;
using Facturacion::ComprobanteConsultado;

namespace Factura_Electronica {
namespace {

const QString kOperacion = QStringLiteral("FECompConsultar");

// Turns the tag reader's kNoDisponible marker into an empty string, so a missing tag and a blank
// one look the same and callers need only isEmpty().
QString valor(const QString& tag, const QString& texto) {
    const QString v = Internet_functions::leer_tag_xml(tag, texto);
    return v == Internet_functions::kNoDisponible ? QString() : v.trimmed();
}

// Only the state and the cause are filled in; the voucher fields keep their defaults, so half-read
// data never travels with a failed reading.
ComprobanteConsultado sin_respuesta(const QString& causa) {
    ComprobanteConsultado c;
    c.estado = ComprobanteConsultado::Estado::SinRespuesta;
    c.causa = causa;
    return c;
}

}  // namespace

QString plantilla_consulta() {
    const QString nombre = QStringLiteral("wefe_BFEGetCMP.xml");
    const QString propia = Carpetas::ruta_programa(nombre);
    const QString ruta = QFileInfo::exists(propia) ? propia : Carpetas::ruta_instalacion(nombre);
    // Checked again because the shipped path was chosen without looking whether it exists.
    if (!QFileInfo::exists(ruta))
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se encontró la plantilla wefe_BFEGetCMP.xml"), kOperacion);
    return General_Functions::leer_archivo(ruta);
}

QString pedido_consulta(const QString& plantilla, const QString& tipo, const QString& punto_de_venta, const QString& numero) {
    // Each value is escaped before it goes in: it lands inside XML text, where a bare & or < would
    // make the request malformed.
    QString pedido = General_Functions::replace_more255(plantilla, QStringLiteral("%TOKEN%"), escapar_xml(CF::leer(CF::kToken)));
    pedido = General_Functions::replace_more255(pedido, QStringLiteral("%SIGN%"), escapar_xml(CF::leer(CF::kSign)));
    pedido.replace(QStringLiteral("%CUIT%"), escapar_xml(CF::cuit_sin_guiones()));
    pedido.replace(QStringLiteral("%TIPO_COMPROBANTE%"), escapar_xml(tipo));
    // remove() edits in place, hence the copy of the const argument. Only spaces go, so "0000
    // 0125" becomes "00000125" with its zeros kept.
    pedido.replace(QStringLiteral("%NRO_COMPROBANTE%"), escapar_xml(QString(numero).remove(QLatin1Char(' '))));
    pedido.replace(QStringLiteral("%PUNTO_DE_VENTA%"), escapar_xml(QString(punto_de_venta).remove(QLatin1Char(' '))));
    return pedido;
}

ComprobanteConsultado leer_consulta(const QString& respuesta) {
    // The order of these checks decides which cause the user sees: transport failure first, then a
    // SOAP fault, then a cut-off answer, and only then the errors the service itself lists.
    if (respuesta.startsWith(QLatin1String("Error: ")) || respuesta == Internet_functions::kSoapRechazado)
        return sin_respuesta(QStringLiteral("no llegó la respuesta de la AFIP: ") + FE_falla_de_comunicacion(respuesta));
    // Tested before completeness, so that a fault is reported in its own words and not as an empty
    // or cut-off answer.
    if (const QString falla = Internet_functions::texto_falla_soap(respuesta); !falla.isEmpty())
        return sin_respuesta(FE_falla_del_servicio(falla));
    if (!respuesta_completa(respuesta)) return sin_respuesta(QStringLiteral("la respuesta de la AFIP llegó vacía o cortada"));
    const QStringList mensajes = mensajes_afip(respuesta);
    if (respuesta.contains(QStringLiteral("<Errors>")) || respuesta.contains(QStringLiteral("<BFEErr>"))) {
        // The service's own words for a voucher it does not hold.
        for (const QString& m : mensajes)
            if (m.startsWith(QLatin1String("602:"))) {
                ComprobanteConsultado c;
                c.estado = ComprobanteConsultado::Estado::Inexistente;
                c.causa = m;
                return c;
            }
        // With no message in the list, the bare Msg tag is the last source for a cause; several
        // messages are joined with "; ".
        return sin_respuesta(QStringLiteral("la AFIP respondió: ") + (mensajes.isEmpty() ? valor(QStringLiteral("Msg"), respuesta) : mensajes.join(QStringLiteral("; "))));
    }
    // The fields below are read from inside ResultGet, so a tag of the same name elsewhere in the
    // answer cannot be picked up.
    const QString resultado = Internet_functions::leer_tag_xml(QStringLiteral("ResultGet"), respuesta);
    ComprobanteConsultado c;
    c.cae = valor(QStringLiteral("CodAutorizacion"), resultado);
    c.vencimiento = valor(QStringLiteral("FchVto"), resultado);
    // A CAE without a valid expiry date does not count as an authorisation. The result is then
    // built afresh, so the CAE already read into c is dropped.
    if (resultado == Internet_functions::kNoDisponible || c.cae.isEmpty() || !fecha_afip_valida(c.vencimiento))
        return sin_respuesta(QStringLiteral("la respuesta de la AFIP no trae la autorización del comprobante"));
    c.estado = ComprobanteConsultado::Estado::Autorizado;
    c.imp_total = valor(QStringLiteral("ImpTotal"), resultado).replace(QLatin1Char(','), QLatin1Char('.'));
    c.imp_neto = valor(QStringLiteral("ImpNeto"), resultado).replace(QLatin1Char(','), QLatin1Char('.'));
    c.imp_iva = valor(QStringLiteral("ImpIVA"), resultado).replace(QLatin1Char(','), QLatin1Char('.'));
    c.doc_tipo = valor(QStringLiteral("DocTipo"), resultado);
    c.doc_nro = valor(QStringLiteral("DocNro"), resultado);
    c.fecha = valor(QStringLiteral("CbteFch"), resultado);
    c.alicuotas = Facturacion::alicuotas_de(resultado);
    // A credit note's record names the voucher it credits.
    if (const QString asociado = Internet_functions::leer_tag_xml(QStringLiteral("CbteAsoc"), resultado);
        asociado != Internet_functions::kNoDisponible && !asociado.isEmpty()) {
        // Read from inside CbteAsoc and not from the whole record. Without that element the three
        // fields keep their defaults.
        c.asociado_tipo = valor(QStringLiteral("Tipo"), asociado);
        c.asociado_punto = valor(QStringLiteral("PtoVta"), asociado);
        c.asociado_numero = valor(QStringLiteral("Nro"), asociado);
    }
    return c;
}

ComprobanteConsultado consultar_comprobante(const QString& punto_de_venta, const QString& tipo, qint64 numero) {
    QString plantilla;
    // The template is loaded before the ticket is requested, so a missing file ends the query
    // without contacting the service.
    try {
        plantilla = plantilla_consulta();
    } catch (const ErrorBrisolvek& e) {
        return sin_respuesta(e.descripcion());
    }
    if (!ticket_de_acceso()) return sin_respuesta(QStringLiteral("no hay un ticket de acceso válido de la AFIP"));
    const QString pedido = pedido_consulta(plantilla, tipo, punto_de_venta, QString::number(numero));
    // Logged before sending, so the request is on record even when no answer comes back.
    General_Functions::escribir_log(pedido, QStringLiteral("X"));
    const QString respuesta = enviar_wsfe(Internet_functions::url_wsfe(kOperacion), kOperacion, pedido);
    General_Functions::escribir_log(respuesta, QStringLiteral("X"));
    return leer_consulta(respuesta);
}

}  // namespace Factura_Electronica
