#include "core/carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <optional>
#include <utility>

#include "platform/escritura_segura.h"

namespace Carpetas {

namespace {

// The working folder made if missing, and whether it stays the one for the same
// environment: the earlier versions' folder is left as soon as the new one holds data.
std::pair<QString, bool> resolver_carpeta_programa(const QString& desdeEntorno) {
    QString carpeta = desdeEntorno;
    bool estable = true;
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
            tiene_datos(anterior)) {
            carpeta = anterior;
            estable = false;
        }
    }
    Escritura_Archivos::crear_carpeta(carpeta);
    return {QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()), estable};
}

}  // namespace

QString carpeta_programa() {
    // Every file path asks for it (each setting read, each log line, a dozen times a
    // search): worked out and made once for the same environment and application names.
    // The environment is compared as the bytes it holds, without making text of it.
    struct Clave {
        QByteArray entorno, datos, casa;
        QString organizacion, aplicacion;
        bool operator==(const Clave&) const = default;
    };
    const Clave clave{qgetenv("BRISOLVEK_HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("HOME"), QCoreApplication::organizationName(),
                      QCoreApplication::applicationName()};
    static QMutex mutex;
    static std::optional<std::pair<Clave, QString>> resuelta;  // the key above, the folder
    const QMutexLocker bloqueo(&mutex);
    if (resuelta && resuelta->first == clave) return resuelta->second;
    const auto [carpeta, estable] = resolver_carpeta_programa(QString::fromLocal8Bit(clave.entorno));
    if (estable) resuelta = std::pair{clave, carpeta};
    else resuelta.reset();
    return carpeta;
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
