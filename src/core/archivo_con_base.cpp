#include "core/archivo_con_base.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "core/db_revision.h"
#include "core/escritura_archivos.h"

namespace Archivo_Con_Base {
namespace {

QString pendiente(const QString& destino) { return destino + QStringLiteral(".pendiente"); }
QString marca(const QString& destino) { return destino + QStringLiteral(".pendiente.base"); }

// The database's change counter (header bytes 24 to 27): the engine moves it on at every
// commit that changed the file. Read once a change a kill cut short has been rolled back.
std::optional<quint32> contador(const QString& base) {
    DB_Functions::recuperar_diario(base);
    QFile archivo(base);
    if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray cabecera = archivo.read(28);
    if (cabecera.size() < 28) return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(cabecera.constData()) + 24;
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

}  // namespace

int preparar(const QString& destino, const QByteArray& datos, const QString& base) {
    descartar(destino);
    const std::optional<quint32> antes = contador(base);
    if (!antes) return ENOENT;
    int error = Escritura_Archivos::escribir(pendiente(destino), datos, 0600);
    if (error == 0) error = Escritura_Archivos::escribir(marca(destino), QByteArray::number(*antes), 0600);
    if (error != 0) descartar(destino);
    return error;
}

int completar(const QString& destino) {
    if (std::rename(QFile::encodeName(pendiente(destino)).constData(), QFile::encodeName(destino).constData()) != 0) {
        const int error = errno;
        descartar(destino);
        return error;
    }
    Escritura_Archivos::sincronizar_carpeta(QFileInfo(destino).absolutePath());
    QFile::remove(marca(destino));
    return 0;
}

void descartar(const QString& destino) {
    // The pending file first: a mark alone means nothing is left to do.
    QFile::remove(pendiente(destino));
    QFile::remove(marca(destino));
}

bool resolver(const QString& destino, const QString& base) {
    // Writes of the two marks that a kill cut short.
    QFile::remove(pendiente(destino) + Escritura_Archivos::kSufijoTemporal);
    QFile::remove(marca(destino) + Escritura_Archivos::kSufijoTemporal);
    const bool hayPendiente = QFileInfo::exists(pendiente(destino));
    QFile archivoMarca(marca(destino));
    if (!archivoMarca.exists()) {
        // Written whole but never marked: the database change had not begun.
        if (hayPendiente) QFile::remove(pendiente(destino));
        return false;
    }
    if (!hayPendiente) {
        QFile::remove(marca(destino));
        return false;
    }
    bool leido = archivoMarca.open(QIODevice::ReadOnly);
    const quint32 antes = leido ? archivoMarca.readAll().trimmed().toUInt(&leido) : 0;
    archivoMarca.close();
    const std::optional<quint32> ahora = contador(base);
    if (leido && ahora && *ahora != antes) return completar(destino) == 0;
    descartar(destino);
    return false;
}

}  // namespace Archivo_Con_Base
