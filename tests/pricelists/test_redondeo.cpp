// Price rounding by the shop's settings.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

#include "core/errores.h"
#include "core/ini.h"
#include "pricelists/redondeo.h"
#include "support/carpeta_temporal.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Listas;

namespace {
}  // namespace

TEST(Redondeo, TablaDeAjustes) {
    struct Caso { double precio; const char* decimales; const char* redondeo; const char* tipo; const char* tolerancia; const char* texto; };
    const Caso casos[] = {
        // Two and one decimals, with the direction.
        {10.001, "2", "2", "", "", "10,01"},       {10.00, "2", "2", "", "", "10,00"},
        {10.009, "2", "0", "", "", "10,00"},       {10.125, "2", "1", "", "", "10,12"},
        {134.4915, "2", "1", "", "", "134,49"},
        {10.01, "1", "2", "", "", "10,1"},         {10.09, "1", "0", "", "", "10,0"},
        {10.25, "1", "1", "", "", "10,2"},
        {10.0, "1", "7", "", "", "10,0"},
        // Whole units, tens, hundreds: always to the nearest step, halves to even.
        {9.7, "0", "0", "", "", "10"},             {2.5, "0", "1", "", "", "2"},
        {3.5, "0", "1", "", "", "4"},              {12.5, "0", "1", "De 5 en 5", "", "10"},
        {17.6, "0", "2", "De 5 en 5", "", "20"},   {101, "-1", "2", "De 10 en 10", "", "100"},
        {25, "-1", "0", "De 10 en 10", "", "20"},  {126, "-2", "1", "De 10 en 10", "", "100"},
        {130, "-1", "1", "De 5 en 5", "", "150"},  {260, "-2", "1", "De 5 en 5", "", "500"},
        // Zero guard: a price that would round to 0 stays unrounded, shown as "Todos" shows it.
        {4, "-1", "1", "De 10 en 10", "", "4,000"},  {240, "-2", "1", "De 5 en 5", "", "240,000"},
        {0.4, "0", "1", "", "", "0,400"},            {0, "2", "1", "", "0.05", "0,00"},
        {0.001, "2", "1", "", "", "0,001"},          {0.3021, "0", "1", "De 5 en 5", "", "0,302"},
        {0.3021, "-1", "1", "De 5 en 5", "", "0,302"},
        // Tolerance: a move larger than this fraction of the price is undone.
        {104, "-1", "1", "", "0.05", "100"},       {106, "-1", "1", "", "0.05", "110"},
        {14, "-1", "1", "", "0.05", "14,000"},     {14, "-1", "1", "", "", "10"},
        {14, "-1", "1", "", "0,05", "14,000"},     {14, "-1", "1", "", "abc", "10"},
        {14.4, "-1", "1", "", "0,5", "10"},        {10.001, "2", "2", "", "0.0001", "10,001"},
        // An exact half, whichever side of it the double lies: 1002,5 × 1,21 computes a little
        // below 1213,025, the text 1213,025 reads a little above; both go to the even 2.
        {1002.5 * 1.21, "2", "1", "", "", "1213,02"}, {1213.025, "2", "1", "", "", "1213,02"},
        {0.375, "2", "1", "", "", "0,38"},          {0.125, "2", "1", "", "", "0,12"},
        {125, "-1", "1", "", "", "120"},            {1250, "-2", "1", "", "", "1200"},
        {7.5, "0", "1", "De 5 en 5", "", "10"},     {22.5, "0", "1", "De 5 en 5", "", "20"},
        // Halves of their 15 digits whose doubles lie a little below the half, an odd step
        // before it: to the even step above.
        {1.015, "2", "1", "", "", "1,02"},          {0.29 * 1.5, "2", "1", "", "", "0,44"},
        {3.3 * 1.5, "1", "1", "", "", "5,0"},
        // No rounding: three decimals, the exact price.
        {12.3456, "3", "1", "", "", "12,346"},     {12.3456, "", "1", "", "", "12,346"},
        {12.3456, "Todos", "0", "De 5 en 5", "", "12,346"}, {-12.3455, "3", "1", "", "", "-12,346"},
        {12.3, " 2", "1", "", "", "12,300"},
    };
    for (const Caso& c : casos) {
        const AjustesRedondeo ajustes{t(c.decimales), t(c.redondeo), t(c.tipo), t(c.tolerancia)};
        EXPECT_EQ(redondear_precio(c.precio, ajustes), t(c.texto))
            << c.precio << " decimales=" << c.decimales << " redondeo=" << c.redondeo << " tipo=" << c.tipo
            << " tolerancia=" << c.tolerancia;
    }
}

// The number a spreadsheet cell takes is the number the rounded text shows, for prices of
// every size the settings meet (a million of them go into an export), negative and huge
// ones included.
TEST(Redondeo, ElNumeroEsElQueMuestraElTexto) {
    std::mt19937_64 azar(20251216);
    std::vector<double> precios = {0, 0.001, 0.005, 0.125, 0.375, 1213.025, 1002.5 * 1.21, 9999999999999.99, 1e13 - 0.005,
                                   12345678901234.5, 1e15, 3e17, -1234.565, -0.004};
    for (int i = 0; i < 20000; ++i) {
        const double escala = std::pow(10.0, double(azar() % 16) - 3);
        double precio = double(azar() % 1000000007) / 1000000007.0 * escala;
        if (i % 3 == 0) precio = double(azar() % 100000000) / 100.0 * (escala < 1 ? 1 : escala / 100);  // whole cents
        if (i % 7 == 0) precio *= 1.21;
        if (i % 11 == 0) precio = -precio;
        precios.push_back(precio);
    }
    const char* const ajustes[][4] = {{"2", "1", "", ""},  {"2", "0", "", ""},   {"2", "2", "", ""},          {"1", "1", "", ""},
                                      {"1", "2", "", ""},  {"0", "1", "", ""},   {"0", "1", "De 5 en 5", ""}, {"-1", "1", "", ""},
                                      {"-2", "1", "De 5 en 5", ""}, {"3", "1", "", ""}, {"2", "1", "", "0.05"}};
    for (const auto& a : ajustes) {
        const ReglaRedondeo regla(AjustesRedondeo{t(a[0]), t(a[1]), t(a[2]), t(a[3])});
        int distintos = 0;
        for (const double precio : precios) {
            const QString texto = regla.aplicar(precio);
            bool ok = false;
            const double mostrado = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            ASSERT_TRUE(ok) << texto.toStdString();
            if (regla.aplicar_numero(precio) != mostrado && ++distintos <= 5)
                ADD_FAILURE() << "decimales=" << a[0] << " redondeo=" << a[1] << " " << a[2] << ": " << std::setprecision(17) << precio
                              << " muestra " << texto.toStdString() << " y da " << regla.aplicar_numero(precio);
        }
    }
}

TEST(Redondeo, UnaDireccionQueNoEsNumeroEsUnErrorDeConversion) {
    for (const char* redondeo : {"", "abc", "1.5x"}) {
        for (const char* decimales : {"2", "3"}) {
            try {
                redondear_precio(10, AjustesRedondeo{t(decimales), t(redondeo), {}, {}});
                ADD_FAILURE() << "no error for redondeo=" << redondeo;
            } catch (const ErrorBrisolvek& e) {
                EXPECT_EQ(e.numero(), ErrorBrisolvek::kConversion);
            }
        }
    }
}

TEST(Redondeo, LeeLosAjustesEnCadaLlamada) {
    CarpetaTemporal carpeta;
    INI_Functions::grabar_parametro_ini(t("decimales"), t("2"));
    INI_Functions::grabar_parametro_ini(t("redondeo"), t("1"));
    EXPECT_EQ(redondear_precio(134.4915), t("134,49"));
    INI_Functions::grabar_parametro_ini(t("decimales"), t("-1"));
    INI_Functions::grabar_parametro_ini(t("redondeo_tipo"), t("De 5 en 5"));
    EXPECT_EQ(redondear_precio(134.4915), t("150"));
    INI_Functions::grabar_parametro_ini(t("redondeo_tolerancia"), t("0.05"));
    EXPECT_EQ(redondear_precio(134.4915), t("134,492"));  // left unrounded, as "Todos" shows it
    INI_Functions::grabar_parametro_ini(t("redondeo"), t(""));
    EXPECT_THROW(redondear_precio(134.4915), ErrorBrisolvek);
}
