// The working folder: $BRISOLVEK_HOME when set, else "Brisolvek" right under the user's
// data folder, whatever organisation name the application carries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/carpetas.h"
#include "platform/escritura_segura.h"
#include "support/ayudas_prueba.h"

namespace {

// Sets an environment variable for the test's lifetime (unset when valor is null).
class VariableEntorno {
public:
    VariableEntorno(const char* nombre, const QByteArray& valor)
        : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), anterior_(qgetenv(nombre)) {
        if (valor.isNull()) qunsetenv(nombre);
        else qputenv(nombre, valor);
    }
    ~VariableEntorno() {
        if (habia_) qputenv(nombre_, anterior_);
        else qunsetenv(nombre_);
    }
    VariableEntorno(const VariableEntorno&) = delete;
    VariableEntorno& operator=(const VariableEntorno&) = delete;

private:
    const char* nombre_;
    bool habia_;
    QByteArray anterior_;
};

TEST(CarpetaPrograma, SinVariablePropiaEsBrisolvekEnLosDatosDelUsuario) {
    QTemporaryDir datos;
    ASSERT_TRUE(datos.isValid());
    const QString organizacion = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Brisolvek"));  // as the program sets it
    {
        VariableEntorno home("BRISOLVEK_HOME", QByteArray());
        VariableEntorno xdg("XDG_DATA_HOME", datos.path().toUtf8());
        const QString esperada = QDir::cleanPath(datos.path() + QStringLiteral("/Brisolvek"));
        EXPECT_EQ(Carpetas::carpeta_programa().toStdString(), esperada.toStdString());
        EXPECT_TRUE(QFileInfo(esperada).isDir());
        EXPECT_EQ(Carpetas::ruta_programa(QStringLiteral("Config.zvqa")).toStdString(),
                  (esperada + QStringLiteral("/Config.zvqa")).toStdString());
    }
    QCoreApplication::setOrganizationName(organizacion);
}

TEST(CarpetaPrograma, LosDatosDeLaCarpetaAnteriorNoSeAbandonan) {
    QTemporaryDir datos;
    ASSERT_TRUE(datos.isValid());
    const QString organizacion = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Brisolvek"));
    {
        VariableEntorno home("BRISOLVEK_HOME", QByteArray());
        VariableEntorno xdg("XDG_DATA_HOME", datos.path().toUtf8());
        const QString anterior = QDir::cleanPath(datos.path() + QStringLiteral("/Brisolvek/Brisolvek"));
        ASSERT_TRUE(QDir().mkpath(anterior));
        QFile clientes(anterior + QStringLiteral("/clientes.zvqa"));
        ASSERT_TRUE(clientes.open(QIODevice::WriteOnly));
        clientes.close();
        // Data only in the earlier folder: it is the one in use.
        EXPECT_EQ(Carpetas::carpeta_programa().toStdString(), anterior.toStdString());
        // Once the new folder holds its own data, the new one wins.
        QFile nueva(datos.path() + QStringLiteral("/Brisolvek/clientes.zvqa"));
        ASSERT_TRUE(nueva.open(QIODevice::WriteOnly));
        nueva.close();
        EXPECT_EQ(Carpetas::carpeta_programa().toStdString(), QDir::cleanPath(datos.path() + QStringLiteral("/Brisolvek")).toStdString());
    }
    QCoreApplication::setOrganizationName(organizacion);
}

// Without a data folder of its own in the environment, the user's home decides: another
// home, another working folder.
TEST(CarpetaPrograma, SinCarpetaDeDatosElHogarDecide) {
    QTemporaryDir uno, otro;
    ASSERT_TRUE(uno.isValid() && otro.isValid());
    const QString organizacion = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Brisolvek"));
    {
        VariableEntorno home("BRISOLVEK_HOME", QByteArray());
        VariableEntorno xdg("XDG_DATA_HOME", QByteArray());
        for (const QTemporaryDir* hogar : {&uno, &otro, &uno}) {
            VariableEntorno casa("HOME", hogar->path().toUtf8());
            EXPECT_EQ(Carpetas::carpeta_programa().toStdString(),
                      QDir::cleanPath(hogar->path() + QStringLiteral("/.local/share/Brisolvek")).toStdString());
        }
    }
    QCoreApplication::setOrganizationName(organizacion);
}

TEST(CarpetaPrograma, LaVariablePropiaManda) {
    QTemporaryDir propia;
    ASSERT_TRUE(propia.isValid());
    VariableEntorno home("BRISOLVEK_HOME", (propia.path() + QStringLiteral("/trabajo")).toUtf8());
    EXPECT_EQ(Carpetas::carpeta_programa().toStdString(), QDir::cleanPath(propia.path() + QStringLiteral("/trabajo")).toStdString());
    EXPECT_TRUE(QFileInfo(propia.path() + QStringLiteral("/trabajo")).isDir());
}

}  // namespace

// The folders the program makes carry the names of documents and tickets: each level it
// makes is its owner's alone under the usual umask; a folder that was there keeps its mode.
TEST(CarpetaPrograma, CadaCarpetaQueCreaEsSoloDelDueno) {
    QTemporaryDir datos;
    ASSERT_TRUE(datos.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(datos.path()).constData(), 0755), 0);
    const mode_t anterior = ::umask(022);
    const QString organizacion = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Brisolvek"));
    {
        VariableEntorno home("BRISOLVEK_HOME", QByteArray());
        VariableEntorno xdg("XDG_DATA_HOME", (datos.path() + QStringLiteral("/usuario/datos")).toUtf8());
        const QString trabajo = Carpetas::carpeta_programa();
        EXPECT_EQ(trabajo, datos.path() + QStringLiteral("/usuario/datos/Brisolvek"));
        for (const QString& nivel : {QStringLiteral("/usuario"), QStringLiteral("/usuario/datos"), QStringLiteral("/usuario/datos/Brisolvek")})
            EXPECT_EQ(modo_archivo(datos.path() + nivel), 0700) << nivel.toStdString();
        EXPECT_EQ(modo_archivo(datos.path()), 0755);
        // A documents' folder below it, twice: the second call finds it made.
        const QString facturas = trabajo + QStringLiteral("/Notas de venta");
        EXPECT_EQ(Escritura_Archivos::crear_carpeta(facturas), 0);
        EXPECT_EQ(Escritura_Archivos::crear_carpeta(facturas), 0);
        EXPECT_EQ(modo_archivo(facturas), 0700);
    }
    // A file where the folder should be is no folder.
    QFile archivo(datos.path() + QStringLiteral("/archivo"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    EXPECT_EQ(Escritura_Archivos::crear_carpeta(archivo.fileName()), ENOTDIR);
    EXPECT_EQ(Escritura_Archivos::crear_carpeta(archivo.fileName() + QStringLiteral("/debajo")), ENOTDIR);
    QCoreApplication::setOrganizationName(organizacion);
    ::umask(anterior);
}
