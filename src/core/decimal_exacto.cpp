/*
 * Does exact decimal arithmetic for prices and money totals on scaled integers: ten-thousandths in
 * a Decimal, trillionths in an Importe. Number text is split by partir and a double's digits by
 * digitos_cientificos; both meet in escalar, which scales, rounds and bounds them, and escribir
 * turns the integer back into text. Importe's arithmetic mostly works on unsigned magnitudes, then
 * con_signo restores the sign and refuses figures out of range. A result that does not fit throws
 * through desborde, while unreadable text gives nullopt. Halves go away from zero, except in
 * redondeado_par. The functions at the end build on this to handle whole cents.
 */
#include "core/decimal_exacto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Numeros {
namespace {

using Entero = __int128;
using Magnitud = unsigned __int128;

// Holds up to n = 38, since 10^38 is still below 2^127 (about 1.7 × 10^38); 10^39 would overflow
// an Entero. Zero or a negative n gives 1.
constexpr Entero potencia_diez(int n) {
    Entero p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr Entero kEscala = potencia_diez(Importe::kDecimales);  // trillionths in a unit
// An exclusive bound: the largest magnitude is 10^38 - 1. The sum of two such figures can pass
// 2^127, so the operators check for overflow before they check this range.
constexpr Entero kFueraDeRango = potencia_diez(38);             // 10^26 units, in trillionths
constexpr std::size_t kDigitosQueCaben = 38;                    // any 38 digits fit in an Entero

[[noreturn]] void desborde() { throw ErrorBrisolvek(Decimal::kDesbordamiento, QStringLiteral("Desbordamiento")); }

// The negation is done unsigned because the lowest Entero has no positive counterpart, and
// negating it signed would be undefined.
Magnitud magnitud(Entero v) { return v < 0 ? Magnitud(0) - Magnitud(v) : Magnitud(v); }

// A magnitude with its sign, as a figure in range.
Entero con_signo(Magnitud m, bool negativo) {
    // Compared while still unsigned: a magnitude above 2^127 cast first would turn negative and
    // slip under the bound.
    if (m >= Magnitud(kFueraDeRango)) desborde();
    return negativo ? -Entero(m) : Entero(m);
}

// a ÷ b (b > 0), halves away from zero.
Magnitud dividir(Magnitud a, Magnitud b) { return a / b + ((a % b) * 2 >= b ? 1 : 0); }
// Dividing the magnitude keeps rounding symmetric: 25 ÷ 10 gives 3 and -25 ÷ 10 gives -3.
Entero dividir(Entero a, Entero b) { return a < 0 ? -Entero(dividir(magnitud(a), Magnitud(b))) : Entero(dividir(Magnitud(a), Magnitud(b))); }

// ASCII digits only: partir narrows each one to a char and escalar subtracts '0', which digits of
// other scripts would break.
bool es_digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// A number text read as digitos × 10^exponente.
struct TextoNumero {
    bool negativo = false;
    std::string digitos;
    // Goes below zero by one for each digit after the separator: "12.50" is the digits 1250 with
    // exponent -2.
    int exponente = 0;
};

// Optional sign, digits with an optional separator and, when `con_exponente`, an optional
// exponent (E or e, optional sign, digits); at least one digit; blanks around only.
std::optional<TextoNumero> partir(const QString& entrada, QChar separador, bool con_exponente) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    TextoNumero r;
    // The sign is consumed here only if it comes first; a second one stays unread and fails the
    // final length check.
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) r.negativo = texto[i++] == QLatin1Char('-');
    for (; i < n && es_digito(texto[i]); ++i) r.digitos += char(texto[i].unicode());
    if (i < n && texto[i] == separador)
        for (++i; i < n && es_digito(texto[i]); ++i, --r.exponente) r.digitos += char(texto[i].unicode());
    // One digit on either side of the separator is enough: ".5" and "5." pass, a lone sign or
    // separator does not.
    if (r.digitos.empty()) return std::nullopt;
    if (con_exponente && i < n && (texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('e'))) {
        ++i;
        bool menos = false;
        if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) menos = texto[i++] == QLatin1Char('-');
        const qsizetype inicio = i;
        int exponente = 0;
        for (; i < n && es_digito(texto[i]); ++i) {
            exponente = exponente * 10 + (texto[i].unicode() - '0');
            // Stops before a long run of exponent digits can overflow the int.
            if (exponente > 400) return std::nullopt;
        }
        // An exponent mark without digits, as in "5E" or "5E+", refuses the whole text.
        if (i == inicio) return std::nullopt;
        r.exponente += menos ? -exponente : exponente;
    }
    // Whatever is left unread refuses the text, grouping included: with a comma as separator,
    // "1.234,5" stops at the point.
    if (i != n) return std::nullopt;
    return r;
}

// The number in units of 10^-decimales, further digits half away from zero; nullopt when
// its magnitude is above `limite`.
std::optional<Entero> escalar(const TextoNumero& numero, int decimales, Magnitud limite) {
    std::string digitos = numero.digitos;
    // How many zeros to append, or when negative how many digits to drop. 1.23456 to four decimals
    // has exponent -5, so the shift is -1: the 6 is dropped, rounds up, and 12346 remains.
    const int desplazamiento = decimales + numero.exponente;
    bool subir = false;
    if (desplazamiento < 0) {
        const std::size_t quitar = static_cast<std::size_t>(-desplazamiento);
        // More digits to drop than there are means a value under a tenth of the last unit, so it
        // becomes zero without rounding up.
        if (quitar > digitos.size()) {
            digitos.clear();
        } else {
            subir = digitos[digitos.size() - quitar] >= '5';
            digitos.erase(digitos.size() - quitar);
        }
    }
    // Leading zeros must not count against the 38 digits. A text of zeros finds no other digit,
    // and the min then erases the whole string.
    digitos.erase(0, std::min(digitos.find_first_not_of('0'), digitos.size()));
    Magnitud m = 0;
    if (!digitos.empty()) {
        // Counts the zeros still to be appended too, so the loops below cannot overflow. Zero
        // never gets here, so 0E300 is read as 0.
        if (digitos.size() + static_cast<std::size_t>(std::max(desplazamiento, 0)) > kDigitosQueCaben) return std::nullopt;
        for (char c : digitos) m = m * 10 + Magnitud(c - '0');
        for (int k = 0; k < desplazamiento; ++k) m *= 10;
    }
    // Rounding comes before the limit check, so a figure that rounds up past the limit is refused.
    if (subir) ++m;
    if (m > limite) return std::nullopt;
    return numero.negativo ? -Entero(m) : Entero(m);
}

std::optional<Decimal> leer_decimal(const QString& texto, QChar separador) {
    // No exponent is accepted for a Decimal: "1e3" is refused here, though leer_figura reads it.
    const auto numero = partir(texto, separador, false);
    if (!numero) return std::nullopt;
    constexpr Magnitud kMaximo = std::numeric_limits<std::int64_t>::max();
    // The negative side of 64 bits reaches one unit further: -922337203685477.5808 can be read,
    // while the positive end is 922337203685477.5807.
    const auto cantidad = escalar(*numero, Decimal::kDecimales, numero->negativo ? kMaximo + 1 : kMaximo);
    if (!cantidad) return std::nullopt;
    return Decimal::de_diezmilesimos(static_cast<std::int64_t>(*cantidad));
}

std::optional<Entero> leer_figura(const QString& texto, QChar separador) {
    const auto numero = partir(texto, separador, true);
    if (!numero) return std::nullopt;
    return escalar(*numero, Importe::kDecimales, Magnitud(kFueraDeRango) - 1);
}

// cantidad × 10^-decimales as plain number text: no grouping and, when `recortar`, no
// trailing zeros.
QString escribir(Entero cantidad, int decimales, QChar separador, bool recortar = true) {
    // Digits are collected from the last to the first, then split d places from the end: 12500
    // with four decimals becomes 1 and 2500, written "1.25" once trimmed. The do loop makes zero
    // yield one digit.
    Magnitud m = magnitud(cantidad);
    std::string entero;
    do {
        entero.insert(entero.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    const std::size_t d = static_cast<std::size_t>(std::max(decimales, 0));
    // Pads so that a digit is left before the separator: 5 with four decimals becomes 00005, hence
    // "0.0005".
    if (entero.size() <= d) entero.insert(0, d + 1 - entero.size(), '0');
    std::string fraccion = entero.substr(entero.size() - d);
    entero.erase(entero.size() - d);
    while (recortar && !fraccion.empty() && fraccion.back() == '0') fraccion.pop_back();
    QString salida = QString::fromLatin1(entero);
    if (!fraccion.empty()) salida += separador + QString::fromLatin1(fraccion);
    // The sign comes from the integer, so a figure already rounded to zero shows no minus.
    if (cantidad < 0) salida.prepend(QLatin1Char('-'));
    return salida;
}

}  // namespace

// ---- Decimal ----

std::optional<Decimal> Decimal::leer(const QString& texto) { return leer_decimal(texto, Regional::separador_decimal()); }

std::optional<Decimal> Decimal::leer_punto(const QString& texto) { return leer_decimal(texto, QLatin1Char('.')); }

QString Decimal::texto() const { return escribir(cantidad_, kDecimales, Regional::separador_decimal()); }

// Independent of the regional settings, and leer_punto reads it back to the same value.
QString Decimal::texto_punto() const { return escribir(cantidad_, kDecimales, QLatin1Char('.')); }

Decimal Decimal::operator+(Decimal otro) const {
    std::int64_t suma = 0;
    // Signed overflow is undefined in C++, so the sum is checked as it is made and throws instead
    // of wrapping.
    if (__builtin_add_overflow(cantidad_, otro.cantidad_, &suma)) desborde();
    return Decimal(suma);
}

Decimal Decimal::operator-(Decimal otro) const {
    std::int64_t resta = 0;
    if (__builtin_sub_overflow(cantidad_, otro.cantidad_, &resta)) desborde();
    return Decimal(resta);
}

// Going through the checked subtraction makes the lowest value throw, since its opposite does not
// fit.
Decimal Decimal::operator-() const { return Decimal() - *this; }

// Widening to Importe loses nothing, so the figure is rounded once there; rounding up past 64 bits
// throws.
Decimal Decimal::redondeado(int decimales) const { return Importe(*this).redondeado(decimales); }

QString Decimal::texto_dinero() const {
    // After rounding to two decimals the ten-thousandths are a multiple of 100, so the division is
    // exact: 12.3456 becomes 123500, then 1235 cents.
    return texto_dinero_centavos(redondeado(2).cantidad_ / 100);
}

QString texto_dinero_centavos(std::int64_t centavos) {
    const bool negativo = centavos < 0;
    // Unsigned, so that the lowest 64-bit value has a magnitude. The sign is added last, or -5
    // cents would lose it in the zero units of "0,05".
    const std::uint64_t magnitud = negativo ? 0 - static_cast<std::uint64_t>(centavos) : static_cast<std::uint64_t>(centavos);
    QString salida = QString::number(magnitud / 100) + Regional::separador_decimal() +
                     QStringLiteral("%1").arg(magnitud % 100, 2, 10, QLatin1Char('0'));
    if (negativo) salida.prepend(QLatin1Char('-'));
    return salida;
}

// ---- Importe ----

Importe::Importe(Decimal d) : cantidad_(Entero{d.diezmilesimos()} * potencia_diez(kDecimales - Decimal::kDecimales)) {}

bool cabe_en_un_precio(const Importe& cifra) {
    // Exclusive on both sides, so a figure passes when its whole part has at most
    // kCifrasEnterasMaximas digits, whatever its decimals.
    static constexpr Entero kLimite = potencia_diez(kCifrasEnterasMaximas + Importe::kDecimales);
    const Entero c = cifra.cantidad_;
    return c < kLimite && c > -kLimite;
}

// Rounds the trillionths directly, without the narrower range of Decimal, and keeps trailing
// zeros: 1.5 with two decimals ends in "50".
QString Importe::texto_fijo(int decimales) const {
    decimales = std::clamp(decimales, 0, kDecimales);
    const Entero redondeada = decimales == kDecimales ? cantidad_ : dividir(cantidad_, potencia_diez(kDecimales - decimales));
    return escribir(redondeada, decimales, Regional::separador_decimal(), false);
}

Importe Importe::de_enteros(std::int32_t unidades) { return Importe(Entero{unidades} * kEscala); }

// No range check is needed: the largest 64-bit count of cents times 10^10 is about 9.2 × 10^28,
// far below the bound.
Importe Importe::de_centavos(std::int64_t centavos) { return Importe(Entero{centavos} * potencia_diez(kDecimales - 2)); }

std::optional<Importe> Importe::leer(const QString& texto) {
    const auto cantidad = leer_figura(texto, Regional::separador_decimal());
    return cantidad ? std::optional<Importe>(Importe(*cantidad)) : std::nullopt;
}

std::optional<Importe> Importe::leer_punto(const QString& texto) {
    const auto cantidad = leer_figura(texto, QLatin1Char('.'));
    return cantidad ? std::optional<Importe>(Importe(*cantidad)) : std::nullopt;
}

namespace {

// A double's digits written by to_chars in scientific form ("-d.ddde±xx"), read straight from
// the characters: prices are taken by the million, and a sum takes every row's figure.
TextoNumero digitos_cientificos(double valor, std::optional<int> decimales) {
    char buffer[64];
    // The precision counts the digits after the first one, so 14 asks for 15 significant digits.
    // Without it, to_chars writes the shortest digits that read back as the same double.
    const char* fin = decimales ? std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific, *decimales).ptr
                                : std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific).ptr;
    TextoNumero numero;
    const char* c = buffer;
    if (*c == '-') {
        numero.negativo = true;
        ++c;
    }
    for (; c < fin && *c != 'e'; ++c)
        if (*c != '.') numero.digitos += *c;
    int exponente = 0;
    // from_chars takes a minus but not a plus, so the plus is skipped along with the e.
    std::from_chars(c < fin && c[1] == '+' ? c + 2 : c + 1, fin, exponente);
    // Moves the exponent from the first digit to the last: 1.25e+01 gives 125 with exponent 1 - 3
    // + 1 = -1, which is 12.5.
    numero.exponente = exponente - static_cast<int>(numero.digitos.size()) + 1;
    return numero;
}

}  // namespace

// Fifteen digits drop the noise of binary sums: 0.1 + 0.2 comes in as 0.3. Infinities and NaN
// become zero; a finite value out of range throws.
Importe Importe::de_double(double valor) {
    if (!std::isfinite(valor)) return Importe();
    // The 15 significant digits.
    const auto cantidad = escalar(digitos_cientificos(valor, 14), kDecimales, Magnitud(kFueraDeRango) - 1);
    if (!cantidad) desborde();
    return Importe(*cantidad);
}

Importe Importe::de_double_completo(double valor) {
    // Below 10^13 fifteen digits still hold the cents. Above, they would not: 12345678901234.56
    // would become 12345678901234.6, so the shortest digits are taken instead.
    if (!std::isfinite(valor) || std::fabs(valor) < 1e13) return de_double(valor);
    const std::optional<Importe> cifra = de_double_corto(valor);
    if (!cifra) desborde();
    return *cifra;
}

// Returns nullopt for a non-finite or out-of-range value rather than throwing. `exacto` reports
// only decimals lost past the twelfth: 1e-13 gives zero and false. It stays true when a value is
// refused for another reason, so the result must be checked first.
std::optional<Importe> Importe::de_double_corto(double valor, bool* exacto) {
    if (exacto) *exacto = true;
    if (!std::isfinite(valor)) return std::nullopt;
    const TextoNumero numero = digitos_cientificos(valor, std::nullopt);
    // The shortest digits end in no zero (but for 0 itself): any past the twelfth decimal is
    // rounded away.
    if (exacto && valor != 0 && numero.exponente < -kDecimales) *exacto = false;
    const auto cantidad = escalar(numero, kDecimales, Magnitud(kFueraDeRango) - 1);
    if (!cantidad) return std::nullopt;
    return Importe(*cantidad);
}

Importe Importe::operator+(Importe otro) const {
    Entero suma = 0;
    if (__builtin_add_overflow(cantidad_, otro.cantidad_, &suma)) desborde();
    // The sum may fit 128 bits and still be out of range: 6 × 10^37 twice is 1.2 × 10^38, which
    // only con_signo refuses.
    return Importe(con_signo(magnitud(suma), suma < 0));
}

Importe Importe::operator-(Importe otro) const {
    Entero resta = 0;
    if (__builtin_sub_overflow(cantidad_, otro.cantidad_, &resta)) desborde();
    return Importe(con_signo(magnitud(resta), resta < 0));
}

Importe Importe::operator*(Importe otro) const {
    // a × b ÷ 10^12 with a = ae·10^12 + af and b = be·10^12 + bf: a·be + ae·bf + af·bf ÷ 10^12,
    // only the last term with a fraction, so the product is rounded once.
    const Magnitud a = magnitud(cantidad_), b = magnitud(otro.cantidad_), escala = Magnitud(kEscala);
    Magnitud producto = 0;
    // Multiplied whole, two figures of 10^8 units would need 10^40, past 128 bits. Split, only
    // a·be and the additions can overflow; the other products stay below 10^38. For 1.5 × 2.5 the
    // terms are 3, 0.5 and 0.25, together 3.75.
    if (__builtin_mul_overflow(a, b / escala, &producto) ||
        __builtin_add_overflow(producto, (a / escala) * (b % escala), &producto) ||
        __builtin_add_overflow(producto, dividir((a % escala) * (b % escala), escala), &producto))
        desborde();
    return Importe(con_signo(producto, (cantidad_ < 0) != (otro.cantidad_ < 0)));
}

Importe Importe::por_fraccion(std::int64_t cantidad, std::int64_t divisor) const {
    // A zero divisor is reported as the same overflow error.
    if (divisor == 0) desborde();
    // v × c ÷ d as (v ÷ d) × c + (v mod d) × c ÷ d, only the last term with a fraction.
    const Magnitud v = magnitud(cantidad_), c = magnitud(cantidad), d = magnitud(divisor);
    Magnitud resultado = 0;
    // (v mod d) × c needs no check, as both factors are at most 2^63. One unit times 2 ÷ 3 gives
    // 666666666666 trillionths plus a last term of 2 ÷ 3, rounded to 1: 0.666666666667.
    if (__builtin_mul_overflow(v / d, c, &resultado) || __builtin_add_overflow(resultado, dividir((v % d) * c, d), &resultado))
        desborde();
    return Importe(con_signo(resultado, ((cantidad_ < 0) != (cantidad < 0)) != (divisor < 0)));
}

Importe Importe::por_ciento() const { return por_fraccion(1, 100); }

// The factor is built first and then applied: 100 with 21 is 100 × 1.21 = 121. A negative
// percentage takes off, which is how total_con_recargo_y_descuento applies a discount.
Importe Importe::con_porcentaje(Importe porcentaje) const { return *this * (de_enteros(1) + porcentaje.por_ciento()); }

Importe Importe::redondeado_par(int decimales) const {
    // Negative decimals round to tens, hundreds or thousands, -3 being the furthest.
    decimales = std::clamp(decimales, -3, kDecimales);
    const Magnitud paso = Magnitud(potencia_diez(kDecimales - decimales));
    const Magnitud m = magnitud(cantidad_);
    Magnitud pasos = m / paso;
    const Magnitud resto = m % paso;
    // An exact half moves up only from an odd step, so it lands on an even one: to whole units 2.5
    // gives 2 and 3.5 gives 4.
    if (resto * 2 > paso || (resto * 2 == paso && pasos % 2 == 1)) ++pasos;
    Magnitud resultado = 0;
    if (__builtin_mul_overflow(pasos, paso, &resultado)) desborde();
    return Importe(con_signo(resultado, cantidad_ < 0));
}

Importe Importe::dividido(Importe divisor, bool* exacto) const {
    if (divisor.cantidad_ == 0) desborde();
    // Long division, a decimal at a time: the twelve decimals of the quotient, then the
    // remainder decides the last one.
    const Magnitud a = magnitud(cantidad_), b = magnitud(divisor.cantidad_);
    // Both figures carry the same 10^12, which cancels, so this is the quotient in whole units;
    // the loop adds its twelve decimals.
    Magnitud cociente = a / b, resto = a % b;
    for (int i = 0; i < kDecimales; ++i) {
        if (__builtin_mul_overflow(resto, Magnitud(10), &resto) || __builtin_mul_overflow(cociente, Magnitud(10), &cociente)) desborde();
        cociente += resto / b;
        resto %= b;
    }
    // Read before the rounding below: true only when the twelve decimals are the whole quotient.
    if (exacto) *exacto = resto == 0;
    // The same as twice the remainder reaching b, without a doubling that could overflow. For 2 ÷
    // 3 it turns the final 6 into a 7.
    if (resto >= b - resto) ++cociente;
    return Importe(con_signo(cociente, (cantidad_ < 0) != (divisor.cantidad_ < 0)));
}

Importe Importe::con_cifras(int cifras) const {
    const Magnitud m = magnitud(cantidad_);
    int digitos = 0;
    for (Magnitud v = m; v > 0; v /= 10) ++digitos;
    // Counts significant digits, not decimals. 123.456 has 15 digits in trillionths; kept to 4,
    // the step is 10^11 and the result 123.5. Zero has no digits here and comes back as it is.
    if (cifras < 1 || digitos <= cifras) return *this;
    const Magnitud paso = Magnitud(potencia_diez(digitos - cifras));
    return Importe(con_signo(dividir(m, paso) * paso, cantidad_ < 0));
}

Decimal Importe::redondeado(int decimales) const {
    decimales = std::clamp(decimales, 0, Decimal::kDecimales);
    // Rounded once at the requested decimal, then scaled to ten-thousandths: 2.34567 to two
    // decimals is 235, then 23500.
    const Entero diezmilesimos =
        dividir(cantidad_, potencia_diez(kDecimales - decimales)) * potencia_diez(Decimal::kDecimales - decimales);
    if (diezmilesimos > std::numeric_limits<std::int64_t>::max() || diezmilesimos < std::numeric_limits<std::int64_t>::min()) desborde();
    return Decimal::de_diezmilesimos(static_cast<std::int64_t>(diezmilesimos));
}

std::int64_t Importe::centavos() const {
    // Taken straight from the trillionths: passing through Decimal would round twice and allow a
    // hundredth of the range.
    const Entero c = dividir(cantidad_, potencia_diez(kDecimales - 2));
    if (c > std::numeric_limits<std::int64_t>::max() || c < std::numeric_limits<std::int64_t>::min()) desborde();
    return static_cast<std::int64_t>(c);
}

QString Importe::texto() const { return escribir(cantidad_, kDecimales, Regional::separador_decimal()); }

QString Importe::texto_punto() const { return escribir(cantidad_, kDecimales, QLatin1Char('.')); }

std::optional<Importe> importe_guardado(const QVariant& valor, const QVariant& exacto) {
    // The exact text wins over `valor`; if it cannot be read, `valor` is used as though no text
    // were there.
    if (!exacto.isNull())
        if (const auto cifra = Importe::leer_punto(exacto.toString())) return cifra;
    if (valor.isNull()) return std::nullopt;
    switch (valor.typeId()) {
        case QMetaType::Double: {
            const double v = valor.toDouble();
            // de_double would turn these into zero, and a stored value that is no number must not
            // pass for an amount of 0.
            if (!std::isfinite(v)) return std::nullopt;
            try {
                return Importe::de_double(v);
            } catch (const ErrorBrisolvek&) {
                return std::nullopt;
            }
        }
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        // Integers go through their text, because a double would lose digits above 2^53.
        case QMetaType::ULongLong: return Importe::leer_punto(valor.toString());
        default: {
            const QString texto = valor.toString().trimmed();
            // The point is tried first, so "1.5" is one and a half under any regional setting;
            // only a text that fails this way is read with the regional separator.
            if (const auto cifra = Importe::leer_punto(texto)) return cifra;
            return Importe::leer(texto);
        }
    }
}

double Importe::a_double() const {
    // Without the trailing zeros of its trillionths, an amount of at most 2^53 units of the
    // last decimal it has is a double exactly, and so is the power of ten that divides it:
    // one division, rounded to the nearest as every division is, gives what from_chars
    // gives for the amount's text. A price by the million takes this way.
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    static_assert(std::size(kPotencias) == kDecimales + 1);
    const Magnitud total = magnitud(cantidad_);
    // Covers amounts up to about 18.4 million units; larger ones take the text path below.
    if (total <= std::numeric_limits<std::uint64_t>::max()) {
        std::uint64_t unidades = static_cast<std::uint64_t>(total);
        int decimales = kDecimales;
        // 12.5 is 12500000000000 trillionths; eleven zeros go, leaving 125 with one decimal, so
        // the result is 125 ÷ 10.
        while (decimales > 0 && unidades % 10 == 0) {
            unidades /= 10;
            --decimales;
        }
        if (unidades <= (std::uint64_t(1) << 53)) {
            const double valor = static_cast<double>(unidades) / kPotencias[decimales];
            return cantidad_ < 0 ? -valor : valor;
        }
    }
    // Otherwise the trillionths' digits with the exponent that places them, read by from_chars.
    char buffer[64];
    // Filled from the end backwards, as the digits come out last first: suffix, digits, then sign.
    char* fin = buffer + sizeof buffer;
    char* inicio = fin;
    // The exponent has to match kDecimales, since the digits are a count of trillionths.
    const char sufijo[] = "e-12";
    inicio -= sizeof sufijo - 1;
    std::copy(sufijo, sufijo + sizeof sufijo - 1, inicio);
    Magnitud m = magnitud(cantidad_);
    do {
        *--inicio = char('0' + int(m % 10));
        m /= 10;
    } while (m > 0);
    if (cantidad_ < 0) *--inicio = '-';
    double valor = 0;
    std::from_chars(inicio, fin, valor);
    return valor;
}

// ---- Money totals ----

std::int64_t centavos(double valor) { return Importe::de_double(valor).centavos(); }

// Trailing zeros are trimmed: 1250 cents end in ",5" with a comma separator, whereas
// texto_dinero_centavos writes ",50".
QString texto_centavos(std::int64_t c) { return escribir(c, 2, Regional::separador_decimal()); }

QString texto_centavos_punto(std::int64_t c) { return escribir(c, 2, QLatin1Char('.')); }

std::int64_t base_sin_iva(std::int64_t centavos, std::int64_t tasa_centesimas) {
    std::int64_t divisor = 0;
    if (__builtin_add_overflow(std::int64_t{10000}, tasa_centesimas, &divisor)) desborde();
    // The rate is in hundredths of a percent: 12100 cents at 2100 (21 %) give 12100 × 10000 ÷
    // 12100 = 10000. A rate of -10000 makes the divisor zero and throws.
    return Importe::de_centavos(centavos).por_fraccion(10000, divisor).centavos();
}

QString texto_precio_unitario(std::int64_t importe, const Importe& cantidad) {
    if (cantidad.es_cero()) return texto_dinero_centavos(importe);
    const Importe usado = Importe::de_centavos(importe).dividido(cantidad);
    // Looks for the fewest decimals whose price times the quantity gives the amount back to the
    // cent. For 10.00 over 3, 3.33 gives 9.99 and fails, while 3.333 gives 9.999, which rounds to
    // 10.00. If none does, the twelve-decimal quotient is shown.
    for (int decimales = 2; decimales <= Decimal::kDecimales; ++decimales) {
        const Decimal precio = usado.redondeado(decimales);
        if ((Importe(precio) * cantidad).centavos() == importe) return decimales == 2 ? precio.texto_dinero() : precio.texto();
    }
    return usado.texto();
}

QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<Importe>& pesos) {
    QList<std::int64_t> partes(pesos.size(), 0);
    if (pesos.isEmpty()) return partes;
    Importe suma_pesos;
    for (const Importe& p : pesos) suma_pesos += p;
    const Entero suma = suma_pesos.cantidad_;
    // Weights that cancel out or are all zero offer no proportion, so the first part takes the
    // whole total.
    if (suma == 0) {
        partes[0] = total;
        return partes;
    }
    // Shares of |total| by |weight| / the sum of the weights that count (those of the sum's
    // sign, so no share exceeds the total), as magnitudes of 64 bits (|total| may be 2^63);
    // every share takes the total's sign at the end.
    const bool negativo = total < 0;
    const std::uint64_t t = negativo ? 0 - static_cast<std::uint64_t>(total) : static_cast<std::uint64_t>(total);
    const auto cuenta = [&](const Importe& p) { return (p.cantidad_ < 0) == (suma < 0) ? magnitud(p.cantidad_) : Magnitud(0); };
    // Not the size of `suma`: weights 5 and -2 add up to 3, but only the 5 counts, so s is 5 and
    // the -2 weighs nothing.
    Magnitud s = 0;
    for (const Importe& p : pesos)
        if (__builtin_add_overflow(s, cuenta(p), &s)) desborde();
    QList<std::uint64_t> magnitudes(pesos.size(), 0);
    QList<std::pair<long double, qsizetype>> restos;
    std::uint64_t repartido = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        const Magnitud w = cuenta(pesos[i]);
        Magnitud producto = 0;
        std::uint64_t parte = 0;
        long double resto = 0;
        // Exact while the product fits 128 bits. Otherwise long double approximates the share, and
        // the min keeps rounding from lifting it above the total.
        if (!__builtin_mul_overflow(Magnitud(t), w, &producto)) {
            parte = static_cast<std::uint64_t>(producto / s);
            resto = static_cast<long double>(producto % s) / static_cast<long double>(s);
        } else {
            const long double exacta = static_cast<long double>(t) * (static_cast<long double>(w) / static_cast<long double>(s));
            parte = std::min(static_cast<std::uint64_t>(exacta), t);
            resto = exacta - static_cast<long double>(parte);
        }
        magnitudes[i] = parte;
        repartido += parte;
        restos.append({resto, i});
    }
    // Stable, so equal remainders keep the order of the list and the same input gives the same
    // split.
    std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Rounding down leaves cents over; they go one by one to the largest remainders. 100 cents
    // over three equal weights give 33 each, and the first takes the last one: 34, 33, 33. The
    // modulo starts again from the top if more cents than parts are left.
    for (std::uint64_t falta = repartido < t ? t - repartido : 0, k = 0; falta > 0; --falta, ++k) ++magnitudes[restos[qsizetype(k % std::uint64_t(restos.size()))].second];
    for (qsizetype i = 0; i < partes.size(); ++i)
        partes[i] = negativo ? static_cast<std::int64_t>(0 - magnitudes[i]) : static_cast<std::int64_t>(magnitudes[i]);
    return partes;
}

std::int64_t total_con_recargo_y_descuento(Importe suma, Importe descuento, Importe recargo, Importe* sin_redondear) {
    // The surcharge goes first and the discount applies to the surcharged sum, the reverse of the
    // parameter order: 100 with 10 % each way is 110, then 99. Cents are rounded only at the end,
    // and `sin_redondear` receives the figure before that.
    const Importe total = suma.con_porcentaje(recargo).con_porcentaje(Importe() - descuento);
    if (sin_redondear) *sin_redondear = total;
    return total.centavos();
}

}  // namespace Numeros
