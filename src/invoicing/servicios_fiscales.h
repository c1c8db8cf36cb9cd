#pragma once
// What invoicing asks of the fiscal devices and electronic invoicing. That subsystem sits
// above this one, so it is reached only through these points, which it fills at start-up;
// an empty point means the service is not available (and its caller does without it).
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/decimal_exacto.h"

class ListGrid;

namespace Facturacion {

// An authorisation answer of the tax authority, read: a CAE with its due date, a clean
// refusal (a whole answer that grants nothing), or an answer that does not tell (no answer
// in time, a cut or empty body, an HTTP error page, a SOAP fault, a CAE without a valid due
// date): the service may then have authorised the voucher all the same.
struct RespuestaCae {
    enum class Estado { Autorizado, Rechazado, Incierto };
    Estado estado = Estado::Incierto;
    QString cae, vencimiento;  // vencimiento "yyyymmdd"
    QString motivo;            // a refusal's words, or what made the answer unclear
};

// A voucher as the tax authority holds it, asked by FECompConsultar.
struct ComprobanteConsultado {
    // Autorizado: the service has it; Inexistente: the service says it has no such voucher;
    // SinRespuesta: the question got no clear answer (`causa` says why).
    enum class Estado { Autorizado, Inexistente, SinRespuesta };
    Estado estado = Estado::SinRespuesta;
    QString cae, vencimiento;  // CodAutorizacion, FchVto "yyyymmdd"
    QString imp_total, imp_neto, imp_iva, doc_tipo, doc_nro;  // as answered, decimal point
    QString fecha;             // CbteFch "yyyymmdd"
    QStringList alicuotas;     // each AlicIva as "Id|BaseImp|Importe"
    // A note's associated voucher (its first CbteAsoc): type code, point of sale and number as
    // answered; "" when the record names none.
    QString asociado_tipo, asociado_punto, asociado_numero;
    QString causa;
};

struct Servicios_Fiscales {
    // The facade, in the order a sale runs it: connect, open the receipt, one item per
    // line, close, (electronic invoicing) the CAE, disconnect. Each answers success.
    std::function<bool()> IF_Connect;
    // The name, address, number and the two VAT letters come back as the device took them
    // (the buyer's letter then goes to the item calls).
    std::function<bool(const QString& letra, QString& nombre, QString& domicilio, const QString& tipo_doc, QString& nro_doc,
                       QString& letra_iva_comprador, QString& letra_iva_comercio, bool credito, bool no_usado)>
        IF_Open;
    std::function<bool(const QString& descripcion, const QString& cantidad, const QString& precio, const QString& letra_iva,
                       double tasa_iva)>
        IF_ADD_ELEMENT;
    // What the configured device prints for an item sent with these texts (quantity, unit
    // price with VAT), the receipt's letter and the VAT rate: the item's amount in cents, or
    // nullopt when the model cannot take the quantity or price as they are. Empty: quantity
    // × price rounded to cents.
    std::function<std::optional<std::int64_t>(const QString& cantidad, const QString& precio, const QString& letra, double tasa_iva)>
        IF_importe_item;
    // Why the configured device cannot take an item of these texts at all, whatever its
    // decimals (a VAT rate it is not sent, a figure wider than its field): the end of a
    // sentence that names the article, or "" when it takes it. Empty: every item is taken.
    std::function<QString(const QString& cantidad, const QString& precio, const QString& letra, double tasa_iva)>
        IF_item_no_admitido;
    // The card amounts are the sale's total on the card it was paid with, 0 otherwise.
    std::function<bool(const QString& letra, const QString& total, const QString& letra2, bool credito, double monto_credito,
                       double monto_debito)>
        IF_Close;
    // The CAE, voucher number (text) and CAE due date of the last authorised invoice;
    // false and nothing filled when none is held.
    std::function<bool(QString& cae, QString& numero, QString& vencimiento)> FE_get_CAE;
    std::function<bool()> IF_Disconnect;
    // The number of the voucher the printer printed last: the controls' last one of the letter
    // and kind of the receipt last opened, the TM-T900FA's close read ("" when none).
    std::function<QString()> ultimo_comprobante_impresora;
    // The number of the last voucher the Epson TM-T900FA closed of the type a receipt of this
    // letter takes, asked of the printer now ("" when it does not tell): that printer numbers
    // each type apart and keeps no number outside the library.
    std::function<QString(const QString& letra)> ultimo_comprobante_de_letra;
    // The last voucher number of the configured printer as it answers now, of the letter and
    // kind (credit note or invoice) asked, as the printer numbers them: the controls' ("" when
    // it has printed none of that letter and kind), the TM-T900FA's of the type a receipt of
    // this letter and kind takes. nullopt when the printer did not answer, or for a device
    // that keeps no number.
    std::function<std::optional<QString>(const QString& letra, bool nota_de_credito)> consultar_ultimo_impresora;
    // Whether the configured printer is the simulated one (its tickets are not fiscal).
    std::function<bool()> impresora_simulada;
    // The printer's number of the voucher the last close read (Epson TM-T900FA), kept until
    // the next receipt is opened; "" when none. It goes into the stored sale's reference.
    std::function<QString()> numero_comprobante_cerrado;
    // Cancels the voucher the configured printer may still hold open after a close it never
    // confirmed, once the clerk, with its paper at hand, released that ticket as not printed:
    // the next ticket then opens its own. Says nothing to the clerk.
    std::function<void()> cancelar_comprobante_liberado;

    // Electronic-invoice documents.
    std::function<void(ListGrid* carrito, qint32 id, bool abrir, double recargo, double descuento_habitual, bool detallado,
                       bool desde_base, const QString& tipo_doc, const QString& referencia_acreditada)>
        imprimir_facsimil_FE;
    std::function<QString(const QString& cae)> armar_QR_AFIP;
    std::function<QString(const QString& texto)> encode_base64;

    // The tax authority's web services.
    std::function<bool()> FE_get_TRA;
    std::function<QString(const QString& letra, const QString& tipo)> FE_codigo_tipo_comprobante;
    std::function<QString(const QString& letra)> FE_codigo_condicion_IVA;
    // The text of a request template of the working folder ("wsfe_cae_fact_request.xml",
    // "wsaa_cae.xml"), shared by the invoice and the credit note; the authorisation template
    // always holds the receiver's VAT condition element.
    std::function<QString(const QString& archivo)> plantilla_solicitud;
    // accion: the operation's full name (Internet_functions::accion_wsfe), which the request
    // travels under; url: the service's address without query (Internet_functions::url_wsfe).
    std::function<QString(const QString& no_usado, const QString& url, const QString& accion, const QString& xml, bool forzar)>
        enviar_SOAP;
    std::function<QString(const QString& tag, const QString& xml)> leer_tag_xml;
    // The taxpayer register's request for a CUIT (digits only).
    std::function<QString(const QString& cuit)> create_BUSCAPERSONA_XML;
    // The address to read from the register's answer: the content of its "FISCAL" domicilio
    // element, else of the first (the whole answer when it has none).
    std::function<QString(const QString& respuesta)> FE_domicilio_padron;

    // The rules the authorisation service checks, shared by the invoice and the credit note.
    // Fills "%IMPORTE_NETO%", "%IMPORTE_IVA%", "%IMPORTE_TOTAL%" and the VAT blocks of an
    // authorisation request from its amounts VAT included by rate in percent (a credit note:
    // {21: F, 10.5: H}) of a voucher of `letra`: one block per rate, amounts rounded to two
    // decimals with halves to even, the total the sum of the rounded parts, no VAT for a C,
    // never an empty <Iva>. Answers "" or, leaving the request as it was, the message for a
    // rate the service does not know.
    std::function<QString(QString& pedido, const QMap<double, Numeros::Importe>& brutos_por_tasa, const QString& letra)>
        FE_completar_importes;
    // The message for a buyer's VAT condition letter without a code the service accepts
    // ("" when it has one); "%CONDICIONIVARECEPTOR%" is filled by FE_codigo_condicion_IVA.
    std::function<QString(const QString& letra)> FE_revisar_condicion_IVA;
    // The check of an electronic voucher of `letra` before anything is asked of the service:
    // the buyer's VAT letter and the VAT rates of its lines; the message, or "".
    std::function<QString(const QString& letra, const QString& letra_iva_comprador, const QList<double>& tasas)> FE_revisar_comprobante;
    // The buyer's "<DocTipo>"/"<DocNro>" lines (type 99, number 0 without a number).
    std::function<QString(const QString& tipo_doc, const QString& numero)> FE_bloque_documento;
    // What a voucher the service holds carries, as the clerk reads it: the rate in percent of
    // a VAT Id (nullopt for one it does not give), and a buyer's DocTipo and DocNro
    // ("CUIT 20123456786", "consumidor final sin identificar").
    std::function<std::optional<double>(int id)> FE_tasa_alicuota;
    std::function<QString(const QString& tipo, const QString& numero)> FE_documento_legible;
    // The request with the "<CbtesAsoc>…</CbtesAsoc>" block in the schema's place (after the
    // receiver's VAT condition element).
    std::function<QString(const QString& pedido, const QString& bloque)> FE_poner_comprobante_asociado;

    // The steps every CAE request shares, taken as the invoice takes them: a valid access
    // ticket (the cached one, else a login); the WSFEv1 address of an operation in the
    // configured mode (its log line written); the number after the last one authorised for
    // a voucher type, nullopt when the service refused (an error block or a SOAP fault: box
    // and lines shown, `origen` heading the lines); a value escaped for a request; the
    // reason an authorisation was refused.
    std::function<bool()> FE_ticket_de_acceso;
    std::function<QString(const QString& operacion)> FE_direccion_wsfe;
    std::function<std::optional<qint64>(const QString& origen, bool origen_en_error, const QString& tipo_comprobante,
                                        const QString& url)>
        FE_proximo_numero;
    std::function<QString(const QString& texto)> FE_escapar_xml;
    // The message for an authorisation answer that grants nothing: every error and
    // observation with its code, or the text of its SOAP fault, after the check advice; ""
    // when the answer holds none.
    std::function<QString(const QString& respuesta)> FE_motivo_rechazo;
    // Posts a WSFEv1 request under its operation; a refused access ticket (600) is replaced
    // by a new one and the request sent once more.
    std::function<QString(const QString& url, const QString& operacion, const QString& pedido)> FE_enviar_wsfe;
    // The observations of an answer, each "code: message" on its own line ("" when none).
    std::function<QString(const QString& respuesta)> FE_mensajes_afip;
    // An FECAESolicitar answer read (see RespuestaCae).
    std::function<RespuestaCae(const QString& respuesta)> FE_leer_respuesta_cae;
    // What the service holds as the voucher of that type and number at that point of sale
    // (FECompConsultar; a refused ticket is renewed once).
    std::function<ComprobanteConsultado(const QString& punto_de_venta, const QString& tipo, qint64 numero)>
        FE_consultar_comprobante;
    // The last number the service authorised for a voucher type at the configured point of sale
    // (FECompUltimoAutorizado, no box): nullopt when it did not tell, `causa` saying why.
    std::function<std::optional<qint64>(const QString& tipo, QString& causa)> FE_ultimo_autorizado;
};

// The one set of points, filled where the program wires its subsystems.
Servicios_Fiscales& servicios_fiscales();

}  // namespace Facturacion
