// File helpers on a temporary working folder: whole-file reads, the newest file of a
// folder, a file's size and time, and safe file names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/archivos.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "support/carpeta_temporal.h"
#include "support/limites_prueba.h"

using namespace General_Functions;

namespace {

TEST(LeerArchivo, ContenidoCompletoSinTocarLosFinesDeLinea) {
    CarpetaTemporal carpeta;
    const QByteArray contenido = QStringLiteral("<cae>Peña</cae>\r\nlínea 2\nfin").toUtf8();
    carpeta.escribir(QStringLiteral("respuesta.xml"), contenido);
    EXPECT_EQ(leer_archivo(carpeta.archivo(QStringLiteral("respuesta.xml"))), QString::fromUtf8(contenido));
    EXPECT_EQ(leer_archivo_texto(carpeta.archivo(QStringLiteral("respuesta.xml"))), QString::fromUtf8(contenido));
    carpeta.escribir(QStringLiteral("vacio.txt"), QByteArray());
    EXPECT_EQ(leer_archivo(carpeta.archivo(QStringLiteral("vacio.txt"))), QString());
}

// A small file of the program's own is read only when it is a regular file of its size:
// what stands in its place (a FIFO no one writes, a link to an endless device, a folder, a
// file of absurd size) is refused at once, never waited on nor read without end.
TEST(LeerArchivoChico, SoloUnArchivoComunDeTamanoAcotado) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("marca"), QByteArrayLiteral("version=1\n"));
    carpeta.escribir(QStringLiteral("grande"), QByteArray(5000, 'x'));
    carpeta.escribir(QStringLiteral("justo"), QByteArray(4096, 'y'));
    const QByteArray tuberia = QFile::encodeName(carpeta.archivo(QStringLiteral("tuberia")));
    ASSERT_EQ(::mkfifo(tuberia.constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(carpeta.archivo(QStringLiteral("ceros"))).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(carpeta.archivo(QStringLiteral("marca"))).constData(),
                        QFile::encodeName(carpeta.archivo(QStringLiteral("enlace"))).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(carpeta.archivo(QStringLiteral("carpeta"))));
    using Falla = ArchivoChico::Falla;
    const struct {
        const char* nombre;
        Falla falla;
        QByteArray contenido;
    } casos[] = {
        {"marca", Falla::Ninguna, "version=1\n"},
        {"enlace", Falla::Ninguna, "version=1\n"},  // a link to a regular file reads it
        {"justo", Falla::Ninguna, QByteArray(4096, 'y')},
        {"grande", Falla::Grande, {}},
        {"tuberia", Falla::NoEsArchivo, {}},
        {"ceros", Falla::NoEsArchivo, {}},
        {"carpeta", Falla::NoEsArchivo, {}},
        {"no_existe", Falla::NoExiste, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ArchivoChico leido = leer_archivo_chico(carpeta.archivo(QString::fromLatin1(c.nombre)), 4096);
        EXPECT_EQ(leido.falla, c.falla) << leido.causa().toStdString();
        EXPECT_EQ(leido.contenido, c.contenido);
        EXPECT_EQ(leido.causa().isEmpty(), c.falla == Falla::Ninguna);
    }
    EXPECT_EQ(leer_archivo_chico(carpeta.archivo(QStringLiteral("tuberia")), 4096).causa(), QStringLiteral("no es un archivo común"));
    // A header: the first bytes of a file of any size, by the same rules.
    EXPECT_EQ(leer_inicio_archivo(carpeta.archivo(QStringLiteral("grande")), 100).contenido, QByteArray(100, 'x'));
    EXPECT_EQ(leer_inicio_archivo(carpeta.archivo(QStringLiteral("marca")), 100).contenido, QByteArrayLiteral("version=1\n"));
    EXPECT_EQ(leer_inicio_archivo(carpeta.archivo(QStringLiteral("ceros")), 100).falla, Falla::NoEsArchivo);
}

TEST(LeerArchivo, UnArchivoQueFaltaPasaElErrorAlQueLlama) {
    CarpetaTemporal carpeta;
    for (const QString& ruta : {carpeta.archivo(QStringLiteral("no_existe.xml")), carpeta.ruta()}) {
        try {
            leer_archivo(ruta);
            ADD_FAILURE() << "no error for " << ruta.toStdString();
        } catch (const ErrorBrisolvek& e) {
            EXPECT_EQ(e.numero(), ErrorBrisolvek::kArchivo);
        }
    }
}

class ArchivoMasReciente : public ::testing::Test {
protected:
    CarpetaTemporal carpeta;
    QString facturas = carpeta.archivo(QStringLiteral("Facturas"));
    const QDateTime base = QDateTime(QDate(2024, 3, 1), QTime(10, 0));

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(facturas)); }

    void crear(const QString& nombre, int segundos) {
        QFile f(facturas + QLatin1Char('/') + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(base.addSecs(segundos), QFileDevice::FileModificationTime));
    }
};

TEST_F(ArchivoMasReciente, CarpetaVaciaOInexistente) {
    EXPECT_EQ(archivo_mas_reciente(facturas), QString());
    EXPECT_EQ(archivo_mas_reciente(carpeta.archivo(QStringLiteral("no_existe"))), QString());
    EXPECT_EQ(archivo_mas_reciente(QString()), QString());
}

TEST_F(ArchivoMasReciente, ElUltimoModificadoSinOcultosNiCarpetas) {
    crear(QStringLiteral("Factura B 0001-00000010.pdf"), 10);
    crear(QStringLiteral("Factura B 0001-00000012.pdf"), 30);
    crear(QStringLiteral("Factura B 0001-00000011.pdf"), 20);
    crear(QStringLiteral(".oculto"), 99);
    ASSERT_TRUE(QDir(facturas).mkdir(QStringLiteral("zz_subcarpeta")));
    EXPECT_EQ(archivo_mas_reciente(facturas), QStringLiteral("Factura B 0001-00000012.pdf"));
    EXPECT_EQ(archivo_mas_reciente(facturas + QLatin1Char('/')), QStringLiteral("Factura B 0001-00000012.pdf"));
}

TEST_F(ArchivoMasReciente, EnUnEmpateGanaElPrimero) {
    crear(QStringLiteral("b.pdf"), 5);
    crear(QStringLiteral("a.pdf"), 5);
    EXPECT_EQ(archivo_mas_reciente(facturas), QStringLiteral("a.pdf"));
}

// The search index keeps the lists file's stamp in this form, written by earlier versions
// from the file's time in the local zone: an index built by them must still match.
TEST(TamanioYHora, ComoLoDabaLaHoraLocalDelArchivoYNadaSinArchivo) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("listas.zvqadb"), QByteArray("12345"));
    const QString ruta = carpeta.archivo(QStringLiteral("listas.zvqadb"));
    for (const QDateTime& hora : {QDateTime(QDate(2025, 3, 15), QTime(9, 30, 0, 789)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 1))}) {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(archivo.setFileTime(hora, QFileDevice::FileModificationTime));
        archivo.close();
        const QFileInfo info(ruta);
        EXPECT_EQ(tamanio_y_hora(ruta), QStringLiteral("5|") + QString::number(info.lastModified().toMSecsSinceEpoch()));
        EXPECT_EQ(tamanio_y_hora(ruta), QStringLiteral("5|") + QString::number(hora.toMSecsSinceEpoch()));
    }
    EXPECT_EQ(tamanio_y_hora(carpeta.archivo(QStringLiteral("no_existe"))), QString());
    EXPECT_EQ(tamanio_y_hora(carpeta.ruta()), QString());
}

// A probe of a folder tells why a write there failed: a file in place of the folder, a disk
// without room for a file of the size that was written (64 KB free refuse a document's copy
// but not a small probe); it leaves nothing behind.
TEST(ProbarCarpeta, NombraLaCausaDeUnaEscrituraFallida) {
    CarpetaTemporal carpeta;
    carpeta.escribir(QStringLiteral("Facturas"), "un archivo en lugar de la carpeta");
    const int error = Escritura_Archivos::probar_carpeta(carpeta.archivo(QStringLiteral("Facturas")));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(Escritura_Archivos::causa(error), QStringLiteral("hay un archivo en lugar de una de sus carpetas"));
    EXPECT_EQ(Escritura_Archivos::causa(ENOENT), QStringLiteral("no existe"));
    {
        LimiteTamanoArchivos limite(64 * 1024);
        EXPECT_EQ(Escritura_Archivos::probar_carpeta(carpeta.ruta()), 0);
        EXPECT_EQ(Escritura_Archivos::probar_carpeta(carpeta.ruta(), 1024 * 1024), EFBIG);
    }
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Facturas")});
}

TEST(LimpiarNombreArchivo, ReservadosYNoAsciiPasanAGuionBajo) {
    const std::pair<const char*, const char*> casos[] = {
        {"Pérez/Hnos: S.A.", "P_rez_Hnos_ S.A."},
        {"a<b>c:d\\e\"f/g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"con\ttab", "con_tab"},
        {"Ñandú €", "_and_ _"},
        {"a中b", "a_b"},
        {"Factura B 0001-00000012", "Factura B 0001-00000012"},
        {"", ""},
    };
    for (const auto& [texto, esperado] : casos) {
        const QString limpio = limpiar_nombre_archivo(QString::fromUtf8(texto));
        EXPECT_EQ(limpio, QString::fromUtf8(esperado)) << texto;
        EXPECT_EQ(limpio.size(), QString::fromUtf8(texto).size());
    }
}

}  // namespace
