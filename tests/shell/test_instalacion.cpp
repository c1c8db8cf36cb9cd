// The installation for daily use: the build installed into a temporary prefix puts the
// program, its shipped files and the desktop's files in place, and the installed program
// starts from there without being told where its shipped folder is.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/proceso_hijo.h"

namespace {

const QString kCMake = QStringLiteral(BRISOLVEK_CMAKE);
const QString kCarpetaCompilacion = QStringLiteral(BRISOLVEK_COMPILACION);
constexpr int kLimiteInstalacionMs = 120000;
constexpr int kLimiteArranqueMs = 60000;  // only a program that hangs ever reaches it

QString leer_texto(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The log of the installed program once its start-up has ended and its main window has
// loaded (empty when it never did). Its working folder holds only a configuration that keeps it off the maker's server.
QString arrancar_instalado(const QString& programa, const QTemporaryDir& trabajo, QString& salida) {
    QFile config(trabajo.filePath(QStringLiteral("Config.zvqa")));
    if (!config.open(QIODevice::WriteOnly)) return {};
    config.write("[PARAMETROS]\r\nactualizar_online=0\r\nadvertencia_precio_antiguo=0\r\nservidor_web=http://127.0.0.1:9\r\n");
    config.close();

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("BRISOLVEK_SHIPPED"));  // as a shop's desktop starts it
    entorno.insert(QStringLiteral("BRISOLVEK_HOME"), trabajo.path());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa, {});
    if (!proceso.waitForStarted()) return {};

    QString log;
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < kLimiteArranqueMs) {
        const QString texto = leer_texto(trabajo.filePath(QStringLiteral("Brisolvek.log")));
        if (texto.contains(QStringLiteral("FIN - Load form FrmMain")) && texto.contains(QStringLiteral("Abriendo programa principal"))) {
            log = texto;
            break;
        }
        if (proceso.waitForFinished(50)) break;
    }
    // Nothing asks a running program to end without a window to click: its window is
    // loaded and its files are written, so a plain SIGTERM ends it.
    proceso.terminate();
    if (!proceso.waitForFinished(10000)) {
        proceso.kill();
        proceso.waitForFinished();
    }
    salida = QString::fromLocal8Bit(proceso.readAll());
    Proceso_Hijo::revisar_salida(programa, salida.toLocal8Bit());
    return log;
}

TEST(Instalacion, ElProgramaInstaladoArrancaConSusArchivos) {
    QTemporaryDir prefijo;
    ASSERT_TRUE(prefijo.isValid());
    QProcess instalar;
    instalar.setProcessChannelMode(QProcess::MergedChannels);
    instalar.start(kCMake, {QStringLiteral("--install"), kCarpetaCompilacion, QStringLiteral("--prefix"), prefijo.path()});
    ASSERT_TRUE(instalar.waitForFinished(kLimiteInstalacionMs));
    ASSERT_EQ(instalar.exitCode(), 0) << instalar.readAll().toStdString();

    const QString programa = prefijo.filePath(QStringLiteral("bin/brisolvek"));
    EXPECT_TRUE(QFileInfo(programa).isExecutable());
    for (const char* enviado : {"Brisolvek.install", "clientes.install", "factura.install", "wefe_BFEGetCMP.xml", "tips.txt",
                                "Presupuesto.docx", "Remito.docx", "Nota de venta.docx"})
        EXPECT_TRUE(QFileInfo(prefijo.filePath(QStringLiteral("share/brisolvek/") + QString::fromUtf8(enviado))).isFile()) << enviado;
    // The desktop's files go where the desktop looks, not among the shipped ones.
    EXPECT_FALSE(QFileInfo::exists(prefijo.filePath(QStringLiteral("share/brisolvek/escritorio"))));
    EXPECT_TRUE(QFileInfo(prefijo.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/brisolvek.svg"))).isFile());
    EXPECT_TRUE(leer_texto(prefijo.filePath(QStringLiteral("share/mime/packages/brisolvek-listas.xml")))
                    .contains(QStringLiteral("<glob pattern=\"*.zvqadb\"/>")));
    const QStringList entrada =
        leer_texto(prefijo.filePath(QStringLiteral("share/applications/brisolvek.desktop"))).split(QLatin1Char('\n'));
    for (const char* linea : {"[Desktop Entry]", "Type=Application", "Exec=brisolvek %f", "Icon=brisolvek",
                              "MimeType=application/x-brisolvek-listas;"})
        EXPECT_TRUE(entrada.contains(QString::fromUtf8(linea))) << linea;

    QTemporaryDir trabajo;
    QString salida;
    const QString log = arrancar_instalado(programa, trabajo, salida);
    ASSERT_FALSE(log.isEmpty()) << "the installed program never loaded its window: " << salida.toStdString();
    // Its first start seeded the working folder from the installed shipped folder.
    for (const char* linea : {"Se copio el archivo Brisolvek.install como Brisolvek.zvqadb",
                              "Se copio el archivo clientes.install como clientes.zvqa",
                              "Se copio el archivo factura.install como factura.html", "Se copio el template Presupuesto.docx"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(linea))) << linea;
    EXPECT_FALSE(log.contains(QStringLiteral("No se pudo copiar"))) << log.toStdString();
    EXPECT_TRUE(QFileInfo(trabajo.filePath(QStringLiteral("Nota de venta.docx"))).isFile());
}

}  // namespace
