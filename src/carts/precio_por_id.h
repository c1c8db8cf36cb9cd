#pragma once
// The current sale price with VAT of one article of the lists: list price (dollars at the
// setting "Valor_Dolar"), less the supplier discount, plus the margin, plus VAT; no
// customer discount, no card surcharge, not rounded. The margin and discount rules are
// those of the configuration tab's rules grid for the article's supplier, group and code.
#include <QString>
#include <QVariant>
#include <optional>

#include "core/db_functions.h"
#include "pricelists/reglas_precio.h"

class frmMain;

namespace Carritos {

// An article as the lists hold it.
struct ArticuloLista {
    qint64 id = 0;
    QString proveedor;
    QString grupo;
    QString descripcion;
    QString codigo;
    QString moneda;
    QVariant precio;  // Null when the row has none
};

// Reads of the lists database for the carts, all on one connection of its own, opened at
// the first read. A read that fails throws DB_Functions::ErrorBaseDatos.
class LecturaListas {
public:
    // The article of that row id; nothing when no row has it.
    std::optional<ArticuloLista> por_id(double id);

    // The rows of one supplier with one code: how many there are, and the first of them.
    struct Coincidencias {
        qint64 cantidad = 0;
        ArticuloLista articulo;
    };
    Coincidencias por_proveedor_y_codigo(const QString& proveedor, const QString& codigo);

private:
    void abrir();
    DB_Functions::Conexion conexion_;
};

// The price of an article that was read (nothing: no row, which prices at 0). -1 when
// the VAT text is not a number.
double precio_venta_articulo(const std::optional<ArticuloLista>& articulo, const Tab_Listas::ReglasPrecio& reglas,
                             const QString& iva, const QString& valor_dolar);

// The price of the article with that row id, at the VAT rate `iva` (a number's text).
// A failing read shows and logs "ER PREART001", ends the busy state and gives -1.
double calcular_precio_venta_por_id(LecturaListas& listas, double id_lista, const Tab_Listas::ReglasPrecio& reglas,
                                    const QString& iva);

// The same with the window's rules and the configured VAT rate (setting "iva").
double calcular_precio_venta_por_id(const frmMain& ventana, double id_lista);

// The window's margin and discount rules, ready for lookups.
Tab_Listas::ReglasPrecio reglas_de(const frmMain& ventana);

// Reports a failing read of the lists for the article `id`: message, log line "E" and
// the end of the busy state.
void informar_error_precio(const QString& id, const ErrorBrisolvek& error);

}  // namespace Carritos
