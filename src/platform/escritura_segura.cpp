/*
 * Works on raw POSIX descriptors so that the errno of a failed write, fsync, close or rename can
 * be handed back as a plain int, with 0 for success. A replacement runs through escribir:
 * escribir_todo fills the temporary, fsync and close settle its bytes, rename swaps the name, and
 * sincronizar_carpeta flushes the folder's entry. The target folder has to exist by then, which is
 * what crear_carpeta is for. No state is kept between calls.
 */
#include "platform/escritura_segura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

namespace Escritura_Archivos {

bool escribir_todo(int fd, const char* datos, qint64 cantidad) {
    while (cantidad > 0) {
        const ssize_t escritos = ::write(fd, datos, size_t(cantidad));
        if (escritos < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write, say 4 bytes of 10, the next turn starts 4 bytes further on with 6
        // left.
        datos += escritos;
        cantidad -= escritos;
    }
    return true;
}

void sincronizar_carpeta(const QString& carpeta) {
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

int sincronizar_archivo(const QString& ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int crear_carpeta(const QString& carpeta) {
    if (carpeta.isEmpty()) return ENOENT;
    const QString limpia = QFileInfo(carpeta).absoluteFilePath();
    // From the deepest folder that exists down: each missing level made owner-only.
    QStringList faltan;
    QString actual = limpia;
    // With only /a existing, /a/b/c leaves faltan as /a/b, /a/b/c: parents come first, as mkdir
    // needs.
    while (!QFileInfo(actual).exists()) {
        faltan.prepend(actual);
        const QString arriba = QFileInfo(actual).absolutePath();
        if (arriba == actual) break;
        actual = arriba;
    }
    if (faltan.isEmpty()) return QFileInfo(limpia).isDir() ? 0 : ENOTDIR;
    for (const QString& nivel : std::as_const(faltan)) {
        // EEXIST is tolerated because another process may create the level after the check above;
        // the final isDir still rejects a plain file of that name.
        if (::mkdir(QFile::encodeName(nivel).constData(), 0700) != 0 && errno != EEXIST) return errno;
        // The process's umask may take bits away, never give more than 0700.
    }
    return QFileInfo(limpia).isDir() ? 0 : ENOTDIR;
}

int escribir(const QString& destino, const QByteArray& datos, mode_t permisos) {
    const QByteArray hacia = QFile::encodeName(destino);
    const QByteArray temporal = QFile::encodeName(destino + kSufijoTemporal);
    ::unlink(temporal.constData());  // one a kill left: its mode must not carry over
    const int fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permisos);
    if (fd < 0) return errno;
    int error = 0;
    // errno is saved here, before close can overwrite it.
    if (!escribir_todo(fd, datos.constData(), datos.size()) || ::fsync(fd) != 0) error = errno;
    // A late write error shows at the close.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporal.constData(), hacia.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporal.constData());
        return error;
    }
    sincronizar_carpeta(QFileInfo(destino).absolutePath());
    return 0;
}

}  // namespace Escritura_Archivos
