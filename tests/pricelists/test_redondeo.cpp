// Price rounding by the shop's settings.
#include <gtest/gtest.h>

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
