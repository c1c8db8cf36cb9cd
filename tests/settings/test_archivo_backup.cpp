// The backup export: the file it writes (a whole copy of the customer database plus the
// configuration text), what the user is told, ultimo_backup, and the failures that must
// leave no file under the final name; the reminder at close with a fixed clock.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <csignal>

#include "core/db_functions.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/marca_cierre.h"
#include "settings/archivo_backup.h"
#include "settings/exportacion_backup.h"
#include "settings/restauracion_backup.h"
#include "support/base_tomada.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"
#include "support/sql_en_archivo.h"
#include "support/textos_de_avance.h"

namespace {

const QDateTime kAhora(QDate(2025, 1, 15), QTime(9, 30, 5));

// One value read from a backup file, opened read-only by its path.
QString leer(const QString& archivo, const QString& sql) {
    DB_Functions::Conexion conexion;
    conexion.abrir_archivo_listas(archivo);
    DB_Functions::Consulta consulta;
    consulta.abrir(sql, conexion);
    return consulta.eof() ? QString() : consulta.valor(0).toString();
}

class ArchivoBackup : public ::testing::Test {
protected:
    ArchivoBackup() {
        // A configuration with accents, a long value and CR LF line ends, byte for byte.
        texto_ini = t("[PARAMETROS]\r\nnombre_carrito_1=Señora Muñoz\r\nlargo=") + QString(3000, QLatin1Char('x')) +
                    t("\r\nultimo_backup=01/01/2025 08:00:00\r\n");
        bases.escribir(t("Config.zvqa"), texto_ini.toUtf8());
        QDir(bases.ruta()).mkpath(t("copias"));
        DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Ana', '20-1')"), t("internal"));
    }
    QString carpeta() const { return bases.archivo(t("copias")); }
    QString final_() const { return carpeta() + t("/Backup_Brisolvek_20250115.zvqabup"); }
    QStringList archivos() const { return QDir(carpeta()).entryList(QDir::Files | QDir::Hidden); }

    BasesDemo bases;
    DialogosGuion dialogos;
    QString texto_ini;
};

TEST_F(ArchivoBackup, ExportaBaseYConfiguracionEnUnArchivoFechado) {
    dialogos.textos << carpeta();
    Tab_Configuracion::exportar_backup(kAhora);

    EXPECT_EQ(archivos(), QStringList{t("Backup_Brisolvek_20250115.zvqabup")});
    EXPECT_EQ(leer(final_(), t("PRAGMA integrity_check")), t("ok"));
    EXPECT_EQ(leer(final_(), t("SELECT count(*) FROM Brisolvek_INI")), t("1"));
    // The configuration byte for byte, but for the date of this backup.
    QString conFecha = texto_ini;
    conFecha.replace(t("ultimo_backup=01/01/2025 08:00:00"), t("ultimo_backup=15/01/2025 09:30:05"));
    EXPECT_EQ(leer(final_(), t("SELECT INI FROM Brisolvek_INI")), conFecha);
    EXPECT_EQ(leer(final_(), t("SELECT Nombre FROM Brisolvek_clientes WHERE CUIT = '20-1'")), t("Ana"));
    // The customer database itself gains no table.
    EXPECT_FALSE(DB_Functions::existe_tabla(t("Brisolvek_INI"), t("internal")));

    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[0].tipo, t("elegir_carpeta"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, t("Seleccione la carpeta de destino del backup"));
    EXPECT_EQ(dialogos.llamadas[1].texto, t("El backup se generó exitosamente. Se generaron copias de los archivos clientes.zvqa y "
                                            "configuracion.zvqa con fecha 15/01/2025"));
    EXPECT_EQ(dialogos.llamadas[1].titulo, t("Exportar backup"));
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("ultimo_backup")), t("15/01/2025 09:30:05"));

    // A second export the same day replaces the file; the text it stores is the one of then.
    DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_clientes (Nombre, CUIT) VALUES ('Beto', '20-2')"), t("internal"));
    dialogos.textos << carpeta();
    Tab_Configuracion::exportar_backup(kAhora.addSecs(60));
    EXPECT_EQ(archivos(), QStringList{t("Backup_Brisolvek_20250115.zvqabup")});
    EXPECT_EQ(leer(final_(), t("SELECT count(*) FROM Brisolvek_clientes WHERE CUIT IN ('20-1', '20-2')")), t("2"));
    EXPECT_TRUE(leer(final_(), t("SELECT INI FROM Brisolvek_INI")).contains(t("ultimo_backup=15/01/2025 09:31:05")));

    // The folder is remembered: what a kill would leave there goes at the next start.
    // So does the probe of the folder, and the folder of a workbook's library temporaries
    // with what is in it; another program's files named as mktemp names them stay, empty or not.
    bases.escribir(t("copias/.Backup_Brisolvek_a1B2c3.tmp"), "cortado");
    bases.escribir(t("copias/.brisolvek-prueba-0123456789abcdef0123456789abcdef"), "");
    QDir(carpeta()).mkpath(t(".Brisolvek_planilla_Xy12Zw"));
    bases.escribir(t("copias/.Brisolvek_planilla_Xy12Zw/tmp.Q1w2E3r4T5"), "");
    bases.escribir(t("copias/tmp.gkZHiogvfk"), "");
    bases.escribir(t("copias/tmp.fqHPfh6DUs"), "notas del usuario");
    bases.escribir(t("copias/tmp.corto"), "");
    EXPECT_EQ(Escritura_Archivos::borrar_temporales_recordados(), 3);
    EXPECT_EQ(archivos(),
              (QStringList{t("Backup_Brisolvek_20250115.zvqabup"), t("tmp.corto"), t("tmp.fqHPfh6DUs"), t("tmp.gkZHiogvfk")}));
    EXPECT_FALSE(QFileInfo::exists(carpeta() + t("/.Brisolvek_planilla_Xy12Zw")));
}

// The configuration a backup carries says when that backup was made: restored right after
// it, the close asks for no backup.
TEST_F(ArchivoBackup, LaConfiguracionRestauradaRecuerdaSuPropioBackup) {
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), QString());
    dialogos.textos << carpeta();
    Tab_Configuracion::exportar_backup(kAhora);
    ASSERT_EQ(archivos(), QStringList{t("Backup_Brisolvek_20250115.zvqabup")});
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), QString());
    Restauracion_Backup::importar_datos_ini(final_());
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("ultimo_backup")), t("15/01/2025 09:30:05"));
    dialogos.llamadas.clear();
    Tab_Configuracion::recordatorio_backup(kAhora.addSecs(5));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// The customer database held by another program: the backup is refused with the cause in
// words, as every other busy change is, and leaves nothing in the folder.
TEST_F(ArchivoBackup, LaBaseEnUsoPorOtroProgramaSeNombra) {
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), t("02/01/2025 10:00:00"));
    {
        const BaseTomadaPorOtroPrograma otro;
        ASSERT_TRUE(otro.tomada());
        dialogos.textos << carpeta();
        Tab_Configuracion::exportar_backup(kAhora);
    }
    // A connection opens only when it can commit durably, which reads the file: the held
    // file is met at the opening.
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("No se pudo generar el backup. No se pudo abrir la base de clientes: la base de datos está "
                                                 "en uso por otro programa.")});
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("ultimo_backup")), t("02/01/2025 10:00:00"));
}

// The shop's own file damaged (a page the program never reads): the backup says that file is
// damaged and what to do, not that the backup failed its check; nothing is left in the
// folder and the next start reads the file whole. The wait, seconds for a shop of years, is
// said in a window of its own while it lasts.
TEST_F(ArchivoBackup, UnArchivoDelClienteDanadoSeDiceComoTal) {
    DB_Functions::cerrar_conexiones_del_hilo();
    const QString base = bases.archivo(t("clientes.zvqa"));
    ejecutar_en_archivo(base, t("CREATE TABLE relleno (x BLOB)"));
    ejecutar_en_archivo(base, t("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "INSERT INTO relleno SELECT randomblob(300) FROM n"));
    {
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 20 * 4096));
        f.write(QByteArray(4096, '\0'));
    }
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), t("02/01/2025 10:00:00"));
    const TextosDeAvance avance;
    dialogos.textos << carpeta();
    Tab_Configuracion::exportar_backup(kAhora);

    ASSERT_EQ(dialogos.mensajes().size(), 1);
    const QString mensaje = dialogos.mensajes().first();
    EXPECT_TRUE(mensaje.startsWith(t("No se pudo generar el backup. El archivo que contiene los datos del cliente (") + base +
                                   t(") está dañado (")))
        << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(t("Cierre Brisolvek y reemplace ese archivo por el de un backup anterior, o envíelo para pedir ayuda.")))
        << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(t("verificación de integridad")));
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("ultimo_backup")), t("02/01/2025 10:00:00"));
    ASSERT_FALSE(avance.textos.isEmpty());
    EXPECT_TRUE(avance.textos.first().startsWith(t("Generando el backup"))) << avance.textos.join(t(" | ")).toStdString();
    EXPECT_FALSE(TextosDeAvance::ventana_visible());
    // The clean close that follows leaves the next start reading the file whole.
    ASSERT_EQ(Marca_Cierre::dejar(base, t("9.9.9")), 0);
    EXPECT_EQ(Marca_Cierre::tomar(base, t("9.9.9")).motivo, Marca_Cierre::Motivo::Pedido);
    Marca_Cierre::pruebas::olvidar_pedido();
}

TEST_F(ArchivoBackup, ElTicketDeAccesoDeLaAfipNoViajaEnElBackup) {
    const QString token = t("PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiPz4");
    const QString firma = t("aGVsbG8gZmlybWEgZGUgbGEgYWZpcA==");
    INI_Functions::grabar_parametro_ini(t("FE_token"), token);
    INI_Functions::grabar_parametro_ini(t("FE_sign"), firma);
    dialogos.textos << carpeta();
    Tab_Configuracion::exportar_backup(kAhora);
    const QString ini = leer(final_(), t("SELECT INI FROM Brisolvek_INI"));
    EXPECT_FALSE(ini.contains(token));
    EXPECT_FALSE(ini.contains(firma));
    EXPECT_TRUE(ini.contains(t("nombre_carrito_1=Señora Muñoz")));  // the rest as it is
    QFile backup(final_());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_FALSE(backup.readAll().contains(token.toUtf8()));
    // The working copy keeps it.
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("FE_token")), token);
}

TEST_F(ArchivoBackup, CancelarNoEscribeNada) {
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), t("02/01/2025 10:00:00"));
    Tab_Configuracion::exportar_backup(kAhora);
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(dialogos.mensajes(), QStringList{t("Por favor seleccione la carpeta para guardar el backup")});
    EXPECT_EQ(INI_Functions::leer_parametro_ini(t("ultimo_backup")), t("02/01/2025 10:00:00"));
}

// A destination that cannot take the file: a clear message, no success, ultimo_backup
// unchanged, nothing left in the folder, and an earlier backup of the day untouched.
TEST_F(ArchivoBackup, DestinoQueNoPuedeRecibirloNoDejaArchivo) {
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), t("02/01/2025 10:00:00"));
    const QByteArray anterior("backup anterior del día");
    {
        QFile f(final_());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(anterior);
    }
    struct Caso {
        const char* nombre;
        QString carpeta;
        qint64 limite;  // the largest file the process may write (-1: no limit)
    };
    const Caso casos[] = {
        {"carpeta inexistente", bases.archivo(t("no/existe")), -1},
        {"una ruta que es un archivo", final_(), -1},
        // A disk that fills up halfway through the copy.
        {"disco lleno", carpeta(), 8192},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.llamadas.clear();
        dialogos.textos << c.carpeta;
        rlimit previo{};
        getrlimit(RLIMIT_FSIZE, &previo);
        auto* manejador = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limite > 0) {
            rlimit nuevo = previo;
            nuevo.rlim_cur = rlim_t(c.limite);
            setrlimit(RLIMIT_FSIZE, &nuevo);
        }
        Tab_Configuracion::exportar_backup(kAhora);
        setrlimit(RLIMIT_FSIZE, &previo);
        std::signal(SIGXFSZ, manejador);

        ASSERT_EQ(dialogos.llamadas.size(), 2);
        EXPECT_TRUE(dialogos.llamadas[1].texto.startsWith(t("No se pudo generar el backup."))) << dialogos.llamadas[1].texto.toStdString();
        EXPECT_EQ(dialogos.llamadas[1].icono, Dialogos::Icono::Critico);
        EXPECT_EQ(INI_Functions::leer_parametro_ini(t("ultimo_backup")), t("02/01/2025 10:00:00"));
        EXPECT_EQ(archivos(), QStringList{t("Backup_Brisolvek_20250115.zvqabup")});
        EXPECT_EQ(bases.leer(t("copias/Backup_Brisolvek_20250115.zvqabup")), anterior);
    }
    EXPECT_TRUE(QString::fromUtf8(bases.leer(t("Brisolvek.log"))).contains(t("[ERR] - Backup - No se pudo generar el backup")));
}

TEST(RecordatorioBackup, MensajeSegunLaFechaGuardada) {
    const QString ninguno = t("No hay evidencia de un resguardo de información (backup). Brisolvek le sugiere que haga un resguardo desde "
                              "la solapa de \"Configuración\".");
    const QString viejo = t("Hace más de una semana que no se realiza un resguardo de información (backup). Brisolvek le sugiere que haga "
                            "un resguardo desde la solapa de \"Configuración\".");
    const struct {
        const char* guardado;
        QString esperado;
    } casos[] = {
        {"", ninguno},
        {"08/01/2025 23:59:59", QString()},  // 7 calendar days
        {"07/01/2025 23:59:59", viejo},      // 8
        {"25/01/2025 09:00:00", viejo},      // 10 ahead
        {"22/01/2025 09:00:00", QString()},  // 7 ahead
        {"15/01/2025", QString()},           // a date without time
        {"2025-01-10 10:00:00", QString()},  // another stored form
        {"8/1/2025 7:05:00", QString()},     // without leading zeros
        {"no es una fecha", viejo},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Backup_Brisolvek::mensaje_recordatorio(t(c.guardado), kAhora), c.esperado) << c.guardado;
    }
}

TEST(RecordatorioBackup, LoMuestraSinTituloNiIconoPropios) {
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    Tab_Configuracion::recordatorio_backup(kAhora);
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, Dialogos::kTitulo);
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Ninguno);
    EXPECT_EQ(dialogos.llamadas[0].botones, Dialogos::Botones::Aceptar);
    // What the export stores is read back as recent.
    INI_Functions::grabar_parametro_ini(t("ultimo_backup"), Backup_Brisolvek::texto_fecha_hora(kAhora.addDays(-3)));
    Tab_Configuracion::recordatorio_backup(kAhora);
    EXPECT_EQ(dialogos.llamadas.size(), 1);
}

}  // namespace
