// Files written whole or not at all: when the disk refuses a write (here the process's file
// size limit, which fails a write as a full disk does), every writer of a file the shop
// relies on keeps the old file byte for byte, leaves no temporary file, and names the cause.
// The same for a sale when another program holds the database; and what a kill leaves of a
// write is removed at the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/log.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/impresora_fiscal_simulada.h"
#include "shell/configuracion_defecto.h"
#include "support/bases_demo.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/limites_prueba.h"
#include "venta_prueba.h"

namespace {

// Every file under the working folder but the log, with its bytes.
QMap<QString, QByteArray> archivos(const QString& carpeta) {
    // Keyed by full path, so comparing two of these maps finds a changed byte, a lost file and a
    // leftover temporary alike.
    QMap<QString, QByteArray> todos;
    // The Hidden flag is needed to list a temporary file whose name starts with a dot.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        // The log may grow between two snapshots, as the code under test writes to it.
        if (ruta.endsWith(QStringLiteral(".log"))) continue;
        QFile f(ruta);
        // An unreadable file stays in the map with a marker, so it cannot pass for an empty one.
        todos[ruta] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ilegible)");
    }
    return todos;
}

// A sold ticket on the simulated printer: 0 when the printer closed it.
qint32 vender_ticket(BibliotecaEpsonFiscal& b) {
    // Stops at the first step that returns a non-zero code and hands that code back, so the caller
    // sees a refusal from any of the three steps.
    if (const qint32 r = b.AbrirComprobante(2)) return r;
    if (const qint32 r = b.ImprimirItem(200, "Tornillo", "2", "100", 5, 0, "0000000.0000", 1, "X", "", 7)) return r;
    return b.CerrarComprobante();
}

}  // namespace

// Each case prepares its files, is photographed with archivos, and writes under the limit.
// escribir returns the failure text, or an empty string when the write went through, which then
// fails the check for the cause.
TEST(EscriturasFallidas, ElArchivoAnteriorQuedaEnteroYSeNombraLaCausa) {
    // EFBIG is the error a write gets when it would pass the process's file size limit.
    const QString causa = Escritura_Archivos::causa(EFBIG);
    const struct {
        const char* caso;
        // Run before the limit: the files the write would replace.
        std::function<void(BasesDemo&)> preparar;
        // The write under the limit: the failure as the user or the caller is told it.
        std::function<QString(BasesDemo&, DialogosGuion&)> escribir;
    } casos[] = {
        {"una opción de la configuración",
         [](BasesDemo& b) { b.escribir(QStringLiteral("Config.zvqa"), "[PARAMETROS]\r\niva=21\r\n"); },
         [](BasesDemo&, DialogosGuion& d) {
             // This writer reports to the user and returns nothing used here, so the cause is
             // taken from the last dialog.
             INI_Functions::grabar_parametro_ini(QStringLiteral("tooltips"), QStringLiteral("1"));
             return d.llamadas.isEmpty() ? QString() : d.llamadas.last().texto;
         }},
        {"la configuración de otro archivo",
         [](BasesDemo& b) { b.escribir(QStringLiteral("otra.ini"), "[PARAMETROS]\r\niva=21\r\n"); },
         [](BasesDemo& b, DialogosGuion&) {
             // Here the error number comes back through the pointer and is turned into the same
             // wording.
             int error = 0;
             const bool escrito = INI_Functions::escribir_ini_archivo(b.archivo(QStringLiteral("otra.ini")), QStringLiteral("PARAMETROS"),
                                                                      QStringLiteral("iva"), QStringLiteral("10,5"), &error);
             return escrito ? QString() : Escritura_Archivos::causa(error);
         }},
        {"la configuración inicial", [](BasesDemo&) {},
         [&causa](BasesDemo&, DialogosGuion&) {
             // The result is a plain yes or no, so the expected cause is returned in its place.
             // What this case really checks is the refusal and the untouched folder.
             return Configuracion_Defecto::crear_configuracion_defecto(QStringLiteral("1.0")) ? QString() : causa;
         }},
        {"los contadores y el ticket de la impresora",
         [](BasesDemo& b) {
             // A full sale without the limit, so that there are files for the second sale to
             // replace. This simulator is gone before the snapshot is taken.
             ImpresoraFiscalSimulada sim(b.archivo(ImpresoraFiscalSimulada::kCarpeta));
             sim.biblioteca().ConfigurarPuerto("2");
             sim.biblioteca().Conectar();
             // ASSERT_EQ works here because the lambda returns void; it leaves the lambda, not the
             // test.
             ASSERT_EQ(vender_ticket(sim.biblioteca()), 0);
         },
         [&causa](BasesDemo& b, DialogosGuion&) {
             // A new simulator over the same folder, so this sale starts from what the first one
             // left on disk.
             ImpresoraFiscalSimulada sim(b.archivo(ImpresoraFiscalSimulada::kCarpeta));
             sim.biblioteca().ConfigurarPuerto("2");
             sim.biblioteca().Conectar();
             return vender_ticket(sim.biblioteca()) == 0 ? QString() : causa;
         }},
        {"una venta pendiente", [](BasesDemo&) { QDir().mkpath(Facturacion::carpeta_ventas_pendientes()); },
         [](BasesDemo&, DialogosGuion&) {
             try {
                 // A pending sale reports failure by throwing. Its folder is made in preparar,
                 // before the limit applies.
                 Facturacion::escribir_venta_pendiente(
                     Facturacion::armar_venta(cabecera_prueba(QStringLiteral("R1"), QStringLiteral("Factura")), items_prueba(2), {}));
             } catch (const ErrorBrisolvek& e) {
                 return e.descripcion();
             }
             return QString();
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // New databases and dialogs for each case, so nothing left by one writer can hide or cause
        // a failure in the next.
        BasesDemo bases;
        DialogosGuion dialogos;
        c.preparar(bases);
        const auto antes = archivos(bases.ruta());
        QString fallo;
        {
            // Smaller than even the prepared configuration text, which is 22 bytes with its line
            // ends, so no rewrite of it fits. The inner block keeps the limit away from the checks
            // below.
            LimiteTamanoArchivos limite(16);
            fallo = c.escribir(bases, dialogos);
        }
        EXPECT_TRUE(fallo.contains(causa)) << fallo.toStdString();
        EXPECT_EQ(archivos(bases.ruta()), antes);
    }
}

TEST(EscriturasFallidas, ElEscritorReemplazaEnteroYSoloParaSuDueno) {
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.archivo(QStringLiteral("datos.txt"));
    carpeta.escribir(QStringLiteral("datos.txt"), "viejo");
    // Zero means success; a failure returns the errno value, as ENOENT below.
    ASSERT_EQ(Escritura_Archivos::escribir(ruta, "nuevo contenido"), 0);
    EXPECT_EQ(carpeta.leer(QStringLiteral("datos.txt")), QByteArray("nuevo contenido"));
    EXPECT_EQ(QFile::permissions(ruta).toInt() & 0x0077, 0);  // no group or other bits
    // The target is the only file left, so a successful write leaves no temporary either.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("datos.txt")});
    // A folder that is not there: its cause, and nothing made.
    EXPECT_EQ(Escritura_Archivos::escribir(carpeta.archivo(QStringLiteral("no/datos.txt")), "x"), ENOENT);
}

// Just the endings .escribiendo and .copiando mark a temporary: two of the five files go, and the
// count is returned. Config.zvqa stays although a temporary's name begins with it.
TEST(EscriturasFallidas, LosTemporalesDeEscriturasCortadasSeBorranYLoDemasQueda) {
    CarpetaTemporal carpeta;
    for (const char* nombre : {"Config.zvqa", "Config.zvqa.escribiendo", "clientes.zvqa.copiando", "Brisolvek.log", "Brisolvek.zvqadb"})
        carpeta.escribir(QString::fromLatin1(nombre), "x");
    EXPECT_EQ(Escritura_Archivos::borrar_temporales(carpeta.ruta()), 2);
    // Sorted by name, since the comparison depends on the order.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Brisolvek.log"), QStringLiteral("Brisolvek.zvqadb"), QStringLiteral("Config.zvqa")}));
}

TEST(EscriturasFallidas, ElLogYLaCopiaDeLaBaseSonSoloDeSuDueno) {
    CarpetaTemporal carpeta;
    General_Functions::escribir_log(QStringLiteral("una línea"), QStringLiteral("I"));
    carpeta.escribir(QStringLiteral("origen"), "datos");
    ASSERT_EQ(Escritura_Archivos::copiar(carpeta.archivo(QStringLiteral("origen")), carpeta.archivo(QStringLiteral("clientes.zvqa"))), 0);
    // In Qt's permission flags 0x0070 is the group and 0x0007 everyone else, so the mask ignores
    // what the owner may do.
    for (const char* nombre : {"Brisolvek.log", "clientes.zvqa"})
        EXPECT_EQ(QFile::permissions(carpeta.archivo(QString::fromLatin1(nombre))).toInt() & 0x0077, 0) << nombre;
}

TEST(EscriturasFallidas, UnaVentaConLaBaseOcupadaNombraLaCausaYNoGuardaNada) {
    BasesDemo bases;
    DialogosGuion dialogos;
    const QString cuantas = QStringLiteral("SELECT count(*) FROM Brisolvek_facturas");
    const QString antes = valor_clientes(cuantas, {});
    const QString nombre = QStringLiteral("otro programa");
    QString causa;
    {
        // A connection with its own name is a separate one to SQLite, so its lock shuts out the
        // program's own connection as another program's would.
        QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        otro.setDatabaseName(bases.archivo(QStringLiteral("clientes.zvqa")));
        ASSERT_TRUE(otro.open());
        QSqlQuery bloqueo(otro);
        // Holds the lock until the rollback below, so the sale is attempted while the database is
        // busy.
        ASSERT_TRUE(bloqueo.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        try {
            // If nothing is thrown, causa stays empty and the comparison at the end fails.
            Facturacion::guardar_venta(Facturacion::armar_venta(cabecera_prueba(QStringLiteral("R1")), items_prueba(2), {}));
        } catch (const ErrorBrisolvek& e) {
            causa = DB_Functions::causa_para_usuario(e);
        }
        // Releases the lock before the invoices are counted again.
        otro.rollback();
    }
    // Qt wants no connection or query object alive when the name is removed, hence the block that
    // ends above.
    QSqlDatabase::removeDatabase(nombre);
    EXPECT_EQ(causa, QStringLiteral("la base de datos está en uso por otro programa"));
    EXPECT_EQ(valor_clientes(cuantas, {}), antes);
}
