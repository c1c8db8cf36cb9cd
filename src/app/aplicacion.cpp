#include "app/aplicacion.h"

#include <clocale>

#include "core/errores.h"
#include "core/log.h"
#include "core/regional.h"
#include "platform/dialogos.h"
#include "platform/listado_archivos.h"

AplicacionBrisolvek::AplicacionBrisolvek(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Brisolvek"));
    setOrganizationName(QStringLiteral("Brisolvek"));
    setApplicationVersion(QStringLiteral(BRISOLVEK_VERSION));
    // QApplication took every category of the C library's locale from LANG; its number form
    // goes back to "C", so no printf or strtod of a library writes or reads a file with the
    // shop's decimal comma. What a person reads is formatted by the regional service.
    std::setlocale(LC_NUMERIC, "C");
    Regional::poner_qt_en_espanol();
    ListadoArchivos::fijar_formato_fecha(Regional::formatos().fecha_corta + QStringLiteral(" HH:mm"));
    // Ties the windows to the installed desktop entry (its name and icon in the task bar).
    setDesktopFileName(QStringLiteral("brisolvek"));
}

bool AplicacionBrisolvek::notify(QObject* receptor, QEvent* evento) {
    QString detalle;
    try {
        return QApplication::notify(receptor, evento);
    } catch (const General_Functions::ErrorLog& e) {
        // Not even the log takes a line: the user reads the file and the cause, and that
        // what was being done stopped there, not a number and a procedure's name.
        General_Functions::avisar_error_log(e);
        return false;
    } catch (const ErrorBrisolvek& e) {
        detalle = QString::number(e.numero()) + QLatin1Char(' ') + e.descripcion() + QLatin1Char(' ') + e.origen();
    } catch (const std::exception& e) {
        detalle = QString::fromLocal8Bit(e.what());
    }
    General_Functions::escribir_log(QStringLiteral("ER APP001 - Error no controlado: ") + detalle, QStringLiteral("E"));
    Dialogos::instancia().mensaje(QStringLiteral("Se produjo un error inesperado: ") + detalle, Dialogos::Botones::Aceptar,
                                  Dialogos::Icono::Critico);
    return false;
}
