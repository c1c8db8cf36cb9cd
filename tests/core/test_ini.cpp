// The configuration store: private-profile rules on "Config.zvqa".
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <QScopeGuard>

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

// Every read sees the file as it is now, whoever wrote it: rewritten in place with the same
// size, replaced by another file, removed.
TEST(Ini, CadaLecturaVeElArchivoComoEstaAhora) {
    CarpetaTemporal carpeta;
    const QString archivo = QStringLiteral("Config.zvqa");
    carpeta.escribir(archivo, "[PARAMETROS]\r\niva=21\r\n");
    // Old enough for its stamp to stand for its bytes (a file written in the last seconds
    // is read every time): judged by a clock three seconds ahead, as after a wait of three
    // seconds. The file's own times cannot be set back instead: its change time always
    // moves to now.
    INI_Functions::pruebas::adelantar_reloj(3);
    const auto relojReal = qScopeGuard([] { INI_Functions::pruebas::adelantar_reloj(0); });
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("21"));
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("21"));
    {
        QFile mismo(carpeta.ruta() + QLatin1Char('/') + archivo);
        ASSERT_TRUE(mismo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(mismo.seek(19));  // the "1" of "21"
        ASSERT_EQ(mismo.write("7"), 1);
    }
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("27"));
    carpeta.escribir(archivo, "[PARAMETROS]\r\niva=10,5\r\n");
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("10,5"));
    ASSERT_TRUE(QFile::remove(carpeta.ruta() + QLatin1Char('/') + archivo));
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QString());
}

// A step of reads looks at the file once: another program's change shows at the next step,
// while a write of the step itself is read back within it; a step within a step is part of
// it, and a step in another working folder reads that folder's file.
TEST(Ini, UnPasoMiraElArchivoUnaVezYLeeLoQueEscribe) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\niva=21\r\nredondeo=1\r\n");
    {
        const PasoDeLectura paso;
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("21"));
        carpeta.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\niva=27\r\nredondeo=2\r\n");
        {
            const PasoDeLectura dentro;
            EXPECT_EQ(leer_parametro_ini(QStringLiteral("redondeo")), QStringLiteral("1"));
        }
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("21"));
        grabar_parametro_ini(QStringLiteral("decimales"), QStringLiteral("3"));
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("decimales")), QStringLiteral("3"));
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("27"));
    }
    carpeta.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\niva=10,5\r\n");
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("10,5"));
    {
        const PasoDeLectura paso;
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("10,5"));
    }
    CarpetaTemporal otra;
    otra.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\niva=5\r\n");
    const PasoDeLectura paso;
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("5"));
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

// Something other than a regular file under the configuration's name (a FIFO, a link to a
// device, a folder) neither holds a read or a write nor feeds it without end: it reads as no
// file, and a write fails and leaves it as it was.
TEST(Ini, LoQueNoEsUnArchivoComunNiDetieneNiSeReemplaza) {
    const struct {
        const char* caso;
        std::function<bool(const QByteArray&)> poner;
    } casos[] = {
        {"FIFO", [](const QByteArray& camino) { return ::mkfifo(camino.constData(), 0600) == 0; }},
        {"enlace a /dev/zero", [](const QByteArray& camino) { return ::symlink("/dev/zero", camino.constData()) == 0; }},
        {"carpeta", [](const QByteArray& camino) { return ::mkdir(camino.constData(), 0700) == 0; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CarpetaTemporal carpeta;
        const QString ruta = carpeta.archivo(QStringLiteral("Config.zvqa"));
        ASSERT_TRUE(c.poner(QFile::encodeName(ruta)));
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QString());
        EXPECT_FALSE(escribir_ini_archivo(ruta, QStringLiteral("PARAMETROS"), QStringLiteral("iva"), QStringLiteral("21")));
        EXPECT_FALSE(QFileInfo(ruta).isFile());
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QString());
    }
}

// Files as earlier versions, editors and accidents leave them, read and then written
// through the store: the value reads as its writer meant it, the written key reads back,
// and every byte the write does not replace is still there.
TEST(Ini, CadaCodificacionSeLeeYSeEscribeSinPerderNada) {
    // Bytes of the same generator every run: a file that is no text at all.
    QByteArray binario;
    quint32 x = 2463534242u;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        binario += static_cast<char>(x & 0xFF);
    }
    binario += "\x81\x8D\x8F\x90\x9D";  // the five codes Windows-1252 leaves unassigned

    struct Caso {
        const char* nombre;
        QByteArray original;
        const char* clave;      // read first (in PARAMETROS)
        QString leido;          // what it reads as
        QString valor;          // then written under the key "escrito"
        QByteArray esperado;    // the whole file after the write
    };
    const Caso casos[] = {
        {"windows-1252",
         "[PARAMETROS]\r\nnombre=Se\xF1or P\xE9rez\r\n[PROVEEDORES]\r\nPinturer\xED" "a Andina=1\r\n", "nombre",
         QStringLiteral("Señor Pérez"), QStringLiteral("San Martín €"),
         "[PARAMETROS]\r\nnombre=Se\xF1or P\xE9rez\r\nescrito=San Mart\xEDn \x80\r\n[PROVEEDORES]\r\nPinturer\xED" "a Andina=1\r\n"},
        {"windows-1252 con un valor que no cabe en ella",
         "[PARAMETROS]\r\nnombre=Se\xF1or\r\n", "NOMBRE", QStringLiteral("Señor"), QStringLiteral("Łódź"),
         "[PARAMETROS]\r\nnombre=Se\xC3\xB1or\r\nescrito=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"},
        {"windows-1252 con códigos sin asignar",
         "[PARAMETROS]\r\nraro=a\x81\x8D\x8F\x90\x9Dz\r\n", "raro",
         QStringLiteral("a\u0081\u008D\u008F\u0090\u009Dz"), QStringLiteral("1"),
         "[PARAMETROS]\r\nraro=a\x81\x8D\x8F\x90\x9Dz\r\nescrito=1\r\n"},
        {"utf-8", "[PARAMETROS]\r\nnombre=Se\xC3\xB1or P\xC3\xA9rez\r\n", "nombre", QStringLiteral("Señor Pérez"),
         QStringLiteral("Łódź"), "[PARAMETROS]\r\nnombre=Se\xC3\xB1or P\xC3\xA9rez\r\nescrito=\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n"},
        {"utf-8 con marca de orden", "\xEF\xBB\xBF[PARAMETROS]\r\nnombre=Se\xC3\xB1or\r\n", "nombre", QStringLiteral("Señor"),
         QStringLiteral("ñ"), "\xEF\xBB\xBF[PARAMETROS]\r\nnombre=Se\xC3\xB1or\r\nescrito=\xC3\xB1\r\n"},
        // Every write ends the last line too (with the file's own line end): a file without
        // it is taken for a cut one.
        {"fines de línea de Unix y sin el último", "; nota\n[PARAMETROS]\nnombre=Ana\nescrito=viejo", "nombre", QStringLiteral("Ana"),
         QStringLiteral("nuevo"), "; nota\n[PARAMETROS]\nnombre=Ana\nescrito=nuevo\n"},
        {"vacío", "", "nombre", QString(), QStringLiteral("Señor"), "[PARAMETROS]\r\nescrito=Se\xC3\xB1or\r\n"},
        {"binario", binario, "nombre", QString(), QStringLiteral("1"), binario + "\r\n[PARAMETROS]\r\nescrito=1\r\n"},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal carpeta;
        carpeta.escribir(QStringLiteral("Config.zvqa"), c.original);
        EXPECT_EQ(leer_parametro_ini(QString::fromLatin1(c.clave)), c.leido) << c.nombre;
        grabar_parametro_ini(QStringLiteral("escrito"), c.valor);
        EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")), c.esperado) << c.nombre;
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("escrito")), c.valor) << c.nombre;
        EXPECT_EQ(leer_parametro_ini(QString::fromLatin1(c.clave)), c.leido) << c.nombre;
    }
}

// A configuration file whose last line lacks its end was cut short; every file the store
// writes ends its last line, so none of them is taken for a cut one.
TEST(Ini, UnArchivoSinElUltimoFinDeLineaEstaCortado) {
    const QString kCortado = QStringLiteral("está cortado (su última línea no termina en un fin de línea)");
    const struct {
        const char* caso;
        QByteArray texto;
        QString dano;
    } casos[] = {
        {"entero", "[PARAMETROS]\r\niva=21\r\n", QString()},
        {"entero con fines de Unix", "[PARAMETROS]\niva=21\n", QString()},
        {"cortado dentro de una clave", "[PARAMETROS]\r\niva=21\r\nIF_Mod", kCortado},
        {"sin el último fin de línea", "[PARAMETROS]\r\niva=21", kCortado},
        {"cortado en el retorno de carro", "[PARAMETROS]\r\niva=21\r", kCortado},
        {"entero con retornos de carro solos", "[PARAMETROS]\riva=21\r", QString()},
        {"vacío", "", QStringLiteral("está vacío")},
    };
    for (const auto& c : casos) EXPECT_EQ(dano_archivo_configuracion(c.texto), c.dano) << c.caso;
    // Whatever the store was given, what it writes reads whole.
    for (const QByteArray& original : {QByteArray("[PARAMETROS]\r\niva=21"), QByteArray("[PARAMETROS]\niva=21"), QByteArray()}) {
        CarpetaTemporal carpeta;
        carpeta.escribir(QStringLiteral("Config.zvqa"), original);
        grabar_parametro_ini(QStringLiteral("iva"), QStringLiteral("10,5"));
        EXPECT_EQ(dano_archivo_configuracion(carpeta.leer(QStringLiteral("Config.zvqa"))), QString()) << original.constData();
        EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("10,5"));
    }
}

// A file edited on several systems ends its lines in CR LF, LF and a CR alone: each of them
// ends a line, so every setting reads as written, a write changes only its own line, and
// the file is not taken for a cut one.
TEST(Ini, LasLineasTerminanEnCrLfEnLfYEnUnCrSolo) {
    const QByteArray mezclado =
        "[PARAMETROS]\r\n"
        "IF_PuntoDeVenta=3\r"
        "iva=21\n"
        "decimales=2\r"
        "\r"
        "IF_comandera=0\r\n"
        "detalle_precios=0\r"
        "[PROVEEDORES]\r"
        "iva=99\n"
        "[OTRA]\n"
        "decimales=4\r";
    const struct {
        const char* seccion;
        const char* clave;
        const char* valor;
    } casos[] = {
        {"PARAMETROS", "IF_PuntoDeVenta", "3"}, {"PARAMETROS", "iva", "21"},           {"PARAMETROS", "decimales", "2"},
        {"PARAMETROS", "IF_comandera", "0"},    {"PARAMETROS", "detalle_precios", "0"}, {"PROVEEDORES", "iva", "99"},
        {"OTRA", "decimales", "4"},
    };
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("Config.zvqa"), mezclado);
    EXPECT_EQ(dano_archivo_configuracion(mezclado), QString());
    for (const auto& c : casos)
        EXPECT_EQ(leer_ini(QString::fromLatin1(c.seccion), QString::fromLatin1(c.clave)), QString::fromLatin1(c.valor)) << c.clave;
    grabar_parametro_ini(QStringLiteral("decimales"), QStringLiteral("3"));
    QByteArray esperado = mezclado;
    esperado.replace("decimales=2\r", "decimales=3\r");
    EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")), esperado);
    EXPECT_EQ(leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("21"));
    EXPECT_EQ(leer_ini(QStringLiteral("OTRA"), QStringLiteral("decimales")), QStringLiteral("4"));
}

TEST(Ini, LasClavesAcentuadasDeWindows1252SeEncuentranSinDistinguirMayusculas) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("Config.zvqa"), "[PROVEEDORES]\r\nPinturer\xED" "a And\xEDna=1\r\n");
    EXPECT_EQ(leer_ini(QStringLiteral("proveedores"), QStringLiteral("PINTURERÍA ANDÍNA")), QStringLiteral("1"));
    escribir_ini(QStringLiteral("PROVEEDORES"), QStringLiteral("pinturería andína"), QStringLiteral("2"));
    EXPECT_EQ(carpeta.leer(QStringLiteral("Config.zvqa")), QByteArray("[PROVEEDORES]\r\npinturer\xED" "a and\xEDna=2\r\n"));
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
