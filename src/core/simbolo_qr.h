#pragma once
// A QR symbol and its picture. The text is encoded at error-correction level low (raised
// when the same version allows it), in the smallest of versions 1 to 40, with the mask
// chosen automatically. The picture is measured in twips: each module 46 twips square, a
// white square of (N + 1) modules with the symbol inset half a module on every side, dark
// modules black and square, joining without gaps.
#include <QImage>
#include <QString>
#include <vector>

namespace Simbolo_QR {

inline constexpr int kTwipsModulo = 46;

struct SimboloQR {
    int lado = 0;                // modules per side; 0 when the text could not be encoded
    std::vector<bool> oscuros;   // row by row
    bool vacio() const { return lado == 0; }
    bool oscuro(int x, int y) const { return oscuros[std::size_t(y) * std::size_t(lado) + std::size_t(x)]; }
};

// The symbol of the text (its UTF-8 bytes); empty when it does not fit in version 40.
SimboloQR crear_simbolo_QR(const QString& texto);

// The side of the picture in twips: (N + 1) × 46; 0 for an empty symbol.
int lado_twips(const SimboloQR& simbolo);

// The picture at a resolution (pixels per inch), drawn without smoothing; every module
// edge falls on the pixel nearest its twip position, so neighbours meet exactly. A null
// image for an empty symbol.
QImage dibujar_QR(const SimboloQR& simbolo, double pixeles_por_pulgada);

// Both steps at once: no picture when the text cannot be encoded.
QImage crear_imagen_QR(const QString& texto, double pixeles_por_pulgada);

}  // namespace Simbolo_QR
