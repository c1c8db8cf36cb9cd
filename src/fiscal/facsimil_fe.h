#pragma once
// The facsimile of an authorised electronic voucher: the template "factura.html" of the
// working folder filled with the stored sale (header, buyer, lines from the cart or from
// the stored items, VAT figures, CAE, bar-code digits and QR data), saved into "Facturas"
// as a page and as its PDF print copy, and the PDF opened when asked.
#include <QString>
#include <QtGlobal>
#include <optional>

class ListGrid;

namespace Impresora_Fiscal {

// What one facsimile is made of.
struct Facsimil {
    QString pagina;          // the filled page, as saved (without the closing CR LF)
    QString ruta;            // the page's path in "Facturas"
    QString codigo_barras;   // the bar-code digits ("" when a part was bad)
    QString qr_base64;       // the QR payload's Base64 text
    QString lineas;          // the rows of the lines table, as placed in the page
};

// Builds the page. nullopt after the missing-template box (nothing else done). Throws
// ErrorBrisolvek when the sale cannot be read (no stored row with that ID), its QR data
// cannot be built, or, on the cart path, a cart cell is not a number.
//   recargo, descuento: the payment surcharge factor and usual discount of the cart's prices,
//   which the stored total already carries; con_detalle: one row per cart line, else one
//   summary row; desde_base: the lines of the stored sale instead of the cart's.
// Its figures are the stored ones: the lines share the stored total to the cent (net for
// letter A, sharing each rate's base), each unit price times its quantity gives its line; the
// VAT per rate is the rate's amount less its base rounded to cents, as the request carried
// it, the VAT total and "IVA Contenido" the stored one; the rates named are the voucher's.
std::optional<Facsimil> armar_facsimil_FE(const ListGrid* grilla, qint32 id_factura, double recargo, double descuento, bool con_detalle,
                                          bool desde_base, const QString& tipo_documento, const QString& comprobante_de_origen);

// Builds the page, writes its PDF print copy (same name, ".pdf") and then the page (each
// through a temporary name: never a partial file), and opens the PDF when `abrir`. A file
// that cannot be written is logged (kind "E"); on the cart path that failure is then
// thrown to the caller, on the stored-lines path the routine goes on.
void imprimir_facsimil_FE(const ListGrid* grilla, qint32 id_factura, bool abrir, double recargo, double descuento, bool con_detalle,
                          bool desde_base, const QString& tipo_documento, const QString& comprobante_de_origen);

// For the start: tells the log and the clerk which stored invoices lack their facsimile
// because a kill cut the write of its PDF short, then removes those cut writes.
void avisar_facsimiles_interrumpidos();

// A line the voucher may not have, in the page of the shop's template (an issuer's datum the
// shop lacks, the VAT rate of a voucher without VAT): with a value, its placeholder replaced;
// without one, the paragraph that holds the placeholder is left out whole (with its own line),
// or only the placeholder where it stands in no paragraph of its own.
void linea_opcional(QString& pagina, const QString& marcador, const QString& valor);
// A buyer without a document (a consumer the voucher does not identify) has no document line:
// the cell that holds its number keeps its tags and loses its content, label included; a
// paragraph that holds it is left out whole.
void sin_documento_del_comprador(QString& pagina);

// The name part of a facsimile file taken from the buyer's name.
QString nombre_archivo_facsimil(const QString& razon_social);

}  // namespace Impresora_Fiscal
