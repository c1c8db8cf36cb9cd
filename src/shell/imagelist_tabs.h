#pragma once
// The main window's image list of 16 × 16 pictures: 1 to 9 the tabs of the main tab strip
// when not selected, 10 to 18 the same tabs selected,
// 19 to 24, 26 and 27 the status indicators (drawn here, our own pictures).
#include <QPixmap>

namespace ImageList_tabs {

inline constexpr int kLado = 16;
// An empty, transparent picture of the list's size, to draw one on.
QPixmap lienzo();
// Picture `indice` (from 1); a null pixmap for a number the list does not hold.
QPixmap imagen(int indice);

// The grey form of a picture (lighter, transparency kept): how a tab that is not
// selected shows its picture.
QPixmap en_gris(const QPixmap& color);

}  // namespace ImageList_tabs
