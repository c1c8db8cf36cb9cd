// A configuration file that does not read as one (zeros, random bytes, empty, no
// [PARAMETROS], cut short) is said at the start and kept aside; the start goes on with
// factory values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>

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
    const QString kCortado = QStringLiteral("está cortado (su última línea no termina en un fin de línea)");
    // The damage, from the factory configuration a first start writes.
    const struct {
        const char* caso;
        std::function<QByteArray(const QByteArray&)> contenido;
        QString causa;
    } casos[] = {
        {"ceros", [](const QByteArray&) { return QByteArray(4096, '\0'); }, QStringLiteral("no es un archivo de texto (contiene bytes nulos)")},
        {"bytes al azar", [](const QByteArray&) { return azar(4096); }, QStringLiteral("no es un archivo de texto (contiene bytes nulos)")},
        {"vacío", [](const QByteArray&) { return QByteArray(); }, QStringLiteral("está vacío")},
        {"sin PARAMETROS", [](const QByteArray&) { return QByteArray("[PROVEEDORES]\r\nIF_Modelo=Epson TM-T900FA\r\n"); },
         QStringLiteral("no tiene la sección [PARAMETROS] de la configuración")},
        // Cut short by a full disk or a power cut: inside a key, the last line without its end.
        {"cortado en 40 bytes", [](const QByteArray& f) { return f.left(40); }, kCortado},
        {"cortado en un tercio", [](const QByteArray& f) { return f.left(f.size() / 3); }, kCortado},
        {"cortado en dos tercios", [](const QByteArray& f) { return f.left(f.size() * 2 / 3); }, kCortado},
        {"sin el último fin de línea", [](const QByteArray& f) { return f.chopped(2); }, kCortado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CarpetaTemporal carpeta;
        DialogosGuion dialogos;
        ASSERT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
        const QString ruta = INI_Functions::ruta_configuracion();
        const QByteArray fabrica = carpeta.leer(QStringLiteral("Config.zvqa"));
        ASSERT_TRUE(fabrica.endsWith("\r\n"));
        const QByteArray contenido = c.contenido(fabrica);
        carpeta.escribir(QStringLiteral("Config.zvqa"), contenido);
        dialogos.llamadas.clear();

        EXPECT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
        const QStringList aparte = QDir(carpeta.ruta()).entryList({QStringLiteral("Config.zvqa.dañado-*")}, QDir::Files);
        ASSERT_EQ(aparte.size(), 1);
        EXPECT_EQ(carpeta.leer(aparte.first()), contenido);
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(dialogos.mensajes().first().startsWith(QStringLiteral("El archivo de configuración (") + ruta + QStringLiteral(") ") +
                                                           c.causa + QStringLiteral(".\r\nSe guarda aparte como \"") +
                                                           aparte.first() + QStringLiteral("\" y Brisolvek empieza con la configuración de fábrica")))
            << dialogos.mensajes().first().toStdString();
        EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Exclamacion);
        // A new configuration with the factory values is in its place.
        EXPECT_EQ(INI_Functions::dano_archivo_configuracion(carpeta.leer(QStringLiteral("Config.zvqa"))), QString());
        EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")), QStringLiteral("Epson"));
        // The next start finds nothing to say.
        dialogos.llamadas.clear();
        EXPECT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
        EXPECT_TRUE(dialogos.mensajes().isEmpty());
    }
    Internet_functions::pruebas::fijar_conexion(-1);
}

namespace inicio_configuracion {

// The folder as a kill during the message would leave it: the configuration file's bytes
// and the files set aside, seen while the message is open.
class DialogosQueMiranLaCarpeta : public DialogosGuion {
public:
    QByteArray configuracion;
    QStringList apartados;
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono, const QString& titulo,
                      std::optional<Respuesta> porDefecto) override {
        QFile archivo(INI_Functions::ruta_configuracion());
        configuracion = archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no está)");
        apartados = QDir(QFileInfo(archivo).absolutePath()).entryList({QStringLiteral("Config.zvqa.dañado-*")}, QDir::Files);
        return DialogosGuion::mensaje(texto, botones, icono, titulo, porDefecto);
    }
};

}  // namespace inicio_configuracion

TEST(InicioConfiguracion, UnInicioTerminadoDuranteElAvisoNoPierdeElAviso) {
    using namespace inicio_configuracion;
    Internet_functions::pruebas::fijar_conexion(0);
    CarpetaTemporal carpeta;
    {
        DialogosGuion primera;
        ASSERT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
    }
    // A shop with a Hasar printer whose configuration a power cut left without its last line end.
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), QStringLiteral("Hasar"));
    const QByteArray cortada = carpeta.leer(QStringLiteral("Config.zvqa")).chopped(2);
    carpeta.escribir(QStringLiteral("Config.zvqa"), cortada);
    DialogosQueMiranLaCarpeta dialogos;
    EXPECT_EQ(arrancar(), SecuenciaInicio::Resultado::Continuar);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    // While the clerk reads it, the file is still where the next start finds it, untouched:
    // a start ended there tells again.
    EXPECT_EQ(dialogos.configuracion, cortada);
    EXPECT_EQ(dialogos.apartados, QStringList());
    // Once told, it is aside with every byte.
    const QStringList aparte = QDir(carpeta.ruta()).entryList({QStringLiteral("Config.zvqa.dañado-*")}, QDir::Files);
    ASSERT_EQ(aparte.size(), 1);
    EXPECT_EQ(carpeta.leer(aparte.first()), cortada);
    Internet_functions::pruebas::fijar_conexion(-1);
}
