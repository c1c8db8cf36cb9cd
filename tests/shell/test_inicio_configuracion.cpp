// A configuration file that does not read as one (zeros, random bytes, empty, no
// [PARAMETROS]) is said at the start and kept aside; the start goes on with factory values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "core/ini.h"
#include "core/internet.h"
#include "shell/secuencia_inicio.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

namespace inicio_configuracion {

SecuenciaInicio::Resultado arrancar() {
    SecuenciaInicio secuencia(SecuenciaInicio::Ganchos{});
    return secuencia.ejecutar(QString());
}

QByteArray azar(int bytes) {
    QByteArray datos(bytes, Qt::Uninitialized);
    QRandomGenerator generador(17);
    generador.fillRange(reinterpret_cast<quint32*>(datos.data()), datos.size() / 4);
    return datos;
}

}  // namespace inicio_configuracion

TEST(InicioConfiguracion, LaConfiguracionDanadaSeApartaYSeDice) {
    using namespace inicio_configuracion;
    Internet_functions::pruebas::fijar_conexion(0);
    const struct {
        const char* caso;
        QByteArray contenido;
        const char* causa;
    } casos[] = {
        {"ceros", QByteArray(4096, '\0'), "no es un archivo de texto (contiene bytes nulos)"},
        {"bytes al azar", azar(4096), "no es un archivo de texto (contiene bytes nulos)"},
        {"vacío", QByteArray(), "está vacío"},
        {"sin PARAMETROS", QByteArray("[PROVEEDORES]\r\nIF_Modelo=Epson TM-T900FA\r\n"),
         "no tiene la sección [PARAMETROS] de la configuración"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CarpetaTemporal carpeta;
        DialogosGuion dialogos;
        ASSERT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
        const QString ruta = INI_Functions::ruta_configuracion();
        carpeta.escribir(QStringLiteral("Config.zvqa"), c.contenido);
        dialogos.llamadas.clear();

        EXPECT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
        const QStringList aparte = QDir(carpeta.ruta()).entryList({QStringLiteral("Config.zvqa.dañado-*")}, QDir::Files);
        ASSERT_EQ(aparte.size(), 1);
        EXPECT_EQ(carpeta.leer(aparte.first()), c.contenido);
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(dialogos.mensajes().first().startsWith(QStringLiteral("El archivo de configuración (") + ruta + QStringLiteral(") ") +
                                                           QString::fromUtf8(c.causa) + QStringLiteral(".\r\nSe guardó aparte como \"") +
                                                           aparte.first() + QStringLiteral("\" y Brisolvek empieza con la configuración de fábrica")))
            << dialogos.mensajes().first().toStdString();
        EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Exclamacion);
        // A new configuration with the factory values is in its place.
        EXPECT_EQ(INI_Functions::dano_configuracion(carpeta.leer(QStringLiteral("Config.zvqa"))), QString());
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")), QStringLiteral("Epson"));
        // The next start finds nothing to say.
        dialogos.llamadas.clear();
        EXPECT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
        EXPECT_TRUE(dialogos.mensajes().isEmpty());
    }
    Internet_functions::pruebas::fijar_conexion(-1);
}
