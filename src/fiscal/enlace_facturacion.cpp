/*
 * Connects invoicing to the tax authority code by storing functions in the table the caller passes
 * in. Nothing is sent while the table is filled; requests go out only when invoicing later calls
 * an entry. Most entries point straight at an existing function, while two are lambdas, one of
 * which adds a login check of its own.
 */
#include "fiscal/enlace_facturacion.h"

#include "core/servicios_afip.h"
#include "core/soap.h"
#include "fiscal/afip_login.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/consulta_comprobante.h"
#include "fiscal/consulta_padron.h"
#include "fiscal/solicitud_cae.h"
#include "invoicing/servicios_fiscales.h"

namespace Factura_Electronica {

// Only the entries named here are overwritten, so a second call just sets the same functions
// again.
void enlazar_solicitudes_afip(Facturacion::Servicios_Fiscales& s) {
    s.enviar_SOAP = [](const QString& no_usado, const QString& url, const QString& accion, const QString& xml, bool forzar) {
        return Internet_functions::enviar_SOAP(no_usado, url, accion, xml, forzar);
    };
    s.leer_tag_xml = &Internet_functions::leer_tag_xml;
    s.plantilla_solicitud = &FE_leer_plantilla;
    s.FE_get_TRA = &FE_get_TRA;
    s.FE_codigo_tipo_comprobante = &FE_codigo_tipo_comprobante;
    s.FE_codigo_condicion_IVA = &FE_codigo_condicion_IVA;
    s.create_BUSCAPERSONA_XML = &create_BUSCAPERSONA_XML;
    s.FE_ticket_de_acceso = &ticket_de_acceso;
    s.FE_direccion_wsfe = &direccion_wsfe;
    s.FE_proximo_numero = &proximo_numero;
    s.FE_escapar_xml = &escapar_xml;
    s.FE_motivo_rechazo = &motivo_rechazo;
    s.FE_enviar_wsfe = &enviar_wsfe;
    s.FE_mensajes_afip = &texto_mensajes_afip;
    s.FE_leer_respuesta_cae = &leer_respuesta_cae;
    s.FE_consultar_comprobante = &consultar_comprobante;
    // The access ticket is checked first: without one the caller gets nullopt with the reason in
    // `causa`, and the last number is not asked for.
    s.FE_ultimo_autorizado = [](const QString& tipo, QString& causa) -> std::optional<qint64> {
        if (!ticket_de_acceso()) {
            causa = QStringLiteral("no hay un ticket de acceso válido de la AFIP");
            return std::nullopt;
        }
        // The address is worked out at each call, not once at wiring time.
        return ultimo_autorizado(tipo, Internet_functions::url_wsfe(QStringLiteral("FECompUltimoAutorizado")), causa);
    };
    s.FE_domicilio_padron = &FE_domicilio_padron;
    s.FE_completar_importes = &FE_completar_importes_por_tasa;
    s.FE_revisar_condicion_IVA = &FE_revisar_condicion_IVA;
    s.FE_revisar_comprobante = &FE_revisar_comprobante;
    s.FE_bloque_documento = &FE_bloque_documento;
    s.FE_tasa_alicuota = &FE_tasa_alicuota;
    s.FE_documento_legible = &FE_documento_legible;
    s.FE_poner_comprobante_asociado = &FE_poner_comprobante_asociado;
}

}  // namespace Factura_Electronica
