// The QR symbol of the invoice-completed dialog: the modules as the generator makes them at
// its lowest error correction, the picture's twip geometry, and a text too long for a symbol.
#include <gtest/gtest.h>

#include <QColor>
#include <qrcodegen/qrcodegen.hpp>

#include "core/simbolo_qr.h"

using namespace Simbolo_QR;

namespace {

// The first text of repeated letters whose symbol has `lado` modules.
QString texto_de_lado(int lado) {
    for (int n = 1; n < 3000; ++n) {
        const QString texto(n, QLatin1Char('a'));
        const SimboloQR s = crear_simbolo_QR(texto);
        if (s.lado == lado) return texto;
        if (s.lado > lado) break;
    }
    return QString();
}

// True when every pixel of the symbol's area has its module's colour, the module being
// found from the twip edges (so a gap or an overlap between neighbours fails).
bool pixeles_coinciden(const SimboloQR& s, const QImage& imagen, double ppp) {
    const auto pixel = [ppp](double twips) { return int(std::lround(twips * ppp / 1440.0)); };
    std::vector<int> modulo(std::size_t(imagen.width()), -1);  // the module each pixel column (or row) lies in
    for (int k = 0; k < s.lado; ++k)
        for (int p = pixel(23 + 46 * k); p < pixel(23 + 46 * (k + 1)) && p < imagen.width(); ++p) modulo[std::size_t(p)] = k;
    for (int py = 0; py < imagen.height(); ++py)
        for (int px = 0; px < imagen.width(); ++px) {
            const int mx = modulo[std::size_t(px)], my = modulo[std::size_t(py)];
            const bool negro = mx >= 0 && my >= 0 && s.oscuro(mx, my);
            if (imagen.pixel(px, py) != (negro ? qRgb(0, 0, 0) : qRgb(255, 255, 255))) return false;
        }
    return true;
}

}  // namespace

TEST(SimboloQr, ModulosDelGeneradorConCorreccionBaja) {
    const QString texto = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImZlY2hhIjoiMjAyNS0wMy0wNSIsImN1aXQiOjIwMTIzNDU2Nzg2fQ==");
    const SimboloQR s = crear_simbolo_QR(texto);
    const qrcodegen::QrCode esperado = qrcodegen::QrCode::encodeText(texto.toUtf8().constData(), qrcodegen::QrCode::Ecc::LOW);
    ASSERT_EQ(s.lado, esperado.getSize());
    for (int y = 0; y < s.lado; ++y)
        for (int x = 0; x < s.lado; ++x) ASSERT_EQ(s.oscuro(x, y), esperado.getModule(x, y)) << x << "," << y;
    // A higher correction would need a larger symbol for this text.
    EXPECT_LT(s.lado, qrcodegen::QrCode::encodeText(texto.toUtf8().constData(), qrcodegen::QrCode::Ecc::HIGH).getSize());
}

TEST(SimboloQr, GeometriaEnTwipsDeUnaVersionDiez) {
    const QString texto = texto_de_lado(57);
    ASSERT_FALSE(texto.isEmpty());
    const SimboloQR s = crear_simbolo_QR(texto);
    EXPECT_EQ(lado_twips(s), 2668);
    // At 1440 pixels per inch a pixel is a twip: module 46 square, half-module margin.
    const QImage exacta = dibujar_QR(s, 1440);
    ASSERT_EQ(exacta.size(), QSize(2668, 2668));
    EXPECT_TRUE(pixeles_coinciden(s, exacta, 1440));
    // The finder pattern's corner module is dark and starts right after the margin.
    EXPECT_EQ(QColor(exacta.pixel(22, 22)), QColor(Qt::white));
    EXPECT_EQ(QColor(exacta.pixel(23, 23)), QColor(Qt::black));
    EXPECT_EQ(QColor(exacta.pixel(2668 - 23, 2668 - 23)), QColor(Qt::white));
    // On a screen the modules fall between pixels: neighbours still meet with no gap.
    for (double ppp : {96.0, 120.0, 144.0}) {
        const QImage pantalla = dibujar_QR(s, ppp);
        EXPECT_EQ(pantalla.width(), std::lround(2668 * ppp / 1440.0)) << ppp;
        EXPECT_TRUE(pixeles_coinciden(s, pantalla, ppp)) << ppp;
    }
}

TEST(SimboloQr, TextoDemasiadoLargoNoDaImagen) {
    const QString largo(3000, QChar(0x00F1));  // 6000 UTF-8 bytes: beyond version 40
    EXPECT_TRUE(crear_simbolo_QR(largo).vacio());
    EXPECT_EQ(lado_twips(crear_simbolo_QR(largo)), 0);
    EXPECT_TRUE(crear_imagen_QR(largo, 96).isNull());
    EXPECT_FALSE(crear_imagen_QR(QStringLiteral("CAE 71234567890123"), 96).isNull());
}
