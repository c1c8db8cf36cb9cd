// The report "Cambios de precio" over a lists database of about 100,000 news entries: its
// chart and table statements translated from the definition and every row read through the
// program's database layer, beside a bare connection running the same two statements kept
// prepared (the supplier bound into the same pattern, the engine's own LIKE and NOCASE:
// the same rows here, where no name differs from another by a letter's case alone), in
// turns. One supplier, and "TODOS" (every supplier).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>

#include "core/traduccion_jet.h"
#include "entorno_bench.h"
#include "piso_motor.h"
#include "reports/definicion_reporte.h"

namespace {

// The generator writes about 47 news entries every 100 articles.
constexpr qint64 kArticulosNovedades = 213000;
const QString kReporte = QStringLiteral("Cambios de precio");

struct EntornoCambios {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    std::unique_ptr<Piso_Motor::BaseDesnuda> desnuda;
    QString proveedor;
    bool listo = false;

    EntornoCambios() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, kArticulosNovedades)) return;
        desnuda = std::make_unique<Piso_Motor::BaseDesnuda>(carpeta.filePath(DB_Functions::kArchivoListas));
        proveedor = DB_Functions::obtener_valor(QStringLiteral("SELECT Proveedor FROM xls_Proveedores ORDER BY Proveedor LIMIT 1"),
                                                DB_Functions::kSelectorListas);
        std::printf("Novedades: %s; proveedor: %s\n",
                    DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM xls_Novedades"), DB_Functions::kSelectorListas)
                        .toUtf8()
                        .constData(),
                    proveedor.toUtf8().constData());
        listo = !proveedor.isEmpty();
    }
    ~EntornoCambios() { Dialogos::instalar(nullptr); }
};

EntornoCambios& entorno_cambios() {
    static EntornoCambios e;
    return e;
}

// The report's definition, by the key the tab keeps beside its name; looked up once.
Reportes::ClaveReporte clave_cambios() {
    static const Reportes::ClaveReporte clave =
        DB_Functions::obtener_valor(QStringLiteral("SELECT rowid FROM xls_reportes WHERE report_nombre = ?"), DB_Functions::kSelectorListas, {kReporte})
            .toLongLong();
    return clave;
}

// The program's work: both statements as the reports tab runs them, every value read.
qsizetype cambios_del_programa(const QString& valor) {
    const Reportes::ClaveReporte clave = clave_cambios();
    const auto marcas = Reportes::marcadores(QDate(2025, 3, 1), QDate(2025, 3, 31), valor);
    const QString base = Reportes::campo_reporte(QStringLiteral("report_db"), clave);
    const DatosGrafico datos = Reportes::recuperar_datos_grafico(
        Traduccion_Jet::traducir(Reportes::campo_reporte(QStringLiteral("report_query_grafico"), clave), marcas), base);
    const Traduccion_Jet::Sentencia tabla =
        Traduccion_Jet::traducir(Reportes::campo_reporte(QStringLiteral("report_tabla_query"), clave), marcas);
    DB_Functions::Conexion conexion;
    DB_Functions::Consulta consulta;
    Traduccion_Jet::abrir_solo_lectura(conexion, consulta, base, tabla);
    qsizetype leidos = 2 * datos.size(), dinero = 0;
    const int campos = consulta.cantidad_campos();
    if (DB_Functions::cantidad_registros(consulta) > 0)
        for (consulta.mover_primero(); !consulta.eof(); consulta.mover_siguiente())
            for (int i = 0; i < campos; ++i, ++leidos)
                if (Reportes::es_dinero(consulta.valor(i))) ++dinero;
    benchmark::DoNotOptimize(dinero);
    return leidos;
}

const QByteArray kPisoGrafico =
    "SELECT Codigo, PrecioLisNva - PrecioLisAnt FROM xls_Novedades WHERE cambioprecio = 'x' AND Proveedor LIKE '%' || ?1 || '%' "
    "ORDER BY PrecioLisNva - PrecioLisAnt DESC LIMIT 10";
const QByteArray kPisoTabla =
    "SELECT Proveedor, Codigo, IFNULL(DescripLisAnt, '') || ' / ' || IFNULL(DescripLisNva, '') AS Descripcion, PrecioLisAnt AS Anterior, "
    "PrecioLisNva AS Nuevo, CAST(round((CAST(PrecioLisNva AS REAL) / PrecioLisAnt - 1) * 100) AS INTEGER) AS Variacion "
    "FROM xls_Novedades WHERE cambioprecio = 'x' AND Proveedor LIKE '%' || ?1 || '%' ORDER BY Proveedor, Codigo";

void cambios_en_turnos(benchmark::State& state, bool todos) {
    EntornoCambios& e = entorno_cambios();
    if (!e.listo) return state.SkipWithError("no se pudo generar la base de listas");
    const QString valor = todos ? QStringLiteral("TODOS") : e.proveedor;
    Piso_Motor::SentenciaDesnuda grafico(e.desnuda->base(), kPisoGrafico);
    Piso_Motor::SentenciaDesnuda tabla(e.desnuda->base(), kPisoTabla);
    if (!grafico.valida() || !tabla.valida()) return state.SkipWithError("el piso no se pudo preparar");
    const QVariantList valores{todos ? QString() : e.proveedor};
    qsizetype delPiso = 0;
    const auto en_el_piso = [&] { delPiso = grafico.filas_en_variantes(valores) + tabla.filas_en_variantes(valores); };
    qsizetype delPrograma = 0;
    try {
        delPrograma = cambios_del_programa(valor);
    } catch (const ErrorBrisolvek& error) {
        return state.SkipWithError(error.descripcion().toStdString().c_str());
    }
    en_el_piso();
    if (delPrograma != delPiso) return state.SkipWithError("el programa y el piso no leen las mismas filas");
    Piso_Motor::en_turnos(state, 1, [&] { delPrograma = cambios_del_programa(valor); }, en_el_piso);
    state.counters["valores"] = double(delPrograma);
}

void BM_cambios_de_precio_un_proveedor(benchmark::State& s) { cambios_en_turnos(s, false); }
void BM_cambios_de_precio_todos(benchmark::State& s) { cambios_en_turnos(s, true); }
BENCHMARK(BM_cambios_de_precio_un_proveedor)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_cambios_de_precio_todos)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

