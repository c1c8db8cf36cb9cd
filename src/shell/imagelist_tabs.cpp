/*
 * Draws the main tab strip's pictures and some status pictures in code, and hands them out by
 * number. imagen() looks in its cache first; on a miss it picks a drawing function, passes the
 * picture through en_gris() when an unselected tab is asked for, and keeps the result. The
 * drawings start from lienzo(), which also serves the other picture lists together with en_gris().
 * Pixmaps belong to the GUI thread and the cache has no lock, so calls must come from that thread.
 */
#include "shell/imagelist_tabs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace ImageList_tabs {

QPixmap lienzo() {
    QPixmap p(kLado, kLado);
    // A new pixmap has undefined contents; without this fill, stray pixels would show around the
    // drawings.
    p.fill(Qt::transparent);
    return p;
}

namespace {

const QColor kGris(150, 150, 150);

QPixmap bicho(const QColor& color) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(color.darker(150), 1));
    // legs
    for (int y : {6, 9, 12}) {
        // The legs end at x = 6 and x = 10, inside the body's outline, so the body drawn after
        // them hides their ends.
        g.drawLine(QPointF(2, y - 1), QPointF(6, y));
        g.drawLine(QPointF(14, y - 1), QPointF(10, y));
    }
    g.setBrush(color);
    g.drawEllipse(QRectF(5, 4, 6, 10));
    g.drawEllipse(QRectF(6, 1.5, 4, 4));
    g.drawLine(QPointF(8, 5), QPointF(8, 13));
    return p;
}

QPixmap impresora(bool color) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor cuerpo = color ? QColor(70, 110, 180) : kGris;
    g.setPen(QPen(cuerpo.darker(160), 1));
    // White paper and dark outlines are used in both states; only the body and the small light
    // change with `color`.
    g.setBrush(Qt::white);
    g.drawRect(QRectF(4.5, 1.5, 7, 5));   // paper in
    g.setBrush(cuerpo);
    g.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(4.5, 10.5, 7, 4));  // paper out
    g.setPen(Qt::NoPen);
    g.setBrush(color ? QColor(60, 200, 60) : QColor(200, 200, 200));
    g.drawEllipse(QRectF(11.5, 7.5, 2, 2));
    return p;
}

QPixmap globo(bool color) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor mar = color ? QColor(40, 120, 220) : kGris;
    g.setPen(QPen(mar.darker(150), 1));
    g.setBrush(mar);
    g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    g.setBrush(color ? QColor(60, 170, 70) : QColor(190, 190, 190));
    g.setPen(Qt::NoPen);
    QPainterPath tierra;
    // Each moveTo starts a separate land mass, and its curves return to the starting point, so
    // both are closed shapes in one path.
    tierra.moveTo(4, 4); tierra.cubicTo(7, 3, 8, 6, 6, 8); tierra.cubicTo(4, 9, 3, 7, 4, 4);
    tierra.moveTo(9, 9); tierra.cubicTo(12, 8, 13, 11, 10, 13); tierra.cubicTo(8, 13, 8, 10, 9, 9);
    g.drawPath(tierra);
    // The meridians and the equator come after the land so that they cross it.
    g.setPen(QPen(mar.darker(150), 0.7));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(5, 1.5, 6, 13));
    g.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return p;
}

QPixmap luz(const QColor& color) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The glow is centred at (6, 6), up and left of the disc's centre (8, 8), which makes the lamp
    // look round. Beyond the radius the gradient keeps its last colour.
    QRadialGradient brillo(QPointF(6, 6), 8);
    brillo.setColorAt(0, color.lighter(170));
    brillo.setColorAt(1, color);
    g.setPen(QPen(color.darker(170), 1));
    g.setBrush(brillo);
    g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return p;
}

// --- Tab pictures, drawn in colour; the picture of a tab that is not selected is the
// same drawing in grey.

QPixmap casa() {  // "Inicio"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(150, 50, 30), 1));
    g.setBrush(QColor(215, 80, 50));
    g.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(8, 1.5), QPointF(15, 8)}));
    g.setPen(QPen(QColor(120, 90, 50), 1));
    g.setBrush(QColor(240, 220, 170));
    g.drawRect(QRectF(3.5, 8, 9, 6.5));
    g.setBrush(QColor(140, 90, 40));
    g.drawRect(QRectF(7, 10, 3, 4.5));
    return p;
}

QPixmap planilla() {  // "Listas"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 90, 150), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(2.5, 1.5, 11, 13));
    g.setBrush(QColor(70, 120, 200));
    g.drawRect(QRectF(2.5, 1.5, 11, 3));
    g.setPen(QPen(QColor(70, 120, 200), 1));
    for (int y : {7, 9, 11, 13}) g.drawLine(QPointF(4.5, y), QPointF(11.5, y));
    // Starts at 5, just under the header band, so the column line does not cut through it.
    g.drawLine(QPointF(7.5, 5), QPointF(7.5, 14));
    return p;
}

QPixmap estrella() {  // "Novedades"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPolygonF puntas;
    for (int i = 0; i < 10; ++i) {
        const double angulo = -M_PI / 2 + i * M_PI / 5;
        const double radio = (i % 2 == 0) ? 7.2 : 3.2;
        // Points alternate between radius 7.2 and 3.2, the first straight up at (8, 1.1). The
        // centre is at 8.3 rather than 8 because the star reaches 7.2 above it but only about 5.8
        // below.
        puntas << QPointF(8 + radio * std::cos(angulo), 8.3 + radio * std::sin(angulo));
    }
    g.setPen(QPen(QColor(190, 130, 0), 1));
    g.setBrush(QColor(255, 200, 30));
    g.drawPolygon(puntas);
    return p;
}

QPixmap portapapeles() {  // "Pedidos"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(120, 80, 40), 1));
    g.setBrush(QColor(200, 150, 90));
    g.drawRoundedRect(QRectF(2.5, 2.5, 11, 13), 1.5, 1.5);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(4, 4.5, 8, 9.5));
    g.setBrush(QColor(150, 150, 160));
    g.drawRect(QRectF(5.5, 1, 5, 3));
    g.setPen(QPen(QColor(30, 150, 50), 1.6));
    g.drawPolyline(QPolygonF({QPointF(5.5, 9), QPointF(7.3, 11), QPointF(10.5, 6.5)}));
    return p;
}

QPixmap barras() {  // "Reportes"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(80, 80, 80), 1));
    g.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
    g.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(60, 130, 220));
    // Top plus height is 14 for each of the three bars (8 + 6, 4 + 10, 6 + 8), so they stand just
    // above the axis at 14.5. Keep that sum when changing a height.
    g.drawRect(QRectF(3, 8, 3, 6));
    g.setBrush(QColor(230, 90, 60));
    g.drawRect(QRectF(7, 4, 3, 10));
    g.setBrush(QColor(60, 170, 80));
    g.drawRect(QRectF(11, 6, 3, 8));
    return p;
}

QPixmap lupa() {  // "Control Precios"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 60, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn first, so the lens covers its inner end.
    g.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    g.setPen(QPen(QColor(40, 70, 120), 1.5));
    g.setBrush(QColor(210, 235, 255));
    g.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    QFont letra;
    // The size is in pixels, not points, so the sign fits the 10 pixel box at any screen
    // resolution.
    letra.setPixelSize(9);
    letra.setBold(true);
    g.setFont(letra);
    g.setPen(QColor(20, 130, 40));
    g.drawText(QRectF(1.5, 1.5, 10, 10), Qt::AlignCenter, QStringLiteral("$"));
    return p;
}

QPixmap personas() {  // "Clientes / Prov."
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const auto persona = [&g](double x, const QColor& color) {
        g.setPen(QPen(color.darker(150), 1));
        g.setBrush(QColor(245, 205, 160));
        g.drawEllipse(QRectF(x + 2, 2, 4.5, 4.5));
        g.setBrush(color);
        // The span is in sixteenths of a degree: 180 * 16 gives the upper half of the ellipse. Its
        // box runs from 7.5 to 19.5, so the shoulders end flat at 13.5, within the canvas.
        g.drawChord(QRectF(x, 7.5, 8.5, 12), 0, 180 * 16);
    };
    // The right figure comes first; the left one covers x from 0.5 to 9 and so overlaps it from
    // 6.5 on.
    persona(6.5, QColor(60, 150, 80));
    persona(0.5, QColor(50, 100, 200));
    return p;
}

QPixmap billete() {  // "Egresos"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 110, 50), 1));
    g.setBrush(QColor(150, 210, 140));
    g.drawRect(QRectF(0.5, 3.5, 12, 7));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(4.5, 5, 4, 4));
    g.setPen(QPen(QColor(210, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawLine(QPointF(13, 6), QPointF(13, 14));
    g.drawPolyline(QPolygonF({QPointF(10.5, 11.5), QPointF(13, 14), QPointF(15.5, 11.5)}));
    return p;
}

QPixmap engranaje() {  // "Configuración"
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath rueda;
    rueda.setFillRule(Qt::OddEvenFill);
    QPolygonF dientes;
    for (int i = 0; i < 16; ++i) {
        const double angulo = i * M_PI / 8;
        // Of each four points two lie at 7.3 and two at 5.3, so the 16 points make four teeth with
        // flat tops. The added M_PI / 16 turns the wheel by half a step.
        const double radio = (i % 4 < 2) ? 7.3 : 5.3;
        dientes << QPointF(8 + radio * std::cos(angulo + M_PI / 16), 8 + radio * std::sin(angulo + M_PI / 16));
    }
    rueda.addPolygon(dientes);
    // addPolygon() leaves its outline open; without closing it, the pen would miss the edge from
    // the last point to the first.
    rueda.closeSubpath();
    // Under the odd-even rule this circle inside the wheel is left unfilled, as a transparent hub.
    rueda.addEllipse(QPointF(8, 8), 2.3, 2.3);
    g.setPen(QPen(QColor(70, 80, 95), 1));
    g.setBrush(QColor(140, 155, 175));
    g.drawPath(rueda);
    return p;
}

// Tab t (0 to 8) of the main tab strip, in colour.
QPixmap pestana(int t) {
    switch (t) {
        case 0: return casa();
        case 1: return planilla();
        case 2: return estrella();
        case 3: return portapapeles();
        case 4: return barras();
        case 5: return lupa();
        case 6: return personas();
        case 7: return billete();
        // Tab 8, but also whatever else comes in; imagen() passes only 0 to 8.
        default: return engranaje();
    }
}

}  // namespace

// The same picture in grey, a little lighter, keeping its transparency.
QPixmap en_gris(const QPixmap& color) {
    // This format keeps 32 bits a pixel, as the cast to QRgb below needs, and colours not
    // multiplied by alpha, so grey can be set without touching transparency. A null picture has no
    // rows and comes back null.
    QImage imagen = color.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < imagen.height(); ++y) {
        auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
        for (int x = 0; x < imagen.width(); ++x) {
            // Halving and adding 110 squeezes the greys into 110 to 237: black becomes 110, 200
            // becomes 210 and white 237. Outlines fade, yet the drawing can still be told apart.
            const int gris = std::min(255, qGray(fila[x]) / 2 + 110);
            fila[x] = qRgba(gris, gris, gris, qAlpha(fila[x]));
        }
    }
    return QPixmap::fromImage(imagen);
}

// Numbers 1 to 9 are the tabs in grey and 10 to 18 the same tabs in colour, so 3 and 12 are both
// the star. From 19 on they are single pictures, and 25 has none.
QPixmap imagen(int indice) {
    static QHash<int, QPixmap> cache;
    if (const auto it = cache.constFind(indice); it != cache.constEnd()) return *it;
    QPixmap p;
    switch (indice) {
        case 19: p = bicho(kGris); break;
        case 20: p = bicho(QColor(40, 170, 40)); break;
        case 21: p = impresora(false); break;
        case 22: p = impresora(true); break;
        case 23: p = globo(false); break;
        case 24: p = globo(true); break;
        case 26: p = luz(QColor(30, 180, 30)); break;
        case 27: p = luz(QColor(210, 30, 30)); break;
        default:
            if (indice >= 1 && indice <= 9) p = en_gris(pestana(indice - 1));
            else if (indice >= 10 && indice <= 18) p = pestana(indice - 10);
            else return {};
    }
    cache.insert(indice, p);
    return p;
}

}  // namespace ImageList_tabs
