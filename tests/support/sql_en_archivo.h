#pragma once
// One statement run straight on a database file of a test, apart from the program's layer
// (which keeps the lists read-only and holds its own connections).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

inline void ejecutar_en_archivo(const QString& archivo, const QString& sql) {
    const QString nombre = QUuid::createUuid().toString();
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(archivo);
        ASSERT_TRUE(base.open());
        QSqlQuery q(base);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(nombre);
}
