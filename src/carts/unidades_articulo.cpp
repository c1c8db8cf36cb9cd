/*
 * Reads an article's data and its units per price, works out the price of one unit and stores
 * changed units. The article comes from the lists database, while the units live in the customer
 * database under supplier and code, so callers take those two from the MarcoArticulo or supply
 * them otherwise. Whether a units row existed is not looked up again when storing: the caller
 * passes it in ArticuloUnidades. Settings supply the form of the description, the dollar rate and
 * the rounding.
 */
#include "carts/unidades_articulo.h"

#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "platform/dialogos.h"
#include "pricelists/redondeo.h"

namespace Carritos {

namespace {

const QString kListas = DB_Functions::kSelectorListas;
const QString kClientes = QStringLiteral("cliente");

// The row id bound as a whole number when it is one (the column is numeric).
QVariant valor_id(const QString& id) {
    // Blanks around the number are dropped: " 15 " is bound as the number 15. A text such as "15a"
    // is bound unchanged, as text.
    bool ok = false;
    const qlonglong n = id.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(id);
}

}  // namespace

MarcoArticulo leer_marco_articulo(const QString& id) {
    // A missing group or description joins as an empty text.
    const QString descripcion = INI_Functions::leer_parametro_ini(QStringLiteral("IF_desc_art")) == QString::fromUtf8("Descripción")
                                    ? QStringLiteral("descripcion")
                                    : QStringLiteral("ifnull(grupo, '') || ' ' || ifnull(descripcion, '')");
    // The description is joined into the statement because it is an expression, which cannot be
    // bound; it is one of the two fixed texts above. The id is bound as a value.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("select codigo, ") + descripcion +
            QStringLiteral(" as camp, marca, unidaddemedida, moneda, Proveedor from xls_listas where ID=?"),
        kListas, {valor_id(id)});
    MarcoArticulo m;
    if (!filas.es_tabla() || filas.cantidad_filas() < 1) return m;
    // The index is the column's place in the select, always of the first row: a column added or
    // moved there must be moved here too.
    const auto campo = [&](int c) { return DB_Functions::texto_o_vacio(filas.valor(c, 0)); };
    m.codigo = campo(0);
    m.descripcion = campo(1);
    m.marca = campo(2);
    m.unidad_medida = campo(3);
    m.moneda = campo(4);
    m.proveedor = campo(5);
    return m;
}

bool es_lista_dolares(const QString& moneda) {
    // The test comes first so that text which is no number is never converted; it counts as not
    // being in dollars.
    if (!Numeros::es_numerico(moneda)) return false;
    const double n = Numeros::a_numero(moneda);
    return n == 2 || n == 102;
}

QString cotizacion_dolar_aviso() {
    const QString cotizacion = INI_Functions::leer_parametro_ini(QStringLiteral("Valor_Dolar"));
    if (!cotizacion.isEmpty() && cotizacion != QLatin1String("0")) return cotizacion;
    Dialogos::instancia().mensaje(QString::fromUtf8("El valor de la cotización del dolar esta vacío. Por favor configurela."));
    return QStringLiteral("1");
}

QString texto_aviso_dolares(const QString& cotizacion) {
    return QString::fromUtf8("El precio original en dólares. Tipo de cambio 1 USD = ") + cotizacion;
}

QString buscar_unidades(const QString& proveedor, const QString& codigo) {
    return DB_Functions::obtener_valor(QStringLiteral("select unidades from Brisolvek_unidades_articulo where proveedor=? and codigo=?"),
                                       kClientes, {proveedor, codigo});
}

// Example: price 100 and units 8 give the quotient 12.5. The rounding rule turns it into the shown
// text, and the number and the held price are read back from that text, so all three agree. The
// help text keeps the unrounded 12.5.
std::optional<PrecioUnidad> precio_por_unidad(const QString& precio, const QString& unidades) {
    if (unidades.isEmpty() || !Numeros::es_numerico(precio) || !Numeros::es_numerico(unidades)) return std::nullopt;
    const double u = Numeros::a_numero(unidades);
    // Written as a negation so that a value that is not a number is refused along with zero and
    // negatives.
    if (!(u > 0)) return std::nullopt;
    const double cociente = Numeros::a_numero(precio) / u;
    PrecioUnidad p;
    try {
        const Tab_Listas::ReglaRedondeo regla(Tab_Listas::AjustesRedondeo::leer());
        p.redondeado = regla.aplicar(cociente);
        p.numero = Numeros::a_numero_o_cero(p.redondeado);
        p.retenido = Numeros::texto_numero(p.numero);
        const std::optional<Numeros::Importe> exacto = Numeros::Importe::leer(precio), divisor = Numeros::Importe::leer(unidades);
        // Without rounding, the exact decimal division replaces the floating-point result: the
        // held price keeps its decimals and only the shown text is cut to three. When either text
        // cannot be read as an Importe, or the divisor is zero there, the values set above stand.
        if (regla.sin_redondeo() && exacto && divisor && !divisor->es_cero()) {
            const Numeros::Importe q = exacto->dividido(*divisor);
            p.retenido = q.texto();
            p.redondeado = q.texto_fijo(3);
            p.numero = q.a_double();
        }
    } catch (const ErrorBrisolvek&) {
        return std::nullopt;
    }
    p.ayuda = Numeros::texto_numero(cociente) + QStringLiteral(" c/u");
    return p;
}

// Units that are not a number change nothing and log nothing. Since a missing row means 1 unit,
// storing 1 deletes an existing row instead of writing it.
void guardar_unidades(VarianteGuardado variante, const ArticuloUnidades& a, const QString& unidades, const QString& descripcion) {
    if (!Numeros::es_numerico(unidades)) return;
    const double u = Numeros::a_numero(unidades);
    const QString actualizo = QString::fromUtf8("Agregar Artículo - Se actualizo la cantidad de unidades por precio para el artículo ");
    if (a.fila_encontrada && u != 1) {
        const QString sql = QStringLiteral("UPDATE Brisolvek_unidades_articulo SET unidades=? where proveedor=? and codigo=?");
        const DB_Functions::Parametros valores = {u, a.proveedor, a.codigo};
        // The two calls run the same statement and differ only in how a failure is reported.
        if (variante == VarianteGuardado::AgregarArticulo)
            DB_Functions::obtener_valor(sql, kClientes, valores);
        else
            DB_Functions::ejecutar_sql(sql, kClientes, valores);
        General_Functions::escribir_log(actualizo + descripcion, QStringLiteral("A"));
    } else if (a.fila_encontrada) {
        DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_unidades_articulo WHERE proveedor=? and codigo=?"), kClientes,
                                   {a.proveedor, a.codigo});
        General_Functions::escribir_log(actualizo + descripcion, QStringLiteral("A"));
    } else if (u != 1) {
        DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_unidades_articulo (proveedor, codigo, unidades) VALUES (?, ?, ?)"),
                                   kClientes, {a.proveedor, a.codigo, u});
        General_Functions::escribir_log(
            QString::fromUtf8("Agregar Artículo - Se guardo la cantidad de unidades por precio para el artículo ") + descripcion,
            QStringLiteral("A"));
    }
}

}  // namespace Carritos
