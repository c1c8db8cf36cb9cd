// The default configuration file and the reads the program makes from it.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "shell/configuracion_defecto.h"
#include "support/carpeta_temporal.h"

TEST(ConfiguracionDefecto, LineasYLecturas) {
    CarpetaTemporal carpeta;
    ASSERT_TRUE(Configuracion_Defecto::crear_configuracion_defecto(QStringLiteral("2.3.17")));
    const QByteArray texto = carpeta.leer(QStringLiteral("Config.zvqa"));
    EXPECT_TRUE(texto.startsWith("[PROVEEDORES]\r\n\r\n[PARAMETROS]\r\n\r\ndetalle_precios = 0\r\n"));
    EXPECT_TRUE(texto.endsWith("IF_max_tarjeta = 20000\r\nIF_max_efectivo = 10000\r\n"));
    EXPECT_EQ(texto.count("\r\n"), 38);
    EXPECT_TRUE(texto.contains("\r\nversion=2.3.17\r\n"));
    EXPECT_TRUE(texto.contains("\r\n busqueda_cantidad_resultados = 1\r\n"));
    EXPECT_TRUE(texto.contains("\r\npreguntar_al_salir = 1 \r\n"));
    EXPECT_TRUE(texto.contains(QStringLiteral("IF_desc_art=Descripción").toUtf8()));

    struct Caso { const char* clave; QString valor; };
    const Caso casos[] = {
        {"busqueda_cantidad_resultados", QStringLiteral("1")}, {"busqueda_terminos_similares", QStringLiteral("0")},
        {"advertencia_precio_antiguo", QStringLiteral("0")},   {"impresora_fiscal", QStringLiteral("0")},
        {"IF_IDFiscal", QString()},                             {"redondeo", QString()},
        {"version", QStringLiteral("2.3.17")},                  {"IF_desc_art", QStringLiteral("Descripción")},
        {"IF_Modelo", QStringLiteral("Epson")},                 {"actualizar_online", QStringLiteral("1")},
        {"IF_max_efectivo", QStringLiteral("10000")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QString::fromLatin1(c.clave)), c.valor) << c.clave;
    EXPECT_EQ(INI_Functions::leer_ini(QStringLiteral("PROVEEDORES"), QStringLiteral("iva")), QString());
}
