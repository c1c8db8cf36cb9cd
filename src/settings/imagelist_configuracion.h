#pragma once
// The pictograms beside the configuration tab's options: 32 pictures of 16 × 16 pixels in
// 16 pairs, picture 2k−1 the grey (off) form and 2k the coloured (on) form of one motif:
// coins, calendar, house, bell, magic wand, key, dollar sign, ruler with arrows, computer
// with a plus sign, folder with a list, shopping cart, price tag, letter A, payment card,
// banknote, magnifying glass.
#include <QPixmap>

namespace ImageList_configuracion {

inline constexpr int kCantidad = 32;
inline constexpr int kLado = 16;

// Picture `indice` (1 to 32); a null pixmap for any other number.
QPixmap imagen(int indice);

}  // namespace ImageList_configuracion
