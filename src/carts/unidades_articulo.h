#pragma once
// Units per price: how many units a supplier's list price covers (a box, a pack), kept per
// supplier and code in the customer table Brisolvek_unidades_articulo (no row: 1 unit).
// Here is what the add-article and units dialogs share, without windows: the article's
// information read from the lists, the dollar notice, the stored units, the price of one
// unit and the storing of the units.
#include <QString>
#include <optional>

namespace Carritos {

// What the "Información Artículo" frame shows of a lists row, read in one query.
struct MarcoArticulo {
    QString codigo;         // supplier code, as the lists hold it
    QString descripcion;    // "descripcion", or group, a blank and description (setting IF_desc_art)
    QString marca;
    QString unidad_medida;
    QString moneda;         // currency code as text
    QString proveedor;      // supplier name
};

// The article of lists row `id`; every field empty when there is no such row or the lists
// cannot be read (the failure is logged by the database layer).
MarcoArticulo leer_marco_articulo(const QString& id);

// A dollar list: the currency code is the number 2 or 102. A code that is not a number is
// a peso list.
bool es_lista_dolares(const QString& moneda);

// The dollar rate for the notice: the setting "Valor_Dolar"; when it is empty or "0" the
// user is told once and the rate is "1".
QString cotizacion_dolar_aviso();
// "El precio original en dólares. Tipo de cambio 1 USD = " and the rate.
QString texto_aviso_dolares(const QString& cotizacion);

// The units stored for the article, as text in the regional form; "" when there is none.
QString buscar_unidades(const QString& proveedor, const QString& codigo);

// The price of one unit: the working price (one price unit) divided by the units.
struct PrecioUnidad {
    double numero = 0;    // the rounded quotient as a number
    QString redondeado;   // the rounded quotient as the shop shows prices
    QString ayuda;        // the unrounded quotient as plain number text, and " c/u"
    // The price a cart line holds, as plain number text: the rounded quotient; with prices
    // left unrounded ("Todos"), the exact quotient with every decimal it has (shown with three).
    QString retenido;
};
// Nothing when the price is not a number, the units are empty, not a number or not above
// 0, or the rounding settings cannot be used.
std::optional<PrecioUnidad> precio_por_unidad(const QString& precio, const QString& unidades);

// Stores the units per price of an article (or forgets them when they are 1):
//   stored row found at load, units not 1: the row's units updated;
//   found, units 1: the row deleted;
//   not found, units not 1: a row inserted;
//   not found, units 1: nothing written, nothing logged.
// The units are written as a number whatever the regional separator; supplier and code
// are passed as values. The log line (kind "A") is written whatever the statement's outcome.
// AgregarArticulo: a failing update is only logged; Unidades: every failure shows the
// database layer's message.
enum class VarianteGuardado { AgregarArticulo, Unidades };
struct ArticuloUnidades {
    QString proveedor;
    QString codigo;
    bool fila_encontrada = false;
};
void guardar_unidades(VarianteGuardado variante, const ArticuloUnidades& articulo, const QString& unidades, const QString& descripcion);

}  // namespace Carritos
