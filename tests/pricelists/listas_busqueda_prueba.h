/*
 * Builds the databases a search test runs against, then keeps them alive for the length of the
 * test. The constructor fills the lists tables through SQL text, mostly made by fila(), and then
 * inserts marks, a pending order and a unit count that point at those articles by supplier and
 * code. A test can call tocar_listas() to make the lists file look newer without altering its
 * rows. The destructor waits on the search index before the base class is torn down.
 */
#pragma once
// A working folder with a small lists database of tricky texts (ñ/Ñ, accents, quotes,
// brackets, "%", "_", missing values, a repeated code, an article without code or price)
// and the shop's marks and orders on some of its articles.
#include <QDateTime>
#include <QFile>
#include <QStringList>

#include "core/db_functions.h"
#include "pricelists/indice_busqueda.h"
#include "support/base_listas_prueba.h"
#include "support/bases_demo.h"

// Declare it ahead of the members that use the databases, as AccionesListasTest does: members are
// destroyed in reverse order, so this one goes last.
class ListasBusquedaPrueba : public BasesDemo {
public:
    ListasBusquedaPrueba() {
        // The two deletes come first, so the tables hold just these rows and tests can rely on the
        // IDs 1 to 10. Article 6 is written out because fila() quotes the brand, date and unit and
        // so cannot store NULL in them.
        crear_base_listas({
            QStringLiteral("DELETE FROM xls_listas"),
            QStringLiteral("DELETE FROM xls_listas_viejos"),
            fila(1, "Ñandú SA", "Caños", "A1", "Caño de cobre 1/2\"", "Ñandú", "100.125", "1", "''"),
            fila(2, "Ñandú SA", "Caños", "A2", "CAÑO DE COBRE 3/4\"", "Ñandú", "200", "101", "NULL"),
            fila(3, "Ferro", "Herramientas", "B1", "Llave D''Angelo [x]", "Bahco", "50.375", "2", "'oferta 50%'"),
            fila(4, "Ferro", "Herramientas", "B1", "Llave repetida", "Bahco", "60", "2", "''"),
            fila(5, "Ferro", "Herramientas", "", "Pinza sin código", "Bahco", "0", "1", "'a_b'"),
            QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, Observaciones, FechaLista, "
                           "UnidaddeMedida) VALUES (6, 'Luz', 'Iluminación', 'C1', 'Lámpara LED 9 W', NULL, NULL, 'X', NULL, NULL, NULL)"),
            fila(7, "Luz", "Iluminación", "C2", "lampara led 12 W", "Philips", "30", "1", "''"),
            fila(8, "Luz", "Iluminación", "C3", "Tubo LED 50%", "Philips", "40", "1", "''"),
            fila(9, "Luz", "Iluminación", "C4", "Cable [unipolar]", "Sica", "10", "1", "'uso_general'"),
            fila(10, "Luz", "Iluminación", "C5", "Cable unipolar", "Sica", "11", "1", "''"),
            QStringLiteral("INSERT INTO xls_listas_viejos (Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, FechaLista) "
                           "VALUES ('Ferro', 'Herramientas viejas', '', 'Pinza vieja', 'Bahco', 123.456, '1', '01/02/2024')"),
        });
        // Supplier and code are the link to an article, so the mark on Ferro B1 matches both rows
        // 3 and 4.
        for (const char* sql : {
                 "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C3', 'F')",
                 "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Luz', 'C3', 'C')",
                 "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ferro', 'B1', 'F')",
                 "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo) VALUES ('Ñandú SA', 'A2', 'T')",
                 "INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo, Descripcion) VALUES ('Luz', 'C5', 'U', 'el preferido del 50%')",
                 "INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Grupo, Estado) "
                 "VALUES ('Luz', 'C2', 'lampara led 12 W', 'Iluminación', 'Pedido Pendiente')",
                 "INSERT INTO Brisolvek_unidades_articulo (Proveedor, Codigo, Unidades) VALUES ('Luz', 'C5', 12)",
             })
            DB_Functions::ejecutar_sql(QString::fromUtf8(sql), QStringLiteral("internal"));
    }
    ~ListasBusquedaPrueba() { Tab_Listas::Indice_Busqueda::esperar(); }

    // Marks the lists file as changed (a newer modification time).
    void tocar_listas() const {
        QFile f(archivo(DB_Functions::kArchivoListas));
        // ReadWrite keeps the contents; WriteOnly alone would truncate the database.
        f.open(QIODevice::ReadWrite);
        // Five seconds ahead, so the time differs even from a file written a moment ago.
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }

private:
    // `precio` and `observaciones` go in unquoted, so callers pass NULL or bring their own quotes;
    // the other texts are quoted here and need apostrophes doubled, as in D''Angelo.
    static QString fila(int id, const char* proveedor, const char* grupo, const char* codigo, const char* descripcion, const char* marca,
                        const char* precio, const char* moneda, const char* observaciones) {
        // The eight texts go in through a single arg() call, which does not rescan what it
        // inserts, so a "%" inside a text such as 'oferta 50%' is never taken for a placeholder.
        return QStringLiteral("INSERT INTO xls_listas (ID, Proveedor, Grupo, Codigo, Descripcion, Marca, Precio, Moneda, Observaciones, FechaLista, "
                              "UnidaddeMedida) VALUES (%1, '%2', '%3', '%4', '%5', '%6', %7, '%8', %9, '10/03/2025', 'Unidad')")
            .arg(id)
            .arg(QString::fromUtf8(proveedor), QString::fromUtf8(grupo), QString::fromUtf8(codigo), QString::fromUtf8(descripcion),
                 QString::fromUtf8(marca), QString::fromUtf8(precio), QString::fromUtf8(moneda), QString::fromUtf8(observaciones));
    }
};
