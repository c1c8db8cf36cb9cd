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
#include <QVariant>
#include <cmath>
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
    // Money as a person reads it: rounded to cents (half away from zero) and written with
    // exactly two decimals and the regional separator ("1845,00", "-0,50").
    QString texto_dinero() const;
    // Rounded to `decimales` (0 to 4), half away from zero.
    Decimal redondeado(int decimales) const;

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

// A money figure while it is worked, before it is charged: twelve decimals, so the digits that
// an amount, a quantity or a percentage carries in its text, and a price split by its VAT rate,
// stay exact. Sums are exact; a product or a fraction keeps twelve decimals (further digits half
// away from zero). The figure becomes money once, rounded to cents half away from zero
// (`a_centavos`, `centavos`): the one rounding of every total a sale shows, charges, stores and
// sends. A result of 10^26 or more in magnitude throws ErrorBrisolvek(Decimal::kDesbordamiento).
class Importe {
public:
    static constexpr int kDecimales = 12;

    constexpr Importe() = default;
    Importe(Decimal d);  // NOLINT: every exact amount is a figure
    static Importe de_enteros(std::int32_t unidades);
    static Importe de_centavos(std::int64_t centavos);
    // A number text in the regional form (a grid cell, a box) or with a decimal point (the
    // store); E notation too, as a double's text writes very small or large values. Digits
    // past the twelfth decimal round half away from zero; nullopt when it is not a number or
    // out of range.
    static std::optional<Importe> leer(const QString& texto);
    static std::optional<Importe> leer_punto(const QString& texto);
    // A double as its plain number text reads (15 significant digits), so binary noise
    // never decides a half; not finite gives 0.
    static Importe de_double(double valor);
    // A double that holds a figure of 10^13 or more (a sum the database worked), whose fifteen
    // digits no longer reach the cents: the shortest text that reads back as that double (up
    // to seventeen digits). Below 10^13, de_double.
    static Importe de_double_completo(double valor);
    // A double as the shortest text that reads back as it (up to seventeen digits), at any size:
    // what the store holds for a figure written as a number. Digits past the twelfth decimal
    // round half away from zero and `exacto`, when given, says whether none was there; nothing
    // when it is not finite or out of range.
    static std::optional<Importe> de_double_corto(double valor, bool* exacto = nullptr);

    Importe operator+(Importe otro) const;
    Importe operator-(Importe otro) const;
    Importe operator*(Importe otro) const;
    Importe& operator+=(Importe otro) { return *this = *this + otro; }
    // The figure divided by 100: a percentage as a fraction.
    Importe por_ciento() const;
    // × (1 + porcentaje / 100).
    Importe con_porcentaje(Importe porcentaje) const;
    // × cantidad / divisor, one rounding at the twelfth decimal.
    Importe por_fraccion(std::int64_t cantidad, std::int64_t divisor) const;

    // Rounded to `decimales` (0 to 4), half away from zero.
    Decimal redondeado(int decimales) const;
    // Rounded to `decimales` (-3 for thousands to 12), an exact half to the even neighbour:
    // the shop's rounding of a unit price, not of money totals.
    Importe redondeado_par(int decimales) const;
    // The figure divided by `divisor`, rounded at the twelfth decimal (half away from zero);
    // `exacto`, when given, says whether nothing was rounded. A divisor of 0 throws
    // ErrorBrisolvek(Decimal::kDesbordamiento).
    Importe dividido(Importe divisor, bool* exacto = nullptr) const;
    // Rounded to `cifras` significant digits (half away from zero).
    Importe con_cifras(int cifras) const;
    Decimal a_centavos() const { return redondeado(2); }
    // The count of cents, rounded half away from zero.
    std::int64_t centavos() const;
    // Plain number text: regional separator, no grouping, no trailing zeros ("2,5", "3,33333").
    QString texto() const;
    // The same with a decimal point, the form the store keeps ("195278166021.2448").
    QString texto_punto() const;
    // Exactly `decimales` decimals (0 to 12), further digits half away from zero, regional
    // separator, no grouping ("2,50", "-0,33").
    QString texto_fijo(int decimales) const;
    // The nearest double (for weights and comparisons, never for a total).
    double a_double() const;
    bool es_cero() const { return cantidad_ == 0; }
    bool negativo() const { return cantidad_ < 0; }

    auto operator<=>(const Importe&) const = default;

private:
    friend QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<Importe>& pesos);
    friend bool cabe_en_un_precio(const Importe& cifra);
    constexpr explicit Importe(__int128 cantidad) : cantidad_(cantidad) {}
    __int128 cantidad_ = 0;  // trillionths
};

// A figure the customer database keeps: its exact text (a decimal point, written beside a
// number column whose double cannot hold every digit) when the row has one, else the column's
// own value: a number as its fifteen digits read (as every release stored it), a text in
// either form. nullopt when neither is a number.
std::optional<Importe> importe_guardado(const QVariant& valor, const QVariant& exacto = QVariant());

// Whether a figure stays below 10^12 in magnitude, compared exactly: the bound on what a
// price carries (kCifrasEnterasMaximas digits before the decimals), for sums and products.
bool cabe_en_un_precio(const Importe& cifra);

// A double's plain text of 15 significant digits to cents, half away from zero.
std::int64_t centavos(double valor);
// Cents as plain number text with the regional separator and no trailing zeros ("109,99",
// "1000", "-0,5"), as the dialog shows a total; texto_centavos_punto with a point.
QString texto_centavos(std::int64_t centavos);
QString texto_centavos_punto(std::int64_t centavos);
// Cents as money a person reads: two decimals, the regional separator ("1845,00", "-0,50").
QString texto_dinero_centavos(std::int64_t centavos);
// The base of an amount (cents) that includes VAT at a rate given in hundredths of a percent
// (2100 for 21 %): the amount over 1 + rate, to the cent, half away from zero. The VAT is the
// amount less it: the rule of the stored sale, the electronic voucher and their documents.
std::int64_t base_sin_iva(std::int64_t centavos, std::int64_t tasa_centesimas);
// A rate in percent as those hundredths (21 → 2100, 10,5 → 1050), to the nearest.
inline std::int64_t centesimas_tasa(double tasa) { return std::llround(tasa * 100); }

// The unit price a document prints beside a line's amount (cents) so that the quantity times
// it gives that amount to the cent (half away from zero): the amount ÷ quantity with the
// fewest decimals from two to four that does, as money with two decimals or as plain number
// text with three or four ("5,887"); at worst with all its twelve decimals. A quantity of 0
// gives the amount itself.
QString texto_precio_unitario(std::int64_t importe, const Importe& cantidad);

// Splits `total` cents over parts in proportion to their weights, each part getting the
// rounded-down share and the cents left going to the largest remainders, so the parts add
// up to the total exactly. Parts with a weight of 0 get 0 (all of it to the first part when
// every weight is 0). A weight of the other sign than their sum counts 0: its part gets 0
// and the others share the whole total. Every part has the total's sign.
QList<std::int64_t> repartir_centavos(std::int64_t total, const QList<Importe>& pesos);

// What a sale charges for the sum of its lines: suma × (1 + recargo/100) × (1 − descuento/100),
// worked exactly and rounded once to cents, half away from zero (recargo and descuento are
// percentages), in cents. `sin_redondear`, when given, receives the figure before that rounding.
std::int64_t total_con_recargo_y_descuento(Importe suma, Importe descuento, Importe recargo, Importe* sin_redondear = nullptr);

}  // namespace Numeros
