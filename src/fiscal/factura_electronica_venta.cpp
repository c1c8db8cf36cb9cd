/*
 * Carries one electronic voucher from the sale to the tax authority's service, keeping everything
 * between calls in the shared fiscal state. The opening clears that state, fills the request
 * template and fixes the voucher number; each item then adds to the amounts; the close writes the
 * amounts into the request, records it, sends it and reads the answer. A failed opening leaves its
 * reason in the state and the sale goes on; the close looks at that reason before anything else
 * and sends nothing. A granted CAE stays readable until the next opening clears it.
 */
#include "fiscal/factura_electronica_venta.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/afip_login.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/comprobante_afip.h"
#include "invoicing/letra_totales.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/solicitud_cae.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/dialogos.h"

namespace CF = Configuracion_Fiscal;
using General_Functions::escribir_log;

namespace Factura_Electronica {
namespace {

const QString kTituloDatosFacturacion = QStringLiteral("Error en los datos de la facturación");

void log_i(const QString& texto) { escribir_log(texto, QStringLiteral("I")); }
void log_p(const QString& texto) { escribir_log(texto, QStringLiteral("P")); }
void log_x(const QString& texto) { escribir_log(texto, QStringLiteral("X")); }

void caja_critica(const QString& texto, const QString& titulo) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, titulo);
}

// FE_sumar_item adds to whatever is here, so both the running doubles and the exact amounts by
// rate must be emptied, or one voucher's items would count in the next.
void poner_en_cero_importes(Impresora_Fiscal::Estado& e) {
    e.FE_importe_total = e.FE_importe_IVA = e.FE_importe_neto = 0;
    e.FE_neto_IVA21 = e.FE_neto_IVA105 = 0;
    e.FE_facsimil_neto_IVA21 = e.FE_facsimil_neto_IVA105 = 0;
    e.FE_brutos_por_tasa.clear();
}

// Marks the voucher in preparation as one that cannot be sent; the close then refuses it.
void rechazar(Impresora_Fiscal::Estado& e, const QString& motivo, bool mostrado) {
    // The close tests only this text: an empty one means no refusal, which is how the opening
    // lifts the previous voucher's. The flag beside it decides whether the close still has to show
    // the reason in a box.
    e.FE_rechazo = motivo;
    e.FE_rechazo_mostrado = mostrado;
}

}  // namespace

// The buyer's data are checked first, then the ticket, the template and last the number, so a
// buyer who cannot be invoiced costs no request for a number. A false return has a reason stored
// by rechazar; keep that when adding an exit, because the close has no other sign that the request
// is incomplete.
bool FE_open_CAE_request(const QString& letra, const QString&, const QString&, const QString& tipo_documento,
                         const QString& numero_documento, const QString& condicion_IVA_comprador, const QString& condicion_IVA_vendedor,
                         bool nota_de_credito) {
    Impresora_Fiscal::Estado& e = Impresora_Fiscal::estado();
    // The previous voucher's request and CAE go before any check can fail; otherwise FE_get_CAE
    // would hand out the old CAE for a sale whose opening was refused.
    e.FE_CAE_request.clear();
    e.IF_letra_comprobante = letra;  // whether the voucher states VAT, at its close
    poner_en_cero_importes(e);
    e.FE_numero_comprobante = 0;
    e.FE_CAE.clear();
    e.FE_CAE_vencimiento.clear();
    rechazar(e, QString(), false);

    // A buyer whose VAT condition has no code the service accepts: nothing is asked of it.
    const QString condicion = FE_revisar_condicion_IVA(condicion_IVA_comprador);
    if (!condicion.isEmpty()) {
        caja_critica(condicion, kTituloDatosFacturacion);
        escribir_log(QStringLiteral("FE_open_CAE_request: ") + condicion, QStringLiteral("E"));
        rechazar(e, condicion, true);
        return false;
    }

    const QString url = direccion_wsfe(QStringLiteral("FECompUltimoAutorizado"));

    // The type code follows from the letter and the credit-note flag: an A invoice is 1 and its
    // credit note 3, B gives 6 and 8, and any other letter falls through to 11 and 13. The same
    // code goes into the request and into the question for the last number, as numbering runs by
    // type.
    QString tipo_comprobante;
    if (!nota_de_credito)
        tipo_comprobante = letra == QLatin1String("A") ? QStringLiteral("1") : letra == QLatin1String("B") ? QStringLiteral("6") : QStringLiteral("11");
    else
        tipo_comprobante = letra == QLatin1String("A") ? QStringLiteral("3") : letra == QLatin1String("B") ? QStringLiteral("8") : QStringLiteral("13");

    const QString fecha_emision = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

    const QString codigo_documento = FE_codigo_documento(tipo_documento);
    log_i(QStringLiteral("se determino que el codigoTipoDocumento AFIP es: ") + codigo_documento + QLatin1Char('.'));

    // The dashes are taken out of a copy, so 12-3456-7 becomes 1234567 here while the text as
    // received is still used for the later document block.
    const QString numero = QString(numero_documento).remove(QLatin1Char('-'));
    const bool sin_numero = FE_sin_documento(numero_documento);
    QString bloque;
    // Only a seller of condition "I" with a buyer other than "F" makes the document compulsory. In
    // the other cases the block stays empty here and is filled after the ticket check, where a
    // missing number is accepted.
    if (condicion_IVA_vendedor == QLatin1String("I") && condicion_IVA_comprador != QLatin1String("F")) {
        bloque = FE_lineas_documento(codigo_documento, numero);
        if (sin_numero) {
            const QString texto = QStringLiteral("El Tipo de factura '") + letra +
                                  QStringLiteral("' necesita obligatoriamente un CUIT del comprador para ser informado a la AFIP. En este caso "
                                                 "en particular, el CUIT esta vacío.");
            caja_critica(texto, QStringLiteral("Error en los datos"));
            escribir_log(QStringLiteral("FE_open_CAE_request: ") + texto, QStringLiteral("E"));
            // The service cannot read an empty number: nothing is asked of it.
            rechazar(e, texto, true);
            return false;
        }
    }
    if (!ticket_de_acceso()) {
        const QString texto = QStringLiteral("FE_open_CAE_request: No existe un TRA valido para realizar el pedido de CAE. ");
        escribir_log(texto, QStringLiteral("E"));
        // Stored as already shown: the close will log this reason without opening a box for it.
        rechazar(e, texto, true);
        return false;
    }

    // Without a number the buyer is the unidentified consumer (type 99, number 0).
    if (bloque.isEmpty()) bloque = FE_bloque_documento(tipo_documento, numero_documento);

    log_p(QStringLiteral("FE_open_CAE_request: Cargo los valores dentro del template wsaa_cae.xml"));
    // Read afresh for each voucher, since the replacements below use up the template's
    // placeholders.
    e.FE_CAE_request = General_Functions::leer_archivo(Carpetas::ruta_programa(QStringLiteral("wsaa_cae.xml")));
    FE_asegurar_condicion_receptor(e.FE_CAE_request);

    const QString cuit = CF::cuit_sin_guiones();
    const QString punto_de_venta = CF::leer(CF::kPuntoDeVenta);
    // An alias of the request in the state: each replacement changes the very text that the close
    // completes and sends.
    QString& r = e.FE_CAE_request;
    r.replace(QStringLiteral("%CUIT%"), cuit);
    r.replace(QStringLiteral("%TIPO_COMPROBANTE%"), tipo_comprobante);
    r = General_Functions::replace_more255(r, QStringLiteral("%TIPOYNUMERODEDOCUMENTODELCOMPRADOR%"), bloque);
    r.replace(QStringLiteral("%PUNTO_DE_VENTA%"), punto_de_venta);
    r.replace(QStringLiteral("%FECHA_EMISION%"), fecha_emision);
    r.replace(QStringLiteral("%CONDICIONIVARECEPTOR%"), FE_codigo_condicion_IVA(condicion_IVA_comprador));

    log_p(QStringLiteral("FE_open_CAE_request: Pongo en cero todas las variables de los totales"));
    poner_en_cero_importes(e);

    // With no number the opening stops here, with the ticket and number placeholders still
    // unfilled; the refusal is what keeps the close from sending that text.
    const std::optional<qint64> siguiente = proximo_numero(QStringLiteral("FE_open_CAE_request"), false, tipo_comprobante, url);
    if (!siguiente) {
        rechazar(e, QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante."), true);
        return false;
    }
    e.FE_numero_comprobante = static_cast<qint32>(static_cast<quint32>(*siguiente));
    // The ticket as it stands after the number request, which may have renewed it.
    r = General_Functions::replace_more255(r, QStringLiteral("%TOKEN%"), CF::leer(CF::kToken));
    r = General_Functions::replace_more255(r, QStringLiteral("%SIGN%"), CF::leer(CF::kSign));
    // The request and the state hold the same number; the close's messages and FE_get_CAE read it
    // from the state.
    r.replace(QStringLiteral("%NUMERO_COMPROBANTE%"), QString::number(e.FE_numero_comprobante));
    return true;
}

void FE_sumar_item(double cantidad, double precio, double tasa_iva) {
    Impresora_Fiscal::Estado& e = Impresora_Fiscal::estado();
    // The price includes VAT, so the net is found by dividing: 2 units at 121 with 21 % give 121 /
    // 1.21 × 2 = 200 net, against 242 added to the total. These doubles are not what the voucher's
    // amounts are computed from; the close takes the exact amounts by rate below.
    const double neto = (precio / (tasa_iva / 100.0 + 1.0)) * cantidad;
    e.FE_importe_total += cantidad * precio;
    e.FE_importe_neto += neto;
    // The item adds quantity × price to the cent, as the sale's line it prints does; its texts
    // (a price with two decimals, a quantity with three) read back whole from their doubles.
    using Numeros::Importe;
    // Each item is brought to cents before it is added, not the sum at the end: 0.331 × 1.01 =
    // 0.33431 counts as 0.33, and three such items make 0.99, where rounding their sum once would
    // give 1.00.
    e.FE_brutos_por_tasa[tasa_iva] += Importe::de_centavos((Importe::de_double(cantidad) * Importe::de_double(precio)).centavos());
    // 21 and 10.5 are exact in binary, so comparing with == is reliable here. An item at another
    // rate enters the overall net and the amounts by rate, but neither of these two sums.
    if (tasa_iva == 21.0) e.FE_neto_IVA21 += neto;
    if (tasa_iva == 10.5) e.FE_neto_IVA105 += neto;
}

// Runs through refusal, amounts, record, sending and answer, and leaves at the first that fails.
// After an opening, only the path that reaches the end sets FE_CAE, so FE_get_CAE stays false for
// the other outcomes.
bool FE_cerrar_comprobante(const QString& total) {
    Impresora_Fiscal::Estado& e = Impresora_Fiscal::estado();
    if (!e.FE_rechazo.isEmpty()) {
        // The voucher could not be prepared: nothing is sent.
        if (!e.FE_rechazo_mostrado) caja_critica(e.FE_rechazo, kTituloDatosFacturacion);
        // A second close of the same voucher is then refused and logged again, but opens no second
        // box.
        e.FE_rechazo_mostrado = true;
        escribir_log(QStringLiteral("FE_cerrar_comprobante: no se envía el comprobante. ") + e.FE_rechazo, QStringLiteral("E"));
        return false;
    }
    // The letter the voucher was opened with says whether it states VAT.
    const bool monotributo = !Facturacion::letra_con_iva(e.IF_letra_comprobante);
    // The voucher carries the sale's total as the dialog shows and stores it.
    std::optional<qint64> total_venta;
    // Counted in cents and without its sign: "-150.00" would give 15000. The type code, not a
    // minus sign, tells a credit note from an invoice.
    if (const auto t = Numeros::Importe::leer(total)) total_venta = std::abs(t->centavos());
    const ImportesComprobante importes = FE_calcular_importes(e.FE_brutos_por_tasa, monotributo, total_venta);
    if (!importes.rechazo.isEmpty()) {
        caja_critica(importes.rechazo, kTituloDatosFacturacion);
        escribir_log(QStringLiteral("FE_cerrar_comprobante: ") + importes.rechazo, QStringLiteral("E"));
        // Keeps the refusal in the state as well, so another close of this voucher stops at the
        // first check.
        rechazar(e, importes.rechazo, true);
        return false;
    }
    FE_completar_importes(e.FE_CAE_request, importes);
    e.FE_importe_IVA = static_cast<double>(importes.iva) / 100.0;
    // Only log lines: the request already has its amounts.
    if (!monotributo) {
        const QString texto_iva = FE_texto_centavos(importes.iva);
        log_i(QStringLiteral("El valor del importe del iva es '") + texto_iva + QStringLiteral("' como string y '") + texto_iva +
              QStringLiteral("' como numero."));
        log_i(QStringLiteral("El valor del importe total es '") + FE_texto_centavos(importes.total) + QStringLiteral("' como string y '") +
              Numeros::texto_numero(e.FE_importe_IVA + e.FE_importe_neto) + QStringLiteral("' como numero."));
    }
    log_x(e.FE_CAE_request);

    const QString url = direccion_wsfe(QStringLiteral("FECAESolicitar"));
    // Every comma of the body turns into a point, as the service reads decimals with one. It is
    // done on a copy, and that same copy is both recorded and sent, so the record matches what
    // left.
    const QString cuerpo = QString(e.FE_CAE_request).replace(QLatin1Char(','), QLatin1Char('.'));
    // The sale is written down with the voucher it asks for before the request leaves: an
    // answer that never arrives is then settled by the service's own record.
    try {
        Facturacion::anotar_solicitud_cae(cuerpo);
    } catch (const ErrorBrisolvek& error) {
        // Without the record a lost answer could not be settled afterwards, so a failure to write
        // it stops the sending.
        const QString texto = General_Functions::unir_oraciones(error.descripcion(), QStringLiteral("No se envió nada a la AFIP."));
        caja_critica(texto, kTituloDatosFacturacion);
        escribir_log(QStringLiteral("FE_cerrar_comprobante: ") + texto, QStringLiteral("E"));
        return false;
    }
    const QString respuesta = enviar_wsfe(url, QStringLiteral("FECAESolicitar"), cuerpo);
    log_x(respuesta);

    // The answer has three outcomes, and an uncertain one must not be handled as a rejection: the
    // voucher may have been authorised, and asking again could produce a second one.
    const Facturacion::RespuestaCae leida = leer_respuesta_cae(respuesta);
    using Estado = Facturacion::RespuestaCae::Estado;
    if (leida.estado == Estado::Rechazado) {
        Facturacion::anotar_rechazo_afip();
        // The clerk reads the service's own words; the device facade adds no box of its own.
        caja_critica(leida.motivo, kTituloDatosFacturacion);
        escribir_log(QStringLiteral("FE_cerrar_comprobante: ") + leida.motivo, QStringLiteral("E"));
        return false;
    }
    if (leida.estado == Estado::Incierto) {
        escribir_log(QStringLiteral("FE_cerrar_comprobante: no se sabe si la AFIP autorizó el comprobante ") +
                         QString::number(e.FE_numero_comprobante) + QStringLiteral(": ") + leida.motivo,
                     QStringLiteral("E"));
        // The sale being issued settles it with the service's record and tells the clerk.
        if (!Facturacion::anotar_respuesta_incierta(leida.motivo))
            caja_critica(leida.motivo + QStringLiteral(". No se sabe si la AFIP autorizó el comprobante ") +
                             QString::number(e.FE_numero_comprobante) +
                             QStringLiteral(": revíselo en el control de la AFIP antes de volver a pedirlo."),
                         kTituloDatosFacturacion);
        return false;
    }
    const QString cae = leida.cae;
    const QString vencimiento = leida.vencimiento;
    e.FE_CAE = cae;
    e.FE_CAE_vencimiento = vencimiento;
    e.IF_ticket_abierto = QStringLiteral("No");
    // An approval with observations: the clerk reads them with the CAE.
    const QString observaciones = texto_mensajes_afip(respuesta);
    // Observations do not undo the approval: the box only informs, and the result is still true.
    if (!observaciones.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("La AFIP autorizó el comprobante con el CAE ") + cae +
                                          QStringLiteral(", con estas observaciones:\n") + observaciones,
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Observaciones de la AFIP"));
    return true;
}

bool FE_get_CAE(QString& cae, QString& numero, QString& vencimiento) {
    const auto& e = Impresora_Fiscal::estado();
    if (e.FE_CAE.isEmpty()) return false;
    cae = e.FE_CAE;
    // The blank in front is part of the result (42 gives " 42"), so a reader that needs bare
    // digits has to take it out.
    numero = QStringLiteral(" ") + QString::number(e.FE_numero_comprobante);
    vencimiento = e.FE_CAE_vencimiento;
    return true;
}

}  // namespace Factura_Electronica
