// Numbers as text and back, against the worked examples the price calculation relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"

using namespace Numeros;

namespace {
// Expected texts are written with "." and compared under the es_AR separator ",".
QString conComa(const char* t) { return QString::fromLatin1(t).replace(QLatin1Char('.'), QLatin1Char(',')); }
}  // namespace

TEST(Numeros, TextoPlanoDeUnDouble) {
    struct Caso { double valor; const char* texto; };
    const Caso casos[] = {
        {0.0, "0"},          {85.5, "85.5"},           {111.15, "111.15"},        {134.4915, "134.4915"},
        {147.94065, "147.94065"}, {-12.5, "-12.5"},   {100.0, "100"},            {1234567.0, "1234567"},
        {0.1 + 0.2, "0.3"},  {1.0 / 3.0, "0.333333333333333"}, {1e16, "1E+16"}, {0.00001, "1E-05"},
        {123456789012345.0, "123456789012345"},
        // Where the plain notation gives way to the exponent, and three-digit exponents.
        {999999999999999.0, "999999999999999"}, {1e15, "1E+15"}, {0.0001, "0.0001"}, {1e100, "1E+100"},
        {-1.5e-300, "-1.5E-300"}, {0.1234567890123456, "0.123456789012346"}, {HUGE_VAL, "inf"},
    };
    for (const Caso& c : casos) EXPECT_EQ(texto_numero(c.valor), conComa(c.texto)) << c.texto;
}

TEST(Numeros, TextoMostradoSinRuidoBinario) {
    struct Caso { double valor; const char* texto; };
    const Caso casos[] = {
        {74831.5500000001, "74831.55"},   {99.9999999999986, "100"},     {-0.30000000000000004, "-0.3"},
        {154141.034832, "154141.034832"}, {1.0 / 3.0, "0.3333333333333"}, {0.0, "0"},
        {134.4915, "134.4915"},           {1e-20, "1E-20"},              {HUGE_VAL, "inf"},
    };
    for (const Caso& c : casos) EXPECT_EQ(texto_mostrado(c.valor), conComa(c.texto)) << c.texto;
}

TEST(Numeros, RedondeoAlParMasCercano) {
    struct Caso { double valor; int decimales; double esperado; };
    const Caso casos[] = {
        {2.5, 0, 2},         {3.5, 0, 4},          {-2.5, 0, -2},       {0.125, 2, 0.12},  {0.375, 2, 0.38},
        {134.4915, 2, 134.49}, {111.1487603, 2, 111.15}, {147.94065, 2, 147.94}, {85.5, 2, 85.5}, {10.00599999, 2, 10.01},
        {9.99500001, 2, 10.0}, {12.5 / 5, 0, 2},   {17.6 / 5, 0, 4},    {2.6, 0, 3},       {1234.5678, 3, 1234.568},
        {1234.5678, -2, 1200}, {1.23456789, 7, 1.2345679}, {125.0, -1, 120},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(redondear(c.valor, c.decimales), c.esperado) << c.valor << " " << c.decimales;
}

TEST(Numeros, FormatoFijoRedondeaLejosDelCero) {
    struct Caso { double valor; int decimales; const char* texto; };
    const Caso casos[] = {
        {12.3456, 3, "12.346"}, {10.0, 2, "10.00"},  {10.01, 2, "10.01"},  {2.5, 0, "3"},        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},     {2.675, 2, "2.68"},  {0.004, 2, "0.00"},   {-0.004, 2, "0.00"},  {0.005, 2, "0.01"},
        {99.995, 2, "100.00"},  {0.0, 3, "0.000"},   {1234567.891, 1, "1234567.9"}, {14.0, 0, "14"}, {0.5, 0, "1"},
        {0.05, 0, "0"},         {-134.49, 2, "-134.49"},
        // Carries across the point, leading zeros, 15 significant digits first, huge values.
        {0.0005, 3, "0.001"},   {0.00049, 3, "0.000"}, {999.9996, 3, "1000.000"}, {-9.995, 2, "-10.00"},
        {1e20, 2, "100000000000000000000.00"},         {123456789012345678.0, 0, "123456789012346000"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(formato_fijo(c.valor, c.decimales), conComa(c.texto)) << c.texto;
        // Its number, as a machine-read file takes it: exactly the text's, a minus zero shown as zero.
        const double numero = valor_fijo(c.valor, c.decimales);
        EXPECT_EQ(numero, QString::fromLatin1(c.texto).toDouble()) << c.texto;
        EXPECT_FALSE(std::signbit(numero) && numero == 0) << c.texto;
    }
}

TEST(Numeros, ValLeeElNumeroDelPrincipio) {
    struct Caso { const char* texto; double valor; };
    const Caso casos[] = {
        {"", 0},       {"abc", 0},     {"12", 12},      {"  12.5kg", 12.5}, {"-3.25", -3.25}, {"1 2 3", 123},
        {"12,5", 12},  {"1.2.3", 1.2}, {"1e3", 1000},   {"2E-2x", 0.02},    {".5", 0.5},      {"+7", 7},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(val(QString::fromLatin1(c.texto)), c.valor) << c.texto;
}

TEST(Numeros, TextoRegionalANumero) {
    struct Caso { const char* texto; bool numerico; double valor; };
    const Caso casos[] = {
        {"21", true, 21},      {"10,5", true, 10.5}, {" -3,25 ", true, -3.25}, {",5", true, 0.5}, {"1,5E2", true, 150},
        {"", false, 0},        {"abc", false, 0},    {"1,2,3", false, 0},      {"10.5", false, 0}, {"-", false, 0},
    };
    for (const Caso& c : casos) {
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(es_numerico(t), c.numerico) << c.texto;
        EXPECT_DOUBLE_EQ(a_numero_o_cero(t), c.valor) << c.texto;
        if (c.numerico) EXPECT_DOUBLE_EQ(a_numero(t), c.valor) << c.texto;
        else {
            try {
                a_numero(t);
                ADD_FAILURE() << "no error for " << c.texto;
            } catch (const ErrorBrisolvek& e) {
                EXPECT_EQ(e.numero(), ErrorBrisolvek::kConversion);
            }
        }
    }
}

// The shape of a number in the regional format: an optional sign, digits with the decimal
// comma anywhere but alone, an optional exponent with digits; blanks around are allowed,
// nothing else is.
TEST(Numeros, FormaDeUnNumeroRegional) {
    struct Caso { const char* texto; bool numerico; };
    const Caso casos[] = {
        {"0", true},      {"+7", true},      {"-,5", true},     {"1,", true},       {"007,250", true},
        {"2e5", true},    {"2E+05", true},   {",5e-3", true},   {"1,e2", true},     {"\t 5\n", true},
        {",", false},     {"+", false},      {"+,", false},     {"+-1", false},     {"--1", false},
        {"1e", false},    {"1e+", false},    {"e5", false},     {",e5", false},     {"1e2,5", false},
        {"1e2e3", false}, {"1 2", false},    {"1,5 e2", false}, {"1,,5", false},    {"1,5,", false},
        {"0x10", false},  {"inf", false},    {"nan", false},    {"1_000", false},   {"5-", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(es_numerico(QString::fromLatin1(c.texto)), c.numerico) << c.texto;
    // Only the digits 0 to 9 are digits: those of other scripts, other numerals and half of a
    // character outside the basic plane are not.
    const QChar mitad(char16_t(0xD835));
    for (const QString& t : {QString::fromUtf16(u"\u0663\u0665"), QString::fromUtf16(u"1,\u0968"), QString::fromUtf16(u"\uFF11"),
                             QString::fromUtf16(u"\U0001D7CF"), QString::fromUtf16(u"\u00B2"), QString::fromUtf16(u"\u2167"),
                             QString::fromUtf16(u"\u00BD"), QString(mitad), QStringLiteral("1") + mitad})
        EXPECT_FALSE(es_numerico(t)) << t.toStdString();
}

// A number's text reads as the double nearest to it, exactly, up to the limits of the type:
// beyond the largest it is infinite, below the smallest 0.
TEST(Numeros, SeLeeElDoubleMasCercano) {
    struct Caso {
        const char* texto;
        double valor;
    };
    const double infinito = std::numeric_limits<double>::infinity();
    const Caso casos[] = {
        {"0,1", 0.1},
        {"0,30000000000000004", 0.30000000000000004},
        {"9007199254740993", 9007199254740992.0},
        {"1E23", 1e23},
        {"+,5e2", 50},
        {"-0", -0.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"4,9E-324", 4.9e-324},
        {"1,7976931348623157E308", 1.7976931348623157e308},
        {"1E400", infinito},
        {"-1E400", -infinito},
        {"2E-324", 0},
        {"0,000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 1e-84},
    };
    for (const Caso& c : casos) {
        const double leido = a_numero(QString::fromLatin1(c.texto));
        EXPECT_EQ(leido, c.valor) << c.texto;
        EXPECT_EQ(std::signbit(leido), std::signbit(c.valor)) << c.texto;
    }
}

TEST(Numeros, ElTextoDeUnNumeroSeLeeIgual) {
    for (double v : {85.5, 134.4915, -0.001, 1e-7, 123456.789, 1.0 / 7.0}) {
        EXPECT_NEAR(a_numero(texto_numero(v)), v, std::fabs(v) * 1e-14) << v;
        EXPECT_EQ(texto_sql(v).contains(QLatin1Char(',')), false) << v;
        EXPECT_NEAR(val(texto_sql(v)), v, std::fabs(v) * 1e-14) << v;
    }
}

// Money set beside other money in a message: its thousands grouped by the other separator,
// never the sign nor the decimals.
TEST(Numeros, DineroConMiles) {
    const struct {
        double valor;
        const char* es_ar;
        const char* con_punto;
    } casos[] = {
        {0.0, "0,00", "0.00"},           {999.995, "1.000,00", "1,000.00"},      {124907.1, "124.907,10", "124,907.10"},
        {-1000, "-1.000,00", "-1,000.00"}, {-100, "-100,00", "-100.00"},         {1234567.891, "1.234.567,89", "1,234,567.89"},
        {19832.35, "19.832,35", "19,832.35"},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_dinero_con_miles(c.valor), QString::fromLatin1(c.es_ar)) << c.es_ar;
    Regional::Formatos punto = Regional::es_AR();
    punto.separador_decimal = QLatin1Char('.');
    Regional::fijar(punto);
    for (const auto& c : casos) EXPECT_EQ(texto_dinero_con_miles(c.valor), QString::fromLatin1(c.con_punto)) << c.con_punto;
    Regional::fijar(Regional::es_AR());
}

TEST(Numeros, SeparadorDelSistemaPunto) {
    Regional::Formatos punto = Regional::es_AR();
    punto.separador_decimal = QLatin1Char('.');
    Regional::fijar(punto);
    EXPECT_EQ(texto_numero(85.5), QStringLiteral("85.5"));
    EXPECT_EQ(formato_fijo(134.4915, 2), QStringLiteral("134.49"));
    EXPECT_TRUE(es_numerico(QStringLiteral("10.5")));
    EXPECT_FALSE(es_numerico(QStringLiteral("10,5")));
    Regional::fijar(Regional::es_AR());
    // Back to the comma, the check follows it.
    EXPECT_TRUE(es_numerico(QStringLiteral("10,5")));
    EXPECT_FALSE(es_numerico(QStringLiteral("10.5")));
    EXPECT_DOUBLE_EQ(a_numero(QStringLiteral("10,5")), 10.5);
}

// What a person types or pastes into an amount box: the number meant, or why it is none.
TEST(Numeros, NumeroEscritoEnUnaCaja) {
    struct Caso {
        const char* texto;
        bool enteros;
        int decimales;
        const char* queda;  // the box's form; nullptr when refused
        double valor;
        const char* motivo;  // part of the refusal
    };
    const Caso casos[] = {
        {"12,5", false, -1, "12,5", 12.5, nullptr},
        {"12.5", false, -1, "12,5", 12.5, nullptr},  // alone where no group fits, the point is the decimal one
        {"1.234", false, -1, "1234", 1234, nullptr},  // where a group fits, it groups thousands
        {"12.500", true, -1, "12500", 12500, nullptr},
        {"0.250", false, -1, "0,25", 0.25, nullptr},  // no group starts with 0
        {"1.2345", false, -1, "1,2345", 1.2345, nullptr},
        {"1.5", true, -1, nullptr, 0, "solo números enteros"},
        {"0.500,5", false, -1, nullptr, 0, "separadores de miles"},
        {" 1.234,56 ", false, -1, "1234,56", 1234.56, nullptr},
        {"1.234.567", false, -1, "1234567", 1234567, nullptr},
        {"1.234.567,5", false, 2, "1234567,5", 1234567.5, nullptr},
        {",5", false, -1, "0,5", 0.5, nullptr},
        {"007", true, -1, "7", 7, nullptr},
        {"12,500", false, 2, "12,5", 12.5, nullptr},  // zeros ending the decimals are no decimals
        {"3,00", true, -1, "3", 3, nullptr},
        {"1,234.56", false, -1, nullptr, 0, "después de la coma decimal"},
        {"1.23,5", false, -1, nullptr, 0, "separadores de miles"},
        {"12.34.5", false, -1, nullptr, 0, "separadores de miles"},
        {"1,2,3", false, -1, nullptr, 0, "más de una coma decimal"},
        {"-5", false, -1, nullptr, 0, "negativo"},
        {"1e20", false, -1, nullptr, 0, "\"e\", que no es parte de un número"},
        {"$ 12", false, -1, nullptr, 0, "\"$\""},
        {"", false, -1, nullptr, 0, "ningún número"},
        {",", false, -1, nullptr, 0, "no tiene dígitos"},
        {"2,5", true, -1, nullptr, 0, "solo números enteros"},
        {"1,234", false, 2, nullptr, 0, "más de 2 decimales"},
        {"0,55", false, 1, nullptr, 0, "más de un decimal"},
        // Twelve digits before the decimals at most: more is a number no price carries.
        {"999.999.999.999,99", false, -1, "999999999999,99", 999999999999.99, nullptr},
        {"000999999999999", true, -1, "999999999999", 999999999999, nullptr},  // leading zeros do not count
        {"1.000.000.000.000", false, -1, nullptr, 0, "más de 12 cifras antes de la coma"},
        {"1000000000000,5", false, -1, nullptr, 0, "más de 12 cifras"},
        {"123456789012345678901234567890", false, -1, nullptr, 0, "ningún precio"},
    };
    for (const Caso& c : casos) {
        const NumeroEscrito n = leer_numero_escrito(QString::fromUtf8(c.texto), c.enteros, c.decimales);
        if (c.queda) {
            EXPECT_TRUE(n.valido()) << c.texto << ": " << n.error.toStdString();
            EXPECT_EQ(n.texto, QString::fromUtf8(c.queda)) << c.texto;
            EXPECT_DOUBLE_EQ(n.valor, c.valor) << c.texto;
        } else {
            EXPECT_FALSE(n.valido()) << c.texto;
            EXPECT_TRUE(n.error.contains(QString::fromUtf8(c.motivo))) << c.texto << ": " << n.error.toStdString();
        }
    }
}

// A number being typed, key by key: whether it can still become a number, or why not.
TEST(Numeros, NumeroAMedioEscribir) {
    const struct {
        const char* texto;
        bool enteros;
        int decimales;
        const char* motivo;  // nullptr: it can still become a number
    } casos[] = {
        {"", false, -1, nullptr},         {"1.", false, -1, nullptr},       {"1.23", false, 2, nullptr},  // 1.234 or 1,23
        {"1.234.", false, -1, nullptr},   {"1.234,5", false, 1, nullptr},   {"0.", false, -1, nullptr},
        {"12.5", true, -1, nullptr},      // 12.500 may still come
        {",", false, -1, nullptr},        {"1,500", false, 2, nullptr},     // zeros ending the decimals
        {"1.2345", false, 2, "más de 2 decimales"},
        {"1,2,", false, -1, "más de una coma decimal"},
        {"1.23,", false, -1, "separadores de miles"},
        {"1.23.", false, -1, "separadores de miles"},
        {"1,5.", false, -1, "después de la coma decimal"},
        {"1,", true, -1, "solo números enteros"},
        {"1234.", true, -1, "solo números enteros"},
        {"1-", false, -1, "\"-\""},
        {"999999999999", false, -1, nullptr},       {"999.999.999.999", false, -1, nullptr},
        {"000000999999999999", true, -1, nullptr},  {"123456789012.5", false, -1, nullptr},  // "." may be the decimal point
        {"1000000000000", false, -1, "más de 12 cifras"},
        {"1.000.000.000.000", false, -1, "más de 12 cifras"},
        {"1234567890123,", false, -1, "más de 12 cifras"},
    };
    for (const auto& c : casos) {
        const QString motivo = Numeros::motivo_escritura_invalida(QString::fromUtf8(c.texto), c.enteros, c.decimales);
        if (c.motivo) EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << c.texto << ": " << motivo.toStdString();
        else EXPECT_TRUE(motivo.isEmpty()) << c.texto << ": " << motivo.toStdString();
    }
}

TEST(Numeros, NumeroEscritoConPuntoDecimal) {
    Regional::Formatos punto = Regional::es_AR();
    punto.separador_decimal = QLatin1Char('.');
    Regional::fijar(punto);
    EXPECT_EQ(leer_numero_escrito(QStringLiteral("1,234.5")).texto, QStringLiteral("1234.5"));
    EXPECT_EQ(leer_numero_escrito(QStringLiteral("2,5")).texto, QStringLiteral("2.5"));
    EXPECT_TRUE(leer_numero_escrito(QStringLiteral("1.234,5")).error.contains(QStringLiteral("después del punto decimal")));
    Regional::fijar(Regional::es_AR());
}

// Significant digits of a number text: leading zeros and zeros ending the decimals do not count.
TEST(Numeros, CifrasSignificativas) {
    const std::pair<const char*, int> casos[] = {
        {"0,0250", 2}, {"1200", 4}, {"1200,0", 4}, {"12345678901,234", 14}, {"123456789012,345", 15},
        {"1,1234567890123456", 17}, {"0", 0}, {"", 0}, {"000,5", 1},
    };
    for (const auto& [texto, cifras] : casos) EXPECT_EQ(cifras_significativas(QString::fromLatin1(texto)), cifras) << texto;
}
