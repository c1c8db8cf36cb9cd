#include "core/marca_cierre.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>

#include <sys/stat.h>

#include "core/archivos.h"
#include "core/escritura_archivos.h"

namespace Marca_Cierre {
namespace {

// A marker is a few short lines; anything longer is no marker of ours.
constexpr qint64 kTamanoMaximo = 4096;

QString& pedido() {
    static QString porque;
    return porque;
}

// What tells one state of the file from another without reading it: its size, its time of
// change and the change counter the engine moves on at every commit (in its header); and
// what no copy or tool that keeps the time of change can keep: the file's identity on its
// disk (a copy, the whole folder's with it, is another file) and the system's own time of
// its last change, which moves with every write and which no program sets back.
QHash<QString, QString> sello(const QString& base) {
    QHash<QString, QString> s;
    struct stat datos {};
    if (::stat(QFile::encodeName(base).constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return s;
    s.insert(QStringLiteral("tamano"), QString::number(qint64(datos.st_size)));
    s.insert(QStringLiteral("modificado"), QString::number(qint64(datos.st_mtim.tv_sec) * 1000 + datos.st_mtim.tv_nsec / 1000000));
    s.insert(QStringLiteral("archivo"), QString::number(quint64(datos.st_dev)) + QLatin1Char(':') + QString::number(quint64(datos.st_ino)));
    s.insert(QStringLiteral("cambio"), QString::number(qint64(datos.st_ctim.tv_sec)) + QLatin1Char('.') +
                                           QString::number(qint64(datos.st_ctim.tv_nsec)).rightJustified(9, QLatin1Char('0')));
    const General_Functions::ArchivoChico cabecera = General_Functions::leer_inicio_archivo(base, 100);
    if (cabecera.leido() && cabecera.contenido.size() >= 100) {
        const auto* b = reinterpret_cast<const uchar*>(cabecera.contenido.constData());
        s.insert(QStringLiteral("contador"), QString::number(quint32(b[24]) << 24 | quint32(b[25]) << 16 | quint32(b[26]) << 8 | b[27]));
    }
    return s;
}

// What a marker says, or nothing when it is no marker of ours: only a small regular file
// is read (a FIFO, a device or a folder under its name is no marker).
std::optional<QHash<QString, QString>> leer(const QString& ruta) {
    const General_Functions::ArchivoChico archivo = General_Functions::leer_archivo_chico(ruta, kTamanoMaximo);
    if (!archivo.leido()) return std::nullopt;
    QHash<QString, QString> valores;
    for (const QByteArray& linea : archivo.contenido.split('\n')) {
        const qsizetype igual = linea.indexOf('=');
        if (igual > 0) valores.insert(QString::fromUtf8(linea.left(igual)), QString::fromUtf8(linea.mid(igual + 1)).trimmed());
    }
    return valores;
}

}  // namespace

QString ruta_marca(const QString& base) {
    const QFileInfo info(base);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".cierre");
}

Revision tomar(const QString& base, const QString& version) {
    const QString ruta = ruta_marca(base);
    // Whatever stands under the marker's name goes, a link as the link itself.
    const bool hayMarca = QFileInfo(ruta).exists() || QFileInfo(ruta).isSymLink();
    const std::optional<QHash<QString, QString>> marca = hayMarca ? leer(ruta) : std::nullopt;
    if (hayMarca) {
        if (!QFile::remove(ruta))
            return {Motivo::CierreIncompleto, QStringLiteral("no se pudo borrar la marca del último cierre (") + ruta + QLatin1Char(')')};
        Escritura_Archivos::sincronizar_carpeta(QFileInfo(ruta).absolutePath());
    }
    if (!QFileInfo::exists(base)) return {Motivo::CierreIncompleto, QStringLiteral("es un archivo nuevo")};
    if (!hayMarca) return {Motivo::CierreIncompleto, QStringLiteral("el programa no se cerró normalmente la última vez")};
    if (!marca)
        return {Motivo::CierreIncompleto, QStringLiteral("la marca del último cierre (") + ruta + QStringLiteral(") no es un archivo del programa")};
    if (marca->value(QStringLiteral("version")) != version || version.isEmpty())
        return {Motivo::OtraVersion, QStringLiteral("es el primer inicio de esta versión de Brisolvek")};
    if (const QString porque = marca->value(QStringLiteral("revisar")); !porque.isEmpty()) return {Motivo::Pedido, porque};
    const QHash<QString, QString> actual = sello(base);
    bool igual = !actual.isEmpty() && !QFileInfo::exists(base + QStringLiteral("-journal"));
    for (auto it = actual.cbegin(); igual && it != actual.cend(); ++it) igual = marca->value(it.key()) == it.value();
    if (!igual) return {Motivo::ArchivoCambiado, QStringLiteral("el archivo cambió desde el último cierre del programa")};
    return {};
}

void pedir_revision(const QString& porque) {
    if (pedido().isEmpty()) pedido() = porque;
}

int dejar(const QString& base, const QString& version) {
    QByteArray texto = "version=" + version.toUtf8() + '\n';
    const QHash<QString, QString> actual = sello(base);
    for (const char* clave : {"tamano", "modificado", "archivo", "cambio", "contador"})
        texto += QByteArray(clave) + '=' + actual.value(QString::fromLatin1(clave)).toUtf8() + '\n';
    if (!pedido().isEmpty()) texto += "revisar=" + QString(pedido()).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
    return Escritura_Archivos::escribir(ruta_marca(base), texto);
}

void pruebas::olvidar_pedido() { pedido().clear(); }

}  // namespace Marca_Cierre
