#include "pricelists/resultados_listas.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/archivos.h"
#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/sentencia_sqlite.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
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

// --- Cells ---

// Room for `n` more characters at the end of `bloque`, grown by doubling: a reading
// appends thousands of rows to one block.
void hacer_lugar(QString& bloque, qsizetype n) {
    if (bloque.capacity() - bloque.size() >= n) return;
    bloque.reserve(std::max(bloque.capacity() * 2, bloque.size() + n));
}

// The TABs of a row as it is written, counted from its start.
class TabsEscritos {
public:
    void anotar(qsizetype posicion) {
        if (tabs_.cantidad < TabsFila::kMaximo) tabs_.posicion[tabs_.cantidad++] = static_cast<std::int32_t>(posicion);
        else de_mas_ = true;
    }
    TabsFila fin() {
        tabs_.todas = !de_mas_;
        return tabs_;
    }

private:
    TabsFila tabs_;
    bool de_mas_ = false;
};

// Writes the UTF-8 `texto` at `destino` as UTF-16 when it holds only characters below
// U+D000 (any of one or two bytes, and the three-byte ones before the surrogates), which
// every reading of UTF-8 gives alike, noting its TABs (`inicio` is the position of
// `destino` in the row); the end of what was written, or nullptr for any other byte.
QChar* escribir_corriente(QByteArrayView texto, QChar* destino, qsizetype inicio, TabsEscritos& tabs) {
    const auto* b = reinterpret_cast<const unsigned char*>(texto.data());
    const auto* const fin = b + texto.size();
    QChar* const principio = destino;
    const auto continua = [&](int i) { return b + i < fin && (b[i] & 0xC0) == 0x80; };
    constexpr std::uint64_t kUnos = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
    while (b < fin) {
        // Most of a row is plain ASCII: eight bytes without a TAB or a high bit are widened
        // at once.
        while (fin - b >= 8) {
            std::uint64_t ocho;
            std::memcpy(&ocho, b, sizeof ocho);
            const std::uint64_t tabs = ocho ^ (kUnos * '\t');
            if ((ocho & kAltos) != 0 || ((tabs - kUnos) & ~tabs & kAltos) != 0) break;
            for (int i = 0; i < 8; ++i) destino[i] = QChar(char16_t(b[i]));
            destino += 8;
            b += 8;
        }
        if (b == fin) break;
        const unsigned char c = *b;
        if (c < 0x80) {
            if (c == '\t') tabs.anotar(inicio + (destino - principio));
            *destino++ = QChar(char16_t(c));
            ++b;
        } else if (c >= 0xC2 && c <= 0xDF && continua(1)) {
            *destino++ = QChar(char16_t(((c & 0x1F) << 6) | (b[1] & 0x3F)));
            b += 2;
        } else if (c >= 0xE0 && c <= 0xEC && continua(1) && continua(2) && (c != 0xE0 || b[1] >= 0xA0)) {
            *destino++ = QChar(char16_t(((c & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F)));
            b += 3;
        } else {
            return nullptr;
        }
    }
    return destino;
}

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

// The searched fields of a row (PalabrasBuscadas::kColumnas: supplier, group, comments,
// description, brand, code) as the words' check read them.
struct CamposLeidos {
    Valor campo[6];
};

// The searched field that holds each article column (ID … codigo), -1 for none.
constexpr int kCampoDeColumna[8] = {-1, 0, 1, 3, -1, 4, -1, 5};

// The article columns of a lists row (ID … codigo).
constexpr int kColumnasArticulo = 8;
// The price among them.
constexpr int kColumnaPrecio = 6;

// Article rows (their columns ID … codigo) copied out of the engine as they were read, so
// that they can be made records once the statement has moved on, on another thread if
// need be. Each value keeps its kind and bytes: a whole number as the engine writes it
// (its decimal digits), a real as the engine's text with its value kept beside it. The
// price keeps only its kind and its value as a number.
class FilasLeidas {
public:
    // Copies the row `s` stands on; the texts among `campos`, when given (the row's
    // searched fields as the words' check read them), are taken from there.
    void agregar(sqlite3_stmt* s, const CamposLeidos* campos) {
        Fila& f = filas_.emplace_back();
        for (int c = 0; c < kColumnasArticulo; ++c) {
            Columna& columna = f.columnas[c];
            const int campo = kCampoDeColumna[c];
            if (campos && campo >= 0 && campos->campo[campo].tipo == SQLITE_TEXT) {
                copiar(columna, SQLITE_TEXT, campos->campo[campo].bytes);
                continue;
            }
            const int tipo = sqlite3_column_type(s, c);
            if (c == kColumnaPrecio) {
                columna.tipo = tipo;
                if (tipo != SQLITE_NULL) f.precio = DB_Functions::numero_columna(s, c);
                continue;
            }
            switch (tipo) {
            case SQLITE_NULL: break;
            case SQLITE_INTEGER: {
                char digitos[24];
                const auto r = std::to_chars(digitos, digitos + sizeof digitos, sqlite3_column_int64(s, c));
                copiar(columna, tipo, QByteArrayView(digitos, r.ptr - digitos));
                break;
            }
            case SQLITE_FLOAT: {
                const double valor = sqlite3_column_double(s, c);
                copiar(columna, tipo, QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
                datos_.append(reinterpret_cast<const char*>(&valor), sizeof valor);
                break;
            }
            case SQLITE_BLOB:
                copiar(columna, tipo, QByteArrayView(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
                break;
            default:
                copiar(columna, tipo, QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
            }
        }
        f.id = sqlite3_column_int64(s, 0);
    }
    qsizetype size() const { return qsizetype(filas_.size()); }
    bool isEmpty() const { return filas_.empty(); }
    void clear() {
        filas_.clear();
        datos_.clear();
    }

    qint64 id(qsizetype fila) const { return filas_[std::size_t(fila)].id; }
    // A column's value; its bytes last while the rows are kept and not added to.
    Valor valor(qsizetype fila, int c) const {
        const Columna& columna = filas_[std::size_t(fila)].columnas[c];
        if (columna.tipo == SQLITE_NULL) return {};
        return {columna.tipo, QByteArrayView(datos_.constData() + columna.desde, columna.largo)};
    }
    // The value of a real column.
    double real(qsizetype fila, int c) const {
        const Columna& columna = filas_[std::size_t(fila)].columnas[c];
        double valor = 0;
        std::memcpy(&valor, datos_.constData() + columna.desde + columna.largo, sizeof valor);
        return valor;
    }
    // The price as a number; nothing when it is missing.
    std::optional<double> precio(qsizetype fila) const {
        const Fila& f = filas_[std::size_t(fila)];
        if (f.columnas[kColumnaPrecio].tipo == SQLITE_NULL) return std::nullopt;
        return f.precio;
    }

private:
    struct Columna {
        std::int32_t desde = 0;
        std::int32_t largo = 0;
        int tipo = SQLITE_NULL;
    };
    struct Fila {
        qint64 id = 0;
        double precio = 0;
        Columna columnas[kColumnasArticulo];
    };
    void copiar(Columna& columna, int tipo, QByteArrayView bytes) {
        columna.tipo = tipo;
        columna.desde = static_cast<std::int32_t>(datos_.size());
        columna.largo = static_cast<std::int32_t>(bytes.size());
        datos_.append(bytes);
    }

    QByteArray datos_;
    std::vector<Fila> filas_;
};

// One of the rows copied.
struct FilaLeida {
    const FilasLeidas& filas;
    qsizetype i;
    qint64 id() const { return filas.id(i); }
    Valor valor(int c) const { return filas.valor(i, c); }
    double real(int c) const { return filas.real(i, c); }
    std::optional<double> precio() const { return filas.precio(i); }
};

// Appends to `bloque` the row text of an article row: ID, supplier, group, description,
// currency, brand as text (Null empty, a real in the regional notation), the price to 2
// decimals (halves to even), then "+". The cells are UTF-8 read as QString::fromUtf8 reads
// the whole row (a leading byte-order mark dropped, a byte that is no UTF-8 shown as the
// replacement character) and written straight into the block. The answer tells where the
// text lies in the block and where its TABs stand; the block itself is handed to the
// records once the reading ends (dar_bloque).
TextoFila agregar_texto_fila(const FilaLeida& fila, QString& bloque) {
    constexpr int kCeldas = 6;
    QByteArray reales[kCeldas];
    QByteArrayView celdas[kCeldas];
    qsizetype bytes = 0;
    for (int c = 0; c < kCeldas; ++c) {
        const Valor v = fila.valor(c);
        if (v.tipo == SQLITE_FLOAT) {
            reales[c] = Numeros::texto_numero(fila.real(c)).toUtf8();
            celdas[c] = reales[c];
        } else {
            celdas[c] = v.bytes;
        }
        bytes += celdas[c].size();
    }
    QChar precio[Numeros::kLargoTextoNumero];
    const std::optional<double> valorPrecio = fila.precio();
    const qsizetype largoPrecio = valorPrecio ? Numeros::texto_numero_en(Numeros::redondear(*valorPrecio, 2), precio) : 0;
    TextoFila t;
    t.desde = bloque.size();
    // At most one character for each byte, and one more as the decoder asks.
    const qsizetype lugar = bytes + kCeldas + largoPrecio + 3;
    hacer_lugar(bloque, lugar);
    bloque.resize(t.desde + lugar);
    QChar* const inicio = bloque.data() + t.desde;
    QChar* fin = inicio;
    TabsEscritos tabs;
    for (int c = 0; c < kCeldas; ++c) {
        fin = escribir_corriente(celdas[c], fin, fin - inicio, tabs);
        if (!fin) break;
        tabs.anotar(fin - inicio);
        *fin++ = QLatin1Char('\t');
    }
    if (fin) {
        fin = std::copy(precio, precio + largoPrecio, fin);
        tabs.anotar(fin - inicio);
        *fin++ = QLatin1Char('\t');
        *fin++ = QLatin1Char('+');
        t.tabs = tabs.fin();
    } else {
        // A character of another kind somewhere: the row is read whole, as it was put.
        QByteArray utf8;
        for (const QByteArrayView celda : celdas) utf8.append(celda).append('\t');
        utf8.append(QStringView(precio, largoPrecio).toUtf8()).append("\t+");
        thread_local QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const qsizetype espacio = decodificador.requiredSpace(utf8.size());
        hacer_lugar(bloque, espacio - lugar);
        bloque.resize(t.desde + std::max(lugar, espacio));
        QChar* const texto = bloque.data() + t.desde;
        fin = decodificador.appendToBuffer(texto, utf8);
        t.tabs = TabsFila::de(QStringView(texto, fin));
    }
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

struct MarcasArticulo {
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
            por_articulo_[clave].pedidos << MarcasArticulo::Pedido{*descripcion, *grupo, *estado == kPendiente, *estado == kPedido};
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
        const MarcasArticulo& m = it->second;
        r.favorito = m.favorito;
        if (soloFavoritos) return;
        r.marcas[0] = m.centinela;
        r.marcas[1] = m.testigo;
        if (m.pedidos.isEmpty()) return;
        const std::optional<std::u32string> descripcion = clave_valor(descripcion_de()), grupo = clave_valor(grupo_de());
        if (!descripcion || !grupo) return;
        for (const MarcasArticulo::Pedido& p : m.pedidos) {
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

    std::unordered_map<std::u32string, MarcasArticulo> por_articulo_;
    std::vector<std::uint64_t> huellas_;  // open addressing, at most half full
};

// One article row as a record, with its marks; its text goes to `bloque`.
RegistroResultado registro_de(const FilaLeida& fila, const Marcas& marcas, bool soloFavoritos, QString& bloque) {
    RegistroResultado r;
    r.id = fila.id();
    r.texto = agregar_texto_fila(fila, bloque);
    marcas.de(fila.valor(1), fila.valor(7), [&] { return fila.valor(3); }, [&] { return fila.valor(2); }, r, soloFavoritos);
    return r;
}

// The row `s` stands on (its columns 0 to 7 the article's) copied for one use on this
// thread; `campos` as FilasLeidas::agregar takes them.
FilaLeida fila_de(sqlite3_stmt* s, const CamposLeidos* campos = nullptr) {
    thread_local FilasLeidas una;
    una.clear();
    una.agregar(s, campos);
    return {una, 0};
}

RegistroResultado registro_de(sqlite3_stmt* s, const Marcas& marcas, bool soloFavoritos, QString& bloque,
                              const CamposLeidos* campos = nullptr) {
    return registro_de(fila_de(s, campos), marcas, soloFavoritos, bloque);
}

// Hands the records the block their texts went to: they share it.
void dar_bloque(QList<RegistroResultado>& registros, const QString& bloque) {
    for (RegistroResultado& r : registros) r.texto.bloque = bloque;
}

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
    // them: a missing one empty, numbers as their text, each followed by a blank; and
    // `campos`, when given, to the fields as they were read.
    static void unir_campos(sqlite3_stmt* s, int desde, QByteArray& texto, CamposLeidos* campos = nullptr) {
        texto.clear();
        for (int c = desde; c < desde + 6; ++c) {
            Valor v;
            v.tipo = sqlite3_column_type(s, c);
            if (v.tipo != SQLITE_NULL) {
                const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                v.bytes = QByteArrayView(datos, sqlite3_column_bytes(s, c));
                texto.append(v.bytes);
            }
            texto += ' ';
            if (campos) campos->campo[c - desde] = v;
        }
    }

    // Whether every word is in the fields read at columns `desde` on.
    bool en_fila(sqlite3_stmt* s, int desde) {
        unir_campos(s, desde, texto_, &campos_);
        return en_campos(texto_);
    }

    // The fields the last en_fila read, while the statement stays on that row.
    const CamposLeidos& campos() const { return campos_; }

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
    CamposLeidos campos_;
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
    // The lowest and highest ID of the lists, kept while the lists stay the same.
    std::optional<std::pair<qint64, qint64>> extremos;
    qint64 version_listas = -1;
    void olvidar_marcas() {
        marcas.reset();
        favoritos.reset();
    }
};

// Never destroyed: it may still be open when the program ends.
ConexionBusqueda& conexion_busqueda() {
    static ConexionBusqueda* c = new ConexionBusqueda;
    return *c;
}

// Connections of their own on the lists file with the index attached, one for each
// helper thread of a long search, kept open (their page caches warm) while the lists
// file and the index stay the same. Each is used by one thread at a time.
struct Lectores {
    QString clave;
    std::vector<sqlite3*> bases;
    void cerrar() noexcept {
        for (sqlite3* b : bases) sqlite3_close_v2(b);
        bases.clear();
        clave.clear();
    }
};

// Never destroyed, as the search connection.
Lectores& lectores() {
    static Lectores* l = new Lectores;
    return *l;
}

void cerrar_busqueda() noexcept {
    lectores().cerrar();
    ConexionBusqueda& c = conexion_busqueda();
    c.conexion.cerrar();
    c.clave.clear();
    c.huella_clientes.clear();
    c.version_listas = -1;
    c.extremos.reset();
    c.olvidar_marcas();
}

// A statement on the search connection that the connection keeps prepared: a search asks
// the same few texts every time, its words bound as values. Throws.
std::unique_ptr<Sentencia> sentencia_busqueda(const QString& sql, const QVariantList& valores = {}) {
    return conexion_busqueda().conexion.sentencia(sql, valores);
}

// The open search connection, opened again when the lists file changed. Throws.
sqlite3* base_busqueda() {
    ConexionBusqueda& c = conexion_busqueda();
    const QString ruta = DB_Functions::cadena_conexion_listas();
    const QString clave = ruta + QLatin1Char('|') + Indice_Busqueda::sello_listas();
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
        ejecutar(base, "BEGIN");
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
            c.extremos.reset();
        }
        c.version_listas = vl;
    }
    ~LecturaConClientes() {
        if (en_transaccion_) sqlite3_exec(base_, "COMMIT", nullptr, nullptr, nullptr);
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

// Whether the columns the marks are compared on compare with NOCASE, as the lookup here
// does; otherwise the engine counts them.
bool comparan_sin_mayusculas(sqlite3* base) {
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
    return true;
}

// --- Reading a long search on several threads ---

// A search without a limit reads every row of its condition (or every row the index
// gives); the lists are split into stretches of IDs read at once, each on a connection
// of its own.
constexpr qint32 kLimiteParalelo = 1000;

// `cantidad` reading connections on the lists file of `base`, with its index attached
// when `base` has it; false when they cannot be opened.
bool abrir_lectores(sqlite3* base, int cantidad) {
    Lectores& l = lectores();
    const char* listas = sqlite3_db_filename(base, "main");
    const QByteArray esquema = Indice_Busqueda::kEsquema.toUtf8();
    const char* indice = sqlite3_db_filename(base, esquema.constData());
    const bool conIndice = indice && *indice;
    if (!listas || !*listas) return false;
    const QString rutaListas = QString::fromUtf8(listas);
    const QString clave = huella(rutaListas) + QLatin1Char('|') + (conIndice ? huella(QString::fromUtf8(indice)) : QString()) + QLatin1Char('|') +
                          QString::number(cantidad);
    if (l.clave == clave) return true;
    l.cerrar();
    const QByteArray uri = (QUrl::fromLocalFile(rutaListas).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")).toUtf8();
    const QByteArray cache = "PRAGMA cache_size=-" + QByteArray::number(kCacheBusquedaKiB / cantidad);
    for (int i = 0; i < cantidad; ++i) {
        sqlite3* b = nullptr;
        const bool ok = sqlite3_open_v2(uri.constData(), &b, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
                        Comparacion_Texto::registrar(b) && Funciones_Jet::registrar(b) && (!conIndice || Indice_Busqueda::adjuntar_en(base, b)) &&
                        sqlite3_exec(b, cache.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            sqlite3_close_v2(b);
            l.cerrar();
            return false;
        }
        l.bases.push_back(b);
    }
    l.clave = clave;
    return true;
}

// The statement (with its values) that reads the search's rows with IDs from `desde` to
// `hasta`, in ID order.
using ConsultaTramo = std::function<Condicion(qint64 desde, qint64 hasta)>;

// Threads kept waiting for the stretches of the next long search: starting them anew
// for every search took a third of a millisecond before the last one read its first row.
// One search at a time uses them, as it uses the reading connections.
class HilosLectores {
public:
    // Runs `tarea(0)` … `tarea(cantidad - 1)` at once, each on a thread of its own, until
    // esperar(); false (nothing run) when the threads cannot be had or are in use.
    bool lanzar(int cantidad, std::function<void(int)> tarea) {
        std::unique_lock<std::mutex> cerrojo(m_);
        if (en_uso_) return false;
        try {
            while (int(hilos_.size()) < cantidad) {
                const int i = int(hilos_.size());
                // A thread started now takes part from the next launch on.
                hilos_.emplace_back([this, i, ronda = ronda_] { trabajar(i, ronda); });
            }
        } catch (const std::system_error&) {
            return false;
        }
        tarea_ = std::move(tarea);
        cantidad_ = cantidad;
        pendientes_ = cantidad;
        en_uso_ = true;
        ++ronda_;
        cerrojo.unlock();
        hay_tarea_.notify_all();
        return true;
    }
    // Waits until every task of the last launch returned.
    void esperar() noexcept {
        std::unique_lock<std::mutex> cerrojo(m_);
        if (!en_uso_) return;
        terminada_.wait(cerrojo, [&] { return pendientes_ == 0; });
        tarea_ = {};
        en_uso_ = false;
    }

private:
    void trabajar(int i, std::uint64_t vista) {
        for (;;) {
            std::unique_lock<std::mutex> cerrojo(m_);
            hay_tarea_.wait(cerrojo, [&] { return ronda_ != vista; });
            vista = ronda_;
            if (i >= cantidad_) continue;
            cerrojo.unlock();
            tarea_(i);
            cerrojo.lock();
            if (--pendientes_ == 0) terminada_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable hay_tarea_, terminada_;
    std::vector<std::thread> hilos_;
    std::function<void(int)> tarea_;  // must not throw
    int cantidad_ = 0;
    int pendientes_ = 0;
    bool en_uso_ = false;
    std::uint64_t ronda_ = 0;
};

// Never destroyed: its threads wait until the program ends.
HilosLectores& hilos_lectores() {
    static HilosLectores* h = new HilosLectores;
    return *h;
}

// A few rows a stretch reader copied, and the records made of them (by whichever thread
// was free) with the block their texts share.
struct Lote {
    FilasLeidas filas;
    QList<RegistroResultado> registros;
    QString bloque;
    QList<qsizetype> con_favorito;  // the records that count a favourite
};

// The records of a reading in stretches, and copies of those that count a favourite, so
// that nobody walks every record again to find those few.
struct LecturaParalela {
    std::vector<QList<RegistroResultado>> piezas;
    QList<RegistroResultado> con_favorito;  // in the order of the pieces
};

// The batches the stretch readers hand over, a few rows at a time, to be made records by
// the calling thread while they go on reading, and by the readers too once their reading
// is done, so that no batch waits on one thread alone.
class Buzon {
public:
    explicit Buzon(int lectores) : pendientes_(lectores) {}

    void entregar(Lote* lote) {
        {
            const std::lock_guard<std::mutex> cerrojo(m_);
            cola_.push_back(lote);
        }
        cv_.notify_one();
    }
    // A reader is done reading: every row handed, or failed.
    void terminar(bool fallo) noexcept {
        {
            const std::lock_guard<std::mutex> cerrojo(m_);
            --pendientes_;
            fallo_ = fallo_ || fallo;
        }
        cv_.notify_one();
    }
    // The next batch to make records of. The calling thread (`esperar`) waits for one, and
    // gets nothing once every reader is done reading and no batch waits (the readers still
    // making records are waited for with the threads); a reader gets nothing when none is
    // waiting.
    Lote* tomar(bool esperar) {
        std::unique_lock<std::mutex> cerrojo(m_);
        if (esperar) cv_.wait(cerrojo, [&] { return !cola_.empty() || pendientes_ == 0; });
        if (cola_.empty() || abandonado()) return nullptr;
        Lote* lote = cola_.front();
        cola_.pop_front();
        return lote;
    }
    // The records of a batch taken could not be made.
    void fallar() noexcept {
        const std::lock_guard<std::mutex> cerrojo(m_);
        fallo_ = true;
    }
    bool fallo() {
        const std::lock_guard<std::mutex> cerrojo(m_);
        return fallo_;
    }
    // The readers stop at their next row and take no more batches: nobody takes what they
    // make any more.
    void abandonar() noexcept { abandonado_.store(true, std::memory_order_relaxed); }
    bool abandonado() const noexcept { return abandonado_.load(std::memory_order_relaxed); }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Lote*> cola_;
    int pendientes_;
    bool fallo_ = false;
    std::atomic<bool> abandonado_{false};
};

// Rows a reader copies before handing them over: few, so that the last ones are soon made
// records once the reading ends.
constexpr qsizetype kFilasPorEntrega = 64;

// The search's records in ID order, as the one-thread reading gives them, read in
// stretches of IDs on helper threads (the words decided there on each row when
// `decidir_palabras`) and made records a batch at a time meanwhile, in pieces walked in
// order, at most `n` in all; nothing when the search is not worth splitting or a stretch
// could not be read (the caller then reads on its own connection).
std::optional<LecturaParalela> leer_en_paralelo(sqlite3* base, const ConsultaBusqueda& consulta, const ConsultaTramo& consulta_tramo,
                                                bool decidir_palabras, const Marcas& marcas, qint64 n) {
    if (consulta.limite < kLimiteParalelo) return std::nullopt;
    // Asked once, by the first search that may be split: the system answers it with a
    // call of its own.
    static const int procesadores = int(std::thread::hardware_concurrency());
    const int cantidad = std::min<int>(kLectoresBusqueda, procesadores);
    if (cantidad < 2) return std::nullopt;
    std::optional<std::pair<qint64, qint64>>& extremos = conexion_busqueda().extremos;
    if (!extremos) {
        Sentencia s(base, QStringLiteral("SELECT (SELECT min(ID) FROM xls_listas), (SELECT max(ID) FROM xls_listas)"));
        if (!s.fila() || sqlite3_column_type(s.s(), 0) == SQLITE_NULL) return std::nullopt;
        extremos.emplace(sqlite3_column_int64(s.s(), 0), sqlite3_column_int64(s.s(), 1));
    }
    const qint64 primero = extremos->first, ultimo = extremos->second;
    if (!abrir_lectores(base, cantidad)) return std::nullopt;
    // Read once here: the helpers must not be the first to ask for the regional formats.
    Regional::separador_decimal();

    const std::vector<sqlite3*> bases = lectores().bases;
    const qint64 paso = (ultimo - primero) / cantidad + 1;
    // Each stretch's batches in order, kept by its reader until the readers are joined.
    std::vector<std::vector<std::unique_ptr<Lote>>> lotes(static_cast<std::size_t>(cantidad));
    Buzon buzon(cantidad);
    const auto hacer_registros = [&](Lote& lote) noexcept {
        try {
            lote.registros.reserve(lote.filas.size());
            for (qsizetype k = 0; k < lote.filas.size(); ++k) {
                lote.registros << registro_de(FilaLeida{lote.filas, k}, marcas, consulta.ajustes.solo_favoritos, lote.bloque);
                if (lote.registros.back().favorito != 0) lote.con_favorito << k;
            }
            dar_bloque(lote.registros, lote.bloque);
            lote.filas.clear();
        } catch (...) {
            buzon.fallar();
        }
    };
    const auto leer_tramo = [&](int i) {
        bool fallo = false;
        try {
            const qint64 desde = primero + paso * i;
            const Condicion c = consulta_tramo(desde, std::min(ultimo, desde + paso - 1));
            std::optional<PalabrasBuscadas> palabras;
            if (decidir_palabras) palabras.emplace(consulta.patrones);
            Sentencia s(bases[static_cast<std::size_t>(i)], c.sql, c.valores);
            std::vector<std::unique_ptr<Lote>>& propios = lotes[static_cast<std::size_t>(i)];
            auto lote = std::make_unique<Lote>();
            const auto entregar = [&] {
                propios.push_back(std::exchange(lote, std::make_unique<Lote>()));
                buzon.entregar(propios.back().get());
            };
            qint64 leidas = 0;
            while (leidas < n && !buzon.abandonado() && s.fila()) {
                if (palabras && !palabras->en_fila(s.s(), kColumnasArticulo)) continue;
                lote->filas.agregar(s.s(), palabras ? &palabras->campos() : nullptr);
                ++leidas;
                if (lote->filas.size() == kFilasPorEntrega) entregar();
            }
            if (!lote->filas.isEmpty()) entregar();
        } catch (...) {
            fallo = true;
        }
        buzon.terminar(fallo);
        while (Lote* l = buzon.tomar(false)) hacer_registros(*l);
    };
    HilosLectores& hilos = hilos_lectores();
    if (!hilos.lanzar(cantidad, leer_tramo)) return std::nullopt;
    const auto esperar_hilos = [&]() noexcept {
        buzon.abandonar();
        hilos.esperar();
    };
    // The readers stop and are waited for however this thread leaves.
    const auto esperar = qScopeGuard(esperar_hilos);
    while (Lote* l = buzon.tomar(true)) hacer_registros(*l);
    esperar_hilos();
    if (buzon.fallo()) return std::nullopt;

    LecturaParalela leida;
    qint64 resto = n;
    for (std::vector<std::unique_ptr<Lote>>& tramo : lotes) {
        for (std::unique_ptr<Lote>& lote : tramo) {
            if (resto == 0) break;
            if (lote->registros.size() > resto) lote->registros.resize(resto);
            resto -= lote->registros.size();
            for (const qsizetype k : lote->con_favorito)
                if (k < lote->registros.size()) leida.con_favorito << lote->registros.at(k);
            leida.piezas.push_back(std::move(lote->registros));
        }
    }
    return leida;
}

// The article rows of the condition (narrowed by `filtro`) with their marks looked up:
// the favourites whatever the limit, the others up to the query's limit, in the order
// and with the rows the whole query gives.
RegistrosLeidos leer_rapido(sqlite3* base, const ConsultaBusqueda& consulta, const Condicion& filtro, const Marcas& marcas,
                            const FavoritosGuardados& favoritos) {
    const bool soloFavoritos = consulta.ajustes.solo_favoritos;
    const Condicion cond = condicion_de(consulta.texto, consulta.ajustes);
    const qint64 n = qint64(consulta.limite) + 1;
    QString bloque;  // the texts of the records read on this thread
    const auto registro = [&](sqlite3_stmt* s) { return registro_de(s, marcas, soloFavoritos, bloque); };

    // The general part: the first n articles of the condition by ID.
    QString where = cond.sql;
    QVariantList valores = cond.valores;
    if (!filtro.sql.isEmpty()) {
        where = QLatin1Char('(') + cond.sql + QStringLiteral(") AND ") + filtro.sql;
        valores += filtro.valores;
    }
    RegistrosLeidos leidos;
    std::optional<QList<RegistroResultado>> conFavoritoLeidos;  // found by the reading in stretches
    QList<RegistroResultado> salida;  // read on this thread
    const auto reservar = [&] { salida.reserve(qsizetype(std::min<qint64>(n, 4096))); };
    if (!filtro.sql.isEmpty() && !consulta.patrones.isEmpty()) {
        // The rows the index gives, the words' condition decided here on each of them.
        const auto seleccion = [](const Condicion& f) {
            return Condicion{QStringLiteral("SELECT ") + columnas_articulo() + QStringLiteral(", ") + PalabrasBuscadas::kColumnas +
                                 QStringLiteral(" FROM xls_listas AS l WHERE ") + f.sql + QStringLiteral(" ORDER BY l.ID"),
                             f.valores};
        };
        const auto tramo = [&](qint64 desde, qint64 hasta) { return seleccion(Indice_Busqueda::filtro_tramo(filtro, desde, hasta)); };
        if (std::optional<LecturaParalela> leida = leer_en_paralelo(base, consulta, tramo, true, marcas, n)) {
            leidos.tramos = std::move(leida->piezas);
            conFavoritoLeidos = std::move(leida->con_favorito);
        } else {
            reservar();
            PalabrasBuscadas palabras(consulta.patrones);
            const Condicion c = seleccion(filtro);
            const std::unique_ptr<Sentencia> s = sentencia_busqueda(c.sql, c.valores);
            while (salida.size() < n && s->fila())
                if (palabras.en_fila(s->s(), kColumnasArticulo))
                    salida << registro_de(s->s(), marcas, soloFavoritos, bloque, &palabras.campos());
            dar_bloque(salida, bloque);
        }
    } else {
        const QString sql = QStringLiteral("SELECT ") + columnas_articulo() + QStringLiteral(" FROM xls_listas AS l WHERE ");
        const QString orden = QStringLiteral(" ORDER BY l.ID LIMIT ") + QString::number(n);
        const auto tramo = [&](qint64 desde, qint64 hasta) {
            QVariantList v = valores;
            v << desde << hasta;
            return Condicion{sql + QLatin1Char('(') + where + QStringLiteral(") AND l.ID BETWEEN ? AND ?") + orden, v};
        };
        if (std::optional<LecturaParalela> leida = leer_en_paralelo(base, consulta, tramo, false, marcas, n)) {
            leidos.tramos = std::move(leida->piezas);
            conFavoritoLeidos = std::move(leida->con_favorito);
        } else {
            reservar();
            const std::unique_ptr<Sentencia> s = sentencia_busqueda(sql + where + orden, valores);
            while (s->fila()) salida << registro(s->s());
            dar_bloque(salida, bloque);
        }
    }
    if (leidos.tramos.empty()) leidos.tramos.push_back(std::move(salida));
    qsizetype general = 0;
    for (const QList<RegistroResultado>& t : leidos.tramos) general += t.size();

    // ORDER BY favorito DESC, ID. The records come in ID order, and only the few with a
    // favourite count move: they are walked first, and passed over in their pieces.
    QList<RegistroResultado>& primeros = leidos.primeros;
    if (conFavoritoLeidos) {
        primeros = std::move(*conFavoritoLeidos);
    } else {
        for (const QList<RegistroResultado>& t : leidos.tramos)
            for (const RegistroResultado& r : t)
                if (r.favorito != 0) primeros << r;
    }
    leidos.favoritos_en_primeros = true;
    leidos.favoritos_de_tramos = primeros.size();

    // The favourites part: every favourite article of the condition. When the general
    // part was not cut, those are its favourites; otherwise they are the favourites kept
    // with the connection that match the words. UNION keeps one row for an article in both
    // parts when the general one also counts one favourite mark.
    const qsizetype conFavorito = primeros.size();
    if (general < n) {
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
        PalabrasBuscadas palabras(consulta.patrones);
        for (const FavoritoGuardado* f : favoritos.con(palabras)) {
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
    QList<RegistroResultado> salida;
    QString bloque;
    Sentencia s(base, c.sql, c.valores);
    while (s.fila()) {
        RegistroResultado r;
        r.id = sqlite3_column_int64(s.s(), 0);
        r.texto = agregar_texto_fila(fila_de(s.s()), bloque);
        r.favorito = cuenta(s.s(), 8);
        for (int k = 0; k < 4; ++k) r.marcas[k] = cuenta(s.s(), 9 + k);
        salida << std::move(r);
    }
    dar_bloque(salida, bloque);
    RegistrosLeidos leidos;
    leidos.tramos.push_back(std::move(salida));
    return leidos;
}

}  // namespace

int imagen_fila(bool favorito, int centinela, int testigo, int pendiente, int pedido) {
    const bool marcado = centinela == 1 || testigo == 1 || pendiente == 1 || pedido == 1;
    if (favorito) return marcado ? kImagenFavoritoMarcado : kImagenFavorito;
    return marcado ? kImagenMarcado : 0;
}

qsizetype RegistrosLeidos::cantidad() const {
    qsizetype n = primeros.size() - (favoritos_en_primeros ? favoritos_de_tramos : 0);
    for (const QList<RegistroResultado>& t : tramos) n += t.size();
    return n;
}

bool recorrer_resultado(RegistrosLeidos&& registros, qint32 limite, const std::function<void(FilaResultado&&)>& fila) {
    const qsizetype cantidad = registros.cantidad();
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
    [&] {
        for (RegistroResultado& registro : registros.primeros)
            if (!agregar(registro)) return;
        for (QList<RegistroResultado>& tramo : registros.tramos)
            for (RegistroResultado& registro : tramo)
                if (!registros.pasar_por_alto(registro) && !agregar(registro)) return;
    }();
    return limite < cantidad;
}

ResultadoListas recorrer_resultado(RegistrosLeidos&& registros, qint32 limite) {
    ResultadoListas r;
    r.filas.reserve(std::min<qsizetype>(registros.cantidad(), qsizetype(limite) + 1));
    r.mas_resultados = recorrer_resultado(std::move(registros), limite, [&](FilaResultado&& f) { r.filas << std::move(f); });
    return r;
}

namespace {

// The search's records as consultar_resultados reads them. Throws.
RegistrosLeidos leer_registros(const ConsultaBusqueda& consulta, bool usar_indice, bool* con_indice, Lectura lectura) {
    if (con_indice) *con_indice = false;
    RegistroQuery registro(consulta.sql);
    const bool rapida = lectura == Lectura::Rapida && !consulta.ajustes.ortografia && !consulta.ajustes.buscar_en_comentarios;
    RegistrosLeidos registros;
    try {
        sqlite3* base = base_busqueda();
        const Condicion filtro = usar_indice ? Indice_Busqueda::filtro(base, consulta.patrones) : Condicion{};
        const auto leer = [&](const Condicion& f) {
            const LecturaConClientes lectura(base);
            return rapida && comparan_sin_mayusculas(base) ? leer_rapido(base, consulta, f, lectura.marcas(), lectura.favoritos()) : leer_completo(base, consulta, f);
        };
        if (filtro.sql.isEmpty()) {
            registros = leer(filtro);
        } else {
            try {
                registros = leer(filtro);
                if (con_indice) *con_indice = true;
            } catch (const ErrorBrisolvek&) {
                // The narrowing failed, not the search: a damaged index goes aside.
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

ResultadoListas consultar_resultados(const ConsultaBusqueda& consulta, bool usar_indice, bool* con_indice, Lectura lectura) {
    return recorrer_resultado(leer_registros(consulta, usar_indice, con_indice, lectura), consulta.limite);
}

bool consultar_resultados(const ConsultaBusqueda& consulta, const std::function<void(FilaResultado&&)>& fila) {
    return recorrer_resultado(leer_registros(consulta, true, nullptr, Lectura::Rapida), consulta.limite, fila);
}

}  // namespace Tab_Listas
