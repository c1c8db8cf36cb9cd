/*
 * Reads files and folder entries and makes text fit for file names. The two bounded readers share
 * leer_regular, which examines the file it has opened before reading and reports failure in the
 * returned struct. leer_archivo instead sets no size limit and throws when the file cannot be
 * opened.
 */
#include "core/archivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ansi.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"

namespace General_Functions {

QString ArchivoChico::causa() const {
    switch (falla) {
    case Falla::Ninguna: return QString();
    case Falla::NoExiste: return QStringLiteral("no existe");
    case Falla::NoSePuedeLeer: return QStringLiteral("no se puede leer: ") + Escritura_Archivos::causa(error);
    case Falla::NoEsArchivo: return QStringLiteral("no es un archivo común");
    case Falla::Grande: return QStringLiteral("ocupa %1 bytes, mucho más de lo esperado").arg(tamano);
    }
    return QString();
}

namespace {

ArchivoChico leer_regular(const QString& ruta, qint64 maximo, bool soloInicio) {
    ArchivoChico leido;
    // Drops bytes already read, so a failed result holds no partial content; tamano stays, because
    // causa prints it for Grande.
    const auto fallar = [&leido](ArchivoChico::Falla falla, int error = 0) {
        leido.falla = falla;
        leido.error = error;
        leido.contenido.clear();
        return leido;
    };
    // Without blocking: opening a FIFO would otherwise wait for a writer that never comes.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fallar(errno == ENOENT ? ArchivoChico::Falla::NoExiste : ArchivoChico::Falla::NoSePuedeLeer, errno);
    // Closes the descriptor on every return below, failures included.
    struct Cerrar {
        int fd;
        ~Cerrar() { ::close(fd); }
    } cerrar{fd};
    struct stat datos {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &datos) != 0) return fallar(ArchivoChico::Falla::NoSePuedeLeer, errno);
    if (!S_ISREG(datos.st_mode)) return fallar(ArchivoChico::Falla::NoEsArchivo);
    leido.tamano = datos.st_size;
    if (datos.st_size > maximo && !soloInicio) return fallar(ArchivoChico::Falla::Grande);
    // Up to one byte more than allowed, which tells a file that grew since it was looked at.
    const qint64 limite = soloInicio ? maximo : maximo + 1;
    qint64 total = 0;
    // The extra byte leaves room for the read that meets the end: a 10-byte file gets an 11-byte
    // buffer, one read returns 10 and the next returns 0.
    leido.contenido.resize(qsizetype(qMin<qint64>(datos.st_size + 1, limite)));
    while (total < limite) {
        // A full buffer means the file is longer than fstat said. Without growing, read would be
        // asked for 0 bytes and its 0 would look like the end of the file.
        if (total == leido.contenido.size()) leido.contenido.resize(qsizetype(qMin<qint64>(total * 2 + 4096, limite)));
        const ssize_t n = ::read(fd, leido.contenido.data() + total, size_t(leido.contenido.size() - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fallar(ArchivoChico::Falla::NoSePuedeLeer, errno);
        if (n == 0) break;
        total += n;
    }
    // Reached only by whole-file reads, as the other kind stops at maximo. With a maximo of 4096,
    // the 4097th byte lands here; tamano is then the bytes counted so far, not necessarily the
    // full size.
    if (total > maximo) {
        leido.tamano = total;
        return fallar(ArchivoChico::Falla::Grande);
    }
    leido.contenido.truncate(qsizetype(total));
    return leido;
}

}  // namespace

ArchivoChico leer_archivo_chico(const QString& ruta, qint64 maximo) { return leer_regular(ruta, maximo, false); }

ArchivoChico leer_inicio_archivo(const QString& ruta, qint64 bytes) { return leer_regular(ruta, bytes, true); }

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
        // The strict comparison keeps the earlier name when times are equal, relying on the
        // listing being sorted by name.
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
    // Whole milliseconds, the rest cut off: 5 s and 250000000 ns give 5250.
    const qint64 milisegundos = qint64(datos.st_mtim.tv_sec) * 1000 + datos.st_mtim.tv_nsec / 1000000;
    return QString::number(qint64(datos.st_size)) + QLatin1Char('|') + QString::number(milisegundos);
}

QString limpiar_nombre_archivo(const QString& texto) {
    static const QString kReservados = QStringLiteral("<>:\\\"/|?*");
    QString limpio = texto;
    for (QChar& c : limpio) {
        const int codigo = codigo_ansi(c);
        // The -1 of a character without a code falls under the test below 32. "año:1" becomes
        // "a_o_1".
        if (kReservados.contains(c) || codigo < 32 || codigo >= 128) c = QLatin1Char('_');
    }
    return limpio;
}

}  // namespace General_Functions
