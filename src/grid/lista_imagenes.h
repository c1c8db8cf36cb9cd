#pragma once
// The image list a host attaches to a grid (ImageList): pictures numbered from 1, each with
// an optional key, all of one size.
#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

class ListaImagenes {
public:
    explicit ListaImagenes(QSize tamanio = QSize(16, 16)) : tamanio_(tamanio) {}

    // Adds a picture and answers its index (from 1).
    int agregar(const QPixmap& imagen, const QString& clave = QString());
    int cantidad() const { return static_cast<int>(imagenes_.size()); }
    // Index of the picture with that key (compared with case), 0 when none.
    int indice(const QString& clave) const;
    // Key of picture `indice`, empty when it has none or the index is out of range.
    QString clave(int indice) const;
    // Picture `indice`; a null pixmap out of range.
    QPixmap imagen(int indice) const;
    int ImageWidth() const { return tamanio_.width(); }
    int ImageHeight() const { return tamanio_.height(); }

private:
    struct Entrada {
        QPixmap imagen;
        QString clave;
    };
    QSize tamanio_;
    std::vector<Entrada> imagenes_;
};
