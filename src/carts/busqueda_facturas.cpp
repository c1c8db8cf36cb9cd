/*
 * Searches stored sales and makes two changes to them: deleting one and merging several carts into
 * one. sentencia_busqueda builds the SQL, correr_busqueda runs it on a connection of its own, and
 * the two callers of correr_busqueda differ only in the reader they pass: one returns the rows,
 * the other fills the grid. The two changes first check the selection in memory, refusing with a
 * message, then write inside one transaction, and only after it has succeeded repeat the search
 * and show the notice. The functions keep no state between calls; what they share is the database
 * and the exact kind names, which must match the stored text.
 */
#include "carts/busqueda_facturas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <iterator>
#include <optional>

#include "core/decimal_exacto.h"
#include "core/dias_de_ventas.h"
#include "core/funciones_jet.h"
#include "core/sentencia_sqlite.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/bloque_filas.h"
#include "platform/dialogos.h"

namespace Carritos {

namespace {

const QString kTituloBorrar = QStringLiteral("Borrar Carritos");
const QString kTituloUnir = QStringLiteral("Error al intentar unir carritos.");

// The condition that a stored sale's day key (that of the index of the sales by day) lies
// from `desde` (a bound value) on, or that the sale has none: every sale whose date reads
// from `desde` on passes it, so beside the date test it changes no row.
QString dia_desde(const QString& desde) {
    // Every day key lies below 29991231 (years 1000 to 2999): a range closed on both sides,
    // which the engine takes the index for. A date without a key is kept.
    const QString dia = Funciones_Jet::clave_dia_sql(QStringLiteral("fecha"));
    // The outer parentheses are needed: the caller appends " AND " and the date test, and AND
    // binds tighter than OR, so without them a row inside the range would skip what follows. For
    // "?1" the text reads (key BETWEEN ?1 AND 29991231 OR key IS NULL).
    return QStringLiteral("(") + dia + QStringLiteral(" BETWEEN ") + desde + QStringLiteral(" AND 29991231 OR ") + dia +
           QStringLiteral(" IS NULL)");
}

void informar(const QString& texto, const QString& titulo) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, titulo);
}

}  // namespace

const QStringList& tipos_busqueda() {
    // sentencia_busqueda compares against these exact labels. A label changed here alone would
    // match no branch there, and the search would list every kind without an error.
    static const QStringList tipos = {QStringLiteral("Todos"),           QStringLiteral("Facturas"), QStringLiteral("Facturas a emitir"),
                                      QStringLiteral("Nota de Crédito"), QStringLiteral("Carritos"), QStringLiteral("Créditos")};
    return tipos;
}

// The stored date is text with the day first, so the SQL rebuilds it as a number: '05/03/2024'
// becomes 20240305, comparable with ?1. The reference is padded the same way: letter B, point of
// sale 3 and number 1234 give 'B 00003-00001234'. ?1 can appear three times but is one numbered
// parameter, so two values are bound whether or not por_dia is set. The text is matched against
// reference, name, cuit and id joined together, with Nulls turned to '' because one Null would
// make the whole joined text Null.
QString sentencia_busqueda(const QString& tipo, bool por_dia) {
    QString condicion = QStringLiteral(" ");
    // The labels are plural and the stored kinds singular, hence the pairs. The accented labels
    // below are compared as QStringLiteral, since QLatin1String would read their UTF-8 bytes as
    // separate characters and never match.
    if (tipo == QLatin1String("Facturas a emitir")) condicion = QStringLiteral(" AND tipo = 'Factura a emitir'");
    else if (tipo == QLatin1String("Facturas")) condicion = QStringLiteral(" AND tipo = 'Factura'");
    else if (tipo == QLatin1String("Carritos")) condicion = QStringLiteral(" AND tipo = 'Carrito' ");
    else if (tipo == QStringLiteral("Nota de Crédito")) condicion = QStringLiteral(" AND tipo = 'Nota de Crédito' ");
    else if (tipo == QStringLiteral("Créditos")) condicion = QStringLiteral(" AND tipo = 'Crédito' ");
    // The name falls back to the buyer's VAT condition; a document with a CAE shows its
    // letter, point of sale and voucher number as the reference, and a test voucher of the tax
    // authority's testing environment says so (its number is also one of production's). The date is tested first,
    // so the text is matched only against the sales of the period.
    return QStringLiteral(
               "select a.* FROM (SELECT id, fecha, iif(ifnull(razon_social,'')='',cliente,razon_social) as nombre, "
               "iif(ifnull(FE_CAE_numero,'')<>'', ifnull(letra,'') || ' ' || substr('00000' || ifnull(puntoventa,''),-5) || '-' || "
               "substr('0000000' || trim(ifnull(FE_CAE_ID,'')),-8) || iif(ifnull(FE_homologacion,0)<>0, ' (Homologación)', ''), "
               "nro_referencia) as nuref, tipo, total_neto, total_facturado, "
               "FE_CAE_numero, FE_CAE_ID, cuit FROM Brisolvek_facturas WHERE ") +
           (por_dia ? dia_desde(QStringLiteral("?1")) + QStringLiteral(" AND ") : QString()) +
           QStringLiteral(
               "CAST(substr(fecha,7,4) || substr(fecha,4,2) || substr(fecha,1,2) AS INTEGER) >= ?1) a "
               "WHERE (ifnull(a.nuref,'') || ifnull(a.nombre,'') || ifnull(a.cuit,'') || a.id) like ?2") +
           condicion + QStringLiteral(" ORDER BY a.id");
}

// 5 March 2024 gives 20240000 + 300 + 5 = 20240305, so numeric order is date order. An invalid
// QDate has year, month and day 0 and gives 0, a start before any real date.
qint64 numero_fecha(const QDate& fecha) { return qint64(fecha.year()) * 10000 + fecha.month() * 100 + fecha.day(); }

namespace {

// Runs the search and hands its statement to `leer`, to read its rows once, forward,
// straight from the engine. A failure is reported as the query layer reports one; false then.
template <typename Leer>
bool correr_busqueda(const QString& texto, const QDate& inicio, const QString& tipo, Leer&& leer) {
    // The answer for this start date only picks the way the rows are reached, through the index or
    // by a full pass; the rows found are the same.
    const QString sql = sentencia_busqueda(tipo, Dias_De_Ventas::pocas_entre(inicio));
    if (DB_Functions::nivel_log() == QLatin1String("High")) General_Functions::escribir_log(sql, QStringLiteral("Q"));
    try {
        // The connection lives only inside this block, so `leer` must take all it needs before it
        // returns and must not keep the statement.
        DB_Functions::Conexion conexion;
        conexion.abrir(DB_Functions::kSelectorClientes);
        conexion.preparar(sql);
        // The values go in the order ?1, ?2. The text is bound, so a quote in it stays data, while
        // % and _ in it still act as LIKE wildcards; an empty text gives "%%", which filters
        // nothing out. `leer` runs inside the try, so an error while stepping through the rows is
        // reported like one in preparing them.
        leer(*conexion.sentencia(sql, {numero_fecha(inicio), QStringLiteral("%") + texto + QStringLiteral("%")}));
        return true;
    } catch (const ErrorBrisolvek& error) {
        DB_Functions::informar_error_valor(error);
        // False lets a caller tell a failed search from one that found nothing.
        return false;
    }
}

}  // namespace

DB_Functions::Filas buscar_facturas(const QString& texto, const QDate& inicio, const QString& tipo) {
    DB_Functions::Filas filas;
    // The result flag is not needed here: on a failure the assignment never completes and `filas`
    // is returned as it was constructed.
    correr_busqueda(texto, inicio, tipo, [&](DB_Functions::SentenciaSqlite& s) { filas = DB_Functions::leer_filas(s); });
    return filas;
}

int llenar_busqueda(ListGrid& grilla, const QString& texto, const QDate& inicio, const QString& tipo) {
    BloqueFilas bloque;
    // Each row goes straight into one block of texts, then into the grid at once.
    const bool leidas = correr_busqueda(texto, inicio, tipo, [&](DB_Functions::SentenciaSqlite& s) {
        // Cells are copied by position, so the SELECT's column order must follow ColumnaBusqueda.
        // The loop stops at kBusCae (7); FE_CAE_ID and cuit, columns 8 and 9, are selected but not
        // put in the grid.
        while (s.fila()) {
            for (int c = 0; c <= kBusCae; ++c) {
                // The separator goes before each cell but the first, so a row of eight cells gets
                // seven, and fin_fila closes the row.
                if (c > 0) bloque.siguiente_celda();
                DB_Functions::agregar_texto_columna(s.s(), c, bloque.texto());
            }
            bloque.fin_fila();
        }
    });
    // A failure midway leaves some rows in the block; returning here drops them, so the grid never
    // shows part of a result.
    if (!leidas) return 0;
    const int filas = static_cast<int>(bloque.filas());
    bloque.pasar_a(grilla);
    return filas;
}

bool es_factura_electronica() {
    const QString impresora = INI_Functions::leer_parametro_ini(QStringLiteral("impresora_fiscal"));
    // The order matters: es_numerico guards a_numero, which is not called for a setting that is no
    // number.
    return Numeros::es_numerico(impresora) && Numeros::a_numero(impresora) == 1 &&
           INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == QStringLiteral("Factura Electronica A.F.I.P.");
}

BotonesFila botones_fila(const QString& cae, const QString& tipo, bool factura_electronica, bool hay_facsimil, bool hay_nota_de_credito) {
    BotonesFila b;
    // Without a CAE both buttons stay hidden. With one, the facsimile depends only on its service,
    // while the credit note also needs the kind "Factura" and electronic invoicing, so a row of
    // kind "Nota de Crédito" can offer the first but not the second.
    if (cae.isEmpty()) return b;
    b.facsimil = hay_facsimil;
    b.nota_de_credito = hay_nota_de_credito && tipo == QLatin1String("Factura") && factura_electronica;
    return b;
}

QString texto_total_seleccionado(const QStringList& totales) {
    Numeros::Importe suma;
    // The sum keeps the decimals of each amount and goes to cents once, at the end; rounding each
    // amount first could shift the total shown.
    for (const QString& t : totales) suma += Numeros::Importe::leer(t).value_or(Numeros::Importe());
    return QStringLiteral("Total seleccionado: $ ") + suma.a_centavos().texto_dinero();
}

bool eliminar_comprobante(const QList<FilaElegida>& seleccion, const std::function<void()>& rebuscar) {
    if (seleccion.isEmpty()) {
        informar(QStringLiteral("Por favor seleccione un resultado de la grilla."), kTituloBorrar);
        return false;
    }
    if (seleccion.size() > 1) {
        informar(QStringLiteral("Por favor seleccione SOLO un resultado de la grilla."), kTituloBorrar);
        return false;
    }
    // `fila` refers into the caller's list; its last use comes before `rebuscar` is called.
    const FilaElegida& fila = seleccion.first();
    bool es_numero = false;
    const qint64 id = fila.id.toLongLong(&es_numero);
    General_Functions::escribir_log(QStringLiteral("El usuario quere borrar el carrito: ") + fila.id, "I");
    // An id that is no number gets the same refusal as a wrong kind. The log line above is written
    // before this test, so refused attempts are recorded too.
    if (!es_numero || (fila.tipo != QLatin1String("Carrito") && fila.tipo != QLatin1String("Factura a emitir"))) {
        informar(QStringLiteral("Solo se pueden borrar 'Carritos'. Las Facturas no pueden ser eliminadas."), kTituloBorrar);
        return false;
    }
    // Header and items go together: never a header without its lines or lines without one.
    const bool borrado = DB_Functions::ejecutar_en_transaccion(
        {{QStringLiteral("DELETE FROM Brisolvek_facturas WHERE ID = ?"), {id}},
         {QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {id}}},
        DB_Functions::kSelectorClientes);
    // A failed transaction ends here, before the log line, the new search and the notice that all
    // speak of a deletion.
    if (!borrado) return false;
    General_Functions::escribir_log(QStringLiteral("El elimino el carrito: ") + fila.id, "I");
    // Calling an empty std::function throws, so a caller without a search to repeat may pass an
    // empty one.
    if (rebuscar) rebuscar();
    Dialogos::instancia().mensaje(QStringLiteral("Se eliminó el comprobante seleccionado."), Dialogos::Botones::Aceptar,
                                  Dialogos::Icono::Informacion, QStringLiteral("Eliminar datos"));
    return true;
}

namespace {

// The header of the merged cart: amounts added up, the largest value of most other columns.
QString sentencia_union(int cantidad) {
    // Each of these pieces ends in a comma and a line break, ready for the next column; `comun`
    // leaves them out because its last use stands right before FROM. INSERT ... SELECT pairs
    // columns by position, so the order of the pieces must follow the INSERT list; the aliases
    // play no part in it.
    auto maximo = [](const char* columna, const char* alias) {
        return QStringLiteral("MAX(Brisolvek_facturas.%1) as %2,\r\n").arg(QString::fromUtf8(columna), QString::fromUtf8(alias));
    };
    // SUM skips Nulls, so a cart without a value in the column does not spoil the sum of the
    // others; the result is Null only when all of them are Null.
    auto suma = [](const char* columna, const char* alias) {
        return QStringLiteral("SUM(Brisolvek_facturas.%1) as %2,\r\n").arg(QString::fromUtf8(columna), QString::fromUtf8(alias));
    };
    // What the lines were priced with, only when every merged cart agrees on it; otherwise
    // Null, and the reload takes the surcharge from the catalogue as for an older sale.
    auto comun = [](const char* columna, const char* alias) {
        // COUNT of a column skips Nulls, so the first test fails as soon as one cart has none
        // stored. Surcharges 10 and 10 give 10; 10 and 15, or 10 and Null, give Null.
        return QStringLiteral("CASE WHEN COUNT(Brisolvek_facturas.%1) = COUNT(*) AND MIN(Brisolvek_facturas.%1) = "
                              "MAX(Brisolvek_facturas.%1) THEN MAX(Brisolvek_facturas.%1) END as %2")
            .arg(QString::fromUtf8(columna), QString::fromUtf8(alias));
    };
    QStringList marcas;
    for (int i = 0; i < cantidad; ++i) marcas << QStringLiteral("?");
    // The marks are bound in the order they appear: date, insert timestamp, then one per cart, so
    // two carts need four values. There is no GROUP BY, so the SELECT yields exactly one row. The
    // reference goes in as Null and is filled in at the end of the merge.
    return QStringLiteral(
               "INSERT INTO Brisolvek_facturas (fecha, letra, Puntoventa, Tipo, cliente, codigo, cuit, razon_Social, domicilio, "
               "total_facturado, descuentos, iva, total, descuento_habitual, total_neto, total_iva, forma_de_pago, carro, maquina, "
               "insert_timestamp, nro_ticket, nro_referencia, Provincia, FE_CAE_numero, FE_CAE_fechaEmision, "
               "FE_CAE_fechaVencimiento, FE_CAE_ID, Tipo_doc, Recargo, FDP_CC) SELECT ? as N_fecha,\r\n") +
           maximo("letra", "N_letra") + maximo("Puntoventa", "N_Puntoventa") + maximo("tipo", "N_Tipo") +
           maximo("cliente", "N_Cliente") + maximo("codigo", "N_Codigo") + maximo("cuit", "N_CUIT") +
           maximo("razon_social", "N_razon_Social") + maximo("Domicilio", "N_Domicilio") + suma("Total_facturado", "N_Total_facturado") +
           suma("Descuentos", "N_Descuentos") + maximo("Iva", "N_IVA") + suma("Total", "N_TOTAL") +
           maximo("Descuento_habitual", "N_Descuento_habitual") + suma("Total_neto", "N_Total_neto") +
           suma("Total_iva", "N_Total_iva") + maximo("Forma_de_pago", "N_Forma_de_pago") + maximo("carro", "N_Carro") +
           maximo("maquina", "N_maquina") + QStringLiteral("? as N_insert_timestamp,\r\n1 as N_nro_ticket,\r\n") +
           QStringLiteral("NULL as N_nro_referencia,\r\n") + maximo("Provincia", "N_PRovincia") +
           maximo("FE_CAE_numero", "N_FE_CAE_numero") + maximo("FE_CAE_fechaEmision", "N_FE_CAE_fechaEmision") +
           maximo("FE_CAE_fechaVencimiento", "N_FE_CAE_fechaVencimiento") + maximo("FE_CAE_ID", "N_FE_CAE_ID") +
           QStringLiteral("MAX(Brisolvek_facturas.tipo_doc) as N_TIPO_DOC,\r\n") + comun("Recargo", "N_Recargo") +
           QStringLiteral(",\r\n") + comun("FDP_CC", "N_FDP_CC") + QStringLiteral("\r\nFROM Brisolvek_facturas \r\n WHERE ID in (") +
           marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Why the merged cart's amounts cannot stand: a sum of the selected carts' amounts that passes
// what a price carries, named with its figure; nothing when every sum fits.
std::optional<QString> desborde_union(const QList<QVariantList>& importes) {
    // The order must match the columns unir_carritos selects for this check (Total,
    // Total_facturado, Total_neto, Total_iva, Descuentos), because `k` indexes both; otherwise the
    // message would name the wrong amount.
    static const char* const nombres[] = {"el total", "el total facturado", "el total neto", "el IVA", "los descuentos"};
    for (int k = 0; k < int(std::size(nombres)); ++k) {
        Numeros::Importe suma;
        try {
            for (const QVariantList& fila : importes) suma += Numeros::Importe::de_double(fila.value(k).toDouble());
        } catch (const ErrorBrisolvek&) {
            // The sum itself could not be formed, so there is no figure to show and the text goes
            // without one; the case below has a figure and names it. Either way the first column
            // that does not fit ends the check.
            return QStringLiteral("%1 del carrito unido ").arg(QString::fromUtf8(nombres[k])) + Numeros::texto_demasiadas_cifras();
        }
        if (!Numeros::cabe_en_un_precio(suma))
            return QStringLiteral("%1 del carrito unido (%2) ").arg(QString::fromUtf8(nombres[k]), suma.a_centavos().texto_dinero()) +
                   Numeros::texto_demasiadas_cifras();
    }
    return std::nullopt;
}

// `linea` is the step that was under way when the error was thrown. It goes to the log with the
// error's detail, while the user sees one general message whichever step failed.
void fallo_union(const QString& linea, const ErrorBrisolvek& error) {
    DB_Functions::informar_error_ejecutar(error);
    General_Functions::escribir_log(linea, QStringLiteral("E"));
    Dialogos::instancia().mensaje(QStringLiteral("ER BUS005: Se produjo un error al unir carritos de la Grilla de búsqueda de Carritos "
                                                 "salvados. Cierre Brisolvek e intente nuevamente."),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTituloUnir);
    General_Functions::escribir_log(QStringLiteral("ER BUS005 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
    General_Functions::modo_ocupado(false);
}

}  // namespace

qint64 unir_carritos(const QList<FilaElegida>& seleccion, const QDateTime& ahora, const std::function<void()>& rebuscar) {
    if (seleccion.size() < 2) {
        informar(QStringLiteral("Para usar esta funcionalidad tiene que seleccionar almenos dos carritos associados al mismo cliente."),
                 kTituloUnir);
        return 0;
    }
    General_Functions::escribir_log(QStringLiteral("El usuario quere unir carritos y hay mas de uno seleccionado en la grilla."), "I");
    // The kinds of all rows are checked before any id or name is read, so a selection with an
    // invoice in it is refused for that reason first.
    for (const FilaElegida& f : seleccion)
        if (f.tipo != QLatin1String("Carrito")) {
            informar(QStringLiteral("Para usar esta funcionalidad todas las filas seleccionadas tienen que ser de tipo carrito. No se "
                                    "pueden unir facturas ya emitidas."),
                     kTituloUnir);
            return 0;
        }
    // This list only feeds log and error texts, such as "-1, 12, 15" for carts 12 and 15; the
    // statements use the bound values in `ids`.
    QString lista = QStringLiteral("-1");
    DB_Functions::Parametros ids;
    QString cliente;
    for (const FilaElegida& f : seleccion) {
        bool es_numero = false;
        const qint64 id = f.id.toLongLong(&es_numero);
        if (!es_numero) {
            informar(QStringLiteral("Para usar esta funcionalidad todas las filas seleccionadas tienen que ser de tipo carrito. No se "
                                    "pueden unir facturas ya emitidas."),
                     kTituloUnir);
            return 0;
        }
        lista += QStringLiteral(", ") + QString::number(id);
        ids << id;
        if (cliente.isEmpty()) {
            cliente = f.nombre;
        } else if (f.nombre != cliente) {
            informar(QStringLiteral("Para usar esta funcionalidad todas las filas seleccionadas tienen que pertenecer al mismo cliente "
                                    "(Razón Social)."),
                     kTituloUnir);
            return 0;
        }
    }
    QStringList marcas;
    for (int i = 0; i < ids.size(); ++i) marcas << QStringLiteral("?");
    // One mark per id, "(?, ?)" for two carts. The statements below that use it take `ids` as
    // their last values, in the same order. At least two rows were selected, so the list is never
    // empty.
    const QString en = QStringLiteral("(") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");

    // Insert, new id, items moved, old headers deleted: all or nothing.
    QString paso;
    // Declared outside the try, like `paso`: the catch reports the step and the final return needs
    // the new id.
    qint64 nuevo = 0;
    try {
        DB_Functions::Transaccion t(DB_Functions::kSelectorClientes);
        // Set before the work it describes, so that an error finds the text of its own step; a new
        // step needs its own text ahead of it.
        paso = QStringLiteral("ER BUS005 - Se produjo un error al intentar unir los encabezados de las facturas en unir carrito.");
        // The date starts with two-digit day and month and a four-digit year because the search
        // cuts it at those positions. 5 March 2024, 14:07:09 is stored as "05/03/2024 14:07:09",
        // with "202403051407" as the timestamp.
        DB_Functions::Parametros valores{ahora.toString(QStringLiteral("dd/MM/yyyy h:mm:ss")),
                                         ahora.toString(QStringLiteral("yyyyMMddhhmm"))};
        // The merged cart takes the largest reference of the merged ones once they are gone:
        // the database keeps one saved cart per reference.
        const QVariant referencia =
            t.filas(QStringLiteral("SELECT MAX(nro_referencia) FROM Brisolvek_facturas WHERE ID IN ") + en, ids).value(0).value(0);
        // The merged cart's amounts are sums the sale will charge: never one no price carries.
        if (const auto desborde = desborde_union(t.filas(
                QStringLiteral("SELECT Total, Total_facturado, Total_neto, Total_iva, Descuentos FROM Brisolvek_facturas WHERE ID IN ") + en,
                ids))) {
            const QString texto = QStringLiteral("No se unieron los carritos: ") + *desborde +
                                  QStringLiteral(". Una menos carritos por vez o quite artículos de alguno.");
            General_Functions::escribir_log(texto, "I");
            informar(texto, kTituloUnir);
            // Only reads have run up to this point, so leaving without confirmar gives up no
            // change.
            return 0;
        }
        // `valores` comes first because the date and timestamp marks stand in the SELECT list,
        // ahead of the ids in the WHERE.
        t.ejecutar(sentencia_union(int(ids.size())), valores + ids);
        General_Functions::escribir_log(QStringLiteral("Se un unieron los carritos a nivel de facturas cabecera."), "I");
        // Read straight after the insert, while the last id is still that of the new header; the
        // item move and the reference update depend on it.
        nuevo = t.ultimo_id();
        General_Functions::escribir_log(QStringLiteral("El nuevo ID de factura cabecera es '") + QString::number(nuevo) + QStringLiteral("' que reemplaza los IDs = ") +
              lista + QStringLiteral("."), "I");
        paso = QStringLiteral("ER BUS005 - Se produjo un error al intentar unir los encabezados de las facturas en unir carrito.");
        // The items move before the old headers are deleted, so no line is left pointing at a
        // header that is gone. The new id is bound first, for the SET.
        t.ejecutar(QStringLiteral("UPDATE Brisolvek_factura_items SET Factura_Id = ? WHERE Factura_Id IN ") + en,
                   DB_Functions::Parametros{nuevo} + ids);
        General_Functions::escribir_log(QStringLiteral("Se actualizaron los ID de factura cabecera ('") + QString::number(nuevo) +
              QStringLiteral("') en la tabla de factura items. Los IDs = (") + lista + QStringLiteral(") ya no estan mas disponibles."), "I");
        paso = QStringLiteral("ER BUS005 - Se produjo un error al intentar unir eliminar los ID no en uso (") + lista +
               QStringLiteral(") de la factura encabezados.");
        t.ejecutar(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE Id IN ") + en, ids);
        // Has to come after the delete: until then an old header still holds this reference, and
        // the new one cannot share it. The value was read before the insert, while the old headers
        // were there to ask.
        t.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET nro_referencia = ? WHERE ID = ?"), {referencia, nuevo});
        // The merge becomes final here; an ErrorBrisolvek thrown earlier goes to the catch and the
        // function answers 0.
        t.confirmar();
    } catch (const ErrorBrisolvek& error) {
        fallo_union(paso, error);
        return 0;
    }
    General_Functions::escribir_log(QStringLiteral("Se eliminaron los ID de factura cabecera (") + lista + QStringLiteral(")."), "I");
    // Runs outside the try, after the commit, so an error in the new search is not reported as a
    // failed merge.
    if (rebuscar) rebuscar();
    Dialogos::instancia().mensaje(QStringLiteral("Se unieron los carritos seleccionados."), Dialogos::Botones::Aceptar,
                                  Dialogos::Icono::Informacion, QStringLiteral("Unir carritos"));
    General_Functions::escribir_log(QStringLiteral("Se unieron correctamente los carritos con IDs = (") + lista + QStringLiteral(") en el nuevo carrito '") +
          QString::number(nuevo) + QStringLiteral("'."), "I");
    return nuevo;
}

}  // namespace Carritos
