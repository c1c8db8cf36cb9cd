// Computer, system and user descriptions keep their forms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QStringList>

#include "core/sistema.h"

using namespace General_Functions;

namespace {

TEST(Sistema, UsuarioConMarcaDeAdministrador) {
    const QString texto = usuario_y_permisos();
    // The expected mark follows the effective user id of the process running the test, so the
    // check holds both as root and as an ordinary user.
    const QString marca = geteuid() == 0 ? QStringLiteral(" (Administrador)") : QStringLiteral(" (NO ADMINISTRADOR)");
    ASSERT_TRUE(texto.endsWith(marca)) << texto.toStdString();
    // What is left once the mark is cut off must not be empty; the assertion above guarantees the
    // text is long enough to cut.
    EXPECT_FALSE(texto.chopped(marca.size()).isEmpty());
}

TEST(Sistema, NombreYVersionSeparadosPorDosBlancos) {
    const QStringList partes = nombre_sistema_operativo().split(QStringLiteral("  "));
    ASSERT_EQ(partes.size(), 2);
    EXPECT_FALSE(partes[0].isEmpty());
    EXPECT_FALSE(partes[1].isEmpty());
    EXPECT_FALSE(obtener_nombre_equipo().isEmpty());
    EXPECT_LE(obtener_nombre_equipo().size(), 255);
}

}  // namespace
