// Restoring a backup made by the export itself: every table category in both modes, the
// identity rules (null-safe), sales with their lines, re-pointed links, all-or-nothing on a
// failing statement, the refusal of files that are no backup of this layout, the kept keys
// of the configuration restore, and the dialog's enabling, modes and counter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QJsonObject>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <optional>

#include "accounts/tab_pagos_almacen.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/nota_credito.h"
#include "settings/archivo_backup.h"
#include "settings/frmbackuprestore.h"
#include "settings/restauracion_backup.h"
#include "support/base_tomada.h"
#include "support/bases_demo.h"
#include "support/cajas_reales.h"
#include "support/textos_de_avance.h"
#include "support/dialogos_guion.h"
#include "support/egresos_prueba.h"
#include "support/ayudas_prueba.h"
#include "support/limites_prueba.h"

using Restauracion_Backup::Modo;

namespace {

void ejecutar(const QString& sentencia) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(sentencia, t("internal"))) << sentencia.toStdString();
}
void sql_lista(const QStringList& sentencias) {
    for (const QString& s : sentencias) ejecutar(s);
}

// The rows of a one-column query, sorted.
QStringList filas(const QString& consulta) {
    const DB_Functions::Filas f = DB_Functions::obtener_filas(consulta, t("internal"));
    QStringList valores;
    for (int i = 0; i < f.cantidad_filas(); ++i) valores << DB_Functions::texto_o_vacio(f.valor(0, i));
    std::sort(valores.begin(), valores.end());
    return valores;
}
QString valor(const QString& consulta) { return DB_Functions::obtener_valor(consulta, t("internal")); }

// Changes a backup file directly (to make it damaged or of an older layout).
void modificar(const QString& archivo, const QString& sentencia) {
    const QString nombre = t("modificar_backup");
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(t("QSQLITE"), nombre);
        base.setDatabaseName(archivo);
        ASSERT_TRUE(base.open());
        QSqlQuery q(base);
        ASSERT_TRUE(q.exec(sentencia)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(nombre);
}

// The statements and commits of the customer database's kept connection as the engine runs
// them: the restore takes that connection once the listener lets it go.
class EscuchaDelMotor {
public:
    EscuchaDelMotor() {
        DB_Functions::Conexion conexion;
        conexion.abrir(t("internal"));
        base_ = DB_Functions::manejador_sqlite(conexion.base());
        sqlite3_trace_v2(base_, SQLITE_TRACE_STMT, &EscuchaDelMotor::sentencia, this);
        sqlite3_commit_hook(base_, &EscuchaDelMotor::confirmacion, this);
    }
    ~EscuchaDelMotor() {
        sqlite3_trace_v2(base_, 0, nullptr, nullptr);
        sqlite3_commit_hook(base_, nullptr, nullptr);
    }
    EscuchaDelMotor(const EscuchaDelMotor&) = delete;
    EscuchaDelMotor& operator=(const EscuchaDelMotor&) = delete;

    QStringList sentencias;
    std::function<void()> al_ejecutar;
    std::function<void()> al_confirmar;

    // The statements that name any of `nombres`.
    QStringList que_nombran(const QStringList& nombres) const {
        QStringList halladas;
        for (const QString& s : sentencias)
            for (const QString& n : nombres)
                if (s.contains(n, Qt::CaseInsensitive)) {
                    halladas << s;
                    break;
                }
        return halladas;
    }

private:
    static int sentencia(unsigned, void* yo, void*, void* sql) {
        auto* e = static_cast<EscuchaDelMotor*>(yo);
        e->sentencias << QString::fromUtf8(static_cast<const char*>(sql));
        if (e->al_ejecutar) e->al_ejecutar();
        return 0;
    }
    static int confirmacion(void* yo) {
        auto* e = static_cast<EscuchaDelMotor*>(yo);
        if (e->al_confirmar) e->al_confirmar();
        return 0;
    }
    sqlite3* base_ = nullptr;
};

// A working folder with the demo databases, a configuration and a folder for backups.
struct Tienda {
    Tienda() {
        bases.escribir(t("Config.zvqa"), "[PARAMETROS]\r\nIF_CUIT=111\r\n");
        QDir(bases.ruta()).mkpath(t("copias"));
    }
    QString exportar(const QString& nombre = t("Backup_Brisolvek_20250101.zvqabup")) {
        const QString ruta = bases.archivo(t("copias/") + nombre);
        Backup_Brisolvek::escribir_backup(Carpetas::ruta_programa(DB_Functions::kArchivoClientes),
                                          Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion()), ruta);
        return ruta;
    }
    BasesDemo bases;
    DialogosGuion dialogos;
};

struct CasoCategoria {
    const char* nombre;
    const char* consulta;
    QStringList semilla;      // before the backup
    QStringList cambio;       // after it
    QStringList sobreescrito; // the rows after an overwrite
    QStringList agregado;     // the rows after an append
};

TEST(RestauracionBackup, CadaCategoriaEnAmbosModos) {
    const CasoCategoria casos[] = {
        {"Brisolvek_clientes",
         "SELECT Nombre || '|' || IFNULL(CUIT, '∅') || '|' || IFNULL(EMAIL, '') FROM Brisolvek_clientes",
         {"DELETE FROM Brisolvek_clientes",
          "INSERT INTO Brisolvek_clientes (Nombre, CUIT, EMAIL, TELEFONO) VALUES ('Ana', '20-1', 'ana@x.com', '555')",
          "INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Beto', '')",
          "INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Caro', NULL)"},
         {"DELETE FROM Brisolvek_clientes", "INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Ana nueva', '20-1')"},
         // The e-mail and phone come back with the client.
         {"Ana|20-1|ana@x.com", "Beto||", "Caro|∅|"},
         // Ana is known by her CUIT; Beto and Caro have none and no current client lacks one.
         {"Ana nueva|20-1|", "Beto||", "Caro|∅|"}},
        {"Brisolvek_pedidos",
         "SELECT Codigo || '|' || IFNULL(Marca, '∅') || '|' || Estado FROM Brisolvek_pedidos",
         {"DELETE FROM Brisolvek_pedidos",
          "INSERT INTO Brisolvek_pedidos (Codigo, Marca, Descripcion, Precio, Proveedor, Cantidad, unidaddemedida, Estado, Fecha) "
          "VALUES ('A1', 'M', 'd', 1.5, 'P', 2, 'u', 'Pedido Pendiente', '10/01/2025')",
          "INSERT INTO Brisolvek_pedidos (Codigo, Marca, Estado) VALUES ('A2', 'M', 'Pedido')",
          "INSERT INTO Brisolvek_pedidos (Codigo, Marca, Estado) VALUES ('A3', 'M', 'Entregado')",
          // An empty brand is the same line as an empty brand.
          "INSERT INTO Brisolvek_pedidos (Codigo, Marca, Descripcion, Estado) VALUES ('A4', NULL, 'd', 'Pedido Pendiente')"},
         {"DELETE FROM Brisolvek_pedidos WHERE Codigo <> 'A4'"},
         {"A1|M|Pedido Pendiente", "A2|M|Pedido", "A3|M|Entregado", "A4|∅|Pedido Pendiente"},
         {"A1|M|Pedido Pendiente", "A4|∅|Pedido Pendiente"}},
        {"Brisolvek_unidades_articulo",
         "SELECT Codigo || '|' || Proveedor || '|' || Unidades FROM Brisolvek_unidades_articulo",
         {"DELETE FROM Brisolvek_unidades_articulo",
          "INSERT INTO Brisolvek_unidades_articulo (Codigo, Proveedor, Unidades) VALUES ('C1', 'P1', 2)",
          "INSERT INTO Brisolvek_unidades_articulo (Codigo, Proveedor, Unidades) VALUES ('C2', 'P1', 3)"},
         {"DELETE FROM Brisolvek_unidades_articulo WHERE Codigo = 'C2'", "UPDATE Brisolvek_unidades_articulo SET Unidades = 5"},
         {"C1|P1|2.0", "C2|P1|3.0"},
         {"C1|P1|5.0", "C2|P1|3.0"}},
        {"Brisolvek_articulos_testigo",
         "SELECT Codigo || '|' || Tipo FROM Brisolvek_articulos_testigo",
         {"DELETE FROM Brisolvek_articulos_testigo",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x1', 'p', 'C')",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x2', 'p', 'T')",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x3', 'p', 'F')"},
         {"DELETE FROM Brisolvek_articulos_testigo WHERE Codigo = 'x2'",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x1', 'p', 'U')",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x4', 'p', 'F')"},
         // The favourites stay as they are now.
         {"x1|C", "x2|T", "x3|F", "x4|F"},
         // x1 is already marked (as a comment): any other kind of mark counts.
         {"x1|C", "x1|U", "x2|T", "x3|F", "x4|F"}},
        {"Brisolvek_articulos_favorito",
         "SELECT Codigo || '|' || Tipo FROM Brisolvek_articulos_testigo",
         {"DELETE FROM Brisolvek_articulos_testigo",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x1', 'p', 'F')",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x2', 'p', 'F')",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x3', 'p', 'C')"},
         {"DELETE FROM Brisolvek_articulos_testigo WHERE Codigo = 'x2'",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x2', 'p', 'T')",
          "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x9', 'p', 'F')"},
         {"x1|F", "x2|F", "x2|T", "x3|C"},
         {"x1|F", "x2|F", "x2|T", "x3|C", "x9|F"}},
        {"Brisolvek_custom",
         "SELECT Proveedor || '|' || Codigo || '|' || Descripcion FROM Brisolvek_listas_custom",
         {"DELETE FROM Brisolvek_listas_custom",
          "INSERT INTO Brisolvek_listas_custom (Proveedor, Codigo, Descripcion) VALUES ('P1', 'C1', 'uno')",
          "INSERT INTO Brisolvek_listas_custom (Proveedor, Codigo, Descripcion) VALUES ('P1', 'C2', 'dos')"},
         {"DELETE FROM Brisolvek_listas_custom WHERE Codigo = 'C2'", "UPDATE Brisolvek_listas_custom SET Descripcion = 'cambiado'"},
         {"P1|C1|uno", "P1|C2|dos"},
         {"P1|C1|cambiado", "P1|C2|dos"}},
        {"Brisolvek_Pagos",
         "SELECT TIPO || '|' || Proveedor FROM Brisolvek_Pagos",
         {"DELETE FROM Brisolvek_Pagos", "INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, Total_Pago) VALUES ('Pago', 'Uno', '10')",
          "INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, Total_Pago) VALUES ('Pago', 'Dos', '20')",
          // Two expenses alike, of one day: two records.
          "INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, Total_Pago, Fecha) VALUES ('Gasto', 'Cuatro', '5', '2025-01-10')",
          "INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, Total_Pago, Fecha) VALUES ('Gasto', 'Cuatro', '5', '2025-01-10')"},
         {"DELETE FROM Brisolvek_Pagos WHERE Proveedor = 'Dos' OR ID = (SELECT max(ID) FROM Brisolvek_Pagos WHERE Proveedor = 'Cuatro')",
          "INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, Total_Pago) VALUES ('Factura', 'Tres', '30')"},
         {"Gasto|Cuatro", "Gasto|Cuatro", "Pago|Dos", "Pago|Uno"},
         // What the shop holds is not added again; the second of the alike expenses comes back.
         {"Factura|Tres", "Gasto|Cuatro", "Gasto|Cuatro", "Pago|Dos", "Pago|Uno"}},
        // The catalogues are only ever overwritten; an append runs nothing.
        {"Brisolvek_descuentos",
         "SELECT Proveedor || '|' || Grupo || '|' || Ganancia || '|' || Articulo FROM Brisolvek_descuentos",
         {"DELETE FROM Brisolvek_descuentos",
          "INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Ganancia, Descuento, Borrable, Articulo) VALUES ('P1', 'G1', '10', '5', "
          "'1', 'A1')"},
         {"UPDATE Brisolvek_descuentos SET Ganancia = '99'"},
         {"P1|G1|10|A1"},
         {"P1|G1|99|A1"}},
        {"Brisolvek_FormasDePago",
         "SELECT Forma_de_Pago || '|' || IFNULL(Recargo, '') FROM Brisolvek_FormasDePago",
         {"DELETE FROM Brisolvek_FormasDePago",
          "INSERT INTO Brisolvek_FormasDePago (Forma_de_Pago, Descripcion, Recargo) VALUES ('Efectivo', 'e', 0)"},
         {"INSERT INTO Brisolvek_FormasDePago (Forma_de_Pago, Descripcion, Recargo) VALUES ('Vale', 'v', 3)"},
         {"Efectivo|0.0"},
         {"Efectivo|0.0", "Vale|3.0"}},
        {"Brisolvek_DestinosDePago",
         "SELECT Destino_de_Pago FROM Brisolvek_DestinosDePago",
         {"DELETE FROM Brisolvek_DestinosDePago", "INSERT INTO Brisolvek_DestinosDePago (Destino_de_Pago, Descripcion) VALUES ('Caja', 'c')"},
         {"DELETE FROM Brisolvek_DestinosDePago"},
         {"Caja"},
         {}},
    };
    for (const CasoCategoria& c : casos) {
        for (const Modo modo : {Modo::Sobreescribir, Modo::Agregar}) {
            const std::string nombre = std::string(c.nombre) + (modo == Modo::Sobreescribir ? " sobreescribir" : " agregar");
            SCOPED_TRACE(nombre);
            Tienda tienda;
            sql_lista(c.semilla);
            const QString backup = tienda.exportar();
            sql_lista(c.cambio);
            Restauracion_Backup::restaurar_tablas(backup, {{t(c.nombre), modo}});
            QStringList esperado = modo == Modo::Sobreescribir ? c.sobreescrito : c.agregado;
            std::sort(esperado.begin(), esperado.end());
            EXPECT_EQ(filas(t(c.consulta)), esperado);
            EXPECT_TRUE(tienda.dialogos.llamadas.isEmpty());
            // A second append finds everything there already.
            if (modo == Modo::Agregar) {
                Restauracion_Backup::restaurar_tablas(backup, {{t(c.nombre), modo}});
                EXPECT_EQ(filas(t(c.consulta)), esperado) << "segunda vez";
            }
        }
    }
}

// Sales: a header is known by seven columns, an empty one matching an empty one; only the
// headers a restore inserts get lines; the columns later layouts added travel too, and a
// backup of a layout without them restores them empty.
TEST(RestauracionBackup, VentasConSusLineas) {
    const QString consulta = t("SELECT f.nro_ticket || '|' || IFNULL(f.Total, '') || '|' || IFNULL(f.NOTAS, '') || '|' || "
                               "IFNULL(f.Recargo, '') || '|' || (SELECT count(*) || '/' || IFNULL(sum(i.venta_siva), 0) || '/' || "
                               "IFNULL(sum(i.Unidades_por_precio), '') FROM Brisolvek_factura_items i WHERE i.Factura_Id = f.ID) "
                               "FROM Brisolvek_facturas f");
    // A sale with notes is also one priced with a surcharge of 10 and 12 units per price.
    const auto venta = [](int ticket, const char* cuit, int lineas, const char* notas) {
        const QString c = cuit ? QStringLiteral("'%1'").arg(QString::fromUtf8(cuit)) : QStringLiteral("NULL");
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, CUIT, carro, maquina, nro_ticket, insert_timestamp, "
                           "forma_de_pago, Total, NOTAS, Recargo) VALUES ('01/01/2025 10:00:00', 'B', '0001', %1, 'Carrito 1', 'caja', %2, "
                           "'202501011000', 'Efectivo', 100, %3, %4)")
                .arg(c)
                .arg(ticket)
                .arg(notas ? QStringLiteral("'%1'").arg(QString::fromUtf8(notas)) : QStringLiteral("NULL"))
                .arg(notas ? QStringLiteral("10") : QStringLiteral("NULL")));
        const QString id = valor(QStringLiteral("SELECT max(ID) FROM Brisolvek_facturas"));
        for (int l = 0; l < lineas; ++l)
            ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Codigo, cantidad, venta_siva, "
                                    "Unidades_por_precio) VALUES (%1, %2, 'art', 1, 1, %3)")
                    .arg(id)
                    .arg(l)
                    .arg(notas ? QStringLiteral("12") : QStringLiteral("NULL")));
    };
    const auto preparar = [&](Tienda& tienda) {
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        ejecutar(t("DELETE FROM Brisolvek_factura_items"));
        venta(10, "20-1", 2, nullptr);
        venta(11, nullptr, 1, "nota 11");  // no CUIT: an empty identity column
        venta(14, "20-4", 3, "nota 14");
        const QString backup = tienda.exportar();
        ejecutar(t("DELETE FROM Brisolvek_factura_items WHERE Factura_Id IN (SELECT ID FROM Brisolvek_facturas WHERE nro_ticket = 14)"));
        ejecutar(t("DELETE FROM Brisolvek_facturas WHERE nro_ticket = 14"));
        venta(13, "20-3", 1, nullptr);
        ejecutar(t("UPDATE Brisolvek_facturas SET Total = 999 WHERE nro_ticket = 10"));
        return backup;
    };
    {
        SCOPED_TRACE("agregar");
        Tienda tienda;
        const QString backup = preparar(tienda);
        for (int vez = 0; vez < 2; ++vez) {
            Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), Modo::Agregar}});
            // Ticket 10 keeps its current total; 11 is neither doubled nor given its lines twice.
            EXPECT_EQ(filas(consulta), QStringList({"10|999.0|||2/2.0/", "11|100.0|nota 11|10.0|1/1.0/12.0", "13|100.0|||1/1.0/",
                                                    "14|100.0|nota 14|10.0|3/3.0/36.0"}))
                << "vez " << vez;
        }
    }
    {
        SCOPED_TRACE("sobreescribir");
        Tienda tienda;
        const QString backup = preparar(tienda);
        Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), Modo::Sobreescribir}});
        EXPECT_EQ(filas(consulta), QStringList({"10|100.0|||2/2.0/", "11|100.0|nota 11|10.0|1/1.0/12.0", "14|100.0|nota 14|10.0|3/3.0/36.0"}));
        EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_factura_items")), t("6"));
    }
    {
        SCOPED_TRACE("copia de antes de guardar el recargo y las unidades");
        Tienda tienda;
        const QString backup = preparar(tienda);
        modificar(backup, t("ALTER TABLE Brisolvek_facturas DROP COLUMN Recargo"));
        modificar(backup, t("ALTER TABLE Brisolvek_factura_items DROP COLUMN Unidades_por_precio"));
        Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), Modo::Sobreescribir}});
        EXPECT_EQ(filas(consulta), QStringList({"10|100.0|||2/2.0/", "11|100.0|nota 11||1/1.0/", "14|100.0|nota 14||3/3.0/"}));
        EXPECT_TRUE(tienda.dialogos.llamadas.isEmpty());
    }
}

// Saved carts keep one reference each: an append leaves out a backup's cart under a reference
// the shop's file holds (that cart, saved again since); a backup from before the rule holding
// two carts under one reference ends with the oldest cart under it and each other one under
// "-2", "-3"…; carts without a reference stay as they are, and the rule holds again afterwards.
TEST(RestauracionBackup, CarritosGuardadosConLaMismaReferencia) {
    const auto carrito = [](int ticket, const char* referencia) {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, "
                                "tipo, nro_referencia) VALUES ('01/01/2025 10:00:00', 'B', '0001', 'Carrito 1', 'caja', %1, "
                                "'202501011000', 'Carrito', %2)")
                     .arg(ticket)
                     .arg(referencia ? QStringLiteral("'%1'").arg(QString::fromUtf8(referencia)) : QStringLiteral("NULL")));
    };
    struct Caso {
        const char* nombre;
        Modo modo;
        QList<std::pair<int, const char*>> en_el_backup;
        QList<std::pair<int, const char*>> despues;  // saved by the shop after the backup
        QStringList carritos;                         // ticket|reference after the restore, by ID
    };
    const Caso casos[] = {
        {"agregado bajo la referencia de un carrito de la tienda", Modo::Agregar, {{1, "250101-100000"}, {2, "250101-110000"}},
         {{3, "250101-100000"}},
         {"2|250101-110000", "3|250101-100000"}},  // the shop's own cart is the one under it
        {"backup de antes de la regla, sobreescrito", Modo::Sobreescribir,
         {{1, "250101-100000"}, {2, "250101-100000"}, {3, "250101-100000-2"}, {4, "250101-100000"}, {5, nullptr}, {6, nullptr}},
         {},
         {"1|250101-100000", "2|250101-100000-3", "3|250101-100000-2", "4|250101-100000-4", "5|", "6|"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        // The shop's file as an earlier version left it: no rule yet.
        ejecutar(t("DROP INDEX IF EXISTS idx_facturas_referencia_carrito"));
        for (const auto& [ticket, referencia] : c.en_el_backup) carrito(ticket, referencia);
        const QString backup = tienda.exportar();
        if (c.modo == Modo::Agregar) ejecutar(t("DELETE FROM Brisolvek_facturas"));
        for (const auto& [ticket, referencia] : c.despues) carrito(ticket, referencia);
        // The shop's file is under the rule by the time it restores.
        Esquema_Clientes::crear_referencia_unica_carritos();
        Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), c.modo}});
        const DB_Functions::Filas f = DB_Functions::obtener_filas(
            t("SELECT nro_ticket || '|' || IFNULL(nro_referencia, '') FROM Brisolvek_facturas ORDER BY nro_ticket"), t("internal"));
        QStringList carritos;
        for (int i = 0; i < f.cantidad_filas(); ++i) carritos << DB_Functions::texto_o_vacio(f.valor(0, i));
        EXPECT_EQ(carritos, c.carritos);
        // The rule holds again: another cart under a reference in use is refused.
        EXPECT_FALSE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_facturas (nro_ticket, tipo, nro_referencia) VALUES "
                                                  "(9, 'Carrito', '250101-100000')"),
                                                t("internal")));
    }
}

// A saved document a sale replaced (a saved cart, a sale stored without its fiscal document)
// is known by its reference, and sold once a fiscal document holds that reference: appending
// the shop's own backups in any order, into the same folder, after an overwrite or into a new
// one, never brings it back beside its sale, and a backup that holds both has the document
// removed. A cart the shop saved again since (other lines, another second) is the same cart.
TEST(RestauracionBackup, UnDocumentoVendidoNoVuelveAlAgregarNingunBackup) {
    const auto documento = [](const char* tipo, const char* referencia, const char* total, int ticket, const char* numero = "") {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, tipo, "
                                "nro_referencia, Total, FE_CAE_numero, FE_CAE_ID) VALUES ('02/01/2025 10:%1:00', 'B', '0003', 'Carrito 1', "
                                "'caja', %1, '202501021000', '%2', '%3', %4, '%5', '%6')")
                     .arg(ticket)
                     .arg(QString::fromUtf8(tipo), QString::fromUtf8(referencia), QString::fromLatin1(total),
                          *numero ? QStringLiteral("7500000000%1").arg(ticket) : QString(), QString::fromLatin1(numero)));
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Descripcion, Precio_final) SELECT max(ID), 0, 'a', %1 "
                                "FROM Brisolvek_facturas")
                     .arg(QString::fromLatin1(total)));
    };
    // Sold with an electronic invoice, which keeps the reference; or on a printer, whose number
    // becomes the sale's reference and which keeps the one it replaced beside it.
    const auto vender = [&](const char* referencia, int ticket, const char* numero, bool impresora = false) {
        for (const char* sql : {"DELETE FROM Brisolvek_factura_items WHERE Factura_Id IN (SELECT ID FROM Brisolvek_facturas WHERE nro_referencia = '%1')",
                                "DELETE FROM Brisolvek_facturas WHERE nro_referencia = '%1'"})
            ejecutar(QString::fromLatin1(sql).arg(QString::fromLatin1(referencia)));
        documento("Factura", impresora ? numero : referencia, "121", ticket, impresora ? "" : numero);
        if (impresora)
            ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET reemplaza_referencia = '%1' WHERE ID = (SELECT max(ID) FROM Brisolvek_facturas)")
                         .arg(QString::fromLatin1(referencia)));
    };
    // Each document's kind and total under its reference, and its lines.
    const QString libros = t("SELECT f.nro_referencia || ':' || f.tipo || ' ' || f.Total || ' x' || (SELECT count(*) FROM Brisolvek_factura_items i "
                             "WHERE i.Factura_Id = f.ID) FROM Brisolvek_facturas f");
    const QStringList vendidos = {t("00000012:Factura 121.0 x1"), t("250102-100000:Factura 121.0 x1"), t("250102-100200:Carrito 50.0 x1")};
    struct Caso {
        const char* nombre;
        QList<std::pair<bool, Modo>> restauraciones;  // (the newer backup?, mode), in order, after the sales
        bool carpeta_nueva;                            // the sales emptied before the first
    };
    const Caso casos[] = {
        {"el anterior agregado en la misma carpeta", {{false, Modo::Agregar}}, false},
        {"el anterior agregado dos veces", {{false, Modo::Agregar}, {false, Modo::Agregar}}, false},
        {"el anterior sobreescrito y el nuevo agregado", {{false, Modo::Sobreescribir}, {true, Modo::Agregar}}, false},
        {"carpeta nueva: el nuevo y luego el anterior", {{true, Modo::Agregar}, {false, Modo::Agregar}}, true},
        {"carpeta nueva: el anterior y luego el nuevo", {{false, Modo::Agregar}, {true, Modo::Agregar}}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_factura_items"));
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        documento("Carrito", "250102-100000", "121", 1);           // X
        documento("Carrito", "250102-100200", "50", 2);            // Y
        documento("Factura a emitir", "250102-100300", "121", 3);  // sold later with its fiscal document
        const QString anterior = tienda.exportar(t("Backup_Brisolvek_20250102.zvqabup"));
        vender("250102-100000", 11, "11");
        vender("250102-100300", 12, "00000012", true);
        // Y saved again since, at another second: the same cart.
        ejecutar(t("UPDATE Brisolvek_facturas SET fecha = '02/01/2025 11:00:00' WHERE nro_referencia = '250102-100200'"));
        const QString nuevo = tienda.exportar(t("Backup_Brisolvek_20250103.zvqabup"));
        if (c.carpeta_nueva) {
            ejecutar(t("DELETE FROM Brisolvek_factura_items"));
            ejecutar(t("DELETE FROM Brisolvek_facturas"));
        }
        for (const auto& [esNuevo, modo] : c.restauraciones)
            Restauracion_Backup::restaurar_tablas(esNuevo ? nuevo : anterior, {{t("facturas"), modo}});
        EXPECT_EQ(filas(libros), vendidos);
    }
    // A backup that holds a sold cart beside its sale (as an earlier append left it): restored
    // either way, the cart goes, and the box says so.
    for (const Modo modo : {Modo::Sobreescribir, Modo::Agregar}) {
        SCOPED_TRACE(modo == Modo::Agregar ? "con el carrito al lado, agregado" : "con el carrito al lado, sobreescrito");
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_factura_items"));
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        documento("Carrito", "250102-100200", "50", 2);
        documento("Factura", "250102-100000", "121", 11, "11");
        ejecutar(t("DROP INDEX IF EXISTS idx_facturas_referencia_carrito"));
        documento("Carrito", "250102-100000", "121", 1);
        documento("Factura", "00000012", "121", 12);
        ejecutar(t("UPDATE Brisolvek_facturas SET reemplaza_referencia = '250102-100300' WHERE nro_referencia = '00000012'"));
        const QString doble = tienda.exportar();
        if (modo == Modo::Agregar) ejecutar(t("DELETE FROM Brisolvek_facturas WHERE tipo = 'Factura'"));
        const QList<Restauracion_Backup::Omitidas> omitidas = Restauracion_Backup::restaurar_tablas(doble, {{t("facturas"), modo}});
        EXPECT_EQ(filas(libros), vendidos);
        EXPECT_TRUE(Restauracion_Backup::texto_omitidas(omitidas).contains(
            t("1 carrito guardado o factura a emitir ya vendido se quitó: una factura guardada tiene su referencia")))
            << Restauracion_Backup::texto_omitidas(omitidas).toStdString();
    }
}

// A supplier's invoice is its supplier, letter, branch and number: corrected after the backup
// (its notes, its net), the backup appended leaves the shop's invoice alone, says that it
// differs, and what is owed stays; a payment of it the shop deleted since comes back on the
// shop's invoice.
TEST(RestauracionBackup, UnaFacturaDeProveedorCorregidaNoVuelveAlAgregar) {
    using namespace Tab_Pagos;
    const QString adeudado = t("SELECT e.factura_numero || ': ' || (CAST(e.Total_Pago AS REAL) + IFNULL((SELECT sum(CAST(p.Total_Pago AS REAL)) "
                               "FROM Brisolvek_Pagos p WHERE p.ID_Factura_Pagos = e.ID), 0)) FROM Brisolvek_Pagos e WHERE e.TIPO = 'FACTURA'");
    struct Caso {
        const char* nombre;
        const char* notas;
        int neto;
        bool sin_el_pago;
        const char* debe;  // before and after the append
        const char* despues;
    };
    const Caso casos[] = {
        {"notas corregidas", "F1 (remito 4455)", 100000, false, "00000123: 60000.0", "00000123: 60000.0"},
        {"neto corregido", "F1", 90000, false, "00000123: 50000.0", "00000123: 50000.0"},
        {"neto corregido y el pago borrado", "F1", 90000, true, "00000123: 90000.0", "00000123: 50000.0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_Pagos"));
        const QDate dia(2025, 3, 10);
        DatosFactura f = factura_de_proveedor(dia, t("Distribuidora"), 100000, 0, t("0001"), t("00000123"));
        f.notas = t("F1");
        const qint64 id = agregar_factura(f).toLongLong();
        QDate vence = dia.addDays(40);
        ASSERT_EQ(agregar_pago(id, dia, QString(), t("Distribuidora"), t("Efectivo"), QString(), Decimal::de_enteros(40000), vence), QString());
        const QString backup = tienda.exportar();
        f.notas = QString::fromUtf8(c.notas);
        f.neto = Decimal::de_enteros(c.neto);
        ASSERT_NE(modificar_factura(id, f), t("0"));
        if (c.sin_el_pago) {
            ASSERT_TRUE(eliminar_pago(valor(QStringLiteral("SELECT ID FROM Brisolvek_Pagos WHERE ID_Factura_Pagos = %1").arg(id)).toLongLong(), id));
        }
        ASSERT_EQ(filas(adeudado), QStringList{QString::fromLatin1(c.debe)});
        const QList<Restauracion_Backup::Omitidas> omitidas = Restauracion_Backup::restaurar_tablas(backup, {{t("Brisolvek_Pagos"), Modo::Agregar}});
        EXPECT_EQ(filas(adeudado), QStringList{QString::fromLatin1(c.despues)});
        EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_Pagos")), t("2"));
        EXPECT_EQ(Restauracion_Backup::texto_omitidas(omitidas),
                  t("\"Egresos\": ") + (c.sin_el_pago ? t("1 egreso ya estaba") : t("2 egresos ya estaban")) +
                      (c.sin_el_pago ? t(" y no se agregó de nuevo") : t(" y no se agregaron de nuevo")) +
                      t("; 1 factura de proveedor de esas está en la tienda con otros datos (corregidos después del backup): quedaron como las "
                        "tiene la tienda, con sus pagos."));
    }
}

// An article's order line the shop holds is not appended again, whatever its state or quantity
// now; the box says how many lines it left out.
TEST(RestauracionBackup, UnPedidoQueLaTiendaTieneNoVuelveAlAgregar) {
    const char* cambios[] = {"UPDATE Brisolvek_pedidos SET Estado = 'Pedido'", "UPDATE Brisolvek_pedidos SET Estado = 'Entregado'",
                             "UPDATE Brisolvek_pedidos SET Cantidad = 8", "UPDATE Brisolvek_pedidos SET Precio = 2.5, Marca = 'Otra'"};
    for (const char* cambio : cambios) {
        SCOPED_TRACE(cambio);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_pedidos"));
        ejecutar(t("INSERT INTO Brisolvek_pedidos (Codigo, Marca, Descripcion, Precio, Proveedor, Cantidad, unidaddemedida, Estado, Fecha) "
                   "VALUES ('A1', 'M', 'Tornillo', 1.5, 'P', 5, 'u', 'Pedido Pendiente', '10/01/2025')"));
        const QString backup = tienda.exportar();
        ejecutar(QString::fromLatin1(cambio));
        const QStringList antes = filas(t("SELECT Codigo || '|' || Estado || '|' || Cantidad FROM Brisolvek_pedidos"));
        const QList<Restauracion_Backup::Omitidas> omitidas =
            Restauracion_Backup::restaurar_tablas(backup, {{t("Brisolvek_pedidos"), Modo::Agregar}});
        EXPECT_EQ(filas(t("SELECT Codigo || '|' || Estado || '|' || Cantidad FROM Brisolvek_pedidos")), antes);
        EXPECT_EQ(Restauracion_Backup::texto_omitidas(omitidas),
                  t("\"Datos de Pedidos\": 1 línea de pedido ya estaba y no se agregó de nuevo (la tienda ya tiene el pedido de ese artículo, "
                    "en el estado y la cantidad de hoy)."));
    }
}

// A witness's link to its sentinel and a payment's link to another outgoing follow the row
// that now stands for the linked one.
TEST(RestauracionBackup, VinculosApuntanALaFilaQueHoyLosRepresenta) {
    const auto preparar = [](Tienda& tienda) {
        ejecutar(t("DELETE FROM Brisolvek_articulos_testigo"));
        ejecutar(t("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x1', 'p', 'C')"));
        ejecutar(t("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo, ID_Testigo) SELECT 'x2', 'q', 'T', ID FROM "
              "Brisolvek_articulos_testigo WHERE Codigo = 'x1'"));
        ejecutar(t("DELETE FROM Brisolvek_Pagos"));
        ejecutar(t("INSERT INTO Brisolvek_Pagos (TIPO, Proveedor) VALUES ('Factura', 'Uno')"));
        ejecutar(t("INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, ID_Factura_Pagos) SELECT 'Pago', 'Uno', ID FROM Brisolvek_Pagos"));
        const QString backup = tienda.exportar();
        ejecutar(t("DELETE FROM Brisolvek_articulos_testigo"));
        for (const char* relleno : {"r1", "r2", "r3"})
            ejecutar(QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('%1', 'z', 'U')").arg(t(relleno)));
        ejecutar(t("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x1', 'p', 'C')"));
        ejecutar(t("DELETE FROM Brisolvek_Pagos"));
        ejecutar(t("INSERT INTO Brisolvek_Pagos (TIPO, Proveedor) VALUES ('Factura', 'Relleno')"));
        return backup;
    };
    const QString enlace = t("SELECT (SELECT s.Codigo || '/' || (SELECT count(*) FROM Brisolvek_articulos_testigo WHERE Codigo = 'x1') FROM "
                             "Brisolvek_articulos_testigo s WHERE s.ID = w.ID_Testigo) FROM Brisolvek_articulos_testigo w WHERE w.Codigo = 'x2'");
    const QString pago = t("SELECT (SELECT f.TIPO || '/' || f.Proveedor FROM Brisolvek_Pagos f WHERE f.ID = p.ID_Factura_Pagos) FROM "
                           "Brisolvek_Pagos p WHERE p.TIPO = 'Pago'");
    for (const Modo modo : {Modo::Agregar, Modo::Sobreescribir}) {
        SCOPED_TRACE(modo == Modo::Agregar ? "agregar" : "sobreescribir");
        Tienda tienda;
        const QString backup = preparar(tienda);
        Restauracion_Backup::restaurar_tablas(backup, {{t("Brisolvek_articulos_testigo"), modo}, {t("Brisolvek_Pagos"), modo}});
        // The witness points at the one sentinel x1 (the current one when appended).
        EXPECT_EQ(filas(enlace), QStringList{t("x1/1")});
        EXPECT_EQ(filas(pago), QStringList{t("Factura/Uno")});
    }
}

// The same shop's outgoings appended again add nothing: every invoice, payment, expense and
// transfer is one record however often it is appended, each payment still on its own invoice
// (two payments alike of two invoices are two), and what is owed stays what it was. A payment
// the shop deleted since comes back, on the invoice it paid.
TEST(RestauracionBackup, LosEgresosAgregadosDeNuevoNoSeCuentanDosVeces) {
    using namespace Tab_Pagos;
    Tienda tienda;
    ejecutar(t("DELETE FROM Brisolvek_Pagos"));
    const QDate dia(2025, 3, 10);
    const auto factura = [&](const char* numero) {
        return agregar_factura(factura_de_proveedor(dia, t("Distribuidora"), 25000, 5000, t("0001"), t(numero))).toLongLong();
    };
    const qint64 f1 = factura("00000011"), f2 = factura("00000012");
    for (const qint64 f : {f1, f2}) {
        QDate vence = dia.addDays(40);
        ASSERT_EQ(agregar_pago(f, dia, QString(), t("Distribuidora"), t("Efectivo"), QString(), Decimal::de_enteros(10000), vence), QString());
    }
    ASSERT_NE(agregar_gasto(dia, QString(), t("Luz"), t("Efectivo"), QString(), Decimal::de_enteros(5000), dia, t("No")), t("0"));
    ASSERT_NE(agregar_transferencia(dia, t("Banco"), t("Efectivo"), Decimal::de_enteros(2000), t("depósito")), t("0"));
    // Each row beside the row it points at, told by what they are, not by their IDs.
    const QString libro = t("SELECT p.TIPO || '|' || IFNULL(p.Proveedor, '') || '|' || IFNULL(p.factura_numero, '') || '|' || p.Total_Pago || "
                            "'|' || IFNULL(p.Medio_de_pago, '') || ' > ' || IFNULL(e.TIPO || '/' || IFNULL(e.factura_numero, '') || '/' || "
                            "IFNULL(e.Medio_de_pago, ''), '') FROM Brisolvek_Pagos p LEFT JOIN Brisolvek_Pagos e ON e.ID = p.ID_Factura_Pagos");
    const QString adeudado = t("SELECT e.factura_numero || ': ' || (CAST(e.Total_Pago AS REAL) + IFNULL((SELECT sum(CAST(p.Total_Pago AS REAL)) "
                               "FROM Brisolvek_Pagos p WHERE p.ID_Factura_Pagos = e.ID), 0)) FROM Brisolvek_Pagos e WHERE e.TIPO = 'FACTURA'");
    const QStringList antes = filas(libro);
    ASSERT_EQ(antes.size(), 9);
    EXPECT_EQ(filas(adeudado), (QStringList{t("00000011: 20000.0"), t("00000012: 20000.0")}));
    const QString backup = tienda.exportar();
    // The second invoice's payment is deleted after the backup.
    ASSERT_TRUE(eliminar_pago(valor(QStringLiteral("SELECT ID FROM Brisolvek_Pagos WHERE ID_Factura_Pagos = %1").arg(f2)).toLongLong(), f2));
    for (const int vez : {1, 2}) {
        SCOPED_TRACE(vez);
        const QList<Restauracion_Backup::Omitidas> omitidas =
            Restauracion_Backup::restaurar_tablas(backup, {{t("Brisolvek_Pagos"), Modo::Agregar}});
        EXPECT_EQ(filas(libro), antes);
        EXPECT_EQ(filas(adeudado), (QStringList{t("00000011: 20000.0"), t("00000012: 20000.0")}));
        ASSERT_EQ(omitidas.size(), 1);
        EXPECT_EQ(omitidas[0].ya_estaban, vez == 1 ? 8 : 9);
        EXPECT_EQ(Restauracion_Backup::texto_omitidas(omitidas),
                  t("\"Egresos\": ") + QString::number(vez == 1 ? 8 : 9) + t(" egresos ya estaban y no se agregaron de nuevo."));
    }
}

// A credit note keeps its invoice through every restore: the note holds the invoice's ID,
// which the restore gives anew (or, appended, finds in the shop's own sale of the same
// identity); a backup of an earlier layout restores the same way.
TEST(RestauracionBackup, CadaNotaDeCreditoSigueConSuFactura) {
    // A sale of ticket `ticket`; a note when `acredita` names the ticket of its invoice.
    const auto venta = [](int ticket, int acredita = 0) {
        const QString referencia =
            acredita ? QStringLiteral("(SELECT CAST(ID AS TEXT) FROM Brisolvek_facturas WHERE nro_ticket = %1 AND tipo = 'Factura')").arg(acredita)
                     : QStringLiteral("'R%1'").arg(ticket);
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, tipo, "
                                "nro_referencia, Total) VALUES ('01/01/2025 10:00:00', 'B', '0003', 'Carrito 1', 'caja', %1, '202501011000', "
                                "'%2', %3, %4)")
                     .arg(ticket)
                     .arg(acredita ? QStringLiteral("Nota de Crédito") : QStringLiteral("Factura"), referencia,
                          acredita ? QStringLiteral("-50") : QStringLiteral("121")));
    };
    // Each note, by ticket, beside the ticket of the invoice it points at ("" for none).
    const QString notas = t("SELECT n.nro_ticket || '>' || IFNULL((SELECT f.nro_ticket FROM Brisolvek_facturas f WHERE f.ID = "
                            "CAST(n.nro_referencia AS INTEGER) AND f.tipo = 'Factura'), '') FROM Brisolvek_facturas n WHERE n.tipo = 'Nota de Crédito'");
    struct Caso {
        const char* nombre;
        Modo modo;
        std::function<void()> despues;  // what the shop does between the backup and the restore
        bool version_anterior;
        QStringList esperado;
    };
    const auto otra_carpeta = [&] {
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        venta(50);
        venta(51);
        venta(52, 51);
    };
    const Caso casos[] = {
        {"sobreescrito en la misma carpeta", Modo::Sobreescribir, [] {}, false, {"901>1", "902>2", "903>1"}},
        {"sobreescrito en otra carpeta con ventas", Modo::Sobreescribir, otra_carpeta, false, {"901>1", "902>2", "903>1"}},
        {"agregado a otra carpeta con ventas", Modo::Agregar, otra_carpeta, false, {"52>51", "901>1", "902>2", "903>1"}},
        // The invoices are the shop's own, still there: the notes copied now point at them.
        {"agregado a la misma carpeta, sin las notas", Modo::Agregar,
         [&] {
             ejecutar(t("DELETE FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'"));
             venta(60);
         },
         false, {"901>1", "902>2", "903>1"}},
        {"sobreescrito desde un backup de una versión anterior", Modo::Sobreescribir, otra_carpeta, true, {"901>1", "902>2", "903>1"}},
        {"agregado desde un backup de una versión anterior", Modo::Agregar, otra_carpeta, true, {"52>51", "901>1", "902>2", "903>1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        // IDs the shop's file has used and given up, so that the backup's are not the file's next ones.
        venta(100);
        venta(101);
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        venta(1);
        venta(2);
        venta(901, 1);
        venta(902, 2);
        venta(903, 1);
        const QString backup = tienda.exportar();
        if (c.version_anterior) modificar(backup, t("ALTER TABLE Brisolvek_facturas DROP COLUMN Recargo"));
        c.despues();
        Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), c.modo}});
        EXPECT_EQ(filas(notas), c.esperado);
    }
}

// An electronic credit note credits its invoice's voucher through every restore: copied from a
// backup that carries the voucher (as this version stores a note) and from one of the layout
// before those columns, where the note names its invoice only by the invoice's ID; either way
// its reference points at the invoice's new row.
TEST(RestauracionBackup, UnaNotaElectronicaAcreditaElComprobanteDeSuFactura) {
    const auto factura = [](int numero) {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, tipo, "
                                "nro_referencia, Total, FE_CAE_ID, FE_CAE_numero) VALUES ('01/01/2025 10:00:00', 'B', '0003', 'Carrito 1', "
                                "'caja', %1, '202501011000', 'Factura', 'R%1', 121, '%1', 'CAE%1')")
                     .arg(numero));
    };
    const auto nota = [](int numero, int acreditada) {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, tipo, "
                                "nro_referencia, Total, FE_CAE_ID, FE_CAE_numero, acredita_tipo, acredita_letra, acredita_punto_venta, "
                                "acredita_numero) VALUES ('01/01/2025 10:00:00', 'B', '0003', 'Carrito 1', 'caja', %1, '202501011000', "
                                "'Nota de Crédito', (SELECT CAST(ID AS TEXT) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND FE_CAE_ID = "
                                "'%2'), -50, '%1', 'CAE%1', 'Factura', 'B', 3, %2)")
                     .arg(numero)
                     .arg(acreditada));
    };
    // Each note by its number, the voucher it credits, and the number of the invoice its
    // reference points at.
    const QString notas = t("SELECT n.FE_CAE_ID || '>' || IFNULL(n.acredita_tipo || ' ' || n.acredita_letra || ' ' || n.acredita_punto_venta || "
                            "' ' || n.acredita_numero, '') || '>' || IFNULL((SELECT f.FE_CAE_ID FROM Brisolvek_facturas f WHERE f.ID = "
                            "CAST(n.nro_referencia AS INTEGER) AND f.tipo = 'Factura'), '') FROM Brisolvek_facturas n WHERE n.tipo = "
                            "'Nota de Crédito'");
    const struct {
        const char* nombre;
        Modo modo;
        bool anterior;
    } casos[] = {{"sobreescrito", Modo::Sobreescribir, false},
                 {"agregado", Modo::Agregar, false},
                 {"sobreescrito desde un backup de antes del comprobante", Modo::Sobreescribir, true},
                 {"agregado desde un backup de antes del comprobante", Modo::Agregar, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        factura(1);
        factura(2);
        nota(901, 1);
        nota(902, 2);
        const QString backup = tienda.exportar();
        if (c.anterior) {
            modificar(backup, t("DROP INDEX IF EXISTS idx_facturas_acredita"));
            for (const QString& columna : {Esquema_Clientes::kColumnaAcreditaTipo, Esquema_Clientes::kColumnaAcreditaLetra,
                                           Esquema_Clientes::kColumnaAcreditaPunto, Esquema_Clientes::kColumnaAcreditaNumero})
                modificar(backup, t("ALTER TABLE Brisolvek_facturas DROP COLUMN ") + columna);
        }
        // Another folder, whose own sale takes the IDs the backup's rows had.
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        factura(50);
        factura(51);
        Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), c.modo}});
        EXPECT_EQ(filas(notas), (QStringList{t("901>Factura B 3 1>1"), t("902>Factura B 3 2>2")}));
    }
}

// A credit note waiting in its pending file names its invoice by the invoice's ID, which a
// restore changes: stored after any restore it refers to the same invoice (by its voucher), or
// to none when the sales no longer hold it; a file written before it carried the voucher keeps
// its ID, which names no voucher to credit.
TEST(RestauracionBackup, UnaNotaEnEsperaSigueConSuFactura) {
    const auto factura = [](int ticket) {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, tipo, "
                                "nro_referencia, Total, FE_CAE_ID, FE_CAE_numero) VALUES ('01/01/2025 10:00:00', 'B', '0003', 'Carrito 1', "
                                "'caja', %1, '202501011000', 'Factura', 'R%1', 121, '%1', 'CAE%1')")
                     .arg(ticket));
    };
    const auto id_de = [](int ticket) {
        return valor(QStringLiteral("SELECT ID FROM Brisolvek_facturas WHERE nro_ticket = %1 AND tipo = 'Factura'").arg(ticket));
    };
    struct Caso {
        const char* nombre;
        std::optional<Modo> modo;  // none: no restore
        std::function<void()> despues;
        bool archivo_anterior;
        QString esperado;  // the ticket of the invoice the note names
    };
    const auto otra_carpeta = [&] {
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        factura(50);
        factura(51);
    };
    bool quitar_factura = false;  // the backup lacks invoice 2
    const auto sin_la_factura = [&] { quitar_factura = true; };
    const Caso casos[] = {
        {"sobreescrito en la misma carpeta", Modo::Sobreescribir, [] {}, false, t("2")},
        {"sobreescrito en otra carpeta con ventas", Modo::Sobreescribir, otra_carpeta, false, t("2")},
        {"agregado a otra carpeta con ventas", Modo::Agregar, otra_carpeta, false, t("2")},
        {"sobreescrito desde un backup sin la factura", Modo::Sobreescribir, sin_la_factura, false, QString()},
        {"archivo escrito antes, sin restaurar", std::nullopt, [] {}, true, t("2")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        quitar_factura = false;
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        // IDs the shop's file has used and given up, so that a restore gives others.
        factura(100);
        factura(101);
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        factura(1);
        factura(2);
        Facturacion::FacturaAcreditada f = Facturacion::leer_factura_acreditada(id_de(2).toInt());
        const Facturacion::IvaNotaCredito iva = Facturacion::leer_iva_nota_credito();
        calcular_maximos(f, iva);
        const Facturacion::VentaArmada nota = Facturacion::armar_venta_numerada(
            Facturacion::cabecera_nota_credito(10, 0, f, {t("71234567890123"), t("20250320"), 7, true}, iva),
            Facturacion::items_nota_credito(10, 0, f, t("Crédito"), iva), 7);
        QJsonObject objeto = Facturacion::En_Vuelo::objeto_venta(nota);
        if (c.archivo_anterior) objeto.remove(t("acredita"));
        const QString ruta = Facturacion::En_Vuelo::ruta_nueva();
        Facturacion::En_Vuelo::escribir_en(ruta, objeto);
        const QString backup = tienda.exportar();
        c.despues();
        if (quitar_factura) modificar(backup, t("DELETE FROM Brisolvek_facturas WHERE nro_ticket = 2"));
        if (c.modo) Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), *c.modo}});
        // While it waits it counts against its invoice's voucher, and only against it; a file that
        // names no voucher counts against none, and every invoice's window says it waits.
        for (const int ticket : {1, 2}) {
            if (id_de(ticket).isEmpty()) continue;
            Facturacion::FacturaAcreditada otra = Facturacion::leer_factura_acreditada(id_de(ticket).toInt());
            Facturacion::leer_acreditado(otra);
            EXPECT_EQ(otra.acreditado.isEmpty(), c.archivo_anterior || QString::number(ticket) != c.esperado) << ticket;
            EXPECT_EQ(otra.notas_sin_comprobante.size(), c.archivo_anterior ? 1 : 0) << ticket;
        }
        const qint32 guardada = Facturacion::guardar_venta(Facturacion::En_Vuelo::leer_pendiente(ruta).venta);
        const QString referencia = valor(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE ID = %1").arg(guardada));
        EXPECT_EQ(referencia.isEmpty() ? QString() : valor(t("SELECT nro_ticket FROM Brisolvek_facturas WHERE ID = ") + referencia), c.esperado);
        QFile::remove(ruta);
    }
}

// A ticket and a credit note the printer numbers apart can share the seven columns that name a
// sale (same second, cart, buyer and number): appended to a folder that lost one of them, each is
// restored, and a note of the ticket still credits the ticket.
TEST(RestauracionBackup, DosComprobantesDelMismoSegundoSonDosVentas) {
    // ticket 5 and note 5 of one second; note 9 credits ticket 5.
    const auto venta = [](const char* tipo, int ticket, const QString& referencia) {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, tipo, "
                                "nro_referencia, Total) VALUES ('01/01/2025 10:00:00', 'B', '0003', 'Carrito 1', 'caja', %1, '202501011000', "
                                "'%2', %3, 10)")
                     .arg(ticket)
                     .arg(QString::fromUtf8(tipo), referencia));
    };
    const QString libros = t("SELECT n.tipo || ' ' || n.nro_ticket || IFNULL('>' || (SELECT f.tipo || ' ' || f.nro_ticket FROM Brisolvek_facturas f "
                             "WHERE f.ID = CAST(n.nro_referencia AS INTEGER) AND n.tipo = 'Nota de Crédito'), '') FROM Brisolvek_facturas n");
    const struct {
        const char* nombre;
        const char* perdido;  // what the folder lost since the backup
        qsizetype perdidas;
    } casos[] = {{"sin la nota", "nro_referencia = 'X'", 1}, {"sin el ticket ni su nota", "nro_referencia <> 'X'", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tienda tienda;
        ejecutar(t("DELETE FROM Brisolvek_facturas"));
        venta("Factura", 5, t("'R5'"));
        venta("Nota de Crédito", 5, t("'X'"));
        venta("Nota de Crédito", 9, t("(SELECT CAST(ID AS TEXT) FROM Brisolvek_facturas WHERE tipo = 'Factura')"));
        const QStringList antes = filas(libros);
        const QString backup = tienda.exportar();
        ejecutar(t("DELETE FROM Brisolvek_facturas WHERE ") + QString::fromLatin1(c.perdido));
        ASSERT_EQ(filas(libros).size(), antes.size() - c.perdidas);
        Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), Modo::Agregar}});
        EXPECT_EQ(filas(libros), antes);
    }
}

// One failing statement anywhere rolls back every category of the restore.
TEST(RestauracionBackup, UnaSentenciaQueFallaNoCambiaNada) {
    Tienda tienda;
    ejecutar(t("DELETE FROM Brisolvek_descuentos"));
    ejecutar(t("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Ganancia) VALUES ('P1', 'G1', '10')"));
    ejecutar(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Ana', '20-1')"));
    const QString backup = tienda.exportar();
    ejecutar(t("UPDATE Brisolvek_descuentos SET Ganancia = '99'"));
    ejecutar(t("CREATE TRIGGER sin_lugar BEFORE INSERT ON Brisolvek_clientes BEGIN SELECT RAISE(ABORT, 'sin lugar'); END"));
    const QStringList clientes = filas(t("SELECT Nombre FROM Brisolvek_clientes"));
    EXPECT_THROW(Restauracion_Backup::restaurar_tablas(backup, {{t("Brisolvek_descuentos"), Modo::Sobreescribir},
                                                                {t("Brisolvek_clientes"), Modo::Sobreescribir}}),
                 ErrorBrisolvek);
    EXPECT_EQ(filas(t("SELECT Ganancia FROM Brisolvek_descuentos")), QStringList{t("99")});
    EXPECT_EQ(filas(t("SELECT Nombre FROM Brisolvek_clientes")), clientes);
    // The backup is no longer attached: the database can be written again at once.
    ejecutar(t("DROP TRIGGER sin_lugar"));
    Restauracion_Backup::restaurar_tablas(backup, {{t("Brisolvek_descuentos"), Modo::Sobreescribir}});
    EXPECT_EQ(filas(t("SELECT Ganancia FROM Brisolvek_descuentos")), QStringList{t("10")});
}

TEST(RestauracionBackup, ArchivosQueNoSonUnBackupDeEsteFormato) {
    Tienda tienda;
    const QString bueno = tienda.exportar();
    const QString todos = Restauracion_Backup::verificar_backup(bueno, {t("ini"), t("facturas"), t("Brisolvek_clientes"), t("Brisolvek_custom")});
    EXPECT_EQ(todos, QString());

    const auto copia = [&](const char* nombre) {
        const QString ruta = tienda.bases.archivo(t("copias/") + t(nombre));
        QFile::remove(ruta);
        EXPECT_TRUE(QFile::copy(bueno, ruta));
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        return ruta;
    };
    const QString texto = tienda.bases.archivo(t("copias/Backup_Brisolvek_texto.zvqabup"));
    tienda.bases.escribir(t("copias/Backup_Brisolvek_texto.zvqabup"), "[PARAMETROS]\r\nno soy una base\r\n");
    const QString cortado = copia("Backup_Brisolvek_cortado.zvqabup");
    {
        QFile f(cortado);
        ASSERT_TRUE(f.resize(QFileInfo(bueno).size() / 2));
    }
    const QString otraBase = tienda.bases.archivo(DB_Functions::kArchivoListas);
    const QString iniVacio = copia("Backup_Brisolvek_vacio.zvqabup");
    modificar(iniVacio, t("DELETE FROM Brisolvek_INI"));
    const QString iniDoble = copia("Backup_Brisolvek_doble.zvqabup");
    modificar(iniDoble, t("INSERT INTO Brisolvek_INI (INI) VALUES ('[PARAMETROS]')"));
    const QString iniEnBlanco = copia("Backup_Brisolvek_blanco.zvqabup");
    modificar(iniEnBlanco, t("UPDATE Brisolvek_INI SET INI = ''"));
    const QString viejo = copia("Backup_Brisolvek_viejo.zvqabup");
    modificar(viejo, t("ALTER TABLE Brisolvek_clientes DROP COLUMN TIPO_DOC"));
    modificar(viejo, t("DROP TABLE Brisolvek_Pagos"));

    // Every page after the first overwritten: the layout reads, the tables do not.
    const QString pisado = copia("Backup_Brisolvek_pisado.zvqabup");
    {
        QFile f(pisado);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray encabezado = f.read(100);
        const int tamano = uchar(encabezado[16]) << 8 | uchar(encabezado[17]);
        const int pagina = tamano == 1 ? 65536 : tamano;
        ASSERT_GT(f.size(), 2 * pagina);
        ASSERT_TRUE(f.seek(pagina));
        ASSERT_EQ(f.write(QByteArray(int(f.size()) - pagina, '\x5a')), f.size() - pagina);
    }

    const auto noValido = [](const QString& ruta) {
        return t("El Archivo que esta intentando importar (") + ruta + t(") no es un archivo de backup válido de Brisolvek.");
    };
    const auto danado = [](const QString& ruta) {
        return t("El Archivo que esta intentando importar (") + ruta + t(") está dañado y no se puede leer. No se importó ningún dato.");
    };
    for (const QString& ruta : {texto, otraBase, iniVacio, iniDoble, iniEnBlanco}) {
        EXPECT_EQ(Restauracion_Backup::verificar_backup(ruta, {t("Brisolvek_clientes")}), noValido(ruta)) << ruta.toStdString();
    }
    for (const QString& ruta : {cortado, pisado}) {
        EXPECT_EQ(Restauracion_Backup::verificar_backup(ruta, {t("Brisolvek_clientes")}), danado(ruta)) << ruta.toStdString();
        EXPECT_EQ(Restauracion_Backup::verificar_backup(ruta, {}), danado(ruta)) << ruta.toStdString();
    }
    for (const QString& ruta : {texto, cortado, pisado}) {
        EXPECT_EQ(Restauracion_Backup::valor_de_backup(t("SELECT 1 FROM Brisolvek_INI"), ruta), QString());
        EXPECT_FALSE(Restauracion_Backup::Check_Existing_table_backup(t("Brisolvek_clientes"), ruta));
    }
    // Tables that are views over an endless query: never read, the file is refused at once.
    const char* kSinFin = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
    const QString vistaClientes = copia("Backup_Brisolvek_vista.zvqabup");
    modificar(vistaClientes, t("DROP TABLE Brisolvek_clientes"));
    modificar(vistaClientes, t("CREATE VIEW Brisolvek_clientes AS ") + t(kSinFin) +
                                 t("SELECT i AS ID, 'x' AS Nombre, '' AS Direccion, '' AS CUIT, '' AS Provincia, 0 AS Descuento, "
                                   "'' AS TIPO, '' AS TIPO_DOC FROM n ORDER BY i DESC"));
    EXPECT_FALSE(Restauracion_Backup::Check_Existing_table_backup(t("Brisolvek_clientes"), vistaClientes));
    EXPECT_TRUE(Restauracion_Backup::verificar_backup(vistaClientes, {t("Brisolvek_clientes")}).contains(t("(falta Brisolvek_clientes)")));
    const QString vistaIni = copia("Backup_Brisolvek_vista_ini.zvqabup");
    modificar(vistaIni, t("DROP TABLE Brisolvek_INI"));
    modificar(vistaIni, t("CREATE VIEW Brisolvek_INI AS ") + t(kSinFin) + t("SELECT max(i) AS INI FROM n"));
    EXPECT_FALSE(Restauracion_Backup::Check_Existing_table_backup(t("Brisolvek_INI"), vistaIni));
    // Refused whole, with why, whatever is asked of it.
    const QString iniVista = noValido(vistaIni).chopped(1) + t(": en el archivo, Brisolvek_INI es una vista y no una tabla.");
    EXPECT_EQ(Restauracion_Backup::verificar_backup(vistaIni, {}), iniVista);
    EXPECT_EQ(Restauracion_Backup::verificar_backup(vistaIni, {t("ini")}), iniVista);

    // An older layout may still give what it holds; what it lacks is named.
    EXPECT_EQ(Restauracion_Backup::verificar_backup(viejo, {t("ini"), t("Brisolvek_pedidos")}), QString());
    EXPECT_TRUE(Restauracion_Backup::verificar_backup(viejo, {t("Brisolvek_pedidos"), t("Brisolvek_clientes")})
                    .contains(t("\"Datos de Clientes\" en el formato esperado (falta Brisolvek_clientes.TIPO_DOC)")));
    EXPECT_TRUE(Restauracion_Backup::verificar_backup(viejo, {t("Brisolvek_Pagos")}).contains(t("(falta Brisolvek_Pagos)")));
    // A later layout: its extra column would be lost, so the categories with it are refused.
    const QString nuevo = copia("Backup_Brisolvek_nuevo.zvqabup");
    modificar(nuevo, t("ALTER TABLE Brisolvek_clientes ADD COLUMN Celular TEXT"));
    EXPECT_EQ(Restauracion_Backup::verificar_backup(nuevo, {t("ini"), t("Brisolvek_pedidos")}), QString());
    EXPECT_EQ(Restauracion_Backup::verificar_backup(nuevo, {t("Brisolvek_clientes")}),
              t("El archivo de backup (") + nuevo +
                  t(") fue hecho con una versión más nueva de Brisolvek: los datos de \"Datos de Clientes\" tienen columnas que esta "
                    "versión no conoce (Brisolvek_clientes.celular). Actualice Brisolvek para importarlo. No se importó ningún dato."));
}

TEST(RestauracionBackup, LaConfiguracionConservaLasClavesDeFacturaElectronica) {
    Tienda tienda;
    tienda.bases.escribir(t("Config.zvqa"), "[PARAMETROS]\r\nIF_CUIT=111\r\nIF_PuntoDeVenta=3\r\notra=original\r\nultimo_backup=01/01/2025 08:00:00\r\n");
    const QString backup = tienda.exportar();
    tienda.bases.escribir(t("Config.zvqa"), "[PARAMETROS]\r\nIF_CUIT=222\r\notra=cambiada\r\nFE_token=tok\r\nsolo_hoy=1\r\n"
                                                  "carpetas_temporales=/home/caja/Escritorio\r\n");
    Restauracion_Backup::importar_datos_ini(backup);
    using INI_Functions::leer_parametro_ini;
    EXPECT_EQ(leer_parametro_ini(t("IF_CUIT")), t("222"));
    EXPECT_EQ(leer_parametro_ini(t("IF_PuntoDeVenta")), QString());  // kept as it is now: empty
    EXPECT_EQ(leer_parametro_ini(t("FE_token")), t("tok"));
    // The folders this computer wrote to, not those of the computer the backup came from.
    EXPECT_EQ(leer_parametro_ini(t("carpetas_temporales")), t("/home/caja/Escritorio"));
    EXPECT_EQ(leer_parametro_ini(t("otra")), t("original"));
    EXPECT_EQ(leer_parametro_ini(t("ultimo_backup")), t("01/01/2025 08:00:00"));
    EXPECT_EQ(leer_parametro_ini(t("solo_hoy")), QString());
    EXPECT_EQ(QDir(tienda.bases.ruta()).entryList({t("Config.zvqa*")}), QStringList{t("Config.zvqa")});
    EXPECT_EQ(QFile::permissions(INI_Functions::ruta_configuracion()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(Restauracion_Backup::claves_conservadas().size(), 12);
}

// --- The dialog ---

class DialogoRestauracion : public ::testing::Test {
protected:
    DialogoRestauracion() {
        ejecutar(t("DELETE FROM Brisolvek_pedidos"));
        ejecutar(t("DELETE FROM Brisolvek_articulos_testigo"));
        ejecutar(t("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES ('x1', 'p', 'F')"));
        ejecutar(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Ana', '20-1')"));
        backup = tienda.exportar();
    }
    int indice(const char* check) const {
        for (int i = 0; i < Restauracion_Backup::kCategorias; ++i)
            if (t(Restauracion_Backup::categorias()[std::size_t(i)].check) == t(check)) return i;
        return -1;
    }
    Tienda tienda;
    QString backup;
};

TEST_F(DialogoRestauracion, HabilitaSegunLasTablasConFilasYCuentaLasMarcadas) {
    // The whole file is read as the dialog opens, seconds for a backup of years: a window of
    // its own says so while it lasts, and is gone before the dialog shows.
    std::optional<TextosDeAvance> avance(std::in_place);
    frmBackupRestore d(nullptr, backup);
    EXPECT_TRUE(avance->textos.contains(t("Revisando el archivo de backup (0 s)"))) << avance->textos.join(t(" | ")).toStdString();
    EXPECT_FALSE(TextosDeAvance::ventana_visible());
    avance.reset();
    EXPECT_EQ(d.windowTitle(), t("Exportar / Importar Configuración"));
    // No orders: disabled. One favourite: both mark categories enabled.
    EXPECT_FALSE(d.check(indice("Check_pedidos"))->isEnabled());
    EXPECT_TRUE(d.check(indice("Check_controlprecios"))->isEnabled());
    EXPECT_TRUE(d.check(indice("Check_favoritos"))->isEnabled());
    EXPECT_TRUE(d.check(indice("Check_ini"))->isEnabled());
    EXPECT_EQ(d.Label_progeso->text(), t("0/0"));
    const struct {
        const char* check;
        const char* modo;
    } modos[] = {{"Check_controlprecios", "Agregar"}, {"Check_facturacion", "Agregar"}, {"Check_unidades", "Sobreescribir"},
                 {"Check_favoritos", "Sobreescribir"}, {"Check_pedidos", "Agregar"},  {"Check_clientes", "Agregar"},
                 {"Check_custom", "Sobreescribir"},  {"Check_Egresos", "Sobreescribir"}};
    for (const auto& m : modos) {
        QComboBox* combo = d.combo(indice(m.check));
        ASSERT_NE(combo, nullptr) << m.check;
        EXPECT_EQ(combo->currentText(), t(m.modo)) << m.check;
        EXPECT_FALSE(combo->isEnabled()) << m.check;
        EXPECT_EQ(combo->count(), 2);
    }
    for (const char* sinModo : {"Check_ini", "Check_ganancia", "Check_destinos", "Check_medios"}) EXPECT_EQ(d.combo(indice(sinModo)), nullptr);
    EXPECT_EQ(d.imagen_icono(indice("Check_destinos")), 21);
    EXPECT_EQ(d.imagen_icono(indice("Check_medios")), 21);

    const int clientes = indice("Check_clientes");
    d.check(indice("Check_ini"))->setChecked(true);
    d.check(clientes)->setChecked(true);
    d.check(indice("Check_favoritos"))->setChecked(true);
    EXPECT_EQ(d.imagen_icono(clientes), 16);
    EXPECT_TRUE(d.combo(clientes)->isEnabled());
    d.combo(clientes)->setCurrentText(t("Sobreescribir"));
    d.check(clientes)->setChecked(false);
    EXPECT_EQ(d.Label_progeso->text(), t("0/2"));
    EXPECT_EQ(d.cantidad, 2);
    EXPECT_EQ(d.imagen_icono(clientes), 15);
    EXPECT_FALSE(d.combo(clientes)->isEnabled());
    d.check(clientes)->setChecked(true);
    EXPECT_EQ(d.combo(clientes)->currentText(), t("Sobreescribir"));

    // A new dialog starts over.
    frmBackupRestore otro(nullptr, backup);
    EXPECT_EQ(otro.Label_progeso->text(), t("0/0"));
    EXPECT_FALSE(otro.check(clientes)->isChecked());
    EXPECT_EQ(otro.combo(clientes)->currentText(), t("Agregar"));
}

TEST_F(DialogoRestauracion, RestauraLoMarcadoYAvanzaElContador) {
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    ejecutar(t("DELETE FROM Brisolvek_articulos_testigo"));
    INI_Functions::grabar_parametro_ini(t("otra"), t("hoy"));
    frmBackupRestore d(nullptr, backup);
    d.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{t("Tiene que seleccionar almenos un elemento a importar.")});
    EXPECT_EQ(tienda.dialogos.llamadas.last().titulo, t("No hay datos seleccionados"));

    for (const char* c : {"Check_ini", "Check_clientes", "Check_favoritos"}) d.check(indice(c))->setChecked(true);
    tienda.dialogos.llamadas.clear();
    d.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{t("Se importaron los datos del backup exitosamente.")});
    EXPECT_EQ(d.ProgressBar_progreso->maximum(), 3);
    EXPECT_EQ(d.ProgressBar_progreso->value(), 3);
    EXPECT_EQ(d.Label_progeso->text(), t("3/3"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(filas(t("SELECT Nombre FROM Brisolvek_clientes WHERE CUIT = '20-1'")), QStringList{t("Ana")});
    EXPECT_EQ(filas(t("SELECT Codigo FROM Brisolvek_articulos_testigo")), QStringList{t("x1")});
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("otra")), QString());
    const QString log = QString::fromUtf8(tienda.bases.leer(t("Brisolvek.log")));
    EXPECT_TRUE(log.contains(t("importar_datos_agregar - Se agregaron datos a la tabla Brisolvek_clientes con el contenido del archivo") + backup));
}

// The bar and the counter end only when what was restored is kept: at every commit of the
// restore they still show work left. From the click on, before the check of the whole backup
// reads anything, the window shows it is at work.
TEST_F(DialogoRestauracion, LaBarraTerminaSoloCuandoLaRestauracionQuedaGuardada) {
    const struct {
        QList<const char*> marcadas;
    } casos[] = {{{"Check_clientes"}}, {{"Check_ini", "Check_clientes", "Check_favoritos"}}, {{"Check_facturacion", "Check_medios"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.marcadas.size());
        frmBackupRestore d(nullptr, backup);
        for (const char* marcada : c.marcadas) d.check(indice(marcada))->setChecked(true);
        const int total = int(c.marcadas.size());
        struct Visto {
            int valor, maximo;
            QString contador;
        };
        QList<Visto> alConfirmar;
        int sentencias = 0, sinSenal = 0;
        {
            EscuchaDelMotor escucha;
            escucha.al_confirmar = [&] {
                alConfirmar.append({d.ProgressBar_progreso->value(), d.ProgressBar_progreso->maximum(), d.Label_progeso->text()});
            };
            escucha.al_ejecutar = [&] {
                ++sentencias;
                if (!General_Functions::en_modo_ocupado() || d.isEnabled()) ++sinSenal;
            };
            tienda.dialogos.llamadas.clear();
            d.Command_Agregar_Click();
        }
        // The success, then what the appends found already there (the shop's own backup).
        ASSERT_EQ(tienda.dialogos.mensajes().size(), 1);
        EXPECT_TRUE(tienda.dialogos.mensajes()[0].startsWith(t("Se importaron los datos del backup exitosamente.")))
            << tienda.dialogos.mensajes()[0].toStdString();
        EXPECT_GT(sentencias, 0);
        EXPECT_EQ(sinSenal, 0) << "sentencias sin señal de trabajo: " << sinSenal << " de " << sentencias;
        ASSERT_FALSE(alConfirmar.isEmpty());
        for (const Visto& v : alConfirmar) {
            EXPECT_LT(v.valor, v.maximo) << v.contador.toStdString();
            EXPECT_NE(v.contador, QString::number(total) + t("/") + QString::number(total));
        }
        EXPECT_EQ(d.ProgressBar_progreso->maximum(), total);
        EXPECT_EQ(d.ProgressBar_progreso->value(), total);
        EXPECT_EQ(d.Label_progeso->text(), QString::number(total) + t("/") + QString::number(total));
        EXPECT_FALSE(General_Functions::en_modo_ocupado());
        EXPECT_TRUE(d.isEnabled());
    }
}

TEST_F(DialogoRestauracion, UnArchivoDanadoNoCambiaNada) {
    frmBackupRestore d(nullptr, backup);
    d.check(indice("Check_clientes"))->setChecked(true);
    // The file is damaged after the dialog opened.
    {
        QFile f(backup);
        ASSERT_TRUE(f.resize(f.size() / 3));
    }
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    d.Command_Agregar_Click();
    ASSERT_EQ(tienda.dialogos.llamadas.size(), 1);
    EXPECT_EQ(tienda.dialogos.llamadas[0].titulo, t("Error en backup"));
    EXPECT_TRUE(d.isEnabled());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("0"));
    // Reopened, it offers nothing, and asked to import it says what is wrong with the file.
    frmBackupRestore otro(nullptr, backup);
    for (int i = 0; i < Restauracion_Backup::kCategorias; ++i) EXPECT_FALSE(otro.check(i)->isEnabled()) << i;
    tienda.dialogos.llamadas.clear();
    otro.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{t("El Archivo que esta intentando importar (") + backup +
                                                      t(") está dañado y no se puede leer. No se importó ningún dato.")});
}

// The configuration file cannot be replaced: tables and configuration are one step, so
// neither changes, and the user is told exactly that instead of the success message.
TEST_F(DialogoRestauracion, LaConfiguracionQueNoSePuedeEscribirNoSeDaPorRestaurada) {
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    const QByteArray config = tienda.bases.leer(t("Config.zvqa"));
    ASSERT_TRUE(QDir(tienda.bases.ruta()).mkdir(t("Config.zvqa.pendiente")));
    frmBackupRestore d(nullptr, backup);
    d.check(indice("Check_ini"))->setChecked(true);
    d.check(indice("Check_clientes"))->setChecked(true);
    d.Command_Agregar_Click();
    ASSERT_EQ(tienda.dialogos.llamadas.size(), 1);
    EXPECT_TRUE(tienda.dialogos.llamadas[0].texto.startsWith(t("No se pudieron importar los datos del backup: No se pudo escribir el "
                                                                "archivo de configuración: ")))
        << tienda.dialogos.llamadas[0].texto.toStdString();
    EXPECT_TRUE(tienda.dialogos.llamadas[0].texto.endsWith(t("Los datos actuales no se modificaron.")));
    EXPECT_EQ(tienda.dialogos.llamadas[0].titulo, t("Error en backup"));
    EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("0"));
    EXPECT_EQ(tienda.bases.leer(t("Config.zvqa")), config);
    EXPECT_TRUE(d.isEnabled());
}

// The current database held by another program: the real message says so, instead of
// calling the backup invalid, and nothing changes.
TEST_F(DialogoRestauracion, LaBaseEnUsoPorOtroProgramaSeNombra) {
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    frmBackupRestore d(nullptr, backup);
    d.check(indice("Check_clientes"))->setChecked(true);
    CajasReales cajas;
    {
        const BaseTomadaPorOtroPrograma otro;
        ASSERT_TRUE(otro.tomada());
        d.Command_Agregar->click();
    }
    EXPECT_EQ(cajas.textos(), QStringList{t("No se pudieron importar los datos del backup: la base de datos está en uso por otro "
                                            "programa. No se importó ningún dato.")});
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("0"));
}

// A disk that takes nothing more (files limited to a size, at the configuration's write and
// at the database's journal): one message in words naming the cause, and nothing changed.
TEST_F(DialogoRestauracion, UnDiscoLlenoSeNombraEnCastellanoYNoCambiaNada) {
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    const QByteArray config = tienda.bases.leer(t("Config.zvqa"));
    for (const rlim_t limite : {rlim_t(1), rlim_t(2048)}) {
        SCOPED_TRACE(limite);
        frmBackupRestore d(nullptr, backup);
        d.check(indice("Check_ini"))->setChecked(true);
        d.check(indice("Check_clientes"))->setChecked(true);
        CajasReales cajas;
        {
            const LimiteTamanoArchivos disco(limite);
            d.Command_Agregar->click();
        }
        ASSERT_EQ(cajas.cajas.size(), 1);
        const QString texto = cajas.cajas[0].texto;
        EXPECT_TRUE(texto.startsWith(t("No se pudieron importar los datos del backup: "))) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(t("Los datos actuales no se modificaron."))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(t("el archivo supera el tamaño máximo permitido")) || texto.contains(t("el disco está lleno")))
            << texto.toStdString();
        for (const char* ingles : {"database", "disk", "full"}) EXPECT_FALSE(texto.contains(t(ingles))) << texto.toStdString();
        EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("0"));
        EXPECT_EQ(tienda.bases.leer(t("Config.zvqa")), config);
    }
}

// A backup whose parts would not be restored as they were is refused before anything is
// replaced: a configuration with a NUL byte (restored, the next start went back to the
// defaults) and a sale total that is a text.
TEST_F(DialogoRestauracion, LoQueNoSeRestauraraComoEraSeRechazaAntes) {
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    const QByteArray config = tienda.bases.leer(t("Config.zvqa"));
    const struct {
        const char* caso;
        const char* cambio;
        const char* check;
        const char* mensaje;
    } casos[] = {
        {"NUL en la configuración",
         "UPDATE Brisolvek_INI SET INI = '[PARAMETROS]' || char(13, 10) || 'IF_CUIT=222' || char(0) || char(13, 10) || 'otra=x'",
         "Check_ini", "no se puede importar: la configuración guardada en el backup está dañada"},
        // Cut in half after the backup was made: it no longer matches the summary kept with it.
        {"configuración cortada", "UPDATE Brisolvek_INI SET INI = substr(INI, 1, length(INI) / 2)", "Check_ini",
         "no se puede importar: la configuración guardada en el backup está cortada o alterada"},
        // A backup of an earlier version keeps no summary (nor its column): cut, it does not
        // end on a line end.
        {"configuración cortada sin resumen",
         "UPDATE Brisolvek_INI SET INI = substr(INI, 1, length(INI) - 3); ALTER TABLE Brisolvek_INI DROP COLUMN INI_SHA256",
         "Check_ini", "no se puede importar: la configuración guardada en el backup está cortada (no termina en un fin de línea)"},
        // Cut before the backup was made: its last line is no whole line.
        {"configuración cortada antes del backup",
         "UPDATE Brisolvek_INI SET INI = '[PARAMETROS]' || char(13, 10) || 'IF_CUIT=111' || char(13, 10) || 'IF_Mod'; "
         "ALTER TABLE Brisolvek_INI DROP COLUMN INI_SHA256",
         "Check_ini", "no se puede importar: la configuración guardada en el backup está cortada"},
        // The column of the summary is there and empty: a text cut at a line end would pass
        // every other check.
        {"configuración cortada en un fin de línea con la suma vacía",
         "UPDATE Brisolvek_INI SET INI = substr(INI, 1, length(INI) / 2 + instr(substr(INI, length(INI) / 2 + 1), char(10))), "
         "INI_SHA256 = ''",
         "Check_ini", "no se puede importar: la configuración guardada en el backup está dañada (falta la suma de control"},
        {"suma nula", "UPDATE Brisolvek_INI SET INI_SHA256 = NULL", "Check_ini",
         "no se puede importar: la configuración guardada en el backup está dañada (falta la suma de control"},
        {"total que no es un número",
         "INSERT INTO Brisolvek_facturas (fecha, tipo, Total_facturado, Total) VALUES ('01/01/2025 10:00:00', 'Factura', 10, 'doce')",
         "Check_facturacion", "importes que no son números (Brisolvek_facturas.Total)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString copia = tienda.exportar(t("Backup_Brisolvek_20250102.zvqabup"));
        for (const QString& sentencia : t(c.cambio).split(QLatin1Char(';'), Qt::SkipEmptyParts)) modificar(copia, sentencia);
        const QString facturas = valor(t("SELECT count(*) FROM Brisolvek_facturas"));
        frmBackupRestore d(nullptr, copia);
        d.check(indice(c.check))->setChecked(true);
        d.check(indice("Check_clientes"))->setChecked(true);
        CajasReales cajas;
        d.Command_Agregar->click();
        ASSERT_EQ(cajas.cajas.size(), 1);
        EXPECT_TRUE(cajas.cajas[0].texto.contains(t(c.mensaje))) << cajas.cajas[0].texto.toStdString();
        EXPECT_TRUE(cajas.cajas[0].texto.endsWith(t("No se importó ningún dato."))) << cajas.cajas[0].texto.toStdString();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(tienda.bases.leer(t("Config.zvqa")), config);
        EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("0"));
        EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_facturas")), facturas);
    }
}

// A backup that holds a category's table under its name as a view: the category is not
// offered, and the user is told which one and why when the dialog opens and again with the
// end of the restore of what could be ticked.
TEST_F(DialogoRestauracion, UnaCategoriaQueElBackupNoPuedeDarSeNombraConSuMotivo) {
    const struct {
        const char* caso;
        const char* tabla;
        QStringList checks;  // the categories left out
        const char* motivo;
    } casos[] = {
        {"ventas", "Brisolvek_facturas", {t("Check_facturacion")},
         "No se pueden importar de este backup los datos de \"Datos de Facturacíon\": en el archivo, Brisolvek_facturas es una vista y "
         "no una tabla."},
        // Two categories read the marks' table.
        {"marcas", "Brisolvek_articulos_testigo", {t("Check_controlprecios"), t("Check_favoritos")},
         "No se pueden importar de este backup los datos de \"Artículos en Control de Precios\": en el archivo, "
         "Brisolvek_articulos_testigo es una vista y no una tabla; los datos de \"Datos de artículos Favoritos\": en el archivo, "
         "Brisolvek_articulos_testigo es una vista y no una tabla."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString copia = tienda.exportar(t("Backup_Brisolvek_20250103.zvqabup"));
        modificar(copia, t("DROP TABLE ") + t(c.tabla));
        modificar(copia, t("CREATE VIEW ") + t(c.tabla) + t(" AS SELECT 1 AS ID, 'F' AS Tipo, '01/01/2025 10:00:00' AS fecha"));
        tienda.dialogos.llamadas.clear();
        frmBackupRestore d(nullptr, copia);
        ASSERT_EQ(tienda.dialogos.llamadas.size(), 1);
        EXPECT_EQ(tienda.dialogos.llamadas[0].texto, t(c.motivo));
        EXPECT_EQ(tienda.dialogos.llamadas[0].titulo, t("Importar backup"));
        int ofrecidas = 0;
        for (int i = 0; i < Restauracion_Backup::kCategorias; ++i) {
            const bool fuera = c.checks.contains(t(Restauracion_Backup::categorias()[std::size_t(i)].check));
            if (fuera) {
                EXPECT_FALSE(d.check(i)->isEnabled()) << i;
            }
            ofrecidas += d.check(i)->isEnabled();
        }
        EXPECT_GT(ofrecidas, 0);
        tienda.dialogos.llamadas.clear();
        d.check(indice("Check_clientes"))->setChecked(true);
        ejecutar(t("DELETE FROM Brisolvek_clientes"));
        d.Command_Agregar_Click();
        EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{t("Se importaron los datos del backup exitosamente.\r\n") + t(c.motivo)});
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

// What an append leaves out is said with the success, with how many and why: the clients and
// outgoings already there, and the clients without CUIT that the append rule leaves out while
// the shop holds clients without one.
TEST_F(DialogoRestauracion, LoQueElAgregadoDejaFueraSeDiceConCuantosYPorQue) {
    ejecutar(t("DELETE FROM Brisolvek_Pagos"));
    ejecutar(t("INSERT INTO Brisolvek_Pagos (TIPO, Proveedor, Total_Pago, Fecha) VALUES ('GASTO', 'Luz', '5000.00', '2025-03-10')"));
    ejecutar(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Beto', '')"));
    ejecutar(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Caro', NULL)"));
    const QString copia = tienda.exportar(t("Backup_Brisolvek_20250104.zvqabup"));
    ejecutar(t("DELETE FROM Brisolvek_clientes WHERE Nombre IN ('Beto', 'Caro')"));
    ejecutar(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Dani', '')"));
    frmBackupRestore d(nullptr, copia);
    d.check(indice("Check_clientes"))->setChecked(true);
    d.check(indice("Check_Egresos"))->setChecked(true);
    d.combo(indice("Check_Egresos"))->setCurrentText(t("Agregar"));
    d.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(),
              QStringList{t("Se importaron los datos del backup exitosamente.\r\n"
                            "\"Datos de Clientes\": 1 cliente ya estaba y no se agregó de nuevo; 2 clientes sin CUIT no se agregaron porque ya "
                            "hay clientes sin CUIT cargados (al agregar, los clientes sin CUIT del backup sólo se suman cuando no hay ninguno); si "
                            "los necesita, cárguelos en \"Clientes / Prov.\".\r\n"
                            "\"Egresos\": 1 egreso ya estaba y no se agregó de nuevo.")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_Pagos")), t("1"));
    EXPECT_EQ(filas(t("SELECT Nombre FROM Brisolvek_clientes")), (QStringList{t("Ana"), t("Dani")}));
}

// A log line that cannot be written once everything asked is in place changes nothing back:
// the clerk reads that the data were imported and that the log could not take the line, never
// that the configuration was left as it was.
TEST_F(DialogoRestauracion, UnLogQueFallaDespuesDeRestaurarNoNiegaLoHecho) {
    INI_Functions::grabar_parametro_ini(t("otra"), t("hoy"));
    const struct {
        const char* caso;
        QStringList checks;
    } casos[] = {{"clientes y configuración", {t("Check_ini"), t("Check_clientes")}}, {"solo clientes", {t("Check_clientes")}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ejecutar(t("DELETE FROM Brisolvek_clientes"));
        tienda.dialogos.llamadas.clear();
        frmBackupRestore d(nullptr, backup);
        for (const QString& check : c.checks) d.check(indice(check.toLatin1().constData()))->setChecked(true);
        // The log becomes unwritable once the last category's statements ran, before the commit.
        const QString log = tienda.bases.archivo(t("Brisolvek.log"));
        QObject::connect(d.ProgressBar_progreso, &QProgressBar::valueChanged, [&](int valor) {
            if (valor == int(c.checks.size()) && QFile::remove(log)) QDir().mkdir(log);
        });
        d.Command_Agregar_Click();
        QDir().rmdir(log);
        ASSERT_EQ(tienda.dialogos.llamadas.size(), 1);
        const QString texto = tienda.dialogos.llamadas[0].texto;
        EXPECT_TRUE(texto.startsWith(t("Se importaron los datos del backup, pero no se pudo anotar en el registro: No se puede escribir el "
                                       "archivo de log ")))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(t("no se modific"))) << texto.toStdString();
        EXPECT_EQ(tienda.dialogos.llamadas[0].titulo, t("Datos importados"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("1"));
        if (c.checks.contains(t("Check_ini"))) {
            EXPECT_EQ(INI_Functions::leer_parametro_ini(t("otra")), QString());
        }
    }
}

// A backup file gone between the dialog's opening and the press (a pen drive pulled out) is
// said to be unreadable now, not to be no backup, and nothing changes.
TEST_F(DialogoRestauracion, UnBackupQueYaNoEstaSeDiceQueNoSePuedeLeer) {
    frmBackupRestore d(nullptr, backup);
    d.check(indice("Check_clientes"))->setChecked(true);
    ejecutar(t("DELETE FROM Brisolvek_clientes"));
    const QString lejos = backup + t(".quitado");
    ASSERT_TRUE(QFile::rename(backup, lejos));
    d.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(),
              QStringList{t("El archivo de backup (") + backup +
                          t(") ya no se puede leer: ya no está en su lugar. Si estaba en un pen drive o un disco externo, vuelva a conectarlo y "
                            "elija el archivo de nuevo. No se importó ningún dato.")});
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("0"));
    // Back in its place, the same press restores it.
    ASSERT_TRUE(QFile::rename(lejos, backup));
    tienda.dialogos.llamadas.clear();
    d.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{t("Se importaron los datos del backup exitosamente.")});
    EXPECT_EQ(valor(t("SELECT count(*) FROM Brisolvek_clientes")), t("1"));
}

// A backup whose configuration is a view cannot be restored at all: the dialog says that one
// thing as it opens, offers nothing, and "Agregar" says the same again.
TEST_F(DialogoRestauracion, UnBackupSinConfiguracionSeRechazaAlAbrirse) {
    const QString copia = tienda.exportar(t("Backup_Brisolvek_20250103.zvqabup"));
    modificar(copia, t("ALTER TABLE Brisolvek_INI RENAME TO Brisolvek_INI_real"));
    modificar(copia, t("CREATE VIEW Brisolvek_INI AS SELECT * FROM Brisolvek_INI_real"));
    const QByteArray config = tienda.bases.leer(t("Config.zvqa"));
    const QString motivo = t("El Archivo que esta intentando importar (") + copia +
                           t(") no es un archivo de backup válido de Brisolvek: en el archivo, Brisolvek_INI es una vista y no una tabla.");
    tienda.dialogos.llamadas.clear();
    frmBackupRestore d(nullptr, copia);
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{motivo});
    for (int i = 0; i < Restauracion_Backup::kCategorias; ++i) EXPECT_FALSE(d.check(i)->isEnabled()) << i;
    tienda.dialogos.llamadas.clear();
    d.Command_Agregar_Click();
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{motivo});
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(tienda.bases.leer(t("Config.zvqa")), config);
}

TEST(ImportarBackup, SoloArchivosConLaMarcaEnSuRuta) {
    Tienda tienda;
    const struct {
        const char* ruta;
        bool pasa;
    } casos[] = {
        {"copias/backup_brisolvek_20240101.zvqabup", false},  // letter case counts
        {"Backup_Brisolvek_copias/datos.zvqabup", true},      // the folder carries the mark
        {"copias/Backup_Brisolvek_abc.zvqabup", true},        // the date is not tested
    };
    for (const auto& c : casos) {
        tienda.dialogos.llamadas.clear();
        const QString ruta = tienda.bases.archivo(t(c.ruta));
        tienda.dialogos.textos << ruta;
        EXPECT_EQ(Tab_Configuracion::elegir_archivo_backup(), c.pasa ? ruta : QString()) << c.ruta;
        EXPECT_EQ(tienda.dialogos.llamadas.size(), c.pasa ? 1 : 2) << c.ruta;
        if (!c.pasa) {
            EXPECT_EQ(tienda.dialogos.llamadas.last().titulo, t("Advertencia"));
        }
    }
    tienda.dialogos.llamadas.clear();
    EXPECT_EQ(Tab_Configuracion::elegir_archivo_backup(), QString());  // cancelled
    EXPECT_EQ(tienda.dialogos.mensajes(), QStringList{t("Por favor seleccione un archivo de backup de Brisolvek")});
}

}  // namespace

// A backup appended to a file that holds the same printer ticket (B 7 at point 1) and the same
// voucher of the tax authority: every sale is kept, and afterwards the file refuses another
// sale under either voucher.
TEST(RestauracionBackup, ComprobantesRepetidosQuedanYLaReglaVuelve) {
    const auto venta = [](int id, const char* cae, const char* numero_cae) {
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (ID, fecha, letra, PuntoVenta, carro, maquina, nro_ticket, insert_timestamp, "
                                "tipo, nro_referencia, FE_CAE_numero, FE_CAE_ID) VALUES (%1, '0%1/01/2025 10:00:00', 'B', '0001', 'Carrito 1', "
                                "'caja', 7, '202501011000', 'Factura', 'R%1', '%2', '%3')")
                     .arg(id)
                     .arg(QString::fromLatin1(cae), QString::fromLatin1(numero_cae)));
    };
    Tienda tienda;
    ejecutar(t("DELETE FROM Brisolvek_facturas"));
    venta(1, "", "");
    venta(2, "75000000000001", "12");
    const QString backup = tienda.exportar();
    // The shop's own sales since, under the same vouchers.
    ejecutar(t("DELETE FROM Brisolvek_facturas"));
    venta(3, "", "");
    venta(4, "75000000000003", "12");
    Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), Modo::Agregar}});
    EXPECT_EQ(DB_Functions::obtener_filas(t("SELECT ID FROM Brisolvek_facturas"), t("internal")).cantidad_filas(), 4);
    for (const char* otra : {"INSERT INTO Brisolvek_facturas (tipo, letra, PuntoVenta, nro_ticket) VALUES ('Factura', 'B', '1', 7)",
                             "INSERT INTO Brisolvek_facturas (tipo, letra, PuntoVenta, nro_ticket, FE_CAE_numero, FE_CAE_ID) VALUES "
                             "('Factura', 'B', '1', 8, '75000000000002', '12')"})
        EXPECT_FALSE(DB_Functions::ejecutar_sql(QString::fromUtf8(otra), t("internal"))) << otra;
}

// A restore that does not touch the stored sales leaves their rules and the look-up indexes
// over them as they are: no statement of it names them, whatever the category and mode. The
// sales' own restore does rebuild them (the listener sees it), and afterwards every rule stands.
TEST(RestauracionBackup, SoloLaRestauracionDeVentasRehaceSusIndices) {
    Tienda tienda;
    const QString backup = tienda.exportar();
    const QStringList deVentas = {Esquema_Clientes::kIndiceReferenciaCarritos, Esquema_Clientes::kIndiceTicketUnico,
                                  Esquema_Clientes::kIndiceComprobanteAfipUnico, t("Brisolvek_facturas")};
    const auto indices = [] { return filas(t("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Brisolvek_facturas'")); };
    const QStringList antes = indices();
    for (const Restauracion_Backup::Categoria& c : Restauracion_Backup::categorias()) {
        const QString nombre = QString::fromLatin1(c.nombre);
        if (nombre == QLatin1String("ini") || nombre == QLatin1String("facturas")) continue;
        for (const Modo modo : {Modo::Sobreescribir, Modo::Agregar}) {
            SCOPED_TRACE(nombre.toStdString() + (modo == Modo::Agregar ? " agregar" : " sobreescribir"));
            EscuchaDelMotor escucha;
            Restauracion_Backup::restaurar_tablas(backup, {{nombre, modo}});
            EXPECT_GT(escucha.sentencias.size(), 0);
            EXPECT_TRUE(escucha.que_nombran(deVentas).isEmpty()) << escucha.que_nombran(deVentas).join(t(" | ")).toStdString();
        }
    }
    EXPECT_EQ(indices(), antes);
    EscuchaDelMotor escucha;
    Restauracion_Backup::restaurar_tablas(backup, {{t("facturas"), Modo::Agregar}});
    for (const QString& indice : deVentas.mid(0, 3)) EXPECT_FALSE(escucha.que_nombran({indice}).isEmpty()) << indice.toStdString();
    const QStringList despues = indices();
    for (const QString& indice : antes) EXPECT_TRUE(despues.contains(indice)) << indice.toStdString();
}
