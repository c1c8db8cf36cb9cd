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

// The issuer of a voucher from the shop's identification lines, as a shop writes them: the
// first line names it, labelled lines give the gross-income number, the start of activities
// and the telephone, the VAT condition is the one of the voucher's letter (a line of the shop
// stating one, or its CUIT, is not repeated) and the other lines are the address.
TEST(ConfiguracionFiscal, EmisorDeLasLineasDeIdentificacion) {
    const struct {
        const char* lineas;
        const char* letra;
        CF::Emisor esperado;
    } casos[] = {
        {"Pinturería Ñandú S.R.L.|Av. Rivadavia 1234|C.A.B.A. (1406)|IVA Responsable Inscripto|Ingresos Brutos: 901-234567-8|"
         "Inicio de Actividades: 01/03/2015",
         "B",
         {"Pinturería Ñandú S.R.L.", "Av. Rivadavia 1234 - C.A.B.A. (1406)", "IVA RESPONSABLE INSCRIPTO", "901-234567-8", "01/03/2015", ""}},
        {" Ferretería Sur | Mitre 10 | CUIT: 20-12345678-6 | IIBB Nº 123456 | Inicio Act. 2015 | Responsable Monotributo ", "C",
         {"Ferretería Sur", "Mitre 10", "RESPONSABLE MONOTRIBUTO", "123456", "2015", ""}},
        {"Obras SA|Condición frente al IVA: Responsable Inscripto|II.BB.: Exento|Fecha de inicio de actividades 2/1/2020|San Martín 5", "A",
         {"Obras SA", "San Martín 5", "IVA RESPONSABLE INSCRIPTO", "Exento", "2/1/2020", ""}},
        // Words that only begin like a label are address.
        {"Kiosco Ibarra|Ibarra 123|Inicio actualmente en Salta|Cuitiño 4|Telares 12|Celestino Vera 8", "B",
         {"Kiosco Ibarra", "Ibarra 123 - Inicio actualmente en Salta - Cuitiño 4 - Telares 12 - Celestino Vera 8", "IVA RESPONSABLE INSCRIPTO", "",
          "", ""}},
        // The telephone has a line of its own, however the shop labels it, not the address's.
        {"Pinturería Sur|Mitre 10|Tel: 4567-8901|Bahía Blanca", "B",
         {"Pinturería Sur", "Mitre 10 - Bahía Blanca", "IVA RESPONSABLE INSCRIPTO", "", "", "4567-8901"}},
        {"Pinturería Sur|Mitre 10|Teléfono 4567-8901|TEL./FAX: 4567-8902|Cel. 15-5555-1234", "B",
         {"Pinturería Sur", "Mitre 10", "IVA RESPONSABLE INSCRIPTO", "", "", "4567-8901 - 4567-8902 - 15-5555-1234"}},
        {"Solo el nombre", "B", {"Solo el nombre", "", "IVA RESPONSABLE INSCRIPTO", "", "", ""}},
        {"", "C", {"", "", "RESPONSABLE MONOTRIBUTO", "", "", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lineas);
        const CF::Emisor e = CF::emisor_de(QString::fromUtf8(c.lineas), QString::fromLatin1(c.letra));
        EXPECT_EQ(e.razon_social, c.esperado.razon_social);
        EXPECT_EQ(e.domicilio, c.esperado.domicilio);
        EXPECT_EQ(e.condicion_iva, c.esperado.condicion_iva);
        EXPECT_EQ(e.ingresos_brutos, c.esperado.ingresos_brutos);
        EXPECT_EQ(e.telefono, c.esperado.telefono);
        EXPECT_EQ(e.inicio_actividades, c.esperado.inicio_actividades);
    }
}
