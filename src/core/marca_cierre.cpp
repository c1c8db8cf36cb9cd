#include "core/marca_cierre.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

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
// change and the change counter the engine moves on at every commit (in its header).
QHash<QString, QString> sello(const QString& base) {
    const QFileInfo info(base);
    QHash<QString, QString> s;
    if (!info.exists()) return s;
    s.insert(QStringLiteral("tamano"), QString::number(info.size()));
    s.insert(QStringLiteral("modificado"), QString::number(info.lastModified().toMSecsSinceEpoch()));
    QFile archivo(base);
    QByteArray cabecera;
    if (archivo.open(QIODevice::ReadOnly)) cabecera = archivo.read(100);
    if (cabecera.size() == 100) {
        const auto* b = reinterpret_cast<const uchar*>(cabecera.constData());
        s.insert(QStringLiteral("contador"), QString::number(quint32(b[24]) << 24 | quint32(b[25]) << 16 | quint32(b[26]) << 8 | b[27]));
    }
    return s;
}

QHash<QString, QString> leer(const QString& ruta) {
    QHash<QString, QString> valores;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly) || archivo.size() > kTamanoMaximo) return valores;
    for (const QByteArray& linea : archivo.readAll().split('\n')) {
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
    const bool hayMarca = QFileInfo::exists(ruta);
    const QHash<QString, QString> marca = hayMarca ? leer(ruta) : QHash<QString, QString>();
    if (hayMarca) {
        if (!QFile::remove(ruta))
            return {Motivo::CierreIncompleto, QStringLiteral("no se pudo borrar la marca del último cierre (") + ruta + QLatin1Char(')')};
        Escritura_Archivos::sincronizar_carpeta(QFileInfo(ruta).absolutePath());
    }
    if (!QFileInfo::exists(base)) return {Motivo::CierreIncompleto, QStringLiteral("es un archivo nuevo")};
    if (!hayMarca) return {Motivo::CierreIncompleto, QStringLiteral("el programa no se cerró normalmente la última vez")};
    if (marca.value(QStringLiteral("version")) != version || version.isEmpty())
        return {Motivo::OtraVersion, QStringLiteral("es el primer inicio de esta versión de Brisolvek")};
    if (const QString porque = marca.value(QStringLiteral("revisar")); !porque.isEmpty()) return {Motivo::Pedido, porque};
    const QHash<QString, QString> actual = sello(base);
    bool igual = !actual.isEmpty() && !QFileInfo::exists(base + QStringLiteral("-journal"));
    for (auto it = actual.cbegin(); igual && it != actual.cend(); ++it) igual = marca.value(it.key()) == it.value();
    if (!igual) return {Motivo::ArchivoCambiado, QStringLiteral("el archivo cambió desde el último cierre del programa")};
    return {};
}

void pedir_revision(const QString& porque) {
    if (pedido().isEmpty()) pedido() = porque;
}

int dejar(const QString& base, const QString& version) {
    QByteArray texto = "version=" + version.toUtf8() + '\n';
    const QHash<QString, QString> actual = sello(base);
    for (const char* clave : {"tamano", "modificado", "contador"})
        texto += QByteArray(clave) + '=' + actual.value(QString::fromLatin1(clave)).toUtf8() + '\n';
    if (!pedido().isEmpty()) texto += "revisar=" + QString(pedido()).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
    return Escritura_Archivos::escribir(ruta_marca(base), texto);
}

void pruebas::olvidar_pedido() { pedido().clear(); }

}  // namespace Marca_Cierre
