#include "pricelists/resultados_listas.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/archivos.h"
#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/sentencia_sqlite.h"
#include "core/log.h"
#include "core/numeros.h"
#include "pricelists/indice_busqueda.h"

namespace Tab_Listas {
namespace {

// The query log of the raised level around the search's query.
class RegistroQuery {
public:
    explicit RegistroQuery(const QString& sql) : activo_(DB_Functions::nivel_log() == QLatin1String("High")) {
        if (!activo_) return;
        General_Functions::escribir_log(sql, QStringLiteral("Q"));
        inicio_ = QDateTime::currentSecsSinceEpoch();
    }
    void terminar() const {
        if (activo_)
            General_Functions::escribir_log(QStringLiteral("Tiempo de ejecución de la query: ") +
                                                QString::number(QDateTime::currentSecsSinceEpoch() - inicio_),
                                            QStringLiteral("Q"));
    }

private:
    bool activo_;
    qint64 inicio_ = 0;
};

// --- Statements on the search connection ---

DB_Functions::ErrorBaseDatos error_de(sqlite3* base) { return DB_Functions::error_sqlite(base); }

void ejecutar(sqlite3* base, const char* sql) {
    if (sqlite3_exec(base, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw error_de(base);
}

using Sentencia = DB_Functions::SentenciaSqlite;

// A value of a row as the engine gives it: its kind and, but for a missing one, its
// bytes (a number's as its text), which last until the statement steps on.
struct Valor {
    int tipo = SQLITE_NULL;
    QByteArrayView bytes;
};

Valor valor_columna(sqlite3_stmt* s, int c) {
    const int tipo = sqlite3_column_type(s, c);
    if (tipo == SQLITE_NULL) return {};
    const void* datos = tipo == SQLITE_BLOB ? sqlite3_column_blob(s, c) : sqlite3_column_text(s, c);
    return {tipo, QByteArrayView(static_cast<const char*>(datos), sqlite3_column_bytes(s, c))};
}

// --- Cells ---

// The article columns of a lists row (ID … codigo) and the price among them.
constexpr int kColumnasArticulo = 8;
constexpr int kColumnaPrecio = 6;

// The article columns of the row a statement stands on, each read once in its own kind:
// the bytes last until the statement steps on.
struct FilaArticulo {
    Valor valor[kColumnasArticulo];
    double real[kColumnasArticulo] = {};  // the value of a real column
    std::optional<double> precio;         // nothing when missing

    explicit FilaArticulo(sqlite3_stmt* s) {
        for (int c = 0; c < kColumnasArticulo; ++c) {
            const int tipo = sqlite3_column_type(s, c);
            if (c == kColumnaPrecio) {
                if (tipo != SQLITE_NULL) precio = DB_Functions::numero_columna(s, c);
                continue;
            }
            // A real's value is taken before its text, which the marks compare.
            if (tipo == SQLITE_FLOAT) real[c] = sqlite3_column_double(s, c);
            valor[c] = valor_columna(s, c);
        }
    }
};

// Appends to `bloque` the row text of an article row: ID, supplier, group, description,
// currency, brand as text (Null empty, a real in the regional notation), the price to 2
// decimals (halves to even), then "+", the cells apart by TABs. The row is UTF-8 read as
// QString::fromUtf8 reads it (a byte that is no UTF-8 shown as the replacement character).
// The answer tells where the text lies in the block and where each cell ends: a TAB inside
// a value stays in its cell. The block itself is handed to the records once the reading
// ends (dar_bloque).
TextoFila agregar_texto_fila(const FilaArticulo& fila, QString& bloque) {
    thread_local QByteArray utf8;
    utf8.clear();
    // Each separator's place among all the row's TAB bytes: a TAB byte is one TAB character
    // once decoded (no byte of a broken sequence takes it along), so the separators are found
    // again by their count.
    constexpr int kSeparadores = kColumnaPrecio + 1;
    int ordinal[kSeparadores];
    int tabs = 0;
    const auto agregar = [&](QByteArrayView valor) {
        utf8 += valor;
        tabs += static_cast<int>(valor.count('\t'));
    };
    for (int c = 0; c < kColumnaPrecio; ++c) {
        const Valor& v = fila.valor[c];
        if (v.tipo == SQLITE_FLOAT) agregar(Numeros::texto_numero(fila.real[c]).toUtf8());
        else agregar(v.bytes);
        ordinal[c] = tabs++;
        utf8 += '\t';
    }
    if (fila.precio) agregar(Numeros::texto_numero(Numeros::redondear(*fila.precio, 2)).toUtf8());
    ordinal[kColumnaPrecio] = tabs;
    utf8 += "\t+";
    thread_local QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    TextoFila t;
    t.desde = bloque.size();
    const qsizetype espacio = decodificador.requiredSpace(utf8.size());
    // A reading appends thousands of rows to one block: it grows by doubling.
    if (bloque.capacity() - t.desde < espacio) bloque.reserve(std::max(bloque.capacity() * 2, t.desde + espacio));
    bloque.resize(t.desde + espacio);
    QChar* const texto = bloque.data() + t.desde;
    QChar* const fin = decodificador.appendToBuffer(texto, utf8);
    const QStringView decodificado(texto, fin);
    int visto = 0, siguiente = 0;
    for (qsizetype i = decodificado.indexOf(QLatin1Char('\t')); i >= 0 && siguiente < kSeparadores;
         i = decodificado.indexOf(QLatin1Char('\t'), i + 1)) {
        if (visto++ == ordinal[siguiente]) {
            t.cortes.agregar(static_cast<std::int32_t>(i));
            ++siguiente;
        }
    }
    t.cortes.todas = true;
    bloque.truncate(fin - bloque.constData());
    t.largo = bloque.size() - t.desde;
    return t;
}

// A count column (an engine's whole number).
qint64 cuenta(sqlite3_stmt* s, int c) { return sqlite3_column_type(s, c) == SQLITE_NULL ? 0 : sqlite3_column_int64(s, c); }

// --- Marks looked up here ---

// Appends a value as the databases compare it with NOCASE: texts by their folded form,
// other kinds apart from texts. False for a missing value, which equals nothing.
bool agregar_clave(const Valor& v, std::u32string& clave) {
    if (v.tipo == SQLITE_NULL) return false;
    if (v.tipo == SQLITE_TEXT) {
        clave.push_back(U'T');
        Comparacion_Texto::plegar_en(v.bytes, clave);
        return true;
    }
    // A blob equals only the same bytes; numbers do not occur in these text columns and
    // are told apart by their text.
    clave.push_back(v.tipo == SQLITE_BLOB ? U'B' : U'N');
    for (const char b : v.bytes) clave.push_back(static_cast<unsigned char>(b));
    return true;
}

std::optional<std::u32string> clave_valor(const Valor& v) {
    std::u32string clave;
    if (!agregar_clave(v, clave)) return std::nullopt;
    return clave;
}

std::optional<std::u32string> clave_valor(sqlite3_stmt* s, int c) { return clave_valor(valor_columna(s, c)); }

constexpr char32_t kSeparador = 0xFFFFFFFFu;

// Whether an article can have marks: not when its supplier or code is missing or its
// code is empty.
bool puede_tener_marcas(const Valor& proveedor, const Valor& codigo) {
    return proveedor.tipo != SQLITE_NULL && codigo.tipo != SQLITE_NULL && !(codigo.tipo == SQLITE_TEXT && codigo.bytes.isEmpty());
}

// Sets `clave` to the supplier and code of an article as its marks are found: false
// when it can have none.
bool clave_articulo(const Valor& proveedor, const Valor& codigo, std::u32string& clave) {
    clave.clear();
    if (!puede_tener_marcas(proveedor, codigo)) return false;
    agregar_clave(proveedor, clave);
    clave.push_back(kSeparador);
    return agregar_clave(codigo, clave);
}

bool clave_articulo(sqlite3_stmt* s, int proveedor, int codigo, std::u32string& clave) {
    return clave_articulo(valor_columna(s, proveedor), valor_columna(s, codigo), clave);
}

// A text constant as clave_valor gives it.
std::u32string clave_texto(const char* texto) { return U'T' + Comparacion_Texto::plegado(QByteArray(texto)); }

// The hash of a key as clave_articulo builds it, taken character by character: never 0,
// which marks a free place.
class Huella {
public:
    void agregar(char32_t c) {
        h_ = (h_ ^ c) * 0x100000001B3ull;
    }
    std::uint64_t valor() const { return h_ | 1; }

    static std::uint64_t de(const std::u32string& clave) {
        Huella h;
        for (const char32_t c : clave) h.agregar(c);
        return h.valor();
    }

    // The hash of the key of two texts of plain ASCII, folded on the way, without building
    // the key; nothing when either holds another byte.
    static std::optional<std::uint64_t> de_ascii(QByteArrayView proveedor, QByteArrayView codigo) {
        Huella h;
        const QByteArrayView textos[] = {proveedor, codigo};
        for (int i = 0; i < 2; ++i) {
            if (i == 1) h.agregar(kSeparador);
            h.agregar(U'T');
            const QByteArrayView texto = textos[i];
            for (const char b : texto) {
                const auto c = static_cast<unsigned char>(b);
                if (c >= 0x80) return std::nullopt;
                h.agregar(c >= 'A' && c <= 'Z' ? c + 32 : c);
            }
        }
        return h.valor();
    }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

struct MarcasLeidas {
    qint64 favorito = 0, centinela = 0, testigo = 0;
    struct Pedido {
        std::u32string descripcion, grupo;
        bool pendiente = false, pedido = false;
    };
    QList<Pedido> pedidos;
};

// Every mark and order line of the shop by supplier and code, read in one pass each.
class Marcas {
public:
    explicit Marcas(sqlite3* base) {
        static const std::u32string kF = clave_texto("F"), kC = clave_texto("C"), kT = clave_texto("T"),
                                    kPendiente = clave_texto("Pedido Pendiente"), kPedido = clave_texto("Pedido");
        std::u32string clave;
        Sentencia m(base, QStringLiteral("SELECT Proveedor, Codigo, Tipo FROM ") + DB_Functions::tabla_articulos_testigo_externa());
        while (m.fila()) {
            if (!clave_articulo(m.s(), 0, 1, clave)) continue;
            const std::optional<std::u32string> tipo = clave_valor(m.s(), 2);
            if (!tipo) continue;
            if (*tipo == kF) ++por_articulo_[clave].favorito;
            else if (*tipo == kC) ++por_articulo_[clave].centinela;
            else if (*tipo == kT) ++por_articulo_[clave].testigo;
        }
        Sentencia p(base, QStringLiteral("SELECT Proveedor, Codigo, Descripcion, Grupo, Estado FROM ") + DB_Functions::tabla_pedidos_externa());
        while (p.fila()) {
            if (!clave_articulo(p.s(), 0, 1, clave)) continue;
            const std::optional<std::u32string> estado = clave_valor(p.s(), 4), descripcion = clave_valor(p.s(), 2),
                                                grupo = clave_valor(p.s(), 3);
            if (!estado || !descripcion || !grupo || (*estado != kPendiente && *estado != kPedido)) continue;
            por_articulo_[clave].pedidos << MarcasLeidas::Pedido{*descripcion, *grupo, *estado == kPendiente, *estado == kPedido};
        }
        std::size_t lugares = 16;
        while (lugares < 2 * por_articulo_.size()) lugares *= 2;
        huellas_.assign(lugares, 0);
        for (const auto& articulo : por_articulo_) {
            const std::uint64_t h = Huella::de(articulo.first);
            std::size_t i = h & (lugares - 1);
            while (huellas_[i] != 0) i = (i + 1) & (lugares - 1);
            huellas_[i] = h;
        }
    }

    // The favourite and mark columns of an article of these supplier and code; its
    // description and group are asked for when it has order lines.
    template <class Descripcion, class Grupo>
    void de(const Valor& proveedor, const Valor& codigo, Descripcion&& descripcion_de, Grupo&& grupo_de, RegistroResultado& r,
            bool soloFavoritos) const {
        if (por_articulo_.empty() || !puede_tener_marcas(proveedor, codigo)) return;
        // Most rows have no marks: one look at the articles' hashes rules them out, the
        // hash most often taken on the texts as they stand, before any key is built.
        thread_local std::u32string clave;
        const std::optional<std::uint64_t> ascii = proveedor.tipo == SQLITE_TEXT && codigo.tipo == SQLITE_TEXT
                                                       ? Huella::de_ascii(proveedor.bytes, codigo.bytes)
                                                       : std::nullopt;
        if (ascii && !puede_tener(*ascii)) return;
        clave_articulo(proveedor, codigo, clave);
        if (!ascii && !puede_tener(Huella::de(clave))) return;
        const auto it = por_articulo_.find(clave);
        if (it == por_articulo_.end()) return;
        const MarcasLeidas& m = it->second;
        r.favorito = m.favorito;
        if (soloFavoritos) return;
        r.marcas[0] = m.centinela;
        r.marcas[1] = m.testigo;
        if (m.pedidos.isEmpty()) return;
        const std::optional<std::u32string> descripcion = clave_valor(descripcion_de()), grupo = clave_valor(grupo_de());
        if (!descripcion || !grupo) return;
        for (const MarcasLeidas::Pedido& p : m.pedidos) {
            if (p.descripcion != *descripcion || p.grupo != *grupo) continue;
            r.marcas[2] += p.pendiente;
            r.marcas[3] += p.pedido;
        }
    }

private:
    // False when the article has no marks for sure: most rows of a search have none, and
    // one look at a small table of the articles' hashes answers that sooner than the map.
    bool puede_tener(std::uint64_t h) const {
        const std::size_t mascara = huellas_.size() - 1;
        for (std::size_t i = h & mascara;; i = (i + 1) & mascara) {
            if (huellas_[i] == h) return true;
            if (huellas_[i] == 0) return false;
        }
    }

    std::unordered_map<std::u32string, MarcasLeidas> por_articulo_;
    std::vector<std::uint64_t> huellas_;  // open addressing, at most half full
};

// The article row `s` stands on (its columns 0 to 7) as a record with its marks; its
// text goes to `bloque`.
RegistroResultado registro_de(sqlite3_stmt* s, const Marcas& marcas, bool soloFavoritos, QString& bloque) {
    const FilaArticulo fila(s);
    RegistroResultado r;
    r.id = sqlite3_column_int64(s, 0);
    r.texto = agregar_texto_fila(fila, bloque);
    marcas.de(fila.valor[1], fila.valor[7], [&] { return fila.valor[3]; }, [&] { return fila.valor[2]; }, r, soloFavoritos);
    return r;
}

// Hands the records the block their texts went to: they share it.
void dar_bloque(QList<RegistroResultado>& registros, const QString& bloque) {
    for (RegistroResultado& r : registros) r.texto.bloque = bloque;
}

// The records of a reading in the order the result is walked.
struct RegistrosLeidos {
    QList<RegistroResultado> primeros;  // the favourites, on top
    QList<RegistroResultado> resto;
};

// --- Reading the records ---

// The plain condition of the typed words (every word's pattern LIKE the searched fields
// joined by blanks) decided on a row read, with the databases' own like(), so that it
// gives the engine's answer without building the joined text and calling like() once
// for every word.
class PalabrasBuscadas {
public:
    // The searched fields as the plain condition joins them, to read after the article's.
    static inline const QString kColumnas =
        QStringLiteral("l.Proveedor, l.Grupo, l.observaciones, l.Descripcion, l.Marca, l.codigo");

    explicit PalabrasBuscadas(const QStringList& patrones) {
        for (const QString& p : patrones) patrones_.emplace_back(QByteArrayView(p.toUtf8()));
    }

    // Sets `texto` to the fields read at columns `desde` on (kColumnas) as the engine joins
    // them: a missing one empty, numbers as their text, each followed by a blank.
    static void unir_campos(sqlite3_stmt* s, int desde, QByteArray& texto) {
        texto.clear();
        for (int c = desde; c < desde + 6; ++c) {
            if (sqlite3_column_type(s, c) != SQLITE_NULL)
                texto.append(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
            texto += ' ';
        }
    }

    // Whether every word is in the fields read at columns `desde` on.
    bool en_fila(sqlite3_stmt* s, int desde) {
        unir_campos(s, desde, texto_);
        return en_campos(texto_);
    }

    // Whether every word is in fields joined as unir_campos joins them.
    bool en_campos(const QByteArray& campos) {
        for (const Comparacion_Texto::PatronLike& p : patrones_)
            if (!p.puede_coincidir(campos)) return false;
        plegado_.clear();
        Comparacion_Texto::plegar_en(campos, plegado_);
        return en_plegado(plegado_);
    }

    // The folded texts the words look for as they stand (the words that are plain text).
    std::vector<const std::u32string*> subcadenas() const {
        std::vector<const std::u32string*> textos;
        for (const Comparacion_Texto::PatronLike& p : patrones_)
            if (const std::u32string* t = p.subcadena()) textos.push_back(t);
        return textos;
    }

    // Whether every word is in fields joined as unir_campos joins them, then folded.
    bool en_plegado(std::u32string_view plegado) const {
        for (const Comparacion_Texto::PatronLike& p : patrones_)
            if (!p.coincide_plegado(plegado)) return false;
        return true;
    }

private:
    std::vector<Comparacion_Texto::PatronLike> patrones_;
    QByteArray texto_;
    std::u32string plegado_;
};

// --- The search's connection ---

// How a favourite mark finds its articles in the lists.
const QString kUnionFavoritos =
    QStringLiteral("l.proveedor = atest.proveedor AND l.codigo <> '' AND l.codigo = atest.codigo and atest.tipo = 'F'");

// The size and time of a file with its path: another file moved in its place, or one
// written, gives another.
QString huella(const QString& ruta) { return ruta + QLatin1Char('|') + General_Functions::tamanio_y_hora(ruta); }

// A favourite article: its ID, its searched fields joined by blanks as the words'
// condition sees them, kept folded (each search then only looks for its words), and its
// record with its marks, as a search shows it.
struct FavoritoGuardado {
    qint64 id = 0;
    std::u32string plegado;
    RegistroResultado registro;
};

// The favourite articles, with every three folded characters of each listed, so that a
// search looks for its words only on the favourites that hold three characters of one.
class FavoritosGuardados {
public:
    explicit FavoritosGuardados(std::vector<FavoritoGuardado> lista) : lista_(std::move(lista)) {
        for (std::uint32_t i = 0; i < lista_.size(); ++i) {
            const std::u32string& t = lista_[i].plegado;
            for (std::size_t j = 0; j + 3 <= t.size(); ++j) trigramas_.emplace_back(trigrama(&t[j]), i);
        }
        std::sort(trigramas_.begin(), trigramas_.end());
        trigramas_.erase(std::unique(trigramas_.begin(), trigramas_.end()), trigramas_.end());
    }

    // The favourites that hold every word (each favourite once).
    std::vector<const FavoritoGuardado*> con(const PalabrasBuscadas& palabras) const {
        // The fewest favourites that hold one three characters of a word: only they can
        // hold that word; none to go by, every favourite is looked at.
        using Tramo = std::pair<Trigramas::const_iterator, Trigramas::const_iterator>;
        std::optional<Tramo> menor;
        for (const std::u32string* texto : palabras.subcadenas()) {
            for (std::size_t j = 0; j + 3 <= texto->size(); ++j) {
                const Tramo r = std::equal_range(trigramas_.begin(), trigramas_.end(), std::pair{trigrama(&(*texto)[j]), std::uint32_t(0)},
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                if (!menor || r.second - r.first < menor->second - menor->first) menor = r;
            }
        }
        std::vector<const FavoritoGuardado*> salida;
        const auto mirar = [&](const FavoritoGuardado& f) {
            if (palabras.en_plegado(f.plegado)) salida.push_back(&f);
        };
        if (!menor) {
            for (const FavoritoGuardado& f : lista_) mirar(f);
        } else {
            for (auto it = menor->first; it != menor->second; ++it) mirar(lista_[it->second]);
        }
        return salida;
    }

private:
    using Trigramas = std::vector<std::pair<std::uint64_t, std::uint32_t>>;  // (three characters, favourite), sorted
    static std::uint64_t trigrama(const char32_t* c) {
        return (std::uint64_t(c[0]) << 42) | (std::uint64_t(c[1]) << 21) | std::uint64_t(c[2]);
    }

    std::vector<FavoritoGuardado> lista_;
    Trigramas trigramas_;
};

struct ConexionBusqueda {
    DB_Functions::Conexion conexion;
    QString clave;  // the lists file and its stamp when it was opened
    // The customer database stays attached while its file is the same; its marks are
    // read again only when the engine tells that something changed it.
    QString huella_clientes;  // empty when not attached
    qint64 version_clientes = -1;
    std::optional<Marcas> marcas;
    // The favourite articles with their searched fields, kept while the favourite marks
    // and the lists stay the same.
    std::optional<FavoritosGuardados> favoritos;
    qint64 version_listas = -1;
    // Whether the columns the marks are compared on compare with NOCASE, asked again
    // whenever the marks or the lists may have changed (their tables with them).
    std::optional<bool> sin_mayusculas;
    void olvidar_marcas() {
        marcas.reset();
        favoritos.reset();
        sin_mayusculas.reset();
    }
};

// Never destroyed: it may still be open when the program ends.
ConexionBusqueda& conexion_busqueda() {
    static ConexionBusqueda* c = new ConexionBusqueda;
    return *c;
}

void terminar_lectura_abierta() noexcept;

void cerrar_busqueda() noexcept {
    terminar_lectura_abierta();
    ConexionBusqueda& c = conexion_busqueda();
    c.conexion.cerrar();
    c.clave.clear();
    c.huella_clientes.clear();
    c.version_listas = -1;
    c.olvidar_marcas();
}

// A statement on the search connection that the connection keeps prepared: a search asks
// the same few texts every time, its words bound as values. Throws.
std::unique_ptr<Sentencia> sentencia_busqueda(const QString& sql, const QVariantList& valores = {}) {
    return conexion_busqueda().conexion.sentencia(sql, valores);
}

// The open search connection, opened again when the lists file changed; `sello` is the
// lists file's stamp as it was looked at for that. Throws.
sqlite3* base_busqueda(QString& sello) {
    ConexionBusqueda& c = conexion_busqueda();
    const QString ruta = DB_Functions::cadena_conexion_listas();
    sello = Indice_Busqueda::sello_listas();
    const QString clave = ruta + QLatin1Char('|') + sello;
    if (!c.conexion.abierta() || c.clave != clave) {
        cerrar_busqueda();
        c.conexion.abrir_archivo_listas(ruta);
        ejecutar(DB_Functions::manejador_sqlite(c.conexion.base()), QByteArray("PRAGMA cache_size=-" + QByteArray::number(kCacheBusquedaKiB)).constData());
        c.clave = clave;
    }
    return DB_Functions::manejador_sqlite(c.conexion.base());
}

// The customer database attached (again when its file was replaced) and one read
// transaction over every file of the connection, ended on every way out (a statement
// still open would keep the files locked).
class LecturaConClientes {
public:
    explicit LecturaConClientes(sqlite3* base) : base_(base) {
        ConexionBusqueda& c = conexion_busqueda();
        const QString ruta = DB_Functions::cadena_conexion_clientes();
        const QString actual = huella(ruta);
        const QByteArray esquema = DB_Functions::kEsquemaClientes.toUtf8();
        if (c.huella_clientes != actual || !sqlite3_db_filename(base, esquema.constData())) {
            c.olvidar_marcas();
            c.huella_clientes.clear();
            sqlite3_exec(base, QByteArray("DETACH DATABASE " + esquema).constData(), nullptr, nullptr, nullptr);
            if (!QFileInfo(ruta).isFile())
                throw DB_Functions::ErrorBaseDatos(SQLITE_CANTOPEN, QStringLiteral("No se puede abrir el archivo de base de datos ") + ruta,
                                                   QStringLiteral("SQLite"));
            Sentencia adjuntar(base, QStringLiteral("ATTACH DATABASE ? AS ") + DB_Functions::kEsquemaClientes,
                               {QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")});
            adjuntar.fila();
            c.huella_clientes = actual;
        }
        // Kept prepared like the search's other statements.
        sentencia_busqueda(QStringLiteral("BEGIN"))->fila();
        en_transaccion_ = true;
        const std::unique_ptr<Sentencia> version =
            sentencia_busqueda(QStringLiteral("PRAGMA ") + DB_Functions::kEsquemaClientes + QStringLiteral(".data_version"));
        const qint64 v = version->fila() ? sqlite3_column_int64(version->s(), 0) : -1;
        if (v != c.version_clientes) c.olvidar_marcas();
        c.version_clientes = v;
        // The lists written by another connection without their file's stamp changing.
        const std::unique_ptr<Sentencia> listas = sentencia_busqueda(QStringLiteral("PRAGMA main.data_version"));
        const qint64 vl = listas->fila() ? sqlite3_column_int64(listas->s(), 0) : -1;
        if (vl != c.version_listas) {
            c.favoritos.reset();
            c.sin_mayusculas.reset();
        }
        c.version_listas = vl;
    }
    ~LecturaConClientes() {
        if (!en_transaccion_) return;
        try {
            sentencia_busqueda(QStringLiteral("COMMIT"))->fila();
        } catch (const ErrorBrisolvek&) {
            // Not to be had kept: ended straight on the engine.
            sqlite3_exec(base_, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    LecturaConClientes(const LecturaConClientes&) = delete;
    LecturaConClientes& operator=(const LecturaConClientes&) = delete;

    // The shop's marks, read when they may have changed.
    const Marcas& marcas() const {
        ConexionBusqueda& c = conexion_busqueda();
        if (!c.marcas) c.marcas.emplace(base_);
        return *c.marcas;
    }

    // The favourite articles (the lists rows with a favourite mark by supplier and code),
    // read again when the marks or the lists may have changed.
    const FavoritosGuardados& favoritos() const {
        ConexionBusqueda& c = conexion_busqueda();
        if (!c.favoritos) c.favoritos.emplace(leer_favoritos(marcas()));
        return *c.favoritos;
    }

private:
    // Their marks are the ones given: the favourites are read again whenever those are.
    std::vector<FavoritoGuardado> leer_favoritos(const Marcas& marcas) const {
        Sentencia s(base_, QStringLiteral("SELECT") + columnas_articulo() + QStringLiteral(", ") + PalabrasBuscadas::kColumnas +
                               QStringLiteral(" FROM ") + DB_Functions::tabla_articulos_testigo_externa() +
                               QStringLiteral(" AS atest CROSS JOIN xls_listas AS l ON (") + kUnionFavoritos + QLatin1Char(')'));
        std::vector<FavoritoGuardado> favoritos;
        QByteArray campos;
        QString bloque;
        QSet<qint64> vistos;  // an article with two favourite marks is one favourite
        while (s.fila()) {
            const qint64 id = sqlite3_column_int64(s.s(), 0);
            if (vistos.contains(id)) continue;
            vistos.insert(id);
            PalabrasBuscadas::unir_campos(s.s(), kColumnasArticulo, campos);
            FavoritoGuardado f{id, {}, registro_de(s.s(), marcas, false, bloque)};
            Comparacion_Texto::plegar_en(campos, f.plegado);
            favoritos.push_back(std::move(f));
        }
        for (FavoritoGuardado& f : favoritos) f.registro.texto.bloque = bloque;
        return favoritos;
    }

    sqlite3* base_;
    bool en_transaccion_ = false;
};

// The search's read while a LecturaDeBusqueda lives: begun by the search, kept open after
// its rows for the article panel's first fill.
struct LecturaAbierta {
    bool pedida = false;
    std::optional<LecturaConClientes> lectura;
};

LecturaAbierta& lectura_abierta() {
    static LecturaAbierta l;
    return l;
}

void terminar_lectura_abierta() noexcept { lectura_abierta().lectura.reset(); }

// Whether the columns the marks are compared on compare with NOCASE, as the lookup here
// does; otherwise the engine counts them. Kept with the connection (see ConexionBusqueda).
bool comparan_sin_mayusculas(sqlite3* base) {
    std::optional<bool>& guardado = conexion_busqueda().sin_mayusculas;
    if (guardado) return *guardado;
    guardado = false;
    const std::pair<QByteArray, const char*> columnas[] = {
        {"main", "Proveedor"}, {"main", "Codigo"}, {"main", "Descripcion"}, {"main", "Grupo"}, {"t", "Tipo"}, {"p", "Estado"}};
    const QByteArray clientes = DB_Functions::kEsquemaClientes.toUtf8();
    for (const auto& [esquema, columna] : columnas) {
        const char* coleccion = nullptr;
        const bool listas = esquema == "main";
        const char* tabla = listas ? "xls_listas" : (esquema == "t" ? "Brisolvek_articulos_testigo" : "Brisolvek_pedidos");
        if (sqlite3_table_column_metadata(base, listas ? "main" : clientes.constData(), tabla, columna, nullptr, &coleccion, nullptr,
                                          nullptr, nullptr) != SQLITE_OK ||
            coleccion == nullptr || qstricmp(coleccion, "NOCASE") != 0)
            return false;
    }
    guardado = true;
    return true;
}

// How many articles without a favourite mark, read in ID order, decide what the clerk sees
// with `favoritos` on top: the ones shown below them up to the limit, and one more that
// tells the more-results row is due. With more favourites than the limit none: they
// alone show that more rows follow. A favourite with two marks also shows among the others
// when it is one of the first limit + 1 articles, which only reading them tells: then
// those are read whole.
qint64 otras_que_deciden(const std::vector<const FavoritoGuardado*>& favoritos, qint32 limite) {
    const qint64 todas = qint64(limite) + 1;
    for (const FavoritoGuardado* f : favoritos)
        if (f->registro.favorito != 1) return todas;
    const qint64 arriba = qint64(favoritos.size());
    return arriba > limite ? 0 : todas - arriba;
}

// The article rows of the condition (narrowed by `filtro`) with their marks looked up:
// the favourites whatever the limit, the others up to the query's limit, in the order
// and with the rows the whole query gives.
RegistrosLeidos leer_rapido(const ConsultaBusqueda& consulta, const Condicion& filtro, const Marcas& marcas,
                            const FavoritosGuardados& favoritos) {
    const bool soloFavoritos = consulta.ajustes.solo_favoritos;
    const qint64 n = qint64(consulta.limite) + 1;
    PalabrasBuscadas palabras(consulta.patrones);
    // The favourite articles that hold the words, kept with the connection: they go on top
    // wherever the general part would reach them.
    const std::vector<const FavoritoGuardado*> favoritosHallados = favoritos.con(palabras);
    const qint64 otras = otras_que_deciden(favoritosHallados, consulta.limite);
    // The general part: the first n articles of the condition by ID. With the index, the
    // words are decided here on each row it gives; without it, by the engine.
    const bool decidirPalabras = !filtro.sql.isEmpty() && !consulta.patrones.isEmpty();
    QString sql = QStringLiteral("SELECT ") + columnas_articulo();
    QVariantList valores;
    if (decidirPalabras) {
        // The rows come as they are stepped: the reading stops at the limit.
        sql = Indice_Busqueda::lectura_ordenada(columnas_articulo() + QStringLiteral(", ") + PalabrasBuscadas::kColumnas);
        valores = filtro.valores;
    } else {
        const Condicion cond = condicion_de(consulta.texto, consulta.ajustes);
        sql += QStringLiteral(" FROM xls_listas AS l WHERE ");
        if (filtro.sql.isEmpty()) {
            sql += cond.sql;
            valores = cond.valores;
        } else {
            sql += QLatin1Char('(') + cond.sql + QStringLiteral(") AND ") + filtro.sql;
            valores = cond.valores + filtro.valores;
        }
        sql += QStringLiteral(" ORDER BY l.ID LIMIT ") + QString::number(n);
    }
    // ORDER BY favorito DESC, ID: the rows come in ID order, and only the few with a
    // favourite count move to the top.
    RegistrosLeidos leidos;
    QString bloque;  // the texts of the records read
    qint64 general = 0;
    bool agotada = false;  // the rows ran out before either count was reached
    if (n > 0 && otras > 0) {
        const std::unique_ptr<Sentencia> s = sentencia_busqueda(sql, valores);
        while (general < n && leidos.resto.size() < otras) {
            if (!s->fila()) {
                agotada = true;
                break;
            }
            if (decidirPalabras && !palabras.en_fila(s->s(), kColumnasArticulo)) continue;
            RegistroResultado r = registro_de(s->s(), marcas, soloFavoritos, bloque);
            (r.favorito != 0 ? leidos.primeros : leidos.resto) << std::move(r);
            ++general;
        }
    }
    dar_bloque(leidos.primeros, bloque);
    dar_bloque(leidos.resto, bloque);

    // The favourites part: every favourite article of the condition. When the general
    // part was read whole, those are its favourites; otherwise they are the favourites kept
    // with the connection that match the words. UNION keeps one row for an article in both
    // parts when the general one also counts one favourite mark.
    QList<RegistroResultado>& primeros = leidos.primeros;
    const qsizetype conFavorito = primeros.size();
    if (agotada) {
        for (qsizetype i = 0; i < conFavorito; ++i) {
            if (primeros.at(i).favorito <= 1) continue;
            RegistroResultado r = primeros.at(i);
            r.favorito = 1;
            primeros << std::move(r);
        }
    } else {
        QSet<qint64> unicos;
        for (qsizetype i = 0; i < conFavorito; ++i)
            if (primeros.at(i).favorito == 1) unicos.insert(primeros.at(i).id);
        // The favourites that match, as they were read with the marks in force.
        for (const FavoritoGuardado* f : favoritosHallados) {
            if (unicos.contains(f->id)) continue;
            RegistroResultado r = f->registro;
            r.favorito = 1;
            if (soloFavoritos) std::fill(std::begin(r.marcas), std::end(r.marcas), 0);
            primeros << std::move(r);
        }
    }
    std::sort(primeros.begin(), primeros.end(), [](const RegistroResultado& a, const RegistroResultado& b) {
        return a.favorito != b.favorito ? a.favorito > b.favorito : a.id < b.id;
    });
    return leidos;
}

// Copies of the marks and orders in the connection's temporary schema, indexed by supplier
// and code and with the columns' comparison (case ignored), so that the whole query looks
// the marks of every row up instead of counting them over whole tables. Nothing when the
// copy cannot be made: the query then reads the customer database.
TablasMarcas copiar_marcas(sqlite3* base) {
    const QString sentencias[] = {
        QStringLiteral("DROP TABLE IF EXISTS temp.bvk_marcas"),
        QStringLiteral("DROP TABLE IF EXISTS temp.bvk_pedidos"),
        QStringLiteral("CREATE TEMP TABLE bvk_marcas (proveedor TEXT COLLATE NOCASE, codigo TEXT COLLATE NOCASE, "
                       "tipo TEXT COLLATE NOCASE, descripcion TEXT COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO temp.bvk_marcas SELECT proveedor, codigo, tipo, descripcion FROM ") +
            DB_Functions::tabla_articulos_testigo_externa(),
        QStringLiteral("CREATE INDEX temp.bvk_marcas_pc ON bvk_marcas (proveedor, codigo)"),
        QStringLiteral("CREATE TEMP TABLE bvk_pedidos (proveedor TEXT COLLATE NOCASE, codigo TEXT COLLATE NOCASE, "
                       "descripcion TEXT COLLATE NOCASE, grupo TEXT COLLATE NOCASE, Estado TEXT COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO temp.bvk_pedidos SELECT proveedor, codigo, descripcion, grupo, Estado FROM ") +
            DB_Functions::tabla_pedidos_externa(),
        QStringLiteral("CREATE INDEX temp.bvk_pedidos_pc ON bvk_pedidos (proveedor, codigo)"),
    };
    try {
        for (const QString& sql : sentencias) Sentencia(base, sql).fila();
        return {QStringLiteral("temp.bvk_marcas"), QStringLiteral("temp.bvk_pedidos")};
    } catch (const ErrorBrisolvek&) {
        return {};
    }
}

// The records of the search's whole query (narrowed by `filtro`), in its order.
RegistrosLeidos leer_completo(sqlite3* base, const ConsultaBusqueda& consulta, const Condicion& filtro) {
    const TablasMarcas tablas = copiar_marcas(base);
    const ConsultaBusqueda c = filtro.sql.isEmpty() && tablas.marcas.isEmpty() ? consulta : con_filtro(consulta, filtro, tablas);
    RegistrosLeidos leidos;
    QString bloque;
    Sentencia s(base, c.sql, c.valores);
    while (s.fila()) {
        RegistroResultado r;
        r.id = sqlite3_column_int64(s.s(), 0);
        r.texto = agregar_texto_fila(FilaArticulo(s.s()), bloque);
        r.favorito = cuenta(s.s(), 8);
        for (int k = 0; k < 4; ++k) r.marcas[k] = cuenta(s.s(), 9 + k);
        leidos.resto << std::move(r);
    }
    dar_bloque(leidos.resto, bloque);
    return leidos;
}

// Walks the records in order as the result filler does, handing each row to `fila`:
// favourites on top whatever the limit, other rows while fewer than `limite` were walked;
// whether the more-results row follows (`limite` is less than the number of records).
bool recorrer_resultado(RegistrosLeidos&& registros, qint32 limite, const std::function<void(FilaResultado&&)>& fila) {
    qint32 contador = 0;
    // False once the limit ends the walk.
    const auto agregar = [&](RegistroResultado& registro) {
        const bool favorito = registro.favorito == 1;
        if (!favorito && limite <= contador) return false;
        const int imagen = imagen_fila(favorito, registro.marcas[0] == 1, registro.marcas[1] == 1, registro.marcas[2] == 1,
                                       registro.marcas[3] == 1);
        fila(FilaResultado{std::move(registro.texto), imagen, favorito});
        ++contador;
        return true;
    };
    const qsizetype cantidad = registros.primeros.size() + registros.resto.size();
    [&] {
        for (QList<RegistroResultado>* parte : {&registros.primeros, &registros.resto})
            for (RegistroResultado& registro : *parte)
                if (!agregar(registro)) return;
    }();
    return limite < cantidad;
}

// The search's records as consultar_resultados reads them. Throws.
RegistrosLeidos leer_registros(const ConsultaBusqueda& consulta, bool usar_indice, bool* con_indice, Lectura lectura) {
    if (con_indice) *con_indice = false;
    RegistroQuery registro(consulta.sql);
    const bool rapida = lectura == Lectura::Rapida && !consulta.ajustes.ortografia && !consulta.ajustes.buscar_en_comentarios;
    RegistrosLeidos registros;
    try {
        QString sello;
        sqlite3* base = base_busqueda(sello);
        const Condicion filtro = usar_indice ? Indice_Busqueda::filtro(base, consulta.patrones, sello) : Condicion{};
        const auto leer = [&](const Condicion& f) {
            // Inside a LecturaDeBusqueda the read stays open when the rows are read.
            LecturaAbierta& abierta = lectura_abierta();
            std::optional<LecturaConClientes> propia;
            const LecturaConClientes& lectura = abierta.pedida ? abierta.lectura.emplace(base) : propia.emplace(base);
            return rapida && comparan_sin_mayusculas(base) ? leer_rapido(consulta, f, lectura.marcas(), lectura.favoritos())
                                                           : leer_completo(base, consulta, f);
        };
        if (filtro.sql.isEmpty()) {
            registros = leer(filtro);
        } else {
            try {
                registros = leer(filtro);
                if (con_indice) *con_indice = true;
            } catch (const ErrorBrisolvek&) {
                // The narrowing failed, not the search: a damaged index goes aside (its file
                // is let go outside any read).
                terminar_lectura_abierta();
                Indice_Busqueda::soltar(base);
                Indice_Busqueda::apartar();
                Indice_Busqueda::actualizar_en_segundo_plano();
                registros = leer(Condicion{});
            }
        }
    } catch (const ErrorBrisolvek&) {
        // A failed search leaves nothing open behind it.
        cerrar_busqueda();
        throw;
    }
    registro.terminar();
    return registros;
}

}  // namespace

int imagen_fila(bool favorito, int centinela, int testigo, int pendiente, int pedido) {
    const bool marcado = centinela == 1 || testigo == 1 || pendiente == 1 || pedido == 1;
    if (favorito) return marcado ? kImagenFavoritoMarcado : kImagenFavorito;
    return marcado ? kImagenMarcado : 0;
}

ResultadoListas consultar_resultados(const ConsultaBusqueda& consulta, bool usar_indice, bool* con_indice, Lectura lectura) {
    ResultadoListas r;
    r.mas_resultados = recorrer_resultado(leer_registros(consulta, usar_indice, con_indice, lectura), consulta.limite,
                                          [&](FilaResultado&& f) { r.filas << std::move(f); });
    return r;
}

bool consultar_resultados(const ConsultaBusqueda& consulta, const std::function<void(FilaResultado&&)>& fila) {
    return recorrer_resultado(leer_registros(consulta, true, nullptr, Lectura::Rapida), consulta.limite, fila);
}

LecturaDeBusqueda::LecturaDeBusqueda() : propia_(!lectura_abierta().pedida) { lectura_abierta().pedida = true; }

LecturaDeBusqueda::~LecturaDeBusqueda() {
    if (!propia_) return;
    terminar();
    lectura_abierta().pedida = false;
}

void LecturaDeBusqueda::terminar() noexcept { terminar_lectura_abierta(); }

bool LecturaDeBusqueda::abierta() { return lectura_abierta().lectura.has_value(); }

std::optional<DB_Functions::Filas> filas_en_la_busqueda(const QString& sql, const DB_Functions::Parametros& valores) {
    if (!LecturaDeBusqueda::abierta()) return std::nullopt;
    try {
        const RegistroQuery registro(sql);
        DB_Functions::Filas f = DB_Functions::leer_filas(*sentencia_busqueda(sql, valores));
        registro.terminar();
        return f;
    } catch (const ErrorBrisolvek&) {
        // Read again the usual way, which reports a failure as it always does.
        terminar_lectura_abierta();
        return std::nullopt;
    }
}

}  // namespace Tab_Listas
