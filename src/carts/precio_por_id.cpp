/*
 * Works out an article's sale price from its price-list row, the pricing rules, the VAT and the
 * dollar rate. LecturaListas fetches the row, and precio_venta_articulo turns it into pesos and
 * applies the percentages. A result of -1 means that no price could be worked out, so callers must
 * test for it before using the number.
 */
#include "carts/precio_por_id.h"

#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/precio_venta.h"
#include "shell/frmmain.h"

namespace Carritos {

namespace {

// articulo_de reads these columns by position, and the count added in por_proveedor_y_codigo is
// read as column 7: a change of order or number here must be made there too.
const QString kCampos = QStringLiteral("ID, Proveedor, Grupo, Descripcion, Codigo, Moneda, Precio");

QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

ArticuloLista articulo_de(const DB_Functions::Consulta& q) {
    ArticuloLista a;
    a.id = q.valor(0).toLongLong();
    a.proveedor = texto(q.valor(1));
    a.grupo = texto(q.valor(2));
    a.descripcion = texto(q.valor(3));
    a.codigo = texto(q.valor(4));
    a.moneda = texto(q.valor(5));
    // Kept as the raw value, so that a row without a price can still be told from a price of 0.
    a.precio = q.valor(6);
    return a;
}

// The list price as a number; nothing when the row has none or it is not a number.
std::optional<double> precio_lista(const QVariant& precio) {
    if (precio.isNull()) return std::nullopt;
    bool ok = false;
    const double valor = precio.toDouble(&ok);
    if (ok) return valor;
    const QString t = precio.toString();
    if (Numeros::es_numerico(t)) return Numeros::a_numero(t);
    return std::nullopt;
}

}  // namespace

void LecturaListas::abrir() {
    // The connection opens at the first query and is reused by the later ones of the same object.
    if (!conexion_.abierta()) conexion_.abrir(DB_Functions::kSelectorListas);
}

std::optional<ArticuloLista> LecturaListas::por_id(double id) {
    abrir();
    DB_Functions::Consulta q;
    q.abrir(QStringLiteral("SELECT ") + kCampos + QStringLiteral(" FROM xls_listas WHERE ID = ?"), conexion_, {id});
    if (q.eof()) return std::nullopt;
    return articulo_de(q);
}

// The window count is taken before LIMIT cuts the result: with three matching rows, the one with
// the lowest ID is returned and cantidad is 3.
LecturaListas::Coincidencias LecturaListas::por_proveedor_y_codigo(const QString& proveedor, const QString& codigo) {
    abrir();
    DB_Functions::Consulta q;
    q.abrir(QStringLiteral("SELECT ") + kCampos +
                QStringLiteral(", COUNT(*) OVER () FROM xls_listas WHERE Proveedor = ? AND Codigo = ? ORDER BY ID LIMIT 1"),
            conexion_, {proveedor, codigo});
    Coincidencias c;
    if (q.eof()) return c;
    c.articulo = articulo_de(q);
    c.cantidad = q.valor(7).toLongLong();
    return c;
}

// An article not found, or one without a readable price, is worked from a price of 0 and is not an
// error; the -1 comes from a VAT text that is not a number.
double precio_venta_articulo(const std::optional<ArticuloLista>& a, const Tab_Listas::ReglasPrecio& reglas, const QString& iva,
                             const QString& valor_dolar) {
    Tab_Listas::Porcentajes porcentajes;
    double precio = 0;
    if (a) {
        const Tab_Listas::FormulasArticulo f = reglas.buscar(a->proveedor, a->grupo, a->codigo);
        porcentajes.ganancia = f.porcentaje_ganancia;
        porcentajes.descuento = f.porcentaje_descuento;
        if (const std::optional<double> lista = precio_lista(a->precio))
            precio = Tab_Listas::precio_en_pesos(*lista, a->moneda, Tab_Listas::cotizacion_dolar(valor_dolar));
    }
    if (!Numeros::es_numerico(iva)) return -1;
    return Tab_Listas::calcular_precios(precio, porcentajes, Numeros::a_numero(iva)).con_iva;
}

void informar_error_precio(const QString& id, const ErrorBrisolvek& error) {
    Dialogos::instancia().mensaje(QStringLiteral("ER PREART001: Se produjo un error al intentar recalcular el precio del artículo con ID=") +
                                      id + QStringLiteral(". Cierre Brisolvek e intente nuevamente."),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error al recalcular precio."));
    General_Functions::escribir_log(QStringLiteral("ER PREART001 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
    // Ends the busy state, since the caller's work stops at this error.
    General_Functions::modo_ocupado(false);
}

// Only the row's reading is guarded: an error thrown later, in the price calculation, reaches the
// caller.
double calcular_precio_venta_por_id(LecturaListas& listas, double id_lista, const Tab_Listas::ReglasPrecio& reglas, const QString& iva) {
    std::optional<ArticuloLista> articulo;
    try {
        articulo = listas.por_id(id_lista);
    } catch (const ErrorBrisolvek& error) {
        informar_error_precio(Numeros::texto_numero(id_lista), error);
        return -1;
    }
    return precio_venta_articulo(articulo, reglas, iva, INI_Functions::leer_parametro_ini(QStringLiteral("Valor_Dolar")));
}

// The rules are taken from the grid's rows as they stand at the call; with no grid the rule list
// is empty.
Tab_Listas::ReglasPrecio reglas_de(const frmMain& ventana) {
    const ListGrid* grilla = ventana.DataGridViewProveedores();
    return Tab_Listas::ReglasPrecio(grilla ? Tab_Listas::filas_reglas(*grilla) : QList<Tab_Listas::FilaRegla>());
}

// Each call opens its own connection and rebuilds the rules. To price many articles, use the other
// overload with one LecturaListas and one set of rules.
double calcular_precio_venta_por_id(const frmMain& ventana, double id_lista) {
    LecturaListas listas;
    return calcular_precio_venta_por_id(listas, id_lista, reglas_de(ventana), INI_Functions::leer_parametro_ini(QStringLiteral("iva")));
}

}  // namespace Carritos
