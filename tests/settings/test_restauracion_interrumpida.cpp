// A program killed at any moment of a restore or of a backup export never leaves half of
// either: once the next start has looked, the customer database is whole and holds exactly
// the old or the restored rows, the configuration file goes with it (old with old, new with
// new), and the backup's final name is absent or a complete backup. The killed program is this test program run again.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>
#include <random>
#include <sqlite3.h>

#include "core/archivo_con_base.h"
#include "core/carpetas.h"
#include "core/db_revision.h"
#include "core/db_functions.h"
#include "core/ini.h"
#include "settings/archivo_backup.h"
#include "settings/restauracion_backup.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"
#include "support/proceso_hijo.h"

using Restauracion_Backup::Modo;

namespace {

const QString kModo = t("BRISOLVEK_HIJO_MODO");
const QString kArchivo = t("BRISOLVEK_HIJO_ARCHIVO");

const QStringList kTablas = {t("Brisolvek_facturas"), t("Brisolvek_factura_items"), t("Brisolvek_clientes"),
                             t("Brisolvek_articulos_testigo"), t("Brisolvek_descuentos")};

QList<Restauracion_Backup::Pedido> pedidos() {
    return {{t("Brisolvek_descuentos"), Modo::Sobreescribir},
            {t("Brisolvek_articulos_testigo"), Modo::Sobreescribir},
            {t("facturas"), Modo::Agregar},
            {t("Brisolvek_clientes"), Modo::Agregar}};
}

// What a database file holds: "ok" or the integrity report, then one digest per table.
// Every value of every row, in ID order, enters the digest with its storage class and its
// bytes as the engine holds them (a number's binary form, a text's bytes), read straight
// from the engine: two files give the same digests exactly when their rows are the same.
QStringList leer_estado_base(const QString& archivo) {
    sqlite3* base = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(base);
        return {t("no abre")};
    }
    QStringList resultado;
    sqlite3_stmt* s = nullptr;
    const bool integridad = sqlite3_prepare_v2(base, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    resultado << (integridad ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) : t("sin respuesta"));
    sqlite3_finalize(s);
    for (const QString& tabla : kTablas) {
        s = nullptr;
        if (sqlite3_prepare_v2(base, (t("SELECT * FROM ") + tabla + t(" ORDER BY ID")).toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            resultado << tabla + t(" ilegible");
            continue;
        }
        QByteArray filas;
        const int columnas = sqlite3_column_count(s);
        int cuantas = 0;
        int paso = SQLITE_ROW;
        const auto agregar = [&filas](const void* bytes, qsizetype largo) { filas.append(static_cast<const char*>(bytes), largo); };
        while ((paso = sqlite3_step(s)) == SQLITE_ROW) {
            ++cuantas;
            for (int c = 0; c < columnas; ++c) {
                const char clase = static_cast<char>(sqlite3_column_type(s, c));
                filas.append(clase);
                if (clase == SQLITE_INTEGER) {
                    const sqlite3_int64 n = sqlite3_column_int64(s, c);
                    agregar(&n, sizeof n);
                } else if (clase == SQLITE_FLOAT) {
                    const double x = sqlite3_column_double(s, c);
                    agregar(&x, sizeof x);
                } else if (clase != SQLITE_NULL) {
                    const void* bytes = clase == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, c)) : sqlite3_column_blob(s, c);
                    const qint32 largo = sqlite3_column_bytes(s, c);
                    agregar(&largo, sizeof largo);
                    agregar(bytes, largo);
                }
            }
        }
        sqlite3_finalize(s);
        const QByteArray digest = QCryptographicHash::hash(filas, QCryptographicHash::Sha1).toHex();
        resultado << (paso == SQLITE_DONE ? tabla + QLatin1Char(' ') + QString::number(cuantas) + QLatin1Char(' ') + QString::fromLatin1(digest)
                                          : tabla + t(" ilegible"));
    }
    sqlite3_close(base);
    return resultado;
}

// The same, read once per content: with no journal beside it, what a database file holds
// follows from its bytes alone, so a file equal byte for byte to one read before (the old
// file a kill left as it was, the same restore's result again) holds what that one held.
QStringList estado_base(const QString& archivo) {
    static QHash<QByteArray, QStringList> leidos;
    QByteArray bytes;
    if (!QFile::exists(archivo + t("-journal")) && !QFile::exists(archivo + t("-wal"))) {
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    }
    if (bytes.isEmpty()) return leer_estado_base(archivo);
    if (const auto leido = leidos.constFind(bytes); leido != leidos.cend()) return *leido;
    const QStringList estado = leer_estado_base(archivo);
    leidos.insert(bytes, estado);
    return estado;
}

void ejecutar(DB_Functions::Transaccion& tx, const char* sentencia) { tx.ejecutar(t(sentencia)); }

// Sales with their lines, clients and marks: enough rows that a restore takes a while.
void llenar(const char* marca, int ventas) {
    DB_Functions::Transaccion tx(t("internal"));
    tx.ejecutar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Brisolvek_facturas (fecha, letra, PuntoVenta, CUIT, carro, maquina, nro_ticket, insert_timestamp, "
                               "forma_de_pago, Total) SELECT '01/01/2025 10:00:00', 'B', '0001', CASE WHEN i % 7 = 0 THEN NULL ELSE '20-' || i END, "
                               "'Carrito 1', '%2', i, '202501011000', 'Efectivo', i * 1.5 FROM n")
                    .arg(ventas)
                    .arg(t(marca)));
    ejecutar(tx, "WITH RECURSIVE l(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM l WHERE k < 3) "
                 "INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Codigo, cantidad, venta_siva) "
                 "SELECT f.ID, l.k, 'art' || l.k, 1, f.Total FROM Brisolvek_facturas f, l WHERE f.ID NOT IN (SELECT Factura_Id FROM Brisolvek_factura_items)");
    tx.ejecutar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Brisolvek_clientes (Nombre, CUIT) SELECT '%2 ' || i, '%2-' || i FROM n")
                    .arg(ventas / 4)
                    .arg(t(marca)));
    tx.ejecutar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) SELECT '%2' || i, 'p', "
                               "CASE WHEN i % 3 = 0 THEN 'F' ELSE 'C' END FROM n")
                    .arg(ventas / 2)
                    .arg(t(marca)));
    tx.confirmar();
}

// Runs this program again in `modo` on `archivo`; with `demora` >= 0 it is killed after that
// many milliseconds. True when it finished by itself.
bool hijo(const QString& modo, const QString& archivo, int demora, QString* salida = nullptr) {
    return Proceso_Hijo::ejecutar(t("RestauracionInterrumpida.DISABLED_Hijo"), {{kModo, modo}, {kArchivo, archivo}}, demora, salida);
}

void copiar_sobre(const QString& origen, const QString& destino) {
    QFile::remove(destino + t("-journal"));
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(origen, destino));
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

// The program a fault test kills: it restores or exports as its environment says.
TEST(RestauracionInterrumpida, DISABLED_Hijo) {
    DialogosGuion dialogos;
    const QString modo = qEnvironmentVariable(kModo.toLatin1().constData());
    const QString archivo = qEnvironmentVariable(kArchivo.toLatin1().constData());
    Proceso_Hijo::empezar();
    if (modo == QLatin1String("restaurar")) {
        Restauracion_Backup::restaurar(archivo, pedidos(), true);
    } else if (modo == QLatin1String("exportar")) {
        Backup_Brisolvek::escribir_backup(Carpetas::ruta_programa(DB_Functions::kArchivoClientes),
                                          Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion()), archivo);
    } else {
        FAIL() << "modo desconocido: '" << modo.toStdString() << "' (lo pone la prueba que mata a este programa)";
    }
    Proceso_Hijo::terminar();
}

TEST(RestauracionInterrumpida, UnCorteEnCualquierMomentoDejaLoViejoOLoRestaurado) {
    BasesDemo bases;
    DialogosGuion dialogos;
    std::mt19937 rng(Proceso_Hijo::semilla());
    const QString base = bases.archivo(DB_Functions::kArchivoClientes);
    const QString config = INI_Functions::ruta_configuracion();

    // The backup holds one shop; the current data is another that shares part of it.
    bases.escribir(t("Config.zvqa"), "[PARAMETROS]\r\nIF_CUIT=111\r\nestado=del backup\r\n");
    llenar("B", 8000);
    QDir(bases.ruta()).mkpath(t("copias"));
    const QString backup = bases.archivo(t("copias/Backup_Brisolvek_20250101.zvqabup"));
    Backup_Brisolvek::escribir_backup(base, Backup_Brisolvek::texto_configuracion(config), backup);
    {
        DB_Functions::Transaccion tx(t("internal"));
        ejecutar(tx, "DELETE FROM Brisolvek_factura_items WHERE Factura_Id IN (SELECT ID FROM Brisolvek_facturas WHERE nro_ticket % 2 = 0)");
        ejecutar(tx, "DELETE FROM Brisolvek_facturas WHERE nro_ticket % 2 = 0");
        ejecutar(tx, "DELETE FROM Brisolvek_articulos_testigo WHERE ID % 5 = 0");
        tx.confirmar();
    }
    llenar("A", 2000);
    bases.escribir(t("Config.zvqa"), "[PARAMETROS]\r\nIF_CUIT=222\r\nestado=actual\r\n");
    const QString viejaBase = bases.archivo(t("vieja.zvqa"));
    const QString viejoConfig = bases.archivo(t("vieja_config"));
    ASSERT_TRUE(QFile::copy(base, viejaBase));
    ASSERT_TRUE(QFile::copy(config, viejoConfig));
    const QStringList viejo = estado_base(base);
    const QByteArray configVieja = bases.leer(t("Config.zvqa"));
    ASSERT_EQ(viejo.first(), t("ok"));

    // Once to the end: the restored state, and how long a restore takes here.
    QString salida;
    ASSERT_TRUE(hijo(t("restaurar"), backup, -1, &salida)) << salida.toStdString();
    const int duracion = Proceso_Hijo::milisegundos(salida);
    std::printf("restaurar: %d ms\n", duracion);
    const QStringList restaurado = estado_base(base);
    const QByteArray configNueva = bases.leer(t("Config.zvqa"));
    ASSERT_EQ(restaurado.first(), t("ok"));
    ASSERT_NE(restaurado, viejo);
    ASSERT_NE(configNueva, configVieja);
    EXPECT_TRUE(configNueva.contains("estado=del backup") && configNueva.contains("IF_CUIT=222"));

    int viejos = 0, restaurados = 0;
    constexpr int kRondas = 24;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        SCOPED_TRACE("ronda " + std::to_string(ronda));
        copiar_sobre(viejaBase, base);
        copiar_sobre(viejoConfig, config);
        const int demora = int(rng() % unsigned(duracion + duracion / 10 + 1));
        hijo(t("restaurar"), backup, demora);
        // What the next start does first: the customer database is judged after the
        // engine's own recovery, and a configuration left waiting is put in place or dropped.
        const DB_Functions::RevisionBase revision =
            DB_Functions::revisar_base(base, {kTablas, DB_Functions::Integridad::Rapida, true, {}});
        ASSERT_TRUE(revision.correcta()) << revision.causa.toStdString() << " " << revision.detalle.toStdString();
        Archivo_Con_Base::resolver(config, base);
        const QStringList ahora = estado_base(base);
        ASSERT_EQ(ahora.first(), t("ok"));
        ASSERT_TRUE(ahora == viejo || ahora == restaurado) << ahora.join(QLatin1Char('\n')).toStdString();
        (ahora == viejo ? viejos : restaurados) += 1;
        // Both old or both restored: never the tables of one and the configuration of the other.
        const QByteArray texto = bases.leer(t("Config.zvqa"));
        ASSERT_EQ(texto, ahora == viejo ? configVieja : configNueva) << texto.toStdString();
        for (const QString& sobra : QDir(bases.ruta()).entryList({t("Config.zvqa.*")}, QDir::Files))
            ADD_FAILURE() << "quedó " << sobra.toStdString();
    }
    std::printf("restauraciones cortadas: %d viejas, %d completas\n", viejos, restaurados);

    // The export: the final name is absent or a complete backup.
    const QString destino = bases.archivo(t("copias/Backup_Brisolvek_20250102.zvqabup"));
    ASSERT_TRUE(hijo(t("exportar"), destino, -1, &salida)) << salida.toStdString();
    const int duracionExportar = Proceso_Hijo::milisegundos(salida);
    std::printf("exportar: %d ms\n", duracionExportar);
    for (int ronda = 0; ronda < kRondas / 2; ++ronda) {
        SCOPED_TRACE("exportar, ronda " + std::to_string(ronda));
        QFile::remove(destino);
        hijo(t("exportar"), destino, int(rng() % unsigned(duracionExportar + 1)));
        if (!QFile::exists(destino)) continue;
        const QStringList copia = estado_base(destino);
        ASSERT_EQ(copia.first(), t("ok"));
        EXPECT_EQ(copia.mid(1), estado_base(base).mid(1));
        EXPECT_EQ(Restauracion_Backup::verificar_backup(destino, {t("ini"), t("facturas")}), QString());
    }
}
