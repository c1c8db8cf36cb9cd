// The sales reports and the sales look-ups over a customer database of stored sales (100,000,
// a busy shop's year; BRISOLVEK_BENCH_VENTAS asks for another number, 1,000,000 its tenth
// year; the generated file is kept in the benchmarks' cache folder), each beside the bare
// engine doing the same work, in turns.
//   - "Ventas por día", "Ventas del mes por forma de pago" and "Ventas con una forma de pago"
//     over the whole file, over its last year and over one month: the report's two
//     statements translated from their definitions, the chart's rows read and the table put
//     in a grid as the tab does it, beside a bare connection reading the same rows with plain
//     comparisons of the stored date's day (target: each within 1.5 times its floor, the
//     ratio no larger at ten times the sales; a month reads about a month's rows). Each also
//     tells how far one drawing takes the process's resident peak (memoria_MB), beside its
//     floor's (memoria_piso_MB).
//   - The sums every statement forms, exact: the amounts of every stored sale summed by
//     way of payment on a connection with the program's functions, beside the bare engine's
//     own running sum of doubles (target: within 1.5 times it).
//   - Whether a pending electronic sale is already stored (by its CAE, then by its
//     reference), and what a credit note already took from an invoice, beside their own
//     statements on a bare connection.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/funciones_jet.h"
#include "core/traduccion_jet.h"
#include "entorno_bench.h"
#include "grid/listgrid.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/nota_credito.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/venta_guardada.h"
#include "piso_motor.h"
#include "reports/definicion_reporte.h"
#include "reports/tabla_reporte.h"

namespace {

struct EntornoReportes {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<Piso_Motor::BaseDesnuda> desnuda;
    bool listo = false;

    EntornoReportes() {
        Dialogos::instalar(&dialogos);
        const QString cache = ventas_en_cache(ventas_pedidas());
        if (cache.isEmpty()) return;
        qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
        for (const QString& archivo : {DB_Functions::kArchivoListas, DB_Functions::kArchivoClientes})
            if (!copiar_de_cache(cache, archivo, carpeta.filePath(archivo))) return;
        Esquema_Clientes::actualizar_esquema();
        desnuda = std::make_unique<Piso_Motor::BaseDesnuda>(carpeta.filePath(DB_Functions::kArchivoClientes));
        listo = true;
    }
    ~EntornoReportes() { Dialogos::instalar(nullptr); }
};

EntornoReportes& entorno_reportes() {
    static EntornoReportes e;
    return e;
}

// The program's work: the report's two statements as the tab runs them, the chart's rows
// read and the table's put in the grid. The values read.
qsizetype reporte_del_programa(ListGrid& grilla, Reportes::ClaveReporte clave, const QDate& inicio, const QDate& fin, const QString& valor) {
    const QString base = Reportes::campo_reporte(QStringLiteral("report_db"), clave);
    const DatosGrafico valores = Reportes::recuperar_datos_grafico(
        Reportes::traducir_reporte(Reportes::campo_reporte(QStringLiteral("report_query_grafico"), clave), base, inicio, fin, valor), base);
    const Traduccion_Jet::Sentencia tabla =
        Reportes::traducir_reporte(Reportes::campo_reporte(QStringLiteral("report_tabla_query"), clave), base, inicio, fin, valor);
    const qsizetype filas = Reportes::llenar_tabla(grilla, base, tabla, Reportes::campo_reporte(QStringLiteral("report_totales"), clave));
    DB_Functions::conexion_compartida().cerrar();
    grilla.SetRedraw(true);
    benchmark::DoNotOptimize(valores);
    return filas * grilla.Cols();
}

// The floor's statements: the stored date's day compared as plain text, through the same
// index of the day.
const QString kDiaPlano = Funciones_Jet::clave_dia_sql(QStringLiteral("fecha"));
const QString kSoloVentas = QStringLiteral("tipo IN ('Factura', 'Factura a emitir', 'Nota de Crédito')");
const QString kComprobante = QStringLiteral(
    "CASE WHEN tipo = 'Factura a emitir' THEN 'Venta sin comprobante fiscal' "
    "WHEN tipo = 'Nota de Crédito' THEN 'Nota de crédito electrónica ' || IFNULL(letra, '') || '-' || IFNULL(Puntoventa, '') || '-' || IFNULL(FE_CAE_ID, '') "
    "WHEN FE_CAE_numero <> '' THEN 'Factura electrónica ' || IFNULL(letra, '') || '-' || IFNULL(Puntoventa, '') || '-' || IFNULL(FE_CAE_ID, '') "
    "ELSE IFNULL(CASE WHEN Simulado = 1 THEN 'Ticket simulado, no fiscal ' ELSE 'Ticket fiscal ' END, '') || IFNULL(letra, '') || '-' || "
    "IFNULL(Puntoventa, '') || '-' || IFNULL(nro_ticket, '') END");

struct Piso {
    QString grafico, tabla;
    bool con_valor;  // the filter's value is bound first
};

Piso piso_de(const QString& nombre) {
    const QString periodo = QStringLiteral(" AND ") + kDiaPlano + QStringLiteral(" BETWEEN ?%1 AND ?%2");
    if (nombre == QLatin1String("Ventas por día"))
        return {QStringLiteral("SELECT substr(fecha, 1, 2) || '/' || substr(fecha, 4, 2), SUM(Total) FROM Brisolvek_facturas WHERE ") + kSoloVentas +
                    periodo.arg(1).arg(2) + QStringLiteral(" GROUP BY ") + kDiaPlano +
                    QStringLiteral(", substr(fecha, 1, 2) || '/' || substr(fecha, 4, 2) ORDER BY ") + kDiaPlano,
                QStringLiteral("SELECT fecha AS Fecha, ") + kComprobante +
                    QStringLiteral(" AS Comprobante, razon_social AS Cliente, Total FROM Brisolvek_facturas WHERE ") + kSoloVentas +
                    periodo.arg(1).arg(2) + QStringLiteral(" ORDER BY ID"),
                false};
    if (nombre == QLatin1String("Ventas del mes por forma de pago"))
        return {QStringLiteral("SELECT forma_de_pago, SUM(Total) FROM Brisolvek_facturas WHERE ") + kSoloVentas + periodo.arg(1).arg(2) +
                    QStringLiteral(" GROUP BY forma_de_pago"),
                QStringLiteral("SELECT forma_de_pago AS Forma, SUM(CASE WHEN tipo = 'Factura' OR tipo = 'Factura a emitir' THEN 1 ELSE 0 END) "
                               "AS Ventas, SUM(Total) AS Total FROM Brisolvek_facturas WHERE ") +
                    kSoloVentas + periodo.arg(1).arg(2) + QStringLiteral(" GROUP BY forma_de_pago"),
                false};
    return {QStringLiteral("SELECT razon_social, SUM(Total) FROM Brisolvek_facturas WHERE ") + kSoloVentas +
                QStringLiteral(" AND forma_de_pago = ?1") + periodo.arg(2).arg(3) + QStringLiteral(" GROUP BY razon_social"),
            QStringLiteral("SELECT nro_ticket AS Ticket, fecha AS Fecha, razon_social AS Cliente, Total FROM Brisolvek_facturas WHERE ") +
                kSoloVentas + QStringLiteral(" AND forma_de_pago = ?1") + periodo.arg(2).arg(3) + QStringLiteral(" ORDER BY ID"),
            true};
}

void reporte_en_turnos(benchmark::State& state, const QString& nombre, const QDate& inicio, const QDate& fin) {
    if (!entorno_reportes().listo) return state.SkipWithError("no se pudieron generar las bases");
    const QString valor = QStringLiteral("Efectivo");
    const Piso piso = piso_de(nombre);
    // The chooser holds the key beside the name; the look-up is no part of a drawing.
    const Reportes::ClaveReporte clave = DB_Functions::obtener_valor(QStringLiteral("SELECT rowid FROM xls_reportes WHERE report_nombre = ?"),
                                                                     DB_Functions::kSelectorListas, {nombre})
                                             .toLongLong();
    Piso_Motor::SentenciaDesnuda grafico(entorno_reportes().desnuda->base(), piso.grafico.toUtf8());
    Piso_Motor::SentenciaDesnuda tabla(entorno_reportes().desnuda->base(), piso.tabla.toUtf8());
    if (!grafico.valida() || !tabla.valida()) return state.SkipWithError("el piso no se pudo preparar");
    QVariantList valores;
    if (piso.con_valor) valores << valor;
    valores << qlonglong(inicio.year() * 10000 + inicio.month() * 100 + inicio.day()) << qlonglong(fin.year() * 10000 + fin.month() * 100 + fin.day());
    qsizetype delPiso = 0;
    const auto en_el_piso = [&] {
        delPiso = grafico.filas_en_variantes(valores);
        delPiso = tabla.filas_en_variantes(valores);
    };
    ListGrid grilla;
    qsizetype delPrograma = 0;
    const auto en_el_programa = [&] { delPrograma = reporte_del_programa(grilla, clave, inicio, fin, valor); };
    try {
        en_el_programa();
    } catch (const ErrorBrisolvek& e) {
        return state.SkipWithError(e.descripcion().toStdString().c_str());
    }
    en_el_piso();
    if (delPrograma != delPiso) return state.SkipWithError("el programa y el piso no leen las mismas filas");
    Piso_Motor::en_turnos(state, 1, en_el_programa, en_el_piso);
    state.counters["valores"] = double(delPrograma);
    state.counters["ventas"] = double(ventas_pedidas());
    // The grid's rows of the last drawing go first: each measure starts from an empty grid.
    grilla.ClearAll();
    state.counters["memoria_MB"] = memoria_de(en_el_programa);
    grilla.ClearAll();
    state.counters["memoria_piso_MB"] = memoria_de(en_el_piso);
}

// The file's whole period, its last year and a month of it.
QDate fin_archivo() { return ultima_venta(ventas_pedidas()).date(); }
const QDate kInicioArchivo(2023, 1, 1);
QDate inicio_anio() { return fin_archivo().addYears(-1).addDays(1); }
QDate inicio_mes() { return QDate(fin_archivo().addMonths(-1).year(), fin_archivo().addMonths(-1).month(), 1); }
QDate fin_mes() { return inicio_mes().addMonths(1).addDays(-1); }

const QString kPorDia = QStringLiteral("Ventas por día"), kFormasDePago = QStringLiteral("Ventas del mes por forma de pago"),
              kUnaForma = QStringLiteral("Ventas con una forma de pago");

void BM_ventas_por_dia_todo(benchmark::State& s) { reporte_en_turnos(s, kPorDia, kInicioArchivo, fin_archivo()); }
void BM_ventas_por_dia_anio(benchmark::State& s) { reporte_en_turnos(s, kPorDia, inicio_anio(), fin_archivo()); }
void BM_ventas_por_dia_mes(benchmark::State& s) { reporte_en_turnos(s, kPorDia, inicio_mes(), fin_mes()); }
void BM_forma_de_pago_todo(benchmark::State& s) { reporte_en_turnos(s, kFormasDePago, kInicioArchivo, fin_archivo()); }
void BM_forma_de_pago_anio(benchmark::State& s) { reporte_en_turnos(s, kFormasDePago, inicio_anio(), fin_archivo()); }
void BM_forma_de_pago_mes(benchmark::State& s) { reporte_en_turnos(s, kFormasDePago, inicio_mes(), fin_mes()); }
void BM_una_forma_de_pago_todo(benchmark::State& s) { reporte_en_turnos(s, kUnaForma, kInicioArchivo, fin_archivo()); }
void BM_una_forma_de_pago_anio(benchmark::State& s) { reporte_en_turnos(s, kUnaForma, inicio_anio(), fin_archivo()); }
void BM_una_forma_de_pago_mes(benchmark::State& s) { reporte_en_turnos(s, kUnaForma, inicio_mes(), fin_mes()); }
BENCHMARK(BM_ventas_por_dia_todo)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ventas_por_dia_anio)->Unit(benchmark::kMillisecond)->Iterations(6)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ventas_por_dia_mes)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_forma_de_pago_todo)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_forma_de_pago_anio)->Unit(benchmark::kMillisecond)->Iterations(6)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_forma_de_pago_mes)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_una_forma_de_pago_todo)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_una_forma_de_pago_anio)->Unit(benchmark::kMillisecond)->Iterations(6)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_una_forma_de_pago_mes)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// A pending electronic sale about to be stored, which is not stored yet: the look-up by its
// CAE and then by its reference, date, machine, kind, letter and number.
void BM_venta_pendiente_ya_guardada(benchmark::State& state) {
    if (!entorno_reportes().listo) return state.SkipWithError("no se pudieron generar las bases");
    Facturacion::DatosCabecera c;
    c.fecha = QDateTime(QDate(2023, 6, 15), QTime(10, 0, 0));
    c.tipo = QStringLiteral("Factura");
    c.letra = QStringLiteral("B");
    c.nro_referencia = QStringLiteral("230615-100001");
    c.FE_CAE_numero = QStringLiteral("75999999999999");
    const Facturacion::VentaArmada venta = Facturacion::armar_venta(c, {});
    Piso_Motor::SentenciaDesnuda porCae(entorno_reportes().desnuda->base(),
                                        "SELECT id FROM Brisolvek_facturas WHERE FE_CAE_numero = ? ORDER BY id LIMIT 1");
    Piso_Motor::SentenciaDesnuda porReferencia(
        entorno_reportes().desnuda->base(),
        "SELECT id FROM Brisolvek_facturas WHERE nro_referencia = ? AND fecha = ? AND maquina = ? AND IFNULL(tipo, '') = ? "
        "AND IFNULL(letra, '') = ? AND CAST(IFNULL(nro_ticket, 0) AS INTEGER) = CAST(? AS INTEGER) ORDER BY id LIMIT 1");
    const QVariantList cae{venta.cae()};
    const QVariantList referencia{venta.nro_referencia(), venta.fecha(), venta.maquina(), c.tipo, c.letra,
                                  venta.cabecera.value(0).toLongLong()};
    DB_Functions::Transaccion t(DB_Functions::kSelectorClientes);
    Piso_Motor::en_turnos(
        state, 200, [&] { benchmark::DoNotOptimize(Facturacion::venta_ya_guardada(t, venta)); },
        [&] {
            if (porCae.filas_en_variantes(cae) == 0) benchmark::DoNotOptimize(porReferencia.filas_en_variantes(referencia));
        });
}
BENCHMARK(BM_venta_pendiente_ya_guardada)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// What credit notes already took from an invoice's voucher, as the credit note's window and
// the store's guard read it: the stored notes of the voucher through its index, each note once,
// and the notes waiting in pending files (ten, half of them this voucher's). The floor runs the
// same statement on a bare connection and reads the same files with Qt's own JSON reader.
void BM_acreditado_de_una_factura(benchmark::State& state) {
    if (!entorno_reportes().listo) return state.SkipWithError("no se pudieron generar las bases");
    const QString voucher = DB_Functions::obtener_valor(
        QStringLiteral("SELECT acredita_letra || '|' || acredita_punto_venta || '|' || acredita_numero || '|' || IFNULL(FE_homologacion, 0) "
                       "FROM Brisolvek_facturas WHERE tipo = "
                       "'Nota de Crédito' AND acredita_numero IS NOT NULL ORDER BY ID DESC LIMIT 1"),
        DB_Functions::kSelectorClientes);
    const QStringList partes = voucher.split(QLatin1Char('|'));
    if (partes.size() != 4) return state.SkipWithError("no hay notas de crédito de una factura electrónica");
    const Facturacion::ClaveComprobante clave{partes[0], partes[1], partes[2], QString()};
    const std::optional<qint64> id = Facturacion::id_de_comprobante(clave, partes[3] == QLatin1String("1"));
    if (!id) return state.SkipWithError("la factura de la nota no está guardada");
    Facturacion::FacturaAcreditada f = Facturacion::leer_factura_acreditada(static_cast<qint32>(*id));
    calcular_maximos(f, Facturacion::leer_iva_nota_credito());
    // The waiting notes: five of this voucher, five of another.
    const QStringList antes = Facturacion::archivos_ventas_pendientes();
    for (int n = 0; n < 10; ++n) {
        Facturacion::FacturaAcreditada de = f;
        if (n % 2) de.FE_CAE_ID = QString::number(de.FE_CAE_ID.toLongLong() + 1000000);
        const Facturacion::IvaNotaCredito iva = Facturacion::leer_iva_nota_credito();
        Facturacion::NotaAutorizada nota{QStringLiteral("7700000000%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("20250320"), 900000 + n, true};
        Facturacion::En_Vuelo::escribir_en(Facturacion::En_Vuelo::ruta_nueva(),
                                           Facturacion::En_Vuelo::objeto_venta(Facturacion::armar_venta_numerada(
                                               Facturacion::cabecera_nota_credito(0.01, 0, de, nota, iva),
                                               Facturacion::items_nota_credito(0.01, 0, de, QStringLiteral("Espera"), iva), 900000 + n)));
    }
    Piso_Motor::SentenciaDesnuda notas(
        entorno_reportes().desnuda->base(),
        "SELECT i.iva, i.Precio_final, n.cae, n.propio FROM (SELECT MIN(n.ID) AS ID, IFNULL(n.FE_CAE_numero, '') AS cae, "
        "upper(trim(IFNULL(n.letra, ''))) || '|' || CAST(TRIM(IFNULL(n.Puntoventa, '')) AS INTEGER) || '|' || CAST(TRIM(IFNULL(n.FE_CAE_ID, '')) "
        "AS INTEGER) AS propio FROM Brisolvek_facturas n WHERE n.acredita_numero = ? AND n.acredita_punto_venta = ? AND n.acredita_letra = ? "
        "AND n.acredita_tipo = 'Factura' AND n.tipo = 'Nota de Crédito' GROUP BY propio) n JOIN Brisolvek_factura_items i ON i.Factura_Id = n.ID");
    const QVariantList valores{partes[2].toLongLong(), partes[1].toLongLong(), partes[0]};
    // The floor's reading of the waiting files: each parsed, its voucher compared, its lines summed.
    const auto pendientes = [&] {
        double suma = 0;
        for (const QString& ruta : Facturacion::archivos_ventas_pendientes()) {
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::ReadOnly)) continue;
            const QJsonObject o = QJsonDocument::fromJson(archivo.readAll()).object();
            const QJsonObject a = o.value(QStringLiteral("acredita")).toObject();
            if (a.value(QStringLiteral("numero")).toString().toLongLong() != partes[2].toLongLong() ||
                a.value(QStringLiteral("punto_de_venta")).toString().toLongLong() != partes[1].toLongLong() ||
                a.value(QStringLiteral("letra")).toString() != partes[0])
                continue;
            for (const QJsonValue& item : o.value(QStringLiteral("items")).toArray()) suma += item.toArray().at(7).toVariant().toDouble();
        }
        return suma;
    };
    Piso_Motor::en_turnos(
        state, 200, [&] { Facturacion::leer_acreditado(f); },
        [&] {
            benchmark::DoNotOptimize(notas.filas_en_variantes(valores));
            benchmark::DoNotOptimize(pendientes());
        });
    for (const QString& ruta : Facturacion::archivos_ventas_pendientes())
        if (!antes.contains(ruta)) QFile::remove(ruta);
}
BENCHMARK(BM_acreditado_de_una_factura)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

// The exact sums of every stored sale's amounts, by way of payment: the program's sum(x) on a
// connection of its own beside the engine's own sum on the bare one, the same statement.
void BM_sumas_exactas_de_las_ventas(benchmark::State& state) {
    if (!entorno_reportes().listo) return state.SkipWithError("no se pudieron generar las bases");
    const QByteArray sql("SELECT forma_de_pago, SUM(Total), SUM(Total_neto), SUM(Total_iva), COUNT(*) FROM Brisolvek_facturas "
                         "GROUP BY forma_de_pago");
    Piso_Motor::BaseDesnuda propia(entorno_reportes().carpeta.filePath(DB_Functions::kArchivoClientes));
    if (!Funciones_Jet::registrar(propia.base())) return state.SkipWithError("no se pudieron instalar las funciones");
    Piso_Motor::SentenciaDesnuda exacta(propia.base(), sql);
    Piso_Motor::SentenciaDesnuda delMotor(entorno_reportes().desnuda->base(), sql);
    if (!exacta.valida() || !delMotor.valida()) return state.SkipWithError("la sentencia no se pudo preparar");
    Piso_Motor::en_turnos(
        state, 1, [&] { benchmark::DoNotOptimize(exacta.filas_en_variantes()); }, [&] { benchmark::DoNotOptimize(delMotor.filas_en_variantes()); });
    state.counters["ventas"] = double(ventas_pedidas());
}
BENCHMARK(BM_sumas_exactas_de_las_ventas)->Unit(benchmark::kMillisecond)->Iterations(6)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

