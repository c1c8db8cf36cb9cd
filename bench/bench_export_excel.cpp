// The article-search export of a million articles (BRISOLVEK_BENCH_ARTICULOS asks for another
// number, BRISOLVEK_BENCH_CARPETA keeps the folder): the empty search (every article), the
// default columns plus the computed prices 106 to 115, streamed into an .xlsx workbook; and
// the export of the search of "cinta métrica", which reads through the search index.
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
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/ini.h"
#include "core/numeros_c.h"
#include "entorno_bench.h"
#include "export/cuerpos_excel.h"
#include "export/libro_excel.h"
#include "piso_motor.h"
#include "pricelists/indice_busqueda.h"

namespace {

// A million articles unless BRISOLVEK_BENCH_ARTICULOS asks for another number (profiling).
qint64 articulos() {
    bool ok = false;
    const qint64 n = qEnvironmentVariable("BRISOLVEK_BENCH_ARTICULOS").toLongLong(&ok);
    return ok && n > 0 ? n : 1000000;
}

// The search exported beside the whole list: the search's benchmarks' own, found through the
// search index.
const QString kBusqueda = QStringLiteral("cinta métrica");

struct Entorno {
    QTemporaryDir temporal;
    QDir carpeta{carpeta_de_trabajo(temporal)};
    DialogosMudos dialogos;
    Export_Excel::EntradaListas entrada;    // the empty search: every article
    Export_Excel::EntradaListas busqueda;  // kBusqueda
    bool listo = false;

    Entorno() {
        Dialogos::instalar(&dialogos);
        // A kept folder (BRISOLVEK_BENCH_CARPETA) keeps its lists, its customer file and its
        // search index between runs.
        qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
        if (!listas_en_carpeta(carpeta, articulos())) return;
        clientes_en_carpeta(carpeta);
        Esquema_Clientes::actualizar_esquema();
        if (!indice_busqueda_al_dia() && !Tab_Listas::Indice_Busqueda::construir()) return;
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
        busqueda = entrada;
        busqueda.busqueda = kBusqueda;
        listo = !entrada.reglas.isEmpty();
    }
    ~Entorno() { Dialogos::instalar(nullptr); }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// One export by the program into `ruta`; its data rows.
int exportar(const Export_Excel::EntradaListas& entrada, const QString& ruta) {
    QFile::remove(ruta);
    Export_Excel::LibroExcel libro(ruta);
    Export_Excel::escribir_listas(libro, entrada);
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
        filas = exportar(e.entrada, ruta);
        pico = pico_mb();
    }
    state.counters["filas"] = filas;
    state.counters["pico_MB"] = pico;
    state.counters["pico_sobre_inicio_MB"] = pico - antes;
    state.counters["archivo_MB"] = double(QFileInfo(ruta).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_exportar_listas_millon)->Unit(benchmark::kSecond)->Iterations(1);

// The cells of a workbook the program wrote, read back from its worksheet in order, to be
// written again by the floor: each one's place and number or text.
struct Cinta {
    struct Celda {
        std::uint32_t fila = 0;
        std::uint16_t columna = 0;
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
                // The sheet's own number form, whatever the process's locale.
                const char* fin = xml.data() + xml.find('<', desde);
                std::from_chars(xml.data() + desde, fin, c.numero);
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

// A compound percentage as a rule's formula gives it ("10+5": 10 %, then 5 % on the
// rest), worked out here: the factor a margin multiplies a price by, or a discount.
double factor_compuesto(const QString& formula, bool ganancia) {
    double factor = 1;
    for (const QString& parte : formula.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const double p = parte.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble() / 100;
        factor *= ganancia ? 1 + p : 1 - p;
    }
    return factor;
}

// Rounded to cents, halves to even, as a shop's prices are.
double a_centavos(double x) { return std::nearbyint(x * 100) / 100; }

// The floor of the export: the same statement on bare engine connections kept open (the
// customer file attached as the program attaches it, the same text comparison and
// functions), each row stepped and turned into its cells as it comes: the ten listed
// fields (the list price, a number or a text that reads as one, as a number to the cent; the
// texts as they are), and the ten computed prices worked out from the row's price and currency and
// the margin and discount of its supplier's or group's rule. The rows are counted as they
// are written, and the footer goes after them; each column is fitted to the longest value
// it holds. What the program writes once whatever the rows (the title block, the header and
// footer texts, the frozen pane) is taken from a workbook the program wrote, with formats of
// the same kinds (the data cells' white background, thin border and top alignment, the
// number format, line wrapping). Once made, the floor's workbook is checked against the
// program's, cell by cell, with its columns' widths and merged cells.
class PisoExportacion {
public:
    // The search index, where the export reads through it, attached to the floor's own
    // connection.
    PisoExportacion(const Entorno& e, const Export_Excel::EntradaListas& entrada)
        : listas_(Carpetas::ruta_programa(DB_Functions::kArchivoListas)),
          sentencia_(Export_Excel::consulta_exportacion_listas(entrada, listas_.base())) {
        Comparacion_Texto::registrar(listas_.base());
        Funciones_Jet::registrar(listas_.base());
        const QByteArray adjuntar = "ATTACH DATABASE '" + Carpetas::ruta_programa(DB_Functions::kArchivoClientes).toUtf8() + "' AS " +
                                    DB_Functions::kEsquemaClientes.toUtf8();
        sqlite3_exec(listas_.base(), adjuntar.constData(), nullptr, nullptr, nullptr);
        const QByteArray sql = sentencia_.sql.toUtf8();
        if (sqlite3_prepare_v3(listas_.base(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr) != SQLITE_OK)
            std::printf("El piso no pudo preparar la consulta de la exportación: %s\n", sqlite3_errmsg(listas_.base()));
        // The search's words (and the index's query), bound once: a reset keeps them.
        for (int i = 0; s_ && i < sentencia_.parametros.size(); ++i) {
            const QByteArray valor = sentencia_.parametros.at(i).toString().toUtf8();
            sqlite3_bind_text(s_, i + 1, valor.constData(), int(valor.size()), SQLITE_TRANSIENT);
        }
        iva_ = 1 + entrada.cajas.iva.numero() / 100;
        tarjeta_ = 1 + entrada.cajas.tarjeta.numero() / 100;
        dolar_ = entrada.cajas.dolar.numero();
        for (const Tab_Listas::FilaRegla& r : entrada.reglas) {
            Regla& regla = reglas_[r.proveedor.toStdString()];
            const Factores f{factor_compuesto(r.ganancia, true), factor_compuesto(r.descuento, false)};
            if (r.grupo == Tab_Listas::kGrupoGeneral) regla.general = f;
            else regla.grupos[r.grupo.toStdString()] = f;
        }
        // What the program wrote: the layout of its workbook.
        const QString muestra = e.carpeta.filePath(QStringLiteral("muestra_piso.xlsx"));
        exportar(entrada, muestra);
        // Its data rows, to tell its footer from them (counted here once; each export
        // counts the rows it writes).
        std::uint32_t filas = 0;
        while (s_ && sqlite3_step(s_) == SQLITE_ROW) ++filas;
        if (s_) sqlite3_reset(s_);
        listo_ = s_ && cinta_.leer(muestra) && filas > 0;
        if (s_ && !listo_) std::printf("El piso no pudo leer el libro del programa o no halló filas (%u)\n", filas);
        if (listo_) disponer(filas);
        // The floor writes what the program wrote.
        const QString propia = e.carpeta.filePath(QStringLiteral("muestra_propia.xlsx"));
        if (listo_) {
            escribir(propia);
            Cinta escrita;
            listo_ = escrita.leer(propia) && iguales(cinta_, escrita);
            const auto misma = [](const Cinta::Combinada& a, const Cinta::Combinada& b) {
                return a.fila == b.fila && a.primera == b.primera && a.ultima == b.ultima;
            };
            if (listo_ && (escrita.anchos != cinta_.anchos || !std::equal(escrita.combinadas.begin(), escrita.combinadas.end(),
                                                                          cinta_.combinadas.begin(), cinta_.combinadas.end(), misma))) {
                std::printf("El piso da otros anchos de columna u otras celdas combinadas que el programa\n");
                listo_ = false;
            }
        }
        QFile::remove(muestra);
        QFile::remove(propia);
    }
    ~PisoExportacion() { sqlite3_finalize(s_); }
    bool listo() const { return listo_; }

    // One export into `ruta`.
    void escribir(const QString& ruta) {
        // The library writes the sheet's numbers with printf: "C" numbers for this thread.
        const Numeros_C::Ambito numerosC;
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
        // One format for each set of properties: the library gives a format that repeats
        // the properties of an earlier one the earlier one's number by a look-up at every
        // cell written with it, which the program's formats never need.
        lxw_format* formatos[2][2] = {};
        const auto formato = [&](bool numero, bool ajustar) {
            lxw_format*& f = formatos[numero][ajustar];
            if (f) return f;
            f = workbook_add_format(libro);
            format_set_bg_color(f, LXW_COLOR_WHITE);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            if (numero) format_set_num_format(f, "#,##0.00_ ;[Red]-#,##0.00 ");
            if (ajustar) format_set_text_wrap(f);
            return f;
        };
        // The columns fitted to what they hold, as the program fits them: each text by its
        // longest line in UTF-16 units, each number as its format shows it (the whole
        // digits, their group marks, two decimals and the sign's place).
        std::vector<int> anchos;
        const auto ancho = [&](lxw_col_t columna, int largo) {
            if (columna >= anchos.size()) anchos.resize(columna + 1, 0);
            anchos[columna] = std::max(anchos[columna], largo);
        };
        const auto medir_texto = [&](lxw_col_t columna, const char* t) {
            int linea = 0, mayor = 0;
            for (const auto* c = reinterpret_cast<const unsigned char*>(t); *c; ++c) {
                if (*c == '\n') {
                    mayor = std::max(mayor, linea);
                    linea = 0;
                } else if ((*c & 0xC0) != 0x80) {
                    linea += *c >= 0xF0 ? 2 : 1;
                }
            }
            ancho(columna, std::max(mayor, linea));
        };
        const auto medir_numero = [&](lxw_col_t columna, double x) {
            int digitos = 1;
            for (double tope = 10; std::fabs(x) >= tope && digitos < 16; tope *= 10) ++digitos;
            ancho(columna, digitos + (digitos - 1) / 3 + 4);
        };
        // Cells of the program's workbook, and its merged ranges, `desplazamiento` rows lower.
        const auto copiar = [&](const std::vector<Cinta::Celda>& celdas, std::int64_t desplazamiento) {
            for (std::size_t i = 0; i < celdas.size(); ++i) {
                const Cinta::Celda& c = celdas[i];
                const char* texto = c.tipo == Cinta::Celda::Texto ? cinta_.textos.data() + c.texto : "";
                lxw_format* f = formato(c.tipo == Cinta::Celda::Numero, std::strchr(texto, '\n') != nullptr);
                const auto fila = lxw_row_t(c.fila + desplazamiento);
                if (const auto r = std::find_if(cinta_.combinadas.begin(), cinta_.combinadas.end(),
                                                [&](const Cinta::Combinada& m) { return m.fila == c.fila && m.primera == c.columna; });
                    r != cinta_.combinadas.end()) {
                    worksheet_merge_range(hoja, fila, r->primera, fila, r->ultima, texto, f);
                    while (i + 1 < celdas.size() && celdas[i + 1].fila == c.fila && celdas[i + 1].columna <= r->ultima) ++i;
                    continue;
                }
                switch (c.tipo) {
                case Cinta::Celda::Numero:
                    worksheet_write_number(hoja, fila, c.columna, c.numero, f);
                    medir_numero(c.columna, c.numero);
                    break;
                case Cinta::Celda::Texto:
                    worksheet_write_string(hoja, fila, c.columna, texto, f);
                    medir_texto(c.columna, texto);
                    break;
                case Cinta::Celda::Vacia: worksheet_write_blank(hoja, fila, c.columna, f); break;
                }
            }
        };
        copiar(titulo_, 0);
        lxw_format* const numero = formato(true, false);
        lxw_format* const texto = formato(false, false);
        std::uint32_t fila = primera_datos_;
        for (; sqlite3_step(s_) == SQLITE_ROW; ++fila) {
            lxw_col_t columna = 0;
            for (int posicion = 1; posicion <= 10; ++posicion, ++columna) {
                const int tipo = sqlite3_column_type(s_, posicion);
                if (tipo == SQLITE_NULL) {
                    worksheet_write_blank(hoja, fila, columna, texto);
                    continue;
                }
                // The list price is the one figure among them; every other field a text as it is.
                std::optional<double> n;
                if (posicion == kPrecio) n = tipo == SQLITE_TEXT ? numero_de(s_, posicion) : sqlite3_column_double(s_, posicion);
                if (n) {
                    const double x = a_centavos(*n);
                    worksheet_write_number(hoja, fila, columna, x, numero);
                    medir_numero(columna, x);
                    continue;
                }
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, posicion));
                worksheet_write_string(hoja, fila, columna, t, std::strchr(t, '\n') ? formato(false, true) : texto);
                medir_texto(columna, t);
            }
            const Factores f = factores(s_);
            const bool conPrecio = sqlite3_column_type(s_, kPrecio) != SQLITE_NULL;
            const double p = sqlite3_column_double(s_, kPrecio);
            const double m = f.ganancia, d = f.descuento;
            const char* const moneda = reinterpret_cast<const char*>(sqlite3_column_text(s_, kMoneda));
            const bool dolares = moneda && std::strcmp(moneda, "Dolares") == 0;
            const double precios[10] = {p * iva_,
                                        p * m * d,
                                        p * m * d * iva_,
                                        p * d,
                                        (m * tarjeta_ - 1) * 100,
                                        p * m * d * tarjeta_,
                                        p * m * d * iva_ * tarjeta_,
                                        (m - 1) * 100,
                                        (1 - d) * 100,
                                        (dolares ? p * dolar_ : p) * m * d * iva_};
            for (int k = 0; k < 10; ++k, ++columna) {
                // Without a price only the percentages can be worked out.
                if (conPrecio || k == 4 || k == 7 || k == 8) {
                    const double x = a_centavos(precios[k]);
                    worksheet_write_number(hoja, fila, columna, x, numero);
                    medir_numero(columna, x);
                } else {
                    worksheet_write_blank(hoja, fila, columna, texto);
                }
            }
        }
        sqlite3_reset(s_);
        // The footer after the rows written.
        copiar(pie_, std::int64_t(fila) - fin_datos_);
        for (lxw_col_t columna = 0; columna < anchos.size(); ++columna)
            if (anchos[columna] > 0) worksheet_set_column(hoja, columna, columna, std::min(anchos[columna] + 2, 60), nullptr);
        workbook_close(libro);
    }

private:
    static constexpr int kPrecio = 8, kMoneda = 9;
    struct Factores {
        double ganancia = 1, descuento = 1;
    };
    struct Regla {
        Factores general;
        std::unordered_map<std::string, Factores> grupos;
    };

    // The margin and discount of the row's supplier's rules: its group's when it has one.
    Factores factores(sqlite3_stmt* s) const {
        const auto texto = [s](int c) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            return std::string(t ? t : "", std::size_t(sqlite3_column_bytes(s, c)));
        };
        const auto r = reglas_.find(texto(1));
        if (r == reglas_.end()) return {};
        const auto g = r->second.grupos.find(texto(3));
        return g == r->second.grupos.end() ? r->second.general : g->second;
    }

    // A text that reads whole as a number (blanks around it, a decimal comma or point).
    static std::optional<double> numero_de(sqlite3_stmt* s, int c) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        std::string_view v(t, std::size_t(sqlite3_column_bytes(s, c)));
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        if (v.empty() || !((v.front() >= '0' && v.front() <= '9') || v.front() == '-' || v.front() == '+' || v.front() == ',')) return std::nullopt;
        char copia[64];
        if (v.size() >= sizeof copia) return std::nullopt;
        std::replace_copy(v.begin(), v.end(), copia, ',', '.');
        const char* inicio = copia[0] == '+' ? copia + 1 : copia;
        double x = 0;
        const auto r = std::from_chars(inicio, copia + v.size(), x);
        if (r.ec != std::errc() || r.ptr != copia + v.size()) return std::nullopt;
        return x;
    }

    // The program's workbook split into its title block and its footer, around its `filas`
    // data rows.
    void disponer(std::uint32_t filas) {
        primera_datos_ = cinta_.ultima_fila >= filas + 1 ? cinta_.ultima_fila - 1 - filas : 0;
        fin_datos_ = primera_datos_ + filas;
        for (const Cinta::Celda& c : cinta_.celdas) {
            if (c.fila < primera_datos_) titulo_.push_back(c);
            else if (c.fila >= fin_datos_) pie_.push_back(c);
        }
    }

    // A cell as the difference shows it.
    static std::string descripcion(const Cinta& cinta, const Cinta::Celda& c) {
        char texto[64];
        switch (c.tipo) {
        case Cinta::Celda::Numero: std::snprintf(texto, sizeof texto, "%.6f", c.numero); return texto;
        case Cinta::Celda::Texto: return '"' + std::string(cinta.textos.data() + c.texto) + '"';
        case Cinta::Celda::Vacia: break;
        }
        return "(vacía)";
    }

    // Whether two workbooks hold the same cells: texts equal, numbers within a cent (the
    // program rounds exact decimals, the floor binary ones).
    static bool iguales(const Cinta& a, const Cinta& b) {
        if (a.celdas.size() != b.celdas.size()) {
            std::printf("El piso escribió %zu celdas y el programa %zu\n", b.celdas.size(), a.celdas.size());
            return false;
        }
        int diferencias = 0;
        for (std::size_t i = 0; i < a.celdas.size() && diferencias < 40; ++i) {
            const Cinta::Celda &x = a.celdas[i], &y = b.celdas[i];
            const bool igual = x.fila == y.fila && x.columna == y.columna && x.tipo == y.tipo &&
                               (x.tipo != Cinta::Celda::Numero || std::fabs(x.numero - y.numero) <= 0.0100001) &&
                               (x.tipo != Cinta::Celda::Texto || std::strcmp(a.textos.data() + x.texto, b.textos.data() + y.texto) == 0);
            if (!igual) {
                std::printf("El piso difiere del programa en la fila %u, columna %u: %s frente a %s\n", unsigned(x.fila) + 1,
                            unsigned(x.columna) + 1, descripcion(b, y).c_str(), descripcion(a, x).c_str());
                ++diferencias;
            }
        }
        return diferencias == 0;
    }

    Piso_Motor::BaseDesnuda listas_;
    DB_Functions::Sentencia sentencia_;
    sqlite3_stmt* s_ = nullptr;
    Cinta cinta_;
    std::vector<Cinta::Celda> titulo_, pie_;
    std::uint32_t primera_datos_ = 0, fin_datos_ = 0;  // in the program's workbook
    double iva_ = 1, tarjeta_ = 1, dolar_ = 0;
    std::unordered_map<std::string, Regla> reglas_;
    bool listo_ = false;
};

// The floor of the whole list's export, or of the search's.
PisoExportacion* piso_de(benchmark::State& state, bool de_la_busqueda = false) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return nullptr;
    }
    static std::optional<PisoExportacion> pisos[2];
    std::optional<PisoExportacion>& elegido = pisos[de_la_busqueda];
    if (!elegido) elegido.emplace(e, de_la_busqueda ? e.busqueda : e.entrada);
    PisoExportacion& piso = *elegido;
    if (!piso.listo()) {
        state.SkipWithError("el piso no escribe lo que escribe el programa");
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
    Piso_Motor::en_turnos(state, 1, [&] { exportar(e.entrada, programa); }, [&] { piso->escribir(ruta); });
}
BENCHMARK(BM_exportacion_y_piso_en_turnos)->Unit(benchmark::kSecond)->Iterations(3);

// The export of the search of kBusqueda and its floor in turns, one of each per iteration.
void BM_exportacion_busqueda_y_piso_en_turnos(benchmark::State& state) {
    PisoExportacion* piso = piso_de(state, true);
    if (!piso) return;
    const Entorno& e = entorno();
    const QString programa = e.carpeta.filePath(QStringLiteral("busqueda.xlsx"));
    const QString ruta = e.carpeta.filePath(QStringLiteral("piso_busqueda.xlsx"));
    int filas = 0;
    Piso_Motor::en_turnos(state, 1, [&] { filas = exportar(e.busqueda, programa); }, [&] { piso->escribir(ruta); });
    state.counters["filas"] = filas;
}
BENCHMARK(BM_exportacion_busqueda_y_piso_en_turnos)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
