/*
 * Writes a backup into a folder the user picks, and reminds the user when one is due. The export
 * runs in a fixed order: choose the folder, build the file path and the configuration text, let
 * escribir_backup produce the file, and only then record the date in the live configuration. The
 * reminder later reads that recorded date, so a failed or cancelled export must not change it.
 * Each step is logged.
 */
#include "settings/exportacion_backup.h"

#include <QDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "platform/dialogos.h"
#include "settings/archivo_backup.h"
#include "shell/ventana_avance.h"

namespace Tab_Configuracion {
namespace {

void log_accion(const QString& mensaje) { General_Functions::escribir_log(mensaje, QStringLiteral("A")); }

}  // namespace

// The window is not used; the work is in the overload that takes the time, which lets a caller fix
// the moment of the backup.
void exportar_backup(frmMain&) { exportar_backup(QDateTime::currentDateTime()); }

void exportar_backup(const QDateTime& ahora) {
    log_accion(QStringLiteral("Backup - Se Intenta exportar el archivo de log desde el form principal"));
    log_accion(QStringLiteral("Backup - Se Procede a abrir el formulario para seleccionar archivos 'cdlFiles'"));
    const QString carpeta = Dialogos::instancia().elegir_carpeta(QStringLiteral("Seleccione la carpeta de destino del backup"));
    log_accion(QStringLiteral("Backup - Se abrio el formulario para seleccionar archivos 'cdlFiles'"));
    if (carpeta.isEmpty()) {
        Dialogos::instancia().mensaje(QStringLiteral("Por favor seleccione la carpeta para guardar el backup"), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("Exportar backup"));
        log_accion(QStringLiteral("Configuración - Se intento exportar un backup pero no se selecciono ninguna carpeta de destino"));
        return;
    }
    // The name depends on the day alone, so a second backup on the same day in the same folder
    // replaces the first one once it is complete.
    const QString ruta = QDir(carpeta).filePath(Backup_Brisolvek::nombre_backup(ahora.date()));
    log_accion(QStringLiteral("Backup - Se procede a trabajar con el archivo '") + ruta + QStringLiteral("'"));
    const QString base = Carpetas::ruta_programa(DB_Functions::kArchivoClientes);
    // Formatted once and used twice, inside the backup and in the live configuration, so both hold
    // the same text.
    const QString fecha = Backup_Brisolvek::texto_fecha_hora(ahora);
    try {
        // The configuration in the backup already says when it was made: restored, it does
        // not ask for a backup that was made.
        const QString texto = QString::fromUtf8(INI_Functions::texto_con_valores(
            Backup_Brisolvek::texto_configuracion(INI_Functions::ruta_configuracion()).toUtf8(), QStringLiteral("PARAMETROS"),
            {{Backup_Brisolvek::kClaveUltimoBackup, fecha}}));
        // Seconds to minutes for a shop of years: a window says what it does and how far it is.
        const General_Functions::ModoOcupado ocupado;
        // Declared inside the try block, so this window is already destroyed when the catch below
        // shows its error box.
        VentanaAvance ventana(QStringLiteral("Generando el backup..."));
        Backup_Brisolvek::escribir_backup(base, texto, ruta, [&ventana](const QString& paso, qint64 hecho, qint64 total) {
            ventana.avance(paso, hecho, total);
        });
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("Backup - No se pudo generar el backup '") + ruta + QStringLiteral("': ") +
                                            error.descripcion(),
                                        QStringLiteral("E"));
        Dialogos::instancia().mensaje(QStringLiteral("No se pudo generar el backup. ") + error.descripcion() + QLatin1Char('.'),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Exportar backup"));
        // Leaving here skips the write of ultimo_backup, so the reminder goes on counting from the
        // last backup that succeeded.
        return;
    }
    log_accion(QStringLiteral("Configuración - Se copio la base de clientes de \"") + base + QStringLiteral("\" a \"") + ruta +
               QStringLiteral("\""));
    log_accion(QStringLiteral("exportar_datos_ini - Se guardo el ini en la base de datos: ") + ruta);
    // Must stay after escribir_backup: that call throws on failure, so reaching this line means
    // the file stands under its final name.
    INI_Functions::grabar_parametro_ini(Backup_Brisolvek::kClaveUltimoBackup, fecha);
    const QString exito = QStringLiteral("El backup se generó exitosamente. Se generaron copias de los archivos clientes.zvqa y "
                                         "configuracion.zvqa con fecha ") +
                          ahora.date().toString(QStringLiteral("dd/MM/yyyy"));
    Dialogos::instancia().mensaje(exito, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Exportar backup"));
    log_accion(QStringLiteral("Configuración - ") + exito);
}

void recordatorio_backup() { recordatorio_backup(QDateTime::currentDateTime()); }

void recordatorio_backup(const QDateTime& ahora) {
    const QString mensaje =
        Backup_Brisolvek::mensaje_recordatorio(INI_Functions::leer_parametro_ini(Backup_Brisolvek::kClaveUltimoBackup), ahora);
    // An empty message means no reminder is due, and then no box is shown.
    if (!mensaje.isEmpty()) Dialogos::instancia().mensaje(mensaje);
}

}  // namespace Tab_Configuracion
