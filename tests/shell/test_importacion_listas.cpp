// Import of a new lists database named on the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <random>

#include "shell/importacion_listas.h"
#include "support/bases_demo.h"
#include "support/corte_de_luz.h"
#include "support/dialogos_guion.h"
#include "support/limites_prueba.h"
#include "support/proceso_hijo.h"
#include "core/db_functions.h"
#include "core/db_revision.h"

namespace {

constexpr auto Seguir = Importacion_Listas::Resultado::Seguir;
constexpr auto Terminar = Importacion_Listas::Resultado::Terminar;

// Runs statements straight on a database file of the test and answers the first value of the last.
QString en_archivo(const QString& archivo, const QStringList& sentencias) {
    const QString nombre = QUuid::createUuid().toString();
    QString valor;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(archivo);
        EXPECT_TRUE(base.open());
        QSqlQuery q(base);
        for (const QString& s : sentencias) EXPECT_TRUE(q.exec(s)) << s.toStdString();
        if (q.next()) valor = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(nombre);
    return valor;
}

QString log_de(const CarpetaTemporal& c) { return QString::fromUtf8(c.leer(QStringLiteral("Brisolvek.log"))); }

class ImportacionListasTest : public ::testing::Test {
protected:
    void SetUp() override {
        listas = bases.archivo(QStringLiteral("Brisolvek.zvqadb"));
        clientes = bases.archivo(QStringLiteral("clientes.zvqa"));
        // The new file: the shipped lists with another shop and date.
        nuevo = otra.filePath(QStringLiteral("nueva lista.zvqadb"));
        ASSERT_TRUE(QFile::copy(BasesDemo::semilla_listas(), nuevo));
        QFile::setPermissions(nuevo, QFile::ReadOwner | QFile::WriteOwner);
        en_archivo(nuevo, {QStringLiteral("UPDATE xls_parametros SET VALOR = 'Bazar Nuevo' WHERE CLAVE = 'CLIENTE'"),
                           QStringLiteral("UPDATE xls_parametros SET VALOR = '01/12/2026 10:00:00' WHERE CLAVE = 'FECHA'"),
                           QStringLiteral("INSERT INTO xls_listas (Proveedor, Codigo, Descripcion) VALUES ('Nuevo', 'MARCA-NUEVA', 'solo en la nueva')")});
        // The shop's own articles and a supplier it already keeps as a client.
        en_archivo(clientes, {QStringLiteral("INSERT INTO Brisolvek_listas_custom (Proveedor, Codigo, Descripcion, Precio, Moneda) "
                                             "VALUES ('Propio', 'P-1', 'Artículo propio', '10', '1')"),
                              QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, TIPO_RECORD) VALUES ('Sanitarios Ñandú', 'Cliente')")});
    }

    BasesDemo bases;
    QTemporaryDir otra;
    DialogosGuion dialogos;
    QString listas, clientes, nuevo;
};

}  // namespace

TEST_F(ImportacionListasTest, AceptadaReemplazaLasListasYAgregaPropiosYProveedores) {
    const QString linea = QLatin1Char('"') + nuevo + QLatin1Char('"');
    const QString enNuevo = en_archivo(nuevo, {QStringLiteral("SELECT count(*) FROM xls_listas")});
    const QString enActuales = en_archivo(listas, {QStringLiteral("SELECT count(*) FROM xls_listas")});
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_EQ(Importacion_Listas::importar(linea), Seguir);

    ASSERT_GE(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].texto,
              QStringLiteral("Está intentando importar una base de datos preparada especialmente para 'Bazar Nuevo' con fecha '01/12/2026'. "
                             "¿Está seguro que desea reemplazar los datos datos ya existentes?\r\n\r\nEl archivo a importar tiene ") +
                  enNuevo + QStringLiteral(" artículos; las listas actuales tienen ") + enActuales + QStringLiteral(" artículos."));
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Importar Datos"));
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::SiNo);
    EXPECT_EQ(dialogos.llamadas[0].porDefecto, Dialogos::Respuesta::No);
    EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se importaron los datos correctamente."));

    EXPECT_EQ(en_archivo(listas, {QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'CLIENTE'")}), QStringLiteral("Bazar Nuevo"));
    EXPECT_EQ(en_archivo(listas, {QStringLiteral("SELECT count(*) FROM xls_listas WHERE Codigo = 'P-1' AND Proveedor = 'Propio'")}),
              QStringLiteral("1"));
    // Every list supplier once as a provider; the one already kept is not added again.
    EXPECT_EQ(en_archivo(clientes, {QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE NOMBRE = 'Sanitarios Ñandú'")}),
              QStringLiteral("1"));
    EXPECT_EQ(en_archivo(clientes, {QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE TIPO_RECORD = 'Proveedor Mercadería' "
                                                   "AND BORRABLE = 'N'")}),
              en_archivo(listas, {QStringLiteral("SELECT count(DISTINCT Proveedor) - 1 FROM xls_Proveedores")}));

    const QString log = log_de(bases);
    EXPECT_TRUE(log.contains(QStringLiteral("[INF] - Brisolvek se abrio en modo importación. El archivo a importar es: ") + linea + "."));
    EXPECT_TRUE(log.contains(QStringLiteral("[ACT] - Se importó correctamente la lista de precios ") + linea +
                             QStringLiteral(" preparada especialmente para 'Bazar Nuevo' con fecha '01/12/2026'.")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ACT] - Se importaron 1 datos de la tabla Brisolvek_listas_custom..")));
    EXPECT_TRUE(log.contains(QStringLiteral("[INF] - Se actualizo los proveedores de las listas en la tabla de clientes..")));
    EXPECT_TRUE(QFile::exists(nuevo));  // the file given is left where it is
}

// A lists file brings data only: a trigger of its own (here one that empties the lists'
// parameters when the shop's articles are added) and a view are dropped before anything
// writes to the copy, and never reach the shop's lists.
TEST_F(ImportacionListasTest, LosDisparadoresYVistasDelArchivoSeQuitan) {
    en_archivo(nuevo, {QStringLiteral("CREATE TRIGGER \"borra \"\"todo\"\"\" AFTER INSERT ON xls_listas BEGIN DELETE FROM xls_parametros; END"),
                       QStringLiteral("CREATE VIEW vista AS SELECT Codigo FROM xls_listas")});
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Seguir);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se importaron los datos correctamente."));
    EXPECT_EQ(en_archivo(listas, {QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'CLIENTE'")}), QStringLiteral("Bazar Nuevo"));
    EXPECT_EQ(en_archivo(listas, {QStringLiteral("SELECT count(*) FROM xls_listas WHERE Codigo = 'P-1'")}), QStringLiteral("1"));
    EXPECT_EQ(en_archivo(listas, {QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')")}),
              QStringLiteral("0"));
    EXPECT_TRUE(log_de(bases).contains(QStringLiteral("[ACT] - Se quitaron 2 disparadores y vistas del archivo de listas importado")));
    // The file given is not changed.
    EXPECT_EQ(en_archivo(nuevo, {QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')")}), QStringLiteral("2"));
}

// The question says how many articles each file holds: an empty file is seen for what it is.
TEST_F(ImportacionListasTest, LaPreguntaDiceCuantosArticulosTieneCadaArchivo) {
    en_archivo(nuevo, {QStringLiteral("DELETE FROM xls_listas")});
    const QString enActuales = en_archivo(listas, {QStringLiteral("SELECT count(*) FROM xls_listas")});
    ASSERT_GT(enActuales.toInt(), 1);
    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    dialogos.respuestas = {Dialogos::Respuesta::No};
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Terminar);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.endsWith(QStringLiteral("¿Está seguro que desea reemplazar los datos datos ya existentes?\r\n\r\n"
                                                                   "El archivo a importar tiene 0 artículos; las listas actuales tienen ") +
                                                    enActuales + QStringLiteral(" artículos.")))
        << dialogos.llamadas[0].texto.toStdString();
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
    // One article reads as one.
    en_archivo(nuevo, {QStringLiteral("INSERT INTO xls_listas (Proveedor, Codigo, Descripcion) VALUES ('Uno', 'U-1', 'único')")});
    dialogos.llamadas.clear();
    dialogos.respuestas = {Dialogos::Respuesta::No};
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Terminar);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("El archivo a importar tiene 1 artículo; ")))
        << dialogos.llamadas[0].texto.toStdString();
}

// A file whose articles are a view of an endless query: nothing of it runs, neither to count
// the articles for the question nor to check the file; it is refused and the lists stay.
TEST_F(ImportacionListasTest, UnaVistaEnLugarDeLaTablaNoSeEjecutaYSeRechaza) {
    en_archivo(nuevo, {QStringLiteral("DROP TABLE xls_listas"),
                       QStringLiteral("CREATE VIEW xls_listas AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                      "SELECT n AS ID, 'p' AS Proveedor, '' AS FechaLista, '' AS Grupo, n AS Codigo, '' AS Descripcion, "
                                      "'' AS Marca, '' AS UnidaddeMedida, 1 AS Precio, '' AS Moneda, '' AS Observaciones FROM r")});
    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Seguir);
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_FALSE(dialogos.llamadas[0].texto.contains(QStringLiteral("El archivo a importar tiene")));
    EXPECT_TRUE(dialogos.llamadas[1].texto.startsWith(QStringLiteral("No se pudo importar la nueva base de datos")))
        << dialogos.llamadas[1].texto.toStdString();
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
}

TEST_F(ImportacionListasTest, RechazadaTerminaSinCambiarNada) {
    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    dialogos.respuestas = {Dialogos::Respuesta::No};
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Terminar);
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
    EXPECT_EQ(dialogos.llamadas.size(), 1);
}

TEST_F(ImportacionListasTest, ArchivoDanadoConservaLasListasActuales) {
    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    QFile danado(otra.filePath(QStringLiteral("roto.zvqadb")));
    ASSERT_TRUE(danado.open(QIODevice::WriteOnly));
    danado.write("esto no es una base de datos");
    danado.close();
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_EQ(Importacion_Listas::importar(danado.fileName()), Seguir);  // the start-up goes on with the current lists
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("Está intentando importar una nueva base de datos. ¿Está seguro que desea "
                                                         "reemplazar los datos datos ya existentes?"));
    EXPECT_TRUE(dialogos.llamadas[1].texto.startsWith(QStringLiteral("No se pudo importar la nueva base de datos")));
    EXPECT_EQ(dialogos.llamadas[1].icono, Dialogos::Icono::Critico);
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
    EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".importando")));
    EXPECT_TRUE(log_de(bases).contains(QStringLiteral("] [ERR] - No se pudo importar la lista de precios ")));
}

TEST_F(ImportacionListasTest, CarpetaSinPermisoTermina) {
    bases.escribir(QStringLiteral("000.$000000000000000000000000000$"), "");  // a leftover probe makes it fail
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Terminar);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(QStringLiteral("Brisolvek no tiene permisos para importar la nueva base de datos.\r\n")));
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Error al Importar Datos"));
    EXPECT_TRUE(log_de(bases).contains(QStringLiteral("[ERR] - Permisos insuficientes para improtar la base de datos.")));
}

TEST_F(ImportacionListasTest, ArchivoConPaginasDanadasConservaLasListasActuales) {
    // A lists file that opens and answers its parameters, but whose pages of articles are
    // overwritten: only the engine's complete check finds it.
    const QString danado = otra.filePath(QStringLiteral("paginas rotas.zvqadb"));
    ASSERT_TRUE(QFile::copy(nuevo, danado));
    QFile f(danado);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 tamano = f.size();
    ASSERT_TRUE(f.seek(tamano / 2));
    f.write(QByteArray(int(tamano / 4), '\x5a'));
    f.close();
    ASSERT_EQ(en_archivo(danado, {QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'CLIENTE'")}), QStringLiteral("Bazar Nuevo"));

    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_EQ(Importacion_Listas::importar(danado), Seguir);
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_EQ(dialogos.mensajes().at(1), QStringLiteral("No se pudo importar la nueva base de datos: el archivo ") + danado +
                                             QStringLiteral(" está dañado.\r\nSe conservan las listas de precios actuales."));
    EXPECT_FALSE(dialogos.mensajes().contains(QStringLiteral("Se importaron los datos correctamente.")));
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
    EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".importando")));
    const QString log = log_de(bases);
    EXPECT_TRUE(log.contains(QStringLiteral("] [ERR] - No se pudo importar la lista de precios ") + danado));
    EXPECT_FALSE(log.contains(QStringLiteral("Se importó correctamente")));
    EXPECT_FALSE(log.contains(QStringLiteral("Se importaron ")));
}

TEST_F(ImportacionListasTest, ArchivoQueNoEsBaseSeRechazaSinCopiarlo) {
    // A large file that is no database. While it is offered no file of this process may grow
    // past 1 MB: copying it first would fail on that limit, refusing it by its header does not.
    const QString grande = otra.filePath(QStringLiteral("pelicula.zvqadb"));
    QFile f(grande);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x00\x00\x00\x00AVI LIST");
    ASSERT_TRUE(f.resize(qint64(512) * 1024 * 1024));  // sparse: no room taken on the disk
    f.close();
    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    Importacion_Listas::Resultado resultado;
    {
        LimiteTamanoArchivos limite(1024 * 1024);
        resultado = Importacion_Listas::importar(grande);
    }
    EXPECT_EQ(resultado, Seguir);
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_EQ(dialogos.mensajes().at(1), QStringLiteral("No se pudo importar la nueva base de datos: el archivo ") + grande +
                                             QStringLiteral(" no es una base de datos.\r\nSe conservan las listas de precios actuales."));
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
    for (const QString& archivo : QDir(bases.ruta()).entryList(QDir::Files))
        EXPECT_FALSE(archivo.startsWith(QStringLiteral("Brisolvek.zvqadb."))) << archivo.toStdString();
}

TEST_F(ImportacionListasTest, ArchivoSinUnaColumnaSeRechazaYConservaLasListas) {
    // A lists file whose articles lack a column the searches read: taking it would make
    // every later search fail.
    en_archivo(nuevo, {QStringLiteral("ALTER TABLE xls_listas DROP COLUMN Marca")});
    const QByteArray antes = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    EXPECT_EQ(Importacion_Listas::importar(nuevo), Seguir);
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.mensajes().at(1).startsWith(QStringLiteral("No se pudo importar la nueva base de datos: el archivo ") + nuevo +
                                                     QStringLiteral(" no tiene los datos que el programa lee")))
        << dialogos.mensajes().at(1).toStdString();
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), antes);
    EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".importando")));
}

TEST_F(ImportacionListasTest, ElInicioDeshaceUnaImportacionInterrumpidaYDevuelveLasListasApartadas) {
    const QByteArray actuales = bases.leer(QStringLiteral("Brisolvek.zvqadb"));
    // A copy a kill left half made: the current lists stay.
    bases.escribir(QStringLiteral("Brisolvek.zvqadb.importando"), "SQLite format 3");
    bases.escribir(QStringLiteral("Brisolvek.zvqadb.importando-journal"), "diario");
    Importacion_Listas::completar_interrumpida();
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), actuales);
    EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".importando")));
    EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".importando-journal")));
    // Lists an earlier version had moved aside, and none in their place: they come back.
    ASSERT_TRUE(QFile::rename(listas, listas + QStringLiteral(".anterior")));
    Importacion_Listas::completar_interrumpida();
    EXPECT_EQ(bases.leer(QStringLiteral("Brisolvek.zvqadb")), actuales);
    EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".anterior")));
}

// The program a fault test kills: it imports the lists file its environment names.
TEST(ImportacionInterrumpida, DISABLED_Hijo) {
    DialogosGuion dialogos;
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    Proceso_Hijo::empezar();
    EXPECT_EQ(Importacion_Listas::importar(qEnvironmentVariable("BRISOLVEK_HIJO_ARCHIVO")), Seguir);
    EXPECT_TRUE(dialogos.mensajes().contains(QStringLiteral("Se importaron los datos correctamente.")));
    Proceso_Hijo::terminar();
}

// Killed at any moment, the import leaves, once the next start has looked, either the old
// lists or the new ones with the shop's own articles, whole and able to open read-only.
TEST_F(ImportacionListasTest, UnCorteEnCualquierMomentoDejaLasListasViejasOLasNuevasEnteras) {
    std::mt19937 rng(Proceso_Hijo::semilla());
    const QString viejasListas = otra.filePath(QStringLiteral("viejas listas"));
    const QString viejosClientes = otra.filePath(QStringLiteral("viejos clientes"));
    ASSERT_TRUE(QFile::copy(listas, viejasListas));
    ASSERT_TRUE(QFile::copy(clientes, viejosClientes));
    const QString clienteViejo = en_archivo(listas, {QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'CLIENTE'")});
    const QMap<QString, QString> entorno = {{QStringLiteral("BRISOLVEK_HIJO_ARCHIVO"), nuevo}};
    const auto reponer = [&] {
        for (const QString& sobra : QDir(bases.ruta()).entryList({QStringLiteral("Brisolvek.zvqadb*"), QStringLiteral("clientes.zvqa*")}))
            QFile::remove(bases.archivo(sobra));
        // A kill between the folder's write probe and its removal leaves the probe, which
        // refuses the next import as an unwritable folder (the probe's own test): the lists
        // are untouched then, and the next round starts from a folder without it.
        QFile::remove(bases.archivo(QStringLiteral("000.$000000000000000000000000000$")));
        ASSERT_TRUE(QFile::copy(viejasListas, listas));
        ASSERT_TRUE(QFile::copy(viejosClientes, clientes));
    };

    QString salida;
    ASSERT_TRUE(Proceso_Hijo::ejecutar(QStringLiteral("ImportacionInterrumpida.DISABLED_Hijo"), entorno, -1, &salida)) << salida.toStdString();
    const int duracion = Proceso_Hijo::milisegundos(salida);
    int viejas = 0, nuevas = 0;
    for (int ronda = 0; ronda < 20; ++ronda) {
        SCOPED_TRACE("ronda " + std::to_string(ronda));
        reponer();
        Proceso_Hijo::ejecutar(QStringLiteral("ImportacionInterrumpida.DISABLED_Hijo"), entorno,
                               int(rng() % unsigned(duracion + duracion / 5 + 1)));
        // What the next start does before it opens the lists.
        Importacion_Listas::completar_interrumpida();
        const DB_Functions::RevisionBase revision =
            DB_Functions::revisar_base(listas, {{QStringLiteral("xls_listas")}, DB_Functions::Integridad::Rapida, false, {}});
        ASSERT_TRUE(revision.correcta()) << revision.causa.toStdString() << " " << revision.detalle.toStdString();
        const QString cliente = en_archivo(listas, {QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = 'CLIENTE'")});
        const QString propios = en_archivo(listas, {QStringLiteral("SELECT count(*) FROM xls_listas WHERE Codigo = 'P-1'")});
        if (cliente == clienteViejo) {
            EXPECT_EQ(propios, QStringLiteral("0"));
            ++viejas;
        } else {
            EXPECT_EQ(cliente, QStringLiteral("Bazar Nuevo"));
            EXPECT_EQ(propios, QStringLiteral("1"));  // the new lists never come without the shop's own articles
            ++nuevas;
        }
        EXPECT_FALSE(QFile::exists(listas + QStringLiteral(".importando")));
    }
    std::printf("importaciones cortadas: %d viejas, %d nuevas\n", viejas, nuevas);
}

// A power cut once the clerk is told "Se importaron los datos correctamente.", at that
// moment or before any later change: the providers the import added to the customer file
// (written through that file attached to the lists connection) are there at the next start.
TEST_F(ImportacionListasTest, UnCorteDeLuzTrasElAvisoConservaLosProveedoresAgregados) {
    const QString aviso = QStringLiteral("Se importaron los datos correctamente.");
    const QString proveedores = QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE TIPO_RECORD = 'Proveedor Mercadería'");
    // Every supplier of the new lists but the one the shop already keeps as a client.
    const QString esperados = en_archivo(nuevo, {QStringLiteral("SELECT count(DISTINCT Proveedor) - 1 FROM xls_Proveedores")});
    ASSERT_GT(esperados.toInt(), 0);
    ASSERT_EQ(en_archivo(clientes, {proveedores}), QStringLiteral("0"));

    QList<CorteDeLuz::Foto> fotos;
    // Every connection of the import opens through the cutting layer and closes before it goes.
    DB_Functions::cerrar_conexiones_del_hilo();
    {
        CorteDeLuz corte;
        bool avisado = false;
        dialogos.al_mostrar = [&](const QString& texto) {
            if (texto != aviso) return;
            avisado = true;
            fotos << corte.foto();
        };
        corte.antes_de_cada_cambio = [&] {
            if (avisado) fotos << corte.foto();
        };
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        EXPECT_EQ(Importacion_Listas::importar(nuevo), Seguir);
        fotos << corte.foto();
        corte.antes_de_cada_cambio = nullptr;
        dialogos.al_mostrar = nullptr;
        DB_Functions::cerrar_conexiones_del_hilo();
        ASSERT_TRUE(avisado) << dialogos.mensajes().join(QStringLiteral(" | ")).toStdString();
    }
    ASSERT_EQ(en_archivo(clientes, {proveedores}), esperados);

    QStringList tras_cada_corte;
    for (const CorteDeLuz::Foto& foto : fotos) {
        CorteDeLuz::dejar(foto);
        // The next start: an import's leftovers, then the check of the customer file, which
        // plays a journal found beside it.
        Importacion_Listas::completar_interrumpida();
        EXPECT_TRUE(DB_Functions::revisar_base(clientes, {}).correcta());
        DB_Functions::cerrar_conexiones_del_hilo();
        tras_cada_corte << en_archivo(clientes, {proveedores});
    }
    EXPECT_EQ(tras_cada_corte, QStringList(QList<QString>(fotos.size(), esperados)))
        << "proveedores tras cada corte: " << tras_cada_corte.join(QStringLiteral(", ")).toStdString();
}

// The imported lists carry the index the price-change report reads through, made in the
// copy under the program's order of texts; a file without the news table imports as before.
TEST_F(ImportacionListasTest, LasNovedadesImportadasQuedanIndexadas) {
    const struct {
        const char* quitar;
        const char* indices;
    } casos[] = {
        {"DROP INDEX IF EXISTS idx_novedades_aumento", "1"},
        {"DROP TABLE xls_Novedades", "0"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quitar);
        en_archivo(nuevo, {QString::fromLatin1(caso.quitar)});
        dialogos.respuestas = {Dialogos::Respuesta::Si};
        dialogos.llamadas.clear();
        EXPECT_EQ(Importacion_Listas::importar(nuevo), Seguir);
        ASSERT_EQ(dialogos.llamadas.size(), 2);
        EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se importaron los datos correctamente."));
        EXPECT_EQ(en_archivo(listas, {QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'idx_novedades_aumento'")}),
                  QString::fromLatin1(caso.indices));
        EXPECT_EQ(DB_Functions::revisar_base(listas, {{}, DB_Functions::Integridad::Completa, false, {}}).causa, QString());
    }
}
