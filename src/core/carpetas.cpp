#include "core/carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Carpetas {

QString carpeta_programa() {
    QString carpeta = qEnvironmentVariable("BRISOLVEK_HOME");
    if (carpeta.isEmpty()) {
        // "Brisolvek" straight under the user's data folder (~/.local/share): the
        // application's own location would add the organisation's name as a second level.
        QString datos = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (datos.isEmpty()) datos = QDir::homePath() + QStringLiteral("/.local/share");
        carpeta = datos + QStringLiteral("/Brisolvek");
        // Earlier versions kept their files one level deeper: a shop whose data is still
        // there goes on with it rather than starting empty beside it.
        const QString anterior = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        const auto tiene_datos = [](const QString& c) { return QFileInfo::exists(c + QStringLiteral("/clientes.zvqa")); };
        if (!anterior.isEmpty() && QDir::cleanPath(anterior) != QDir::cleanPath(carpeta) && !tiene_datos(carpeta) &&
            tiene_datos(anterior))
            carpeta = anterior;
    }
    QDir().mkpath(carpeta);
    return QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
}

QString carpeta_instalacion() {
    const QString desdeEntorno = qEnvironmentVariable("BRISOLVEK_SHIPPED");
    if (!desdeEntorno.isEmpty()) return QDir::cleanPath(desdeEntorno);
    const QString binario = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    for (const QString& candidato : {binario + QStringLiteral("/../resources"), binario + QStringLiteral("/resources"),
                                     binario + QStringLiteral("/../share/brisolvek")}) {
        if (QFileInfo(candidato).isDir()) return QDir::cleanPath(candidato);
    }
    return QDir::cleanPath(binario + QStringLiteral("/../resources"));
}

QString ruta_programa(const QString& nombre) { return carpeta_programa() + QLatin1Char('/') + nombre; }

QString ruta_instalacion(const QString& nombre) { return carpeta_instalacion() + QLatin1Char('/') + nombre; }

}  // namespace Carpetas
