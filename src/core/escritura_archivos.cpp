/*
 * Writes, copies and renames files so that a failure yields a system error number and an
 * interruption leaves only names that can be recognised later. Copies are made under a temporary
 * name and renamed at the end. For files outside the working folder, the naming functions first
 * record the folder in the configuration, and borrar_temporales_recordados later reads that list
 * to clean up. The names given and the patterns that recognise them must change together, or
 * leftovers stay behind.
 */
#include "core/escritura_archivos.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ini.h"

namespace Escritura_Archivos {
namespace {

const QString kSufijoCopia = QStringLiteral(".copiando");

// Closes a descriptor; a failure of the close itself (a late write error) is kept.
int cerrar(int fd) { return ::close(fd) == 0 ? 0 : errno; }

// The folders of the last files written outside the working folder, newest first: each
// percent-encoded, joined by "|", as many as fit in one configuration value.
const QString kClaveCarpetas = QStringLiteral("carpetas_temporales");
constexpr int kCarpetasRecordadas = 8;

QStringList carpetas_recordadas() {
    QStringList carpetas;
    // The stored parts are plain ASCII, so toLatin1 loses nothing. A "|" within a folder name was
    // stored as %7C and cannot be taken for a separator.
    for (const QString& parte : INI_Functions::leer_parametro_ini(kClaveCarpetas).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        carpetas << QUrl::fromPercentEncoding(parte.toLatin1());
    return carpetas;
}

void recordar_carpeta(const QString& carpeta) {
    QStringList carpetas = carpetas_recordadas();
    // The folder used last is already in front, so repeated writes to it do not rewrite the
    // configuration.
    if (!carpetas.isEmpty() && carpetas.first() == carpeta) return;
    // Removing before prepending moves a known folder to the front instead of listing it twice.
    carpetas.removeAll(carpeta);
    carpetas.prepend(carpeta);
    QString valor;
    for (const QString& c : std::as_const(carpetas).first(std::min<qsizetype>(carpetas.size(), kCarpetasRecordadas))) {
        const QString parte = QString::fromLatin1(QUrl::toPercentEncoding(c, "/"));
        // The 1 allows for the separator. Stopping here, rather than skipping to a shorter folder,
        // drops the oldest ones first.
        if (valor.size() + 1 + parte.size() > INI_Functions::kLargoMaximoValor) break;
        valor += (valor.isEmpty() ? QString() : QStringLiteral("|")) + parte;
    }
    INI_Functions::escribir_ini_archivo(INI_Functions::ruta_configuracion(), QStringLiteral("PARAMETROS"), kClaveCarpetas, valor);
}

const QString kPruebaCarpeta = QStringLiteral(".brisolvek-prueba-");

// The temporary names temporal_para gives, and those their writers add: the engine's
// journal beside a backup, the container library's own temporary beside a document's, and
// the probe of a folder before a backup is written there.
const QRegularExpression& temporales_en_carpeta() {
    // Anchored at both ends, so that a user's file that merely contains such a name is not
    // matched. "lista.xlsx" written by process 4321 leaves ".lista.xlsx.4321.tmp", which the
    // second branch takes.
    static const QRegularExpression patron(
        QStringLiteral("^(\\.Backup_Brisolvek_[A-Za-z0-9]{6}\\.tmp(-journal|-wal|-shm)?"
                       "|\\..+\\.xlsx\\.[0-9]+\\.tmp"
                       "|\\..+\\.docx\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?"
                       "|\\.brisolvek-prueba-[0-9a-f]{32})$"),
        QRegularExpression::CaseInsensitiveOption);
    return patron;
}

// The folders carpeta_temporal_para makes.
const QString kPrefijoCarpetaTemporal = QStringLiteral(".Brisolvek_planilla_");
const QRegularExpression& carpeta_temporal() {
    static const QRegularExpression patron(QStringLiteral("^\\.Brisolvek_planilla_[A-Za-z0-9]{6}$"));
    return patron;
}

}  // namespace

// The first error met is the one answered; closing and deleting are still attempted after it, so
// that a failed probe does not leave its file behind where it can be removed.
int probar_carpeta(const QString& carpeta, qint64 bytes) {
    const QByteArray ruta =
        QFile::encodeName(carpeta + QLatin1Char('/') + kPruebaCarpeta + QUuid::createUuid().toString(QUuid::Id128));
    // O_EXCL with a random name means the probe never opens, and so never deletes, a file that was
    // already there.
    const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    // A few blocks at least: a disk without room refuses them, as it would refuse the log.
    const QByteArray bloque(64 * 1024, '\0');
    int error = 0;
    // Written in blocks of 64 KiB, the last one cut to what remains: 150000 bytes go as 65536,
    // 65536 and 18928. With 0 bytes only creating, syncing and deleting are tried.
    for (qint64 faltan = bytes; error == 0 && faltan > 0; faltan -= bloque.size())
        if (!escribir_todo(fd, bloque.constData(), std::min<qint64>(faltan, bloque.size()))) error = errno;
    // A write may only reach the cache; the sync brings out errors that the disk reports later.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    const int alCerrar = cerrar(fd);
    if (error == 0) error = alCerrar;
    if (::unlink(ruta.constData()) != 0 && error == 0) error = errno;
    return error;
}

int copiar(const QString& origen, const QString& destino) {
    const QByteArray desde = QFile::encodeName(origen);
    const QByteArray hacia = QFile::encodeName(destino);
    const QByteArray temporal = QFile::encodeName(destino + kSufijoCopia);
    // The source is opened first, so a missing one fails before anything is created at the
    // destination.
    const int entrada = ::open(desde.constData(), O_RDONLY | O_CLOEXEC);
    if (entrada < 0) return errno;
    // O_TRUNC takes over a temporary file left by an interrupted copy, whose old content must not
    // trail the new.
    const int salida = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (salida < 0) {
        // Kept before closing the source, as close may change errno.
        const int error = errno;
        ::close(entrada);
        return error;
    }
    int error = 0;
    QByteArray bloque(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t leidos = ::read(entrada, bloque.data(), size_t(bloque.size()));
        if (leidos < 0) {
            // A signal interrupted the read before any data came; it is not a failure.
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
    // Synced before the rename, so that the final name does not come to stand for content not yet
    // on the disk.
    if (error == 0 && ::fsync(salida) != 0) error = errno;
    const int alCerrar = cerrar(salida);
    if (error == 0) error = alCerrar;
    ::close(entrada);
    // Both names are in the same folder, so the rename is one step within a file system. A file
    // already at destino stays whole until then and is replaced by it.
    if (error == 0 && ::rename(temporal.constData(), hacia.constData()) != 0) error = errno;
    if (error != 0) ::unlink(temporal.constData());
    return error;
}

int renombrar_sin_reemplazar(const QString& origen, const QString& destino) {
    const QByteArray desde = QFile::encodeName(origen), hacia = QFile::encodeName(destino);
    if (::renameat2(AT_FDCWD, desde.constData(), AT_FDCWD, hacia.constData(), RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    // Only these errors, which tell that the flag or the call is not supported, lead to the hard
    // link; others, EEXIST among them, are the answer.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    // link also refuses a name that is taken, which keeps the promise without the flag. For a
    // moment the file has both names.
    if (::link(desde.constData(), hacia.constData()) != 0) return errno;
    ::unlink(desde.constData());
    return 0;
}

int borrar_temporales(const QString& carpeta) {
    const QDir dir(carpeta);
    int borrados = 0;
    // Picked by their ending or start here rather than by name filters, which the listing turns
    // into regular expressions compiled on every call (the pending folder's at each start).
    const auto temporal = [](const QString& nombre) {
        return nombre.endsWith(kSufijoTemporal, Qt::CaseInsensitive) || nombre.endsWith(kSufijoCopia, Qt::CaseInsensitive) ||
               nombre.startsWith(kPruebaCarpeta, Qt::CaseInsensitive);
    };
    // Hidden is needed because the probe's name starts with a dot. A file that cannot be removed
    // is not counted.
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (temporal(nombre) && QFile::remove(dir.filePath(nombre))) ++borrados;
    return borrados;
}

QString temporal_para(EnCarpeta tipo, const QString& destino) {
    const QFileInfo info(destino);
    // The temporary name shares the destination's folder, so that the final rename does not cross
    // file systems.
    const QString carpeta = info.absolutePath();
    recordar_carpeta(carpeta);
    switch (tipo) {
    case EnCarpeta::Backup: return carpeta + QStringLiteral("/.Backup_Brisolvek_XXXXXX.tmp");
    case EnCarpeta::Planilla:
        return carpeta + QStringLiteral("/.%1.%2.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid());
    case EnCarpeta::Documento: break;
    }
    // For "/datos/nota.docx" this gives "/datos/.nota.docx.XXXXXX", the form the .docx branch of
    // temporales_en_carpeta expects.
    return carpeta + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

QString carpeta_temporal_para(const QString& destino) {
    const QString carpeta = QFileInfo(destino).absolutePath();
    recordar_carpeta(carpeta);
    return carpeta + QLatin1Char('/') + kPrefijoCarpetaTemporal + QStringLiteral("XXXXXX");
}

int borrar_temporales_recordados() {
    int borrados = 0;
    for (const QString& carpeta : carpetas_recordadas()) {
        const QDir dir(carpeta);
        // The wildcard only narrows the listing to dotted names; the strict pattern decides what
        // is deleted. A remembered folder that no longer exists lists nothing.
        for (const QFileInfo& archivo : dir.entryInfoList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System))
            if (temporales_en_carpeta().match(archivo.fileName()).hasMatch() && QFile::remove(archivo.filePath())) ++borrados;
        for (const QFileInfo& sub : dir.entryInfoList({kPrefijoCarpetaTemporal + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!sub.isSymLink() && carpeta_temporal().match(sub.fileName()).hasMatch() && QDir(sub.filePath()).removeRecursively())
                ++borrados;
    }
    return borrados;
}

QString causa(int numeroError) {
    switch (numeroError) {
    case 0: return QString();
    case ENOSPC:
    // A user's exhausted quota is worded like a full disk, as both leave no room to write.
    case EDQUOT: return QStringLiteral("el disco está lleno");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case EACCES:
    case EPERM: return QStringLiteral("permiso denegado");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case ENOENT: return QStringLiteral("no existe");
    // A file where a folder of the path should be.
    case ENOTDIR: return QStringLiteral("hay un archivo en lugar de una de sus carpetas");
    case EIO: return QStringLiteral("se produjo un error de lectura o escritura en el disco");
    // strerror answers in the system's own language and encoding, hence fromLocal8Bit.
    default: return QString::fromLocal8Bit(std::strerror(numeroError));
    }
}

}  // namespace Escritura_Archivos
