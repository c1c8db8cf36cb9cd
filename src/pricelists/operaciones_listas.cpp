#include "pricelists/operaciones_listas.h"

#include <QStringList>
#include <cmath>

#include "core/db_functions.h"
#include "core/numeros.h"
#include "grid/listgrid.h"

namespace Tab_Listas {

QString fila_carrito(const ArticuloCarrito& a) {
    const QString precio = Numeros::texto_numero(Numeros::a_numero_o_cero(a.precio) * 1);
    return QStringList{QStringLiteral("1"), a.descripcion, precio, precio, Numeros::texto_numero(a.iva), a.id, a.ganancia, a.descuento,
                       a.descuento_cliente, a.costo, a.codigo, a.grupo, a.proveedor}
        .join(QLatin1Char('\t'));
}

QString cantidad_mismo_proveedor_codigo(const QString& id) {
    return DB_Functions::obtener_valor(
        QStringLiteral("select count(*) from xls_listas where IFNULL(proveedor,'') || IFNULL(Codigo,'') = "
                       "(select max(IFNULL(proveedor,'') || IFNULL(codigo,'')) From xls_listas WHERE ID=?) COLLATE NOCASE"),
        DB_Functions::kSelectorListas, {id});
}

}  // namespace Tab_Listas
