#include "core/decimal_exacto.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Numeros {
namespace {

constexpr int kDecimales = 4;

bool es_digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Optional sign, whole digits, optional separator and decimals; at least one digit.
// Blanks around the number are allowed, none inside it.
std::optional<Decimal> leer_con(const QString& entrada, QChar separador) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) negativo = texto[i++] == QLatin1Char('-');

    // Magnitude in ten-thousandths, accumulated as an unsigned value so the least
    // (negative) value can be reached; kLimite is the largest magnitude the sign allows.
    constexpr std::uint64_t kMaximo = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t kLimite = negativo ? kMaximo + 1 : kMaximo;
    std::uint64_t unidades = 0;  // whole part
    bool digitos = false;
    for (; i < n && es_digito(texto[i]); ++i) {
        digitos = true;
        const unsigned d = texto[i].unicode() - '0';
        if (unidades > (kLimite / Decimal::kEscala - d) / 10) return std::nullopt;
        unidades = unidades * 10 + d;
    }
    std::uint64_t fraccion = 0;  // the first four decimals, as ten-thousandths
    bool subir = false;          // the fifth decimal is 5 or more
    if (i < n && texto[i] == separador) {
        ++i;
        int leidos = 0;
        for (; i < n && es_digito(texto[i]); ++i, ++leidos) {
            digitos = true;
            const unsigned d = texto[i].unicode() - '0';
            if (leidos < kDecimales) fraccion = fraccion * 10 + d;
            else if (leidos == kDecimales) subir = d >= 5;
        }
        for (; leidos < kDecimales; ++leidos) fraccion *= 10;
    }
    if (!digitos || i != n) return std::nullopt;

    if (unidades > (kLimite - fraccion) / Decimal::kEscala) return std::nullopt;
    std::uint64_t magnitud = unidades * Decimal::kEscala + fraccion;
    if (subir) {
        if (magnitud == kLimite) return std::nullopt;
        ++magnitud;
    }
    const std::int64_t cantidad =
        negativo ? static_cast<std::int64_t>(0 - magnitud)  // two's complement: reaches the least value too
                 : static_cast<std::int64_t>(magnitud);
    return Decimal::de_diezmilesimos(cantidad);
}

QString escribir_con(std::int64_t cantidad, QChar separador) {
    const bool negativo = cantidad < 0;
    const std::uint64_t magnitud = negativo ? 0 - static_cast<std::uint64_t>(cantidad) : static_cast<std::uint64_t>(cantidad);
    QString salida = QString::number(magnitud / Decimal::kEscala);
    std::uint64_t fraccion = magnitud % Decimal::kEscala;
    if (fraccion != 0) {
        int decimales = kDecimales;
        while (fraccion % 10 == 0) {
            fraccion /= 10;
            --decimales;
        }
        salida += separador;
        salida += QStringLiteral("%1").arg(fraccion, decimales, 10, QLatin1Char('0'));
    }
    if (negativo) salida.prepend(QLatin1Char('-'));
    return salida;
}

[[noreturn]] void desborde() {
    throw ErrorBrisolvek(Decimal::kDesbordamiento, QStringLiteral("Desbordamiento"));
}

}  // namespace

std::optional<Decimal> Decimal::leer(const QString& texto) { return leer_con(texto, Regional::separador_decimal()); }

std::optional<Decimal> Decimal::leer_punto(const QString& texto) { return leer_con(texto, QLatin1Char('.')); }

QString Decimal::texto() const { return escribir_con(cantidad_, Regional::separador_decimal()); }

QString Decimal::texto_punto() const { return escribir_con(cantidad_, QLatin1Char('.')); }

Decimal Decimal::operator+(Decimal otro) const {
    std::int64_t suma = 0;
    if (__builtin_add_overflow(cantidad_, otro.cantidad_, &suma)) desborde();
    return Decimal(suma);
}

Decimal Decimal::operator-(Decimal otro) const {
    std::int64_t resta = 0;
    if (__builtin_sub_overflow(cantidad_, otro.cantidad_, &resta)) desborde();
    return Decimal(resta);
}

Decimal Decimal::operator-() const { return Decimal() - *this; }

// ---- ImporteExacto ----

namespace {

using Entero = __int128;
constexpr int kDecimalesImporte = 12;
constexpr Entero kEscalaImporte = 1'000'000'000'000;  // 10^12
constexpr Entero kUnidadesMaximas = 1'000'000'000'000'000;  // 10^15 units

// a / b rounded half away from zero (b > 0).
Entero dividir_lejos(Entero a, Entero b) {
    const bool negativo = a < 0;
    const Entero m = negativo ? -a : a;
    Entero q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return negativo ? -q : q;
}

std::optional<Entero> leer_importe(const QString& entrada, QChar separador) {
    const QString texto = entrada.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) negativo = texto[i++] == QLatin1Char('-');
    Entero unidades = 0;
    bool digitos = false;
    for (; i < n && es_digito(texto[i]); ++i) {
        digitos = true;
        unidades = unidades * 10 + (texto[i].unicode() - '0');
        if (unidades >= kUnidadesMaximas) return std::nullopt;
    }
    Entero fraccion = 0;
    bool subir = false;
    if (i < n && texto[i] == separador) {
        ++i;
        int leidos = 0;
        for (; i < n && es_digito(texto[i]); ++i, ++leidos) {
            digitos = true;
            const int d = texto[i].unicode() - '0';
            if (leidos < kDecimalesImporte) fraccion = fraccion * 10 + d;
            else if (leidos == kDecimalesImporte) subir = d >= 5;
        }
        for (; leidos < kDecimalesImporte; ++leidos) fraccion *= 10;
    }
    // A double's text may come in E notation ("1E-11"): a tiny amount, read as such.
    int exponente = 0;
    if (i < n && (texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('e'))) {
        bool ok = false;
        exponente = texto.mid(i + 1).toInt(&ok);
        if (!ok || exponente > 15 || exponente < -30) return std::nullopt;
        i = n;
    }
    if (!digitos || i != n) return std::nullopt;
    Entero valor = unidades * kEscalaImporte + fraccion + (subir ? 1 : 0);
    for (; exponente > 0; --exponente) {
        valor *= 10;
        if (valor >= kUnidadesMaximas * kEscalaImporte) return std::nullopt;
    }
    for (; exponente < 0; ++exponente) valor = dividir_lejos(valor, 10);
    return negativo ? -valor : valor;
}


}  // namespace

std::optional<ImporteExacto> ImporteExacto::leer(const QString& texto) {
    if (const auto v = leer_importe(texto, Regional::separador_decimal())) return ImporteExacto(*v);
    return std::nullopt;
}

std::optional<ImporteExacto> ImporteExacto::leer_punto(const QString& texto) {
    if (const auto v = leer_importe(texto, QLatin1Char('.'))) return ImporteExacto(*v);
    return std::nullopt;
}

ImporteExacto ImporteExacto::de_numero(double valor) { return leer_punto(texto_sql(valor)).value_or(ImporteExacto()); }

ImporteExacto ImporteExacto::de_centavos(std::int64_t centavos) { return ImporteExacto(Entero(centavos) * (kEscalaImporte / 100)); }

ImporteExacto ImporteExacto::operator+(const ImporteExacto& otro) const { return ImporteExacto(valor_ + otro.valor_); }

ImporteExacto ImporteExacto::operator-(const ImporteExacto& otro) const { return ImporteExacto(valor_ - otro.valor_); }

ImporteExacto ImporteExacto::por_fraccion(std::int64_t cantidad, std::int64_t divisor) const {
    Entero producto = 0;
    if (divisor == 0 || __builtin_mul_overflow(valor_, Entero(cantidad), &producto)) desborde();
    return ImporteExacto(divisor < 0 ? dividir_lejos(-producto, -Entero(divisor)) : dividir_lejos(producto, divisor));
}

ImporteExacto ImporteExacto::con_porcentaje(double porcentaje) const {
    // 1 + p/100 in millionths: the percentage's ten-thousandths plus a million.
    const Decimal p = Decimal::leer_punto(texto_sql(porcentaje)).value_or(Decimal());
    return por_fraccion(1'000'000 + p.diezmilesimos(), 1'000'000);
}

ImporteExacto ImporteExacto::por(double factor) const {
    const auto f = leer_importe(texto_sql(factor), QLatin1Char('.')).value_or(0);
    return por_fraccion(static_cast<std::int64_t>(dividir_lejos(f, 1'000'000)), 1'000'000);
}

std::int64_t ImporteExacto::centavos() const { return static_cast<std::int64_t>(dividir_lejos(valor_, kEscalaImporte / 100)); }

double ImporteExacto::numero() const { return static_cast<double>(static_cast<long double>(valor_) / static_cast<long double>(kEscalaImporte)); }

std::int64_t centavos(double valor) { return ImporteExacto::de_numero(valor).centavos(); }

QString texto_centavos(std::int64_t c) { return Decimal::de_diezmilesimos(c * 100).texto(); }

QString texto_centavos_punto(std::int64_t c) { return Decimal::de_diezmilesimos(c * 100).texto_punto(); }

QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<ImporteExacto>& pesos) {
    QList<std::int64_t> partes(pesos.size(), 0);
    if (pesos.isEmpty()) return partes;
    Entero suma = 0;
    for (const ImporteExacto& p : pesos) suma += p.valor_;
    if (suma == 0) {
        partes[0] = total;
        return partes;
    }
    // Shares of |total| by |weight| / |sum|; the sign comes back at the end.
    const bool negativo = (total < 0) != (suma < 0);
    const Entero t = total < 0 ? -Entero(total) : Entero(total);
    const Entero s = suma < 0 ? -suma : suma;
    QList<std::pair<long double, qsizetype>> restos;
    std::int64_t repartido = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i) {
        const Entero w = (pesos[i].valor_ < 0) == (suma < 0) ? (pesos[i].valor_ < 0 ? -pesos[i].valor_ : pesos[i].valor_) : 0;
        Entero producto = 0;
        std::int64_t parte = 0;
        long double resto = 0;
        if (!__builtin_mul_overflow(t, w, &producto)) {
            parte = static_cast<std::int64_t>(producto / s);
            resto = static_cast<long double>(producto % s) / static_cast<long double>(s);
        } else {
            const long double exacta = static_cast<long double>(t) * static_cast<long double>(w) / static_cast<long double>(s);
            parte = static_cast<std::int64_t>(exacta);
            resto = exacta - static_cast<long double>(parte);
        }
        partes[i] = parte;
        repartido += parte;
        restos.append({resto, i});
    }
    std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::int64_t falta = static_cast<std::int64_t>(t) - repartido, k = 0; falta > 0; --falta, ++k) ++partes[restos[k % restos.size()].second];
    if (negativo)
        for (std::int64_t& p : partes) p = -p;
    return partes;
}

}  // namespace Numeros
