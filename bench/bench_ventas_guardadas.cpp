// The saved sales search and reload on a customer database of stored sales (100,000, a busy
// shop's year; BRISOLVEK_BENCH_VENTAS asks for another number, 1,000,000 its tenth year; the
// generated file is kept in the benchmarks' cache folder):
//   - the search into the dialog's grid from a month before the last sale and over every
//     sale, and of a buyer's name over the last year, in turns with the bare engine running
//     the same statement and reading every row's cells the grid shows as text
//     (target: within 1.5 times its floor, the ratio no larger at ten times the sales), with
//     how far one search takes the process's resident peak (memoria_MB) beside its floor's;
//   - the first search after the program starts (a process of its own, the customer file out
//     of the system's cache), from a month before the last sale and over every sale, in turns
//     with the bare engine in the same state, with each process's resident peak (VmHWM);
//   - the statement alone through the search's own reading, for the search matching all;
//   - a 1,000-line stored sale loaded into a cart against a lists database of 1,000,000
//     articles (under 1 s).
#include <benchmark/benchmark.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "carts/busqueda_facturas.h"
#include "carts/carrito_guardado.h"
#include "carts/carritos.h"
#include "carts/frm_buscar_facturas.h"
#include "carts/grilla_carrito.h"
#include "core/comparacion_texto.h"
#include "core/dias_de_ventas.h"
#include "core/funciones_jet.h"
#include "core/ini.h"
#include "entorno_bench.h"
#include "grid/listgrid.h"
#include "piso_motor.h"

namespace {

constexpr qint64 kArticulos = 1000000;
constexpr int kLineas = 1000;
// The statement's columns the search puts in its grid as text (of its ten).
constexpr int kColumnasGrilla = Carritos::kBusCae + 1;

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<Piso_Motor::BaseDesnuda> desnuda;
    qint64 venta_grande = 0;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        const QString cache = ventas_en_cache(ventas_pedidas());
        if (cache.isEmpty() || !preparar_carpeta_bench(carpeta, kArticulos)) return;
        if (!copiar_de_cache(cache, DB_Functions::kArchivoClientes, carpeta.filePath(DB_Functions::kArchivoClientes))) return;
        Esquema_Clientes::actualizar_esquema();
        desnuda = std::make_unique<Piso_Motor::BaseDesnuda>(carpeta.filePath(DB_Functions::kArchivoClientes));
        // The same text comparison and functions as the program's connection.
        Comparacion_Texto::registrar(desnuda->base());
        Funciones_Jet::registrar(desnuda->base());
        INI_Functions::grabar_parametro_ini(QStringLiteral("decimales"), QStringLiteral("2"));
        // A saved cart of 1,000 listed articles spread over the lists.
        DB_Functions::Conexion listas;
        listas.abrir(DB_Functions::kSelectorListas);
        DB_Functions::Consulta q;
        q.abrir(QStringLiteral("SELECT Proveedor, Codigo, Descripcion, Precio FROM xls_listas WHERE ID % 997 = 0 LIMIT ") +
                    QString::number(kLineas),
                listas);
        DB_Functions::Transaccion t(QStringLiteral("cliente"));
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (nro_ticket, fecha, tipo, cliente, Descuento_habitual, forma_de_pago, "
                                  "nro_referencia, insert_timestamp) VALUES (1, '01/01/2025 10:00:00', 'Carrito', 'F - CONSUMIDOR FINAL', "
                                  "5, 'Efectivo', 'BENCH-GRANDE', '202501011000')"));
        venta_grande = t.ultimo_id();
        for (int i = 0; !q.eof(); q.mover_siguiente(), ++i)
            t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, Proveedor, Codigo, Descripcion, Costo_siva, "
                                      "venta_siva, cantidad, iva, Precio_final, descripcion_nueva, ganancia, descuento) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, 2, 21, ?, ?, 30, 10)"),
                       {venta_grande, i, q.valor(0), q.valor(1), q.valor(2), q.valor(3), q.valor(3), q.valor(3).toDouble() * 2.42,
                        q.valor(2)});
        t.confirmar();
        listo = true;
    }
    ~Entorno() { Dialogos::instalar(nullptr); }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// The search of `texto` (by default "-": every reference has one) from `inicio`, by the
// dialog, in turns with the same statement (by the index of the sales by day or not, as the
// program chooses) on a bare connection, its rows' cells read as the grid's text.
void buscar(benchmark::State& state, const QDate& inicio, const QString& texto = QStringLiteral("-")) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    const QString tipo = QStringLiteral("Todos");
    Carritos::FrmBuscarFacturas f;
    f.cargar();
    f.Text_buscar()->setText(texto);
    f.DTP_Inicio()->setDate(inicio);
    Piso_Motor::SentenciaDesnuda piso(entorno().desnuda->base(), Carritos::sentencia_busqueda(tipo, Dias_De_Ventas::pocas_entre(inicio)).toUtf8());
    if (!piso.valida()) return state.SkipWithError("el piso no se pudo preparar");
    const QVariantList valores{Carritos::numero_fecha(inicio), QStringLiteral("%") + texto + QStringLiteral("%")};
    qsizetype delPiso = 0;
    // The grid's cells of the statement's first columns, as text.
    const auto en_el_piso = [&] { delPiso = piso.filas_en_texto(valores, kColumnasGrilla); };
    const auto en_el_programa = [&] { f.populate_grilla_facturas(); };
    en_el_programa();
    en_el_piso();
    if (qsizetype(f.DataGridViewFacturas()->Rows()) * kColumnasGrilla != delPiso)
        return state.SkipWithError("el programa y el piso no leen las mismas filas");
    Piso_Motor::en_turnos(state, 1, en_el_programa, en_el_piso);
    state.counters["filas"] = f.DataGridViewFacturas()->Rows();
    state.counters["ventas"] = double(ventas_pedidas());
    f.DataGridViewFacturas()->Clear();
    state.counters["memoria_MB"] = memoria_de(en_el_programa);
    f.DataGridViewFacturas()->Clear();
    state.counters["memoria_piso_MB"] = memoria_de(en_el_piso);
}

// From a month before the last sale.
void BM_busqueda_de_un_mes(benchmark::State& state) { buscar(state, ultima_venta(ventas_pedidas()).date().addMonths(-1)); }
BENCHMARK(BM_busqueda_de_un_mes)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_busqueda_de_todas(benchmark::State& state) { buscar(state, QDate(2023, 1, 1)); }
BENCHMARK(BM_busqueda_de_todas)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// A buyer's name over the year before the last sale: the year's sales are read, a few of
// them shown.
void BM_busqueda_de_un_anio_por_nombre(benchmark::State& state) {
    buscar(state, ultima_venta(ventas_pedidas()).date().addYears(-1), QStringLiteral("Cliente 1234"));
}
BENCHMARK(BM_busqueda_de_un_anio_por_nombre)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

// One run of busqueda_en_frio (beside this program) on the working folder, the customer file
// dropped from the system's cache first: the search's time in nanoseconds as it took it
// (-1 on a failure), what it read, and its process's resident peak before and after it.
struct EnFrio {
    double ns = -1;
    qint64 filas = 0;
    double antes_mb = 0;
    double pico_mb = 0;
    double disco_mb = 0;
};

EnFrio buscar_en_otro_proceso(const QStringList& argumentos) {
    EnFrio r;
    if (!olvidar_en_cache(entorno().carpeta.filePath(DB_Functions::kArchivoClientes))) return r;
    QProcess proceso;
    proceso.start(QCoreApplication::applicationDirPath() + QStringLiteral("/busqueda_en_frio"), argumentos);
    if (!proceso.waitForFinished(-1) || proceso.exitCode() != 0) return r;
    for (const QByteArray& par : proceso.readAllStandardOutput().trimmed().split(' ')) {
        const qsizetype igual = par.indexOf('=');
        const QByteArray clave = par.left(igual), valor = par.mid(igual + 1);
        if (clave == "ms") r.ns = valor.toDouble() * 1e6;
        else if (clave == "filas") r.filas = valor.toLongLong();
        else if (clave == "antes_mb") r.antes_mb = valor.toDouble();
        else if (clave == "pico_mb") r.pico_mb = valor.toDouble();
        else if (clave == "disco_mb") r.disco_mb = valor.toDouble();
    }
    return r;
}

// The first search after the program starts, from `inicio`: a process of its own with the
// customer file open but none of it read yet, in turns with the bare engine's same statement
// in the same state. Beside the times, each process's resident peak (VmHWM) and how far the
// search took it, and what each read from the disk.
void buscar_en_frio(benchmark::State& state, const QDate& inicio) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    const QStringList programa{entorno().carpeta.path(), inicio.toString(Qt::ISODate), QStringLiteral("-")};
    const QStringList piso = programa + QStringList{QStringLiteral("--piso"), Dias_De_Ventas::pocas_entre(inicio) ? QStringLiteral("1") : QStringLiteral("0")};
    EnFrio delPrograma, delPiso;
    double crece = 0, crecePiso = 0;
    bool bien = true;
    const auto correr = [&bien](const QStringList& argumentos, EnFrio& ultimo, double& crecimiento) {
        ultimo = buscar_en_otro_proceso(argumentos);
        bien = bien && ultimo.ns >= 0;
        crecimiento = std::max(crecimiento, ultimo.pico_mb - ultimo.antes_mb);
        return std::max(ultimo.ns, 0.0);
    };
    Piso_Motor::en_turnos(
        state, 1, [&] { return correr(programa, delPrograma, crece); }, [&] { return correr(piso, delPiso, crecePiso); });
    if (!bien) return state.SkipWithError("una búsqueda en su propio proceso falló");
    if (delPrograma.filas * kColumnasGrilla != delPiso.filas) return state.SkipWithError("el programa y el piso no leen las mismas filas");
    state.counters["filas"] = double(delPrograma.filas);
    state.counters["ventas"] = double(ventas_pedidas());
    state.counters["vmhwm_MB"] = delPrograma.pico_mb;
    state.counters["vmhwm_piso_MB"] = delPiso.pico_mb;
    state.counters["memoria_MB"] = crece;
    state.counters["memoria_piso_MB"] = crecePiso;
    state.counters["disco_MB"] = delPrograma.disco_mb;
    state.counters["disco_piso_MB"] = delPiso.disco_mb;
}

void BM_busqueda_en_frio_de_un_mes(benchmark::State& state) { buscar_en_frio(state, ultima_venta(ventas_pedidas()).date().addMonths(-1)); }
BENCHMARK(BM_busqueda_en_frio_de_un_mes)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_busqueda_en_frio_de_todas(benchmark::State& state) { buscar_en_frio(state, QDate(2023, 1, 1)); }
BENCHMARK(BM_busqueda_en_frio_de_todas)->Unit(benchmark::kMillisecond)->Iterations(4);

// The statement alone, without the grid, for the search matching all.
void BM_consulta_de_todas(benchmark::State& state) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    int filas = 0;
    for (auto _ : state) filas = Carritos::buscar_facturas(QStringLiteral("-"), QDate(2023, 1, 1), QStringLiteral("Todos")).cantidad_filas();
    state.counters["filas"] = filas;
}
BENCHMARK(BM_consulta_de_todas)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_cargar_venta_de_mil_lineas(benchmark::State& state) {
    if (!entorno().listo) return state.SkipWithError("no se pudieron generar las bases");
    ListGrid grilla;
    QLabel total;
    Carritos::preparar_grilla_carrito(grilla);
    Carritos::Carrito carrito;
    carrito.numero = 2;
    carrito.grilla = &grilla;
    carrito.total = &total;
    const QString id = QString::number(entorno().venta_grande);
    for (auto _ : state) Carritos::cargar_carrito_guardado(id, carrito);
    state.counters["lineas"] = grilla.Rows();
}
BENCHMARK(BM_cargar_venta_de_mil_lineas)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
