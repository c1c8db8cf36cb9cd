// A shop's sales meeting this version: the first start's schema upgrade of a customer
// database in the previous release's layout holding 100,000 stored sales with their fiscal
// vouchers, a few stored twice, without the indexes of the sales by day, by CAE and by a
// printer's ticket numbers, which the upgrade builds (target: within 1.5 times its floor),
// and the restore of a backup of those sales in each mode (the same), each against the bare
// engine doing the same work, in turns.
// BRISOLVEK_BENCH_VENTAS asks for another number of sales, to see how the time follows them
// (ten times the sales, at most ten times the time and the ratio no larger); the generated
// file is kept in the benchmarks' cache folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "core/carpetas.h"
#include "core/funciones_jet.h"
#include "core/ini.h"
#include "entorno_bench.h"
#include "piso_motor.h"
#include "settings/archivo_backup.h"
#include "settings/restauracion_backup.h"

namespace {

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    QString base;      // the program's customer database
    QString piso;      // the floor's copy
    QString anterior;  // the previous release's file, put back before each upgrade
    QString actual;    // the same file upgraded, put back before each restore
    QString vacia;     // a new shop's file, without sales
    QString backup;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_demo(carpeta)) return;
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_CUIT"), QStringLiteral("20111111112"));
        base = Carpetas::ruta_programa(DB_Functions::kArchivoClientes);
        piso = carpeta.filePath(QStringLiteral("piso.zvqa"));
        anterior = carpeta.filePath(QStringLiteral("anterior.zvqa"));
        actual = carpeta.filePath(QStringLiteral("actual.zvqa"));
        vacia = carpeta.filePath(QStringLiteral("vacia.zvqa"));
        backup = carpeta.filePath(Backup_Brisolvek::nombre_backup(QDate(2025, 1, 15)));
        if (!QFile::copy(base, vacia)) return;
        const QString cache = ventas_en_cache(ventas_pedidas());
        if (cache.isEmpty() || !copiar_de_cache(cache, QStringLiteral("anterior.zvqa"), anterior) ||
            !copiar_de_cache(cache, QStringLiteral("anterior.zvqa"), base))
            return;
        Esquema_Clientes::actualizar_esquema();
        if (!QFile::copy(base, actual)) return;
        Backup_Brisolvek::escribir_backup(base, Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion()), backup);
        listo = true;
    }
    ~Entorno() { Dialogos::instalar(nullptr); }

    // The file put back as the work found it. The program keeps its connections open between
    // runs: they are closed first, so that the file they hold goes at once, as the floor's
    // does once its connection is closed, and not when the next run reopens the file (freeing
    // a replaced file of a million sales is work of the system's, no part of the program's).
    static void poner(const QString& origen, const QString& destino) {
        DB_Functions::cerrar_conexiones_del_hilo();
        QFile::remove(destino);
        QFile::copy(origen, destino);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// A bare engine connection on a file, opened as the program opens the customer database
// (its commits as durable), for the floor's statements one after the other.
class Desnuda {
public:
    explicit Desnuda(const QString& ruta) {
        sqlite3_open_v2(ruta.toUtf8().constData(), &base_, SQLITE_OPEN_READWRITE, nullptr);
        ejecutar("PRAGMA synchronous = EXTRA");
    }
    ~Desnuda() { sqlite3_close_v2(base_); }
    Desnuda(const Desnuda&) = delete;
    Desnuda& operator=(const Desnuda&) = delete;

    bool ejecutar(const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(base_, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK) return true;
        fallas_ += 1;
        std::fprintf(stderr, "piso: %s: %s\n", error ? error : "?", sql.left(200).toUtf8().constData());
        sqlite3_free(error);
        return false;
    }
    // The first column of every row, as text.
    QStringList columna(const QString& sql) {
        QStringList valores;
        sqlite3_stmt* s = nullptr;
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(base_, texto.constData(), int(texto.size()), &s, nullptr) != SQLITE_OK) {
            ++fallas_;
            std::fprintf(stderr, "piso: %s: %s\n", sqlite3_errmsg(base_), texto.left(200).constData());
            return valores;
        }
        while (sqlite3_step(s) == SQLITE_ROW) valores << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return valores;
    }
    int fallas() const { return fallas_; }

private:
    sqlite3* base_ = nullptr;
    int fallas_ = 0;
};

// The voucher rules as the customer database keeps them: the index, the rows it holds and
// the key. The floor finds each rule's repeated vouchers with one grouped pass.
struct Regla {
    const char* indice;
    const char* filas;
    const char* clave;
};
constexpr Regla kReglas[] = {
    {"idx_facturas_ticket_unico",
     "tipo IN ('Factura', 'Nota de Crédito') AND IFNULL(FE_CAE_numero, '') = '' AND CAST(nro_ticket AS INTEGER) > 0",
     "IFNULL(Simulado, 0), tipo, letra, CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER), CAST(nro_ticket AS INTEGER)"},
    {"idx_facturas_comprobante_afip_unico", "IFNULL(FE_CAE_numero, '') <> '' AND CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) > 0",
     "tipo, letra, CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER), CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER)"},
};

void reglas_de_comprobante(Desnuda& d) {
    for (const Regla& r : kReglas) {
        const QString filas = QString::fromUtf8(r.filas), clave = QString::fromUtf8(r.clave);
        // Each voucher's rows but its oldest.
        QStringList fuera;
        for (const QString& grupo : d.columna(QStringLiteral("SELECT group_concat(ID) FROM Brisolvek_facturas WHERE ") + filas +
                                              QStringLiteral(" GROUP BY ") + clave + QStringLiteral(" HAVING count(*) > 1"))) {
            QList<qint64> ids;
            for (const QString& id : grupo.split(QLatin1Char(','))) ids << id.toLongLong();
            std::sort(ids.begin(), ids.end());
            for (qsizetype i = 1; i < ids.size(); ++i) fuera << QString::number(ids[i]);
        }
        d.ejecutar(QStringLiteral("CREATE UNIQUE INDEX ") + QString::fromLatin1(r.indice) + QStringLiteral(" ON Brisolvek_facturas (") +
                   clave + QStringLiteral(") WHERE ") + filas +
                   (fuera.isEmpty() ? QString() : QStringLiteral(" AND ID NOT IN (") + fuera.join(QStringLiteral(",")) + QLatin1Char(')')));
    }
}

// The first start over the previous release's file: the schema upgrade it waits on. The floor
// does to the file what the upgrade does: the columns it adds (the credited vouchers filled),
// every index the previous release lacks and the voucher rules, in one transaction.
void BM_actualizacion_y_piso_en_turnos(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) return state.SkipWithError("no se pudo preparar la base");
    int fallas = 0;
    Piso_Motor::en_turnos(
        state, 1, [] { Esquema_Clientes::actualizar_esquema(); },
        [&] {
            Desnuda d(e.piso);
            d.ejecutar(QStringLiteral("BEGIN"));
            d.ejecutar(QStringLiteral("ALTER TABLE Brisolvek_facturas ADD COLUMN FE_alicuotas VARCHAR(255) COLLATE NOCASE"));
            // The voucher each stored credit note credits, read from the invoice its reference names.
            using namespace Esquema_Clientes;
            for (const QString& c : {kColumnaAcreditaTipo, kColumnaAcreditaLetra})
                d.ejecutar(QStringLiteral("ALTER TABLE Brisolvek_facturas ADD COLUMN ") + c + QStringLiteral(" VARCHAR(255) COLLATE NOCASE"));
            for (const QString& c : {kColumnaAcreditaPunto, kColumnaAcreditaNumero})
                d.ejecutar(QStringLiteral("ALTER TABLE Brisolvek_facturas ADD COLUMN ") + c + QStringLiteral(" INTEGER"));
            d.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET ") + sql_llenar_acredita_desde_referencia(QStringLiteral("main.Brisolvek_facturas")) +
                       QStringLiteral(" WHERE tipo = 'Nota de Crédito'"));
            d.columna(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND ") + kColumnaAcreditaNumero +
                      QStringLiteral(" IS NULL"));
            // The indexes the previous release lacks.
            d.ejecutar(QStringLiteral("CREATE INDEX idx_facturas_fe_cae_numero ON Brisolvek_facturas (FE_CAE_numero)"));
            d.ejecutar(QStringLiteral("CREATE INDEX idx_facturas_dia ON Brisolvek_facturas (") +
                       Funciones_Jet::clave_dia_sql(QStringLiteral("fecha")) + QLatin1Char(')'));
            d.ejecutar(QStringLiteral("CREATE INDEX idx_facturas_serie_ticket ON Brisolvek_facturas (IFNULL(Simulado, 0), tipo, letra, "
                                      "CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER), CAST(TRIM(nro_ticket) AS INTEGER)) WHERE "
                                      "IFNULL(FE_CAE_numero, '') = ''"));
            d.ejecutar(QStringLiteral("CREATE INDEX idx_facturas_acredita ON Brisolvek_facturas (") + kColumnaAcreditaNumero + QStringLiteral(", ") +
                       kColumnaAcreditaPunto + QStringLiteral(", ") + kColumnaAcreditaLetra + QStringLiteral(", ") + kColumnaAcreditaTipo +
                       QLatin1Char(')'));
            d.ejecutar(QStringLiteral("CREATE INDEX idx_facturas_numero_afip ON Brisolvek_facturas (") + sql_numero_afip_de(QString()) +
                       QLatin1Char(')'));
            reglas_de_comprobante(d);
            d.ejecutar(QStringLiteral("COMMIT"));
            fallas += d.fallas();
        },
        [&] { Entorno::poner(e.anterior, e.base); }, [&] { Entorno::poner(e.anterior, e.piso); });
    if (fallas) state.SkipWithError("el piso falló");
    state.counters["ventas"] = double(ventas_pedidas());
}
BENCHMARK(BM_actualizacion_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Iterations(4);

// The floor of a restore: the backup's sales (and with `medios`, its payment methods)
// copied by the engine as the restore copies them, every sale under a new ID in the backup's
// order and its lines under it, the rules of carts and vouchers made again over the result
// (only when the sales were copied: the payment methods alone leave them as they are).
void piso_restaurar(Desnuda& d, const QString& backup, bool facturas, bool sobre, bool medios) {
    d.ejecutar(QStringLiteral("ATTACH DATABASE '") + QString(backup).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QStringLiteral("' AS bk"));
    d.ejecutar(QStringLiteral("BEGIN"));
    const auto columnas = [&d](const QString& tabla, const QStringList& fuera) {
        QStringList cols;
        const QStringList enBackup = d.columna(QStringLiteral("SELECT lower(name) FROM pragma_table_info('") + tabla + QStringLiteral("', 'bk')"));
        for (const QString& c : d.columna(QStringLiteral("SELECT lower(name) FROM pragma_table_info('") + tabla + QStringLiteral("', 'main')")))
            if (enBackup.contains(c) && !fuera.contains(c)) cols << c;
        return cols;
    };
    if (facturas)
        for (const char* indice : {"idx_facturas_referencia_carrito", kReglas[0].indice, kReglas[1].indice})
            d.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(indice));
    if (medios) {
        const QString cols = columnas(QStringLiteral("Brisolvek_FormasDePago"), {QStringLiteral("id")}).join(QStringLiteral(", "));
        d.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_FormasDePago"));
        d.ejecutar(QStringLiteral("INSERT INTO main.Brisolvek_FormasDePago (") + cols + QStringLiteral(") SELECT ") + cols +
                   QStringLiteral(" FROM bk.Brisolvek_FormasDePago ORDER BY ID"));
    }
    if (facturas) {
        d.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_restaurar_facturas ON Brisolvek_facturas (fecha, letra, PuntoVenta, CUIT, "
                                  "carro, maquina, nro_ticket)"));
        if (sobre) {
            d.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_facturas"));
            d.ejecutar(QStringLiteral("DELETE FROM main.Brisolvek_factura_items"));
        }
        const QString filtro =
            sobre ? QString()
                  : QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM main.Brisolvek_facturas m WHERE m.fecha IS b.fecha AND m.letra IS b.letra "
                                   "AND m.PuntoVenta IS b.PuntoVenta AND m.CUIT IS b.CUIT AND m.carro IS b.carro AND m.maquina IS "
                                   "b.maquina AND m.nro_ticket IS b.nro_ticket)");
        d.ejecutar(QStringLiteral("CREATE TEMP TABLE mapa (pos INTEGER PRIMARY KEY, viejo INTEGER UNIQUE)"));
        d.ejecutar(QStringLiteral("INSERT INTO temp.mapa (viejo) SELECT b.ID FROM bk.Brisolvek_facturas b") + filtro +
                   QStringLiteral(" ORDER BY b.ID"));
        const QString base = d.columna(QStringLiteral("SELECT IFNULL(max(ID), 0) FROM main.Brisolvek_facturas")).value(0);
        QStringList cols = columnas(QStringLiteral("Brisolvek_facturas"), {QStringLiteral("id")}), origen;
        for (const QString& c : cols) origen << QStringLiteral("b.") + c;
        d.ejecutar(QStringLiteral("INSERT INTO main.Brisolvek_facturas (ID, ") + cols.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   base + QStringLiteral(" + x.pos, ") + origen.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM temp.mapa x JOIN bk.Brisolvek_facturas b ON b.ID = x.viejo ORDER BY x.pos"));
        cols = columnas(QStringLiteral("Brisolvek_factura_items"), {QStringLiteral("id"), QStringLiteral("factura_id")});
        origen.clear();
        for (const QString& c : cols) origen << QStringLiteral("i.") + c;
        d.ejecutar(QStringLiteral("INSERT INTO main.Brisolvek_factura_items (Factura_Id, ") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(") SELECT ") + base + QStringLiteral(" + x.pos, ") + origen.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM bk.Brisolvek_factura_items i JOIN temp.mapa x ON x.viejo = i.Factura_Id ORDER BY i.ID"));
        d.ejecutar(QStringLiteral("DROP TABLE temp.mapa"));
        d.columna(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Carrito' AND nro_referencia <> '' GROUP BY "
                                 "nro_referencia HAVING count(*) > 1"));
        d.ejecutar(QStringLiteral("CREATE UNIQUE INDEX idx_facturas_referencia_carrito ON Brisolvek_facturas (nro_referencia) WHERE tipo = "
                                  "'Carrito' AND nro_referencia <> ''"));
        reglas_de_comprobante(d);
    }
    d.ejecutar(QStringLiteral("COMMIT"));
    d.ejecutar(QStringLiteral("DETACH DATABASE bk"));
}

// The restore of the backup's sales, or of its payment methods alone, into `destino`'s
// file; the program's restore and its floor in turns, with how far each takes the process's
// resident peak (memoria_MB, memoria_piso_MB).
void restaurar(benchmark::State& state, const QString Entorno::*destino, bool facturas, Restauracion_Backup::Modo modo) {
    Entorno& e = entorno();
    if (!e.listo) return state.SkipWithError("no se pudo preparar la base");
    const bool sobre = modo == Restauracion_Backup::Modo::Sobreescribir;
    const QList<Restauracion_Backup::Pedido> pedidos = {
        {facturas ? QStringLiteral("facturas") : QStringLiteral("Brisolvek_FormasDePago"), modo}};
    int fallas = 0;
    // How far each call takes the resident peak above the set it starts from, the largest of
    // the run: its start taken before the call, untimed, and its peak read as it ends.
    double inicio = 0, memoria = 0, memoriaPiso = 0;
    const auto desde_aqui = [&inicio] {
        malloc_trim(0);
        reiniciar_pico();
        inicio = pico_mb();
    };
    Piso_Motor::en_turnos(
        state, 1,
        [&] {
            Restauracion_Backup::restaurar_tablas(e.backup, pedidos);
            memoria = std::max(memoria, pico_mb() - inicio);
        },
        [&] {
            {
                Desnuda d(e.piso);
                piso_restaurar(d, e.backup, facturas, sobre, !facturas);
                fallas += d.fallas();
            }
            memoriaPiso = std::max(memoriaPiso, pico_mb() - inicio);
        },
        [&] {
            Entorno::poner(e.*destino, e.base);
            desde_aqui();
        },
        [&] {
            Entorno::poner(e.*destino, e.piso);
            desde_aqui();
        });
    if (fallas) state.SkipWithError("el piso falló");
    state.counters["ventas"] = double(ventas_pedidas());
    state.counters["memoria_MB"] = memoria;
    state.counters["memoria_piso_MB"] = memoriaPiso;
}

// A new shop's file takes the year's sales.
void BM_restaurar_ventas_agregando_y_piso_en_turnos(benchmark::State& state) {
    restaurar(state, &Entorno::vacia, true, Restauracion_Backup::Modo::Agregar);
}
BENCHMARK(BM_restaurar_ventas_agregando_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Iterations(4);

// The year's sales put back over themselves.
void BM_restaurar_ventas_sobreescribiendo_y_piso_en_turnos(benchmark::State& state) {
    restaurar(state, &Entorno::actual, true, Restauracion_Backup::Modo::Sobreescribir);
}
BENCHMARK(BM_restaurar_ventas_sobreescribiendo_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Iterations(4);

// The payment methods alone, in the file of the year's sales.
void BM_restaurar_medios_de_pago_y_piso_en_turnos(benchmark::State& state) {
    restaurar(state, &Entorno::actual, false, Restauracion_Backup::Modo::Sobreescribir);
}
BENCHMARK(BM_restaurar_medios_de_pago_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
