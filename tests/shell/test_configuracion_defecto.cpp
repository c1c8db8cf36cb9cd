// The default configuration file and the reads the program makes from it.
#include <gtest/gtest.h>

#include "core/ini.h"
#include "shell/configuracion_defecto.h"
#include "support/carpeta_temporal.h"

TEST(ConfiguracionDefecto, LineasYLecturas) {
    // The folder comes first: the creating call takes no path, and the file is read back from this
    // folder.
    CarpetaTemporal carpeta;
    ASSERT_TRUE(Configuracion_Defecto::crear_configuracion_defecto(QStringLiteral("2.3.17")));
    const QByteArray texto = carpeta.leer(QStringLiteral("Config.zvqa"));
    EXPECT_TRUE(texto.startsWith("[PROVEEDORES]\r\n\r\n[PARAMETROS]\r\n\r\ndetalle_precios = 0\r\n"));
    EXPECT_TRUE(texto.endsWith("IF_max_tarjeta = 10000000\r\nIF_max_efectivo = 10000000\r\n"));
    // The count pins the number of lines, so a parameter added to or removed from the default file
    // has to be reflected here.
    EXPECT_EQ(texto.count("\r\n"), 38);
    EXPECT_TRUE(texto.contains("\r\nversion=2.3.17\r\n"));
    // The space before this key and the one after the value below are part of the expected file.
    // The reads further down still find this key and give "1", so the reader must ignore such
    // spaces.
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
        {"IF_max_efectivo", QStringLiteral("10000000")}, {"IF_max_tarjeta", QStringLiteral("10000000")},
    };
    // These reads go through the program's own INI reader, so they check that the written text can
    // be read back, accents included. An empty expected value does not tell a missing key from an
    // empty one.
    for (const Caso& c : casos)
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QString::fromLatin1(c.clave)), c.valor) << c.clave;
    // PROVEEDORES has no keys of its own, so the read must give an empty string and not run on
    // into the section below.
    EXPECT_EQ(INI_Functions::leer_ini(QStringLiteral("PROVEEDORES"), QStringLiteral("iva")), QString());
}

// The final-consumer limits an earlier version wrote by default move to AFIP's amount at
// start, with a log line; any other pair is the shop's and stays.
TEST(ConfiguracionDefecto, LimitesAnterioresPasanAlMontoDeAfip) {
    struct Caso { const char* efectivo; const char* tarjeta; const char* efectivo_luego; const char* tarjeta_luego; bool movidos; };
    const Caso casos[] = {
        {"10000", "20000", "10000000", "10000000", true},
        {"10000", "30000", "10000", "30000", false},    // the shop changed one of them
        {"20000", "10000", "20000", "10000", false},
        {"10000,0", "20000", "10000,0", "20000", false},  // exactly the old texts only
        {"", "", "", "", false},
        {"10000000", "10000000", "10000000", "10000000", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.efectivo) + " / " + c.tarjeta);
        // A new folder for each case keeps the log apart; otherwise the line logged by the first
        // case would still be found by the later ones, which expect none.
        CarpetaTemporal carpeta;
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_max_efectivo"), QString::fromLatin1(c.efectivo));
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_max_tarjeta"), QString::fromLatin1(c.tarjeta));
        // The function takes no arguments: it works on the pair saved just above, and its result
        // says whether that pair was moved. Both texts must match, so 10000 with 30000 stays as it
        // is.
        EXPECT_EQ(Configuracion_Defecto::actualizar_limites_consumidor_final(), c.movidos);
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("IF_max_efectivo")), QString::fromLatin1(c.efectivo_luego));
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("IF_max_tarjeta")), QString::fromLatin1(c.tarjeta_luego));
        // The log line must appear exactly when the limits moved, so the same flag decides both
        // checks.
        const QString log = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
        EXPECT_EQ(log.contains(QStringLiteral("Los límites de consumidor final")), c.movidos) << log.toStdString();
    }
}
