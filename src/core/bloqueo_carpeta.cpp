/*
 * Claims a folder by holding an exclusive flock on one file. tomar opens or creates the file,
 * locks it and keeps what the previous owner wrote; escribir_dueno then overwrites that, and
 * soltar optionally deletes the file and closes it. They share fd_, which is -1 whenever this
 * object holds no lock, so writing or releasing without one does nothing to the file.
 */
#include "core/bloqueo_carpeta.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <cerrno>
#include <utility>

#include "core/archivos.h"

namespace Bloqueo_Carpeta {
namespace {

// What an owner writes is a few short lines.
constexpr qint64 kTamanoMaximo = 4096;

std::function<void()>& antes_de_escribir_prueba() {
    static std::function<void()> accion;
    return accion;
}

// The lines as the program has always written them: process, program, computer, and the
// computer's and the boot's identities.
Dueno leer_lineas(const QByteArray& contenido) {
    // Fewer than two lines count as nothing readable. A first line that is no number gives pid 0
    // but still keeps the program name, and the identity lines after the third are not used.
    const QList<QByteArray> lineas = contenido.split('\n');
    Dueno dueno;
    if (lineas.size() < 2) return dueno;
    bool ok = false;
    dueno.pid = lineas.at(0).trimmed().toLongLong(&ok);
    if (!ok) dueno.pid = 0;
    dueno.programa = QString::fromUtf8(lineas.at(1).trimmed());
    if (lineas.size() > 2) dueno.equipo = QString::fromUtf8(lineas.at(2).trimmed());
    return dueno;
}

// Inode numbers repeat across file systems, so the device has to match too.
bool mismo_archivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// Takes no lock, so it can meet the file just after an owner emptied it and then returns an empty
// Dueno.
Dueno leer_dueno(const QString& ruta) {
    const General_Functions::ArchivoChico archivo = General_Functions::leer_archivo_chico(ruta, kTamanoMaximo);
    return archivo.leido() ? leer_lineas(archivo.contenido) : Dueno{};
}

// Removes the file only if this object began writing it; a lock taken but never written leaves the
// previous owner's lines in place.
Bloqueo::~Bloqueo() { soltar(escrito_); }

Bloqueo::Estado Bloqueo::tomar(const QString& ruta) {
    // While the lock is held, a further call returns at once without looking at ruta, even if it
    // names another file.
    if (estado_ == Estado::Tomado) return estado_;
    ruta_ = ruta;
    error_ = 0;
    const QByteArray nombre = QFile::encodeName(ruta);
    const auto terminar = [this](Estado estado, int error = 0) {
        estado_ = estado;
        error_ = error;
        return estado;
    };
    // A file its owner removes at its end between this copy's open and its lock is no longer
    // the folder's lock: the open is tried again on what then stands under the name.
    for (int intento = 0; intento < 20; ++intento) {
        // Creating exclusively first is what tells a new file from a leftover one, which habia_
        // later reports.
        bool creado = true;
        // Never through a link, and never waiting on something that is no file.
        int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            creado = false;
            fd = ::open(nombre.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;
        }
        // O_NOFOLLOW gives ELOOP on a link, and opening a folder for writing gives EISDIR.
        if (fd < 0) return terminar(errno == ELOOP || errno == EISDIR || errno == ENXIO ? Estado::NoEsArchivo : Estado::Error, errno);
        struct stat abierto {};
        if (::fstat(fd, &abierto) != 0) {
            const int error = errno;
            ::close(fd);
            return terminar(Estado::Error, error);
        }
        if (!S_ISREG(abierto.st_mode)) {
            ::close(fd);
            return terminar(Estado::NoEsArchivo);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return terminar(error == EWOULDBLOCK ? Estado::Ocupado : Estado::Error, error);
        }
        struct stat nombrado {};
        // Without this check, two copies could both believe they own the folder: one locking a
        // file already unlinked, the other a new file under the same name.
        if (::stat(nombre.constData(), &nombrado) != 0 || !mismo_archivo(abierto, nombrado)) {
            ::close(fd);
            continue;
        }
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        QByteArray contenido(int(kTamanoMaximo), '\0');
        // Must come before escribir_dueno, which truncates these lines. A failed read counts as an
        // empty file and does not cost the lock.
        const ssize_t leidos = ::pread(fd, contenido.data(), size_t(contenido.size()), 0);
        contenido.truncate(leidos > 0 ? int(leidos) : 0);
        anterior_ = leer_lineas(contenido);
        habia_ = !creado;
        fd_ = fd;
        escrito_ = false;
        return terminar(Estado::Tomado);
    }
    return terminar(Estado::Error, EAGAIN);
}

int Bloqueo::escribir_dueno() {
    if (fd_ < 0) return EBADF;
    // The exchange empties the slot before the call, so the action cannot run a second time.
    if (const std::function<void()> accion = std::exchange(antes_de_escribir_prueba(), {})) accion();
    const QByteArray contenido = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                 QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' +
                                 QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    // Set before truncating, so a file left half written by an error is still removed by the
    // destructor.
    escrito_ = true;
    if (::ftruncate(fd_, 0) != 0) return errno;
    qint64 escritos = 0;
    // pwrite may take only part of the bytes; the loop goes on from the offset reached.
    while (escritos < contenido.size()) {
        const ssize_t n = ::pwrite(fd_, contenido.constData() + escritos, size_t(contenido.size() - escritos), escritos);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        escritos += n;
    }
    return 0;
}

void Bloqueo::soltar(bool borrar) {
    if (fd_ < 0) return;
    if (borrar) {
        struct stat abierto {}, nombrado {};
        const QByteArray nombre = QFile::encodeName(ruta_);
        // Deleting comes before closing, because once the lock is released another copy could hold
        // this file. The comparison spares a different file that now has the name.
        if (::fstat(fd_, &abierto) == 0 && ::stat(nombre.constData(), &nombrado) == 0 && mismo_archivo(abierto, nombrado))
            ::unlink(nombre.constData());
    }
    ::close(fd_);
    fd_ = -1;
    estado_ = Estado::Libre;
    escrito_ = false;
}

void pruebas::antes_de_escribir(std::function<void()> accion) { antes_de_escribir_prueba() = std::move(accion); }

}  // namespace Bloqueo_Carpeta
