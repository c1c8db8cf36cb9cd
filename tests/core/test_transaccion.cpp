// The transaction scope of the database layer: one connection, bound values, the inserted
// row's own ID, nothing kept unless confirmed; and the indexes the stored sales rely on.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "support/base_tomada.h"
#include "support/bases_demo.h"

using DB_Functions::Transaccion;

namespace {
const QString kSelector = QStringLiteral("internal");

QString contar(const QString& condicion) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE ") + condicion, kSelector);
}
}  // namespace

TEST(TransaccionDB, ConfirmadaQuedaYSinConfirmarSeDeshace) {
    const BasesDemo bases;
    const QString alta = QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE) VALUES (?)");
    {
        Transaccion t(kSelector);
        t.ejecutar(alta, {QStringLiteral("O'Higgins")});
        const qint64 primero = t.ultimo_id();
        t.ejecutar(alta, {QStringLiteral("Otro")});
        EXPECT_EQ(t.ultimo_id(), primero + 1);
        // Inside the change its rows are visible; outside not yet.
        EXPECT_EQ(t.filas(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes WHERE ID = ?"), {primero}).value(0).value(0).toString(),
                  QStringLiteral("O'Higgins"));
        t.confirmar();
        EXPECT_FALSE(t.activa());
    }
    EXPECT_EQ(contar(QStringLiteral("NOMBRE IN ('O''Higgins', 'Otro')")), QStringLiteral("2"));

    {
        Transaccion t(kSelector);
        t.ejecutar(alta, {QStringLiteral("Se va")});
    }
    EXPECT_EQ(contar(QStringLiteral("NOMBRE = 'Se va'")), QStringLiteral("0"));

    // A refused statement throws with the engine's text; the scope still rolls back.
    try {
        Transaccion t(kSelector);
        t.ejecutar(alta, {QStringLiteral("Tampoco")});
        t.ejecutar(QStringLiteral("INSERT INTO ninguna VALUES (1)"));
        ADD_FAILURE() << "no falló";
    } catch (const DB_Functions::ErrorBaseDatos& e) {
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("ninguna"))) << e.descripcion().toStdString();
    }
    EXPECT_EQ(contar(QStringLiteral("NOMBRE = 'Tampoco'")), QStringLiteral("0"));
}

TEST(TransaccionDB, ElIdEsElDeLaFilaNuevaNoElMayor) {
    const BasesDemo bases;
    // A table whose IDs are handed out by the caller: the highest is not the newest.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (ID, NOMBRE) VALUES (500, 'Alto')"), kSelector));
    Transaccion t(kSelector);
    t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_clientes (ID, NOMBRE) VALUES (7, 'Bajo')"));
    EXPECT_EQ(t.ultimo_id(), 7);
    t.confirmar();
}

TEST(TransaccionDB, UnArchivoQueFaltaFallaAlAbrir) {
    const CarpetaTemporal carpeta;
    EXPECT_THROW(Transaccion t(kSelector), DB_Functions::ErrorBaseDatos);
}

// The look-ups by reference and CUIT, and of an article's marks, orders and units by
// supplier and code, have their indexes, made again when one is missing.
TEST(IndicesClientes, SeCreanCuandoFaltanUnaVez) {
    const BasesDemo bases;  // upgraded: the indexes are there
    const QString sql = QStringLiteral("SELECT tbl_name || ':' || name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY 1");
    const auto nombres = [&] {
        const DB_Functions::Filas filas = DB_Functions::obtener_filas(sql, kSelector);
        QStringList lista;
        for (int f = 0; f < filas.cantidad_filas(); ++f) lista << filas.valor(0, f).toString();
        return lista.join(QLatin1Char(' ')).toStdString();
    };
    const QStringList esperados{QStringLiteral("Brisolvek_articulos_testigo:idx_articulos_testigo_articulo"),
                                QStringLiteral("Brisolvek_factura_items:idx_items_factura"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_acredita"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_comprobante_afip_unico"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_cuit"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_dia"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_fe_cae_numero"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_nro_referencia"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_numero_afip"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_reemplaza"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_referencia_carrito"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_serie_ticket"),
                                QStringLiteral("Brisolvek_facturas:idx_facturas_ticket_unico"),
                                QStringLiteral("Brisolvek_pedidos:idx_pedidos_articulo"),
                                QStringLiteral("Brisolvek_unidades_articulo:idx_unidades_articulo_articulo")};
    EXPECT_EQ(nombres(), esperados.join(QLatin1Char(' ')).toStdString());
    for (const char* indice :
         {"idx_facturas_cuit", "idx_pedidos_articulo", "idx_facturas_dia", "idx_facturas_acredita", "idx_facturas_numero_afip", "idx_facturas_reemplaza"})
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DROP INDEX ") + QString::fromLatin1(indice), kSelector));
    Esquema_Clientes::actualizar_esquema();
    EXPECT_EQ(nombres(), esperados.join(QLatin1Char(' ')).toStdString());
    // An article's marks are found by its supplier and code, not by reading the whole table.
    const DB_Functions::Filas plan = DB_Functions::obtener_filas(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*) FROM Brisolvek_articulos_testigo WHERE codigo = 'A1' AND proveedor = 'Ñandú'"), kSelector);
    ASSERT_TRUE(plan.es_tabla());
    EXPECT_TRUE(plan.valor(3, 0).toString().contains(QStringLiteral("USING COVERING INDEX idx_articulos_testigo_articulo")))
        << plan.valor(3, 0).toString().toStdString();
    // A sale by its CAE, as a pending electronic sale is looked for before it is stored.
    const DB_Functions::Filas porCae = DB_Functions::obtener_filas(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM Brisolvek_facturas WHERE FE_CAE_numero = '75000000000001'"), kSelector);
    ASSERT_TRUE(porCae.es_tabla());
    EXPECT_TRUE(porCae.valor(3, 0).toString().contains(QStringLiteral("INDEX idx_facturas_fe_cae_numero"))) << porCae.valor(3, 0).toString().toStdString();
}

// Another program's lock is waited for briefly (room for its commit), then the change fails
// as busy with the cause named: neither at once nor for the engine driver's 5 seconds.
TEST(TransaccionDB, UnBloqueoAjenoSeEsperaPocoYSeNombra) {
    const BasesDemo bases;
    for (const QString& selector : {kSelector, DB_Functions::kSelectorListas}) {
        DB_Functions::Conexion conexion;
        conexion.abrir(selector);
        DB_Functions::Consulta espera;
        espera.abrir(QStringLiteral("PRAGMA busy_timeout"), conexion);
        const qint64 ms = espera.valor(0).toLongLong();
        EXPECT_GT(ms, 0) << selector.toStdString();
        EXPECT_LE(ms, 1000) << selector.toStdString();
    }
    const BaseTomadaPorOtroPrograma otro;
    ASSERT_TRUE(otro.tomada());
    try {
        Transaccion t(kSelector);
        ADD_FAILURE() << "the change began under another program's lock";
    } catch (const ErrorBrisolvek& e) {
        EXPECT_EQ(DB_Functions::causa_para_usuario(e), QStringLiteral("la base de datos está en uso por otro programa"));
    }
}
