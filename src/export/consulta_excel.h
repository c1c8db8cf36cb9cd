#pragma once
// A query an export reads once from its first row to its last, without keeping the rows
// (a search can hold a million articles), and the count of its rows asked beforehand. The
// values are bound; the rows come straight from the engine; every failure throws
// ErrorBaseDatos.
#include <QString>
#include <QVariant>
#include <memory>

#include "core/db_functions.h"
#include "core/sentencia_sqlite.h"

namespace Export_Excel {

class ConsultaAdelante {
public:
    ConsultaAdelante(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores = {});
    // On a connection the caller keeps open (and closes).
    ConsultaAdelante(DB_Functions::Conexion& conexion, const QString& sql, const DB_Functions::Parametros& valores = {});
    ~ConsultaAdelante();
    ConsultaAdelante(const ConsultaAdelante&) = delete;
    ConsultaAdelante& operator=(const ConsultaAdelante&) = delete;

    // Moves to the next row (the first at the first call); false after the last.
    bool siguiente();
    int campos() const { return campos_; }
    // A Null value is a null QVariant.
    QVariant valor(int indice) const { return DB_Functions::valor_columna(sentencia_->s(), indice); }
    // The engine's statement on its current row, for reading a column in its own form.
    sqlite3_stmt* s() const { return sentencia_->s(); }

private:
    void abrir(const QString& sql, const DB_Functions::Parametros& valores);
    DB_Functions::Conexion propia_;
    DB_Functions::Conexion* conexion_ = &propia_;
    std::unique_ptr<DB_Functions::SentenciaSqlite> sentencia_;
    int campos_ = 0;
    bool terminada_ = false;
};

// The rows `sql` gives ("SELECT COUNT(*) FROM (sql)").
qint64 contar_filas(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores = {});
qint64 contar_filas(DB_Functions::Conexion& conexion, const QString& sql, const DB_Functions::Parametros& valores = {});

}  // namespace Export_Excel
