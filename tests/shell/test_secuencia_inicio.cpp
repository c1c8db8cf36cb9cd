// The start-up sequence on temporary working folders, without the splash window.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/bloqueo_carpeta.h"
#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/internet.h"
#include "shell/secuencia_inicio.h"
#include "support/cajas_reales.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/servidor_http_prueba.h"
#include "support/sql_en_archivo.h"

namespace {

using Resultado = SecuenciaInicio::Resultado;

// What the hooks of a start reported, in order of arrival. It has to outlive the sequence that
// writes to it, because the hooks hold a reference. Starts that share one add to the same lists
// and count, so a test that checks a second start by itself gives that start a fresh one.
struct Registro {
    QStringList pasos;
    QStringList clientes;
    // A count and not a flag, so that a start that opened the program twice would show as 2.
    int abierto = 0;
};

// Builds hooks that write down what the start-up would show or open, which lets a test run the
// whole sequence with no splash and no main window. The three lambdas capture r by reference:
// declare the Registro before the sequence, so that it is destroyed after it.
SecuenciaInicio::Ganchos ganchos(Registro& r) {
    SecuenciaInicio::Ganchos g;
    g.update_bar = [&r](const QString& t) { r.pasos << t; };
    g.poner_cliente = [&r](const QString& c) { r.clientes << c; };
    g.abrir_programa = [&r] { ++r.abierto; };
    return g;
}

// Splits the whole log at its CRLF line ends and drops empty pieces, such as the one after the
// last line end. The log is read anew at each call, so call it after the start under test has run.
QStringList lineas_del_log(const CarpetaTemporal& carpeta) {
    return QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Compares the end of each line, so whatever stands before the given text does not matter, but the
// text must reach the line's last character, final dots included. A text found only in the middle
// of a line does not count.
bool contiene(const QStringList& lineas, const QString& fin) {
    for (const QString& l : lineas)
        if (l.endsWith(fin)) return true;
    return false;
}

// Gives each test a fresh working folder and a fresh dialog script, both built before SetUp runs.
// The sequence is never handed a path: it works in the folder of the CarpetaTemporal in force,
// which is why a test can create another one and move the next start there.
class SecuenciaInicioTest : public ::testing::Test {
protected:
    // With 0 the start takes its "no hay internet" path and does not look for updates. Tests of
    // the update check set 1 themselves, after this has run.
    void SetUp() override { Internet_functions::pruebas::fijar_conexion(0); }
    // The forced state is not a member of the fixture and would outlast it, so it is set again
    // here even after a test that changed it to 1 or stopped at a failed ASSERT.
    void TearDown() override { Internet_functions::pruebas::fijar_conexion(-1); }
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};

}  // namespace

// Starts twice on the same folder: the first start must create and report everything, the second
// must find it all done. The inner block ends the first sequence and with it its hold on the lock,
// since a start made while another sequence holds the lock ends at once.
TEST_F(SecuenciaInicioTest, PrimerInicioDesdeLasCopiasDeInstalacion) {
    Registro r;
    {
        SecuenciaInicio secuencia(ganchos(r));
        EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Continuar);
        // Every file the start made, the lock it holds included, is its owner's alone.
        ASSERT_TRUE(QFile::exists(carpeta.archivo(QStringLiteral("Brisolvek.lock"))));
        // Hidden files and those in subfolders are listed too, but the folders themselves are not.
        // The walk is made while the sequence is alive, so that the lock file is still there to be
        // checked.
        QDirIterator hechos(carpeta.ruta(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (hechos.hasNext()) {
            const QString ruta = hechos.next();
            // Keeps just the group and other read and write bits and expects none. A file with
            // mode 0600 leaves an empty set and passes; one with 0640 leaves ReadGroup and fails.
            // Execute bits are not looked at.
            EXPECT_EQ(QFile::permissions(ruta) &
                          (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                      QFileDevice::Permissions())
                << ruta.toStdString();
        }
    }
    for (const char* archivo : {"Config.zvqa", "Brisolvek.zvqadb", "clientes.zvqa", "update.bat", "factura.html", "Presupuesto.docx",
                                "Remito.docx", "Nota de venta.docx"})
        EXPECT_TRUE(QFile::exists(carpeta.archivo(QString::fromLatin1(archivo)))) << archivo;
    EXPECT_EQ(INI_Functions::leer_parametro_ini(QStringLiteral("version")), Internet_functions::version_programa());

    const QStringList log = lineas_del_log(carpeta);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().endsWith(QStringLiteral("] [INF] - Inicio de la aplicación Brisolvek.")));
    // Each line is searched for on its own, so this proves presence and not order. Texts must
    // match to the last character, doubled dots and semicolons included, so a changed log message
    // has to be changed here as well.
    for (const QString& fin : {QStringLiteral("[INF] - Validación OCX: QSQLITE presente y registrada."),
                               QStringLiteral("[INF] - Archivo INI no encontrado;; se creo uno nuevo."),
                               QStringLiteral("[INF] - Verifica de la existencia del archivo wsaa_cae.xml."),
                               QStringLiteral("[ACT] - Se copio el archivo Brisolvek.install como Brisolvek.zvqadb."),
                               QStringLiteral("[ACT] - Se copio el template Nota de venta.docx."),
                               QStringLiteral("[ACT] - Se copio el template Presupuesto.docx."),
                               QStringLiteral("[ACT] - Se copio el template Remito.docx."),
                               QStringLiteral("[ACT] - Se copio el archivo clientes.install como clientes.zvqa."),
                               QStringLiteral("[INF] - Verifica de la existencia de la tabla de pedidos."),
                               QStringLiteral("[ACT] - Tabla de pedidos creada."),
                               QStringLiteral("[ACT] - Archivo \"update.bat\" creado."),
                               QStringLiteral("[ACT] - se agrego la tabla Brisolvek_Pagos.."),
                               QStringLiteral("[INF] - Verifica de la existencia de los campos Recargo y Unidades_por_precio de las ventas."),
                               QStringLiteral("[ACT] - se agregaron los campos Recargo y Unidades_por_precio de las ventas.."),
                               QStringLiteral("[ACT] - se agrego el campo Simulado en la tabla Brisolvek_facturas.."),
                               QStringLiteral("[ACT] - se agrego el campo Sin_detalle en la tabla Brisolvek_facturas.."),
                               QStringLiteral("[INF] - Nombre Ciente: Ferretería Demo."),
                               QStringLiteral("[INF] - No busco actualizaciones porque no hay internet."),
                               QStringLiteral("[ACT] - Se copio el archivo factura.install como factura.html."),
                               QStringLiteral("[INF] - Abriendo programa principal.")})
        EXPECT_TRUE(contiene(log, fin)) << fin.toStdString();
    // The whole list is compared, so a client name that was reported twice would fail as well as a
    // wrong one.
    EXPECT_EQ(r.clientes, QStringList{QStringLiteral("Ferretería Demo")});
    EXPECT_EQ(r.abierto, 1);
    EXPECT_EQ(r.pasos.first(), QStringLiteral("Verifica otras instancias de Brisolvek"));
    EXPECT_EQ(r.pasos.last(), QStringLiteral("Abriendo el Programa"));
    // The credited vouchers of the stored notes, the indexes of the sales and the rules of
    // saved carts and vouchers go over the stored sales: the splash names each.
    const QStringList sobreVentas = {QStringLiteral("Validando notas de crédito de las ventas guardadas"),
                                     QStringLiteral("Validando índices de las ventas guardadas"),
                                     QStringLiteral("Validando referencias de los carritos guardados"),
                                     QStringLiteral("Validando comprobantes de las ventas guardadas")};
    // The position of this step is the anchor for the four that follow. It is asserted first
    // because a missing step gives -1, and mid would then start at 0 and compare the wrong steps.
    const qsizetype esquema = r.pasos.indexOf(QStringLiteral("Validando Existencia de viejos Pedidos"));
    ASSERT_GE(esquema, 0) << r.pasos.join(QStringLiteral(" / ")).toStdString();
    // Takes the four entries right after the anchor: if it is at position 7, those at 8 to 11.
    // They must match in order, with no other step between them.
    EXPECT_EQ(r.pasos.mid(esquema + 1, sobreVentas.size()), sobreVentas) << r.pasos.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    // A second start copies and adds nothing: only the check lines.
    QFile::remove(carpeta.archivo(QStringLiteral("Brisolvek.log")));
    // A new record, so that abierto counts from 0 and the steps seen are those of the second start
    // alone.
    Registro r2;
    SecuenciaInicio otra(ganchos(r2));
    EXPECT_EQ(otra.ejecutar(QString()), Resultado::Continuar);
    const QStringList log2 = lineas_del_log(carpeta);
    // The [ACT] tag marks something the start did, against [INF] for what it looked at, so one
    // such line means that a copy or a schema change was repeated.
    for (const QString& l : log2) EXPECT_FALSE(l.contains(QStringLiteral("] [ACT] - "))) << l.toStdString();
    EXPECT_TRUE(contiene(log2, QStringLiteral("[INF] - Verifica de la existencia de la tabla DUAL.")));
    EXPECT_EQ(r2.abierto, 1);
    // The steps over the stored sales are shown when there is work to do on them, so a folder
    // already brought up to date must not name them again.
    for (const QString& paso : sobreVentas) EXPECT_FALSE(r2.pasos.contains(paso)) << paso.toStdString();
}

// Covers a template in three states: already there at the first start (kept), missing at the first
// start (copied), and missing at a later one (left missing). The two starts run one after the
// other, the first one's lock given up at the end of its block.
TEST_F(SecuenciaInicioTest, LosTemplatesDeDocumentosLleganSoloAUnaCarpetaNueva) {
    // The shop's own template of the same name is kept as it is.
    carpeta.escribir(QStringLiteral("Remito.docx"), "propio");
    Registro r;
    {
        SecuenciaInicio secuencia(ganchos(r));
        ASSERT_EQ(secuencia.ejecutar(QString()), Resultado::Continuar);
    }
    EXPECT_EQ(carpeta.leer(QStringLiteral("Remito.docx")), QByteArray("propio"));
    QFile instalado(Carpetas::ruta_instalacion(QStringLiteral("Presupuesto.docx")));
    ASSERT_TRUE(instalado.open(QIODevice::ReadOnly));
    // The copy is compared byte for byte with the installed file, so a template that was cut short
    // would be noticed even though it exists.
    EXPECT_EQ(carpeta.leer(QStringLiteral("Presupuesto.docx")), instalado.readAll());
    // The text is given without its level tag, and since lines are compared by their end, a line
    // of any level saying this would fail the check.
    EXPECT_FALSE(contiene(lineas_del_log(carpeta), QStringLiteral("Se copio el template Remito.docx.")));

    // A shop already at work that removed a template does not get it back.
    ASSERT_TRUE(QFile::remove(carpeta.archivo(QStringLiteral("Presupuesto.docx"))));
    SecuenciaInicio otra(ganchos(r));
    ASSERT_EQ(otra.ejecutar(QString()), Resultado::Continuar);
    EXPECT_FALSE(QFile::exists(carpeta.archivo(QStringLiteral("Presupuesto.docx"))));
}

// Points the installed files at an empty folder, so the working folder has no lists and there is
// nothing to copy them from. The start must say so once, log it as an error and never open the
// program.
TEST_F(SecuenciaInicioTest, SinListasNiCopiaDeInstalacionTermina) {
    QTemporaryDir vacia;
    // The variable belongs to the whole process. It is put back right after the start and before
    // the first ASSERT, because a failed ASSERT leaves the test at once and later tests would find
    // no installed files.
    const QByteArray anterior = qgetenv("BRISOLVEK_SHIPPED");
    qputenv("BRISOLVEK_SHIPPED", vacia.path().toUtf8());
    Registro r;
    SecuenciaInicio secuencia(ganchos(r));
    const Resultado resultado = secuencia.ejecutar(QString());
    qputenv("BRISOLVEK_SHIPPED", anterior);
    EXPECT_EQ(resultado, Resultado::Terminar);
    // The count is asserted and not just expected, since first() must not be called on an empty
    // list.
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes().first().startsWith(
        QStringLiteral("El archivo que contiene las Listas de precios no existe.\r\nPor Favor copie el archivo Brisolvek.zvqadb en el "
                       "directorio ")));
    EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Critico);
    EXPECT_TRUE(contiene(lineas_del_log(carpeta), QStringLiteral("[ERR] - El archivo de las listas no existe.")));
    EXPECT_EQ(r.abierto, 0);
}

// Both sequences live in the same process, so the lock has to tell two holders apart even when
// their process number is equal.
TEST_F(SecuenciaInicioTest, UnaSegundaInstanciaTerminaSinTocarNada) {
    Registro r;
    SecuenciaInicio primera(ganchos(r));
    // Takes the lock without running the rest of the start. The folder therefore has none of the
    // files checked at the end, and finding one would mean that the second start went past the
    // lock.
    ASSERT_TRUE(primera.tomar_instancia_unica());
    SecuenciaInicio segunda(ganchos(r));
    EXPECT_EQ(segunda.ejecutar(QString()), Resultado::Terminar);
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("La aplicación Brisolvek esta ya abierta.")});
    // The refused start still writes to the log; what it must not do is create or copy the shop's
    // files.
    EXPECT_TRUE(contiene(lineas_del_log(carpeta),
                         QStringLiteral("[ACT] - la aplicación ya esta abierta (hay más de una instancia en ejecución).")));
    for (const char* archivo : {"Config.zvqa", "Brisolvek.zvqadb", "clientes.zvqa"})
        EXPECT_FALSE(QFile::exists(carpeta.archivo(QString::fromLatin1(archivo)))) << archivo;
}

// A start killed between creating its lock and writing its owner leaves an empty lock:
// the next start takes it over instead of calling the program open for good.
TEST_F(SecuenciaInicioTest, UnBloqueoVacioNoImpideElInicio) {
    {
        // The inner block closes the file and leaves it with zero bytes, held by nobody.
        QFile vacio(carpeta.archivo(QStringLiteral("Brisolvek.lock")));
        ASSERT_TRUE(vacio.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    Registro r;
    SecuenciaInicio secuencia(ganchos(r));
    EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Continuar);
    EXPECT_FALSE(dialogos.mensajes().contains(QStringLiteral("La aplicación Brisolvek esta ya abierta.")));
    // This object just reads the file and never locks it. getLockInfo fails on a file with no
    // owner in it, so its success also shows that the start wrote one where there was none.
    QLockFile bloqueo(carpeta.archivo(QStringLiteral("Brisolvek.lock")));
    qint64 pid = 0;
    QString equipo;
    QString programa;
    ASSERT_TRUE(bloqueo.getLockInfo(&pid, &equipo, &programa));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    // The lock it now holds keeps a second start out, as before.
    SecuenciaInicio segunda(ganchos(r));
    EXPECT_FALSE(segunda.tomar_instancia_unica());
}

// Two starts on one folder, the first one's write of its owner held back: the lock the first
// one holds (not what its file says yet) keeps the second out, however long the write takes.
TEST_F(SecuenciaInicioTest, UnaSegundaInstanciaNoEntraMientrasLaPrimeraEscribeSuBloqueo) {
    Registro r;
    SecuenciaInicio primera(ganchos(r));
    // Left without a value until the hook runs, which tells a second start that never happened
    // from one that ended with some result.
    std::optional<Resultado> segunda;
    QByteArray bloqueoDuranteLaEspera;
    // The hook runs inside the first sequence's tomar_instancia_unica, after it has the lock and
    // before it writes its owner. The whole second start takes place in there, on the same thread,
    // so the overlap is certain and depends on no timing.
    Bloqueo_Carpeta::pruebas::antes_de_escribir([&] {
        bloqueoDuranteLaEspera = carpeta.leer(QStringLiteral("Brisolvek.lock"));
        SecuenciaInicio otra(ganchos(r));
        segunda = otra.ejecutar(QString());
    });
    // This call is what sets off the hook, so everything it captures by reference must be declared
    // above.
    ASSERT_TRUE(primera.tomar_instancia_unica());
    // An empty read shows that the second start had no owner text to go by. A hook that never ran
    // would leave it empty too, which is why the next check asks for a result.
    EXPECT_TRUE(bloqueoDuranteLaEspera.isEmpty());
    ASSERT_TRUE(segunda.has_value());
    EXPECT_EQ(*segunda, Resultado::Terminar);
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("La aplicación Brisolvek esta ya abierta.")});
    for (const char* archivo : {"Config.zvqa", "Brisolvek.zvqadb", "clientes.zvqa"})
        EXPECT_FALSE(QFile::exists(carpeta.archivo(QString::fromLatin1(archivo)))) << archivo;
    // The first one goes on as the folder's owner, and its lock names it.
    EXPECT_EQ(Bloqueo_Carpeta::leer_dueno(carpeta.archivo(QStringLiteral("Brisolvek.lock"))).pid, QCoreApplication::applicationPid());
}

// A lock no live process holds is left over, whatever its file says: one naming a process of
// this computer that runs (a number the system gave again, here this very process) is taken
// as the one a killed run left.
TEST_F(SecuenciaInicioTest, UnBloqueoQueNadieTieneSeTomaAunqueNombreUnProcesoVivo) {
    // Builds a complete lock text: process number, program and computer name, one to a line, for
    // example "1234\nBrisolvek\ncaja\n". Judged by its words alone, this lock would belong to a
    // running program on this computer, but no process holds it.
    carpeta.escribir(QStringLiteral("Brisolvek.lock"), QByteArray::number(QCoreApplication::applicationPid()) + "\nBrisolvek\n" +
                                                           QSysInfo::machineHostName().toUtf8() + '\n');
    Registro r;
    SecuenciaInicio secuencia(ganchos(r));
    EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Continuar);
    // The takeover must be silent: neither the message about an open program nor the question
    // asked for another computer's lock.
    EXPECT_TRUE(dialogos.llamadas.isEmpty()) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(r.abierto, 1);
}

// Something else under the lock's name (a FIFO, a folder, a link) is said, and the start ends
// without waiting on it or touching the folder.
TEST_F(SecuenciaInicioTest, UnBloqueoQueNoEsUnArchivoSeDiceSinEsperar) {
    const QString ruta = carpeta.archivo(QStringLiteral("Brisolvek.lock"));
    // The three objects use the same path, so each is made by a function called when its turn
    // comes. Opening a FIFO for reading waits for a writer, and /dev/zero can be read without end,
    // so a start that simply opened and read its lock would hang here.
    const struct {
        const char* nombre;
        std::function<void()> poner;
    } casos[] = {
        {"tubería", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0); }},
        {"carpeta", [&] { ASSERT_TRUE(QDir().mkpath(ruta)); }},
        {"enlace", [&] { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(ruta).constData()), 0); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.poner();
        // The dialog script is shared by all three cases, and the check for exactly one message
        // holds only if each begins with an empty list.
        dialogos.llamadas.clear();
        Registro r;
        SecuenciaInicio secuencia(ganchos(r));
        EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Terminar);
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.mensajes().first().startsWith(QStringLiteral("El archivo de bloqueo de la carpeta de trabajo (") + ruta +
                                                           QStringLiteral(") no es un archivo común.")))
            << dialogos.mensajes().first().toStdString();
        EXPECT_FALSE(QFile::exists(carpeta.archivo(QStringLiteral("clientes.zvqa"))));
        EXPECT_EQ(r.abierto, 0);
        // Frees the path for the next case. The first call removes the FIFO, or the link and not
        // its target; the second removes the empty folder. The one that does not apply fails, and
        // its result is ignored.
        QFile::remove(ruta);
        QDir().rmdir(ruta);
    }
}

// A backup, a spreadsheet or a document cut short by a kill leaves its temporary in the
// folder it was written to; the next start removes those of the folders last written to,
// and no other file there or anywhere else.
TEST_F(SecuenciaInicioTest, LosTemporalesDeEscriturasCortadasSeBorranDondeQuedaron) {
    // The first start makes this a folder already at work; the leftovers are put there afterwards,
    // and the second start is the one that has to clear them.
    Registro r;
    {
        SecuenciaInicio primera(ganchos(r));
        ASSERT_EQ(primera.ejecutar(QString()), Resultado::Continuar);
    }
    using Escritura_Archivos::EnCarpeta;
    const QDir escritorio(carpeta.archivo(QStringLiteral("escritorio")));
    const QDir pendrive(carpeta.archivo(QStringLiteral("pen|drive")));  // a "|" in the name
    const QDir otra(carpeta.archivo(QStringLiteral("otra")));          // never written to
    for (const QDir& d : {escritorio, pendrive, otra}) ASSERT_TRUE(QDir().mkpath(d.path()));
    // What the writers take as their temporaries' names, with a name a kill left in place of "XXXXXX".
    const auto dejado = [](const QString& plantilla) { return QFileInfo(QString(plantilla).replace(QStringLiteral("XXXXXX"), QStringLiteral("a1B2c3"))).fileName(); };
    // temporal_para returns a pattern, and dejado puts "a1B2c3" in place of its XXXXXX and keeps
    // the file name. These three calls are also all that links the two folders to the writers, as
    // no backup, spreadsheet or document is really written: asking for the temporary's name is
    // what marks a folder for the next clean-up.
    const QString backup = dejado(Escritura_Archivos::temporal_para(EnCarpeta::Backup, pendrive.filePath(QStringLiteral("Backup_Brisolvek_1.zvqabup"))));
    const QString planilla = dejado(Escritura_Archivos::temporal_para(EnCarpeta::Planilla, escritorio.filePath(QStringLiteral("ventas.xlsx"))));
    const QString documento = dejado(Escritura_Archivos::temporal_para(EnCarpeta::Documento, escritorio.filePath(QStringLiteral("Remito_1.docx"))));
    // The files to keep are near misses: a backup name without its leading dot, one with two
    // characters where the pattern has six, the finished files themselves, and other hidden files.
    // The last two bear names that are deleted elsewhere, so there it is the folder alone that
    // protects them.
    const struct {
        QDir carpeta;
        QString nombre;
        bool borrado;
    } casos[] = {
        {pendrive, backup, true},
        {pendrive, backup + QStringLiteral("-journal"), true},
        {escritorio, planilla, true},
        {escritorio, documento, true},
        {escritorio, documento + QStringLiteral(".Zz9yX8"), true},  // the container library's own
        {pendrive, QStringLiteral("Backup_Brisolvek_1.zvqabup"), false},
        {pendrive, QStringLiteral("Backup_Brisolvek_a1B2c3.tmp"), false},
        {pendrive, QStringLiteral(".Backup_Brisolvek_a1.tmp"), false},
        {escritorio, QStringLiteral("ventas.xlsx"), false},
        {escritorio, QStringLiteral(".ventas.xlsx"), false},
        {escritorio, QStringLiteral(".notas.txt.123.tmp"), false},
        {escritorio, QStringLiteral(".Remito_1.docx"), false},
        {escritorio, QStringLiteral(".Remito_1.docx.bak"), false},
        {escritorio, QStringLiteral(".bashrc"), false},
        {otra, backup, false},
        {otra, planilla, false},
    };
    // All the files are created, empty, before the one start that judges them, so each name is
    // tested with the others beside it.
    for (const auto& c : casos) {
        QFile f(c.carpeta.filePath(c.nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.nombre.toStdString();
    }
    SecuenciaInicio segunda(ganchos(r));
    ASSERT_EQ(segunda.ejecutar(QString()), Resultado::Continuar);
    // A file must exist exactly when it was not marked for deletion, so one loop catches both a
    // leftover that stayed and a file wrongly removed.
    for (const auto& c : casos)
        EXPECT_EQ(QFile::exists(c.carpeta.filePath(c.nombre)), !c.borrado) << c.carpeta.dirName().toStdString() << "/" << c.nombre.toStdString();
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// A working folder copied from another computer brings that computer's lock: whose it is
// is said, and the user takes it over or leaves it (and the folder) as they were.
TEST_F(SecuenciaInicioTest, UnBloqueoDeOtroEquipoSeOfreceTomar) {
    const QString ruta = carpeta.archivo(QStringLiteral("Brisolvek.lock"));
    // The layout QLockFile uses: process number, program and computer name, one to a line.
    // getLockInfo hands them back in another order, with the computer before the program.
    const QByteArray ajeno = QByteArrayLiteral("4242\nBrisolvek\nCAJA-DEL-LOCAL\n");
    // The order matters: the pass that answers No checks that the folder has no shop files, and
    // the one that answers Sí runs a whole start that creates them.
    for (const Dialogos::Respuesta respuesta : {Dialogos::Respuesta::No, Dialogos::Respuesta::Si}) {
        const bool tomar = respuesta == Dialogos::Respuesta::Si;
        SCOPED_TRACE(tomar ? "lo toma" : "no lo toma");
        {
            // The foreign lock is written again in each pass. The inner block closes the file, so
            // the text has left QFile's buffer before the sequence reads it.
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(ajeno);
        }
        dialogos.llamadas.clear();
        dialogos.respuestas = {respuesta};
        Registro r;
        SecuenciaInicio secuencia(ganchos(r));
        EXPECT_EQ(secuencia.ejecutar(QString()), tomar ? Resultado::Continuar : Resultado::Terminar);
        // Just the first dialog is examined, as the question about the lock has to come before
        // anything else the start may say.
        ASSERT_FALSE(dialogos.llamadas.isEmpty());
        const DialogosGuion::Llamada& pregunta = dialogos.llamadas.first();
        EXPECT_EQ(pregunta.botones, Dialogos::Botones::SiNo);
        for (const char* dato : {"bloqueada por otro equipo", "Equipo: CAJA-DEL-LOCAL", "Programa: Brisolvek (proceso 4242)", "Desde: "})
            EXPECT_TRUE(pregunta.texto.contains(QString::fromUtf8(dato))) << dato;
        EXPECT_FALSE(dialogos.mensajes().contains(QStringLiteral("La aplicación Brisolvek esta ya abierta.")));
        // Read while the sequence is still alive: after Sí the lock is held by this process and
        // must name it, and after No it must still name the other computer.
        QLockFile bloqueo(ruta);
        qint64 pid = 0;
        QString equipo;
        QString programa;
        ASSERT_TRUE(bloqueo.getLockInfo(&pid, &equipo, &programa));
        if (tomar) {
            EXPECT_EQ(equipo, QSysInfo::machineHostName());
            EXPECT_EQ(pid, QCoreApplication::applicationPid());
            // Besides taking the lock, the start must log whose it was, because the lock file
            // itself no longer says so.
            EXPECT_TRUE(contiene(lineas_del_log(carpeta),
                                 QStringLiteral("[ACT] - se tomó el bloqueo de la carpeta de trabajo del equipo CAJA-DEL-LOCAL (proceso 4242).")));
        } else {
            EXPECT_EQ(equipo, QStringLiteral("CAJA-DEL-LOCAL"));
            for (const char* archivo : {"Config.zvqa", "Brisolvek.zvqadb", "clientes.zvqa"})
                EXPECT_FALSE(QFile::exists(carpeta.archivo(QString::fromLatin1(archivo)))) << archivo;
        }
    }
}

// Enter on the real question answers No: the warning says taking the lock may damage data.
TEST_F(SecuenciaInicioTest, EnterEnLaPreguntaDelBloqueoAjenoNoLoToma) {
    const QString ruta = carpeta.archivo(QStringLiteral("Brisolvek.lock"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArrayLiteral("4242\nBrisolvek\nCAJA-DEL-LOCAL\n"));
    }
    // The question goes to real message boxes and not to the fixture's script, since a scripted
    // answer would say nothing about which button is the default.
    CajasReales cajas;
    Registro r;
    SecuenciaInicio secuencia(ganchos(r));
    EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Terminar);
    ASSERT_FALSE(cajas.cajas.isEmpty());
    EXPECT_TRUE(cajas.cajas[0].texto.contains(QStringLiteral("bloqueada por otro equipo")));
    EXPECT_EQ(cajas.cajas[0].porDefecto, QStringLiteral("No"));
    QLockFile bloqueo(ruta);
    qint64 pid = 0;
    QString equipo;
    QString programa;
    // The result alone does not prove that the lock was left as it was, so the file is read again
    // and must still name the other computer.
    ASSERT_TRUE(bloqueo.getLockInfo(&pid, &equipo, &programa));
    EXPECT_EQ(equipo, QStringLiteral("CAJA-DEL-LOCAL"));
    EXPECT_EQ(r.abierto, 0);
}

// Compares the version stored in the lists file with the program's own. A larger major number
// stops the start, a larger minor or revision number gives advice and goes on, and the rest is
// silent.
TEST_F(SecuenciaInicioTest, VersionDeLaBaseDeListas) {
    const QStringList programa = Internet_functions::version_programa().split(QLatin1Char('.'));
    ASSERT_EQ(programa.size(), 3);
    const int mayor = programa[0].toInt(), menor = programa[1].toInt(), revision = programa[2].toInt();
    // The cases are worked out from the program's version, so they hold when it changes. With
    // 3.4.5 they are 3.4.5, 4.0.0, 3.5.0, 3.4.6 and 2.13.0; the last shows that a minor number of
    // 13 counts for nothing once the major one is smaller.
    auto v = [](int a, int b, int c) { return QStringLiteral("%1.%2.%3").arg(a).arg(b).arg(c); };
    // An empty mensaje means that no dialog at all is expected; otherwise it is a part of the
    // single one that must appear.
    struct Caso { QString version; Resultado resultado; QString mensaje; };
    const Caso casos[] = {
        {v(mayor, menor, revision), Resultado::Continuar, QString()},
        {v(mayor + 1, 0, 0), Resultado::Terminar, QStringLiteral("para continuar deberá descargar la última versión: %1.").arg(mayor + 1)},
        {v(mayor, menor + 1, 0), Resultado::Continuar, QStringLiteral("que le permitirán realizar todas las operaciones")},
        {v(mayor, menor, revision + 1), Resultado::Continuar, QStringLiteral("ya que contiene nuevas y útiles funcionalidades.")},
        // An older lists file, even with a larger minor number, asks for nothing.
        {v(mayor - 1, menor + 9, 0), Resultado::Continuar, QString()},
        {QStringLiteral("dos"), Resultado::Continuar, QString()},
    };
    for (const Caso& c : casos) {
        // Each case gets its own folder and its own dialog script, used in place of the fixture's
        // until the end of the pass, so no version or message carries over to the next.
        CarpetaTemporal propia;
        DialogosGuion guion;
        {
            // A first start creates the lists file, whose version can then be changed. Its block
            // ends before that, so the lock is free for the start under test.
            Registro previo;
            SecuenciaInicio semilla(ganchos(previo));
            ASSERT_EQ(semilla.ejecutar(QString()), Resultado::Continuar);
        }
        ejecutar_en_archivo(propia.archivo(QStringLiteral("Brisolvek.zvqadb")),
                    QStringLiteral("UPDATE xls_parametros SET VALOR = '%1' WHERE CLAVE = 'VERSION'").arg(c.version));
        // Drops whatever the preparing start may have said, so the counts below belong to the
        // second start.
        guion.llamadas.clear();
        Registro r;
        SecuenciaInicio secuencia(ganchos(r));
        EXPECT_EQ(secuencia.ejecutar(QString()), c.resultado) << c.version.toStdString();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(guion.mensajes().isEmpty()) << c.version.toStdString();
        } else {
            ASSERT_EQ(guion.mensajes().size(), 1) << c.version.toStdString();
            EXPECT_TRUE(guion.mensajes().first().contains(c.mensaje)) << guion.mensajes().first().toStdString();
            EXPECT_EQ(guion.llamadas.first().titulo, QStringLiteral("Nueva Version del programa"));
        }
        EXPECT_EQ(r.abierto, c.resultado == Resultado::Continuar ? 1 : 0) << c.version.toStdString();
    }
}

// Runs the update check against a local test server, with the connection forced on. The cases
// cross the user's setting with the server's answer: an empty setting still checks, "0" does not
// even with a newer version on offer, and an answer that is not a version brings up no message.
TEST_F(SecuenciaInicioTest, BusquedaDeActualizaciones) {
    ServidorHttpPrueba servidor;
    Internet_functions::pruebas::fijar_conexion(1);
    struct Caso { QString ajuste; QString respuesta; QString linea; bool mensaje; };
    const QString reciente = QStringLiteral("[INF] - La versión de Brisolvek instalada es la mas reciente.");
    const Caso casos[] = {
        {QStringLiteral("1"), QStringLiteral("99.0.0"), QStringLiteral("[INF] - Hay una versión más reciente de Brisolvek para descargar: 99.0.0."), true},
        {QString(), QStringLiteral("0.0.1"), reciente, false},
        {QStringLiteral("1"), QStringLiteral("<html>error</html>"), reciente, false},
        {QStringLiteral("0"), QStringLiteral("99.0.0"), QStringLiteral("[INF] - No busco actualizaciones porque no esta configurado para eso."), false},
    };
    for (const Caso& c : casos) {
        CarpetaTemporal propia;
        DialogosGuion guion;
        RespuestaPrueba respuesta;
        respuesta.cuerpo = c.respuesta.toUtf8();
        servidor.responder(QStringLiteral("/get_info.php"), respuesta);
        // Written before the two settings are stored, so that the start finds a settings file with
        // the test server's address already in it.
        propia.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\n");
        INI_Functions::grabar_parametro_ini(Internet_functions::kClaveServidor, servidor.url());
        INI_Functions::grabar_parametro_ini(QStringLiteral("actualizar_online"), c.ajuste);
        Registro r;
        SecuenciaInicio secuencia(ganchos(r));
        EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Continuar);
        EXPECT_TRUE(contiene(lineas_del_log(propia), c.linea)) << c.respuesta.toStdString();
        EXPECT_EQ(guion.mensajes().size(), c.mensaje ? 1 : 0) << c.respuesta.toStdString();
        if (c.mensaje) {
            EXPECT_EQ(guion.llamadas.first().titulo, QStringLiteral("Nueva versión de Brisolvek"));
        }
    }
    // The server keeps the requests of all the cases, so the first one belongs to the first case.
    // The list is asserted not to be empty before first() is called on it.
    ASSERT_FALSE(servidor.peticiones_a(QStringLiteral("/get_info.php")).isEmpty());
    const QByteArray consulta = servidor.peticiones_a(QStringLiteral("/get_info.php")).first().consulta;
    // The query is checked at its beginning and its end; the value of key, which stands between
    // them, is not compared.
    EXPECT_TRUE(consulta.startsWith("action=GET_VERSION&key=")) << consulta.toStdString();
    EXPECT_TRUE(consulta.endsWith("&curr_ver=" + Internet_functions::version_programa().toUtf8()));
}

// The maker's server accepts the connection and never answers: the version check gives up
// within a few seconds, and says that it could not check rather than that all is current.
TEST_F(SecuenciaInicioTest, UnServidorMudoNoDetieneElInicio) {
    ServidorHttpPrueba servidor;
    servidor.responder(QStringLiteral("/get_info.php"), {200, "", {}, false, true});
    Internet_functions::pruebas::fijar_conexion(1);
    carpeta.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\n");
    INI_Functions::grabar_parametro_ini(Internet_functions::kClaveServidor, servidor.url());
    Registro r;
    SecuenciaInicio secuencia(ganchos(r));
    QElapsedTimer reloj;
    // The clock covers the whole start, file copies included, and not the version check alone, so
    // the limit of 10000 ms leaves room for both.
    reloj.start();
    EXPECT_EQ(secuencia.ejecutar(QString()), Resultado::Continuar);
    EXPECT_LT(reloj.elapsed(), 10000);
    // Exactly one request: the start did ask, so it was not quick merely by skipping the check,
    // and it did not try again after giving up.
    EXPECT_EQ(servidor.peticiones_a(QStringLiteral("/get_info.php")).size(), 1);
    const QStringList log = lineas_del_log(carpeta);
    EXPECT_TRUE(contiene(log, QStringLiteral("[INF] - No se pudo verificar si hay una versión más reciente de Brisolvek.")));
    // Both lines are checked because a failed check must not be reported as an up-to-date program,
    // not even next to the right message.
    EXPECT_FALSE(contiene(log, QStringLiteral("[INF] - La versión de Brisolvek instalada es la mas reciente.")));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    EXPECT_EQ(r.abierto, 1);
}
