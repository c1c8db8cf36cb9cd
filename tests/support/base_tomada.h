#pragma once
// The customer database held by another program: a connection of its own inside an
// exclusive transaction while the object lives (check `tomada`), released at the end.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "core/db_functions.h"

class BaseTomadaPorOtroPrograma {
public:
    BaseTomadaPorOtroPrograma() {
        QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kNombre);
        otro.setDatabaseName(DB_Functions::cadena_conexion_clientes());
        tomada_ = otro.open() && QSqlQuery(otro).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~BaseTomadaPorOtroPrograma() {
        {
            QSqlDatabase otro = QSqlDatabase::database(kNombre, false);
            otro.rollback();
            otro.close();
        }
        QSqlDatabase::removeDatabase(kNombre);
    }
    BaseTomadaPorOtroPrograma(const BaseTomadaPorOtroPrograma&) = delete;
    BaseTomadaPorOtroPrograma& operator=(const BaseTomadaPorOtroPrograma&) = delete;

    bool tomada() const { return tomada_; }

private:
    static inline const QString kNombre = QStringLiteral("otro programa");
    bool tomada_ = false;
};
