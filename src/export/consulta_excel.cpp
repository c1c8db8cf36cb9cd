/*
 * Runs a query forward only, handing out one row at a time, and counts a query's rows by wrapping
 * it in a COUNT. An object either opens its own connection or borrows the caller's, which must
 * then outlive it. siguiente() has to return true before valor() is read.
 */
#include "export/consulta_excel.h"

#include <sqlite3.h>

#include "core/log.h"

namespace Export_Excel {

ConsultaAdelante::ConsultaAdelante(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores) {
    DB_Functions::abrir_conexion(propia_, selector);
    abrir(sql, valores);
}

ConsultaAdelante::ConsultaAdelante(DB_Functions::Conexion& conexion, const QString& sql, const DB_Functions::Parametros& valores)
    : conexion_(&conexion) {
    abrir(sql, valores);
}

void ConsultaAdelante::abrir(const QString& sql, const DB_Functions::Parametros& valores) {
    if (DB_Functions::nivel_log() == QLatin1String("High")) General_Functions::escribir_log(sql, QStringLiteral("Q"));
    conexion_->preparar(sql);
    sentencia_ = conexion_->sentencia(sql, valores);
    // Known once the statement is prepared, so campos() can be asked before the first row.
    campos_ = sqlite3_column_count(sentencia_->s());
}

ConsultaAdelante::~ConsultaAdelante() {
    // The statement goes before its connection: members are destroyed only after this body, so
    // without the reset cerrar() would run with the statement still open.
    sentencia_.reset();
    propia_.cerrar();
}

bool ConsultaAdelante::siguiente() {
    // Once at the end it stays there (the engine would start the statement again).
    terminada_ = terminada_ || !sentencia_->fila();
    return !terminada_;
}

namespace {
qint64 contar(ConsultaAdelante&& cuenta) { return cuenta.siguiente() ? cuenta.valor(0).toLongLong() : 0; }
// The query becomes a subquery, so it must not end in a semicolon.
QString sql_cuenta(const QString& sql) { return QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(")"); }
}  // namespace

qint64 contar_filas(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores) {
    return contar(ConsultaAdelante(selector, sql_cuenta(sql), valores));
}

qint64 contar_filas(DB_Functions::Conexion& conexion, const QString& sql, const DB_Functions::Parametros& valores) {
    return contar(ConsultaAdelante(conexion, sql_cuenta(sql), valores));
}

}  // namespace Export_Excel
