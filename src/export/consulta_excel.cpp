#include "export/consulta_excel.h"

#include <sqlite3.h>

#include "core/log.h"

namespace Export_Excel {

ConsultaAdelante::ConsultaAdelante(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores) {
    if (DB_Functions::nivel_log() == QLatin1String("High")) General_Functions::escribir_log(sql, QStringLiteral("Q"));
    DB_Functions::abrir_conexion(conexion_, selector);
    conexion_.preparar(sql);
    sentencia_ = conexion_.sentencia(sql, valores);
    campos_ = sqlite3_column_count(sentencia_->s());
}

ConsultaAdelante::~ConsultaAdelante() {
    sentencia_.reset();
    conexion_.cerrar();
}

bool ConsultaAdelante::siguiente() {
    // Once at the end it stays there (the engine would start the statement again).
    terminada_ = terminada_ || !sentencia_->fila();
    return !terminada_;
}

qint64 contar_filas(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores) {
    ConsultaAdelante cuenta(selector, QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(")"), valores);
    return cuenta.siguiente() ? cuenta.valor(0).toLongLong() : 0;
}

}  // namespace Export_Excel
