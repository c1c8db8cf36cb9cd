// Exact amounts: regional box texts, store texts, rounding, range and integer sums.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <random>
#include <limits>
#include <string>

#include "core/decimal_exacto.h"
#include "core/errores.h"

using Numeros::Decimal;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

Decimal de(const char* texto_punto) {
    const auto d = Decimal::leer_punto(QString::fromLatin1(texto_punto));
    EXPECT_TRUE(d.has_value()) << texto_punto;
    return d.value_or(Decimal());
}

}  // namespace

// Box texts under es_AR (decimal comma); "" in texto means not a number.
TEST(DecimalExacto, LeeElTextoRegionalDeUnaCaja) {
    struct Caso { const char* entrada; bool numero; std::int64_t diezmilesimos; const char* texto; };
    const Caso casos[] = {
        {"1200,61", true, 12006100, "1200,61"},   {"-1000", true, -10000000, "-1000"},
        {"0", true, 0, "0"},                      {"-0", true, 0, "0"},
        {"+7", true, 70000, "7"},                 {" 12,5 ", true, 125000, "12,5"},
        {",5", true, 5000, "0,5"},                {"5,", true, 50000, "5"},
        {"0,0001", true, 1, "0,0001"},            {"-0,0001", true, -1, "-0,0001"},
        {"007,10", true, 71000, "7,1"},           {"1000,5000", true, 10005000, "1000,5"},
        // More than four decimals: half away from zero, decided on the fifth.
        {"0,00005", true, 1, "0,0001"},           {"-0,00005", true, -1, "-0,0001"},
        {"0,000049999", true, 0, "0"},            {"-0,00004", true, 0, "0"},
        {"2,67455", true, 26746, "2,6746"},       {"2,67454999", true, 26745, "2,6745"},
        {"9999,99995", true, 100000000, "10000"}, {"-9999,99995", true, -100000000, "-10000"},
        // Not numbers: the point is not the regional separator; no grouping, exponent or blanks inside.
        {"", false, 0, ""},        {" ", false, 0, ""},      {"-", false, 0, ""},      {",", false, 0, ""},
        {"1.200,61", false, 0, ""}, {"1200.61", false, 0, ""}, {"1,2,3", false, 0, ""}, {"1,5E2", false, 0, ""},
        {"12 5", false, 0, ""},    {"--1", false, 0, ""},    {"+-1", false, 0, ""},    {"abc", false, 0, ""},
        {"1a", false, 0, ""},      {"١٢", false, 0, ""},
    };
    for (const Caso& c : casos) {
        const auto d = Decimal::leer(QString::fromUtf8(c.entrada));
        ASSERT_EQ(d.has_value(), c.numero) << c.entrada;
        if (!d) continue;
        EXPECT_EQ(d->diezmilesimos(), c.diezmilesimos) << c.entrada;
        EXPECT_EQ(d->texto(), QString::fromLatin1(c.texto)) << c.entrada;
    }
}

// The store keeps a decimal point whatever the regional settings.
TEST(DecimalExacto, TextoDelAlmacenConPuntoDecimal) {
    struct Caso { const char* entrada; bool numero; const char* punto; const char* regional; };
    const Caso casos[] = {
        {"1200.61", true, "1200.61", "1200,61"}, {"-1000", true, "-1000", "-1000"},
        {"-400.5", true, "-400.5", "-400,5"},    {"0.3", true, "0.3", "0,3"},
        {"0.12345", true, "0.1235", "0,1235"},   {"10.0000", true, "10", "10"},
        {"1200,61", false, "", ""},              {"1e3", false, "", ""},
    };
    for (const Caso& c : casos) {
        const auto d = Decimal::leer_punto(QString::fromLatin1(c.entrada));
        ASSERT_EQ(d.has_value(), c.numero) << c.entrada;
        if (!d) continue;
        EXPECT_EQ(d->texto_punto(), QString::fromLatin1(c.punto)) << c.entrada;
        EXPECT_EQ(d->texto(), QString::fromLatin1(c.regional)) << c.entrada;
        EXPECT_EQ(Decimal::leer_punto(d->texto_punto()), d) << c.entrada;
        EXPECT_EQ(Decimal::leer(d->texto()), d) << c.entrada;
    }
}

// The whole 64-bit range is readable and writable; one ten-thousandth beyond it is not a number.
TEST(DecimalExacto, RangoDeSesentaYCuatroBits) {
    struct Caso { const char* entrada; bool numero; std::int64_t diezmilesimos; };
    const Caso casos[] = {
        {"922337203685477.5807", true, kMax},     {"-922337203685477.5808", true, kMin},
        {"922337203685477.58074", true, kMax},    {"-922337203685477.58075", true, kMin},
        {"-922337203685477.58085", false, 0},
        {"922337203685477.5808", false, 0},       {"922337203685477.58075", false, 0},
        {"-922337203685477.5809", false, 0},      {"922337203685478", false, 0},
        {"99999999999999999999", false, 0},       {"00000000000000000000001.5", true, 15000},
    };
    for (const Caso& c : casos) {
        const auto d = Decimal::leer_punto(QString::fromLatin1(c.entrada));
        ASSERT_EQ(d.has_value(), c.numero) << c.entrada;
        if (d) {
            EXPECT_EQ(d->diezmilesimos(), c.diezmilesimos) << c.entrada;
        }
    }
    EXPECT_EQ(Decimal::de_diezmilesimos(kMax).texto_punto(), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(Decimal::de_diezmilesimos(kMin).texto_punto(), QStringLiteral("-922337203685477.5808"));
}

TEST(DecimalExacto, SumaYComparaComoEnteros) {
    EXPECT_EQ(de("0.1") + de("0.2"), de("0.3"));
    EXPECT_EQ((de("0.1") + de("0.2")).texto_punto(), QStringLiteral("0.3"));
    // An invoice: net + VAT + other taxes - discounts.
    const Decimal total = de("1000.50") + de("210.11") + de("0") - de("10");
    EXPECT_EQ(total, de("1200.61"));
    EXPECT_EQ(total.texto_punto(), QStringLiteral("1200.61"));
    EXPECT_EQ(de("1000.50") + de("210.11") + de("10"), de("1220.61"));

    // Owed amount: the total plus its payments stored as negatives.
    Decimal debe = de("0.3");
    debe += -de("0.1");
    debe += -de("0.2");
    EXPECT_TRUE(debe.es_cero());
    EXPECT_EQ(de("1200.61") - de("1200.6"), Decimal::de_diezmilesimos(100));

    EXPECT_LT(de("-1000"), de("0"));
    EXPECT_LT(de("300"), de("300.0001"));
    EXPECT_GT(de("0.0001"), Decimal());
    EXPECT_EQ(de("300"), Decimal::de_enteros(300));
    EXPECT_NE(de("300"), de("-300"));
}

TEST(DecimalExacto, UnResultadoFueraDeRangoEsUnError) {
    const Decimal maximo = Decimal::de_diezmilesimos(kMax);
    const Decimal minimo = Decimal::de_diezmilesimos(kMin);
    const Decimal uno = Decimal::de_diezmilesimos(1);
    auto numeroDelError = [](auto&& operacion) {
        try {
            operacion();
        } catch (const ErrorBrisolvek& e) {
            return e.numero();
        }
        return 0L;
    };
    EXPECT_EQ(numeroDelError([&] { (void)(maximo + uno); }), Decimal::kDesbordamiento);
    EXPECT_EQ(numeroDelError([&] { (void)(minimo - uno); }), Decimal::kDesbordamiento);
    EXPECT_EQ(numeroDelError([&] { (void)-minimo; }), Decimal::kDesbordamiento);
    EXPECT_EQ((maximo - uno + uno), maximo);
    EXPECT_EQ(-maximo - uno, minimo);
}

// Money figures: read with every digit their texts carry, worked exactly and rounded once,
// to cents, half away from zero. Expected figures worked by hand.
namespace {

using Numeros::Importe;

Importe figura(const char* texto) {
    const auto i = Importe::leer(QString::fromUtf8(texto));
    EXPECT_TRUE(i.has_value()) << texto;
    return i.value_or(Importe());
}

long numero_del_error(const std::function<void()>& operacion) {
    try {
        operacion();
    } catch (const ErrorBrisolvek& e) {
        return e.numero();
    }
    return 0L;
}

}  // namespace

// a × b, then the surcharge and the discount: the exact figure and what it charges. Every row
// is read in the regional form and with a point, to the same figure.
TEST(Importe, SeRedondeaUnaVezACentavosLejosDelCero) {
    struct Caso { const char* a; const char* b; const char* recargo; const char* descuento; const char* exacto; std::int64_t centavos; };
    const Caso casos[] = {
        {"12,5", "8388,41", "0", "0", "104855,125", 10485513},  // an exact half goes up
        {"0,333", "10,01", "0", "0", "3,33333", 333},
        {"1,5", "1230", "0", "0", "1845", 184500},
        {"3", "33,33", "0", "0", "99,99", 9999},
        {"0,5", "6,6699", "0", "0", "3,33495", 333},        // 3,335 at four decimals would round up
        {"-1", "100,005", "0", "0", "-100,005", -10001},    // away from zero below zero too
        {"1,5E-05", "1000", "0", "0", "0,015", 2},          // E notation of a tiny double's text
        {"1", "1232,245", "0", "0", "1232,245", 123225},
        {"1449,7", "1", "0", "15", "1232,245", 123225},
        {"100,05", "1", "0", "50", "50,025", 5003},
        {"99,99", "1", "10", "0", "109,989", 10999},
        {"10,125", "1", "0", "0", "10,125", 1013},
        {"-10,125", "1", "0", "0", "-10,125", -1013},
        {"3,33333", "1", "0", "0", "3,33333", 333},
        {"1638,72", "1", "10", "5", "1712,4624", 171246},
        {"0,004999999999", "1", "0", "0", "0,004999999999", 0},
        {"0,0000000000005", "1", "0", "0", "0,000000000001", 0},  // past the twelfth decimal: half away from zero
        {"1E-11", "1", "0", "0", "0,00000000001", 0},
        {"123456789012,345", "1", "0", "0", "123456789012,345", 12345678901235},
        {"1353", "1", "10,5", "0", "1495,065", 149507},
        // Digits past the ninth decimal decide the half cent: 0,004999999999 is not 0,005.
        {"0,000001", "4999,999999", "0", "0", "0,004999999999", 0},
        {"-0,000001", "4999,999999", "0", "0", "-0,004999999999", 0},
        {"0,000001", "0,0000005", "0", "0", "0,000000000001", 0},  // the product's one rounding
        // A price up to 10^9 by a quantity up to 10^5.
        {"1000000000", "100000", "0", "0", "100000000000000", 10000000000000000},
        {"999999999,999999999999", "99999,999999999999", "0", "0", "99999999999999,9989999", 10000000000000000},
        {"123456789,123456789123", "-98765,4321", "0", "0", "-12193263123456,790023411675", -1219326312345679},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " × " + c.b + " +" + c.recargo + "% −" + c.descuento + "%");
        const Importe producto = figura(c.a) * figura(c.b);
        const auto punto = [](const char* texto) { return Importe::leer_punto(QString::fromUtf8(texto).replace(QLatin1Char(','), QLatin1Char('.'))); };
        EXPECT_EQ(punto(c.a), figura(c.a));
        EXPECT_EQ(punto(c.b), figura(c.b));
        Importe exacto;
        const std::int64_t cobrado = Numeros::total_con_recargo_y_descuento(producto, figura(c.descuento), figura(c.recargo), &exacto);
        EXPECT_EQ(exacto.texto(), QString::fromUtf8(c.exacto));
        EXPECT_EQ(exacto.centavos(), c.centavos);
        EXPECT_EQ(cobrado, c.centavos);
    }
    // A sum of line totals rounds once: 0,005 + 0,005 is one cent, not two.
    EXPECT_EQ((figura("0,005") + figura("0,005")).a_centavos().texto_dinero(), QStringLiteral("0,01"));
    EXPECT_EQ((figura("0,004") + figura("0,004")).a_centavos().texto_dinero(), QStringLiteral("0,01"));
    EXPECT_EQ(figura("1845").a_centavos().texto_dinero(), QStringLiteral("1845,00"));
    // A surcharge of 10,5 % on 1353: 1353 × 1,105 = 1495,065.
    const Importe recargo = Importe::de_enteros(1) + figura("10,5").por_ciento();
    EXPECT_EQ((figura("1353") * recargo).a_centavos().texto_dinero(), QStringLiteral("1495,07"));
    EXPECT_EQ(figura("1353").con_porcentaje(figura("10,5")), figura("1353") * recargo);
    // A double as a person sees it: 8388.41 × 12.5 carries binary noise, its 15 digits do not.
    EXPECT_EQ(Importe::de_double(8388.41 * 12.5).a_centavos().texto_dinero(), QStringLiteral("104855,13"));
    EXPECT_EQ(Importe::de_double(1.0 / 3).texto(), QStringLiteral("0,333333333333"));
    EXPECT_EQ(Numeros::centavos(1449.7 * 0.85), 123225);
    EXPECT_EQ(Numeros::centavos(1232.2449999999999), 123225);
    EXPECT_EQ(Numeros::centavos(-0.125), -13);
    EXPECT_EQ(figura("1232,245").a_double(), 1232.245);
    // Rounding to the decimals of a price (the shop's rounding gives 0 to 3).
    EXPECT_EQ(figura("123,4").redondeado(2), figura("123,40").redondeado(2));
    EXPECT_EQ(figura("1844,5").redondeado(0).texto(), QStringLiteral("1845"));
    EXPECT_EQ(figura("-2,5").redondeado(0).texto(), QStringLiteral("-3"));
    EXPECT_EQ(figura("2,6745").redondeado(3).texto(), QStringLiteral("2,675"));
    EXPECT_EQ(Decimal::de_diezmilesimos(-5000).texto_dinero(), QStringLiteral("-0,50"));
    EXPECT_EQ(Decimal::de_diezmilesimos(-49).texto_dinero(), QStringLiteral("0,00"));
    EXPECT_EQ(Numeros::texto_centavos_punto(10999), QStringLiteral("109.99"));
    EXPECT_EQ(Numeros::texto_centavos_punto(100000), QStringLiteral("1000"));
    EXPECT_EQ(Numeros::texto_centavos(-50), QStringLiteral("-0,5"));
    // Texts that are not numbers.
    for (const char* texto : {"", "-", "1.5", "1,5E", "1,5E+", "abc", "1 5", "1,2,3", "1E999", "E5", "1,5E2,5"})
        EXPECT_FALSE(Importe::leer(QString::fromUtf8(texto)).has_value()) << texto;
    EXPECT_EQ(Importe::leer_punto(QStringLiteral("1.5"))->texto(), QStringLiteral("1,5"));
    EXPECT_FALSE(Importe::leer_punto(QStringLiteral("1.2.3")));
}

// The range: less than 10^26 in magnitude, read to the twelfth decimal; E notation as a
// double's text writes it; a result beyond it is an error, never a wrapped figure.
TEST(Importe, RangoYNotacionE) {
    struct Caso { const char* entrada; bool numero; const char* texto; };
    const Caso casos[] = {
        {"99999999999999999999999999,999999999999", true, "99999999999999999999999999,999999999999"},
        {"-99999999999999999999999999,999999999999", true, "-99999999999999999999999999,999999999999"},
        {"99999999999999999999999999,9999999999994", true, "99999999999999999999999999,999999999999"},
        {"99999999999999999999999999,9999999999995", false, ""},
        {"100000000000000000000000000", false, ""},
        {"-100000000000000000000000000", false, ""},
        {"0,000000000001", true, "0,000000000001"},
        {"-0,0000000000005", true, "-0,000000000001"},
        {"0,00000000000049", true, "0"},
        {"1000000000000000", true, "1000000000000000"},
        {"1,2345E+3", true, "1234,5"},
        {"-2,5e2", true, "-250"},
        {"9,99E25", true, "99900000000000000000000000"},
        {"1E26", false, ""},
        {"5E-13", true, "0,000000000001"},
        {"4,9E-13", true, "0"},
        {"0E400", true, "0"},
        {"1E-401", false, ""},
    };
    for (const Caso& c : casos) {
        const auto i = Importe::leer(QString::fromUtf8(c.entrada));
        ASSERT_EQ(i.has_value(), c.numero) << c.entrada;
        if (!i) continue;
        EXPECT_EQ(i->texto(), QString::fromUtf8(c.texto)) << c.entrada;
        EXPECT_EQ(Importe::leer(i->texto()), i) << c.entrada;
    }
    const Importe maximo = figura("99999999999999999999999999,999999999999");
    const Importe minimo = figura("-99999999999999999999999999,999999999999");
    const Importe pizca = figura("0,000000000001");
    const Importe trece = figura("10000000000000");
    const struct {
        const char* nombre;
        std::function<void()> operacion;
    } desbordes[] = {
        {"máximo + pizca", [&] { (void)(maximo + pizca); }},
        {"mínimo − pizca", [&] { (void)(minimo - pizca); }},
        {"10^13 × 10^13", [&] { (void)(trece * trece); }},
        {"máximo × −1,000000000001", [&] { (void)(maximo * figura("-1,000000000001")); }},
        {"máximo × 3 / 2", [&] { (void)maximo.por_fraccion(3, 2); }},
        {"dividir por cero", [&] { (void)pizca.por_fraccion(1, 0); }},
        {"centavos fuera de 64 bits", [&] { (void)maximo.centavos(); }},
        {"centavos del mínimo", [&] { (void)minimo.a_centavos(); }},
        {"un double de 10^26", [] { (void)Importe::de_double(1e26); }},
        {"la base de una tasa sin límite", [] { (void)Numeros::base_sin_iva(100, std::numeric_limits<std::int64_t>::max()); }},
    };
    for (const auto& d : desbordes) EXPECT_EQ(numero_del_error(d.operacion), Decimal::kDesbordamiento) << d.nombre;
    // Just inside the range: no intermediate step overflows.
    EXPECT_EQ((figura("9999999999999") * figura("9999999999999,99")).texto(), QStringLiteral("99999999999989900000000000,01"));
    EXPECT_EQ((trece * figura("9999999999999,99")).texto(), QStringLiteral("99999999999999900000000000"));
    EXPECT_EQ(maximo - pizca + pizca, maximo);
    EXPECT_EQ(minimo * figura("-1"), maximo);
    EXPECT_TRUE((maximo + minimo).es_cero());
    EXPECT_TRUE(minimo.negativo());
    EXPECT_EQ(Importe::de_double(9.99e25), figura("9,99E25"));
    EXPECT_TRUE(Importe::de_double(std::numeric_limits<double>::quiet_NaN()).es_cero());
    EXPECT_EQ(Importe(Decimal::de_diezmilesimos(kMax)).texto(), QStringLiteral("922337203685477,5807"));
    EXPECT_EQ(Importe(Decimal::de_diezmilesimos(kMin)).a_centavos(), Decimal::de_diezmilesimos(kMin + 8));
}

// × cantidad / divisor, exact to twelve decimals, one rounding half away from zero.
TEST(Importe, PorFraccion) {
    const struct {
        const char* valor;
        std::int64_t cantidad, divisor;
        const char* texto;
    } casos[] = {
        {"1000", 1, 3, "333,333333333333"},
        {"2", 1, 3, "0,666666666667"},
        {"-2", 1, 3, "-0,666666666667"},
        {"2", -1, 3, "-0,666666666667"},
        {"1", -1, -8, "0,125"},
        {"121", 10000, 12100, "100"},
        {"0,000000000001", 1, 2, "0,000000000001"},
        {"-0,000000000001", 1, 2, "-0,000000000001"},
        {"0,000000000001", 1, 3, "0"},
        {"99999999999999999999999999", 2, 3, "66666666666666666666666666"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(figura(c.valor).por_fraccion(c.cantidad, c.divisor).texto(), QString::fromUtf8(c.texto))
            << c.valor << " × " << c.cantidad << " / " << c.divisor;
}

TEST(Importe, RepartirCentavosSumaElTotal) {
    const auto pesos = [](std::initializer_list<const char*> textos) {
        QList<Importe> p;
        for (const char* t : textos) p << Importe::leer_punto(QString::fromLatin1(t)).value_or(Importe());
        return p;
    };
    const struct {
        const char* nombre;
        std::int64_t total;
        QList<Importe> pesos;
        QList<std::int64_t> partes;
    } casos[] = {
        {"una línea lleva todo", 123225, pesos({"1449.7"}), {123225}},
        {"los restos mayores llevan los centavos", 29963, pesos({"242", "110.5"}), {20570, 9393}},
        {"tres iguales", 100, pesos({"1", "1", "1"}), {34, 33, 33}},
        {"negativo", -29963, pesos({"242", "110.5"}), {-20570, -9393}},
        {"sin pesos", 500, pesos({"0", "0"}), {500, 0}},
        {"un peso en cero", 1000, pesos({"0", "10"}), {0, 1000}},
        {"un peso de otro signo que la suma", 1000, pesos({"3", "-1"}), {1000, 0}},
        {"de otro signo, con total negativo", -800, pesos({"-1", "1000", "-199.99"}), {0, -800, 0}},
        {"pesos negativos", -100, pesos({"-1", "-1"}), {-50, -50}},
        {"pesos negativos, total positivo", 100, pesos({"-3", "-1"}), {75, 25}},
        {"el menor total", std::numeric_limits<std::int64_t>::min(), pesos({"1", "0"}), {std::numeric_limits<std::int64_t>::min(), 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Numeros::repartir_centavos(c.total, c.pesos), c.partes);
    }
}

// A double becomes the amount its 15 significant digits show, and an amount becomes the
// double nearest to it: both as the C++ library writes and reads those digits.
TEST(Importe, DeYADoubleComoLosDigitosQueSeMuestran) {
    std::mt19937_64 azar(16122025);
    for (int i = 0; i < 50000; ++i) {
        // Values from 1000 up to 10^13 (their 15 digits need no more than twelve decimals),
        // half of them whole cents as prices are.
        const double escala = std::pow(10.0, double(3 + azar() % 10));
        double valor = (1 + double(azar() % 1000000007) / 1000000007.0 * 9) * escala;
        if (i % 2) valor = std::round(valor * 100) / 100;
        if (i % 5 == 0) valor = -valor;
        char quince[64];
        char* const fin = std::to_chars(quince, quince + sizeof quince - 1, valor, std::chars_format::scientific, 14).ptr;
        *fin = '\0';
        double esperado = 0;
        std::from_chars(quince, fin, esperado);
        const Importe importe = Importe::de_double(valor);
        ASSERT_EQ(importe.a_double(), esperado) << std::setprecision(17) << valor << " " << quince;
        // The amount's own text reads back as the same double.
        bool ok = false;
        const double leido = importe.texto().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(leido, esperado) << quince;
    }
    // Amounts past 2^53 units of their last decimal.
    for (const char* texto : {"9007199254,740993", "123456789012,345678901", "-98765432109876,5", "0,000000000001"}) {
        const Importe importe = figura(texto);
        EXPECT_EQ(importe.a_double(), QString::fromUtf8(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()) << texto;
    }
}

// A figure with a fixed number of decimals, as a column's money format shows it: every digit
// of a total beyond what a double holds, halves away from zero, either sign.
TEST(Importe, TextoConDecimalesFijos) {
    const struct {
        const char* figura;
        int decimales;
        const char* texto;
    } casos[] = {
        {"1999999999999,98", 2, "1999999999999,98"},
        {"99999999999999,00000001", 2, "99999999999999,00"},
        {"12345678901234567,895", 2, "12345678901234567,90"},
        {"2,675", 2, "2,68"},
        {"-2,675", 2, "-2,68"},
        {"-0,004", 2, "0,00"},
        {"7", 2, "7,00"},
        {"7,5", 0, "8"},
        {"0,000000000001", 12, "0,000000000001"},
        {"74831,6500000001", 2, "74831,65"},
    };
    for (const auto& c : casos) EXPECT_EQ(figura(c.figura).texto_fijo(c.decimales), QString::fromUtf8(c.texto)) << c.figura;
}

// The bound on what a price carries, compared exactly: just under 10^12 fits, 10^12 does not.
TEST(Importe, CabeEnUnPrecioSeComparaExacto) {
    const std::pair<const char*, bool> casos[] = {
        {"999999999999,999999999999", true}, {"1000000000000", false}, {"-999999999999,99", true},
        {"-1000000000000", false},           {"0", true},               {"1200000000000,5", false},
    };
    for (const auto& [texto, cabe] : casos) EXPECT_EQ(Numeros::cabe_en_un_precio(figura(texto)), cabe) << texto;
}
