#pragma once
// A working folder with a small lists database of four suppliers with known prices (pesos
// and dollars, a Null price, articles priced per pack through the units table) and the
// price-control marks each test writes: groups of a sentinel and its witnesses.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db_functions.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"

namespace control_precios_prueba {

// One mark: supplier and code.
using Articulo = QPair<QString, QString>;

// A sentinel with its witnesses; without a sentinel the witnesses point at a mark that does
// not exist.
struct Grupo {
    std::optional<Articulo> centinela;
    QList<Articulo> testigos;
    QString descripcion_centinela;  // the mark's own description
};

class BaseControlPrecios : public BasesDemo {
public:
    BaseControlPrecios() {
        QStringList sentencias{QStringLiteral("DELETE FROM xls_listas"), QStringLiteral("DELETE FROM xls_Proveedores")};
        for (const char* p : {"Acme", "Beta", "D''Alva", "Gamma", "Sin Marcas"})
            sentencias << QStringLiteral("INSERT INTO xls_Proveedores (Proveedor) VALUES ('%1')").arg(QString::fromUtf8(p));
        struct Fila {
            const char* proveedor;
            const char* codigo;
            const char* precio;
            const char* moneda;
        };
        const Fila filas[] = {
            {"Acme", "A100", "100", "1"},  {"Acme", "A60", "60", "1"},   {"Acme", "A0", "0", "1"},     {"Acme", "AUSD", "2", "2"},
            {"Acme", "A10", "10", "1"},    {"Acme", "A1000", "1000", "1"}, {"Beta", "B100", "100", "1"}, {"Beta", "B50", "50", "1"},
            {"Beta", "B40", "40", "101"},  {"Beta", "B20U0", "20", "1"}, {"Beta", "B12", "12", "1"},   {"Beta", "B900", "900", "1"},
            {"Gamma", "G80", "80", "1"},   {"Gamma", "GNULL", "NULL", "1"}, {"Gamma", "G30U6", "30", "1"}, {"D''Alva", "D55", "55", "1"},
        };
        int id = 0;
        for (const Fila& f : filas)
            sentencias << QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, "
                                         "Observaciones, FechaLista, UnidaddeMedida) VALUES (%1, '%2', 'Caños', '%3', 'Lista %3', '', %4, "
                                         "'%5', '', '10/03/2025', 'Unidad')")
                              .arg(++id)
                              .arg(QString::fromUtf8(f.proveedor), QString::fromUtf8(f.codigo), QString::fromUtf8(f.precio),
                                   QString::fromUtf8(f.moneda));
        crear_base_listas(sentencias);
        // Per unit: B20U0 claims 0 units, G30U6 comes in packs of 6, GSIN has a units row but
        // no list row.
        for (const char* sql : {"INSERT INTO Brisolvek_unidades_articulo (Proveedor, Codigo, Unidades) VALUES ('Beta', 'B20U0', 0)",
                                "INSERT INTO Brisolvek_unidades_articulo (Proveedor, Codigo, Unidades) VALUES ('Gamma', 'G30U6', 6)",
                                "INSERT INTO Brisolvek_unidades_articulo (Proveedor, Codigo, Unidades) VALUES ('Gamma', 'GSIN', 2)"})
            DB_Functions::ejecutar_sql(QString::fromUtf8(sql), QStringLiteral("internal"));
    }

    // Replaces every mark with these groups, written in order.
    static void marcar(const QList<Grupo>& grupos) {
        DB_Functions::Transaccion t(QStringLiteral("internal"));
        t.ejecutar(QStringLiteral("DELETE FROM Brisolvek_articulos_testigo"));
        const QString insertar =
            QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Descripcion, Tipo, ID_Testigo) VALUES (?, ?, ?, ?, ?)");
        for (const Grupo& g : grupos) {
            qint64 centinela = 99999;
            if (g.centinela) {
                t.ejecutar(insertar, {g.centinela->first, g.centinela->second, g.descripcion_centinela, QStringLiteral("C"), QVariant()});
                centinela = t.ultimo_id();
            }
            for (const Articulo& a : g.testigos) t.ejecutar(insertar, {a.first, a.second, QString(), QStringLiteral("T"), centinela});
        }
        t.confirmar();
    }
};

}  // namespace control_precios_prueba
