// The article-search export of a million articles: the empty search (every article), the
// default columns plus the computed prices 106 to 115, streamed into an .xlsx workbook.
// Reports the time and the peak memory of the export alone.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/db_functions.h"
#include "core/ini.h"
#include "entorno_bench.h"
#include "export/cuerpos_excel.h"
#include "export/libro_excel.h"

namespace {

// A million articles unless BRISOLVEK_BENCH_ARTICULOS asks for another number (profiling).
qint64 articulos() {
    bool ok = false;
    const qint64 n = qEnvironmentVariable("BRISOLVEK_BENCH_ARTICULOS").toLongLong(&ok);
    return ok && n > 0 ? n : 1000000;
}

struct Entorno {
    QTemporaryDir carpeta;
    DialogosMudos dialogos;
    Export_Excel::EntradaListas entrada;
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        if (!preparar_carpeta_bench(carpeta, articulos())) return;
        for (const auto& [clave, valor] : {std::pair{"decimales", "2"},
                                           {"redondeo", "1"},
                                           {"redondeo_tipo", "Sin redondeo"},
                                           {"excel_campos_listas", "1,2,3,4,5,6,7,8,9,10,106,107,108,109,110,111,112,113,114,115"}})
            INI_Functions::grabar_parametro_ini(QString::fromLatin1(clave), QString::fromLatin1(valor));
        entrada.cajas = Export_Excel::cajas_configuracion(QStringLiteral("21"), QStringLiteral("10"), QStringLiteral("1050,5"));
        // A whole-list rule for every supplier and a group rule for one group of each.
        const DB_Functions::Filas proveedores = DB_Functions::obtener_filas(
            QStringLiteral("SELECT Proveedor, MIN(Grupo) FROM xls_listas GROUP BY Proveedor"), DB_Functions::kSelectorListas);
        for (int i = 0; proveedores.es_tabla() && i < proveedores.cantidad_filas(); ++i) {
            const QString proveedor = proveedores.valor(0, i).toString();
            entrada.reglas << Tab_Listas::FilaRegla{proveedor, Tab_Listas::kGrupoGeneral, Tab_Listas::kTodosLosArticulos, QStringLiteral("10+5"),
                                                    QStringLiteral("35")}
                           << Tab_Listas::FilaRegla{proveedor, proveedores.valor(1, i).toString(), Tab_Listas::kTodosLosArticulos,
                                                    QStringLiteral("20"), QStringLiteral("40+10")};
        }
        listo = !entrada.reglas.isEmpty();
    }
    ~Entorno() { Dialogos::instalar(nullptr); }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// The resident-set peak of this process, in megabytes (Linux).
double pico_mb() {
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea))
        if (linea.rfind("VmHWM:", 0) == 0) return std::strtod(linea.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// Lets the peak start again from the present resident set (Linux).
void reiniciar_pico() {
    std::ofstream borrar("/proc/self/clear_refs");
    borrar << "5";
}

void BM_exportar_listas_millon(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    const QString ruta = e.carpeta.filePath(QStringLiteral("listas.xlsx"));
    double antes = 0;
    double pico = 0;
    int filas = 0;
    for (auto _ : state) {
        QFile::remove(ruta);
        reiniciar_pico();
        antes = pico_mb();
        Export_Excel::LibroExcel libro(ruta);
        Export_Excel::escribir_listas(libro, e.entrada);
        filas = libro.fila();
        libro.cerrar();
        pico = pico_mb();
    }
    state.counters["filas"] = filas;
    state.counters["pico_MB"] = pico;
    state.counters["pico_sobre_inicio_MB"] = pico - antes;
    state.counters["archivo_MB"] = double(QFileInfo(ruta).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_exportar_listas_millon)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
