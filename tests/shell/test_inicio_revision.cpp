// Which starts read the customer database whole: a damage that only the engine's whole-file
// check finds (a page of a table the start never reads) stops the start after every run
// that can have damaged the file, and goes unseen only after a clean close that left the
// file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/db_functions.h"
#include "core/internet.h"
#include "core/marca_cierre.h"
#include "shell/secuencia_inicio.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/sql_en_archivo.h"

namespace {

using Resultado = SecuenciaInicio::Resultado;

const QString kClientes = QStringLiteral("clientes.zvqa");

// A table of a few hundred pages at the end of the file, then one of its leaf pages zeroed:
// the file opens, its schema reads and its tables answer; only reading every page finds it.
void danar_pagina_profunda(const QString& archivo) {
    ejecutar_en_archivo(archivo, QStringLiteral("CREATE TABLE relleno (x BLOB)"));
    ejecutar_en_archivo(archivo, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                           "INSERT INTO relleno SELECT randomblob(300) FROM n"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray cabecera = f.read(100);
    const qint64 pagina = (uchar(cabecera[16]) << 8 | uchar(cabecera[17])) == 1 ? 65536 : (uchar(cabecera[16]) << 8 | uchar(cabecera[17]));
    const qint64 paginas = f.size() / pagina;
    ASSERT_GT(paginas, 50);
    ASSERT_TRUE(f.seek((paginas - 20) * pagina));
    f.write(QByteArray(int(pagina), '\0'));
}

// A page written again in place with the file's time of change put back, as a failing disk
// or a tool that restores times leaves a file: its size and time are the ones the marker
// holds. The bytes are written back as they are: only the write is new.
void reescribir_con_la_hora_conservada(const QString& archivo) {
    struct stat antes {};
    const QByteArray nombre = QFile::encodeName(archivo);
    ASSERT_EQ(::stat(nombre.constData(), &antes), 0);
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 20 * 4096));
        const QByteArray pagina = f.read(4096);
        ASSERT_TRUE(f.seek(f.size() - 20 * 4096));
        f.write(pagina);
    }
    const struct timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, nombre.constData(), tiempos, 0), 0);
}

// The working folder's files put back from a copy made with `cp -a` (times kept), the marker
// of the last clean close with them.
void copiar_como_cp_a(const QString& base) {
    const QString carpeta = QFileInfo(base).absolutePath();
    const QString copia = carpeta + QStringLiteral(".copia");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), carpeta, copia}), 0);
    for (const QString& nombre : {QFileInfo(base).fileName(), QFileInfo(Marca_Cierre::ruta_marca(base)).fileName()}) {
        ASSERT_TRUE(QFile::remove(carpeta + QLatin1Char('/') + nombre));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), copia + QLatin1Char('/') + nombre, carpeta}), 0);
    }
    QDir(copia).removeRecursively();
}

// One start; `limpio`: the program then ends as it does on a clean close.
struct InicioRevisado {
    Resultado resultado = Resultado::Continuar;
    Marca_Cierre::Revision revision;
};
InicioRevisado iniciar(bool limpio, QStringList* avances = nullptr) {
    InicioRevisado inicio;
    SecuenciaInicio::Ganchos ganchos;
    if (avances) ganchos.avance = [avances](const QString& texto) { *avances << texto; };
    SecuenciaInicio secuencia(ganchos);
    inicio.resultado = secuencia.ejecutar(QString());
    inicio.revision = secuencia.revision_clientes();
    if (limpio && inicio.resultado == Resultado::Continuar) {
        DB_Functions::cerrar_conexiones_del_hilo();
        secuencia.cerrar_limpio();
    }
    return inicio;
}

// A lock of this computer whose process is gone, as a kill leaves it: the lock's own
// contents, its process the one of a command that has ended.
void bloqueo_de_un_proceso_terminado(const QString& ruta) {
    QByteArray contenido;
    {
        QLockFile bloqueo(ruta);
        ASSERT_TRUE(bloqueo.tryLock(0));
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        contenido = archivo.readAll();
        bloqueo.unlock();
    }
    QProcess proceso;
    proceso.start(QStringLiteral("true"), {});
    ASSERT_TRUE(proceso.waitForStarted());
    const qint64 pid = proceso.processId();
    ASSERT_TRUE(proceso.waitForFinished());
    contenido = QByteArray::number(pid) + contenido.mid(contenido.indexOf('\n'));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

class InicioRevision : public ::testing::Test {
protected:
    void SetUp() override { Internet_functions::pruebas::fijar_conexion(0); }
    void TearDown() override {
        Internet_functions::pruebas::fijar_conexion(-1);
        Marca_Cierre::pruebas::olvidar_pedido();
    }
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
};

}  // namespace

// The program's own runs one after the other: a clean close lets the next start skip the
// whole-file check, a run that ends otherwise (a kill) makes the next one check.
TEST_F(InicioRevision, SoloDespuesDeUnCierreLimpioSeOmite) {
    const struct {
        bool limpio;  // how the run before ended
        Marca_Cierre::Motivo motivo;
    } corridas[] = {
        {true, Marca_Cierre::Motivo::CierreIncompleto},  // the first start: no close before it
        {true, Marca_Cierre::Motivo::Ninguno},
        {false, Marca_Cierre::Motivo::Ninguno},
        {true, Marca_Cierre::Motivo::CierreIncompleto},
        {true, Marca_Cierre::Motivo::Ninguno},
    };
    for (std::size_t i = 0; i < std::size(corridas); ++i) {
        SCOPED_TRACE(i);
        QStringList avances;
        const InicioRevisado inicio = iniciar(corridas[i].limpio, &avances);
        EXPECT_EQ(inicio.resultado, Resultado::Continuar);
        EXPECT_EQ(inicio.revision.motivo, corridas[i].motivo) << inicio.revision.porque.toStdString();
        // The check that reads the whole file says so on the splash from its first moment on,
        // and the time gone while it runs.
        if (inicio.revision.completa()) {
            ASSERT_FALSE(avances.isEmpty());
            EXPECT_EQ(avances.first(), QStringLiteral("Revisando el archivo completo de los datos del cliente (0 s)"));
        } else {
            EXPECT_TRUE(avances.isEmpty()) << avances.join(QStringLiteral(" | ")).toStdString();
        }
    }
    const QString log = QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Revisa el archivo completo de los datos del cliente: el programa no se cerró normalmente la "
                                            "última vez")));
    EXPECT_TRUE(log.contains(QStringLiteral("No revisa el archivo completo de los datos del cliente")));
    EXPECT_TRUE(dialogos.llamadas.isEmpty()) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(InicioRevision, UnDanoQueSoloLaRevisionCompletaVeDetieneElInicioDondePudoOcurrir) {
    struct Caso {
        const char* nombre;
        // After the damage: what the run before left beside the file.
        std::function<void(const QString& base)> despues;
        bool revisa;
    };
    const QString version = Internet_functions::version_programa();
    const Caso casos[] = {
        {"cierre limpio con el archivo como quedó", [&](const QString& b) { ASSERT_EQ(Marca_Cierre::dejar(b, version), 0); }, false},
        {"sin cierre limpio", [](const QString&) {}, true},
        {"cerrado por otra versión",
         [](const QString& b) { ASSERT_EQ(Marca_Cierre::dejar(b, QStringLiteral("0.0.1")), 0); }, true},
        {"una restauración",
         [&](const QString& b) {
             Marca_Cierre::pedir_revision(QStringLiteral("se importó un backup"));
             ASSERT_EQ(Marca_Cierre::dejar(b, version), 0);
             Marca_Cierre::pruebas::olvidar_pedido();
         },
         true},
        {"cambiado después del cierre",
         [&](const QString& b) {
             ASSERT_EQ(Marca_Cierre::dejar(b, version), 0);
             ejecutar_en_archivo(b, QStringLiteral("INSERT INTO Brisolvek_clientes (Nombre) VALUES ('otro programa')"));
         },
         true},
        {"bloqueo abandonado",
         [&](const QString& b) {
             ASSERT_EQ(Marca_Cierre::dejar(b, version), 0);
             bloqueo_de_un_proceso_terminado(QFileInfo(b).absolutePath() + QStringLiteral("/Brisolvek.lock"));
         },
         true},
        {"una página escrita en su lugar con la hora conservada",
         [&](const QString& b) {
             ASSERT_EQ(Marca_Cierre::dejar(b, version), 0);
             reescribir_con_la_hora_conservada(b);
         },
         true},
        {"la carpeta puesta de nuevo desde una copia",
         [&](const QString& b) {
             ASSERT_EQ(Marca_Cierre::dejar(b, version), 0);
             copiar_como_cp_a(b);
         },
         true},
        // Whatever stands under the marker's name but a small file is no marker: the start
        // neither waits on it nor reads it without end.
        {"la marca es una tubería",
         [](const QString& b) { ASSERT_EQ(::mkfifo(QFile::encodeName(Marca_Cierre::ruta_marca(b)).constData(), 0600), 0); }, true},
        {"la marca es un enlace a un dispositivo sin fin",
         [](const QString& b) { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(Marca_Cierre::ruta_marca(b)).constData()), 0); },
         true},
        {"la marca es una carpeta", [](const QString& b) { ASSERT_TRUE(QDir().mkpath(Marca_Cierre::ruta_marca(b))); }, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal propia;
        ASSERT_EQ(iniciar(true).resultado, Resultado::Continuar);
        const QString base = propia.archivo(kClientes);
        danar_pagina_profunda(base);
        QFile::remove(Marca_Cierre::ruta_marca(base));
        c.despues(base);
        dialogos.llamadas.clear();

        const InicioRevisado inicio = iniciar(false);

        EXPECT_EQ(inicio.revision.completa(), c.revisa) << inicio.revision.porque.toStdString();
        if (c.revisa) {
            EXPECT_EQ(inicio.resultado, Resultado::Terminar);
            ASSERT_EQ(dialogos.mensajes().size(), 1);
            EXPECT_TRUE(dialogos.mensajes().first().contains(QStringLiteral("(") + base + QStringLiteral(") está dañado.")))
                << dialogos.mensajes().first().toStdString();
        } else {
            EXPECT_EQ(inicio.resultado, Resultado::Continuar);
        }
        // Whatever the start found, the next one reads the file whole again (a folder under
        // the marker's name, which the start cannot remove, is no marker either).
        if (!QFileInfo(Marca_Cierre::ruta_marca(base)).isDir()) {
            EXPECT_FALSE(QFileInfo(Marca_Cierre::ruta_marca(base)).exists());
        }
    }
}
