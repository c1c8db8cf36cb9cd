// Seasonal pictures: the Easter date and the picture shown for each day.
#include <gtest/gtest.h>

#include "shell/decoracion.h"
#include "shell/frmmain.h"
#include "shell/picture1.h"
#include "support/carpeta_temporal.h"

namespace {

// Known dates are compared one by one, among them 1954 and 2049, where Gauss's formula gives 25
// April but Easter is 18 April. Years outside 1000 to 9999 must give 30 December 1899, not an
// invalid date.
TEST(Decoracion, FechaDePascua) {
    const std::pair<int, QDate> casos[] = {
        {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {2026, QDate(2026, 4, 5)},
        {2027, QDate(2027, 3, 28)}, {2000, QDate(2000, 4, 23)}, {1954, QDate(1954, 4, 18)},
        {1994, QDate(1994, 4, 3)},  {2049, QDate(2049, 4, 18)}, {1981, QDate(1981, 4, 19)},  // 26 April correction
        {2076, QDate(2076, 4, 19)},
        {999, QDate(1899, 12, 30)}, {10000, QDate(1899, 12, 30)}, {0, QDate(1899, 12, 30)},
    };
    for (const auto& [anio, fecha] : casos) EXPECT_EQ(Decoracion::fecha_de_pascua(anio), fecha) << anio;
    for (int anio : {1000, 9999}) {  // the first and last years computed: a Sunday of March or April
        const QDate pascua = Decoracion::fecha_de_pascua(anio);
        EXPECT_EQ(pascua.year(), anio);
        EXPECT_EQ(pascua.dayOfWeek(), Qt::Sunday);
        EXPECT_TRUE(pascua.month() == 3 || pascua.month() == 4);
    }
}

TEST(Decoracion, ImagenSegunElDia) {
    // Most dates sit at the edge of a season. With Easter on 20 April 2025, 26 April, six days
    // later, still has picture 2, while 13 and 27 April, a week to either side, have none.
    const std::pair<QDate, int> casos[] = {
        {QDate(2025, 12, 14), 1}, {QDate(2025, 12, 26), 1}, {QDate(2025, 12, 13), 0}, {QDate(2025, 12, 27), 0},
        {QDate(2026, 1, 2), 0},   // 20 December is taken in the new year
        {QDate(2025, 4, 17), 2},  // three days before Easter
        {QDate(2025, 4, 26), 2},  {QDate(2025, 4, 27), 0}, {QDate(2025, 4, 13), 0},
        {QDate(2025, 5, 19), 3},  {QDate(2025, 5, 31), 3}, {QDate(2025, 6, 1), 0},  {QDate(2025, 7, 3), 3},
        {QDate(2025, 7, 15), 3},  {QDate(2025, 8, 28), 5}, {QDate(2025, 9, 9), 5},  {QDate(2025, 9, 10), 0},
        {QDate(2025, 9, 15), 4},  {QDate(2025, 9, 27), 4}, {QDate(2025, 3, 1), 0},
        {QDate(2024, 3, 25), 2},  // Easter 31 March 2024
    };
    for (const auto& [dia, imagen] : casos) EXPECT_EQ(Decoracion::imagen_por_fecha(dia), imagen) << dia.toString().toStdString();
}

// decoracion_por_fecha gets a window's name, not the window, so the window has to exist before the
// calls.
TEST(Decoracion, LaVentanaMuestraLaImagenDeLaTemporadaSoloPorSuNombreExacto) {
    CarpetaTemporal carpeta;
    {
        frmMain ventana;
        // Both names are tried on a day that has a picture, so only the name can keep it hidden;
        // this one differs from the right one just in its first letter.
        Decoracion::decoracion_por_fecha(QStringLiteral("FrmMain"), QDate(2025, 12, 20));
        Decoracion::decoracion_por_fecha(QStringLiteral("frmSplash"), QDate(2025, 12, 20));
        EXPECT_EQ(ventana.Picture1()->visible(), 0);
        // Now the name is right and the day has no picture, which tests the other condition alone.
        Decoracion::decoracion_por_fecha(QStringLiteral("frmMain"), QDate(2025, 3, 1));
        EXPECT_EQ(ventana.Picture1()->visible(), 0);
        Decoracion::decoracion_por_fecha(QStringLiteral("frmMain"), QDate(2025, 12, 20));
        EXPECT_EQ(ventana.Picture1()->visible(), 1);
        // Element 0 must stay hidden even while the season's picture shows.
        EXPECT_TRUE(ventana.Picture1()->elemento(0)->isHidden());
    }
}

}  // namespace
