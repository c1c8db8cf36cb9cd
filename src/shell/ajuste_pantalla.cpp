#include "shell/ajuste_pantalla.h"

#include <algorithm>

namespace Ajuste_Pantalla {

QRect geometria(const QSize& deseado, const QSize& minimo, const QMargins& marco, const QRect& disponible) {
    const int marcoAncho = marco.left() + marco.right();
    const int marcoAlto = marco.top() + marco.bottom();
    const int ancho = std::max(minimo.width(), std::min(deseado.width(), disponible.width() - marcoAncho));
    const int alto = std::max(minimo.height(), std::min(deseado.height(), disponible.height() - marcoAlto));
    // Centred with its frame; a window that cannot shrink enough keeps its top left corner
    // (and with it the title bar) on the screen.
    const int x = disponible.left() + std::max(0, (disponible.width() - ancho - marcoAncho) / 2) + marco.left();
    const int y = disponible.top() + std::max(0, (disponible.height() - alto - marcoAlto) / 2) + marco.top();
    return QRect(x, y, ancho, alto);
}

}  // namespace Ajuste_Pantalla
