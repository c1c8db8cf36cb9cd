#pragma once
// The listing of the file and folder dialogs in the shop's words and dates. Qt's own listing
// leaves "Folder" and "xlsx File" in English (its Spanish translation lacks them) and shows
// the modification date in the system's short form, with a two-digit year ("15/12/26").
#include <QIdentityProxyModel>
#include <QString>

class ListadoArchivos : public QIdentityProxyModel {
public:
    explicit ListadoArchivos(QObject* padre = nullptr);

    // Over a QFileSystemModel: its type column says "Carpeta" or "Archivo xlsx", its date
    // column the date in the form set below; everything else as the source gives it.
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    // The QDateTime form of the modification date: the regional short date and the time
    // ("dd/MM/yyyy HH:mm" until set at start).
    static void fijar_formato_fecha(const QString& formato);

    // The file system model's columns.
    static constexpr int kColumnaNombre = 0;
    static constexpr int kColumnaTamanio = 1;
    static constexpr int kColumnaTipo = 2;
    static constexpr int kColumnaFecha = 3;
};
