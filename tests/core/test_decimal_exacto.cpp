// Exact amounts: regional box texts, store texts, rounding, range and integer sums.
#include <gtest/gtest.h>

#include <limits>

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

// The one rounding of money totals: worked on exact decimals, to cents, half away from zero.
TEST(ImporteExacto, UnRedondeoDeTotalesAMitadLejosDelCero) {
    using Numeros::ImporteExacto;
    const struct {
        const char* texto;  // with a point
        double recargo, descuento;
        std::int64_t centavos;
    } casos[] = {
        {"1449.7", 0, 15, 123225},    {"100.05", 0, 50, 5003},    {"99.99", 10, 0, 10999},
        {"10.125", 0, 0, 1013},       {"-10.125", 0, 0, -1013},   {"3.33333", 0, 0, 333},
        {"1638.72", 10, 5, 171246},   {"0.004999999999", 0, 0, 0}, {"0.0000000000005", 0, 0, 0},
        {"1E-11", 0, 0, 0},           {"123456789012.345", 0, 0, 12345678901235},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto v = ImporteExacto::leer_punto(QString::fromLatin1(c.texto));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->con_porcentaje(c.recargo).con_porcentaje(-c.descuento).centavos(), c.centavos);
    }
    // A double's binary noise never decides a half.
    EXPECT_EQ(Numeros::centavos(1449.7 * 0.85), 123225);
    EXPECT_EQ(Numeros::centavos(1232.2449999999999), 123225);
    EXPECT_EQ(Numeros::centavos(-0.125), -13);
    EXPECT_EQ(Numeros::texto_centavos_punto(10999), QStringLiteral("109.99"));
    EXPECT_EQ(Numeros::texto_centavos_punto(100000), QStringLiteral("1000"));
    EXPECT_FALSE(ImporteExacto::leer_punto(QStringLiteral("1.2.3")));
    EXPECT_FALSE(ImporteExacto::leer_punto(QStringLiteral("1000000000000000")));
}

TEST(ImporteExacto, RepartirCentavosSumaElTotal) {
    using Numeros::ImporteExacto;
    const auto pesos = [](std::initializer_list<const char*> textos) {
        QList<ImporteExacto> p;
        for (const char* t : textos) p << ImporteExacto::leer_punto(QString::fromLatin1(t)).value_or(ImporteExacto());
        return p;
    };
    const struct {
        const char* nombre;
        std::int64_t total;
        QList<ImporteExacto> pesos;
        QList<std::int64_t> partes;
    } casos[] = {
        {"una línea lleva todo", 123225, pesos({"1449.7"}), {123225}},
        {"los restos mayores llevan los centavos", 29963, pesos({"242", "110.5"}), {20570, 9393}},
        {"tres iguales", 100, pesos({"1", "1", "1"}), {34, 33, 33}},
        {"negativo", -29963, pesos({"242", "110.5"}), {-20570, -9393}},
        {"sin pesos", 500, pesos({"0", "0"}), {500, 0}},
        {"un peso en cero", 1000, pesos({"0", "10"}), {0, 1000}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Numeros::repartir_centavos(c.total, c.pesos), c.partes);
    }
}
