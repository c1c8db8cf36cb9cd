/*
 * Turns a results row and the panel's price into the cells of a cart line, and decides whether
 * that price may enter a cart. The price check is separate from building the cells, so callers
 * have to ask it first: the cells accept whatever price they are given.
 */
#include "pricelists/operaciones_listas.h"

#include <QStringList>
#include <cmath>

#include "core/db_functions.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/panel_precio_venta.h"
#include "pricelists/precio_venta.h"

namespace Tab_Listas {

ArticuloCarrito articulo_de_fila(const ListGrid& g, int r, const PrecioPanel& v, const QString& codigo) {
    ArticuloCarrito a;
    a.descripcion = g.CellText(r, 3);
    a.precio = v.precio;
    a.iva = iva_articulo();
    a.id = g.CellText(r, 0);
    a.ganancia = v.ganancia;
    a.descuento = v.descuento;
    a.descuento_cliente = v.descuento_cliente;
    a.costo = v.costo;
    a.codigo = codigo;
    a.grupo = g.CellText(r, 2);
    a.proveedor = g.CellText(r, 1);
    return a;
}

QStringList celdas_carrito(const ArticuloCarrito& a) {
    // A price that is not a number becomes 0 here. The factor is the quantity of 1, which is why
    // the same text serves as unit price and total.
    const QString precio = Numeros::texto_numero(Numeros::a_numero_o_cero(a.precio) * 1);
    return {QStringLiteral("1"), a.descripcion, precio, precio, Numeros::texto_numero(a.iva), a.id, a.ganancia, a.descuento,
            a.descuento_cliente, a.costo, a.codigo, a.grupo, a.proveedor};
}

std::optional<QString> rechazo_precio_agregar(const QString& precio) {
    if (!Numeros::es_numerico(precio))
        return QStringLiteral("El artículo no tiene precio de venta. Revise la ganancia y los descuentos del artículo.");
    if (Numeros::a_numero(precio) < 0)
        return QStringLiteral("El precio de venta del artículo no puede ser menor que cero. Revise la ganancia y los descuentos del artículo.");
    return std::nullopt;
}

bool precio_admitido_en_carrito(const PrecioPanel& precio) {
    // The price text is examined only when the panel calls it valid; otherwise the panel's own
    // reason is shown.
    const std::optional<QString> rechazo = precio.valido ? rechazo_precio_agregar(precio.precio) : std::optional<QString>(precio.motivo);
    if (rechazo) Dialogos::instancia().mensaje(*rechazo, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloRechazoPrecio);
    return !rechazo;
}

// IFNULL keeps a Null supplier or code from making the whole key Null, which would equal nothing.
// For an unknown ID max() gives Null, so no row matches and the count is 0.
QString cantidad_mismo_proveedor_codigo(const QString& id) {
    return DB_Functions::obtener_valor(
        QStringLiteral("select count(*) from xls_listas where IFNULL(proveedor,'') || IFNULL(Codigo,'') = "
                       "(select max(IFNULL(proveedor,'') || IFNULL(codigo,'')) From xls_listas WHERE ID=?) COLLATE NOCASE"),
        DB_Functions::kSelectorListas, {id});
}

}  // namespace Tab_Listas
