#include "app/aplicacion.h"

#include "core/errores.h"
#include "core/log.h"
#include "core/regional.h"
#include "platform/dialogos.h"

AplicacionBrisolvek::AplicacionBrisolvek(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Brisolvek"));
    setOrganizationName(QStringLiteral("Brisolvek"));
    setApplicationVersion(QStringLiteral(BRISOLVEK_VERSION));
    Regional::poner_qt_en_espanol();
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
        Dialogos::instancia().mensaje(e.descripcion() + QStringLiteral(". La operación en curso se interrumpió; corrija la causa y vuelva "
                                                                       "a intentarla."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico);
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
