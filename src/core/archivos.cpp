#include "core/archivos.h"

#include <sys/stat.h>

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

QString tamanio_y_hora(const QString& ruta) {
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return QString();
    const qint64 milisegundos = qint64(datos.st_mtim.tv_sec) * 1000 + datos.st_mtim.tv_nsec / 1000000;
    return QString::number(qint64(datos.st_size)) + QLatin1Char('|') + QString::number(milisegundos);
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
