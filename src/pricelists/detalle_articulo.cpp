/*
 * Reads an article and its shop marks from the databases and works out, as plain values, what the
 * panel should display. leer_articulo comes first, since its code, supplier and description are
 * the keys for leer_marcas, and its repeated-code count steers estado_marcas. Currency, list price
 * and stored units then go through estado_precio. For an article without a price,
 * leer_precio_viejo looks for an older one and texto_precio_viejo words the question about using
 * it. Both main reads try the search's own read before running a query of their own, and a failed
 * query is thrown as ErrorBrisolvek.
 */
#include "pricelists/detalle_articulo.h"

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "pricelists/precio_venta.h"
#include "pricelists/redondeo.h"
#include "pricelists/resultados_listas.h"

namespace Tab_Listas {
namespace {

const QString kOrigen = QStringLiteral("Tab_Listas");
using General_Functions::kCrLf;

QString texto(const QVariant& v) { return v.isNull() ? QString() : DB_Functions::texto_valor(v); }
// Null counts as 0, so a count that is absent reads as "no marks" further on.
int entero(const QVariant& v) { return v.isNull() ? 0 : int(v.toLongLong()); }

// Separates a failed query from one that found nothing. Failure throws here; a result without rows
// is returned, and each caller decides what that means by testing es_tabla.
DB_Functions::Filas filas(const QString& sql, const QString& selector, const DB_Functions::Parametros& valores) {
    DB_Functions::Filas f = DB_Functions::obtener_filas(sql, selector, valores);
    if (f.resultado() == DB_Functions::Filas::Resultado::Nada)
        throw ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No se pudo leer el artículo"), kOrigen);
    return f;
}

// A text bound as a value: an empty text is '' (never Null), as the panel's boxes hold it.
using DB_Functions::valor_o_vacio;

// Two codes mean dollars, 2 and 102, the second being the one of 100 or more that carries half the
// VAT. The text is compared as a number, and both values are exact in a double.
bool es_dolar(const QString& moneda) {
    const double codigo = Numeros::val(moneda);
    return codigo == 2 || codigo == 102;
}

}  // namespace

// leer_articulo reads the columns by position, so their order here and there must stay the same.
// The inner count includes the article's own row: 1 means that no other row of the supplier shares
// the code, and 2 or more that it is repeated.
DB_Functions::Sentencia consulta_articulo(const QString& id) {
    return {QStringLiteral(
        "SELECT \r\n       Grupo,\r\n       Descripcion,\r\n       Codigo,\r\n       Moneda,\r\n       Marca,\r\n"
        "       unidaddemedida,\r\n       observaciones,\r\n       fechalista,\r\n       precio,\r\n       Proveedor,\r\n"
        "       (SELECT count(*) FROM xls_listas as lint WHERE codigo <> '' and codigo=lext.codigo and proveedor =lext.proveedor) as codigoRepetido\r\n"
        "FROM\r\n       xls_listas as lext\r\nWHERE\r\n       ID = ?"),
            {valor_o_vacio(id)}};
}

DatosArticulo leer_articulo(const QString& id) {
    const DB_Functions::Sentencia c = consulta_articulo(id);
    // While a search is being read, the row may come from that same read; an empty optional means
    // it did not, and the next line runs the query on its own.
    std::optional<DB_Functions::Filas> leidas = filas_en_la_busqueda(c.sql, c.parametros);
    if (!leidas) leidas = filas(c.sql, DB_Functions::kSelectorListas, c.parametros);
    const DB_Functions::Filas& f = *leidas;
    // An ID without a row is an error here, unlike in leer_marcas, because the panel would have no
    // article to show.
    if (!f.es_tabla())
        throw ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("No hay un artículo con ese ID"), kOrigen);
    DatosArticulo a;
    // The arguments of valor are column, then row. There is a single row, 0, and the columns run
    // from 0 to 10 in the order of the SELECT.
    a.grupo = texto(f.valor(0, 0));
    a.descripcion = texto(f.valor(1, 0));
    a.codigo = texto(f.valor(2, 0));
    a.moneda = texto(f.valor(3, 0));
    a.marca = texto(f.valor(4, 0));
    a.unidad = texto(f.valor(5, 0));
    a.observaciones = texto(f.valor(6, 0));
    a.fechalista = texto(f.valor(7, 0));
    // Kept as a variant so that a Null price stays distinct from a stored zero; estado_precio is
    // where both become 0.
    a.precio = f.valor(8, 0);
    a.proveedor = texto(f.valor(9, 0));
    a.codigo_repetido = entero(f.valor(10, 0));
    return a;
}

namespace {

// The marks' statement with its tables in `esquema` (the main one when empty).
QString sql_marcas(const QString& esquema) {
    // Each table is read once for all its counts: the article's rows of both tables are
    // found first, in one list, and counted by kind, rather than every kind scanning a whole
    // table again. One list read once needs no table of its own to join, as two counted
    // apart would. Each row's kinds are told in its own table's branch, so that they compare
    // as that table's columns do.
    return QStringLiteral(
        "SELECT \r\n"
        "       count(CASE WHEN favorito THEN 1 END) as Favorito, count(CASE WHEN centinela THEN 1 END) as Centinela,\r\n"
        "       count(CASE WHEN testigo THEN 1 END) as Testigo, count(CASE WHEN faltante THEN 1 END) as Faltantes,\r\n"
        "       count(CASE WHEN faltante_desc THEN 1 END) as FaltantescDesc, count(CASE WHEN pedido THEN 1 END) as Pedidos,\r\n"
        "       count(CASE WHEN pedido_desc THEN 1 END) as PedidoscDesc,\r\n"
        "       (SELECT unidades    FROM %1Brisolvek_unidades_articulo WHERE proveedor=? and codigo=? LIMIT 1) as UnidadDeMedida,\r\n"
        "       (SELECT descripcion FROM %1Brisolvek_articulos_testigo WHERE tipo ='U' and codigo=? AND Proveedor = ?) as Comentario\r\n"
        "FROM\r\n"
        "       (SELECT tipo='F' as favorito, tipo='C' as centinela, tipo='T' as testigo,\r\n"
        "               0 as faltante, 0 as faltante_desc, 0 as pedido, 0 as pedido_desc\r\n"
        "          FROM %1Brisolvek_articulos_testigo WHERE codigo=? and proveedor =?\r\n"
        "        UNION ALL\r\n"
        "        SELECT 0, 0, 0, estado='Pedido Pendiente', estado='Pedido Pendiente' and descripcion=?,\r\n"
        "               estado='Pedido', estado='Pedido' and descripcion=?\r\n"
        "          FROM %1Brisolvek_pedidos WHERE codigo <> '' and codigo=? and proveedor =?)")
        .arg(esquema.isEmpty() ? QString() : esquema + QLatin1Char('.'));
}

}  // namespace

DB_Functions::Sentencia consulta_marcas(const QString& codigo, const QString& proveedor, const QString& descripcion,
                                        const QString& esquema) {
    // Made once for the two places the customer database is read from (each article asks).
    static const QString principal = sql_marcas(QString()), adjunta = sql_marcas(DB_Functions::kEsquemaClientes);
    // The two usual statements are reused and another schema has its own text built on the spot.
    // The tables' prefix is all that differs, so the values below fit each of them.
    const QString sql = esquema.isEmpty() ? principal : esquema == DB_Functions::kEsquemaClientes ? adjunta : sql_marcas(esquema);
    const QVariant c = valor_o_vacio(codigo), p = valor_o_vacio(proveedor), d = valor_o_vacio(descripcion);
    // The order is that of the question marks: supplier and code for the units, code and supplier
    // for the comment, code and supplier for the marks, the description twice for the two order
    // counts, then code and supplier for the orders. That makes ten, and swapping a pair would
    // raise no error, just find nothing.
    return {sql, {p, c, c, p, c, p, d, d, c, p}};
}

MarcasArticulo leer_marcas(const QString& codigo, const QString& proveedor, const QString& descripcion) {
    std::optional<DB_Functions::Filas> leidas;
    if (LecturaDeBusqueda::abierta()) {
        // Inside the search's read the customer database is an attached one.
        const DB_Functions::Sentencia c = consulta_marcas(codigo, proveedor, descripcion, DB_Functions::kEsquemaClientes);
        leidas = filas_en_la_busqueda(c.sql, c.parametros);
    }
    // Reached when no search read is open or when it gave no result. The customer database is then
    // opened as the main one, so the statement is asked for without a schema.
    if (!leidas) {
        const DB_Functions::Sentencia c = consulta_marcas(codigo, proveedor, descripcion);
        leidas = filas(c.sql, QStringLiteral("internal"), c.parametros);
    }
    const DB_Functions::Filas& f = *leidas;
    MarcasArticulo m;
    // The counts are taken without a GROUP BY, so an article with no marks still yields a row of
    // zeros. Should no row come at all, the defaults say the same: zero counts, Null units and
    // comment.
    if (!f.es_tabla()) return m;
    m.favorito = entero(f.valor(0, 0));
    m.centinela = entero(f.valor(1, 0));
    m.testigo = entero(f.valor(2, 0));
    m.faltantes = entero(f.valor(3, 0));
    m.faltantes_desc = entero(f.valor(4, 0));
    m.pedidos = entero(f.valor(5, 0));
    m.pedidos_desc = entero(f.valor(6, 0));
    m.unidades = f.valor(7, 0);
    m.comentario = f.valor(8, 0);
    return m;
}

// Builds the state block by block, and a later block may overwrite an earlier one, so their order
// matters. Optionals that no block sets stay empty and leave their control untouched, while the
// plain booleans start as false and disable theirs.
EstadoMarcas estado_marcas(const QString& codigo, const QString& proveedor, int codigo_repetido, const MarcasArticulo& m) {
    EstadoMarcas e;
    // Favourite.
    e.caption_favorito = QStringLiteral("Agregar a favoritos");
    // Favourites are kept by code, so without one the button stays disabled and picture 0 is left
    // as it was.
    if (!codigo.isEmpty()) {
        e.favorito_habilitado = true;
        e.imagen[0] = m.favorito > 0;
        if (m.favorito > 0) e.caption_favorito = QStringLiteral("Eliminar de favoritos");
        e.unidades_habilitado = true;
    }
    // Price control.
    e.caption_control = QStringLiteral("Controlar Precio");
    if (!codigo.isEmpty()) {
        e.control_habilitado = true;
        e.imagen[1] = m.centinela > 0;
        // Hidden at first, because a code without a supplier never reaches the witness block that
        // could show it.
        e.imagen[2] = false;
        if (m.centinela > 0) e.caption_control = QStringLiteral("No Controlar Precio");
    }
    // Witness: compared only against other articles, never controlled itself.
    if (!proveedor.isEmpty()) {
        // Overrides the price control block. With both centinela and testigo at 1, the caption
        // goes back to "Controlar Precio" and the button is disabled, although picture 1 stays
        // shown.
        e.imagen[2] = m.testigo > 0;
        if (m.testigo > 0) {
            e.caption_control = QStringLiteral("Controlar Precio");
            e.control_habilitado = false;
        }
    }
    // Repeated code (or none).
    const bool unico = codigo_repetido == 1;
    // Having no code (0) and sharing one (2 or more) are treated alike. Units and comments are
    // stored by code and supplier, which in neither case point to a single article, so their
    // buttons are turned off.
    e.imagen[7] = !unico;
    e.imagen7_habilitada = !unico;
    e.comentarios_habilitado = unico;
    e.unidades_habilitado = unico;
    if (!proveedor.isEmpty()) {
        // Pending orders.
        if (m.faltantes == 0) {
            // Nothing pending: both pictures are hidden and the article can be marked as missing.
            e.imagen[3] = false, e.imagen[5] = false, e.faltante_habilitado = true;
        } else if (unico) {
            e.imagen[3] = true, e.imagen[5] = false, e.faltante_habilitado = false, e.etiqueta_repetido = false;
        } else if (m.faltantes_desc == 1) {
            // With a repeated code, the description tells which article was ordered. If faltantes
            // is 2 and faltantes_desc is 1, one of the orders is this article's, so picture 3
            // shows and the button is disabled. With faltantes_desc at 0 the orders belong to its
            // namesakes: picture 5 shows instead and the button stays enabled.
            e.imagen[3] = true, e.imagen[5] = false, e.faltante_habilitado = false;
        } else {
            e.imagen[3] = false, e.imagen[5] = true, e.faltante_habilitado = true;
        }
        // Ordered.
        if (m.pedidos == 0) {
            e.imagen[4] = false, e.imagen[6] = false;
        } else if (unico || m.pedidos_desc == 1) {
            // Same reasoning for orders already placed, with pictures 4 and 6, but no button
            // depends on it. The label is only ever hidden in this function; showing it is left to
            // others.
            e.imagen[4] = true, e.imagen[6] = false, e.etiqueta_repetido = false;
        } else {
            e.imagen[4] = false, e.imagen[6] = true;
        }
    }
    return e;
}

QColor color_moneda(const QString& moneda) {
    // Compared as text, unlike es_dolar, so an empty or unknown code ends up blue.
    if (moneda == QLatin1String("1") || moneda == QLatin1String("101")) return QColor(0, 0, 0);
    if (moneda == QLatin1String("2") || moneda == QLatin1String("102")) return QColor(255, 0, 0);
    return QColor(0, 0, 255);
}

EstadoPrecio estado_precio(const DatosArticulo& a, double iva, const QString& valor_dolar, const QVariant& unidades) {
    EstadoPrecio e;
    // VAT: half the rate for the currency codes of 100 and more.
    e.iva_articulo = iva_de_moneda(iva, a.moneda);
    // Both labels must show the rate that applies to this article. With a rate of 21, code "102"
    // shows the halved 10.5 and code "2" shows 21.
    const QString tasa = Numeros::texto_numero(Numeros::val(a.moneda) >= 100 ? e.iva_articulo : iva);
    e.label50 = QStringLiteral("(IVA ") + tasa + QStringLiteral("%)");
    e.label_iva = QStringLiteral("Precio de Venta con IVA (") + tasa + QStringLiteral("%)");

    // List price in pesos; a row without price counts 0.
    const double precio = a.precio.isNull() ? 0.0 : a.precio.toDouble();
    // The dollar rate is read only for dollar prices; a price in another currency code is taken as
    // it is. Nothing is rounded yet.
    e.plista = es_dolar(a.moneda) ? Numeros::texto_numero(precio_en_pesos(precio, a.moneda, cotizacion_dolar(valor_dolar)))
                                  : Numeros::texto_numero(precio);
    // Copied before the division below, so plista_grilla keeps the full list price whatever the
    // units are.
    e.plista_grilla = e.plista;
    e.plista_grilla_unidad = e.plista;

    // Units per price; units that cannot divide leave the price undivided.
    const QString u = texto(unidades);
    // Null units arrive as an empty text. Together with text that is not a number and zero, they
    // skip the division, and the unit labels stay empty.
    if (!u.isEmpty() && Numeros::es_numerico(u) && Numeros::a_numero(u) != 0) {
        const double n = Numeros::a_numero(u);
        try {
            // The rounding comes first because it can throw: the assignment is then not made, the
            // full price stays in place and no label claims a division. A price of 1200 with 12
            // units gives 100 put through the shop's rounding here, and 100 unrounded in
            // plista_grilla_unidad.
            e.plista = redondear_precio(Numeros::a_numero_o_cero(e.plista) / n);
            e.plista_grilla_unidad = Numeros::texto_numero(Numeros::a_numero_o_cero(e.plista_grilla) / n);
            if (n == 1) {
                e.label_unidades_big = QStringLiteral("(Precio unitario en base a ") + u + QStringLiteral(" unidad)");
                e.label_unidades = QStringLiteral("(Por 1 unidad)");
            } else {
                e.label_unidades_big = QStringLiteral("Precio unitario en base a ") + u + QStringLiteral(" unidades");
                e.label_unidades = QStringLiteral("(Por ") + u + QStringLiteral(" unidades)");
            }
        } catch (const ErrorBrisolvek&) {
            // Rounding settings that cannot be read: the step is skipped.
        }
    }
    // Worked out last, on the price after division and rounding, so a price that rounding brings
    // down to 0 can be typed too.
    e.plista_editable = !Numeros::es_numerico(e.plista) || Numeros::a_numero(e.plista) == 0;
    return e;
}

std::optional<PrecioViejo> leer_precio_viejo(const QString& proveedor, const QString& codigo, const QString& valor_dolar) {
    const DB_Functions::Filas f =
        filas(QStringLiteral("SELECT fechaLista, grupo, codigo, descripcion, precio, moneda from xls_Listas_viejos WHERE proveedor=? and codigo=?"),
              DB_Functions::kSelectorListas, {valor_o_vacio(proveedor), valor_o_vacio(codigo)});
    // Having no older price is an ordinary outcome, kept apart from a failed query, which has
    // already thrown.
    if (!f.es_tabla()) return std::nullopt;
    PrecioViejo v;
    v.fecha = texto(f.valor(0, 0));
    v.grupo = texto(f.valor(1, 0));
    // Column 2, the code, is passed over because the caller already has it; the positions jump
    // from 1 to 3.
    v.descripcion = texto(f.valor(3, 0));
    const double precio = f.valor(4, 0).isNull() ? 0.0 : f.valor(4, 0).toDouble();
    const QString moneda = texto(f.valor(5, 0));
    // Dollars are converted before rounding, so the rounding applies to pesos: 10 at a rate of
    // 1000 is rounded as 10000. An error from the rounding is not caught here, unlike in
    // estado_precio, and reaches the caller.
    v.precio = redondear_precio(es_dolar(moneda) ? precio * cotizacion_dolar(valor_dolar) : precio);
    return v;
}

// Supplier and code come as arguments because PrecioViejo does not hold them. The price goes in as
// it is, being already in pesos and rounded.
QString texto_precio_viejo(const QString& proveedor, const QString& codigo, const PrecioViejo& v) {
    return QStringLiteral("El artículo seleccionado tiene precio de lista igual a cero. Esto implica que el proveedor '") + proveedor +
           QStringLiteral("' no esta reportando el precio de dicho artículo.") + kCrLf +
           QStringLiteral("Brisolvek encontro un precio antiguo (actualizado al ") + v.fecha +
           QStringLiteral(") para el proveedor y codigo ingresados con la siguiente caracteristicas: ") + kCrLf + kCrLf +
           QStringLiteral("     Proveedor       :  ") + proveedor + kCrLf + QStringLiteral("     Código            :  ") + codigo + kCrLf +
           QStringLiteral("     Grupo              :  ") + v.grupo + kCrLf + QStringLiteral("     Descripción    :  ") + v.descripcion + kCrLf +
           QStringLiteral("     Fecha               :  ") + v.fecha + kCrLf + QStringLiteral("     Precio de Lista:  $") + v.precio +
           QStringLiteral(" (Pesos Argentinos)") + kCrLf + kCrLf + QStringLiteral("Desea utilizar este precio para realizar la venta?");
}

}  // namespace Tab_Listas
