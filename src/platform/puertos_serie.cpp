/*
 * Finds candidate printer ports by reading folder entries, without opening the devices, and turns
 * a chosen port into the text Epson's library expects. Serial nodes are filtered and sorted first,
 * then USB printers are sorted by the same key and appended. The two public functions share no
 * state, so a port can be converted without listing again.
 */
#include "platform/puertos_serie.h"

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <algorithm>

namespace Puertos_Serie {
namespace {

// Whether the system reports a port type other than "unknown" (0) for a ttyS node.
bool con_puerto(const QString& clases_tty, const QString& nombre) {
    QFile tipo(QDir(clases_tty).filePath(nombre + QStringLiteral("/type")));
    // A node with no readable type file is left out, as is one whose text is not a number.
    if (!tipo.open(QIODevice::ReadOnly)) return false;
    bool ok = false;
    const int valor = QString::fromLatin1(tipo.readAll()).trimmed().toInt(&ok);
    return ok && valor != 0;
}

}  // namespace

QStringList puertos(const QString& dev, const QString& clases_tty) {
    const QDir carpeta(dev);
    QStringList nombres;
    // QDir::System lets device nodes through, since they are not regular files.
    for (const QString& nombre : carpeta.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                                   QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (nombre.startsWith(QLatin1String("ttyS")) && !con_puerto(clases_tty, nombre)) continue;
        nombres << nombre;
    }
    // By kind, then by the number after it.
    static const QRegularExpression partes(QStringLiteral("^(\\D*)(\\d*)$"));
    // "ttyS10" gives ("ttyS", 10) and "ttyS2" gives ("ttyS", 2), so the numbers compare as
    // numbers; text order would put 10 first.
    const auto clave = [](const QString& nombre) {
        const auto m = partes.match(nombre);
        return std::pair(m.captured(1), m.captured(2).toLongLong());
    };
    std::sort(nombres.begin(), nombres.end(), [&](const QString& a, const QString& b) { return clave(a) < clave(b); });
    QStringList rutas;
    for (const QString& nombre : std::as_const(nombres)) rutas << carpeta.filePath(nombre);
    QDir usb(carpeta.filePath(QStringLiteral("usb")));
    QStringList impresoras = usb.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    std::sort(impresoras.begin(), impresoras.end(), [&](const QString& a, const QString& b) { return clave(a) < clave(b); });
    for (const QString& nombre : std::as_const(impresoras)) rutas << usb.filePath(nombre);
    return rutas;
}

QString para_biblioteca(const QString& puerto) {
    static const QRegularExpression impresora_usb(QStringLiteral("^/dev/usb/lp\\d+$"));
    // This test comes before the next one: "/dev/usb/lp0" also starts with a slash and would
    // become a serial path.
    if (puerto == kUSB || impresora_usb.match(puerto).hasMatch()) return QStringLiteral("0");
    if (puerto.startsWith(QLatin1Char('/'))) return QStringLiteral("serial:") + puerto;
    return QString(puerto).remove(QStringLiteral("COM"));
}

}  // namespace Puertos_Serie
