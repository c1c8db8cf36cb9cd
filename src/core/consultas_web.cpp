/*
 * Reads the shop name and the usage counts through DB_Functions and hands them on as plain text,
 * each function running one fixed query.
 */
#include "core/consultas_web.h"

#include "core/db_functions.h"

namespace Internet_functions {
namespace {

// The label has to be the first column and the count the second, because conteos_funcionalidades
// reads them by position. As one joined statement it fails as a whole: a single missing table
// leaves no counts at all.
const char* const kConteos =
    "SELECT 'Pedidos' as Tabla, count(*) as Total FROM Brisolvek_pedidos "
    "UNION ALL SELECT 'Unidades' as Tabla, count(*) as Total FROM Brisolvek_unidades_articulo "
    "UNION ALL SELECT 'Facturas' as Tabla, count(*) as Total FROM Brisolvek_facturas "
    "UNION ALL SELECT 'Descuentos' as Tabla, count(*) as Total FROM Brisolvek_descuentos "
    "UNION ALL SELECT 'Clientes' as Tabla, count(*) as Total FROM Brisolvek_clientes "
    "UNION ALL SELECT 'Centinelas' as Tabla, count(*) as Total FROM Brisolvek_articulos_testigo WHERE Tipo='C' "
    "UNION ALL SELECT 'Favoritos' as Tabla, count(*) as Total FROM Brisolvek_articulos_testigo WHERE Tipo='F' "
    "UNION ALL SELECT 'Comentarios' as Tabla, count(*) as Total FROM Brisolvek_articulos_testigo WHERE Tipo='U' "
    "UNION ALL SELECT 'Testigos' as Tabla, count(*) as Total FROM Brisolvek_articulos_testigo WHERE Tipo='T' ";

}  // namespace

QString nombre_comercio_listas() {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT valor as total1 FROM xls_parametros WHERE clave = 'CLIENTE'"),
                                       DB_Functions::kSelectorListas);
}

QList<QPair<QString, QString>> conteos_funcionalidades() {
    QList<QPair<QString, QString>> conteos;
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(QString::fromLatin1(kConteos), QStringLiteral("internal"));
    // A result that is no table, or has fewer than two columns, cannot supply both values, so the
    // list stays empty.
    if (!filas.es_tabla() || filas.cantidad_columnas() < 2) return conteos;
    for (int fila = 0; fila < filas.cantidad_filas(); ++fila)
        conteos.append({filas.valor(0, fila).toString(), filas.valor(1, fila).toString()});
    return conteos;
}

}  // namespace Internet_functions
