/*
 * Folds the case of UTF-8 text and uses that one folded form for equality, ordering and LIKE
 * matching. Bytes are decoded into code points, each is folded through a table or by QChar, and
 * the results are compared directly or run against a compiled pattern. Patterns are folded before
 * they are compiled and texts before they are matched, so the matchers compare plain numbers.
 * SQLite reaches the same code through callbacks, which registrar has to install on a connection
 * before its queries can rely on them.
 */
#include "core/comparacion_texto.h"

#include <sqlite3.h>

#include <QChar>
#include <QList>
#include <algorithm>
#include <array>
#include <optional>
#include <cstring>
#include <string_view>
#include <vector>
#include <string>

namespace Comparacion_Texto {
namespace {

// Latin letters (the Latin-1 and Latin Extended blocks) come from a table built once;
// other characters are folded one by one.
constexpr char32_t kLimiteTabla = 0x250;

struct Pesos {
    std::array<char32_t, kLimiteTabla> plegado{};
    std::array<quint32, kLimiteTabla> primario{};
};

const Pesos& pesos() {
    static const Pesos tabla = [] {
        Pesos p;
        for (char32_t c = 0; c < kLimiteTabla; ++c) {
            const char32_t plegado = QChar::toCaseFolded(c);
            char32_t base = plegado;
            // Only a canonical decomposition leads to a base letter, é giving e plus an accent
            // mark. A compatibility one, such as that of ª, is ignored, and the character keeps
            // its own weight.
            if (QChar::decompositionTag(plegado) == QChar::Canonical) {
                const QString partes = QChar::decomposition(plegado);
                if (!partes.isEmpty() && partes.at(0).isLetter()) base = partes.at(0).unicode();
            }
            p.plegado[c] = plegado;
            // Weights are doubled so that ñ fits between n and o.
            p.primario[c] = plegado == U'ñ' ? (quint32(U'n') << 1) | 1u : quint32(base) << 1;
        }
        return p;
    }();
    return tabla;
}

char32_t minuscula_ascii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// One code point goes in and one comes out, so ß stays ß instead of growing to "ss". Matching
// depends on this, since "_" stands for exactly one code point.
char32_t plegar(char32_t c) {
    if (c < 0x80) return minuscula_ascii(c);
    return c < kLimiteTabla ? pesos().plegado[c] : QChar::toCaseFolded(c);
}

quint32 primario(char32_t c) {
    if (c < 0x80) return quint32(minuscula_ascii(c)) << 1;
    return c < kLimiteTabla ? pesos().primario[c] : quint32(QChar::toCaseFolded(c)) << 1;
}

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t siguiente(const unsigned char* s, qsizetype n, qsizetype& i) {
    // The caller guarantees i < n. Each way out moves i forward by at least one, which is what
    // ends the callers' loops. For ñ, the bytes C3 B1 give 3 from the first and 0x31 from the
    // second, so (3 << 6) | 0x31 = 0xF1.
    const unsigned char b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int largo = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) { largo = 2; c = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { largo = 3; c = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { largo = 4; c = b & 0x07; }
    if (largo == 0 || i + largo > n) {
        ++i;
        return b;
    }
    for (int k = 1; k < largo; ++k) {
        const unsigned char t = s[i + k];
        // Only the first byte is used up here; the next ones are read afresh, so C3 41 yields 0xC3
        // and then "A".
        if ((t & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (t & 0x3F);
    }
    i += largo;
    return c;
}

// Each text has its own position, as letters of equal weight may take different numbers of bytes.
// The first differing weight decides; a text that ends first is the smaller.
template <typename Peso>
int comparar_por(QByteArrayView a, QByteArrayView b, Peso peso) {
    const auto* sa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* sb = reinterpret_cast<const unsigned char*>(b.data());
    qsizetype ia = 0, ib = 0;
    while (ia < a.size() && ib < b.size()) {
        const auto pa = peso(siguiente(sa, a.size(), ia));
        const auto pb = peso(siguiente(sb, b.size(), ib));
        if (pa != pb) return pa < pb ? -1 : 1;
    }
    if (ia < a.size()) return 1;
    if (ib < b.size()) return -1;
    return 0;
}

}  // namespace

// One element of a compiled LIKE pattern; named outside the anonymous namespace, as a
// compiled pattern (PatronLike::Compilado) holds them.
struct Elemento {
    enum class Tipo { Literal, Cualquiera, Conjunto, Serie } tipo = Tipo::Literal;
    char32_t caracter = 0;
    bool negado = false;
    std::u32string miembros;  // pairs: first, last of each range (a single character twice)
};

namespace {

std::u32string plegado_de(const QString& texto) {
    std::u32string salida;
    salida.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) salida.push_back(plegar(c));
    return salida;
}

// Expects a pattern already folded, and an escape folded the same way, so that literals and set
// limits can be compared directly with folded text.
std::vector<Elemento> compilar(const std::u32string& p, char32_t escape, bool hayEscape) {
    std::vector<Elemento> elementos;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        Elemento e;
        if (hayEscape && c == escape && i + 1 < p.size()) {
            e.caracter = p[++i];
        } else if (c == U'%') {
            // Neighbouring "%" are merged, so "%%a%%" is still seen as "%a%" by the shape test in
            // compilar_plegado.
            if (!elementos.empty() && elementos.back().tipo == Elemento::Tipo::Serie) continue;
            e.tipo = Elemento::Tipo::Serie;
        } else if (c == U'_') {
            e.tipo = Elemento::Tipo::Cualquiera;
        } else if (c == U'[') {
            const size_t cierre = p.find(U']', i + 1);
            if (cierre == std::u32string::npos) {
                e.caracter = c;
            } else {
                std::u32string dentro = p.substr(i + 1, cierre - i - 1);
                i = cierre;
                if (dentro.empty()) continue;  // "[]" matches nothing and takes no character
                e.tipo = Elemento::Tipo::Conjunto;
                size_t k = 0;
                if (dentro.size() > 1 && dentro[0] == U'!') {
                    e.negado = true;
                    k = 1;
                }
                for (; k < dentro.size(); ++k) {
                    // A dash forms a range only with a character on both sides. From "a-cx-" come
                    // the pairs a,c then x,x then -,-.
                    if (k + 2 < dentro.size() && dentro[k + 1] == U'-') {
                        e.miembros.push_back(dentro[k]);
                        e.miembros.push_back(dentro[k + 2]);
                        k += 2;
                    } else {
                        e.miembros.push_back(dentro[k]);
                        e.miembros.push_back(dentro[k]);
                    }
                }
            }
        } else {
            e.caracter = c;
        }
        elementos.push_back(std::move(e));
    }
    return elementos;
}

// Ranges follow folded code points rather than the sort weights, so "[a-z]" does not accept ñ
// (0xF1, beyond z at 0x7A). A reversed range such as z-a accepts nothing.
bool acepta(const Elemento& e, char32_t c) {
    switch (e.tipo) {
    case Elemento::Tipo::Literal: return e.caracter == c;
    case Elemento::Tipo::Cualquiera: return true;
    case Elemento::Tipo::Conjunto: {
        bool dentro = false;
        for (size_t k = 0; k + 1 < e.miembros.size() && !dentro; k += 2) dentro = c >= e.miembros[k] && c <= e.miembros[k + 1];
        return dentro != e.negado;
    }
    case Elemento::Tipo::Serie: return false;
    }
    return false;
}

// Greedy matching with one point of return: the last "%" seen.
bool coincide_elementos(std::u32string_view t, const std::vector<Elemento>& p) {
    // For the text "aab" and the pattern "%ab", the "%" is noted with desde = 0, the first "a"
    // fits and the second fails against "b". The search returns to the element after "%" with
    // desde = 1, where "ab" fits to the end.
    size_t it = 0, ip = 0;
    size_t serie = std::u32string_view::npos, desde = 0;
    while (it < t.size()) {
        if (ip < p.size() && p[ip].tipo == Elemento::Tipo::Serie) {
            serie = ip++;
            desde = it;
        } else if (ip < p.size() && acepta(p[ip], t[it])) {
            ++ip;
            ++it;
        } else if (serie != std::u32string_view::npos) {
            // Giving the last "%" one more character is enough: earlier ones already stopped at
            // their first fit, and letting them run longer would only leave less text for the
            // rest.
            ip = serie + 1;
            it = ++desde;
        } else {
            return false;
        }
    }
    while (ip < p.size() && p[ip].tipo == Elemento::Tipo::Serie) ++ip;
    return ip == p.size();
}

int colacion_nocase(void*, int na, const void* a, int nb, const void* b) {
    return comparar(QByteArrayView(static_cast<const char*>(a), na), QByteArrayView(static_cast<const char*>(b), nb));
}

QString texto_de(sqlite3_value* v) {
    // sqlite3_value_text may convert the value, so it is called before sqlite3_value_bytes, whose
    // count then refers to the converted text.
    const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(datos, sqlite3_value_bytes(v));
}

// Folds UTF-8 text onto the end of `salida` without building a QString.
void plegar_utf8_en(const unsigned char* s, qsizetype n, std::u32string& salida) {
    // A code point takes at least one byte, so n more places are enough. The pointer stays valid
    // because the string does not grow during the loop, and the surplus is cut off at the end.
    const size_t antes = salida.size();
    salida.resize(antes + size_t(n));
    char32_t* destino = salida.data() + antes;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *destino++ = minuscula_ascii(b);
            ++i;
        } else {
            *destino++ = plegar(siguiente(s, n, i));
        }
    }
    salida.resize(size_t(destino - salida.data()));
}

// Folds UTF-8 text into `salida`.
void plegar_utf8(const unsigned char* s, qsizetype n, std::u32string& salida) {
    salida.clear();
    plegar_utf8_en(s, n, salida);
}

}  // namespace

// "%text%", the search's own form, keeps the plain characters looked for anywhere, and
// bytes of which the text must hold at least one of each pair for a match: a plain ASCII
// character of the literal in either case (no other character folds to one, but for "s"
// and "k", which are left out).
struct PatronLike::Compilado {
    std::vector<Elemento> elementos;
    bool subcadena = false;
    std::u32string literal;
    std::vector<std::pair<char, char>> requeridos;

    void compilar_plegado(const std::u32string& plegado, char32_t escape, bool hayEscape) {
        elementos = compilar(plegado, escape, hayEscape);
        const std::vector<Elemento>& e = elementos;
        // Three elements is the shortest form that qualifies, "%a%". Returning here or in the loop
        // leaves subcadena false, which sends the pattern to the general matcher and turns the
        // byte check off.
        if (e.size() < 3 || e.front().tipo != Elemento::Tipo::Serie || e.back().tipo != Elemento::Tipo::Serie) return;
        std::u32string plano;
        for (size_t i = 1; i + 1 < e.size(); ++i) {
            if (e[i].tipo != Elemento::Tipo::Literal) return;
            plano.push_back(e[i].caracter);
        }
        subcadena = true;
        literal = std::move(plano);
        for (const char32_t c : literal) {
            // U+017F folds to s and U+212A to k, so a matching text may hold neither ASCII form.
            // The limit of four only makes the check less strict. "%casa%" ends up with c/C and
            // a/A, the second a being a duplicate.
            if (c >= 0x80 || c == U's' || c == U'k' || requeridos.size() >= 4) continue;
            const char menor = char(c);
            const char mayor = c >= U'a' && c <= U'z' ? char(c - 32) : menor;
            if (std::find(requeridos.begin(), requeridos.end(), std::pair{menor, mayor}) == requeridos.end())
                requeridos.emplace_back(menor, mayor);
        }
    }
};

// The escape is folded like the pattern, otherwise an upper-case one would never be found in it.
PatronLike::PatronLike(QByteArrayView patron, QChar escape) : c_(std::make_unique<Compilado>()) {
    std::u32string plegado;
    plegar_utf8(reinterpret_cast<const unsigned char*>(patron.data()), patron.size(), plegado);
    const bool hayEscape = !escape.isNull();
    c_->compilar_plegado(plegado, hayEscape ? plegar(escape.unicode()) : 0, hayEscape);
}

// These are defaulted here because unique_ptr needs the complete Compilado to destroy it. A
// moved-from pattern holds no Compilado and may only be assigned to or destroyed.
PatronLike::~PatronLike() = default;
PatronLike::PatronLike(PatronLike&&) noexcept = default;
PatronLike& PatronLike::operator=(PatronLike&&) noexcept = default;

// True means only that the text is not ruled out. Searching raw bytes works because in UTF-8 an
// ASCII byte is never part of a longer sequence.
bool PatronLike::puede_coincidir(QByteArrayView texto) const {
    if (!c_->subcadena) return true;
    const char* s = texto.data();
    const size_t n = size_t(texto.size());
    if (n == 0) return c_->requeridos.empty();
    for (const auto& [menor, mayor] : c_->requeridos)
        if (!std::memchr(s, menor, n) && (mayor == menor || !std::memchr(s, mayor, n))) return false;
    return true;
}

bool PatronLike::coincide_plegado(std::u32string_view plegado) const {
    return c_->subcadena ? plegado.find(c_->literal) != std::u32string_view::npos
                         : coincide_elementos(plegado, c_->elementos);
}

const std::u32string* PatronLike::subcadena() const { return c_->subcadena ? &c_->literal : nullptr; }

bool PatronLike::coincide(QByteArrayView texto) const {
    if (!puede_coincidir(texto)) return false;
    thread_local std::u32string plegado;
    plegar_utf8(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), plegado);
    return coincide_plegado(plegado);
}

namespace {

// A pattern compiled once per statement: the engine keeps it beside the pattern argument
// while that argument stays the same (a literal or a bound value).
struct PatronCompilado {
    QChar escape;  // null: none
    PatronLike patron;
};

void funcion_like(sqlite3_context* contexto, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(contexto);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = texto_de(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(contexto, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    // like(patron, texto): "texto LIKE patron" calls it with the pattern first.
    const auto* datosPatron = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArrayView textoPatron(datosPatron, sqlite3_value_bytes(argv[0]));
    auto* patron = static_cast<PatronCompilado*>(sqlite3_get_auxdata(contexto, 0));
    // SQLite drops the stored pattern when argument 0 may have changed but does not watch the
    // escape argument for it, so the escape is compared here.
    if (!patron || patron->escape != escape) {
        sqlite3_set_auxdata(contexto, 0, new PatronCompilado{escape, PatronLike(textoPatron, escape)},
                            [](void* p) { delete static_cast<PatronCompilado*>(p); });
        // The engine may drop it at once; then it is read back as nothing and used from here.
        patron = static_cast<PatronCompilado*>(sqlite3_get_auxdata(contexto, 0));
        if (!patron) {
            thread_local std::optional<PatronCompilado> local;
            local.emplace(PatronCompilado{escape, PatronLike(textoPatron, escape)});
            patron = &*local;
        }
    }
    const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const QByteArrayView texto(datos, sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(contexto, patron->patron.coincide(texto) ? 1 : 0);
}

}  // namespace

int comparar(QByteArrayView a, QByteArrayView b) {
    if (a == b) return 0;  // the same bytes: no need to look at letters
    // A common start of plain ASCII letters decides alone wherever it differs.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Everything before i is ASCII and equal once folded, so both texts can be cut here
        // without splitting a character.
        if ((ca | cb) >= 0x80) break;
        const char32_t la = minuscula_ascii(ca), lb = minuscula_ascii(cb);
        if (la != lb) return la < lb ? -1 : 1;
    }
    if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    a = a.sliced(i);
    b = b.sliced(i);
    // Base letters are compared over the whole rest before accents count. "Más" sorts before
    // "mata" since á weighs as a and s comes before t; "más" against "mas" ties here, and the
    // second pass puts á (225) after a (97).
    const int porLetra = comparar_por(a, b, primario);
    return porLetra != 0 ? porLetra : comparar_por(a, b, plegar);
}

void plegar_en(QByteArrayView texto, std::u32string& destino) {
    plegar_utf8_en(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), destino);
}

std::u32string plegado(QByteArrayView texto) {
    std::u32string salida;
    salida.reserve(size_t(texto.size()));
    plegar_en(texto, salida);
    return salida;
}

bool coincide_like(const QString& texto, const QString& patron, QChar escape) {
    const bool hayEscape = !escape.isNull();
    return coincide_elementos(plegado_de(texto), compilar(plegado_de(patron), hayEscape ? plegar(escape.unicode()) : 0, hayEscape));
}

// NOCASE replaces SQLite's built-in collation of that name, so an index using it must be written
// and read on connections prepared this way or its order will not agree. Registration stops at the
// first refusal, and what was installed before it remains.
bool registrar(sqlite3* conexion) {
    if (conexion == nullptr) return false;
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(conexion, "NOCASE", SQLITE_UTF8, nullptr, colacion_nocase, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(conexion, "like", 2, banderas, nullptr, funcion_like, nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(conexion, "like", 3, banderas, nullptr, funcion_like, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace Comparacion_Texto
