/*
 * Takes a sale from the cart's grid to the fiscal device and to the record that will be stored.
 * lineas_venta copies the cart, cliente_fiscal settles the buyer's data, preparar_items fills
 * im.items, imprimir_comprobante sends them, and calcular_venta builds the header and items, with
 * the CAE passed in as part of the sale. preparar_items must succeed before printing, and both
 * need the same list of lines, because an item points to its line by index. Totals travel as whole
 * cents, and the device is reached through the functions of servicios_fiscales, where one that is
 * not set has to be tested before the call.
 */
#include "invoicing/finalizar_venta.h"

#include "carts/carritos.h"
#include "core/db_functions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/importes_venta.h"
#include "invoicing/letra_totales.h"
#include "pricelists/formulas.h"

namespace Facturacion {
namespace {

const QString kConsumidorFinalFiscal = QStringLiteral("F - CONSUMIDOR FINAL");

// Blank text and a lone "0" both count as no value, for descriptions as well as list identifiers;
// "0,00" does not.
bool vacio_o_cero(const QString& texto) {
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

QString texto_de(double valor) { return Numeros::texto_numero(valor); }

}  // namespace

// Copies the cell texts as they are, without reading any number. The values fill LineaVenta by
// position, so a column added or moved here must match the order of its fields.
QList<LineaVenta> lineas_venta(const ListGrid& carrito) {
    using namespace Carritos;
    QList<LineaVenta> lineas;
    for (int r = 0; r < carrito.Rows(); ++r)
        lineas << LineaVenta{carrito.CellText(r, kColCantidad),  carrito.CellText(r, kColArticulo),
                             carrito.CellText(r, kColPrecio),    carrito.CellText(r, kColImporte),
                             carrito.CellText(r, kColIva),       carrito.CellText(r, kColCodigo),
                             carrito.CellText(r, kColGanancia),  carrito.CellText(r, kColDescuento),
                             carrito.CellText(r, kColCosto),     carrito.CellText(r, kColCodigoProveedor),
                             carrito.CellText(r, kColGrupoProveedor), carrito.CellText(r, kColUnidadesPorPrecio)};
    return lineas;
}

ClienteFiscal cliente_fiscal(const QString& condicion_iva, const QString& razon_social, const QString& domicilio,
                             const QString& localidad, const QString& cuit, const QString& tipo_doc, const QString& tipo_iva_comercio) {
    ClienteFiscal c;
    c.letra = letra_factura(condicion_iva);
    c.domicilio = domicilio + QLatin1Char(' ') + localidad;
    // The first character of the condition is its class: "F - CONSUMIDOR FINAL" gives "F".
    c.letra_iva_comprador = condicion_iva.left(1);
    // The shop's class as the voucher's letter takes it, whatever text stores it.
    c.letra_iva_comercio = comercio_monotributo(tipo_iva_comercio) ? QStringLiteral("M") : QStringLiteral("I");
    // Only this exact text gets the defaults. A final consumer without a document goes as number
    // "0" of type CUIT, and one with a document keeps the type given; for any other condition
    // tipo_doc is ignored and CUIT is sent.
    if (condicion_iva == kConsumidorFinalFiscal) {
        c.nombre = razon_social.isEmpty() ? QStringLiteral("CONSUMIDOR FINAL") : razon_social;
        c.nro_doc = cuit.isEmpty() ? QStringLiteral("0") : cuit;
        c.tipo_doc = cuit.isEmpty() ? QStringLiteral("CUIT") : tipo_doc;
    } else {
        c.nombre = razon_social;
        c.nro_doc = cuit;
        c.tipo_doc = QStringLiteral("CUIT");
    }
    return c;
}

QString descripcion_item(const LineaVenta& l, const QString& desc_art, const QString& anterior) {
    QString d = anterior;
    if (desc_art.isEmpty() || desc_art == QStringLiteral("Descripción")) d = l.articulo;
    else if (desc_art == QStringLiteral("Grupo + Descripción")) d = l.grupo + QLatin1Char(' ') + l.articulo;
    else if (desc_art == QStringLiteral("Código + Grupo + Descripción"))
        d = l.codigo_proveedor + QLatin1Char(' ') + l.grupo + QLatin1Char(' ') + l.articulo;
    else if (desc_art == QStringLiteral("Código")) d = l.codigo_proveedor;
    // The chosen combination may turn out blank or "0", for instance when the supplier's code is
    // missing. The line's article then stands in, and "Art. S/D" if that is blank too, so an item
    // always has some text.
    if (vacio_o_cero(d)) d = vacio_o_cero(l.articulo) ? QStringLiteral("Art. S/D") : l.articulo;
    return d;
}

// Each piece starts with a space and ends with a comma, and the last comma is cut. Without
// document and address the result is " Número de documento, Domicilio", with its leading space; an
// empty result means nothing is missing.
QString datos_faltantes(const QString& razon_social, const QString& cuit, const QString& domicilio) {
    QString lista;
    if (razon_social.isEmpty()) lista += QStringLiteral(" Razón Social,");
    if (cuit.isEmpty()) lista += QStringLiteral(" Número de documento,");
    if (domicilio.isEmpty()) lista += QStringLiteral(" Domicilio,");
    lista.chop(lista.isEmpty() ? 0 : 1);
    return lista;
}

// A surcharge of 10 gives 1.1. One of -100 would give 0, which is replaced by 1 so that the factor
// is never zero.
double factor_recargo(double recargo) {
    const double f = 1 + recargo / 100;
    return f == 0 ? 1 : f;
}

// A discount of 15 gives 0.85.
double factor_descuento(double descuento) { return 1 - descuento / 100; }

// An empty answer means there is no objection, or that the check does not apply: the sale is not
// electronic or the service is not set.
QString revisar_comprobante_electronico(const Impresion& im, const QList<LineaVenta>& lineas) {
    const auto& revisar = servicios_fiscales().FE_revisar_comprobante;
    if (!im.electronica || !revisar) return QString();
    QList<double> tasas;
    // The rates must be those the voucher will carry: one per line when detailed, otherwise only
    // the last line's, the same rate preparar_items gives to its single item.
    if (im.detallado) {
        for (const LineaVenta& l : lineas) tasas << Numeros::a_numero_o_cero(l.iva);
    } else if (!lineas.isEmpty()) {
        tasas << Numeros::a_numero_o_cero(lineas.last().iva);
    }
    return revisar(im.cliente.letra, im.cliente.letra_iva_comprador, tasas);
}

// Returns "" with im.items filled, or the message for the clerk with im.items left as it was.
// Nothing is sent to the device here, which is why the refusals can say that nothing was printed.
QString preparar_items(Impresion& im, const QList<LineaVenta>& lineas) {
    const std::int64_t total = im.total;
    const auto& importe_item = servicios_fiscales().IF_importe_item;
    const QString letra = im.cliente.letra;
    ImportePorItem impresora;
    // Binds the voucher's letter, so that items_ticket can ask what the device will make of a
    // quantity, price and rate. The service is held by reference, which is enough because the
    // function is used only within this call.
    if (importe_item)
        impresora = [&importe_item, letra](const QString& cantidad, const QString& precio, double tasa) {
            return importe_item(cantidad, precio, letra, tasa);
        };
    QList<LineaVenta> partes = lineas;
    QList<std::int64_t> importes;
    if (im.detallado) {
        importes = importes_lineas(total, lineas);
    } else {
        // One "Varios" item for the whole total, at the last line's rate.
        LineaVenta varios;
        varios.cantidad = QStringLiteral("1");
        varios.importe = Numeros::texto_centavos(total);
        varios.iva = lineas.isEmpty() ? QStringLiteral("0") : lineas.last().iva;
        varios.articulo = QStringLiteral("Varios");
        partes = {varios};
        importes = {total};
    }
    if (im.electronica) {
        // The service takes amounts per rate, no printed item: each line goes whole as one
        // unit at its share, whatever the decimals of its quantity.
        im.items.clear();
        // With a quantity of 1, the price is the share itself: 10999 cents go as "109,99" with
        // importe 10999. The index -1 marks an item that stands for no single cart line.
        for (qsizetype i = 0; i < partes.size() && i < importes.size(); ++i)
            im.items.append({im.detallado ? i : -1, QStringLiteral("1"), Numeros::texto_centavos(importes[i]), importes[i]});
        return QString();
    }
    // A line may come back as several items, each keeping the line's index. No list comes back
    // when a line cannot be printed at its exact amount, and rechazada then tells which one.
    qsizetype rechazada = 0;
    const std::optional<QList<ItemTicket>> items = items_ticket(partes, importes, impresora, &rechazada);
    // An item the printer cannot take at all (its VAT rate, a figure wider than its field)
    // is refused naming that cause, before anything is printed.
    const auto& no_admitido = servicios_fiscales().IF_item_no_admitido;
    const auto rechazo = [&](const LineaVenta& l, const QString& motivo) {
        return QStringLiteral("El ticket no se puede imprimir: la impresora fiscal no puede imprimir el artículo '") + l.articulo +
               QStringLiteral("' porque ") + motivo + QStringLiteral(". No se imprimió ni se guardó nada.");
    };
    if (no_admitido && !im.electronica) {
        // Without items only the rejected line is examined, for a more precise cause than the
        // general message below. With items each one is examined, since its quantity and price are
        // what would be printed and may differ from the line's.
        if (!items) {
            const LineaVenta& l = partes.value(rechazada);
            // The "Varios" line has no price text. Its quantity is 1, so its amount serves as the
            // price.
            const QString precio = l.precio.isEmpty() ? Numeros::texto_centavos(importes.value(rechazada)) : l.precio;
            if (const QString motivo = no_admitido(l.cantidad, precio, letra, Numeros::a_numero_o_cero(l.iva)); !motivo.isEmpty())
                return rechazo(l, motivo);
        } else {
            for (const ItemTicket& item : *items) {
                const LineaVenta& l = partes.value(item.linea);
                if (const QString motivo = no_admitido(item.cantidad, item.precio, letra, Numeros::a_numero_o_cero(l.iva));
                    !motivo.isEmpty())
                    return rechazo(l, motivo);
            }
        }
    }
    // Reached without a specific cause from the device: the amounts simply do not come out exact,
    // so the message gives the quantity, rate and share the clerk needs to decide.
    if (!items) {
        const LineaVenta& l = partes.value(rechazada);
        return QStringLiteral("El ticket no se puede imprimir con el total de la venta ($ ") + Numeros::texto_dinero_centavos(total) +
               QStringLiteral("): la impresora fiscal no puede imprimir el artículo '") + l.articulo + QStringLiteral("' (cantidad ") +
               l.cantidad + QStringLiteral(", IVA ") + l.iva + QStringLiteral(" %) por su importe exacto de $ ") +
               Numeros::texto_dinero_centavos(importes.value(rechazada)) +
               QStringLiteral(" con los decimales de cantidad y precio que admite. No se imprimió ni se guardó nada. ") +
               // Only a quantity with more decimals than the printer's three is the clerk's to change.
               (Numeros::leer_numero_escrito(l.cantidad, false, 3).valido() ? QStringLiteral("Imprima")
                                                                          : QStringLiteral("Cambie la cantidad (hasta tres decimales), imprima")) +
               QStringLiteral(" el ticket sin detalle o emita el comprobante de otro modo.");
    }
    im.items = *items;
    // In the single-item mode index 0 means the "Varios" line made above, not the first line of
    // the cart. Left at 0, printing would describe the whole total with the first article's name
    // and use its rate.
    if (!im.detallado)
        for (ItemTicket& item : im.items) item.linea = -1;
    return QString();
}

// r.ok chains the steps: each runs only if the one before succeeded, and a service that is not set
// counts as a failure. The items come ready from preparar_items and are not worked out again.
ResultadoImpresion imprimir_comprobante(const Impresion& im, const QList<LineaVenta>& lineas) {
    Servicios_Fiscales& s = servicios_fiscales();
    ResultadoImpresion r;
    ClienteFiscal c = im.cliente;
    log(QStringLiteral("Abro el ticket"));
    r.ok = s.IF_Connect && s.IF_Connect();
    if (r.ok)
        r.ok = s.IF_Open && s.IF_Open(c.letra, c.nombre, c.domicilio, c.tipo_doc, c.nro_doc, c.letra_iva_comprador,
                                      c.letra_iva_comercio, im.credito, false);
    if (im.detallado) log(QStringLiteral("Agrego los items en forma detallada"));
    else log(QStringLiteral("Agrego los items como uno solo (modo resumido)."));
    QString descripcion;
    qsizetype descrita = -1;
    for (const ItemTicket& item : im.items) {
        if (!r.ok) break;
        const bool varios = item.linea < 0 || item.linea >= lineas.size();
        // The description is worked out once per cart line, and the further items of a split line
        // reuse it.
        if (!varios && item.linea != descrita) {
            descripcion = descripcion_item(lineas[item.linea], im.desc_art, descripcion);
            descrita = item.linea;
        }
        // The single item takes the last line's rate, as in preparar_items and
        // revisar_comprobante_electronico; the three must agree or the device would be given a
        // rate that was not checked. An empty cart gives 0.
        const LineaVenta* tasa_de = varios ? (lineas.isEmpty() ? nullptr : &lineas.last()) : &lineas[item.linea];
        const double tasa = tasa_de ? Numeros::a_numero_o_cero(tasa_de->iva) : 0;
        r.ok = s.IF_ADD_ELEMENT && s.IF_ADD_ELEMENT(varios ? QStringLiteral("Varios") : descripcion, item.cantidad, item.precio,
                                                    c.letra_iva_comprador, tasa);
    }
    log(QStringLiteral("Cierro el ticket."));
    if (r.ok) {
        // The device takes the card amounts in currency units: 12100 cents paid with "Tarjeta de
        // Débito" close with debito 121 and credito 0. Any other form of payment leaves both at
        // zero.
        const double total = static_cast<double>(im.total) / 100;
        const double credito = im.forma_de_pago == QStringLiteral("Tarjeta de Crédito") ? total : 0;
        const double debito = im.forma_de_pago == QStringLiteral("Tarjeta de Débito") ? total : 0;
        r.ok = s.IF_Close && s.IF_Close(c.letra, Numeros::texto_centavos(im.total), c.letra, im.credito, credito, debito);
    }
    if (r.ok && im.electronica) {
        log(QStringLiteral("Como esta configurada la factura electronica, recupero el numero de CAE."));
        r.ok = s.FE_get_CAE && s.FE_get_CAE(r.cae, r.numero, r.vencimiento);
    }
    // Once the device has issued the document it exists: a disconnection or a log line that
    // fails after it is logged, never a failed print.
    const bool emitido = r.ok;
    try {
        log(QStringLiteral("Me desconecto de la impresora."));
        if (r.ok) r.ok = s.IF_Disconnect && s.IF_Disconnect();
    } catch (const ErrorBrisolvek& e) {
        // Before the document is issued, the error goes on to the caller, since there is nothing
        // yet to preserve.
        if (!emitido) throw;
        log(QStringLiteral("No se pudo desconectar la impresora después de emitir el comprobante: ") + DB_Functions::detalle_error(e), "E");
    }
    return r;
}

// The comparison is exact, accents and capitals included, so these spellings must stay the ones
// the sales are stored with.
bool documento_protegido(const QString& tipo) {
    return tipo == QLatin1String("Factura") || tipo == QStringLiteral("Nota de Crédito") || tipo == QStringLiteral("Crédito");
}

// Builds the record and returns it; the only database access is the reading of list entries. The
// sign of v.total decides the sign of the header's figures.
VentaCalculada calcular_venta(const Venta& v, const QList<LineaVenta>& lineas) {
    VentaCalculada r;
    // The dialog's total is the sale's one figure: the VAT is worked from the lines' shares
    // of it to the cent.
    const std::int64_t total = v.total;
    // Shares and VAT are worked on the positive amount, and the sign is put back on each figure. A
    // total of -121000 cents, all at 21 %, splits into 100000 net and 21000 VAT, and the header
    // gets "-1210", "-1000" and "-210".
    const QList<std::int64_t> importes = importes_lineas(total < 0 ? -total : total, lineas);
    IvaVenta iva = iva_de_la_venta(lineas, importes);
    // A Factura C states no VAT: the voucher's net is its total, as the tax authority holds it.
    const QString letra = letra_factura(v.condicion_iva);
    if (!letra_con_iva(letra)) {
        iva.neto = total < 0 ? -total : total;
        iva.iva = 0;
    }
    r.iva_contenido = static_cast<double>(total < 0 ? -iva.iva : iva.iva) / 100;
    // The factor in exact decimals: both read as the short decimals they are (1,1 × 0,85).
    const Numeros::Importe factor_exacto = Numeros::Importe::de_double(v.recargo) * Numeros::Importe::de_double(v.descuento);
    // A cost that is not a number counts as 0 and does not stop the sale.
    double costo = 0;
    for (const LineaVenta& l : lineas) costo += Numeros::a_numero_o_cero(l.costo);
    log(QStringLiteral("El valor de la variable tot_iva es: '") + texto_de(r.iva_contenido) + QStringLiteral("' como string y '") +
        texto_de(r.iva_contenido) + QStringLiteral("' como valor numerico"));
    log(QStringLiteral("El total es : '") + Numeros::texto_centavos(total) + QStringLiteral("' como string y '") +
        Numeros::texto_centavos(total < 0 ? -iva.neto : iva.neto) + QStringLiteral("' como valor numerico"));

    DatosCabecera& c = r.cabecera;
    c.fecha = QDateTime::currentDateTime();
    c.letra = letra;
    c.Puntoventa = v.punto_venta;
    c.tipo = v.tipo;
    c.cliente = v.condicion_iva;
    c.cuit = v.cuit;
    c.razon_social = v.razon_social;
    c.Domicilio = v.domicilio;
    c.Provincia = v.provincia;
    // Stored as the plain number text of its cents ("1045", "109,99", "-1210").
    c.Total_facturado = c.Total = Numeros::texto_centavos(total);
    // Despite its name, this field receives the sum of the lines' costs worked out above, not a
    // discount.
    c.Descuentos = texto_de(costo);
    // This is the adjustment as it came with the sale; the VAT amount itself goes in Total_iva.
    c.Iva = v.iva_ajuste;
    c.Descuento_habitual = v.descuento_habitual;
    c.total_neto = Numeros::texto_centavos(total < 0 ? -iva.neto : iva.neto);
    c.Total_iva = Numeros::texto_centavos(total < 0 ? -iva.iva : iva.iva);
    c.forma_de_pago = v.forma_de_pago;
    c.carro = v.carro;
    c.nro_referencia = v.referencia;
    c.FE_CAE_numero = v.cae;
    c.FE_CAE_fechaVencimiento = v.vencimiento_cae;
    c.FE_CAE_ID = v.numero_cae;
    c.TIPO_DOC = v.tipo_doc;
    c.NOTAS = v.notas;
    c.FDP_CC = v.fdp_cc;
    // The surcharge the prices carry, so that a reload takes out exactly that.
    c.Recargo = texto_de((v.recargo - 1) * 100);
    c.Simulado = v.simulado ? QStringLiteral("1") : QStringLiteral("0");
    c.Sin_detalle = v.sin_detalle ? QStringLiteral("1") : QStringLiteral("0");

    for (const LineaVenta& l : lineas) {
        DatosItem i;
        // These values stand for a line without a list entry. They are set first so that a blank
        // identifier, or one whose row no longer exists, still gives a complete item.
        i.Codigo = QStringLiteral("X");
        i.Descripcion = l.articulo;
        i.Costo_siva = QStringLiteral("0");
        if (!vacio_o_cero(l.id_lista)) {
            const DB_Functions::Filas fila = DB_Functions::obtener_filas(
                QStringLiteral("SELECT proveedor, codigo, descripcion, precio FROM xls_listas where id = ?"),
                QStringLiteral("external"), {l.id_lista});
            if (fila.es_tabla() && fila.cantidad_filas() > 0) {
                i.Proveedor = DB_Functions::texto_o_vacio(fila.valor(0, 0));
                i.Codigo = DB_Functions::texto_o_vacio(fila.valor(1, 0));
                i.Descripcion = DB_Functions::texto_o_vacio(fila.valor(2, 0));
                i.Costo_siva = DB_Functions::texto_o_vacio(fila.valor(3, 0));
                // A list entry without a price is stored as "0", the same as a line with no entry.
                if (i.Costo_siva.trimmed().isEmpty()) i.Costo_siva = QStringLiteral("0");
            }
        }
        // Checked after the lookup, because the list's own description may be blank as well.
        if (vacio_o_cero(i.Descripcion)) i.Descripcion = QStringLiteral("Art. S/D");
        // Unrounded and exact, as a reload divides them back into the cart's own price; the
        // items add up to the header's total once rounded.
        const CifrasItem cifras = cifras_item(l.precio, l.importe, l.iva, factor_exacto, v.credito);
        i.venta_siva = cifras.venta_siva;
        i.cantidad = l.cantidad;
        i.iva = l.iva;
        i.Precio_final = cifras.Precio_final;
        // Keeps the text the cart showed, which may differ from the list's description stored in
        // Descripcion.
        i.descripcion_nueva = l.articulo;
        // What is stored is the one percentage worked out from the line's text, not the text
        // itself; the same goes for the discount.
        i.ganancia = texto_de(Tab_Listas::calcular_porcentaje_compuesto(l.ganancia, QStringLiteral("ganancia")));
        i.descuento = texto_de(Tab_Listas::calcular_porcentaje_compuesto(l.descuento, QStringLiteral("descuento")));
        // Only a blank becomes "1"; any other text, "0" included, is stored as it came.
        i.Unidades_por_precio = l.unidades_por_precio.trimmed().isEmpty() ? QStringLiteral("1") : l.unidades_por_precio;
        r.items << i;
    }
    return r;
}

}  // namespace Facturacion
