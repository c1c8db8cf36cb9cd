#pragma once
// What a record of the customer database is, per kind: the one place that says when two rows
// are the same record (an append's "the shop holds this already", a restore's re-pointing of a
// link, the start's check of a waiting sale) and when a saved document was sold. Each function
// answers an SQL expression over row aliases (a table's name or an alias; schema-qualified
// table names where the other file is meant).
#include <QString>

namespace Identidad_Registros {

// --- Stored sales (Brisolvek_facturas) ---

// Whether rows `a` and `b` are one stored sale: the seven header columns (an empty one
// matching an empty one) and its voucher (kind, CAE and number, Null as empty). Two vouchers
// of one second may share the seven (a ticket and a credit note the printer numbers apart):
// each is a sale of its own.
QString sql_misma_venta(const QString& a, const QString& b);

// The kinds of stored document a sale replaces when it is made from them (a saved cart, a
// sale stored without its fiscal document), as an SQL list: "('Carrito', 'Factura a emitir')".
const QString& sql_tipos_reemplazables();
// The kind of document that sells what it replaces: a fiscal document keeps the reference of
// the cart it was made from.
inline const QString kTipoQueVende = QStringLiteral("Factura");

// Whether the document `fila` (a kind a sale replaces, with a reference) is held already by
// `facturas` under its reference: a document of such a kind there (the same saved cart, saved
// again since), or a fiscal document that sold it. A saved document is known by its reference.
// `con_reemplazo`: `facturas` has the column of the reference a sale known by another replaced
// (Esquema_Clientes::kColumnaReemplaza), which names what it sold too.
QString sql_reemplazable_ya_tenido(const QString& fila, const QString& facturas, bool con_reemplazo);
// Whether the document `fila` (a kind a sale replaces, with a reference) was sold: a fiscal
// document of `facturas` holds its reference, as its own or as the one it replaced.
QString sql_reemplazable_vendido(const QString& fila, const QString& facturas, bool con_reemplazo);

// --- The outgoings ledger (Brisolvek_Pagos) ---

// A supplier's invoice as what it is: its supplier, letter, branch and number (the branch and
// number by value, "0001" is 1; texts without regard to case or surrounding blanks), as one
// text; Null for any other row, and for an invoice without a number (known by its columns).
QString sql_factura_de_proveedor(const QString& fila);

// --- Orders (Brisolvek_pedidos) ---

// Whether order lines `a` and `b` are the order of one article of a supplier (supplier, code
// and description, an empty one matching an empty one), whatever its state or quantity.
QString sql_mismo_articulo_pedido(const QString& a, const QString& b);

}  // namespace Identidad_Registros
