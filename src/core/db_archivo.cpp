#include "core/db_archivo.h"

#include "core/db_functions.h"

namespace DB_Functions {

QString parametro_archivo_listas(const QString& ruta, const QString& clave) {
    try {
        Conexion conexion;
        conexion.abrir_archivo_listas(ruta);
        Consulta consulta;
        consulta.abrir(QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = ?"), conexion, {clave});
        return consulta.eof() ? QString() : consulta.valor(0).toString();
    } catch (const ErrorBrisolvek&) {
        return {};
    }
}

}  // namespace DB_Functions
