/*
 * Builds SQL text and runs none: each function returns an expression that its caller places in a
 * statement, with row aliases and table names pasted in as given. Two functions compare a pair of
 * rows column by column, one reduces a row to a comparable key, and two ask through a shared
 * EXISTS builder whether a saved document has a counterpart in another table.
 */
#include "core/identidad_registros.h"

#include <QStringList>

#include "core/esquema_clientes.h"

namespace Identidad_Registros {

QString sql_misma_venta(const QString& a, const QString& b) {
    QStringList partes;
    // IS is true for Null against Null, where = would give Null and the rows would never match.
    for (const char* c : {"fecha", "letra", "PuntoVenta", "CUIT", "carro", "maquina", "nro_ticket"})
        partes << QStringLiteral("%1.%3 IS %2.%3").arg(a, b, QLatin1String(c));
    for (const char* c : {"tipo", "FE_CAE_numero", "FE_CAE_ID"})
        partes << QStringLiteral("IFNULL(%1.%3, '') = IFNULL(%2.%3, '')").arg(a, b, QLatin1String(c));
    return partes.join(QStringLiteral(" AND "));
}

const QString& sql_tipos_reemplazables() {
    static const QString lista = QStringLiteral("('Carrito', 'Factura a emitir')");
    return lista;
}

namespace {

// `fila` is a document a sale replaces, under a reference, and `facturas` holds a row of the
// kinds `tipos` under that reference (through the reference's index), or (`con_reemplazo`) a
// fiscal document that replaced it under another reference (through that column's index).
QString reemplazable_con(const QString& fila, const QString& facturas, const QString& tipos, bool con_reemplazo) {
    // The inner queries use the aliases bvk_r and bvk_s, so `fila` must be neither, and `tipos`
    // must name its column through bvk_r.
    QString sql = QStringLiteral("IFNULL(") + fila + QStringLiteral(".tipo, '') IN ") + sql_tipos_reemplazables() + QStringLiteral(" AND IFNULL(") +
                  fila + QStringLiteral(".nro_referencia, '') <> '' AND (EXISTS (SELECT 1 FROM ") + facturas +
                  QStringLiteral(" bvk_r WHERE bvk_r.nro_referencia = ") + fila + QStringLiteral(".nro_referencia AND (") + tipos + QStringLiteral("))");
    // Added only on request, because a statement naming a column the table lacks does not prepare.
    if (con_reemplazo)
        sql += QStringLiteral(" OR EXISTS (SELECT 1 FROM ") + facturas + QStringLiteral(" bvk_s WHERE bvk_s.") + Esquema_Clientes::kColumnaReemplaza +
               QStringLiteral(" = ") + fila + QStringLiteral(".nro_referencia AND bvk_s.tipo = '") + kTipoQueVende + QStringLiteral("')");
    return sql + QLatin1Char(')');
}

}  // namespace

QString sql_reemplazable_ya_tenido(const QString& fila, const QString& facturas, bool con_reemplazo) {
    return reemplazable_con(fila, facturas,
                            QStringLiteral("bvk_r.tipo IN ") + sql_tipos_reemplazables() + QStringLiteral(" OR bvk_r.tipo = '") + kTipoQueVende +
                                QLatin1Char('\''),
                            con_reemplazo);
}

// A row of `facturas` cannot match itself here: `fila` must be of a replaceable kind, and the row
// sought is of the selling kind.
QString sql_reemplazable_vendido(const QString& fila, const QString& facturas, bool con_reemplazo) {
    return reemplazable_con(fila, facturas, QStringLiteral("bvk_r.tipo = '") + kTipoQueVende + QLatin1Char('\''), con_reemplazo);
}

QString sql_factura_de_proveedor(const QString& fila) {
    const auto texto = [&](const char* c) { return QStringLiteral("upper(trim(IFNULL(%1.%2, '')))").arg(fila, QLatin1String(c)); };
    const auto valor = [&](const char* c) { return QStringLiteral("ltrim(trim(IFNULL(%1.%2, '')), '0')").arg(fila, QLatin1String(c)); };
    // Supplier "Acme", letter "a", branch "0001" and number "00001234" give "ACME|A|1|1234". A
    // Null part becomes empty text, since one Null operand would make the whole concatenation
    // Null.
    return QStringLiteral("CASE WHEN ") + texto("TIPO") + QStringLiteral(" = 'FACTURA' AND trim(IFNULL(") + fila +
           QStringLiteral(".factura_numero, '')) <> '' THEN ") + texto("Proveedor") + QStringLiteral(" || '|' || ") + texto("factura_letra") +
           QStringLiteral(" || '|' || ") + valor("factura_sucursal") + QStringLiteral(" || '|' || ") + valor("factura_numero") +
           QStringLiteral(" END");
}

QString sql_mismo_articulo_pedido(const QString& a, const QString& b) {
    QStringList partes;
    // As with sales, IS lets two Null codes match.
    for (const char* c : {"Proveedor", "Codigo", "Descripcion"}) partes << QStringLiteral("%1.%3 IS %2.%3").arg(a, b, QLatin1String(c));
    return partes.join(QStringLiteral(" AND "));
}

}  // namespace Identidad_Registros
