// The fiscal settings' conversions: identification lines, CUIT, mode, aliases of keys.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "fiscal/configuracion_fiscal.h"
#include "support/carpeta_temporal.h"

namespace CF = Configuracion_Fiscal;

namespace {

TEST(ConfiguracionFiscal, LineasDeIdentificacionIdaYVuelta) {
    CarpetaTemporal carpeta;
    const QString lineas = QStringLiteral("Comercio S.A.\r\nCUIT 20-12345678-3\r\nAv. Siempreviva 742");
    CF::grabar_id_fiscal(lineas);
    EXPECT_EQ(CF::leer(CF::kIdFiscal), QStringLiteral("Comercio S.A.|CUIT 20-12345678-3|Av. Siempreviva 742"));
    EXPECT_EQ(CF::id_fiscal(), lineas);
}

TEST(ConfiguracionFiscal, LecturasConvertidas) {
    CarpetaTemporal carpeta;
    EXPECT_FALSE(CF::modo_produccion());  // missing: testing services
    INI_Functions::grabar_parametro_ini(QStringLiteral("if_fe_modo_operacion"), QStringLiteral("Producción"));
    EXPECT_TRUE(CF::modo_produccion());
    CF::grabar(CF::kModoOperacion, QStringLiteral("PRODUCCIÓN"));
    EXPECT_FALSE(CF::modo_produccion());

    CF::grabar(CF::kCuit, QStringLiteral("20-12345678-3"));
    EXPECT_EQ(CF::cuit_sin_guiones(), QStringLiteral("20123456783"));

    // Two spellings, one entry.
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_comandera"), QStringLiteral("Si"));
    EXPECT_EQ(CF::leer(CF::kComandera), QStringLiteral("Si"));
    INI_Functions::grabar_parametro_ini(QStringLiteral("FE_ExpirationTime"), QStringLiteral("x"));
    EXPECT_EQ(CF::leer(CF::kExpirationTime), QStringLiteral("x"));

    const struct {
        QString guardado;
        QString leido;
    } maximos[] = {{QStringLiteral("5000"), QStringLiteral("5000")}, {QStringLiteral("12,5"), QStringLiteral("12,5")},
                   {QStringLiteral("mucho"), QStringLiteral("10000000")}, {QString(), QStringLiteral("10000000")}};
    for (const auto& m : maximos) {
        CF::grabar(CF::kMaximoEfectivo, m.guardado);
        EXPECT_EQ(CF::maximo_efectivo(), m.leido) << m.guardado.toStdString();
    }

    for (const auto& [valor, vigente] : {std::pair{QStringLiteral("False"), false}, {QStringLiteral("FALSE"), false},
                                         {QStringLiteral("True"), true}, {QString(), true}}) {
        CF::grabar(CF::kCertificadoVenceEn30, valor);
        EXPECT_EQ(CF::certificado_vigente_30_dias(), vigente) << valor.toStdString();
    }
}

}  // namespace
