#pragma once
// A query an export reads once from its first row to its last, without keeping the rows
// (a search can hold a million articles), and the count of its rows asked beforehand. The
// values are bound; every failure throws ErrorBaseDatos.
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/db_functions.h"

namespace Export_Excel {

class ConsultaAdelante {
public:
    ConsultaAdelante(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores = {});
    ~ConsultaAdelante();
    ConsultaAdelante(const ConsultaAdelante&) = delete;
    ConsultaAdelante& operator=(const ConsultaAdelante&) = delete;

    // Moves to the next row (the first at the first call); false after the last.
    bool siguiente();
    int campos() const { return campos_; }
    // A Null value is a null QVariant.
    QVariant valor(int indice) const { return query_.isNull(indice) ? QVariant() : query_.value(indice); }

private:
    DB_Functions::Conexion conexion_;
    QSqlQuery query_;
    int campos_ = 0;
};

// The rows `sql` gives ("SELECT COUNT(*) FROM (sql)").
qint64 contar_filas(const QString& selector, const QString& sql, const DB_Functions::Parametros& valores = {});

}  // namespace Export_Excel
