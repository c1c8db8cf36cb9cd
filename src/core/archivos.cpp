#include "core/archivos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ansi.h"
#include "core/errores.h"

namespace General_Functions {

QString leer_archivo(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede leer el archivo ") + ruta + QStringLiteral(": ") +
                                                           archivo.errorString(),
                             QStringLiteral("leer_archivo"));
    return QString::fromUtf8(archivo.readAll());
}

QString archivo_mas_reciente(const QString& carpeta) {
    if (carpeta.isEmpty()) return QString();
    const QFileInfoList archivos = QDir(carpeta).entryInfoList(QDir::Files, QDir::Name);
    QString nombre;
    QDateTime masReciente;
    for (const QFileInfo& info : archivos) {
        const QDateTime cambio = info.lastModified();
        if (nombre.isEmpty() || cambio > masReciente) {
            nombre = info.fileName();
            masReciente = cambio;
        }
    }
    return nombre;
}

QString limpiar_nombre_archivo(const QString& texto) {
    static const QString kReservados = QStringLiteral("<>:\\\"/|?*");
    QString limpio = texto;
    for (QChar& c : limpio) {
        const int codigo = codigo_ansi(c);
        if (kReservados.contains(c) || codigo < 32 || codigo >= 128) c = QLatin1Char('_');
    }
    return limpio;
}

}  // namespace General_Functions
