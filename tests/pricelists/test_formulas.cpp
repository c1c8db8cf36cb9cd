// Margin and discount formulas and the arithmetic they are evaluated with.
#include <gtest/gtest.h>

#include <QString>

#include "pricelists/expresion.h"
#include "pricelists/formulas.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {
}  // namespace

TEST(Expresion, PrecedenciaYOrdenDeIzquierdaADerecha) {
    struct Caso { const char* texto; double valor; };
    // The chains tell the grouping apart: 10-4-3 is (10-4)-3 = 3, where grouping from the right
    // would give 9, and 100/10/2 is 5, not 20. A sign may follow an operator or a space, so "1+-2"
    // and "- -5" are accepted, and a blank text is worth 0.
    const Caso casos[] = {
        {"2+3*4", 14},     {"10-4-3", 3},       {"100/10/2", 5},  {"(1+2)*3", 9},     {"-2*3", -6},
        {"2*-3", -6},      {"1+-2", -1},        {"- -5", 5},      {"+ +5", 5},        {"-(2+3)", -5},
        {" 10 + 5 ", 15},  {"10.", 10},         {".5", 0.5},      {"007", 7},         {"   ", 0},
        {"((4))", 4},      {"1-2*3+4/8", -4.5}, {"\t3\n*2", 6},
    };
    for (const Caso& c : casos) {
        const auto v = evaluar_expresion(t(c.texto));
        // Must stop the test here: reading *v from an empty optional is undefined.
        ASSERT_TRUE(v.has_value()) << c.texto;
        EXPECT_DOUBLE_EQ(*v, c.valor) << c.texto;
    }
    // Each step in double precision, in the order written: the same bits as the compiler's.
    EXPECT_EQ(*evaluar_expresion(t("(1+1*20/100)*(1+10/100)*(1+5/100)*100-100")),
              (1 + 1 * 20.0 / 100) * (1 + 10.0 / 100) * (1 + 5.0 / 100) * 100 - 100);
    // The discount side: 0.8*0.9*0.95 = 0.684, so 31.6. The 20.0 matters in the C++ copy, since
    // 1*20/100 in integers would be 0.
    EXPECT_EQ(*evaluar_expresion(t("100 - (1-1*20/100)*(1-10/100)*(1-5/100)*100")),
              100 - (1 - 1 * 20.0 / 100) * (1 - 10.0 / 100) * (1 - 5.0 / 100) * 100);
}

TEST(Expresion, RechazaTodoLoQueNoEsAritmetica) {
    // Two equal signs that touch are refused, though "- -5" with a space is not. A division by
    // zero gives no value rather than an infinity, and "10,5" fails because the evaluator takes
    // only the point as decimal mark.
    const char* rechazados[] = {
        "10+",   "*5",     "5*",      "10 5",   "1.2.3", "()",      "(10",       "10)",   ".",
        "10++5", "10--5",  "++5",     "--5",    "abc",   "1e2",     "10%",       "2**3",  "0x10",
        "10;",   "alert(1)", "Infinity", "NaN", "10/0",  "0/0",     "-1/0",      "10,5",  "١٠",
        "+",     "-",      "5=5",     "\"5\"",  "[5]",
    };
    for (const char* r : rechazados) EXPECT_FALSE(evaluar_expresion(t(r)).has_value()) << r;
}

TEST(Expresion, UnAnidamientoDesmedidoSeRechazaSinRomperNada) {
    EXPECT_FALSE(evaluar_expresion(QString(100000, QLatin1Char('(')) + QStringLiteral("1")).has_value());
    // Unlike the unclosed brackets above, this text is well formed, so only its depth can have it
    // refused. The spaces keep the signs from touching.
    EXPECT_FALSE(evaluar_expresion(QStringLiteral("- ").repeated(100000) + QStringLiteral("1")).has_value());
    // Fifty levels must still be accepted, so a depth limit has to stay above that.
    EXPECT_TRUE(evaluar_expresion(QStringLiteral("(").repeated(50) + QStringLiteral("1") + QStringLiteral(")").repeated(50)));
}

TEST(Formulas, ValidarFormula) {
    struct Caso { const char* formula; bool valida; };
    // A result of exactly -1000 is refused however it is written: "0-1000" and "-2000/2" both come
    // to it. It is not a lower bound, since "-1000,5" passes.
    const Caso casos[] = {
        {"10", true},      {"10+5", true},     {"20+10+5", true}, {"10,5", true},   {"10.5", true},
        {"", true},        {"+10", true},      {"-10", true},     {"10-5", true},   {"2*3", true},
        {" 10 ", true},    {"1,5+2,5", true},  {"-999", true},    {"-1000,5", true},
        {"10+", false},    {"abc", false},     {"-1000", false},  {"0-1000", false}, {"-1000,0", false},
        {"-2000/2", false}, {"10++5", false},  {"10/0", false},   {"1,2,3", false},  {"10 %", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(validar_formula(t(c.formula)), c.valida) << c.formula;
}

TEST(Formulas, PorcentajeCompuesto) {
    struct Caso { const char* formula; double ganancia; double descuento; };
    // Each term compounds on the one before: "10-5" is 1.10*0.95 = 1.045 as a margin, 4.5, and
    // 1-0.90*1.05 = 0.055 as a discount, 5.5. What cannot be evaluated gives 0.
    const Caso casos[] = {
        {"10", 10, 10},        {"10+5", 15.5, 14.5}, {"10-5", 4.5, 5.5},  {"20+10+5", 38.6, 31.6},
        {"10,5", 10.5, 10.5},  {"10.5", 10.5, 10.5}, {"+10", 10, 10},     {"", 0, 0},
        {"-10", 0, 0},         {"10+", 0, 0},        {"abc", 0, 0},       {"-1000", 0, 0},
        {"0", 0, 0},           {"100", 100, 100},    {"10+5+5+5", 27.33875, 22.83625},
        {"2*3", 6, 6},         {"10+-5", 0, 0},      {"10/0", 0, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_NEAR(calcular_porcentaje_compuesto(t(c.formula), kTipoGanancia), c.ganancia, 1e-9) << c.formula;
        EXPECT_NEAR(calcular_porcentaje_compuesto(t(c.formula), kTipoDescuento), c.descuento, 1e-9) << c.formula;
    }
}

// The result for "10+5" tells which way was taken: 1.10*1.05 gives 15.5, 1-0.90*0.95 gives 14.5.
TEST(Formulas, ElTipoSeComparaExactamente) {
    // Only "ganancia" is a margin; anything else, "Ganancia" included, is a discount.
    EXPECT_NEAR(calcular_porcentaje_compuesto(t("10+5"), t("Ganancia")), 14.5, 1e-9);
    EXPECT_NEAR(calcular_porcentaje_compuesto(t("10+5"), t("")), 14.5, 1e-9);
    EXPECT_NEAR(calcular_porcentaje_compuesto(t("10+5"), t("ganancia")), 15.5, 1e-9);
}

TEST(Formulas, ElResultadoNoDependeDeLoCalculadoAntes) {
    // Results are kept by text; a margin and a discount of the same text never mix.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(calcular_porcentaje_compuesto(t("20+10"), kTipoGanancia), 32, 1e-9);
        EXPECT_NEAR(calcular_porcentaje_compuesto(t("20+10"), kTipoDescuento), 28, 1e-9);
    }
    // Many distinct texts: older ones are forgotten and computed again, still right.
    for (int i = 0; i < 10000; ++i) calcular_porcentaje_compuesto(QString::number(i % 100) + QStringLiteral("+") + QString::number(i), kTipoDescuento);
    // The loop never makes this text (i = 10 gives "10+10"), so it does not renew the result by
    // itself.
    EXPECT_NEAR(calcular_porcentaje_compuesto(t("20+10"), kTipoDescuento), 28, 1e-9);
}

TEST(Formulas, ExpresionReescrita) {
    EXPECT_EQ(expresion_porcentaje_compuesto(t("10+5"), true), t("(1+1*10/100)*(1+5/100)*100-100"));
    // A discount turns each sign round, so the -2 becomes a factor of 1+2/100.
    EXPECT_EQ(expresion_porcentaje_compuesto(t("10+5-2"), false), t("100 - (1-1*10/100)*(1-5/100)*(1+2/100)*100"));
    EXPECT_EQ(expresion_porcentaje_compuesto(t("+10"), true), t("(1+1*10/100)*100-100"));
    EXPECT_EQ(expresion_porcentaje_compuesto(t("-10"), true), t("(1+1*/100)*(1-10/100)*100-100"));
}
