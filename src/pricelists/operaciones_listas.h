#pragma once
// What the "Listas" tab's actions do to data, without the tab: the cart line of the
// article shown, one unit more on a cart line, and how often the supplier and code of a
// lists row occur.
#include <QString>
#include <QStringList>
#include <optional>

class ListGrid;

namespace Tab_Listas {

struct PrecioPanel;

// The article as it goes into a cart line.
struct ArticuloCarrito {
    QString descripcion;  // results column 3
    QString precio;       // the panel's sale price with VAT (PrecioPanel::precio)
    double iva = 0;       // iva_articulo
    QString id;           // results column 0
    QString ganancia, descuento, descuento_cliente, costo;  // the formulas and cost the panel's price was worked from
    QString codigo;       // panel field 1
    QString grupo;        // results column 2
    QString proveedor;    // results column 1
};
// The 13 cells of a new line of one unit: quantity "1", description, unit price and line
// total (the sale price as plain number text), VAT, ID, margin, discount, customer discount,
// cost, code, group, supplier.
QStringList celdas_carrito(const ArticuloCarrito& articulo);
// The article of results row `fila` at the panel's price `precio`, `codigo` the panel's code.
ArticuloCarrito articulo_de_fila(const ListGrid& resultados, int fila, const PrecioPanel& precio, const QString& codigo);
// The message that refuses a cart line of the article panel's price when the panel priced
// nothing (a formula out of range, say) or a price below 0; nothing when it is a price, 0
// included (a discount of 100 %).
std::optional<QString> rechazo_precio_agregar(const QString& precio);
inline const QString kTituloRechazoPrecio = QStringLiteral("Error en los datos ingresados");
// Whether a line at the panel's price may go into a cart; when not, the clerk is told why:
// the panel's own reason when it has no price, else rechazo_precio_agregar's.
bool precio_admitido_en_carrito(const PrecioPanel& precio);

// How many lists rows share the supplier and code of the row with that ID, compared
// without case ("0" when there is no such row); "" when the query fails.
QString cantidad_mismo_proveedor_codigo(const QString& id);

}  // namespace Tab_Listas
