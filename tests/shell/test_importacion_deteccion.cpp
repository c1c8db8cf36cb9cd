// Which command lines name a lists database to import, and the folder write probe.
#include <gtest/gtest.h>

#include <QDir>

#include "shell/importacion_listas.h"
#include "support/carpeta_temporal.h"

using Importacion_Listas::archivo_a_importar;

// Pairs each command line with the path expected from it, an empty one meaning nothing to import.
// Only the outer pair of quotes is removed, and the line must then end exactly in .zvqadb:
// capitals, a further extension, a trailing space or a missing dot all give an empty answer.
TEST(ImportacionDeteccion, LineaDeComandos) {
    struct Caso { QString linea; QString archivo; };
    const Caso casos[] = {
        {QStringLiteral("/home/tienda/nueva.zvqadb"), QStringLiteral("/home/tienda/nueva.zvqadb")},
        {QStringLiteral("\"/home/mi tienda/nueva.zvqadb\""), QStringLiteral("/home/mi tienda/nueva.zvqadb")},
        {QStringLiteral("/home/Listas 2.0/nueva.zvqadb"), QStringLiteral("/home/Listas 2.0/nueva.zvqadb")},
        // A quote inside the name is part of it.
        {QStringLiteral("/home/tienda/Lista \"marzo\".zvqadb"), QStringLiteral("/home/tienda/Lista \"marzo\".zvqadb")},
        {QStringLiteral("\"/home/tienda/Lista \"marzo\".zvqadb\""), QStringLiteral("/home/tienda/Lista \"marzo\".zvqadb")},
        {QStringLiteral("/home/tienda/nueva.ZVQADB"), QString()},
        {QStringLiteral("/home/tienda/nueva.zvqadb.bak"), QString()},
        {QStringLiteral("/home/tienda/nueva.zvqadb "), QString()},
        {QStringLiteral("zvqadb"), QString()},
        {QString(), QString()},
    };
    for (const Caso& c : casos) EXPECT_EQ(archivo_a_importar(c.linea), c.archivo) << c.linea.toStdString();
}

TEST(ImportacionDeteccion, SondaDeEscritura) {
    CarpetaTemporal carpeta;
    EXPECT_TRUE(Importacion_Listas::CanAccessDir(carpeta.ruta()));
    EXPECT_TRUE(QDir(carpeta.ruta()).entryList(QDir::Files).isEmpty());  // the probe is gone again
    // The name must match the probe's own file for the clash to happen.
    carpeta.escribir(QStringLiteral("000.$000000000000000000000000000$"), "resto");
    EXPECT_FALSE(Importacion_Listas::CanAccessDir(carpeta.ruta()));       // a leftover probe makes it fail
    // The content is unchanged, so the failed probe neither overwrote nor removed a file it had
    // not made.
    EXPECT_EQ(carpeta.leer(QStringLiteral("000.$000000000000000000000000000$")), QByteArray("resto"));
    // A folder that does not exist is answered with false and needs no check beforehand.
    EXPECT_FALSE(Importacion_Listas::CanAccessDir(carpeta.archivo(QStringLiteral("no_existe"))));
}
