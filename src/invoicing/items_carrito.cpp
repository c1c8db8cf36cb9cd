/*
 * Builds the stored item records of a sale from the rows of its cart grid, one record per row and
 * in row order. Each row starts with the defaults of a hand-typed line, which the lists database
 * replaces when the row's article is found there. The money figures then come from the cart's own
 * cells through cifras_item, not from the list's current price.
 */
#include "invoicing/items_carrito.h"

#include <optional>

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/numeros.h"
#include "core/sentencia_sqlite.h"
#include "invoicing/importes_venta.h"
#include "grid/listgrid.h"
#include "pricelists/formulas.h"

namespace Facturacion {

QList<DatosItem> armar_items_carrito(const ListGrid& carrito, double factor_total, bool negativo) {
    using Numeros::Importe;
    using Numeros::texto_numero;
    QList<DatosItem> items;
    items.reserve(carrito.Rows());
    const QString sql = QStringLiteral("SELECT proveedor, codigo, descripcion, precio FROM xls_listas WHERE id = ?");
    // Opened by the first row that names an article, so a cart of hand-typed lines never touches
    // the lists database and cannot fail because of it.
    std::optional<DB_Functions::Conexion> listas;  // one connection for every look-up
    for (int fila = 0; fila < carrito.Rows(); ++fila) {
        const auto celda = [&](int columna) { return carrito.CellText(fila, columna); };
        DatosItem item;
        item.Proveedor = QString();
        item.Codigo = QStringLiteral("X");
        item.Descripcion = celda(kColArticulo);
        item.Costo_siva = QStringLiteral("0");
        const QString idLista = celda(kColIdLista).trimmed();
        // A blank or "0" id marks a line without an article: it keeps the code "X", cost 0 and the
        // cart's description.
        if (!idLista.isEmpty() && idLista != QLatin1String("0")) {
            bool entero = false;
            const qlonglong id = idLista.toLongLong(&entero);
            if (!listas) {
                listas.emplace().abrir(DB_Functions::kSelectorListas);
                listas->preparar(sql);
            }
            // Read straight from the engine, as the search and the panel read the lists: the
            // same characters the cart showed.
            const DB_Functions::Filas articulo = DB_Functions::leer_filas(*listas->sentencia(sql, {entero ? QVariant(id) : QVariant(idLista)}));
            // An id that finds no row leaves the defaults in place, so the sale can still be
            // stored.
            if (articulo.cantidad_filas() > 0) {
                const auto texto = [&](int campo) {
                    const QVariant v = articulo.valor(campo, 0);
                    return v.isNull() ? QString() : DB_Functions::texto_valor(v);
                };
                item.Proveedor = texto(0);
                item.Codigo = texto(1);
                item.Descripcion = texto(2);
                item.Costo_siva = texto(3);
            }
        }
        const QString descripcion = item.Descripcion.trimmed();
        if (descripcion.isEmpty() || descripcion == QLatin1String("0")) item.Descripcion = QStringLiteral("Art. S/D");

        // The figures in exact decimals, the factor as the short decimal it is.
        const CifrasItem cifras = cifras_item(celda(kColPrecioUnitario), celda(kColTotalLinea), celda(kColIva),
                                              Importe::de_double(factor_total), negativo);
        item.venta_siva = cifras.venta_siva;
        item.cantidad = celda(kColCantidad);
        item.iva = celda(kColIva);
        item.Precio_final = cifras.Precio_final;
        // The text as the cart shows it, kept even where Descripcion was replaced by the list's.
        item.descripcion_nueva = celda(kColArticulo);
        item.ganancia = texto_numero(Tab_Listas::calcular_porcentaje_compuesto(celda(kColGanancia), Tab_Listas::kTipoGanancia));
        item.descuento = texto_numero(Tab_Listas::calcular_porcentaje_compuesto(celda(kColDescuento), Tab_Listas::kTipoDescuento));
        items << item;
    }
    return items;
}

}  // namespace Facturacion
