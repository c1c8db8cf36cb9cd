#pragma once
// The pictures of a Picture1 array, drawn at any size: the program's name beside an
// emblem, the price tag on ordinary days and a seasonal emblem otherwise.
#include <QPixmap>
#include <QSize>

namespace ImagenesEstacion {

// Element 0 the everyday picture; 1 Christmas tree, 2 Easter egg, 3 national rosette,
// 4 spring flower, 5 balloons. A null pixmap for any other element.
QPixmap imagen(int elemento, const QSize& tamano);

}  // namespace ImagenesEstacion
