// The grid-font rule on a real list grid: only the body font changes size.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "grid/letra_grilla.h"
#include "support/carpeta_temporal.h"

namespace {

TEST(LetraGrilla, CambiaSoloLaLetraDelCuerpo) {
    CarpetaTemporal carpeta;
    ListGrid grilla;
    grilla.SetCaption(QStringLiteral("Clientes"));
    auto compartida = std::make_shared<QFont>(QStringLiteral("Sans"), 9);
    grilla.SetFont(compartida);
    grilla.SetFontHeader(compartida);  // the header shares the body's font object

    const std::pair<const char*, double> casos[] = {{"1", 12.0}, {"0", 8.25}};
    for (const auto& [valor, puntos] : casos) {
        INI_Functions::grabar_parametro_ini(QStringLiteral("letraGrande"), QString::fromUtf8(valor));
        General_Functions::aplicar_tamanio_letra_grilla(grilla);
        EXPECT_EQ(grilla.Font()->pointSizeF(), puntos) << valor;
        EXPECT_EQ(grilla.FontHeader()->pointSizeF(), 9.0) << valor;
    }
    EXPECT_TRUE(QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")))
                    .contains(QStringLiteral("Se modifico el tamaño de la letra en la grilla Clientes.")));
}

}  // namespace
