/*
 * Serves a file dialog's model data, replacing only the displayed text of the type and date
 * columns and passing other roles and columns through. Both texts come from the source row, and
 * one date form is shared by all listings.
 */
#include "platform/listado_archivos.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {

QString& formato_fecha() {
    static QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    return formato;
}

}  // namespace

ListadoArchivos::ListadoArchivos(QObject* padre) : QIdentityProxyModel(padre) {}

void ListadoArchivos::fijar_formato_fecha(const QString& formato) { formato_fecha() = formato; }

QVariant ListadoArchivos::data(const QModelIndex& indice, int rol) const {
    const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!archivos || rol != Qt::DisplayRole || (indice.column() != kColumnaTipo && indice.column() != kColumnaFecha))
        return QIdentityProxyModel::data(indice, rol);
    const QModelIndex origen = mapToSource(indice);
    if (indice.column() == kColumnaFecha) {
        const QDateTime fecha = archivos->lastModified(origen);
        return fecha.isValid() ? fecha.toString(formato_fecha()) : QString();
    }
    const QFileInfo info = archivos->fileInfo(origen);
    if (info.isDir()) return QStringLiteral("Carpeta");
    const QString extension = info.suffix();
    // suffix() is the part after the last dot, so "lista.tar.gz" gives "Archivo gz" and "LEEME"
    // gives "Archivo".
    return extension.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + extension;
}
