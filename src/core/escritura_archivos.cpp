#include "core/escritura_archivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <cstring>

namespace Escritura_Archivos {
namespace {

const QString kSufijoCopia = QStringLiteral(".copiando");

// Closes a descriptor; a failure of the close itself (a late write error) is kept.
int cerrar(int fd) { return ::close(fd) == 0 ? 0 : errno; }

}  // namespace

int probar_carpeta(const QString& carpeta) {
    const QByteArray ruta =
        QFile::encodeName(carpeta + QStringLiteral("/.brisolvek-prueba-") + QUuid::createUuid().toString(QUuid::Id128));
    const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    // A few blocks: a disk without room refuses them, as it would refuse the log.
    const QByteArray bloque(16 * 1024, '\0');
    int error = 0;
    if (!escribir_todo(fd, bloque.constData(), bloque.size()) || ::fsync(fd) != 0) error = errno;
    const int alCerrar = cerrar(fd);
    if (error == 0) error = alCerrar;
    if (::unlink(ruta.constData()) != 0 && error == 0) error = errno;
    return error;
}

int copiar(const QString& origen, const QString& destino) {
    const QByteArray desde = QFile::encodeName(origen);
    const QByteArray hacia = QFile::encodeName(destino);
    const QByteArray temporal = QFile::encodeName(destino + kSufijoCopia);
    const int entrada = ::open(desde.constData(), O_RDONLY | O_CLOEXEC);
    if (entrada < 0) return errno;
    const int salida = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (salida < 0) {
        const int error = errno;
        ::close(entrada);
        return error;
    }
    int error = 0;
    QByteArray bloque(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t leidos = ::read(entrada, bloque.data(), size_t(bloque.size()));
        if (leidos < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (leidos == 0) break;
        if (!escribir_todo(salida, bloque.constData(), leidos)) {
            error = errno;
            break;
        }
    }
    if (error == 0 && ::fsync(salida) != 0) error = errno;
    const int alCerrar = cerrar(salida);
    if (error == 0) error = alCerrar;
    ::close(entrada);
    if (error == 0 && ::rename(temporal.constData(), hacia.constData()) != 0) error = errno;
    if (error != 0) ::unlink(temporal.constData());
    return error;
}

int borrar_temporales(const QString& carpeta) {
    const QDir dir(carpeta);
    int borrados = 0;
    const QStringList patrones = {QLatin1Char('*') + kSufijoTemporal, QStringLiteral("*") + kSufijoCopia,
                                  QStringLiteral(".brisolvek-prueba-*")};
    for (const QString& nombre : dir.entryList(patrones, QDir::Files | QDir::Hidden | QDir::System))
        if (QFile::remove(dir.filePath(nombre))) ++borrados;
    return borrados;
}

QString causa(int numeroError) {
    switch (numeroError) {
    case 0: return QString();
    case ENOSPC:
    case EDQUOT: return QStringLiteral("el disco está lleno");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case EACCES:
    case EPERM: return QStringLiteral("permiso denegado");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("no existe");
    case EIO: return QStringLiteral("se produjo un error de lectura o escritura en el disco");
    default: return QString::fromLocal8Bit(std::strerror(numeroError));
    }
}

}  // namespace Escritura_Archivos
