/*
 * Keeps the discount and margin rules in the customer database and checks them against the price
 * lists. The two consulta_ functions only build SQL: the caller runs it and binds the values in
 * the order of the question marks. The functions that write to or ask the rules table run at once
 * on the customer database. The closing report reads rules and list groups in two queries and
 * matches them in memory, with case folded.
 */
#include "pricelists/reglas_descuento.h"

#include <QSet>

namespace Reglas_Descuento {
namespace {

using DB_Functions::texto_o_vacio;

const QString kClientes = QStringLiteral("internal");

// The article text of a list row, compared without regard to case like the columns.
const QString kArticuloLista = QStringLiteral("(IFNULL(Codigo,'') || ' - ' || IFNULL(Descripcion,'')) COLLATE NOCASE");

// Supplier and group as one key, case folded as the databases compare them.
QString clave(const QString& proveedor, const QString& grupo) {
    // The control character 0x1F keeps the two parts apart: without it, supplier "AB" with group
    // "C" and supplier "A" with group "BC" would give the same key.
    return proveedor.toCaseFolded() + QChar(0x1F) + grupo.toCaseFolded();
}

}  // namespace

QString consulta_grupos() { return QStringLiteral("SELECT DISTINCT Grupo FROM xls_listas WHERE Proveedor=?  ORDER BY Grupo"); }

QString consulta_articulos(int cantidad_excluidos) {
    QString excluidos;
    for (int i = 0; i < cantidad_excluidos; ++i) excluidos += QStringLiteral("?,");
    // The closing '' takes up the last comma and keeps the list valid with nothing excluded: 2
    // gives "not in (?,?,'')", 0 gives "not in ('')". It drops no article, since the compared text
    // holds at least " - ".
    return QStringLiteral("SELECT DISTINCT ") + kArticuloLista + QStringLiteral(" FROM xls_listas WHERE Proveedor=? and Grupo=? and ") +
           kArticuloLista + QStringLiteral(" not in (") + excluidos + QStringLiteral("'') ORDER BY 1");
}

QStringList articulos_con_regla(const QList<Tab_Listas::FilaRegla>& filas, const QString& proveedor, const QString& grupo) {
    QStringList articulos;
    for (const Tab_Listas::FilaRegla& fila : filas)
        if (fila.proveedor == proveedor && fila.grupo == grupo && !fila.articulo.isEmpty()) articulos << fila.articulo;
    return articulos;
}

bool existe_en_tabla(const QString& proveedor, const QString& grupo, const QString& articulo) {
    const QString cuenta = DB_Functions::obtener_valor(
        QStringLiteral("SELECT COUNT(*) FROM Brisolvek_descuentos WHERE Proveedor = ? AND IFNULL(Grupo,'') COLLATE NOCASE = ? "
                       "AND IFNULL(Articulo,'') COLLATE NOCASE = ? "),
        kClientes, {proveedor, grupo, articulo});
    // Compared as text on purpose: an empty answer turned into a number would be 0 and pass for a
    // missing rule.
    return cuenta != QLatin1String("0");
}

// Does not look for an equal rule first; existe_en_tabla answers that.
bool insertar(const QString& proveedor, const QString& grupo, const QString& articulo, const QString& descuento,
              const QString& ganancia) {
    return DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo, Descuento, Ganancia, borrable) VALUES (?,?,?,?,?,'true')"),
        kClientes, {proveedor, grupo, articulo, descuento, ganancia});
}

bool actualizar(int columna, const QString& valor, const QString& proveedor, const QString& grupo, const QString& articulo) {
    // Any column but 3 writes the margin, so callers must pass only 3 or 4.
    QString sql = columna == 3 ? QStringLiteral("UPDATE Brisolvek_descuentos SET Descuento  = ?")
                               : QStringLiteral("UPDATE Brisolvek_descuentos SET Ganancia   = ?");
    sql += QStringLiteral(" WHERE Proveedor=? and Grupo = ?");
    // Bound in the order of the question marks: the new value belongs to SET and comes before the
    // WHERE values, and the article, if given, goes last.
    DB_Functions::Parametros parametros{valor, proveedor, grupo};
    if (!articulo.isEmpty()) {
        sql += QStringLiteral(" and Articulo = ?");
        parametros << articulo;
    }
    return DB_Functions::ejecutar_sql(sql, kClientes, parametros);
}

// Unlike actualizar, the article condition stays even for an empty text, so such a call does not
// delete the whole group.
bool borrar(const QString& proveedor, const QString& grupo, const QString& articulo) {
    return DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_descuentos WHERE Proveedor=? and Grupo = ? and articulo = ?"),
                                      kClientes, {proveedor, grupo, articulo});
}

QString informe_descuentos_sin_grupo() {
    // The group rules of the suppliers the lists hold, in the table's order.
    const DB_Functions::Filas reglas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Proveedor, Grupo FROM Brisolvek_descuentos WHERE Grupo <> '") + Tab_Listas::kGrupoGeneral +
            QStringLiteral("' and Proveedor in (SELECT DISTINCT Proveedor FROM ") + DB_Functions::kEsquemaListas +
            QStringLiteral(".xls_Proveedores)"),
        kClientes);
    // Leaving here spares the scan of every article when there are no rules to check.
    if (!reglas.es_tabla()) return QString();
    // Which supplier and group pairs the lists hold, read once.
    // Told apart byte for byte here (a fast scan of every article); case is folded below.
    const DB_Functions::Filas pares = DB_Functions::obtener_filas(
        QStringLiteral("SELECT DISTINCT Proveedor COLLATE BINARY, Grupo COLLATE BINARY FROM xls_Listas WHERE length(Grupo) > 0"),
        DB_Functions::kSelectorListas);
    // With no pairs to compare against, every rule would be reported as having lost its group.
    if (pares.resultado() == DB_Functions::Filas::Resultado::Nada) return QString();
    QSet<QString> presentes;
    // Spellings that differ only in case, which the binary comparison returned as separate rows,
    // fall together into one key here.
    for (int i = 0; i < pares.cantidad_filas(); ++i) presentes.insert(clave(texto_o_vacio(pares.valor(0, i)), texto_o_vacio(pares.valor(1, i))));

    QString informe;
    for (int i = 0; i < reglas.cantidad_filas(); ++i) {
        const QString proveedor = texto_o_vacio(reglas.valor(0, i));
        const QString grupo = texto_o_vacio(reglas.valor(1, i));
        // The pairs were read without empty groups, so a rule with an empty group is reported
        // without a lookup.
        if (grupo.isEmpty() || !presentes.contains(clave(proveedor, grupo)))
            informe += QStringLiteral("    Proveedor: ") + proveedor + QStringLiteral(" y Grupo: ") + grupo + QStringLiteral("\r\n");
    }
    return informe;
}

}  // namespace Reglas_Descuento
