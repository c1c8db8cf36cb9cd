// The configuration tab's load completes the rounding settings of a new installation and
// leaves the shop's own choices alone; with them the sale price is computed.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "settings/redondeo_inicial.h"
#include "support/carpeta_temporal.h"

namespace {

using INI_Functions::grabar_parametro_ini;
using INI_Functions::leer_parametro_ini;

TEST(RedondeoInicial, CompletaSoloLoQueFalta) {
    const struct {
        const char* redondeo;
        const char* tipo;
        const char* redondeoFinal;
        const char* tipoFinal;
    } casos[] = {
        {"", "", "1", "De 10 en 10"},
        {"0", "", "0", "De 10 en 10"},
        {"", "De 5 en 5", "1", "De 5 en 5"},
        {"2", "De 5 en 5", "2", "De 5 en 5"},
    };
    for (const auto& c : casos) {
        CarpetaTemporal carpeta;
        if (*c.redondeo) grabar_parametro_ini(QStringLiteral("redondeo"), QString::fromUtf8(c.redondeo));
        if (*c.tipo) grabar_parametro_ini(QStringLiteral("redondeo_tipo"), QString::fromUtf8(c.tipo));
        Tab_Configuracion::completar_redondeo();
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("redondeo")), QString::fromUtf8(c.redondeoFinal)) << c.redondeo << "/" << c.tipo;
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("redondeo_tipo")), QString::fromUtf8(c.tipoFinal)) << c.redondeo << "/" << c.tipo;
    }
}

}  // namespace
