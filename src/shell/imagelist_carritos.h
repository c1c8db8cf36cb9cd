#pragma once
// The pictures of the cart tab strip (16 × 16): 1 the article panel not selected,
// 2 the article panel selected, 3 a cart not selected, 4 a cart selected.
#include <QPixmap>

namespace ImageList_carritos {

// Picture `indice` (1 to 4); a null pixmap for any other number.
QPixmap imagen(int indice);

}  // namespace ImageList_carritos
