/*
 * Paints one emblem and the program's name side by side on a transparent pixmap of the size asked
 * for. The emblem functions use fixed coordinates in a 100 × 100 square, and imagen scales the
 * painter so that this square becomes as high as the picture. They leave their own pen and brush
 * set on the shared painter, so imagen wraps the call in save and restore before it writes the
 * text in real pixels.
 */
#include "shell/imagenes_estacion.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ImagenesEstacion {
namespace {

// Each emblem is drawn in a 100 × 100 square.
void etiqueta_precio(QPainter& g) {
    QPainterPath forma;
    forma.moveTo(8, 45);
    forma.lineTo(45, 8);
    forma.lineTo(92, 8);
    forma.lineTo(92, 55);
    forma.lineTo(55, 92);
    forma.closeSubpath();
    // The circle lies inside the tag's outline, so the odd-even rule leaves it unfilled: a hole
    // that shows the background.
    forma.addEllipse(QPointF(74, 26), 8, 8);
    forma.setFillRule(Qt::OddEvenFill);
    g.setPen(QPen(QColor(20, 60, 130), 5));
    g.setBrush(QColor(50, 110, 210));
    g.drawPath(forma);
    g.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(32, 50), QPointF(50, 68));
}

void arbol(QPainter& g) {
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(120, 70, 30));
    g.drawRect(QRectF(43, 80, 14, 16));
    g.setBrush(QColor(30, 130, 60));
    // Each layer starts 20 lower and is 12 wider to each side, but is 34 high, so it covers the
    // last 14 units of the one above: 12 to 46, 32 to 66, 52 to 86.
    for (int capa = 0; capa < 3; ++capa) {
        const double arriba = 12 + capa * 20;
        const double ancho = 26 + capa * 12;
        g.drawPolygon(QPolygonF({QPointF(50, arriba), QPointF(50 - ancho, arriba + 34), QPointF(50 + ancho, arriba + 34)}));
    }
    g.setBrush(QColor(220, 40, 40));
    for (const QPointF& bola : {QPointF(38, 45), QPointF(62, 62), QPointF(33, 74), QPointF(66, 40), QPointF(52, 76)})
        g.drawEllipse(bola, 4.5, 4.5);
    QPolygonF estrella;
    // Ten points 36° apart, alternating radius 12 and 5, make five tips. y grows downwards, so the
    // start at -90° puts the first tip straight up, at (50, 0).
    for (int i = 0; i < 10; ++i) {
        const double angulo = -M_PI / 2 + i * M_PI / 5;
        const double radio = (i % 2 == 0) ? 12 : 5;
        estrella << QPointF(50 + radio * std::cos(angulo), 12 + radio * std::sin(angulo));
    }
    g.setBrush(QColor(255, 200, 20));
    g.drawPolygon(estrella);
}

void huevo(QPainter& g) {
    const QRectF cuerpo(22, 6, 56, 88);
    QPainterPath forma;
    forma.addEllipse(cuerpo);
    g.setPen(QPen(QColor(150, 80, 20), 3));
    g.setBrush(QColor(250, 215, 140));
    g.drawPath(forma);
    g.save();
    // The bands are drawn across the whole square and the clip cuts them to the egg; the restore
    // below lifts it again.
    g.setClipPath(forma);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(230, 80, 120));
    g.drawRect(QRectF(0, 40, 100, 10));
    g.setBrush(QColor(70, 160, 220));
    g.drawRect(QRectF(0, 62, 100, 8));
    g.setBrush(QColor(80, 180, 80));
    // Dots at x = 30, 44, 58 and 72; the outline trims the outermost ones.
    for (double x = 30; x < 75; x += 14) g.drawEllipse(QPointF(x, 26), 4, 4);
    g.restore();
}

void escarapela(QPainter& g) {
    const QColor celeste(116, 172, 223);
    g.setPen(QPen(celeste.darker(140), 2));
    g.setBrush(celeste);
    // Largest disc first: each smaller one covers the middle of the last and leaves a ring.
    g.drawEllipse(QPointF(50, 50), 44, 44);
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(50, 50), 29, 29);
    g.setBrush(celeste);
    g.drawEllipse(QPointF(50, 50), 14, 14);
}

void flor(QPainter& g) {
    g.setPen(QPen(QColor(40, 130, 50), 6));
    g.drawLine(QPointF(50, 55), QPointF(50, 98));
    g.setPen(QPen(QColor(200, 70, 140), 2));
    g.setBrush(QColor(250, 130, 190));
    // Six petals 60° apart hide the top of the stem; the centre comes last, over their inner
    // edges.
    for (int i = 0; i < 6; ++i) {
        const double angulo = i * M_PI / 3;
        g.drawEllipse(QPointF(50 + 20 * std::cos(angulo), 38 + 20 * std::sin(angulo)), 14, 14);
    }
    g.setBrush(QColor(255, 210, 40));
    g.drawEllipse(QPointF(50, 38), 13, 13);
}

void globos(QPainter& g) {
    const auto globo = [&g](QPointF centro, const QColor& color) {
        // The string goes from the balloon's lowest point to the knot shared by all three, at (50,
        // 98).
        g.setPen(QPen(QColor(90, 90, 90), 2));
        g.drawLine(QPointF(centro.x(), centro.y() + 22), QPointF(50, 98));
        g.setPen(QPen(color.darker(140), 2));
        g.setBrush(color);
        g.drawEllipse(centro, 17, 22);
    };
    globo(QPointF(30, 30), QColor(230, 60, 60));
    globo(QPointF(70, 28), QColor(60, 120, 230));
    globo(QPointF(50, 42), QColor(250, 200, 40));
}

}  // namespace

QPixmap imagen(int elemento, const QSize& tamano) {
    // An empty size is refused here too, before a painter is opened on a null pixmap. The range
    // check leaves only 5 for the switch's default.
    if (elemento < 0 || elemento > 5 || tamano.isEmpty()) return {};
    QPixmap p(tamano);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);

    const double lado = tamano.height();
    g.save();
    g.scale(lado / 100.0, lado / 100.0);
    switch (elemento) {
        case 0: etiqueta_precio(g); break;
        case 1: arbol(g); break;
        case 2: huevo(g); break;
        case 3: escarapela(g); break;
        case 4: flor(g); break;
        default: globos(g); break;
    }
    // Without this the font and the text rectangle, already in pixels, would be scaled a second
    // time.
    g.restore();

    QFont letra;
    letra.setBold(true);
    // At height 40 the letters are 24 pixels and start at x = 46; the minimum of 8 keeps the size
    // above zero for tiny pictures.
    letra.setPixelSize(std::max(8, static_cast<int>(lado * 0.62)));
    g.setFont(letra);
    g.setPen(QColor(25, 60, 120));
    g.drawText(QRectF(lado + lado * 0.15, 0, tamano.width() - lado * 1.15, lado), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Brisolvek"));
    return p;
}

}  // namespace ImagenesEstacion
