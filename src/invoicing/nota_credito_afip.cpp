#include "invoicing/nota_credito_afip.h"

#include <QDate>
#include <QMap>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/notas_segun_afip.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace {

const QString kOrigenNotaCredito = QStringLiteral("AFIP_Nota_de_Credito");
const QString kTituloDatos = QStringLiteral("Error en los datos de la facturación");

QString leer(const char* clave) { return INI_Functions::leer_parametro_ini(QString::fromLatin1(clave)); }

void caja_critica(const QString& texto, const QString& titulo) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, titulo);
}

// A point of the fiscal services that is not filled stops the request as an unexpected error.
template <class F>
const F& punto(const F& f, const char* nombre) {
    if (!f)
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion,
                             QStringLiteral("El servicio de factura electrónica '") + QString::fromLatin1(nombre) +
                                 QStringLiteral("' no está disponible."),
                             kOrigenNotaCredito);
    return f;
}

QString solo_digitos(const QString& texto) {
    QString r;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// An unexpected error, for the failure end's log line.
struct Falla {
    qint64 numero = 0;
    QString descripcion, origen;
};

}  // namespace

bool AFIP_Nota_de_Credito(double F, double H, qint32, const QString& codigo, const FacturaAcreditada& factura, NotaAutorizada& nota) {
    const Servicios_Fiscales& s = servicios_fiscales();
    General_Functions::icono_estado(QStringLiteral("impresora_ocupada"));
    const auto listo = [] { General_Functions::icono_estado(QStringLiteral("impresora_on")); };

    QString respuesta;
    bool enviada = false;  // the request went out: from then on AFIP may hold the note
    bool respondida = false;
    bool mostrada = false;  // the service's refusal has been shown
    Falla falla;
    try {
        // 0. The buyer's VAT condition must have a code the service accepts: otherwise
        // nothing is asked of it.
        const QString letra_iva = factura.cliente.left(1);
        const QString condicion = punto(s.FE_revisar_condicion_IVA, "FE_revisar_condicion_IVA")(letra_iva);
        if (!condicion.isEmpty()) {
            caja_critica(condicion, kTituloDatos);
            log(kOrigenNotaCredito + QStringLiteral(": ") + condicion, "E");
            listo();
            return false;
        }

        // 1. Access ticket.
        if (!punto(s.FE_ticket_de_acceso, "FE_ticket_de_acceso")()) {
            log(kOrigenNotaCredito + QStringLiteral(": No existe un TRA valido para realizar el pedido de CAE. "), "E");
            listo();
            return false;
        }
        log(kOrigenNotaCredito + QStringLiteral(": Existe un TRA Valido, se puede proceder con la nota de credito. "), "I");

        // 2. Address, then the number after the last one authorised.
        const QString url = punto(s.FE_direccion_wsfe, "FE_direccion_wsfe")(QStringLiteral("FECAESolicitar"));
        const std::optional<qint64> numero = punto(s.FE_proximo_numero, "FE_proximo_numero")(
            kOrigenNotaCredito, true, codigo, Internet_functions::url_wsfe(QStringLiteral("FECompUltimoAutorizado")));
        if (!numero) {
            listo();
            return false;
        }
        // Every note of this letter the service authorised here before is in the books, against
        // the invoice its record names, before another is asked: one the books lack is stored
        // from its record, and the press stops there (or, not known, stops the note).
        const NotasSegunAfip anteriores = asentar_notas_no_guardadas(leer("IF_PuntoDeVenta"), factura.letra, *numero - 1);
        if (!anteriores.vacio()) {
            informar_notas_segun_afip(anteriores);
            nota.asentadas = !anteriores.asentadas.isEmpty();
            listo();
            return false;
        }
        const auto& esc = punto(s.FE_escapar_xml, "FE_escapar_xml");
        const auto& tag = punto(s.leer_tag_xml, "leer_tag_xml");
        const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

        // 3. The buyer (without a number, the unidentified consumer).
        const QString bloque = punto(s.FE_bloque_documento, "FE_bloque_documento")(factura.tipo_doc, esc(factura.cuit));
        log(QStringLiteral("se determino que el codigoTipoDocumento AFIP es: ") + tag(QStringLiteral("DocTipo"), bloque) + QLatin1Char('.'),
            "I");

        // 4. The request.
        QString r = punto(s.plantilla_solicitud, "plantilla_solicitud")(QStringLiteral("wsaa_cae.xml"));
        r = General_Functions::replace_more255(r, QStringLiteral("%TOKEN%"), esc(leer("FE_token")));
        r = General_Functions::replace_more255(r, QStringLiteral("%SIGN%"), esc(leer("FE_sign")));
        r.replace(QStringLiteral("%CUIT%"), esc(leer("IF_CUIT").remove(QLatin1Char('-'))));
        r.replace(QStringLiteral("%TIPO_COMPROBANTE%"), esc(codigo));
        r = General_Functions::replace_more255(r, QStringLiteral("%TIPOYNUMERODEDOCUMENTODELCOMPRADOR%"), bloque);
        const QString punto_de_venta = leer("IF_PuntoDeVenta");
        r.replace(QStringLiteral("%PUNTO_DE_VENTA%"), esc(punto_de_venta));
        r.replace(QStringLiteral("%FECHA_EMISION%"), fecha);
        r.replace(QStringLiteral("%NUMERO_COMPROBANTE%"), QString::number(*numero));
        r.replace(QStringLiteral("%CONDICIONIVARECEPTOR%"),
                  punto(s.FE_codigo_condicion_IVA, "FE_codigo_condicion_IVA")(letra_iva));

        // 5. The credited invoice as the associated voucher (at the point of sale it was issued
        // from), after the receiver's VAT condition; the buyer's number travels inside a
        // comment, so it keeps only its digits.
        const QString tipo_factura = punto(s.FE_codigo_tipo_comprobante, "FE_codigo_tipo_comprobante")(factura.letra, QStringLiteral("Factura"));
        r = punto(s.FE_poner_comprobante_asociado, "FE_poner_comprobante_asociado")(
            r, QStringLiteral("<CbtesAsoc><CbteAsoc><Tipo>") + esc(tipo_factura) + QStringLiteral("</Tipo><PtoVta>") + esc(factura.punto_venta) +
                   QStringLiteral("</PtoVta><Nro>") + esc(factura.FE_CAE_ID) + QStringLiteral("</Nro><!--Cuit>") + solo_digitos(factura.cuit) +
                   QStringLiteral("</Cuit--><CbteFch>") + esc(factura.fecha) + QStringLiteral("</CbteFch></CbteAsoc></CbtesAsoc>"));

        // 6. The amounts at the invoice's own rates, as the stored note has them: the net is
        // the sum of the rounded bases, the VAT the sum of the block amounts as written, the
        // total their sum (a note of a C invoice: net and total F + H rounded, no VAT).
        QMap<double, Numeros::Importe> por_tasa;
        for (const FacturaAcreditada::ImporteTasa& t : importes_nota_credito(F, H, factura, leer_iva_nota_credito()))
            por_tasa[t.tasa] += Numeros::Importe::de_centavos(t.centavos);
        const QString rechazo = punto(s.FE_completar_importes, "FE_completar_importes")(r, por_tasa, factura.letra);
        if (!rechazo.isEmpty()) {
            caja_critica(rechazo, kTituloDatos);
            log(kOrigenNotaCredito + QStringLiteral(": ") + rechazo, "E");
            listo();
            return false;
        }
        const QString texto_neto = tag(QStringLiteral("ImpNeto"), r), texto_iva = tag(QStringLiteral("ImpIVA"), r),
                      texto_total = tag(QStringLiteral("ImpTotal"), r);
        log(QStringLiteral("El valor del importe neto como string es '") + texto_neto + QStringLiteral("' y como numero es '") + texto_neto +
                QStringLiteral("'."),
            "I");
        log(QStringLiteral("El valor del importe del iva es '") + texto_iva + QStringLiteral("' como string y '") + texto_iva +
                QStringLiteral("' como numero."),
            "I");
        log(QStringLiteral("El valor del importe total es '") + texto_total + QStringLiteral("' como string y '") + texto_total +
                QStringLiteral("' como numero."),
            "I");
        log(r, "X");
        log(QStringLiteral("Se armo correctamente el XML a mandar a la AFIP"), "I");

        // 8. The note is written down with the voucher it asks for, then the request sent and
        // its answer read.
        r.replace(QLatin1Char(','), QLatin1Char('.'));
        try {
            anotar_solicitud_cae(r);
        } catch (const ErrorVenta& e) {
            caja_critica(General_Functions::unir_oraciones(e.descripcion(), QStringLiteral("No se envió nada a la AFIP.")), kTituloDatos);
            log(kOrigenNotaCredito + QStringLiteral(": ") + e.descripcion(), "E");
            listo();
            return false;
        }
        const auto& enviar = punto(s.FE_enviar_wsfe, "FE_enviar_wsfe");
        enviada = nota.solicitada = true;
        respuesta = enviar(url, QStringLiteral("FECAESolicitar"), r);
        respondida = true;
        log(respuesta, "X");
        const RespuestaCae leida = punto(s.FE_leer_respuesta_cae, "FE_leer_respuesta_cae")(respuesta);
        if (leida.estado == RespuestaCae::Estado::Autorizado) {
            nota.cae = leida.cae;
            nota.vencimiento = leida.vencimiento;
            nota.numero = *numero;
            // An approval with observations: the clerk reads them with the CAE.
            const QString observaciones = punto(s.FE_mensajes_afip, "FE_mensajes_afip")(respuesta);
            if (!observaciones.isEmpty())
                Dialogos::instancia().mensaje(QStringLiteral("La AFIP autorizó la nota de crédito con el CAE ") + leida.cae +
                                                  QStringLiteral(", con estas observaciones:\n") + observaciones,
                                              Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion,
                                              QStringLiteral("Observaciones de la AFIP"));
            listo();
            log(QStringLiteral("FACTURA - Fin"), "P");
            return true;
        }
        if (leida.estado == RespuestaCae::Estado::Rechazado) {
            anotar_rechazo_afip();
            caja_critica(leida.motivo, kTituloDatos);
            mostrada = true;
        } else {
            log(kOrigenNotaCredito + QStringLiteral(": no se sabe si la AFIP autorizó la nota de crédito ") + QString::number(*numero) +
                    QStringLiteral(": ") + leida.motivo,
                "E");
            // The note being issued settles it with the service's record and tells the clerk.
            if (anotar_respuesta_incierta(leida.motivo)) {
                listo();
                return false;
            }
            caja_critica(leida.motivo + QStringLiteral(". No se sabe si la AFIP autorizó la nota de crédito ") + QString::number(*numero) +
                             QStringLiteral(": revísela en el control de la AFIP antes de volver a pedirla."),
                         kTituloDatos);
            mostrada = true;
        }
    } catch (const ErrorBrisolvek& e) {
        falla = {e.numero(), e.descripcion(), e.origen()};
    }

    // The failure end: the cause, when nothing has told the clerk yet, and whether anything
    // reached AFIP (the log keeps its line whatever happened). No printer takes part here.
    if (!mostrada) {
        QString causa = DB_Functions::causa_para_usuario(ErrorBrisolvek(falla.numero, falla.descripcion, falla.origen));
        if (causa.isEmpty()) causa = falla.descripcion;
        if (causa.endsWith(QLatin1Char('.'))) causa.chop(1);
        caja_critica(QStringLiteral("No se pudo generar la Nota de Crédito: ") + causa +
                         (enviada ? QStringLiteral(". No se sabe si la AFIP la autorizó: revísela en el control de la AFIP antes de "
                                                   "volver a pedirla.")
                                  : QStringLiteral(". No se envió nada a la AFIP.")),
                     QStringLiteral("Error al generar la Nota de Crédito"));
    }
    log(QStringLiteral("ERR CLO001 - ") + QString::number(falla.numero) + QLatin1Char(' ') + falla.descripcion + QStringLiteral(" 0 ") +
            falla.origen,
        "E");
    const QString modelo = leer("IF_Modelo");
    if (modelo == QLatin1String("Epson TM-T900FA") || modelo == QLatin1String("Epson TM-U220AFII")) {
        log(QStringLiteral("ERR CLO001 - Error impresora modelo ") + modelo + QStringLiteral("' en el puerto '") + leer("IF_Port") +
                QStringLiteral("' con velocidad '") + leer("IF_velocidad") + QStringLiteral("' dio error = ''"),
            "P");
        log(QStringLiteral("    Modelo Impresora   : ") + modelo, "P");
        log(QStringLiteral("    Puerta             : ") + leer("IF_Port"), "P");
        log(QStringLiteral("    Velocidad          : ") + leer("IF_velocidad"), "P");
        log(QStringLiteral("    Conectado          : "), "P");
        log(QStringLiteral("    Ticket abierto     : "), "P");
        log(QStringLiteral("    Codigo de error    : 0"), "P");
        log(QStringLiteral("    Mensaje de error   : "), "P");
        log(QStringLiteral("    id Modificador     : 200"), "P");
        if (respondida) log(QStringLiteral("    XML     : ") + respuesta, "P");
    }
    listo();
    return false;
}

}  // namespace Facturacion
