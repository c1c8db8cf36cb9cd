#include "core/suma_exacta.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <type_traits>
#include <sqlite3.h>

#include "core/errores.h"

namespace Suma_Exacta {
namespace {

using Numeros::Importe;

// One value of a sum: its figure when it has one, and whether it counts as a whole number.
struct Sumando {
    std::optional<Importe> cifra;  // nothing: beyond an exact figure
    bool entero = false;
    bool exacto = true;  // no digit past the twelfth decimal was rounded
    double doble = 0;    // the engine's reading, for a sum that cannot be exact
};

Importe de_entero(std::int64_t n) {
    constexpr std::int64_t kCentavosQueCaben = std::numeric_limits<std::int64_t>::max() / 100;
    if (n <= kCentavosQueCaben && n >= -kCentavosQueCaben) return Importe::de_centavos(n * 100);
    return *Importe::leer_punto(QString::number(n));
}

// A double whose shortest text has at most `decimales` decimals, straight from the scaled
// whole number: below 2^52 units of that decimal the double's spacing is narrower than the
// unit, so the one such number that reads back as the double is its shortest text.
std::optional<Importe> por_escala(double v, double escala, int decimales) {
    const double n = std::nearbyint(v * escala);
    if (!(std::fabs(n) < 0x1p52) || n / escala != v) return std::nullopt;
    const auto unidades = static_cast<std::int64_t>(n);
    if (decimales == 2) return Importe::de_centavos(unidades);
    return Importe(Numeros::Decimal::de_diezmilesimos(unidades));
}

Sumando de_double(double v) {
    Sumando s;
    s.doble = v;
    // Money has cents, prices up to four decimals: those take no text.
    if ((s.cifra = por_escala(v, 100.0, 2))) return s;
    if ((s.cifra = por_escala(v, 10000.0, 4))) return s;
    s.cifra = Importe::de_double_corto(v, &s.exacto);
    return s;
}

// A text of the plain form the store writes, [sign]digits[.digits] with at most 18 digits and
// 4 decimals, straight from its characters; nothing for any other text (the general reading
// takes it). Sums and listings read such a text on every row.
template <typename Caracter>
std::optional<Importe> cifra_simple(const Caracter* p, const Caracter* fin) {
    bool negativo = false;
    if (p != fin && (*p == '-' || *p == '+')) negativo = *p++ == '-';
    std::int64_t m = 0;
    int digitos = 0, decimales = 0;
    bool punto = false;
    for (; p != fin; ++p) {
        if (*p == '.' && !punto) {
            punto = true;
            continue;
        }
        if (*p < '0' || *p > '9' || ++digitos > 18 || (punto && ++decimales > Numeros::Decimal::kDecimales)) return std::nullopt;
        m = m * 10 + (*p - '0');
    }
    if (digitos == 0) return std::nullopt;
    for (int i = decimales; i < Numeros::Decimal::kDecimales; ++i) {
        if (m > std::numeric_limits<std::int64_t>::max() / 10) return std::nullopt;
        m *= 10;
    }
    return Importe(Numeros::Decimal::de_diezmilesimos(negativo ? -m : m));
}

bool es_blanco(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool es_digito(char c) { return c >= '0' && c <= '9'; }

// A text as the engine adds it: a whole number text counts as that whole number; otherwise
// its leading number (blanks, sign, digits, decimals, exponent) counts, and a text without
// one counts 0.
Sumando de_texto(const char* datos, int largo) {
    Sumando s;
    const char* p = datos;
    const char* const fin = datos + std::max(largo, 0);
    while (p != fin && es_blanco(*p)) ++p;
    const char* const inicio = p;
    if (p != fin && (*p == '+' || *p == '-')) ++p;
    const char* const digitos = p;
    while (p != fin && es_digito(*p)) ++p;
    bool cifras = p != digitos;
    bool entero = cifras;
    int decimales = 0;  // up to the last one that is not 0
    if (p != fin && *p == '.') {
        entero = false;
        const char* const fraccion = ++p;
        while (p != fin && es_digito(*p)) {
            if (*p != '0') decimales = int(std::min<std::ptrdiff_t>(p - fraccion + 1, 1000));
            ++p;
        }
        cifras = cifras || p != fraccion;
    }
    if (cifras && p != fin && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool menos = q != fin && *q == '-';
        if (q != fin && (*q == '+' || *q == '-')) ++q;
        if (q != fin && es_digito(*q)) {
            entero = false;
            int exponente = 0;
            for (; q != fin && es_digito(*q); ++q) exponente = std::min(exponente * 10 + (*q - '0'), 1000);
            decimales += menos ? exponente : -exponente;
            p = q;
        }
    }
    if (!cifras) {
        s.cifra = Importe();
        return s;
    }
    const char* resto = p;
    while (resto != fin && es_blanco(*resto)) ++resto;
    // The store's plain texts, without a copy.
    if ((s.cifra = cifra_simple(inicio, p))) {
        s.entero = entero && resto == fin;
        s.doble = s.cifra->a_double();
        return s;
    }
    const QString numero = QString::fromLatin1(inicio, p - inicio);
    s.doble = numero.toDouble();
    // A whole number text that the engine holds as a 64-bit number stays one.
    bool cabe = false;
    const qlonglong n = entero && resto == fin ? numero.toLongLong(&cabe) : 0;
    if (cabe) {
        s.entero = true;
        s.cifra = de_entero(n);
        return s;
    }
    s.cifra = Importe::leer_punto(numero);
    s.exacto = decimales <= Importe::kDecimales;
    return s;
}

Sumando sumando(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        Sumando s;
        const std::int64_t n = sqlite3_value_int64(v);
        s.entero = true;
        s.doble = double(n);
        s.cifra = de_entero(n);
        return s;
    }
    case SQLITE_FLOAT: return de_double(sqlite3_value_double(v));
    default: {
        const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(v));
        Sumando s = de_texto(datos, datos ? sqlite3_value_bytes(v) : 0);
        // Bytes count as the number they spell, never as a whole number.
        if (sqlite3_value_type(v) == SQLITE_BLOB) s.entero = false;
        return s;
    }
    }
}

// The running state of one sum. The engine's memory for it is zeroed (the empty sum) but only
// 8-byte aligned, less than the 128-bit figure needs: it is copied in and out.
struct Estado {
    Importe suma;
    double doble = 0;              // the engine's binary sum, for a sum that cannot be exact
    std::int64_t valores = 0;      // values that are not Null
    std::int64_t no_enteros = 0;   // of them, not whole numbers
    std::int64_t aproximados = 0;  // of them, rounded past the twelfth decimal
    std::int64_t fuera = 0;        // of them, beyond an exact figure
    bool desbordada = false;       // the exact sum passed its range: binary from then on
};
static_assert(std::is_trivially_copyable_v<Estado>);

void agregar(sqlite3_context* c, sqlite3_value* v, int signo) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return;
    void* memoria = sqlite3_aggregate_context(c, int(sizeof(Estado)));
    if (!memoria) return sqlite3_result_error_nomem(c);
    Estado e;
    std::memcpy(&e, memoria, sizeof e);
    const Sumando s = sumando(v);
    e.valores += signo;
    e.doble += signo * s.doble;
    if (!s.entero) e.no_enteros += signo;
    if (!s.exacto) e.aproximados += signo;
    if (!s.cifra) {
        ++e.fuera;  // the exact sum is lost for good
    } else if (!e.desbordada) {
        try {
            e.suma = signo > 0 ? e.suma + *s.cifra : e.suma - *s.cifra;
        } catch (const ErrorBrisolvek&) {
            e.desbordada = true;
        }
    }
    std::memcpy(memoria, &e, sizeof e);
}

void paso(sqlite3_context* c, int, sqlite3_value** a) { agregar(c, a[0], 1); }
void quitar(sqlite3_context* c, int, sqlite3_value** a) { agregar(c, a[0], -1); }

// Whether the program reads the double as the figure.
bool lee_igual(double d, const Importe& cifra) {
    try {
        return Importe::de_double_completo(d) == cifra;
    } catch (const ErrorBrisolvek&) {
        return false;
    }
}

// The text of a sum that no double holds: with a decimal point always, so that it never reads
// as a code of digits.
QString texto_de_suma(const Importe& suma) {
    QString texto = suma.texto_punto();
    if (!texto.contains(QLatin1Char('.'))) texto += QStringLiteral(".0");
    return texto;
}

void resultado(sqlite3_context* c, bool es_total) {
    const void* memoria = sqlite3_aggregate_context(c, 0);
    Estado estado;
    if (memoria) std::memcpy(&estado, memoria, sizeof estado);
    const Estado* e = &estado;
    if (e->valores == 0) {
        if (es_total) sqlite3_result_double(c, 0.0);
        else sqlite3_result_null(c);
        return;
    }
    if (e->fuera > 0 || e->desbordada) return sqlite3_result_double(c, e->doble);
    const Importe& suma = e->suma;
    if (!es_total && e->no_enteros == 0) {
        bool cabe = false;
        const qlonglong n = suma.texto_punto().toLongLong(&cabe);
        if (cabe) return sqlite3_result_int64(c, n);
    }
    const double d = suma.a_double();
    if (e->aproximados > 0 || lee_igual(d, suma)) return sqlite3_result_double(c, d);
    const QByteArray texto = texto_de_suma(suma).toLatin1();
    sqlite3_result_text(c, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
}

void final_suma(sqlite3_context* c) { resultado(c, false); }
void final_total(sqlite3_context* c) { resultado(c, true); }

}  // namespace

bool registrar(sqlite3* conexion) {
    if (conexion == nullptr) return false;
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_window_function(conexion, "sum", 1, banderas, nullptr, paso, final_suma, final_suma, quitar, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_window_function(conexion, "total", 1, banderas, nullptr, paso, final_total, final_total, quitar, nullptr) ==
               SQLITE_OK;
}

std::optional<Importe> cifra_de_texto(QByteArrayView utf8) {
    // Most texts are words: only digits and a sign start a figure.
    if (utf8.isEmpty() || !(es_digito(utf8.front()) || utf8.front() == '-')) return std::nullopt;
    const QString texto = QString::fromLatin1(utf8);
    const std::optional<Importe> figura = Importe::leer_punto(texto);
    if (!figura || texto_de_suma(*figura) != texto || lee_igual(figura->a_double(), *figura)) return std::nullopt;
    return figura;
}

std::optional<Importe> suma_en_texto(const QVariant& valor) {
    if (valor.isNull() || valor.typeId() != QMetaType::QString) return std::nullopt;
    return cifra_de_texto(valor.toString().toLatin1());
}

std::optional<Importe> cifra(const QVariant& valor) {
    if (valor.isNull()) return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::Double:
        try {
            return Importe::de_double_completo(valor.toDouble());
        } catch (const ErrorBrisolvek&) {
            return std::nullopt;
        }
    case QMetaType::Int:
    case QMetaType::LongLong: return de_entero(valor.toLongLong());
    default: {
        const QString texto = valor.toString();
        const auto* caracteres = reinterpret_cast<const char16_t*>(texto.utf16());
        if (const auto figura = cifra_simple(caracteres, caracteres + texto.size())) return figura;
        // A stored figure may be a text in the regional form too.
        const QString recortado = texto.trimmed();
        if (const auto figura = Importe::leer_punto(recortado)) return figura;
        return Importe::leer(recortado);
    }
    }
}

std::optional<Numeros::Decimal> decimal(const QVariant& valor) {
    const std::optional<Importe> figura = cifra(valor);
    if (!figura) return std::nullopt;
    try {
        return figura->redondeado(Numeros::Decimal::kDecimales);
    } catch (const ErrorBrisolvek&) {
        return std::nullopt;
    }
}

}  // namespace Suma_Exacta
