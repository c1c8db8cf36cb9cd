#pragma once
// Putting the article of the lists tab into a cart, without windows: the two displays of
// the add-article dialog, its refusals, the merge into an equal line or the new line of
// 13 cells, and renaming a cart from the dialog.
#include <QString>
#include <QStringList>
#include <optional>

#include "pricelists/operaciones_listas.h"

namespace Carritos {

struct Carrito;
class CarritosVentana;

// A display text with its tooltip.
struct Pantalla {
    QString texto;
    QString ayuda;
};
struct Pantallas {
    Pantalla precio_unidad;  // Text_cantxprecio
    Pantalla total;          // total_por_articulos
};
// The displays for the working price (one price unit), the units per price and the units
// to add, each box read as the number it takes when its entry ends; a display that cannot be
// figured from them is empty, never the figure of an earlier text.
Pantallas calcular_pantallas(const QString& precio, const QString& unidades, const QString& agregar);

// A quantity box's text after a change: "1" when it is empty, or neither a number nor one
// being typed ("1.", "1.23").
bool debe_volver_a_uno(const QString& texto);

// The message that refuses the add (units per price or units to add not above 0), or
// nothing when both are good.
std::optional<QString> rechazo_agregar(const QString& unidades, const QString& agregar);
inline const QString kTituloRechazo = Tab_Listas::kTituloRechazoPrecio;
// The refusal of a quantity that is not above 0, as the dialog's "Cantidad a agregar" gives it.
QString rechazo_cantidad_agregar();
// The refusal of a working price that is none or below 0, shared with the lists tab's double click.
using Tab_Listas::rechazo_precio_agregar;

// Everything an add reads from the dialog and the lists tab.
struct ArticuloAgregar {
    QString descripcion;        // Text_artdesc
    QString id;                 // cell 0 of the results row
    QString grupo;              // cell 2 of the results row
    QString codigo;             // supplier code as the frame shows it
    QString proveedor;          // supplier name
    QString precio;             // working price: one price unit, with VAT
    QString unidades;           // cant_unidades
    QString agregar;            // cant_agregar
    QString ganancia;           // TextBox_Ganancia
    QString descuento;          // TextBox_Descuento
    QString descuento_cliente;  // Textbox_desusr
    QString costo;              // TextBox_Costo
    double iva = 0;             // the article panel's VAT rate
};

// The refusal of an add whose amount (units to add by the price of one unit), or the cart's
// total with it, is a figure no price carries; nothing when both are.
std::optional<QString> rechazo_importe_agregar(const ListGrid& carrito, const ArticuloAgregar& a);

// The 13 cells of the new line (quantity in units, price of one unit).
QStringList celdas_linea_nueva(const ArticuloAgregar& a);

// Adds to the cart: merges into the line of the article at the same price of one unit or
// appends the new line, refreshes the total label (and after a new line enables
// the invoice button) and logs the add. Answers the line that took the units.
// The caller has checked rechazo_agregar.
int agregar_articulo_en_carrito(const Carrito& carrito, const ArticuloAgregar& a);

// Renames cart `numero` (1 to 4; any other does nothing): its tab, its setting, the add
// buttons and a log line, also when the name is unchanged or empty.
void renombrar_carrito(CarritosVentana& carritos, int numero, const QString& nombre);

}  // namespace Carritos
