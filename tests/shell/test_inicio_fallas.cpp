// The start-up sequence on damaged, locked and read-only files, an unwritable working
// folder and a disk that refuses writes: one message naming what is wrong, the end of the
// start, and nothing deleted or overwritten.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cerrno>
#include <optional>

#include "core/db_revision.h"
#include "core/escritura_archivos.h"
#include "core/internet.h"
#include "shell/secuencia_inicio.h"
#include "support/bases_demo.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/limites_prueba.h"

namespace {

using Resultado = SecuenciaInicio::Resultado;

// What one start reports: the value ejecutar returned and how often the hook that opens the
// program ran. A test checks both, because a start can return Terminar and still have opened the
// window.
struct Arranque {
    Resultado resultado = Resultado::Continuar;
    // A count and not a flag, so that a start opening the program twice fails the checks for 1 as
    // well.
    int abierto = 0;
};

// Runs one whole start on the current working folder. The hook writes into the local `a` by
// reference; that holds because `secuencia` and its copy of the hooks are gone before `a` is
// returned. The other hooks stay at their defaults.
Arranque arrancar(const QString& lineaComandos = QString()) {
    Arranque a;
    SecuenciaInicio::Ganchos g;
    g.abrir_programa = [&a] { ++a.abierto; };
    SecuenciaInicio secuencia(g);
    a.resultado = secuencia.ejecutar(lineaComandos);
    return a;
}

// An open connection of "another program" on a database file of the test.
class OtraConexion {
public:
    // Qt keeps connections in one table for the process, by name, and adding a name already there
    // replaces the old one; a fresh UUID lets several of these live beside the program's own. With
    // a busy timeout of 0, a statement that meets a lock fails at once instead of waiting.
    explicit OtraConexion(const QString& archivo) : nombre_(QUuid::createUuid().toString()) {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        base.setDatabaseName(archivo);
        base.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        EXPECT_TRUE(base.open());
    }
    // Lets go of the file in the order Qt needs: end the transaction, close, drop the handle, and
    // only then remove the name. The inner block destroys `base` first, since removing a
    // connection that still has a handle makes Qt warn that it is in use. ROLLBACK fails when no
    // transaction is open, and its result is left unread for that reason.
    ~OtraConexion() {
        {
            QSqlDatabase base = QSqlDatabase::database(nombre_, false);
            QSqlQuery(base).exec(QStringLiteral("ROLLBACK"));
            base.close();
        }
        QSqlDatabase::removeDatabase(nombre_);
    }
    // The query ends with the call, but a transaction begun here belongs to the connection and
    // stays open, locks included, until the destructor rolls it back.
    void ejecutar(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(nombre_, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    }

private:
    QString nombre_;
};

// Sorted by name, so two lists of the same folder can be compared with ==; hidden files count too,
// so a leftover with a leading dot also shows.
QStringList archivos(const QString& carpeta) { return QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QString texto_log(const CarpetaTemporal& c) { return QString::fromUtf8(c.leer(QStringLiteral("Brisolvek.log"))); }

// Sets the connection and lock-wait overrides for each test. They live outside the test object, so
// TearDown puts both back, even after a failed ASSERT, and the next test does not inherit them.
class InicioConFallasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Internet_functions::pruebas::fijar_conexion(0);
        DB_Functions::pruebas::fijar_espera_bloqueo(200);
    }
    void TearDown() override {
        DB_Functions::pruebas::fijar_espera_bloqueo(0);
        Internet_functions::pruebas::fijar_conexion(-1);
    }
};

// The first four change the file's bytes before the start; Bloqueado leaves them alone and needs a
// second connection held open during it. The failure trace shows the value as a number, from 0 for
// Cortado to 4 for Bloqueado.
enum class Dano { Cortado, Aleatorio, Vacio, SinTablas, Bloqueado };

// Damages a database file that a complete start has already made and closed. It returns void
// because the ASSERT macros leave the function with a plain return.
void danar(const QString& archivo, Dano dano) {
    QFile f(archivo);
    switch (dano) {
    // The front half survives with its database header, so the file is still recognised as a
    // database, but one whose pages are missing; hence the message about damage and not about a
    // foreign file.
    case Dano::Cortado: ASSERT_TRUE(f.resize(f.size() / 2)); break;
    case Dano::Aleatorio: {
        // 65536 bytes, filled as 16384 numbers of 4 bytes with nothing left over. The fixed seed
        // gives the same bytes in every run, and they do not start with the header of a database.
        QByteArray basura(64 * 1024, Qt::Uninitialized);
        QRandomGenerator azar(41);
        azar.fillRange(reinterpret_cast<quint32*>(basura.data()), basura.size() / 4);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(basura);
        break;
    }
    // SQLite opens a file of 0 bytes as a valid empty database, so opening it without an error
    // does not reveal this damage.
    case Dano::Vacio: ASSERT_TRUE(f.resize(0)); break;
    case Dano::SinTablas: {
        // Removed first, so that the connection creates a new file: a sound database that holds
        // one unrelated table. `otra` closes at the end of the block, before the start runs.
        ASSERT_TRUE(f.remove());
        OtraConexion otra(archivo);
        otra.ejecutar(QStringLiteral("CREATE TABLE notas (texto TEXT)"));
        break;
    }
    case Dano::Bloqueado: break;  // the lock is held while the start-up runs
    }
}

}  // namespace

TEST_F(InicioConFallasTest, CadaBaseDanadaDaUnMensajeYNadaSeBorra) {
    struct Caso {
        const char* archivo;
        Dano dano;
        // Starts with the parenthesis that closes the path, because the check joins "(" + path +
        // causa. For a cut file it looks for "(<path>) está dañado.", which ties the cause to the
        // right file.
        QString causa;
    };
    const QString danado = QStringLiteral(") está dañado.");
    const QString noEsBase = QStringLiteral(") no es una base de datos.");
    const QString vacio = QStringLiteral(") está vacío (0 bytes).");
    const QString bloqueado = QStringLiteral(") está bloqueado por otro programa.");
    const Caso casos[] = {
        {"Brisolvek.zvqadb", Dano::Cortado, danado},
        {"Brisolvek.zvqadb", Dano::Aleatorio, noEsBase},
        {"Brisolvek.zvqadb", Dano::Vacio, vacio},
        {"Brisolvek.zvqadb", Dano::SinTablas, QStringLiteral(") no contiene la tabla xls_listas")},
        {"Brisolvek.zvqadb", Dano::Bloqueado, bloqueado},
        {"clientes.zvqa", Dano::Cortado, danado},
        {"clientes.zvqa", Dano::Aleatorio, noEsBase},
        {"clientes.zvqa", Dano::Vacio, vacio},
        {"clientes.zvqa", Dano::SinTablas, QStringLiteral(") no contiene la tabla Brisolvek_facturas")},
        {"clientes.zvqa", Dano::Bloqueado, bloqueado},
    };
    for (const Caso& c : casos) {
        const QString nombre = QString::fromLatin1(c.archivo);
        SCOPED_TRACE(nombre.toStdString() + " " + std::to_string(int(c.dano)));
        CarpetaTemporal carpeta;
        DialogosGuion dialogos;
        ASSERT_EQ(arrancar().resultado, Resultado::Continuar);  // a complete first start
        const QString ruta = carpeta.archivo(nombre);
        danar(ruta, c.dano);
        // Listed after the damage and before the start, so it includes the damaged file itself.
        const QStringList archivosAntes = archivos(carpeta.ruta());
        // Empty except in the locked cases; being optional, it can also be closed by hand right
        // after the start.
        std::optional<OtraConexion> otroPrograma;
        if (c.dano == Dano::Bloqueado) {
            otroPrograma.emplace(ruta);
            // A writer in the middle of its change; of the lists (read only here) even reading waits.
            if (nombre == QLatin1String("clientes.zvqa")) {
                // IMMEDIATE takes the write lock but still lets others read, so the start is
                // stopped when it needs to write to the customer database.
                otroPrograma->ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
                otroPrograma->ejecutar(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE) VALUES ('a medio guardar')"));
            } else {
                // EXCLUSIVE keeps readers out too; a plain write lock would not stop a start that
                // only reads the lists.
                otroPrograma->ejecutar(QStringLiteral("BEGIN EXCLUSIVE"));
            }
        }
        // Read while the other program's change is pending. That small INSERT is still in its
        // connection's memory and is rolled back later, so both readings should give the committed
        // bytes.
        const QByteArray antes = carpeta.leer(nombre);
        // Forgets the dialogs of the first start, so the count of one message below covers the
        // second start alone.
        dialogos.llamadas.clear();

        const Arranque a = arrancar();
        // Rolls back and releases the lock before the file is read again.
        otroPrograma.reset();

        EXPECT_EQ(a.resultado, Resultado::Terminar);
        EXPECT_EQ(a.abierto, 0);
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
        const QString mensaje = dialogos.mensajes().first();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("(") + ruta + c.causa)) << mensaje.toStdString();
        EXPECT_TRUE(mensaje.endsWith(QStringLiteral("La aplicación se cerrará."))) << mensaje.toStdString();
        EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Critico);
        EXPECT_FALSE(mensaje.contains(QStringLiteral("driver"))) << mensaje.toStdString();
        EXPECT_EQ(carpeta.leer(nombre), antes);  // kept as it was, to restore or send for help
        // Checks one direction only: a file that disappeared fails, a file the start added does
        // not.
        for (const QString& archivo : archivosAntes) EXPECT_TRUE(QFile::exists(carpeta.archivo(archivo))) << archivo.toStdString();
        // The text stops before the words that tell the two databases apart, so one check serves
        // every case.
        EXPECT_TRUE(texto_log(carpeta).contains(QStringLiteral("] [ERR] - El archivo que contiene ")));
    }
}

// Takes write permission from the folder, not from the files in it: existing files can still be
// opened, but none can be created, renamed or deleted there.
TEST_F(InicioConFallasTest, CarpetaDeTrabajoDeSoloLectura) {
    // A new installation and one already in use: neither writes, shows the main window or more than one message.
    for (const bool enUso : {false, true}) {
        SCOPED_TRACE(enUso ? "en uso" : "nueva");
        CarpetaTemporal carpeta;
        DialogosGuion dialogos;
        if (enUso) {
            ASSERT_EQ(arrancar().resultado, Resultado::Continuar);
        }
        const QStringList archivosAntes = archivos(carpeta.ruta());
        const QByteArray logAntes = carpeta.leer(QStringLiteral("Brisolvek.log"));
        dialogos.llamadas.clear();
        ASSERT_TRUE(QFile::setPermissions(carpeta.ruta(), QFile::ReadOwner | QFile::ExeOwner));
        Arranque a;
        {
            // Permission bits do not stop a process running as root. Only the probe and the start
            // run inside this block.
            SinPrivilegiosDeArchivos comoUsuario;
            // The folder must really refuse writes, or the test proves nothing.
            const int probado = Escritura_Archivos::probar_carpeta(carpeta.ruta());
            // The ASSERT below would leave the test at once, so the folder gets its write
            // permission back first and can still be emptied and removed.
            if (probado == 0) QFile::setPermissions(carpeta.ruta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ASSERT_NE(probado, 0);
            a = arrancar();
        }
        // Put back before the checks for the same reason: one of them is an ASSERT that may end
        // the test.
        QFile::setPermissions(carpeta.ruta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(a.resultado, Resultado::Terminar);
        EXPECT_EQ(a.abierto, 0);
        // Comparing the whole list checks the count and the exact text together.
        EXPECT_EQ(dialogos.mensajes(),
                  QStringList{QStringLiteral("Brisolvek no puede escribir en su carpeta de trabajo ") + carpeta.ruta() + QStringLiteral(": ") +
                              Escritura_Archivos::causa(EACCES) +
                              QStringLiteral(".\r\nVerifique los permisos de la carpeta e inicie Brisolvek nuevamente.\r\nLa aplicación se "
                                             "cerrará.")});
        EXPECT_EQ(archivos(carpeta.ruta()), archivosAntes);
        // An existing log file may still take the error line; nothing else.
        const QByteArray log = carpeta.leer(QStringLiteral("Brisolvek.log"));
        ASSERT_TRUE(log.startsWith(logAntes));
        // What this start alone added to the log: nothing, or exactly one line, counted by its
        // line end.
        const QByteArray agregado = log.mid(logAntes.size());
        EXPECT_TRUE(agregado.isEmpty() || (agregado.count("\r\n") == 1 && agregado.contains("] [ERR] - Brisolvek no puede escribir en su carpeta")))
            << agregado.toStdString();
    }
}

TEST_F(InicioConFallasTest, BaseDeClientesDeSoloLecturaQueNecesitaActualizarse) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    const QString clientes = carpeta.archivo(QStringLiteral("clientes.zvqa"));
    // The bare install copy: the upgrade would add tables and columns to it.
    ASSERT_EQ(Escritura_Archivos::copiar(BasesDemo::semilla_clientes(), clientes), 0);
    // Only the file refuses writes; the folder stays writable, so the message has to come from the
    // file's own permissions.
    ASSERT_TRUE(QFile::setPermissions(clientes, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray antes = carpeta.leer(QStringLiteral("clientes.zvqa"));
    Arranque a;
    {
        SinPrivilegiosDeArchivos comoUsuario;
        a = arrancar();
    }
    QFile::setPermissions(clientes, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(a.resultado, Resultado::Terminar);
    EXPECT_EQ(a.abierto, 0);
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialogos.mensajes().first(),
              QStringLiteral("El archivo que contiene los datos del cliente (") + clientes +
                  QStringLiteral(") es de solo lectura.\r\nVerifique los permisos del archivo y de su carpeta e inicie Brisolvek "
                                 "nuevamente.\r\nLa aplicación se cerrará."));
    EXPECT_EQ(carpeta.leer(QStringLiteral("clientes.zvqa")), antes);
    // The start must refuse before the upgrade's first step, not halfway through it.
    EXPECT_FALSE(texto_log(carpeta).contains(QStringLiteral("[ACT] - Tabla de pedidos creada")));
}

TEST_F(InicioConFallasTest, DiscoQueNoAceptaElArchivoDeListasEnElPrimerInicio) {
    // A limit on the size of every file this process writes stands in for a full disk: the
    // working folder takes the log, the configuration and the templates, not the lists.
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    const qint64 limite = 256 * 1024;
    // If the lists fitted within the 262144 bytes, the copy would succeed and the test would prove
    // nothing.
    ASSERT_GT(QFileInfo(BasesDemo::semilla_listas()).size(), limite);
    Arranque a;
    {
        // The limit holds for the whole process, so the block contains just the start and ends
        // before the checks and the second start.
        LimiteTamanoArchivos disco(limite);
        a = arrancar();
    }
    EXPECT_EQ(a.resultado, Resultado::Terminar);
    EXPECT_EQ(a.abierto, 0);
    // A file size limit fails with EFBIG, not with the error of a full disk, so the expected cause
    // is built from that code.
    EXPECT_EQ(dialogos.mensajes(),
              QStringList{QStringLiteral("No se pudo copiar el archivo ") + BasesDemo::semilla_listas() + QStringLiteral(" como ") +
                          carpeta.archivo(QStringLiteral("Brisolvek.zvqadb")) + QStringLiteral(": ") + Escritura_Archivos::causa(EFBIG) +
                          QStringLiteral(".\r\nLibere espacio en el disco e inicie Brisolvek nuevamente.\r\nLa aplicación se cerrará.")});
    // Nothing half-written is left to be taken for the lists at the next start.
    for (const QString& archivo : archivos(carpeta.ruta())) EXPECT_FALSE(archivo.startsWith(QStringLiteral("Brisolvek.zvqadb"))) << archivo.toStdString();
    EXPECT_FALSE(QFile::exists(carpeta.archivo(QStringLiteral("factura.html"))));

    // With room again the next start completes.
    dialogos.llamadas.clear();
    // Same folder with nothing cleaned up in between: whatever the failed start left must not
    // hinder this one.
    const Arranque siguiente = arrancar();
    EXPECT_EQ(siguiente.resultado, Resultado::Continuar);
    EXPECT_EQ(siguiente.abierto, 1);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(InicioConFallasTest, ImportacionEnUnaInstalacionNueva) {
    // The new lists: the shipped ones with another shop and a supplier of their own.
    QTemporaryDir otra;
    const QString nuevo = otra.filePath(QStringLiteral("nueva.zvqadb"));
    ASSERT_EQ(Escritura_Archivos::copiar(BasesDemo::semilla_listas(), nuevo), 0);
    {
        // The block closes the connection, so the changes are on disk and the file is free when
        // the start imports it.
        OtraConexion base(nuevo);
        base.ejecutar(QStringLiteral("UPDATE xls_parametros SET VALOR = 'Bazar Nuevo' WHERE CLAVE = 'CLIENTE'"));
        base.ejecutar(QStringLiteral("INSERT INTO xls_Proveedores (Proveedor) VALUES ('Proveedor Exclusivo')"));
    }
    CarpetaTemporal carpeta;  // nothing in it yet: no lists, no customer database
    DialogosGuion dialogos;
    // Answers the first dialog with yes; that question is message 0, and the confirmation checked
    // below is message 1.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    // The path goes in double quotes, as a command line carries a file name that may contain
    // spaces.
    const Arranque a = arrancar(QLatin1Char('"') + nuevo + QLatin1Char('"'));
    EXPECT_EQ(a.resultado, Resultado::Continuar);
    EXPECT_EQ(a.abierto, 1);
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_EQ(dialogos.mensajes().at(1), QStringLiteral("Se importaron los datos correctamente."));

    QString proveedoresListas, proveedoresClientes, exclusivo;
    const QString clientes = carpeta.archivo(QStringLiteral("clientes.zvqa"));
    // The name outlives the block below, while the database and query handles must be gone before
    // it is removed.
    const QString nombre = QUuid::createUuid().toString();
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(clientes);
        ASSERT_TRUE(base.open());
        QSqlQuery q(base);
        // Attaching the lists lets one query count in both files.
        ASSERT_TRUE(q.exec(QStringLiteral("ATTACH DATABASE '") + carpeta.archivo(QStringLiteral("Brisolvek.zvqadb")) +
                           QStringLiteral("' AS listas")));
        // One row with three counts: distinct suppliers in the lists, undeletable supplier records
        // among the clients, and clients with the new supplier's name. DISTINCT matters because a
        // supplier repeated in the lists counts once.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT (SELECT count(DISTINCT Proveedor) FROM listas.xls_Proveedores), "
                                          "(SELECT count(*) FROM Brisolvek_clientes WHERE TIPO_RECORD = 'Proveedor Mercadería' AND "
                                          "BORRABLE = 'N'), (SELECT count(*) FROM Brisolvek_clientes WHERE NOMBRE = 'Proveedor Exclusivo')")));
        ASSERT_TRUE(q.next());
        proveedoresListas = q.value(0).toString();
        proveedoresClientes = q.value(1).toString();
        exclusivo = q.value(2).toString();
    }
    QSqlDatabase::removeDatabase(nombre);
    EXPECT_EQ(proveedoresClientes, proveedoresListas);
    // Exactly one shows that the suppliers came from the imported lists, not the shipped ones, and
    // that none was added twice by the start and the import.
    EXPECT_EQ(exclusivo, QStringLiteral("1"));

    const QString log = texto_log(carpeta);
    // A new installation has no custom lists to carry over, and the log still says so with a count
    // of 0.
    EXPECT_TRUE(log.contains(QStringLiteral("[ACT] - Se importaron 0 datos de la tabla Brisolvek_listas_custom..")));
    EXPECT_TRUE(log.contains(QStringLiteral("[INF] - Se actualizo los proveedores de las listas en la tabla de clientes..")));
    EXPECT_FALSE(log.contains(QStringLiteral("] [ERR] - "))) << log.toStdString();
    // The providers come after the upgrade has given the clients their record kind.
    EXPECT_LT(log.indexOf(QStringLiteral("se agrego el campo TIPO_RECORD en la tabla Brisolvek_clientes")),
              log.indexOf(QStringLiteral("Intento actualizar los proveedores")));
}
