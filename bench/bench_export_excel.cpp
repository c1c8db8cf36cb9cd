// The article-search export of a million articles: the empty search (every article), the
// default columns plus the computed prices 106 to 115, streamed into an .xlsx workbook.
// Reports the time and the peak memory of the export alone, and beside it its floor: the
// bare engine stepping the same statement and libxlsxwriter's C API writing the same cells
// with the same kinds of format, apart and in turns.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/ini.h"
#include "entorno_bench.h"
#include "export/cuerpos_excel.h"
#include "export/libro_excel.h"
#include "piso_motor.h"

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

// One export by the program into `ruta`; its data rows.
int exportar(const Entorno& e, const QString& ruta) {
    QFile::remove(ruta);
    Export_Excel::LibroExcel libro(ruta);
    Export_Excel::escribir_listas(libro, e.entrada);
    const int filas = libro.fila();
    libro.cerrar();
    return filas;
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
        reiniciar_pico();
        antes = pico_mb();
        filas = exportar(e, ruta);
        pico = pico_mb();
    }
    state.counters["filas"] = filas;
    state.counters["pico_MB"] = pico;
    state.counters["pico_sobre_inicio_MB"] = pico - antes;
    state.counters["archivo_MB"] = double(QFileInfo(ruta).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_exportar_listas_millon)->Unit(benchmark::kSecond)->Iterations(1);

// The cells of a workbook the program wrote, read back from its worksheet in order, to be
// written again by the floor: each one's place, format (the worksheet's style number),
// and number or text.
struct Cinta {
    struct Celda {
        std::uint32_t fila = 0;
        std::uint16_t columna = 0;
        std::uint8_t estilo = 0;
        enum : std::uint8_t { Vacia, Numero, Texto } tipo = Vacia;
        double numero = 0;
        std::size_t texto = 0;  // where its text (ending with a NUL) starts in `textos`
    };
    struct Combinada {
        std::uint32_t fila;
        std::uint16_t primera, ultima;
    };
    std::vector<Celda> celdas;
    std::string textos;
    std::vector<Combinada> combinadas;
    std::map<int, double> anchos;  // by column
    std::uint32_t ultima_fila = 0;

    // False when the workbook cannot be read.
    bool leer(const QString& ruta) {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
        if (!zip) return false;
        zip_stat_t info;
        std::string xml;
        if (zip_stat(zip, "xl/worksheets/sheet1.xml", 0, &info) == 0) {
            if (zip_file_t* hoja = zip_fopen(zip, "xl/worksheets/sheet1.xml", 0)) {
                xml.resize(info.size);
                if (zip_fread(hoja, xml.data(), info.size) != zip_int64_t(info.size)) xml.clear();
                zip_fclose(hoja);
            }
        }
        zip_close(zip);
        if (xml.empty()) return false;
        leer_columnas(xml);
        leer_celdas(xml);
        leer_combinadas(xml);
        return !celdas.empty();
    }

private:
    static std::pair<std::uint32_t, std::uint16_t> referencia(std::string_view ref) {
        std::uint32_t columna = 0, fila = 0;
        std::size_t i = 0;
        for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) columna = columna * 26 + std::uint32_t(ref[i] - 'A' + 1);
        for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) fila = fila * 10 + std::uint32_t(ref[i] - '0');
        return {fila - 1, std::uint16_t(columna - 1)};
    }
    static std::string_view atributo(std::string_view etiqueta, std::string_view nombre) {
        const std::size_t p = etiqueta.find(nombre);
        if (p == std::string_view::npos) return {};
        const std::size_t desde = p + nombre.size();
        return etiqueta.substr(desde, etiqueta.find('"', desde) - desde);
    }
    void agregar_texto(std::string_view crudo) {
        for (std::size_t i = 0; i < crudo.size(); ++i) {
            if (crudo[i] != '&') {
                textos += crudo[i];
                continue;
            }
            const std::size_t fin = crudo.find(';', i);
            const std::string_view entidad = crudo.substr(i + 1, fin - i - 1);
            if (entidad == "amp") textos += '&';
            else if (entidad == "lt") textos += '<';
            else if (entidad == "gt") textos += '>';
            else if (entidad == "quot") textos += '"';
            else if (entidad == "apos") textos += '\'';
            i = fin;
        }
        textos += '\0';
    }
    void leer_columnas(const std::string& xml) {
        for (std::size_t p = xml.find("<col "); p != std::string::npos && p < xml.find("<sheetData"); p = xml.find("<col ", p + 1)) {
            const std::string_view etiqueta(xml.data() + p, xml.find('>', p) - p);
            anchos[std::atoi(std::string(atributo(etiqueta, "min=\"")).c_str()) - 1] = std::atof(std::string(atributo(etiqueta, "width=\"")).c_str());
        }
    }
    void leer_celdas(const std::string& xml) {
        for (std::size_t p = xml.find("<c r=\""); p != std::string::npos; p = xml.find("<c r=\"", p + 1)) {
            const std::size_t cierre = xml.find('>', p);
            const std::string_view etiqueta(xml.data() + p, cierre - p);
            Celda c;
            std::tie(c.fila, c.columna) = referencia(atributo(etiqueta, "r=\""));
            c.estilo = std::uint8_t(std::atoi(std::string(atributo(etiqueta, "s=\"")).c_str()));
            ultima_fila = std::max(ultima_fila, c.fila);
            if (etiqueta.back() == '/') {
                celdas.push_back(c);
                continue;
            }
            if (atributo(etiqueta, "t=\"") == "inlineStr") {
                const std::size_t t = xml.find("<t", cierre);
                const std::size_t desde = xml.find('>', t) + 1;
                c.tipo = Celda::Texto;
                c.texto = textos.size();
                agregar_texto(std::string_view(xml.data() + desde, xml.find("</t>", desde) - desde));
            } else {
                const std::size_t desde = xml.find("<v>", cierre) + 3;
                c.tipo = Celda::Numero;
                c.numero = std::strtod(xml.data() + desde, nullptr);
            }
            celdas.push_back(c);
        }
    }
    void leer_combinadas(const std::string& xml) {
        for (std::size_t p = xml.find("<mergeCell "); p != std::string::npos; p = xml.find("<mergeCell ", p + 1)) {
            const std::string_view rango = atributo(std::string_view(xml.data() + p, xml.find('>', p) - p), "ref=\"");
            const std::size_t dos = rango.find(':');
            const auto [fila, primera] = referencia(rango.substr(0, dos));
            combinadas.push_back({fila, primera, referencia(rango.substr(dos + 1)).second});
        }
    }
};

// The floor of the export: the same statement on bare engine connections kept open (the
// customer file attached as the program attaches it, the same text comparison and
// functions), each row stepped with every column read in its own type, and the cells of
// the program's workbook written in order through libxlsxwriter's C API with formats of
// the same kinds (the data cells' white background, thin border and top alignment, the
// number format, line wrapping), the same merged ranges, widths and frozen pane.
class PisoExportacion {
public:
    explicit PisoExportacion(const Entorno& e)
        : listas_(Carpetas::ruta_programa(DB_Functions::kArchivoListas)),
          sentencia_(Export_Excel::consulta_exportacion_listas(e.entrada)) {
        Comparacion_Texto::registrar(listas_.base());
        Funciones_Jet::registrar(listas_.base());
        const QByteArray adjuntar = "ATTACH DATABASE '" + Carpetas::ruta_programa(DB_Functions::kArchivoClientes).toUtf8() + "' AS " +
                                    DB_Functions::kEsquemaClientes.toUtf8();
        sqlite3_exec(listas_.base(), adjuntar.constData(), nullptr, nullptr, nullptr);
        const QByteArray sql = sentencia_.sql.toUtf8();
        sqlite3_prepare_v3(listas_.base(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
        // What the program wrote: the cells to write again, and its data rows.
        const QString muestra = e.carpeta.filePath(QStringLiteral("muestra_piso.xlsx"));
        exportar(e, muestra);
        listo_ = s_ && cinta_.leer(muestra);
        QFile::remove(muestra);
        std::uint32_t filas = 0;
        while (s_ && sqlite3_step(s_) == SQLITE_ROW) ++filas;
        if (s_) sqlite3_reset(s_);
        filas_consulta_ = filas;
        // The data rows end before the blank row and the footer.
        primera_datos_ = cinta_.ultima_fila >= filas + 1 ? cinta_.ultima_fila - 1 - filas : 0;
    }
    ~PisoExportacion() { sqlite3_finalize(s_); }
    bool listo() const { return listo_ && filas_consulta_ > 0; }

    // One export into `ruta`.
    void escribir(const QString& ruta) {
        QFile::remove(ruta);
        const QByteArray carpeta = QFileInfo(ruta).absolutePath().toUtf8();
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        opciones.tmpdir = const_cast<char*>(carpeta.constData());
        opciones.use_zip64 = LXW_TRUE;
        lxw_workbook* libro = workbook_new_opt(ruta.toUtf8().constData(), &opciones);
        lxw_worksheet* hoja = workbook_add_worksheet(libro, "Brisolvek");
        worksheet_select(hoja);
        worksheet_activate(hoja);
        worksheet_freeze_panes(hoja, 1, 1);
        std::map<int, lxw_format*> formatos;
        const auto formato = [&](const Cinta::Celda& c) {
            lxw_format*& f = formatos[c.estilo];
            if (f) return f;
            f = workbook_add_format(libro);
            format_set_bg_color(f, LXW_COLOR_WHITE);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            if (c.tipo == Cinta::Celda::Numero) format_set_num_format(f, "#,##0.00_ ;[Red]-#,##0.00 ");
            if (c.tipo == Cinta::Celda::Texto && std::strchr(cinta_.textos.data() + c.texto, '\n')) format_set_text_wrap(f);
            return f;
        };
        std::size_t combinada = 0;
        std::uint32_t fila_leida = ~0u;
        double suma = 0;
        for (std::size_t i = 0; i < cinta_.celdas.size(); ++i) {
            const Cinta::Celda& c = cinta_.celdas[i];
            if (c.fila != fila_leida && c.fila >= primera_datos_ && c.fila < primera_datos_ + filas_consulta_) {
                fila_leida = c.fila;
                suma += leer_fila();
            }
            if (combinada < cinta_.combinadas.size() && cinta_.combinadas[combinada].fila == c.fila &&
                cinta_.combinadas[combinada].primera == c.columna) {
                const Cinta::Combinada& r = cinta_.combinadas[combinada++];
                worksheet_merge_range(hoja, r.fila, r.primera, r.fila, r.ultima,
                                      c.tipo == Cinta::Celda::Texto ? cinta_.textos.data() + c.texto : "", formato(c));
                while (i + 1 < cinta_.celdas.size() && cinta_.celdas[i + 1].fila == r.fila && cinta_.celdas[i + 1].columna <= r.ultima) ++i;
                continue;
            }
            switch (c.tipo) {
            case Cinta::Celda::Numero: worksheet_write_number(hoja, c.fila, c.columna, c.numero, formato(c)); break;
            case Cinta::Celda::Texto: worksheet_write_string(hoja, c.fila, c.columna, cinta_.textos.data() + c.texto, formato(c)); break;
            case Cinta::Celda::Vacia: worksheet_write_blank(hoja, c.fila, c.columna, formato(c)); break;
            }
        }
        sqlite3_reset(s_);
        benchmark::DoNotOptimize(suma);
        for (const auto& [columna, ancho] : cinta_.anchos) worksheet_set_column(hoja, lxw_col_t(columna), lxw_col_t(columna), ancho, nullptr);
        workbook_close(libro);
    }

private:
    // Steps to the next row, reading every column in its own type.
    double leer_fila() { return sqlite3_step(s_) == SQLITE_ROW ? Piso_Motor::SentenciaDesnuda::leer_columnas(s_) : 0; }

    Piso_Motor::BaseDesnuda listas_;
    DB_Functions::Sentencia sentencia_;
    sqlite3_stmt* s_ = nullptr;
    Cinta cinta_;
    std::uint32_t filas_consulta_ = 0, primera_datos_ = 0;
    bool listo_ = false;
};

PisoExportacion* piso_de(benchmark::State& state) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return nullptr;
    }
    static PisoExportacion piso(e);
    if (!piso.listo()) {
        state.SkipWithError("no se pudo leer lo que exportó el programa");
        return nullptr;
    }
    return &piso;
}

void BM_exportacion_motor(benchmark::State& state) {
    PisoExportacion* piso = piso_de(state);
    if (!piso) return;
    const QString ruta = entorno().carpeta.filePath(QStringLiteral("piso.xlsx"));
    for (auto _ : state) piso->escribir(ruta);
}
BENCHMARK(BM_exportacion_motor)->Unit(benchmark::kSecond)->Iterations(1);
[[maybe_unused]] const bool kPiso = Piso_Motor::comparar("BM_exportar_listas_millon", "BM_exportacion_motor");

// The export and its floor in turns, one of each per iteration.
void BM_exportacion_y_piso_en_turnos(benchmark::State& state) {
    PisoExportacion* piso = piso_de(state);
    if (!piso) return;
    const Entorno& e = entorno();
    const QString programa = e.carpeta.filePath(QStringLiteral("listas.xlsx"));
    const QString ruta = e.carpeta.filePath(QStringLiteral("piso.xlsx"));
    Piso_Motor::en_turnos(state, 1, [&] { exportar(e, programa); }, [&] { piso->escribir(ruta); });
}
BENCHMARK(BM_exportacion_y_piso_en_turnos)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
