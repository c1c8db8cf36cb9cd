/*
 * Encodes a text as a square of modules and paints it. crear_simbolo_QR turns any failure into an
 * empty symbol, which the other functions answer with 0 or a null image. Drawing needs only the
 * symbol, so one symbol can be painted at several resolutions.
 */
#include "core/simbolo_qr.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <qrcodegen/qrcodegen.hpp>

namespace Simbolo_QR {

SimboloQR crear_simbolo_QR(const QString& texto) {
    SimboloQR simbolo;
    try {
        const QByteArray bytes = texto.toUtf8();
        const std::vector<qrcodegen::QrSegment> segmentos = qrcodegen::QrSegment::makeSegments(bytes.constData());
        const qrcodegen::QrCode qr = qrcodegen::QrCode::encodeSegments(segmentos, qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, true);
        simbolo.lado = qr.getSize();
        simbolo.oscuros.resize(std::size_t(simbolo.lado) * std::size_t(simbolo.lado));
        for (int y = 0; y < simbolo.lado; ++y)
            for (int x = 0; x < simbolo.lado; ++x)
                simbolo.oscuros[std::size_t(y) * std::size_t(simbolo.lado) + std::size_t(x)] = qr.getModule(x, y);
    } catch (const std::exception&) {
        simbolo = {};  // longer than version 40 holds
    }
    return simbolo;
}

int lado_twips(const SimboloQR& simbolo) { return simbolo.vacio() ? 0 : (simbolo.lado + 1) * kTwipsModulo; }

QImage dibujar_QR(const SimboloQR& simbolo, double pixeles_por_pulgada) {
    if (simbolo.vacio() || pixeles_por_pulgada <= 0) return QImage();
    const double escala = pixeles_por_pulgada / 1440.0;
    // Positions are added up in twips and rounded once, so errors do not accumulate. With 21
    // modules at 96 pixels per inch the side is 22 × 46 = 1012 twips, 67 pixels; edges 0, 1 and 2
    // (23, 69 and 115 twips) fall on pixels 2, 5 and 8.
    const auto pixel = [escala](int twips) { return int(std::lround(twips * escala)); };
    // The pixel where module edge k (0 … N) falls.
    const auto borde = [&](int k) { return pixel(kTwipsModulo / 2 + k * kTwipsModulo); };
    const int lado = std::max(1, pixel(lado_twips(simbolo)));
    QImage imagen(lado, lado, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < simbolo.lado; ++y) {
        int x = 0;
        while (x < simbolo.lado) {
            if (!simbolo.oscuro(x, y)) {
                ++x;
                continue;
            }
            const int desde = x;
            while (x < simbolo.lado && simbolo.oscuro(x, y)) ++x;
            // A run of dark modules is one rectangle. QRect includes its second corner, hence the
            // - 1: in the example, modules 0 to 6 cover pixels 2 to 22.
            pintor.fillRect(QRect(QPoint(borde(desde), borde(y)), QPoint(borde(x) - 1, borde(y + 1) - 1)), Qt::black);
        }
    }
    return imagen;
}

QImage crear_imagen_QR(const QString& texto, double pixeles_por_pulgada) {
    return dibujar_QR(crear_simbolo_QR(texto), pixeles_por_pulgada);
}

}  // namespace Simbolo_QR
