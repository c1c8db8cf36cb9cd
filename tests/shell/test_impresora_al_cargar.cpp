// The main window's load hands the port and speed to the fiscal device: the built program,
// started on its own working folder, on the simulated printer. A port the device cannot
// take is logged as an error and the load goes on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/proceso_hijo.h"

namespace {

const QString kProgramaCarga = QStringLiteral(BRISOLVEK_PROGRAMA);
constexpr int kLimiteCargaMs = 60000;  // only a program that hangs ever reaches it

// The log lines of a start with this fiscal configuration, once the window has loaded
// (empty when it never did).
QStringList cargar_con(const QByteArray& fiscal) {
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("Config.zvqa")));
    if (!config.open(QIODevice::WriteOnly)) return {};
    config.write("[PARAMETROS]\r\nactualizar_online=0\r\nadvertencia_precio_antiguo=0\r\nservidor_web=http://127.0.0.1:9\r\n" + fiscal);
    config.close();

    QProcess programa;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("BRISOLVEK_HOME"), dir.path());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programa.setProcessEnvironment(entorno);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(kProgramaCarga, {});
    if (!programa.waitForStarted()) return {};

    QStringList lineas;
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < kLimiteCargaMs) {
        QFile log(dir.filePath(QStringLiteral("Brisolvek.log")));
        if (log.open(QIODevice::ReadOnly)) {
            const QString texto = QString::fromUtf8(log.readAll());
            if (texto.contains(QStringLiteral("FIN - Load form FrmMain"))) {
                lineas = texto.split(QLatin1Char('\n'));
                break;
            }
        }
        if (programa.waitForFinished(50)) break;
    }
    programa.terminate();
    if (!programa.waitForFinished(10000)) {
        programa.kill();
        programa.waitForFinished();
    }
    Proceso_Hijo::revisar_salida(kProgramaCarga, programa.readAll());
    return lineas;
}

qsizetype linea_con(const QStringList& lineas, const QString& texto) {
    for (qsizetype i = 0; i < lineas.size(); ++i)
        if (lineas[i].contains(texto)) return i;
    return -1;
}

TEST(ImpresoraAlCargar, PuertoVacioSeRegistraYLaCargaSigue) {
    const QStringList lineas = cargar_con("IF_Modelo=Epson\r\nIF_Port=\r\nIF_velocidad=9600\r\n");
    ASSERT_FALSE(lineas.isEmpty()) << "the main window never finished loading";
    const qsizetype error = linea_con(lineas, QStringLiteral("[ERR] - ERROR IN FRMMAIN SCREEN - 13 "));
    ASSERT_GE(error, 0) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(linea_con(lineas, QStringLiteral("Impresora Fiscal inicializada")), error);
    EXPECT_LT(linea_con(lineas, QStringLiteral("Parámetros del controlador modificados")), 0);
}

TEST(ImpresoraAlCargar, ImpresoraConfiguradaAlCargar) {
    const QStringList lineas = cargar_con("IF_Modelo=Epson TM-T900FA\r\nIF_Port=COM2\r\nIF_velocidad=9600\r\n");
    ASSERT_FALSE(lineas.isEmpty()) << "the main window never finished loading";
    const qsizetype configurada = linea_con(lineas, QStringLiteral("[ACT] - FACTURA - Parámetros del controlador modificados."));
    ASSERT_GE(configurada, 0) << lineas.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(linea_con(lineas, QStringLiteral("Impresora Fiscal inicializada")), configurada);
    EXPECT_LT(linea_con(lineas, QStringLiteral("ERROR IN FRMMAIN SCREEN")), 0);
}

}  // namespace
