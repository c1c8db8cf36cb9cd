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
#include <QList>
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

// A money total worked exactly, rounded once. Amounts are read from their decimal text
// (a grid cell, a stored figure, a double's plain text of 15 significant digits) and kept
// to twelve decimals; a percentage raises or lowers them exactly; `centavos` is the one
// rounding of every money total: to cents, half away from zero. So a total of 1232,245 is
// 1232,25 wherever it is worked, and binary noise (1232.2449999999999) never decides a half.
class ImporteExacto {
public:
    constexpr ImporteExacto() = default;
    // A regional number text (or with a point); decimals past the twelfth round half away
    // from zero; nullopt when it is not a number or too large (10^15 or more).
    static std::optional<ImporteExacto> leer(const QString& texto);
    static std::optional<ImporteExacto> leer_punto(const QString& texto);
    // A double through its plain text of 15 significant digits (0 when out of range).
    static ImporteExacto de_numero(double valor);
    static ImporteExacto de_centavos(std::int64_t centavos);

    ImporteExacto operator+(const ImporteExacto& otro) const;
    ImporteExacto operator-(const ImporteExacto& otro) const;
    ImporteExacto& operator+=(const ImporteExacto& otro) { return *this = *this + otro; }
    // × (1 + porcentaje / 100), the percentage taken to four decimals.
    ImporteExacto con_porcentaje(double porcentaje) const;
    // × factor, the factor taken through its plain text to six decimals (1,1 × 0,95 is 1,045).
    ImporteExacto por(double factor) const;
    // × cantidad / divisor, exact to twelve decimals (half away from zero past them).
    ImporteExacto por_fraccion(std::int64_t cantidad, std::int64_t divisor) const;

    // The amount rounded to cents, half away from zero.
    std::int64_t centavos() const;
    bool es_cero() const { return valor_ == 0; }
    bool negativo() const { return valor_ < 0; }
    // The exact amount as a double (for weights and comparisons, never for a total).
    double numero() const;
    auto operator<=>(const ImporteExacto&) const = default;

private:
    using Entero = __int128;
    friend QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<ImporteExacto>& pesos);
    constexpr explicit ImporteExacto(Entero valor) : valor_(valor) {}
    Entero valor_ = 0;  // trillionths
};

// The one rounding of money totals, for a figure worked as a double: its plain text of 15
// significant digits to cents, half away from zero.
std::int64_t centavos(double valor);
// Cents as plain number text with the regional separator and no trailing zeros ("109,99",
// "1000", "-0,5"), as the dialog shows a total; texto_centavos_punto with a point.
QString texto_centavos(std::int64_t centavos);
QString texto_centavos_punto(std::int64_t centavos);
// Splits `total` cents over parts in proportion to their weights, each part getting the
// rounded-down share and the cents left going to the largest remainders, so the parts add
// up to the total exactly. Parts with a weight of 0 get 0 (all of it to the first part when
// every weight is 0). A weight of the other sign than their sum counts 0.
QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<ImporteExacto>& pesos);

}  // namespace Numeros
