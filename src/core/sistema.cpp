/*
 * Describes computer, system and user as text, asked anew at each call.
 */
#include "core/sistema.h"

#include <pwd.h>
#include <unistd.h>

#include <QSysInfo>

namespace General_Functions {
namespace {

QString nombre_usuario() {
    // The effective user is named, the same one the administrator mark tests, so both agree. USER,
    // then LOGNAME, serve when the account has no entry.
    if (const passwd* cuenta = getpwuid(geteuid()); cuenta && cuenta->pw_name) return QString::fromLocal8Bit(cuenta->pw_name);
    const QByteArray usuario = qgetenv("USER");
    return QString::fromLocal8Bit(usuario.isEmpty() ? qgetenv("LOGNAME") : usuario);
}

}  // namespace

QString obtener_nombre_equipo() { return QSysInfo::machineHostName().left(255); }

QString nombre_sistema_operativo() { return QSysInfo::prettyProductName() + QStringLiteral("  ") + QSysInfo::kernelVersion(); }

QString usuario_y_permisos() {
    return nombre_usuario() + (geteuid() == 0 ? QStringLiteral(" (Administrador)") : QStringLiteral(" (NO ADMINISTRADOR)"));
}

}  // namespace General_Functions
