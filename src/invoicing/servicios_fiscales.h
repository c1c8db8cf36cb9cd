#pragma once
// What invoicing asks of the fiscal devices and electronic invoicing. That subsystem sits
// above this one, so it is reached only through these points, which it fills at start-up;
// an empty point means the service is not available (and its caller does without it).
#include <QString>
#include <functional>
#include <optional>

class ListGrid;

namespace Facturacion {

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
    // The card amounts are the sale's total on the card it was paid with, 0 otherwise.
    std::function<bool(const QString& letra, const QString& total, const QString& letra2, bool credito, double monto_credito,
                       double monto_debito)>
        IF_Close;
    // The CAE, voucher number (text) and CAE due date of the last authorised invoice;
    // false and nothing filled when none is held.
    std::function<bool(QString& cae, QString& numero, QString& vencimiento)> FE_get_CAE;
    std::function<bool()> IF_Disconnect;
    // The number of the last voucher the Epson printer control printed ("" when none).
    std::function<QString()> ultimo_comprobante_impresora;
    // The printer's number of the voucher the last close read (Epson TM-T900FA), kept until
    // the next receipt is opened; "" when none. It goes into the stored sale's reference.
    std::function<QString()> numero_comprobante_cerrado;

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
    // "wsaa_cae.xml"), shared by the invoice and the credit note.
    std::function<QString(const QString& archivo)> plantilla_solicitud;
    std::function<QString(const QString& no_usado, const QString& url, const QString& accion, const QString& xml, bool forzar)>
        enviar_SOAP;
    std::function<QString(const QString& tag, const QString& xml)> leer_tag_xml;
    // The taxpayer register's request for a CUIT (digits only).
    std::function<QString(const QString& cuit)> create_BUSCAPERSONA_XML;

    // The steps every CAE request shares, taken as the invoice takes them: a valid access
    // ticket (the cached one, else a login); the WSFEv1 address of an operation in the
    // configured mode (its log line written); the number after the last one authorised for
    // a voucher type, nullopt when the service answered with an error (box and lines shown,
    // `origen` heading the lines); the buyer's document block; one VAT block of amounts in
    // cents; an amount in cents as the requests write it; a value escaped for a request.
    std::function<bool()> FE_ticket_de_acceso;
    std::function<QString(const QString& operacion)> FE_direccion_wsfe;
    std::function<std::optional<qint64>(const QString& origen, bool origen_en_error, const QString& tipo_comprobante,
                                        const QString& url)>
        FE_proximo_numero;
    std::function<QString(const QString& tipo, const QString& numero)> FE_bloque_documento;
    std::function<QString(int id, qint64 base, qint64 importe)> FE_bloque_alicuota;
    std::function<QString(qint64 centavos)> FE_texto_importe;
    std::function<QString(const QString& texto)> FE_escapar_xml;
};

// The one set of points, filled where the program wires its subsystems.
Servicios_Fiscales& servicios_fiscales();

}  // namespace Facturacion
