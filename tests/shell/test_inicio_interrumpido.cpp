// The built program killed at random moments of its first start and then started again:
// whatever the moment, the customer database ends complete and sound.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <array>
#include <iostream>

#include "support/proceso_hijo.h"

namespace {

const QString kPrograma = QStringLiteral(BRISOLVEK_PROGRAMA);
const QByteArray kVentanaPrincipal = "Abriendo programa principal";
constexpr int kRondas = 24;
constexpr int kCarriles = 4;
constexpr int kLimiteInicioMs = 60000;  // only a program that hangs ever reaches it

// A working folder of its own for one installation. It holds nothing but a configuration
// that keeps the program off the maker's server (tests reach nothing beyond this machine)
// and turns off the stale-list warning, whose message box would hold up the window's load.
class Instalacion {
public:
    Instalacion() {
        QFile config(archivo(QStringLiteral("Config.zvqa")));
        if (config.open(QIODevice::WriteOnly))
            config.write("[PARAMETROS]\r\nactualizar_online=0\r\nadvertencia_precio_antiguo=0\r\nservidor_web=http://127.0.0.1:9\r\n");
    }
    QString archivo(const QString& nombre) const { return dir_.filePath(nombre); }
    QString ruta() const { return dir_.path(); }

    // The log's size, so that a later start's lines can be told from an earlier one's.
    qint64 largo_log() const { return QFile(archivo(QStringLiteral("Brisolvek.log"))).size(); }

    // Whether the log, from `desde` on, says the main window is opening.
    bool ventana_abierta(qint64 desde) const {
        QFile log(archivo(QStringLiteral("Brisolvek.log")));
        if (!log.open(QIODevice::ReadOnly) || !log.seek(qMin(desde, log.size()))) return false;
        return log.readAll().contains(kVentanaPrincipal);
    }

private:
    QTemporaryDir dir_;
};

void iniciar(QProcess& programa, const Instalacion& instalacion) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();  // the shipped folder as the tests have it
    entorno.insert(QStringLiteral("BRISOLVEK_HOME"), instalacion.ruta());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programa.setProcessEnvironment(entorno);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(kPrograma, {});
    ASSERT_TRUE(programa.waitForStarted()) << kPrograma.toStdString();
}

// Waits until the program, started when the log was `desde` bytes long, opens its main
// window. False when it ended or hung first.
bool esperar_ventana(QProcess& programa, const Instalacion& instalacion, qint64 desde) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < kLimiteInicioMs) {
        if (instalacion.ventana_abierta(desde)) return true;
        if (programa.waitForFinished(10)) return false;
    }
    return false;
}

// There is no way to ask the running program to end without a window to click: once its
// database is ready and its window opening, a plain SIGTERM is enough.
// What it wrote stays to be read.
void terminar(QProcess& programa) {
    programa.terminate();
    if (!programa.waitForFinished(10000)) {
        programa.kill();
        programa.waitForFinished();
    }
    Proceso_Hijo::revisar_salida(kPrograma, programa.peek(programa.bytesAvailable()));
}

// The customer database as a start leaves it: the engine's integrity check, then every
// table with its columns in order, then every row of the catalogues the upgrade fills.
struct EstadoBase {
    QString integridad;
    QStringList contenido;
};

QStringList consultar(QSqlDatabase& base, const QString& sql) {
    QStringList filas;
    QSqlQuery q(base);
    if (!q.exec(sql)) return {QStringLiteral("ERROR ") + sql + QStringLiteral(": ") + q.lastError().text()};
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
        filas << campos.join(QLatin1Char('|'));
    }
    return filas;
}

EstadoBase leer_estado(const QString& archivo) {
    if (!QFile::exists(archivo)) return {QStringLiteral("no existe"), {}};
    EstadoBase estado;
    const QString nombre = QUuid::createUuid().toString();
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(archivo);
        base.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!base.open()) {
            estado.integridad = base.lastError().text();
        } else {
            estado.integridad = consultar(base, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
            const QStringList tablas = consultar(
                base, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
            for (const QString& tabla : tablas) {
                const QString columnas = QStringLiteral("SELECT name FROM pragma_table_info('") + tabla + QStringLiteral("')");
                estado.contenido << tabla + QStringLiteral(": ") + consultar(base, columnas).join(QLatin1Char(','));
            }
            for (const char* catalogo : {"dual", "Brisolvek_FormasDePago", "Brisolvek_DestinosDePago"})
                estado.contenido << consultar(base, QStringLiteral("SELECT * FROM [%1] ORDER BY ID").arg(QString::fromLatin1(catalogo)));
        }
        base.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return estado;
}

int contar_filas(const EstadoBase& estado, const QString& prefijo) {
    int n = 0;
    for (const QString& fila : estado.contenido)
        if (fila.startsWith(prefijo)) ++n;
    return n;
}

quint32 semilla() {
    bool ok = false;
    const quint32 dada = qEnvironmentVariable("BRISOLVEK_SEMILLA_MUERTES").toUInt(&ok);
    return ok ? dada : QRandomGenerator::system()->generate();
}

}  // namespace

TEST(InicioInterrumpido, UnaMuerteEnCualquierMomentoDelPrimerInicioSeReparaAlSiguiente) {
    // An uninterrupted first start: the database every later one must reach, and how long
    // a first start takes here, which bounds the moments of the kills.
    Instalacion limpia;
    QProcess entero;
    iniciar(entero, limpia);
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_TRUE(esperar_ventana(entero, limpia, 0)) << entero.readAll().toStdString();
    const int duracionMs = static_cast<int>(reloj.elapsed());
    terminar(entero);
    const EstadoBase completo = leer_estado(limpia.archivo(QStringLiteral("clientes.zvqa")));
    ASSERT_EQ(completo.integridad.toStdString(), "ok");
    ASSERT_EQ(contar_filas(completo, QStringLiteral("Brisolvek_Pagos: ID,TIPO,")), 1);
    // Seed rows start with their ID; the one row of dual is "1|0".
    ASSERT_TRUE(completo.contenido.contains(QStringLiteral("1|0")));
    ASSERT_TRUE(completo.contenido.contains(QStringLiteral("7|Ajustes|Ajustes de saldos en Brisolvek|1|0|1|Solo Pago")));
    ASSERT_TRUE(completo.contenido.contains(QStringLiteral("9|Otros|Destino de pago no categorizado|No|0")));

    const quint32 s = semilla();
    std::cout << "[ semilla  ] " << s << " (BRISOLVEK_SEMILLA_MUERTES=" << s << " repite estas muertes); primer inicio: " << duracionMs
              << " ms" << std::endl;
    QRandomGenerator azar(s);
    // Rounds run a few at a time, each on its own installation.
    for (int tanda = 0; tanda < kRondas / kCarriles; ++tanda) {
        struct Ronda {
            int numero = 0;
            int muerteMs = 0;
            Instalacion instalacion;
            QProcess primero;
            QProcess segundo;
            qint64 desde = 0;
        };
        std::array<Ronda, kCarriles> rondas;
        for (int i = 0; i < kCarriles; ++i) {
            rondas[i].numero = tanda * kCarriles + i + 1;
            rondas[i].muerteMs = static_cast<int>(azar.bounded(duracionMs + 1));
        }
        QElapsedTimer desdeInicio;
        desdeInicio.start();
        for (Ronda& r : rondas) iniciar(r.primero, r.instalacion);
        std::array<Ronda*, kCarriles> porMuerte;
        for (int i = 0; i < kCarriles; ++i) porMuerte[i] = &rondas[i];
        std::sort(porMuerte.begin(), porMuerte.end(), [](const Ronda* a, const Ronda* b) { return a->muerteMs < b->muerteMs; });
        for (Ronda* r : porMuerte) {
            r->primero.waitForFinished(qMax(0, r->muerteMs - static_cast<int>(desdeInicio.elapsed())));
            r->primero.kill();
        }
        for (Ronda& r : rondas) {
            r.primero.waitForFinished();
            Proceso_Hijo::revisar_salida(kPrograma, r.primero.readAll());
            r.desde = r.instalacion.largo_log();
            iniciar(r.segundo, r.instalacion);
        }
        for (Ronda& r : rondas) {
            SCOPED_TRACE(testing::Message() << "semilla " << s << ", ronda " << r.numero << ", muerte a los " << r.muerteMs << " ms");
            const bool abierto = esperar_ventana(r.segundo, r.instalacion, r.desde);
            terminar(r.segundo);
            EXPECT_TRUE(abierto) << r.segundo.readAll().toStdString();
            const EstadoBase estado = leer_estado(r.instalacion.archivo(QStringLiteral("clientes.zvqa")));
            EXPECT_EQ(estado.integridad.toStdString(), "ok");
            EXPECT_EQ(estado.contenido.join(QLatin1Char('\n')).toStdString(), completo.contenido.join(QLatin1Char('\n')).toStdString());
        }
        if (HasFailure()) return;
    }
}
