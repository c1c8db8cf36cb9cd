// A kill in the middle of a change leaves the database's journal beside it. The start plays
// it back into the file it was written for, and never into another copy of the file put in
// its place (yesterday's, a backup): that journal is set aside and the user told.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/db_revision.h"
#include "core/internet.h"
#include "shell/secuencia_inicio.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"

namespace {

using PD = DB_Functions::PertenenciaDiario;

SecuenciaInicio::Resultado arrancar_con_diario() {
    SecuenciaInicio secuencia(SecuenciaInicio::Ganchos{});
    return secuencia.ejecutar(QString());
}

void sql(sqlite3* base, const char* sentencia) { ASSERT_EQ(sqlite3_exec(base, sentencia, nullptr, nullptr, nullptr), SQLITE_OK) << sentencia; }

QString valor(const QString& ruta, const char* sentencia) {
    sqlite3* base = nullptr;
    QString leido;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(base, sentencia, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            leido = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    sqlite3_close(base);
    return leido;
}

// Rows of clients, `cuantos` of them, committed by another program.
void agregar_clientes(const QString& ruta, int cuantos) {
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const QByteArray sentencia = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                "INSERT INTO Brisolvek_clientes (Nombre, CUIT) SELECT 'Cliente ' || i, '20-' || i FROM n")
                                     .arg(cuantos)
                                     .toUtf8();
    sql(base, sentencia.constData());
    sqlite3_close(base);
}

// The file and its journal as a kill leaves them in the middle of a large change: the
// change runs with a cache so small that the engine writes changed pages into the file
// before the commit (its journal written and synced first); both are copied as they stand.
struct Interrumpido {
    QByteArray base;
    QByteArray diario;
};

Interrumpido cambio_interrumpido(const QString& ruta) {
    Interrumpido r;
    sqlite3* base = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sql(base, "PRAGMA cache_size = 10");
    sql(base, "BEGIN");
    sql(base, "UPDATE Brisolvek_clientes SET Nombre = 'cambiado a medias ' || ID");
    sql(base, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO Brisolvek_clientes (Nombre, CUIT) SELECT printf('%.200c', 'x') || i, '27-' || i FROM n");
    QFile archivo(ruta), diario(ruta + QStringLiteral("-journal"));
    EXPECT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(diario.open(QIODevice::ReadOnly));
    r.base = archivo.readAll();
    r.diario = diario.readAll();
    sql(base, "ROLLBACK");
    sqlite3_close(base);
    return r;
}

void poner(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList apartados(const QString& carpeta) {
    return QDir(carpeta).entryList({QStringLiteral("clientes.zvqa-journal-ajeno-*")}, QDir::Files);
}

// The shop's files after a first start, yesterday's copy of the customer database, more
// sales since, and the state a kill left in the middle of today's change.
class DiarioAjeno : public ::testing::Test {
protected:
    void SetUp() override {
        Internet_functions::pruebas::fijar_conexion(0);
        ASSERT_EQ(arrancar_con_diario(), SecuenciaInicio::Resultado::Continuar);
        ruta = carpeta.archivo(QStringLiteral("clientes.zvqa"));
        agregar_clientes(ruta, 10);
        ayer = carpeta.leer(QStringLiteral("clientes.zvqa"));
        agregar_clientes(ruta, 300);
        clientesHoy = valor(ruta, "SELECT count(*) FROM Brisolvek_clientes");
        interrumpido = cambio_interrumpido(ruta);
        ASSERT_FALSE(interrumpido.diario.isEmpty());
        // The change had reached the file: without its journal the file is not today's.
        ASSERT_NE(interrumpido.base, carpeta.leer(QStringLiteral("clientes.zvqa")));
        dialogos.llamadas.clear();
    }
    void TearDown() override { Internet_functions::pruebas::fijar_conexion(-1); }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    QString ruta;
    QByteArray ayer;
    QString clientesHoy;
    Interrumpido interrumpido;
};

}  // namespace

// Which journal belongs to which file, told from the files alone.
TEST_F(DiarioAjeno, PertenenciaDeCadaDiario) {
    const QString diario = ruta + QStringLiteral("-journal");
    // The engine moves the change counter of page 1 on by one when it writes page 1 back.
    QByteArray conPagina1 = interrumpido.base;
    const quint32 contador = quint32(uchar(conPagina1[24])) << 24 | quint32(uchar(conPagina1[25])) << 16 |
                             quint32(uchar(conPagina1[26])) << 8 | uchar(conPagina1[27]);
    for (const int desde : {24, 92})
        for (int i = 0; i < 4; ++i) conPagina1[desde + i] = char(((contador + 1) >> (8 * (3 - i))) & 0xff);
    QByteArray sinCabecera = interrumpido.diario;
    sinCabecera.fill('\0', 28);
    const QByteArray otraBase = carpeta.leer(QStringLiteral("Brisolvek.zvqadb"));
    const struct {
        const char* caso;
        const QByteArray& base;
        QByteArray diario;
        PD esperada;
    } casos[] = {
        {"el archivo interrumpido", interrumpido.base, interrumpido.diario, PD::Propio},
        {"la página 1 ya escrita", conPagina1, interrumpido.diario, PD::Propio},
        {"la copia de ayer", ayer, interrumpido.diario, PD::Ajeno},
        {"otra base de datos", otraBase, interrumpido.diario, PD::Ajeno},
        {"un diario sin cabecera", ayer, sinCabecera, PD::SinDiario},
        {"sin diario", ayer, QByteArray(), PD::SinDiario},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        poner(ruta, c.base);
        QFile::remove(diario);
        if (!c.diario.isNull()) poner(diario, c.diario);
        EXPECT_EQ(DB_Functions::pertenencia_diario(ruta), c.esperada);
    }
    QFile::remove(diario);
}

// The interrupted file with its own journal: rolled back to today's data, whole, no message.
TEST_F(DiarioAjeno, ElDiarioPropioDeshaceElCambio) {
    poner(ruta, interrumpido.base);
    poner(ruta + QStringLiteral("-journal"), interrumpido.diario);
    EXPECT_EQ(arrancar_con_diario(), SecuenciaInicio::Resultado::Continuar);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(QFile::exists(ruta + QStringLiteral("-journal")));
    EXPECT_TRUE(apartados(carpeta.ruta()).isEmpty());
    EXPECT_EQ(valor(ruta, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(valor(ruta, "SELECT count(*) FROM Brisolvek_clientes"), clientesHoy);
    EXPECT_EQ(valor(ruta, "SELECT count(*) FROM Brisolvek_clientes WHERE Nombre LIKE 'cambiado%'"), QStringLiteral("0"));
}

// Yesterday's copy put back beside today's journal: the journal is set aside, the copy
// opens whole with yesterday's data, and the user reads what happened.
TEST_F(DiarioAjeno, LaCopiaDeAyerNoRecibeElDiarioDeHoy) {
    poner(ruta, ayer);
    poner(ruta + QStringLiteral("-journal"), interrumpido.diario);
    EXPECT_EQ(arrancar_con_diario(), SecuenciaInicio::Resultado::Continuar);
    EXPECT_FALSE(QFile::exists(ruta + QStringLiteral("-journal")));
    const QStringList aparte = apartados(carpeta.ruta());
    ASSERT_EQ(aparte.size(), 1);
    EXPECT_EQ(carpeta.leer(aparte.first()), interrumpido.diario);
    EXPECT_EQ(valor(ruta, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(valor(ruta, "SELECT count(*) FROM Brisolvek_clientes WHERE Nombre LIKE 'Cliente %'"), QStringLiteral("10"));
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialogos.mensajes().first(),
              QStringLiteral("Junto al archivo que contiene los datos del cliente (") + ruta +
                  QStringLiteral(") había un diario de cambios (clientes.zvqa-journal) que no corresponde a ese archivo: quedó de otra "
                                 "copia de él, cuyo cambio se interrumpió.\r\nNo se aplicó, para no mezclar datos de dos copias: se "
                                 "guardó aparte como \"") +
                  aparte.first() + QStringLiteral("\" y el archivo no fue modificado."));
    EXPECT_EQ(dialogos.llamadas.first().icono, Dialogos::Icono::Exclamacion);
    // A later start has nothing more to say.
    dialogos.llamadas.clear();
    EXPECT_EQ(arrancar_con_diario(), SecuenciaInicio::Resultado::Continuar);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// A damaged file: the message tells to take the journal away with it when it is replaced.
TEST_F(DiarioAjeno, ElMensajeDeDanoNombraElDiario) {
    QFile f(ruta);
    ASSERT_TRUE(f.resize(f.size() / 2));
    EXPECT_EQ(arrancar_con_diario(), SecuenciaInicio::Resultado::Terminar);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes().first().contains(
        QStringLiteral("El archivo no fue modificado: puede reemplazarlo por una copia de seguridad o enviarlo para pedir ayuda. Si lo "
                       "reemplaza, saque también de la carpeta el archivo \"clientes.zvqa-journal\" si lo hay")))
        << dialogos.mensajes().first().toStdString();
}
