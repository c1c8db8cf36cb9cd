#pragma once
// An exact amount of money: a 64-bit count of ten-thousandths. Box texts are read digit by
// digit, never through double, so sums of amounts never drift (0.1 + 0.2 is 0.3).
// - leer: a box's regional text ("1200,61", "-1000", " +0,5 "); more than four decimals
//   round half away from zero; anything else, or a value out of range, is not a number;
// - leer_punto: the same with a decimal point, the form the store keeps ("1200.61");
// - texto / texto_punto: plain number text, no grouping and no trailing zeros ("1200,61",
//   "-1000", "0"), with the regional separator for boxes, grids and messages, or with a
//   decimal point for the store;
// - sums, differences and comparisons are integer ones; a sum out of range throws.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace Numeros {

class Decimal {
public:
    static constexpr std::int64_t kEscala = 10000;  // ten-thousandths in a unit
    static constexpr int kDecimales = 4;            // the decimals an amount keeps

    constexpr Decimal() = default;
    static constexpr Decimal de_diezmilesimos(std::int64_t cantidad) { return Decimal(cantidad); }
    static constexpr Decimal de_enteros(std::int32_t unidades) { return Decimal(std::int64_t{unidades} * kEscala); }

    static std::optional<Decimal> leer(const QString& texto);
    static std::optional<Decimal> leer_punto(const QString& texto);

    QString texto() const;
    QString texto_punto() const;

    constexpr std::int64_t diezmilesimos() const { return cantidad_; }
    constexpr bool es_cero() const { return cantidad_ == 0; }

    Decimal operator+(Decimal otro) const;  // throws ErrorBrisolvek(kDesbordamiento) out of range
    Decimal operator-(Decimal otro) const;  // likewise
    Decimal operator-() const;              // likewise for the least value
    Decimal& operator+=(Decimal otro) { return *this = *this + otro; }
    Decimal& operator-=(Decimal otro) { return *this = *this - otro; }

    constexpr auto operator<=>(const Decimal&) const = default;

    // The error number of a result out of range.
    static constexpr long kDesbordamiento = 6;

private:
    constexpr explicit Decimal(std::int64_t cantidad) : cantidad_(cantidad) {}
    std::int64_t cantidad_ = 0;
};

}  // namespace Numeros
