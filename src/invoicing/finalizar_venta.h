#pragma once
// Finishing a sale without windows: the cart's lines as the sale reads them, the customer
// data the fiscal device receives, the print sequence on the device (connect, open, items,
// close, CAE, disconnect) and the stored sale (header and items) built from the cart.
#include <QList>
#include <QString>
#include <cstdint>

#include "invoicing/importes_venta.h"
#include "invoicing/venta_guardada.h"

class ListGrid;

namespace Facturacion {

// One cart line, the cells the sale reads.
struct LineaVenta {
    QString cantidad, articulo, precio, importe, iva, id_lista, ganancia, descuento, costo, codigo_proveedor, grupo;
    QString unidades_por_precio;  // empty: the line is priced as the list prices it
};
QList<LineaVenta> lineas_venta(const ListGrid& carrito);

// What the fiscal device receives about the buyer.
struct ClienteFiscal {
    QString letra, nombre, domicilio, tipo_doc, nro_doc, letra_iva_comprador, letra_iva_comercio;
};
// From the dialog's fields and the shop's VAT condition setting (IF_tipo_IVA).
ClienteFiscal cliente_fiscal(const QString& condicion_iva, const QString& razon_social, const QString& domicilio,
                             const QString& localidad, const QString& cuit, const QString& tipo_doc, const QString& tipo_iva_comercio);

// The description a detailed item prints, by the setting IF_desc_art; `anterior` is the
// previous line's (an unknown setting repeats it).
QString descripcion_item(const LineaVenta& linea, const QString& desc_art, const QString& anterior);

// The missing customer data (" Razón Social, Número de documento, Domicilio") without the
// final comma; empty when nothing is missing.
QString datos_faltantes(const QString& razon_social, const QString& cuit, const QString& domicilio);

// 1 + surcharge/100, a factor of exactly 0 taken as 1; and 1 − discount/100.
double factor_recargo(double recargo);
double factor_descuento(double descuento);

struct Impresion {
    ClienteFiscal cliente;
    bool credito = false;
    bool detallado = true;         // one item per line; otherwise one "Varios" item
    bool electronica = false;      // the CAE is fetched after the close
    std::int64_t total = 0;        // the sale's total in cents
    QString forma_de_pago;         // the payment name
    QString desc_art;              // the setting IF_desc_art
    double recargo = 1, descuento = 1;  // the two factors
    // The items sent, from preparar_items: each line's share of the total, split where the
    // printer needs it; one "Varios" item (line -1) for the whole total when not detailed.
    QList<ItemTicket> items;
};
// Plans the items of the receipt so that the device prints the dialog's total to the cent,
// asking the device (IF_importe_item) what it makes of each item. The message that stops
// the sale before anything is printed when some line cannot be printed to its cent, or "".
QString preparar_items(Impresion& impresion, const QList<LineaVenta>& lineas);
struct ResultadoImpresion {
    bool ok = false;
    QString cae, numero, vencimiento;
};
// For an electronic voucher, the service's check of the buyer's VAT condition and of the
// VAT rates as the items will be sent (one "Varios" item at the last line's rate when not
// detailed), through the FE_revisar_comprobante point: the message that stops the sale
// before anything is asked of the service, or "" (also for another device, or without
// the point).
QString revisar_comprobante_electronico(const Impresion& impresion, const QList<LineaVenta>& lineas);

// Runs the print sequence through the fiscal service points. A failed step skips the
// following ones (the device is then not disconnected); an empty point fails its step. Once
// the document was issued, an error raised by the disconnection is logged, not passed on.
ResultadoImpresion imprimir_comprobante(const Impresion& impresion, const QList<LineaVenta>& lineas);

// The stored sale of a finished cart, built from what the dialog holds.
struct Venta {
    QString tipo;                  // "Factura", "Factura a emitir", "Crédito", "Carrito"
    bool credito = false;
    bool simulado = false;         // printed on the simulated printer: no fiscal voucher
    bool sin_detalle = false;      // issued as one "Varios" item
    QString condicion_iva, punto_venta, cuit, razon_social, domicilio, provincia;
    std::int64_t total = 0;        // the sale's total in cents (negative for a credit)
    QString iva_ajuste, descuento_habitual, forma_de_pago, carro, referencia;
    QString cae, vencimiento_cae, numero_cae, tipo_doc, notas, fdp_cc;
    double recargo = 1, descuento = 1;
};
struct VentaCalculada {
    DatosCabecera cabecera;
    QList<DatosItem> items;
    double iva_contenido = 0;
};
// Header and items of the sale (VAT contained, cost sum, item prices by the total factor,
// the lists row of each line read for its supplier, code, description and price; a line
// typed by hand or whose row is gone is stored with code "X" and price "0").
VentaCalculada calcular_venta(const Venta& venta, const QList<LineaVenta>& lineas);

// The types of stored document a cart never replaces: printed or authorised documents and
// credits on a current account.
bool documento_protegido(const QString& tipo);

}  // namespace Facturacion
