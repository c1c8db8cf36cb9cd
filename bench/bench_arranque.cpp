// A second start of the program on a million-article lists database: the whole start-up
// sequence with its splash window but without the splash's pauses, until the main window
// is shown and painted (the program's own work a clerk waits on), and apart from it what
// the window still loads once it is up and what a tab's first showing fills; and a real
// second start, the program's own process, as a clerk starts it.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "arranque_bench.h"
#include "core/marca_cierre.h"
#include "piso_motor.h"
#include "pricelists/indice_busqueda.h"

namespace {

using Entorno = EntornoArranque;

Entorno& entorno() { return Entorno::de_la_corrida(); }

void BM_arranque(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar el arranque");
        return;
    }
    double despues = 0;
    for (auto _ : state) {
        std::unique_ptr<frmMain> ventana;
        Entorno::arrancar(ventana);
        state.PauseTiming();
        // What the window leaves for the event loop once it is up, timed apart.
        QElapsedTimer reloj;
        reloj.start();
        QCoreApplication::processEvents();
        despues += double(reloj.nsecsElapsed()) / 1e6;
        ventana.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["luego_ms"] = benchmark::Counter(despues, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_arranque)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The program's own process started on `carpeta` (offscreen), from its launch until its log
// says the main window opens, then ended: its time in milliseconds (-1 when it never opened),
// and with `memoria` its peak resident memory (VmHWM) in megabytes. The run before it is
// taken as closed normally (the mark of a clean close as the program leaves it, no lock),
// which the kill that ends each one never lets it leave.
double arranque_proceso(const QString& programa, const QString& carpeta, double* memoria = nullptr) {
    const QDir dir(carpeta);
    QFile::remove(dir.filePath(QStringLiteral("Brisolvek.lock")));
    Marca_Cierre::dejar(dir.filePath(DB_Functions::kArchivoClientes), Internet_functions::version_programa());
    QFile log(dir.filePath(QStringLiteral("Brisolvek.log")));
    const QByteArray abierta = QStringLiteral("Abriendo programa principal").toUtf8();
    // Where this start's lines begin: after the lines there now, or at the top of a log
    // the start begins again (it does so once the log has grown past its limit).
    qint64 desde = log.exists() ? log.size() : 0;
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("BRISOLVEK_HOME"), carpeta);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proceso.setProcessEnvironment(entorno);
    QElapsedTimer reloj;
    reloj.start();
    proceso.start(programa, {});
    bool visto = false;
    while (!visto && reloj.elapsed() < 120000 && proceso.state() != QProcess::NotRunning) {
        QThread::usleep(500);
        if (log.open(QIODevice::ReadOnly)) {
            // Shorter than before: the start began it again, and every line is its own.
            if (log.size() < desde) desde = 0;
            log.seek(desde);
            visto = log.readAll().contains(abierta);
            log.close();
        }
    }
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    if (memoria) {
        QFile estado(QStringLiteral("/proc/%1/status").arg(proceso.processId()));
        *memoria = 0;
        if (estado.open(QIODevice::ReadOnly))
            for (const QByteArray& linea : estado.readAll().split('\n'))
                if (linea.startsWith("VmHWM:")) *memoria = linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    proceso.kill();
    proceso.waitForFinished();
    return visto ? ms : -1;
}

// A real second start: the program's own process on the same working folder (offscreen),
// from its launch until its log says the main window opens. That includes starting the
// process, loading its libraries and the splash's pauses, which a start in this process
// never meets: "pausas_ms" is what the splash waits on purpose (its steps times the pause),
// "sin_pausas_ms" the rest.
void BM_segundo_arranque_proceso(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar el arranque");
        return;
    }
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/brisolvek");
    if (!QFile::exists(programa)) {
        state.SkipWithError("falta el programa junto a los benchmarks");
        return;
    }
    // The splash's steps, counted on a start in this process.
    int pasos = 0;
    {
        std::unique_ptr<frmMain> ventana;
        Entorno::arrancar(ventana, &pasos);
        ventana.reset();
        QCoreApplication::processEvents();
    }
    constexpr double kPausaMs = 100;  // the splash's own pause at each step
    // A copy of the working folder: this process holds the lock of its own. The starts
    // above may have begun building the search index, which renames its file into place
    // when it ends: the copy waits for that, or it could meet a file that is gone.
    Tab_Listas::Indice_Busqueda::esperar();
    QTemporaryDir copia;
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), e.carpeta.path() + QStringLiteral("/."), copia.path()}) != 0) {
        state.SkipWithError("no se pudo copiar la carpeta de trabajo");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const double ms = arranque_proceso(programa, copia.path());
        if (ms < 0) {
            state.SkipWithError("el programa no llegó a abrir su ventana");
            return;
        }
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double promedio = total / double(state.iterations());
    state.counters["pausas_ms"] = pasos * kPausaMs;
    state.counters["sin_pausas_ms"] = promedio - pasos * kPausaMs;
}
BENCHMARK(BM_segundo_arranque_proceso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// What the start left for a tab's first showing: the tab chosen once the window is up.
void BM_primera_vista(benchmark::State& state, int solapa) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar el arranque");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmMain> ventana;
        Entorno::arrancar(ventana);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ventana->SSTab1()->setCurrentIndex(solapa);
        ventana->repaint();
        state.PauseTiming();
        ventana.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_primera_vista, novedades, int(frmMain::kNovedades))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_primera_vista, pedidos, int(frmMain::kPedidos))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_primera_vista, configuracion, int(frmMain::kConfiguracion))
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// --- Starts over a shop's years of stored sales ---

// A copy of the environment's working folder (lists, settings, search index) holding another
// customer database; its starts run with BRISOLVEK_HOME set to it.
class CarpetaConVentas {
public:
    explicit CarpetaConVentas(const QString& clientes = QString()) {
        Entorno& e = entorno();
        Tab_Listas::Indice_Busqueda::esperar();
        lista_ = e.listo &&
                 QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), e.carpeta.path() + QStringLiteral("/."), dir_.path()}) == 0;
        QFile::remove(dir_.filePath(QStringLiteral("Brisolvek.lock")));
        if (lista_ && !clientes.isEmpty()) lista_ = poner(clientes);
    }
    ~CarpetaConVentas() {
        cerrar();
        qputenv("BRISOLVEK_HOME", entorno().carpeta.path().toUtf8());
    }
    CarpetaConVentas(const CarpetaConVentas&) = delete;
    CarpetaConVentas& operator=(const CarpetaConVentas&) = delete;

    bool lista() const { return lista_; }
    QString ruta() const { return dir_.path(); }
    QString clientes() const { return dir_.filePath(DB_Functions::kArchivoClientes); }
    // `origen` in place of the customer database, as a file put there while the program was
    // closed: no mark of a clean close.
    bool poner(const QString& origen) {
        cerrar();
        QFile::remove(clientes());
        QFile::remove(Marca_Cierre::ruta_marca(clientes()));
        return QFile::copy(origen, clientes()) && QFile::setPermissions(clientes(), QFile::ReadOwner | QFile::WriteOwner);
    }
    // One start of the program here, its window kept until the next.
    bool arrancar() {
        qputenv("BRISOLVEK_HOME", dir_.path().toUtf8());
        return Entorno::arrancar(ventana_) == SecuenciaInicio::Resultado::Continuar;
    }
    // What the last start left, gone before the next one is timed: its window and the
    // connections the program keeps open (a new process has none; and a file replaced under
    // one would go only when the next start reopened it, which would charge that start with
    // the system's freeing of the old file).
    void cerrar() {
        ventana_.reset();
        QCoreApplication::processEvents();
        DB_Functions::cerrar_conexiones_del_hilo();
    }
    // How many starts here read the customer database whole, by their log.
    int revisiones() const {
        QFile log(dir_.filePath(QStringLiteral("Brisolvek.log")));
        if (!log.open(QIODevice::ReadOnly)) return -1;
        return int(log.readAll().count(QByteArrayView("Revisa el archivo completo de los datos del cliente")));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<frmMain> ventana_;
    bool lista_ = false;
};

// The bare engine on a customer database: `sentencias` run on a connection opened as the
// program opens it (its commits as durable), in one transaction when they change it.
bool motor_desnudo(const QString& ruta, const QStringList& sentencias, bool cambia) {
    sqlite3* base = nullptr;
    bool bien = sqlite3_open_v2(ruta.toUtf8().constData(), &base, cambia ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    QStringList todas = {QStringLiteral("PRAGMA synchronous = EXTRA")};
    if (cambia) todas << QStringLiteral("BEGIN") << sentencias << QStringLiteral("COMMIT");
    else todas << sentencias;
    for (const QString& sql : std::as_const(todas)) {
        if (!bien) break;
        bien = sqlite3_exec(base, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!bien) std::fprintf(stderr, "piso: %s: %s\n", sqlite3_errmsg(base), sql.left(200).toUtf8().constData());
    }
    sqlite3_close_v2(base);
    return bien;
}

// The first column of every row of `sql` on a database file, as text.
QStringList columna_de(const QString& ruta, const QString& sql) {
    QStringList valores;
    sqlite3* base = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(base, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) valores << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close_v2(base);
    return valores;
}

// What brings the previous release's file `anterior` to the layout of `actual`, as the bare
// engine says it: each column it lacks added (`alteraciones`), each index it lacks built
// (`indices`).
void cambios_de_esquema(const QString& anterior, const QString& actual, QStringList& alteraciones, QStringList& indices) {
    const QString tablas = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    const QStringList tablasAnteriores = columna_de(anterior, tablas);
    for (const QString& tabla : columna_de(actual, tablas)) {
        if (!tablasAnteriores.contains(tabla)) {
            alteraciones << columna_de(actual, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(tabla));
            continue;
        }
        const QString columnas = QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info('%1')").arg(tabla);
        const QStringList antes = columna_de(anterior, columnas);
        for (const QString& c : columna_de(actual, columnas))
            if (!antes.contains(c)) alteraciones << QStringLiteral("ALTER TABLE ") + tabla + QStringLiteral(" ADD COLUMN ") + c;
    }
    const QString conSql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    const QStringList indicesAnteriores = columna_de(anterior, conSql);
    for (const QString& indice : columna_de(actual, conSql))
        if (!indicesAnteriores.contains(indice))
            indices << columna_de(actual, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(indice));
}

// What the upgrade reads and fills beside its schema changes, on the bare engine: the voucher
// each stored credit note credits (the invoice its reference names), and each voucher rule's
// vouchers stored twice, found by one grouped pass before its index is built.
QStringList lecturas_de_la_actualizacion() {
    using namespace Esquema_Clientes;
    return {QStringLiteral("UPDATE Brisolvek_facturas SET ") + sql_llenar_acredita_desde_referencia(QStringLiteral("main.Brisolvek_facturas")) +
                QStringLiteral(" WHERE tipo = 'Nota de Crédito'"),
            QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND ") + kColumnaAcreditaNumero +
                QStringLiteral(" IS NULL"),
            QStringLiteral("SELECT group_concat(ID) FROM Brisolvek_facturas WHERE tipo IN ('Factura', 'Nota de Crédito') AND "
                           "IFNULL(FE_CAE_numero, '') = '' AND CAST(nro_ticket AS INTEGER) > 0 GROUP BY IFNULL(Simulado, 0), tipo, letra, "
                           "CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER), CAST(nro_ticket AS INTEGER) HAVING count(*) > 1"),
            QStringLiteral("SELECT group_concat(ID) FROM Brisolvek_facturas WHERE IFNULL(FE_CAE_numero, '') <> '' AND "
                           "CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) > 0 GROUP BY tipo, letra, CAST(TRIM(IFNULL(Puntoventa, '')) AS "
                           "INTEGER), CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) HAVING count(*) > 1")};
}

// The file every start below begins from: the sales generator's, in the previous release's
// layout with a few vouchers stored twice, as bench_actualizacion_ventas takes it (one cache).
QString ventas_anteriores(qint64 ventas) {
    const QString cache = ventas_en_cache(ventas);
    return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("anterior.zvqa"));
}

// A later start over years of stored sales: the program closed normally, the file as it left
// it. Its floor: a start of the same program over a file without sales, and the bare engine
// opening the file of sales and reading its schema (the only work its size could ask).
void BM_arranque_con_ventas(benchmark::State& state) {
    const qint64 ventas = state.range(0);
    const QString generado = ventas_anteriores(ventas);
    if (generado.isEmpty()) return state.SkipWithError("no se pudieron generar las ventas");
    CarpetaConVentas con(generado), sin;
    if (!con.lista() || !sin.lista()) return state.SkipWithError("no se pudo preparar el arranque");
    // Each one's first start upgrades and reads its file whole, then closes cleanly.
    bool bien = con.arrancar() && sin.arrancar();
    const int revisadas = con.revisiones();
    const auto cerrar = [&] {
        con.cerrar();
        sin.cerrar();
    };
    Piso_Motor::en_turnos(
        state, 1, [&] { bien = con.arrancar() && bien; },
        [&] {
            bien = sin.arrancar() && bien;
            bien = motor_desnudo(generado, {QStringLiteral("SELECT count(*) FROM sqlite_master")}, false) && bien;
        },
        cerrar, cerrar);
    if (!bien) return state.SkipWithError("un arranque no llegó a abrir el programa");
    state.counters["ventas"] = double(ventas);
    // The timed starts that read the whole file: none after a clean close.
    state.counters["revisiones"] = double(con.revisiones() - revisadas);
}
BENCHMARK(BM_arranque_con_ventas)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first start after an upgrade over years of stored sales: the previous release's file,
// read whole before the schema upgrade writes to it. Its floor: a start of the same program
// over a file without sales, and the bare engine's quick check of the previous release's file
// and the same schema changes made on it (those the program's upgrade made, as its file says),
// with the rows the upgrade fills and reads: each stored credit note's credited voucher, and
// the vouchers stored twice that the voucher rules leave out.
void BM_primer_arranque_con_ventas(benchmark::State& state) {
    const qint64 ventas = state.range(0);
    const QString anterior = ventas_anteriores(ventas);
    if (anterior.isEmpty()) return state.SkipWithError("no se pudieron generar las ventas");
    CarpetaConVentas con(anterior), sin;
    if (!con.lista() || !sin.lista()) return state.SkipWithError("no se pudo preparar el arranque");
    bool bien = con.arrancar() && sin.arrancar();
    // The columns added and filled, then the indexes built, as the upgrade goes.
    QStringList alteraciones, indices;
    cambios_de_esquema(anterior, con.clientes(), alteraciones, indices);
    const QStringList cambios = alteraciones + lecturas_de_la_actualizacion() + indices;
    const QString copiaPiso = sin.ruta() + QStringLiteral("/piso.zvqa");
    Piso_Motor::en_turnos(
        state, 1, [&] { bien = con.arrancar() && bien; },
        [&] {
            bien = sin.arrancar() && bien;
            bien = motor_desnudo(copiaPiso, {QStringLiteral("PRAGMA quick_check")}, false) && bien;
            bien = motor_desnudo(copiaPiso, cambios, true) && bien;
        },
        [&] {
            sin.cerrar();
            bien = con.poner(anterior) && bien;
        },
        [&] {
            con.cerrar();
            sin.cerrar();
            QFile::remove(Marca_Cierre::ruta_marca(sin.clientes()));
            QFile::remove(copiaPiso);
            bien = QFile::copy(anterior, copiaPiso) && bien;
        });
    if (!bien) return state.SkipWithError("un arranque o el piso fallaron");
    state.counters["ventas"] = double(ventas);
    state.counters["cambios"] = double(alteraciones.size() + indices.size());
}
BENCHMARK(BM_primer_arranque_con_ventas)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's own process, a later start over years of stored sales, in turns with the same
// start over a file without sales: its time and its peak memory (VmHWM) beside that floor's.
void BM_arranque_proceso_con_ventas(benchmark::State& state) {
    const qint64 ventas = state.range(0);
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/brisolvek");
    if (!QFile::exists(programa)) return state.SkipWithError("falta el programa junto a los benchmarks");
    const QString generado = ventas_anteriores(ventas);
    if (generado.isEmpty()) return state.SkipWithError("no se pudieron generar las ventas");
    CarpetaConVentas con(generado), sin;
    if (!con.lista() || !sin.lista()) return state.SkipWithError("no se pudo preparar el arranque");
    bool bien = con.arrancar() && sin.arrancar();
    con.cerrar();
    sin.cerrar();
    Tab_Listas::Indice_Busqueda::esperar();
    double memoria = 0, memoriaPiso = 0;
    Piso_Motor::en_turnos(
        state, 1,
        [&] {
            double mb = 0;
            bien = arranque_proceso(programa, con.ruta(), &mb) >= 0 && bien;
            memoria = std::max(memoria, mb);
        },
        [&] {
            double mb = 0;
            bien = arranque_proceso(programa, sin.ruta(), &mb) >= 0 && bien;
            memoriaPiso = std::max(memoriaPiso, mb);
        });
    if (!bien) return state.SkipWithError("el programa no llegó a abrir su ventana");
    state.counters["ventas"] = double(ventas);
    state.counters["vmhwm_mb"] = memoria;
    state.counters["vmhwm_piso_mb"] = memoriaPiso;
    state.counters["razon_memoria"] = memoriaPiso > 0 ? memoria / memoriaPiso : 0;
}
BENCHMARK(BM_arranque_proceso_con_ventas)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
