// The article search over a million articles with 1,000 marks of each other kind and 1,000
// order lines, and no favourite marks but in the favourites case (with favourites enough
// to fill a limited search, a search reads nothing through the index): the query plus
// filling the results grid with every hit's pictures, with and without the search index,
// beside the bare engine reading the same rows with the same word check, Qt turning them
// into the grid's text, and the engine running the article panel's statements for the
// first row (in turns, also the panel's texts set and, on screen, the rows' cells drawn:
// PantallaDesnuda), and the engine's own LIKE scanning the table.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entorno_bench.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/comparacion_texto.h"
#include "core/esquema_clientes.h"
#include "core/ini.h"
#include "core/sentencia_sqlite.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/articulo_panel.h"
#include "pricelists/busqueda_articulos.h"
#include "pricelists/detalle_articulo.h"
#include "pricelists/indice_busqueda.h"
#include "pricelists/resultados_listas.h"
#include "pricelists/tab_listas_busqueda.h"
#include "shell/frmmain.h"
#include "piso_motor.h"

namespace {

constexpr qint64 kMillon = 1000000;

// A million articles unless BRISOLVEK_BENCH_ARTICULOS asks for another number (to see how
// a search's cost follows the size of the lists).
qint64 articulos() {
    bool ok = false;
    const qint64 n = qEnvironmentVariable("BRISOLVEK_BENCH_ARTICULOS").toLongLong(&ok);
    return ok && n > 0 ? n : kMillon;
}

struct Entorno {
    QTemporaryDir temporal;
    QDir carpeta{carpeta_de_trabajo(temporal)};
    DialogosMudos dialogos;
    std::unique_ptr<frmMain> ventana;
    Tab_Listas::ListasBusqueda* listas = nullptr;
    bool listo = false;

    Entorno() {
        qputenv("BRISOLVEK_HOME", carpeta.path().toUtf8());
        Dialogos::instalar(&dialogos);
        if (!listas_en_carpeta(carpeta, articulos())) return;
        if (clientes_en_carpeta(carpeta)) {
            Esquema_Clientes::actualizar_esquema();
            marcar();
        }
        // As every start of the program does: a kept folder gets what newer versions add.
        Esquema_Clientes::actualizar_esquema();
        // A kept folder may hold the favourite marks of an earlier run.
        marcar_favoritos(false);
        // Enter searches with a limit of 10 hits, as the limited benchmarks do.
        for (const auto& [clave, valor] : {std::pair{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"recargo_tarjeta", "10"},
                                           {"busqueda_cantidad_resultados", "1"}, {"busqueda_cantidad_resultados_combo", "10"}})
            INI_Functions::grabar_parametro_ini(QString::fromLatin1(clave), QString::fromLatin1(valor));

        QElapsedTimer reloj;
        reloj.start();
        // A kept folder keeps its index while it is current.
        listo = indice_busqueda_al_dia() || Tab_Listas::Indice_Busqueda::construir();
        std::printf("Índice de búsqueda: %s en %lld ms\n", listo ? "listo" : "FALLÓ", static_cast<long long>(reloj.elapsed()));

        ventana = std::make_unique<frmMain>();
        Tab_Listas::ListasBusqueda::Inicializar_ListGrid_listas(*ventana);
        listas = Tab_Listas::ListasBusqueda::de(*ventana);

        // The benchmarks repeat a search on the search connection kept open; the first one
        // reads the rows from the file.
        if (listo) {
            Tab_Listas::AjustesBusqueda a;
            reloj.restart();
            listas->populate_grilla_listas(Tab_Listas::armar_consulta(QStringLiteral("cinta métrica"), a, Tab_Listas::kCaptionBuscar));
            std::printf("Primera búsqueda de \"cinta métrica\" (caché vacía): %lld ms\n", static_cast<long long>(reloj.elapsed()));
        }
        esperar_configuracion_asentada();
    }
    ~Entorno() { Dialogos::instalar(nullptr); }

    // The settings above were written a moment ago, a shop's long before its searches: the
    // program reads the configuration again at every step while its file's times are a few
    // seconds old (they move in coarse steps), and trusts them once they have settled.
    static void esperar_configuracion_asentada() {
        const QFileInfo config(INI_Functions::ruta_configuracion());
        const QDateTime escrita = std::max(config.lastModified(), config.metadataChangeTime());
        const qint64 falta = QDateTime::currentDateTime().msecsTo(escrita.addSecs(3));
        if (falta > 0) QThread::msleep(static_cast<unsigned long>(falta));
    }

    // 1,000 marks of kind `tipo` on articles spread over the list, the `k`th kind's.
    static QList<DB_Functions::Sentencia> marcas(const char* tipo, int k) {
        QList<DB_Functions::Sentencia> sentencias;
        const QString copia = QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (Proveedor, Codigo, Tipo, Descripcion) "
                                             "SELECT Proveedor, Codigo, ?, 'comentario' FROM ") +
                              DB_Functions::tabla_listas_externa() + QStringLiteral(" WHERE ID = ?");
        for (qint64 i = 0; i < 1000; ++i) sentencias << DB_Functions::Sentencia{copia, {QString::fromLatin1(tipo), (i * 997 + k * 131) % articulos() + 1}};
        return sentencias;
    }

    // 1,000 favourite marks, 11 or 12 of them on articles that hold "cinta métrica", or none.
    static void marcar_favoritos(bool marcados) {
        QList<DB_Functions::Sentencia> sentencias{{QStringLiteral("DELETE FROM Brisolvek_articulos_testigo WHERE Tipo = 'F'"), {}}};
        if (marcados) sentencias << marcas("F", 0);
        DB_Functions::ejecutar_en_transaccion(sentencias, QStringLiteral("internal"));
    }

    // 1,000 marks of each kind but favourite and 1,000 order lines on articles spread over the list.
    static void marcar() {
        QList<DB_Functions::Sentencia> sentencias;
        const char* tipos[] = {"C", "T", "U"};
        for (int k = 0; k < 3; ++k) sentencias << marcas(tipos[k], k + 1);
        const QString pedido = QStringLiteral("INSERT INTO Brisolvek_pedidos (Proveedor, Codigo, Descripcion, Grupo, Estado) "
                                              "SELECT Proveedor, Codigo, Descripcion, Grupo, ? FROM ") +
                               DB_Functions::tabla_listas_externa() + QStringLiteral(" WHERE ID = ?");
        for (qint64 i = 0; i < 1000; ++i)
            sentencias << DB_Functions::Sentencia{pedido, {i % 2 ? QStringLiteral("Pedido") : QStringLiteral("Pedido Pendiente"), (i * 7919) % articulos() + 1}};
        DB_Functions::ejecutar_en_transaccion(sentencias, QStringLiteral("internal"));
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

// The favourite marks in the customer database while it lives.
class ConFavoritos {
public:
    ConFavoritos() { Entorno::marcar_favoritos(true); }
    ~ConFavoritos() { Entorno::marcar_favoritos(false); }
    ConFavoritos(const ConFavoritos&) = delete;
    ConFavoritos& operator=(const ConFavoritos&) = delete;
};

Tab_Listas::ConsultaBusqueda consulta(const char* texto, bool limitada) {
    Tab_Listas::AjustesBusqueda a;
    a.cantidad_resultados = limitada;
    a.cantidad_resultados_combo = QStringLiteral("10");
    return Tab_Listas::armar_consulta(QString::fromUtf8(texto), a, Tab_Listas::kCaptionBuscar);
}

// The index and the plain query give the same rows and pictures.
bool mismas_filas(const Tab_Listas::ConsultaBusqueda& c, int& hits) {
    bool conIndice = false;
    const Tab_Listas::ResultadoListas a = Tab_Listas::consultar_resultados(c, true, &conIndice);
    const Tab_Listas::ResultadoListas b = Tab_Listas::consultar_resultados(c, false);
    hits = int(b.filas.size());
    if (a.filas.size() != b.filas.size()) return false;
    for (qsizetype i = 0; i < a.filas.size(); ++i)
        if (a.filas[i].texto.vista() != b.filas[i].texto.vista() || a.filas[i].imagen != b.filas[i].imagen) return false;
    return true;
}

// The query and the grid filled with every hit, as Enter on the "Listas" tab does; with
// `favoritos`, the favourite marks in place.
void BM_buscar_y_llenar(benchmark::State& state, const char* texto, bool limitada, bool indice, bool favoritos = false) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    std::optional<ConFavoritos> marcados;
    if (favoritos) marcados.emplace();
    const Tab_Listas::ConsultaBusqueda c = consulta(texto, limitada);
    int hits = 0;
    if (!mismas_filas(c, hits)) {
        state.SkipWithError("el índice y la consulta plana dieron filas distintas");
        return;
    }
    const QString archivo = Carpetas::ruta_programa(Tab_Listas::Indice_Busqueda::kArchivo);
    const QString aparte = archivo + QStringLiteral(".aparte");
    if (!indice) QFile::rename(archivo, aparte);
    for (auto _ : state) e.listas->populate_grilla_listas(c);
    // A search that misses the index starts building it again in the background: that
    // build ends before the next benchmark, which it would slow down.
    if (!indice) {
        Tab_Listas::Indice_Busqueda::esperar();
        QFile::remove(archivo);
        QFile::rename(aparte, archivo);
    }
    state.counters["aciertos"] = hits;
}
BENCHMARK_CAPTURE(BM_buscar_y_llenar, cinta_metrica_indice, "cinta métrica", false, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_y_llenar, cinta_metrica_plana, "cinta métrica", false, false)
    ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_y_llenar, cinta_metrica_limite_10, "cinta métrica", true, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);
// More favourites hold the words than the limit: the answer comes from the favourites kept
// with the connection and nothing is read through the index (no floor does that work).
BENCHMARK_CAPTURE(BM_buscar_y_llenar, cinta_metrica_limite_10_favoritos, "cinta métrica", true, true, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_y_llenar, nada_de_nada, "zzzqq nadaxx", false, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_y_llenar, una_letra, "w", false, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_buscar_y_llenar, dos_letras, "mm", false, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The results grid's text of the article rows a reading keeps, made as the search makes it
// with Qt and the C++ library alone: the article columns (ID, supplier, group, description,
// currency, brand) as the engine gives their text, joined by TABs, the price rounded to
// two decimals (halves to even) in 15 significant digits with the regional comma, then
// "+"; turned from the engine's UTF-8 into Qt's UTF-16 at the end of one block that the
// reading's rows share.
class TextoGrilla {
public:
    void empezar() {
        bloque_.truncate(0);
        inicios_.clear();
    }
    void agregar(sqlite3_stmt* s) {
        inicios_.push_back(bloque_.size());
        utf8_.clear();
        for (int c = 0; c < 6; ++c) {
            if (sqlite3_column_type(s, c) != SQLITE_NULL)
                utf8_.append(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
            utf8_ += '\t';
        }
        if (sqlite3_column_type(s, 6) != SQLITE_NULL) {
            char numero[32];
            const double precio = std::nearbyint(sqlite3_column_double(s, 6) * 100) / 100;
            char* const fin = std::to_chars(numero, numero + sizeof numero, precio, std::chars_format::general, 15).ptr;
            std::replace(numero, fin, '.', ',');
            utf8_.append(numero, fin - numero);
        }
        utf8_ += "\t+";
        const qsizetype desde = bloque_.size();
        const qsizetype espacio = decodificador_.requiredSpace(utf8_.size());
        if (bloque_.capacity() - desde < espacio) bloque_.reserve(std::max(bloque_.capacity() * 2, desde + espacio));
        bloque_.resize(desde + espacio);
        QChar* const fin = decodificador_.appendToBuffer(bloque_.data() + desde, utf8_);
        bloque_.truncate(fin - bloque_.constData());
    }
    qsizetype largo() const { return bloque_.size(); }
    qsizetype filas() const { return qsizetype(inicios_.size()); }
    // The text of row `r` (its cells joined by TABs).
    QStringView fila(qsizetype r) const {
        const qsizetype desde = inicios_[std::size_t(r)];
        const qsizetype hasta = r + 1 < filas() ? inicios_[std::size_t(r + 1)] : bloque_.size();
        return QStringView(bloque_).sliced(desde, hasta - desde);
    }

private:
    QByteArray utf8_;
    QString bloque_;
    std::vector<qsizetype> inicios_;
    QStringDecoder decodificador_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// The floor of a search: a bare engine connection kept open on the lists with the index
// attached and the page cache the search's connection keeps, the statement kept prepared,
// reading the rows the index narrows to and deciding the words on each with the same check
// the search makes (every pattern on the searched fields joined by blanks), turning the
// rows that match into the grid's text, up to the limit of the hits a search shows plus
// one; then the article panel's two statements for the first row (the article, its
// marks); no grid, no marks looked up.
struct LecturaDesnuda {
    std::vector<Comparacion_Texto::PatronLike> patrones;
    std::unique_ptr<Piso_Motor::SentenciaDesnuda> sentencia;
    QVariantList valores;
    QByteArray unido;
    std::u32string plegado;
    TextoGrilla texto;

    LecturaDesnuda(sqlite3* base, const QStringList& p, const Tab_Listas::Condicion& c) : valores(c.valores) {
        for (const QString& patron : p) patrones.emplace_back(QByteArrayView(patron.toUtf8()));
        // The statement the search steps through the index's rows.
        const QByteArray sql =
            Tab_Listas::Indice_Busqueda::lectura_ordenada(Tab_Listas::columnas_articulo() +
                                                          QStringLiteral(", l.Proveedor, l.Grupo, l.observaciones, l.Descripcion, l.Marca, l.codigo"))
                .toUtf8();
        sentencia = std::make_unique<Piso_Motor::SentenciaDesnuda>(base, sql);
    }

    // Rows read that match, up to `maximo`.
    qint64 leer(qint64 maximo) {
        qint64 filas = 0;
        texto.empezar();
        sentencia->recorrer(valores, [&](sqlite3_stmt* s) {
            unido.clear();
            for (int k = 8; k < 14; ++k) {
                if (sqlite3_column_type(s, k) != SQLITE_NULL)
                    unido.append(reinterpret_cast<const char*>(sqlite3_column_text(s, k)), sqlite3_column_bytes(s, k));
                unido += ' ';
            }
            bool coincide = true;
            for (const auto& p : patrones) coincide = coincide && p.puede_coincidir(unido);
            if (coincide) {
                plegado.clear();
                Comparacion_Texto::plegar_en(unido, plegado);
                for (const auto& p : patrones) coincide = coincide && p.coincide_plegado(plegado);
            }
            if (coincide) {
                texto.agregar(s);
                ++filas;
            }
            return filas < maximo;
        });
        benchmark::DoNotOptimize(texto.largo());
        return filas;
    }
};

// The article panel's two statements for the row a search's grid selects first (the
// article, its marks), kept prepared on bare connections kept open, as the program keeps
// its statements.
class PanelDesnudo {
public:
    explicit PanelDesnudo(const Tab_Listas::ConsultaBusqueda& c) {
        Comparacion_Texto::registrar(listas_.base());
        Comparacion_Texto::registrar(clientes_.base());
        const Tab_Listas::ResultadoListas r = Tab_Listas::consultar_resultados(c, true);
        if (r.filas.isEmpty()) return;
        const QString id = r.filas.first().texto.copia().section(QLatin1Char('\t'), 0, 0);
        const DB_Functions::Sentencia articulo = Tab_Listas::consulta_articulo(id);
        const QByteArray sql = "SELECT Codigo, Proveedor, Descripcion FROM xls_listas WHERE ID = " + id.toUtf8();
        sqlite3_stmt* a = nullptr;
        sqlite3_prepare_v2(listas_.base(), sql.constData(), -1, &a, nullptr);
        if (sqlite3_step(a) != SQLITE_ROW) {
            sqlite3_finalize(a);
            return;
        }
        const DB_Functions::Sentencia marcas = Tab_Listas::consulta_marcas(
            DB_Functions::texto_columna(a, 0), DB_Functions::texto_columna(a, 1), DB_Functions::texto_columna(a, 2));
        sqlite3_finalize(a);
        articulo_.emplace(listas_.base(), articulo.sql.toUtf8(), articulo.parametros);
        marcas_.emplace(clientes_.base(), marcas.sql.toUtf8(), marcas.parametros);
    }
    void leer() {
        if (!articulo_) return;
        articulo_->leer();
        marcas_->leer();
    }

private:
    // A statement kept prepared with the values it is run with.
    struct Preparada {
        Piso_Motor::SentenciaDesnuda sentencia;
        QVariantList valores;
        Preparada(sqlite3* base, const QByteArray& sql, QVariantList v) : sentencia(base, sql), valores(std::move(v)) {}
        void leer() { sentencia.filas(valores); }
    };
    Piso_Motor::BaseDesnuda listas_{Carpetas::ruta_programa(DB_Functions::kArchivoListas)};
    Piso_Motor::BaseDesnuda clientes_{Carpetas::ruta_programa(DB_Functions::kArchivoClientes)};
    std::optional<Preparada> articulo_, marcas_;
};

// The floor of one search, ready to read again: its rows read on one connection, then
// the article panel's statements; at most the limit of rows kept.
class Piso {
public:
    virtual ~Piso() = default;
    // One reading; the rows read.
    qint64 leer() {
        const qint64 filas = leer_filas();
        if (panel_) panel_->leer();
        return std::min(filas, maximo_);
    }
    // The grid's text of the rows the last reading kept.
    virtual const TextoGrilla& texto() const = 0;

protected:
    virtual qint64 leer_filas() = 0;
    std::unique_ptr<PanelDesnudo> panel_;
    qint64 maximo_ = 0;
};

// The page cache the search's connection keeps.
void cache_de_la_busqueda(sqlite3* base) {
    const QByteArray pragma = "PRAGMA cache_size=-" + QByteArray::number(Tab_Listas::kCacheBusquedaKiB);
    sqlite3_exec(base, pragma.constData(), nullptr, nullptr, nullptr);
}

// The floor of a search the index narrows: its connection opened with the index attached,
// its narrowing chosen, its statement prepared.
class PisoBusqueda : public Piso {
public:
    PisoBusqueda(const char* texto, bool limitada) : base_(Carpetas::ruta_programa(DB_Functions::kArchivoListas)), c_(consulta(texto, limitada)) {
        Comparacion_Texto::registrar(base_.base());
        cache_de_la_busqueda(base_.base());
        filtro_ = Tab_Listas::Indice_Busqueda::filtro(base_.base(), c_.patrones);
        maximo_ = qint64(c_.limite) + 1;
        if (!valido()) return;
        lectura_ = std::make_unique<LecturaDesnuda>(base_.base(), c_.patrones, filtro_);
        panel_ = std::make_unique<PanelDesnudo>(c_);
    }
    // False when the index does not narrow this search.
    bool valido() const { return !filtro_.sql.isEmpty(); }

    const TextoGrilla& texto() const override { return lectura_->texto; }

protected:
    qint64 leer_filas() override { return lectura_->leer(maximo_); }

private:
    Piso_Motor::BaseDesnuda base_;
    Tab_Listas::ConsultaBusqueda c_;
    Tab_Listas::Condicion filtro_;
    std::unique_ptr<LecturaDesnuda> lectura_;
};

// The floor of a search the index does not narrow (one or two letters): the program's
// plain statement (the typed words' condition, the article columns in ID order, the limit
// of the hits a search shows plus one) kept prepared on a bare engine connection with the
// program's text comparison, its rows turned into the grid's text; then the article
// panel's statements.
class PisoPlano : public Piso {
public:
    explicit PisoPlano(const char* texto) : base_(Carpetas::ruta_programa(DB_Functions::kArchivoListas)), c_(consulta(texto, false)) {
        const Tab_Listas::Condicion cond = Tab_Listas::condicion_de(c_.texto, c_.ajustes);
        maximo_ = qint64(c_.limite) + 1;
        const QByteArray sql = (QStringLiteral("SELECT ") + Tab_Listas::columnas_articulo() + QStringLiteral(" FROM xls_listas AS l WHERE ") +
                                cond.sql + QStringLiteral(" ORDER BY l.ID LIMIT ") + QString::number(maximo_))
                                   .toUtf8();
        Comparacion_Texto::registrar(base_.base());
        cache_de_la_busqueda(base_.base());
        sentencia_ = std::make_unique<Piso_Motor::SentenciaDesnuda>(base_.base(), sql);
        valores_ = cond.valores;
        panel_ = std::make_unique<PanelDesnudo>(c_);
    }
    const TextoGrilla& texto() const override { return texto_; }

protected:
    qint64 leer_filas() override {
        qint64 filas = 0;
        texto_.empezar();
        sentencia_->recorrer(valores_, [&](sqlite3_stmt* s) {
            texto_.agregar(s);
            ++filas;
            return true;
        });
        benchmark::DoNotOptimize(texto_.largo());
        return filas;
    }

private:
    Piso_Motor::BaseDesnuda base_;
    Tab_Listas::ConsultaBusqueda c_;
    std::unique_ptr<Piso_Motor::SentenciaDesnuda> sentencia_;
    QVariantList valores_;
    TextoGrilla texto_;
};

// The floor of a search: narrowed by the index when it narrows it, else plain; nothing
// when it cannot be measured (the benchmark is skipped with the reason). One floor per
// search for the whole run, read once when made: the program's search connection stays
// open and warm from search to search, and so does its floor (a floor made again for each
// repetition would time its cold first reading against the program's warm ones).
Piso* piso_de(benchmark::State& state, const char* texto, bool limitada) {
    if (!entorno().listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return nullptr;
    }
    static std::map<std::pair<std::string, bool>, std::unique_ptr<Piso>> pisos;
    std::unique_ptr<Piso>& piso = pisos[{texto, limitada}];
    if (!piso) {
        auto acotado = std::make_unique<PisoBusqueda>(texto, limitada);
        if (acotado->valido()) piso = std::move(acotado);
        else if (!limitada) piso = std::make_unique<PisoPlano>(texto);
        if (piso) piso->leer();
    }
    if (!piso) state.SkipWithError("el índice no acota esta búsqueda");
    return piso.get();
}

void BM_busqueda_motor(benchmark::State& state, const char* texto, bool limitada) {
    Piso* const piso = piso_de(state, texto, limitada);
    if (!piso) return;
    qint64 filas = 0;
    for (auto _ : state) filas = piso->leer();
    state.counters["aciertos"] = double(filas);
}
BENCHMARK_CAPTURE(BM_busqueda_motor, cinta_metrica, "cinta métrica", false)
    ->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_motor, cinta_metrica_limite_10, "cinta métrica", true)
    ->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_motor, una_letra, "w", false)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_motor, dos_letras, "mm", false)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a clerk must at least wait for, beyond the engine's reading, to see a search's
// answer: the article panel's texts set, each once, in bare boxes of the same kinds, fonts
// and sizes as the panel's boxes that show them; and, on screen, the text of the rows'
// visible cells drawn on a bare widget of the grid's size in the grid's font, as glyphs
// (QPainter::drawText would shape and lay out every cell, more than the least), each cell
// cut at its column's edge, as many rows as the grid shows (the rows read again from the
// top when the grid shows more), each row on its band's colour, the
// selected first row on the selection's, the lines between rows and columns and the
// grid's background under the last row, as the clerk sees them; the event loop's turn
// then painting what changed. Nothing more: no header (a search leaves it as it was),
// pictures, busy state or layout, no signals; the panel's texts are the ones the program
// showed (working them out is the program's own business).
class PantallaDesnuda {
public:
    // What the program showed for one search: its grid's rows and its panel's texts, in
    // the order of the boxes here.
    struct Vista {
        int filas = 0;
        std::vector<QString> textos;
    };

    PantallaDesnuda(const ListGrid& grilla, const Tab_Listas::PanelArticulo& panel) {
        lienzo_ = new Lienzo(&ventana_);
        lienzo_->resize(grilla.viewport()->size());
        lienzo_->fuente = *grilla.Font();
        lienzo_->cruda = QRawFont::fromFont(lienzo_->fuente);
        // The grid's own translation of its colours (system colours included).
        struct Colores : ListGrid {
            using ListGrid::TranslateColor;
        };
        const auto color = [](int ole) {
            const int rgb = Colores::TranslateColor(ole);
            return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        };
        lienzo_->fondo = color(grilla.BackColor());
        lienzo_->fondoPar = grilla.BackColorEvenRowsEnabled() ? color(grilla.BackColorEvenRows()) : lienzo_->fondo;
        lienzo_->seleccion = color(grilla.BackColorSel());
        lienzo_->tintaSeleccion = color(grilla.ForeColorSel());
        lienzo_->lineas = color(grilla.GridColor());
        lienzo_->vacio = color(grilla.BackColorBkg());
        // The visible columns share the width as the grid's widths do.
        double total = 0;
        for (int c = 0; c < grilla.Cols(); ++c) total += std::max(0.0, grilla.ColWidth(c));
        double x = 0;
        for (int c = 0; c < grilla.Cols() && total > 0; ++c) {
            const double ancho = std::max(0.0, grilla.ColWidth(c)) * lienzo_->width() / total;
            lienzo_->columnas.push_back({int(x), int(ancho)});
            x += ancho;
        }
        // The boxes a search fills, as far as the panel shows them.
        QList<QWidget*> controles(panel.TextBox_articulo.cbegin(), panel.TextBox_articulo.cend());
        controles << panel.TextBox_PLista << panel.TextBox_Descuento << panel.TextBox_Ganancia << panel.Textbox_desusr
                  << panel.TextBox_Costo << panel.TextBox_PTotal << panel.TextBox_PTotal_civa << panel.lPrecioSolo
                  << panel.lPrecioSolotarjeta << panel.Label50 << panel.articulo_label_16;
        int y = lienzo_->height();
        for (QWidget* control : controles) {
            if (!control->isVisibleTo(panel.window())) continue;
            QWidget* caja = nullptr;
            if (const auto* linea = qobject_cast<QLineEdit*>(control)) {
                auto* propia = new QLineEdit(&ventana_);
                lineas_.push_back({propia, linea});
                caja = propia;
            } else if (const auto* rotulo = qobject_cast<QLabel*>(control)) {
                auto* propio = new QLabel(&ventana_);
                rotulos_.push_back({propio, rotulo});
                caja = propio;
            } else {
                continue;
            }
            caja->setFont(control->font());
            caja->setFocusPolicy(Qt::NoFocus);
            caja->setGeometry(0, y, control->width(), control->height());
            y += control->height();
        }
        ventana_.resize(std::max(lienzo_->width(), 1), std::max(y, 1));
    }
    void mostrar(bool visible) { ventana_.setVisible(visible); }
    // What the program's grid and panel show now.
    Vista vista(const ListGrid& grilla) const {
        Vista v{grilla.Rows(), {}};
        for (const auto& [caja, suya] : lineas_) v.textos.push_back(suya->text());
        for (const auto& [caja, suya] : rotulos_) v.textos.push_back(suya->text());
        return v;
    }
    // The rows of `texto` drawn at the next paint, as many as the program's grid showed in
    // `vista`, and the panel's texts set.
    void poner(const TextoGrilla& texto, const Vista& vista) {
        lienzo_->texto = &texto;
        lienzo_->filas = vista.filas;
        lienzo_->update();
        std::size_t i = 0;
        for (const auto& [caja, suya] : lineas_) caja->setText(vista.textos[i++]);
        for (const auto& [caja, suya] : rotulos_) caja->setText(vista.textos[i++]);
    }

private:
    struct Lienzo : QWidget {
        using QWidget::QWidget;
        struct Columna {
            int x, ancho;
        };
        std::vector<Columna> columnas;
        QFont fuente;
        QRawFont cruda;
        int filas = 0;  // as many as the grid shows: its favourites may add to the rows read
        QColor fondo, fondoPar, seleccion, tintaSeleccion, lineas, vacio;
        const TextoGrilla* texto = nullptr;

        // Each cell's characters as the font's glyphs, placed by their advances and cut at
        // the cell's edge: no shaping, no line layout, no clipping.
        void paintEvent(QPaintEvent*) override {
            if (!texto || texto->filas() == 0) return;
            QPainter p(this);
            const int alto = QFontMetrics(fuente).height() + 4;
            QGlyphRun corrida;
            corrida.setRawFont(cruda);
            QList<QPointF> posiciones;
            int r = 0;
            for (; r < filas && r * alto < height(); ++r) {
                p.fillRect(0, r * alto, width(), alto, r == 0 ? seleccion : r % 2 ? fondoPar : fondo);
                p.fillRect(0, r * alto + alto - 1, width(), 1, lineas);
                for (const Columna& col : columnas) p.fillRect(col.x + col.ancho - 1, r * alto, 1, alto - 1, lineas);
                p.setPen(r == 0 ? tintaSeleccion : Qt::black);
                std::size_t c = 0;
                for (const QStringView celda : texto->fila(r % texto->filas()).tokenize(u'\t')) {
                    if (c < columnas.size() && columnas[c].ancho > 0) {
                        QList<quint32> glifos = cruda.glyphIndexesForString(celda.toString());
                        const QList<QPointF> avances = cruda.advancesForGlyphIndexes(glifos);
                        posiciones.clear();
                        qreal x = 0;
                        for (qsizetype g = 0; g < glifos.size() && x + avances[g].x() <= columnas[c].ancho; ++g) {
                            posiciones << QPointF(x, 0);
                            x += avances[g].x();
                        }
                        glifos.resize(posiciones.size());
                        corrida.setGlyphIndexes(glifos);
                        corrida.setPositions(posiciones);
                        p.drawGlyphRun(QPointF(columnas[c].x, r * alto + 2 + cruda.ascent()), corrida);
                    }
                    ++c;
                }
            }
            if (r * alto < height()) p.fillRect(0, r * alto, width(), height() - r * alto, vacio);
        }
    };
    QWidget ventana_;
    Lienzo* lienzo_ = nullptr;
    // Each bare box with the program's box it stands for.
    std::vector<std::pair<QLineEdit*, const QLineEdit*>> lineas_;
    std::vector<std::pair<QLabel*, const QLabel*>> rotulos_;
};

// Every event waiting handled, and those they post in turn, deferred deletions included:
// what the event loop does after a search before the clerk's next key.
void vaciar_eventos() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Why the program's grid does not show what the floor read (empty when it does): the same
// rows with the same cells, the floor having read one more when the grid ends with the
// more-results row.
std::string diferencia_con_piso(const ListGrid& g, const TextoGrilla& piso) {
    int filas = g.Rows();
    const bool mas = filas > 0 && g.CellText(filas - 1, 0) == Tab_Listas::kFilaMasResultados;
    if (mas) --filas;
    if (piso.filas() != filas + (mas ? 1 : 0))
        return "el programa muestra " + std::to_string(filas) + (mas ? " filas y la de más resultados" : " filas") + "; el piso leyó " +
               std::to_string(piso.filas());
    for (int r = 0; r < filas; ++r) {
        int c = 0;
        for (const QStringView celda : piso.fila(r).tokenize(u'\t')) {
            if (c == g.Cols()) break;
            if (g.CellText(r, c) != celda)
                return "fila " + std::to_string(r) + ", columna " + std::to_string(c) + ": el programa muestra \"" +
                       g.CellText(r, c).toStdString() + "\", el piso \"" + celda.toString().toStdString() + "\"";
            ++c;
        }
        if (c < g.Cols()) return "fila " + std::to_string(r) + ": el piso tiene " + std::to_string(c) + " celdas";
    }
    return {};
}

// The search and its floor taken in turns, one of each per iteration, the one that goes
// first changing from turn to turn (piso_motor.h): "razon" is the median of the turns'
// ratios, "razon_medias" the ratio of the means. The floor is the engine's reading and
// PantallaDesnuda's texts; both read the same rows with the same texts, or the benchmark
// is skipped with the difference. With `otro` the turns alternate between two searches,
// so that the grid and the panel change from one search to the next as a clerk's do.
// Each half ends with the event loop's turns that follow it; with `mostrada` the main
// window is on screen and those paint what the search changed, as the clerk waits for it,
// and so do the floor's, with PantallaDesnuda on screen beside it. With `enter` the
// program's half is Enter in the search box (the clerk's text typed before it, untimed),
// which also empties the panel before the search.
void BM_busqueda_y_piso_alternados(benchmark::State& state, const char* texto, const char* otro, bool limitada, bool mostrada = false,
                                   bool enter = false) {
    std::vector<const char*> textos{texto};
    if (otro) textos.push_back(otro);
    std::vector<Piso*> pisos;
    std::vector<Tab_Listas::ConsultaBusqueda> consultas;
    for (const char* t : textos) {
        pisos.push_back(piso_de(state, t, limitada));
        if (!pisos.back()) return;
        consultas.push_back(consulta(t, limitada));
    }
    Entorno& e = entorno();
    ListGrid& grilla = *e.listas->DataGridViewListas();
    if (mostrada) {
        // The "Listas" tab in front, as the clerk searches it.
        e.ventana->resize(1024, 740);
        e.ventana->SSTab1()->setCurrentIndex(frmMain::kListas);
        e.ventana->show();
        vaciar_eventos();
    }
    // The search each side makes next.
    std::size_t delPrograma = 0, delPiso = 0;
    const auto siguiente = [&](std::size_t& k) { return std::exchange(k, (k + 1) % textos.size()); };
    QLineEdit* const caja = e.listas->TextBox_Buscar();
    const auto escribir = [&] {
        // The clerk's text typed; a limited search leaves the button offering every row,
        // which the clerk's next search does not want.
        caja->setText(QString::fromUtf8(textos[delPrograma]));
        e.listas->Btn_BuscarListas()->setText(Tab_Listas::kCaptionBuscar);
        vaciar_eventos();
    };
    const auto buscar = [&] {
        const std::size_t k = siguiente(delPrograma);
        if (enter) {
            QKeyEvent pulsada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(caja, &pulsada);
            QKeyEvent soltada(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(caja, &soltada);
        } else {
            e.listas->populate_grilla_listas(consultas[k]);
        }
        vaciar_eventos();
    };
    // Both warm before the first turn, each search once; the floor's screen takes the sizes
    // the program's first search left and, for each search, the texts the program showed.
    // Both sides show the same rows.
    std::vector<PantallaDesnuda::Vista> vistas;
    std::optional<PantallaDesnuda> pantalla;
    for (std::size_t k = 0; k < textos.size(); ++k) {
        if (enter) escribir();
        buscar();
        if (!pantalla) pantalla.emplace(grilla, *e.listas->panel());
        const std::string diferencia = diferencia_con_piso(grilla, pisos[k]->texto());
        if (!diferencia.empty()) {
            if (mostrada) e.ventana->hide();
            state.SkipWithError(("el programa y el piso no leyeron las mismas filas: " + diferencia).c_str());
            return;
        }
        vistas.push_back(pantalla->vista(grilla));
    }
    pantalla->mostrar(mostrada);
    const auto leer = [&] {
        const std::size_t k = siguiente(delPiso);
        benchmark::DoNotOptimize(pisos[k]->leer());
        pantalla->poner(pisos[k]->texto(), vistas[k]);
        vaciar_eventos();
    };
    for (std::size_t k = 0; k < textos.size(); ++k) leer();
    if (enter) Piso_Motor::en_turnos(state, 1, buscar, leer, escribir);
    else Piso_Motor::en_turnos(state, 1, buscar, leer);
    if (mostrada) e.ventana->hide();
}
BENCHMARK_CAPTURE(BM_busqueda_y_piso_alternados, cinta_metrica, "cinta métrica", nullptr, false)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The clerk's common search: the limit filled through the index, two searches in turn.
BENCHMARK_CAPTURE(BM_busqueda_y_piso_alternados, cinta_metrica_limite_10, "cinta métrica", "llave francesa", true)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_y_piso_alternados, cinta_metrica_limite_10_en_pantalla, "cinta métrica", "llave francesa", true, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_y_piso_alternados, cinta_metrica_limite_10_enter_en_pantalla, "cinta métrica", "llave francesa", true, true, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_y_piso_alternados, una_letra, "w", nullptr, false)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_busqueda_y_piso_alternados, dos_letras, "mm", nullptr, false)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A peer, not a floor: the engine's built-in LIKE (no case folding of its own) counting
// the whole table's matches of the same text.
void BM_like_del_motor(benchmark::State& state, const char* patron) {
    Entorno& e = entorno();
    if (!e.listo) {
        state.SkipWithError("no se pudo preparar la base de un millón");
        return;
    }
    sqlite3* base = nullptr;
    sqlite3_open_v2(Carpetas::ruta_programa(DB_Functions::kArchivoListas).toUtf8().constData(), &base, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = QByteArray("SELECT count(*) FROM xls_listas WHERE (IFNULL(Proveedor,'') || ' ' || IFNULL(Grupo,'') || ' ' || "
                                      "IFNULL(observaciones,'') || ' ' || IFNULL(Descripcion,'') || ' ' || IFNULL(Marca,'') || ' ' || "
                                      "IFNULL(codigo,'') || ' ') LIKE '") + patron + "'";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(base, sql.constData(), -1, &s, nullptr);
    for (auto _ : state) {
        sqlite3_reset(s);
        sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close(base);
}
BENCHMARK_CAPTURE(BM_like_del_motor, una_letra, "%w%")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_like_del_motor, dos_letras, "%mm%")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

[[maybe_unused]] const bool kPisos =
    Piso_Motor::comparar("BM_buscar_y_llenar/cinta_metrica_indice", "BM_busqueda_motor/cinta_metrica") &&
    Piso_Motor::comparar("BM_buscar_y_llenar/cinta_metrica_limite_10", "BM_busqueda_motor/cinta_metrica_limite_10") &&
    Piso_Motor::comparar("BM_buscar_y_llenar/una_letra", "BM_busqueda_motor/una_letra") &&
    Piso_Motor::comparar("BM_buscar_y_llenar/dos_letras", "BM_busqueda_motor/dos_letras");

}  // namespace
