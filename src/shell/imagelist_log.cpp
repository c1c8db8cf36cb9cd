/*
 * Paints the log viewer's row pictures and two larger button pictures. Each function makes a local
 * Lienzo, draws through its painter and leaves by terminar(), which closes the painter and hands
 * out the pixmap. crear() gathers the six row pictures into a new list on each call; the button
 * pictures are returned on their own, at 24 pixels a side instead of 16.
 */
#include "shell/imagelist_log.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace ImageList_log {
namespace {

constexpr int kLado = 16;

// A transparent picture and an antialiased painter on it.
struct Lienzo {
    explicit Lienzo(int lado = kLado) : imagen(lado, lado) {
        // A new pixmap has undefined contents, and it may not be filled while a painter is active
        // on it, so this goes before begin().
        imagen.fill(Qt::transparent);
        g.begin(&imagen);
        g.setRenderHint(QPainter::Antialiasing);
    }
    QPixmap terminar() {
        // The painter is ended first, so the pixmap is copied with no painting active on it.
        // Nothing more can be drawn on this object afterwards.
        g.end();
        return imagen;
    }
    // The pixmap is declared before the painter: members are destroyed in reverse order, and a
    // painter must not outlive what it paints on.
    QPixmap imagen;
    QPainter g;
};

QPixmap persona_con_globo() {
    Lienzo l;
    l.g.setPen(QPen(QColor(40, 70, 140), 1));
    l.g.setBrush(QColor(80, 120, 200));
    l.g.drawEllipse(QRectF(1.5, 6.5, 5, 5));
    l.g.drawRoundedRect(QRectF(0.5, 11.5, 7, 4), 2, 2);
    l.g.setPen(QPen(QColor(90, 90, 90), 1));
    l.g.setBrush(Qt::white);
    l.g.drawRoundedRect(QRectF(6.5, 0.5, 9, 6), 2, 2);
    l.g.drawLine(QPointF(8, 6.5), QPointF(6.5, 8.5));
    return l.terminar();
}

QPixmap triangulo_advertencia() {
    Lienzo l;
    l.g.setPen(QPen(QColor(150, 110, 0), 1));
    l.g.setBrush(QColor(250, 210, 30));
    l.g.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
    l.g.setPen(QPen(Qt::black, 1.6));
    l.g.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    // A single point drawn with the 1.6 wide pen makes the dot of the exclamation mark.
    l.g.drawPoint(QPointF(8, 12.5));
    return l.terminar();
}

QPixmap informacion() {
    Lienzo l;
    l.g.setPen(QPen(QColor(20, 60, 150), 1));
    l.g.setBrush(QColor(40, 110, 220));
    l.g.drawEllipse(QRectF(1, 1, 14, 14));
    l.g.setPen(QPen(Qt::white, 2));
    l.g.drawLine(QPointF(8, 7), QPointF(8, 12));
    l.g.drawPoint(QPointF(8, 4.5));
    return l.terminar();
}

QPixmap impresora() {
    Lienzo l;
    l.g.setPen(QPen(QColor(60, 60, 60), 1));
    l.g.setBrush(Qt::white);
    l.g.drawRect(QRectF(4.5, 1.5, 7, 5));
    l.g.setBrush(QColor(130, 130, 140));
    // The body covers the lower edge of the sheet behind it; the outgoing sheet is drawn later,
    // over the body.
    l.g.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    l.g.setBrush(Qt::white);
    l.g.drawRect(QRectF(4.5, 10.5, 7, 4));
    return l.terminar();
}

QPixmap base_de_datos() {
    Lienzo l;
    const QColor gris(150, 150, 155);
    l.g.setPen(QPen(gris.darker(150), 1));
    l.g.setBrush(gris);
    l.g.drawRect(QRectF(1.5, 3.5, 10, 9));
    l.g.drawEllipse(QRectF(1.5, 10.5, 10, 4));
    l.g.setBrush(gris.lighter(120));
    // The lid comes last in the drum and in a lighter grey, so it covers the upper edge of the
    // side wall.
    l.g.drawEllipse(QRectF(1.5, 1.5, 10, 4));
    // the gear
    l.g.setBrush(QColor(90, 90, 95));
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        // Eight teeth, 45 degrees apart, 3.2 from the gear's centre: k = 0 falls at (15.2, 12) and
        // k = 2 at (12, 15.2). The wheel of radius 2.8 drawn next hides their inner parts.
        l.g.drawEllipse(QPointF(12 + 3.2 * std::cos(a), 12 + 3.2 * std::sin(a)), 1, 1);
    }
    l.g.drawEllipse(QPointF(12, 12), 2.8, 2.8);
    l.g.setBrush(Qt::white);
    l.g.drawEllipse(QPointF(12, 12), 1, 1);
    return l.terminar();
}

QPixmap documento_xml() {
    Lienzo l;
    l.g.setPen(QPen(QColor(100, 100, 100), 1));
    l.g.setBrush(Qt::white);
    l.g.drawRect(QRectF(2.5, 0.5, 11, 15));
    l.g.setPen(QPen(QColor(210, 30, 30), 1.5));
    l.g.drawPolyline(QPolygonF({QPointF(7, 5), QPointF(4.5, 8), QPointF(7, 11)}));
    l.g.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(11.5, 8), QPointF(9, 11)}));
    return l.terminar();
}

}  // namespace

std::shared_ptr<ListaImagenes> crear() {
    auto lista = std::make_shared<ListaImagenes>(QSize(kLado, kLado));
    // The order here fixes the numbers by which the rows ask for a picture, so a new one belongs
    // at the end.
    for (const QPixmap& imagen :
         {persona_con_globo(), triangulo_advertencia(), informacion(), impresora(), base_de_datos(), documento_xml()})
        lista->agregar(imagen);
    return lista;
}

QPixmap imagen_borrar() {
    Lienzo l(24);
    l.g.setPen(QPen(QColor(140, 0, 0), 1));
    l.g.setBrush(QColor(220, 30, 30));
    l.g.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    l.g.setPen(Qt::NoPen);
    l.g.setBrush(Qt::white);
    l.g.drawRect(QRectF(5, 10, 14, 4));
    return l.terminar();
}

QPixmap imagen_refrescar() {
    Lienzo l(24);
    l.g.setPen(QPen(QColor(30, 150, 50), 3, Qt::SolidLine, Qt::RoundCap));
    l.g.setBrush(Qt::NoBrush);
    const QRectF aro(4, 4, 16, 16);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arcs
    // run from 20 to 160 and from 200 to 340 degrees, leaving gaps of 40 at the left and right for
    // the arrowheads.
    l.g.drawArc(aro, 20 * 16, 140 * 16);
    l.g.drawArc(aro, 200 * 16, 140 * 16);
    l.g.setPen(Qt::NoPen);
    l.g.setBrush(QColor(30, 150, 50));
    l.g.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(9, 9), QPointF(4, 13)}));
    // The first arrowhead turned half round the centre (12, 12): (3, 8) becomes (21, 16). Moving
    // one means moving the other.
    l.g.drawPolygon(QPolygonF({QPointF(21, 16), QPointF(15, 15), QPointF(20, 11)}));
    return l.terminar();
}

}  // namespace ImageList_log
