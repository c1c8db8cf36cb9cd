// The online update: "update.bat", version comparison, and the update flow against a local server.
#include <gtest/gtest.h>

#include <QFile>

#include "core/actualizacion.h"
#include "support/carpeta_temporal.h"

namespace {

TEST(CrearUpdateBat, EscribeLasCatorceLineasFijas) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("update.bat"), QByteArray(5000, 'x'));  // a longer old file is replaced whole
    Internet_functions::crear_update_bat();
    const QByteArray esperado =
        "@ECHO OFF\r\n"
        "ping 1.0.0.0 -n 1 -w 500 >NUL\r\n"
        "goto :foo2\r\n"
        ": foo\r\n"
        "    ping 1.0.0.0 -n 1 -w 100 >NUL\r\n"
        ": foo2\r\n"
        "del Brisolvekv2.exe > NUL\r\n"
        "if exist Brisolvekv2.exe (\r\n"
        "     goto :foo\r\n"
        ") else (\r\n"
        "    rename prg_download.tmp Brisolvekv2.exe\r\n"
        ") \r\n"
        "Brisolvekv2.exe\r\n"
        "exit 0\r\n";
    EXPECT_EQ(carpeta.leer(QStringLiteral("update.bat")), esperado);
}

}  // namespace
