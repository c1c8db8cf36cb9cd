// The configuration store: private-profile rules on "Config.zvqa".
#include <gtest/gtest.h>

#include <QFile>

#include "core/ini.h"
#include "support/carpeta_temporal.h"

using namespace INI_Functions;

TEST(Ini, SinArchivoTodoLeeVacioYLaPrimeraEscrituraLoCrea) {
    CarpetaTemporal carpeta;
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QString());
    grabar_parametro_ini(QStringLiteral("iva"), QStringLiteral("21"));
    EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")), QByteArray("[PARAMETROS]\r\niva=21\r\n"));
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("21"));
}

TEST(Ini, ReglasDeLectura) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("Config.zvqa"),
                     "[PROVEEDORES]\r\niva=99\r\n"
                     "[ parametros ]\r\n"
                     "detalle_precios = 0\r\n"
                     "IF_comandera=SI\r\n"
                     "  Valor_Dolar  =  1250,5  \r\n"
                     "vacio=\r\n"
                     "iva=21\r\n"
                     "iva=27\r\n"
                     "linea sin igual\r\n"
                     "; comentario=1\r\n");
    struct Caso { const char* clave; const char* valor; };
    const Caso casos[] = {
        {"detalle_precios", "0"}, {"IF_COMANDERA", "SI"}, {"if_comandera", "SI"}, {"Valor_Dolar", "1250,5"},
        {" valor_dolar ", "1250,5"}, {"vacio", ""}, {"iva", "21"}, {"no_existe", ""}, {"linea sin igual", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(leer_parametro_ini(QString::fromLatin1(c.clave)), QString::fromLatin1(c.valor)) << c.clave;
    EXPECT_EQ(leer_ini(QStringLiteral("Proveedores"), QStringLiteral("IVA")), QStringLiteral("99"));
    EXPECT_EQ(leer_ini(QStringLiteral("OTRA"), QStringLiteral("iva")), QString());
}

TEST(Ini, UnValorLargoSeLeeHasta1023Caracteres) {
    CarpetaTemporal carpeta;
    const QString largo = QString(1500, QLatin1Char('a')).replace(1022, 1, QLatin1Char('z'));
    grabar_parametro_ini(QStringLiteral("largo"), largo);
    const QString leido = leer_parametro_ini(QStringLiteral("largo"));
    EXPECT_EQ(leido.size(), 1023);
    EXPECT_EQ(leido, largo.left(1023));
}

TEST(Ini, EscribirReemplazaAgregaYConservaLasOtrasLineas) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("Config.zvqa"),
                     "; cabecera\r\n[PARAMETROS]\r\niva = 21\r\nletraGrande=0\r\n\r\n[PROVEEDORES]\r\n");
    grabar_parametro_ini(QStringLiteral("IVA"), QStringLiteral("10,5"));     // replaces, whatever the case
    grabar_parametro_ini(QStringLiteral("nuevo"), QStringLiteral("1"));      // added to the end of its section
    escribir_ini(QStringLiteral("OTRA"), QStringLiteral("k"), QStringLiteral("v"));  // new section at the end
    EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")),
              QByteArray("; cabecera\r\n[PARAMETROS]\r\nIVA=10,5\r\nletraGrande=0\r\nnuevo=1\r\n\r\n[PROVEEDORES]\r\n"
                         "[OTRA]\r\nk=v\r\n"));
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("10,5"));
    EXPECT_EQ(leer_ini(QStringLiteral("otra"), QStringLiteral("K")), QStringLiteral("v"));
}

TEST(Ini, UnaEscrituraFallidaDejaElArchivoIntacto) {
    CarpetaTemporal carpeta;
    // A name of the longest length the file system allows leaves no room for the
    // temporary file's suffix: the write must fail, whatever the user's rights, and the
    // old content must survive whole.
    const QString nombre(255, QLatin1Char('c'));
    carpeta.escribir(nombre, "[PARAMETROS]\r\niva=21\r\n");
    ASSERT_EQ(carpeta.leer(nombre), QByteArray("[PARAMETROS]\r\niva=21\r\n"));
    EXPECT_FALSE(escribir_ini_archivo(carpeta.archivo(nombre), QStringLiteral("PARAMETROS"), QStringLiteral("iva"), QStringLiteral("27")));
    EXPECT_EQ(carpeta.leer(nombre), QByteArray("[PARAMETROS]\r\niva=21\r\n"));
}

TEST(Ini, LaConfiguracionSoloLaLeeYEscribeSuDueno) {
    CarpetaTemporal carpeta;
    const QFileDevice::Permissions soloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Created by the first write, and kept so when an existing readable file is rewritten.
    INI_Functions::grabar_parametro_ini(QStringLiteral("FE_token"), QStringLiteral("t"));
    EXPECT_EQ(QFile::permissions(INI_Functions::ruta_configuracion()) & 0x7077, soloDueno);
    QFile::setPermissions(INI_Functions::ruta_configuracion(), soloDueno | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    INI_Functions::grabar_parametro_ini(QStringLiteral("FE_sign"), QStringLiteral("s"));
    EXPECT_EQ(QFile::permissions(INI_Functions::ruta_configuracion()) & 0x7077, soloDueno);
    EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("FE_token")), QStringLiteral("t"));
}
