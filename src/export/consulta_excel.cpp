#include "export/consulta_excel.h"

#include <QSqlError>
#include <QSqlRecord>

#include "core/log.h"

namespace Export_Excel {

ConsultaAdelante::ConsultaAdelante(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores) {
    if (DB_Functions::nivel_log() == QLatin1String("High")) General_Functions::escribir_log(sql, QStringLiteral("Q"));
    DB_Functions::abrir_conexion(conexion_, selector);
    conexion_.preparar(sql);
    query_ = QSqlQuery(conexion_.base());
    query_.setForwardOnly(true);
    if (!query_.prepare(sql)) throw conexion_.error_de(query_.lastError());
    for (const QVariant& valor : valores) query_.addBindValue(valor);
    if (!query_.exec()) throw conexion_.error_de(query_.lastError());
    campos_ = query_.record().count();
}

ConsultaAdelante::~ConsultaAdelante() {
    query_.finish();
    query_ = QSqlQuery();
    conexion_.cerrar();
}

bool ConsultaAdelante::siguiente() {
    if (query_.next()) return true;
    // The end of the rows, or a failure while stepping to the next one.
    if (query_.lastError().type() != QSqlError::NoError) throw conexion_.error_de(query_.lastError());
    return false;
}

qint64 contar_filas(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores) {
    ConsultaAdelante cuenta(selector, QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(")"), valores);
    return cuenta.siguiente() ? cuenta.valor(0).toLongLong() : 0;
}

}  // namespace Export_Excel
