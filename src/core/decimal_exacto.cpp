#include "core/decimal_exacto.h"

#include <limits>
#include <string>

#include "core/errores.h"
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

}  // namespace Numeros
