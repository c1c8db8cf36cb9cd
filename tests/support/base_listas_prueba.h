#pragma once
// Writes a small lists database "Brisolvek.zvqadb" into the working folder, straight
// through the engine with the program's text comparison, for tests of code that reads it.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <stdexcept>

#include "core/carpetas.h"
#include "core/comparacion_texto.h"
#include "core/db_functions.h"

// Runs each statement in turn on a new (or existing) lists database file.
inline void crear_base_listas(const QStringList& sentencias) {
    const QString nombre = QStringLiteral("prueba_listas_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(Carpetas::ruta_programa(QStringLiteral("Brisolvek.zvqadb")));
        if (!base.open()) throw std::runtime_error(base.lastError().text().toStdString());
        // The indexes it writes are ordered as the program compares their texts (a text with
        // "Ñ" sorts by its letter, not by its bytes): an index ordered otherwise would make
        // the program's look-ups through it miss rows.
        Comparacion_Texto::registrar(DB_Functions::manejador_sqlite(base));
        for (const QString& sql : sentencias) {
            QSqlQuery q(base);
            if (!q.exec(sql)) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        }
        base.close();
    }
    QSqlDatabase::removeDatabase(nombre);
}
