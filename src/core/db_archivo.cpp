#include "core/db_archivo.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <functional>

namespace DB_Functions {
namespace {

// Runs `trabajo` on a read-only connection of its own to the file.
template <typename T>
T con_archivo(const QString& ruta, T siFalla, const std::function<T(QSqlDatabase&)>& trabajo) {
    if (!QFileInfo(ruta).isFile()) return siFalla;
    const QString nombre = QStringLiteral("bvk_archivo_") + QUuid::createUuid().toString(QUuid::Id128);
    T resultado = siFalla;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(ruta);
        base.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (base.open()) {
            resultado = trabajo(base);
            base.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre);
    return resultado;
}

}  // namespace

bool es_archivo_listas(const QString& ruta) {
    return con_archivo<bool>(ruta, false, [](QSqlDatabase& base) {
        QSqlQuery q(base);
        return q.exec(QStringLiteral("SELECT count(*) FROM xls_listas WHERE 0=1")) &&
               q.exec(QStringLiteral("SELECT count(*) FROM xls_parametros WHERE 0=1"));
    });
}

QString parametro_archivo_listas(const QString& ruta, const QString& clave) {
    return con_archivo<QString>(ruta, QString(), [&clave](QSqlDatabase& base) {
        QSqlQuery q(base);
        q.prepare(QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = ?"));
        q.addBindValue(clave);
        if (!q.exec() || !q.next()) return QString();
        return q.value(0).toString();
    });
}

}  // namespace DB_Functions
