#pragma once
// A working folder with a small lists database for pricing cart lines, and the margin and
// discount rules that go with it.
#include <QList>
#include <QStringList>

#include "pricelists/reglas_precio.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"

class ListasCarritosPrueba : public BasesDemo {
public:
    ListasCarritosPrueba() {
        crear_base_listas({
            QStringLiteral("DELETE FROM xls_listas"),
            fila(1, "Ferro", "Herr", "P1", "Pinza", "100", "1"),
            fila(2, "Ferro", "Herr", "D1", "Taladro", "10", "2"),
            fila(3, "Luz", "Ilum", "L1", "Lámpara de otra descripción", "50", "1"),
            fila(4, "Ferro", "Herr", "R1", "Repetido uno", "5", "1"),
            fila(5, "Ferro", "Herr", "R1", "Repetido dos", "6", "1"),
            fila(6, "Ferro", "Herr", "Z1", "Sin precio", "0", "1"),
            fila(7, "Luz", "Ilum", "H1", "Media alícuota", "100", "101"),
            fila(8, "Cadena", "Cad", "C1", "Encadenado", "100", "1"),
            fila(9, "Ferro", "Herr", "N1", "Precio nulo", "NULL", "1"),
        });
    }

    // Ferro's whole list: 10 % off, 50 % margin; Luz's article L1 (named by an older
    // description): no discount, 100 % margin; Cadena's group: chains 10+5 on both.
    static QList<Tab_Listas::FilaRegla> reglas() {
        return {
            {QStringLiteral("Ferro"), Tab_Listas::kGrupoGeneral, QString(), QStringLiteral("10"), QStringLiteral("50")},
            {QStringLiteral("Luz"), QStringLiteral("Ilum"), QString::fromUtf8("L1 - Lámpara vieja"), QStringLiteral("0"), QStringLiteral("100")},
            {QStringLiteral("Cadena"), QStringLiteral("Cad"), Tab_Listas::kTodosLosArticulos, QStringLiteral("10+5"), QStringLiteral("10+5")},
        };
    }

    // Makes the lists file unreadable.
    void romper_listas() const { escribir(QStringLiteral("Brisolvek.zvqadb"), QByteArray(4096, 'x')); }

private:
    static QString fila(int id, const char* proveedor, const char* grupo, const char* codigo, const char* descripcion, const char* precio,
                        const char* moneda) {
        return QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Precio, Moneda) VALUES (%1, '%2', '%3', '%4', '%5', %6, '%7')")
            .arg(id)
            .arg(QString::fromUtf8(proveedor), QString::fromUtf8(grupo), QString::fromUtf8(codigo), QString::fromUtf8(descripcion),
                 QString::fromUtf8(precio), QString::fromUtf8(moneda));
    }
};
