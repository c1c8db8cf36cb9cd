/*
 * Draws the pictures of the cart strip in code, in colour, and takes the unselected ones from the
 * same drawings through ImageList_tabs::en_gris(). A change to a drawing therefore reaches both
 * states. Nothing is cached here: each call of imagen() paints again.
 */
#include "shell/imagelist_carritos.h"

#include <QPainter>
#include <QPainterPath>

#include "shell/imagelist_tabs.h"

namespace ImageList_carritos {
namespace {

QPixmap etiqueta_precio() {
    QPixmap p = ImageList_tabs::lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.moveTo(1.5, 7);
    forma.lineTo(7, 1.5);
    forma.lineTo(14.5, 1.5);
    forma.lineTo(14.5, 9);
    forma.lineTo(9, 14.5);
    forma.closeSubpath();
    // The circle lies inside the outline, so under the odd-even rule its points are enclosed twice
    // and stay unfilled: the tag gets a transparent hole.
    forma.addEllipse(QPointF(11.5, 4.5), 1.2, 1.2);
    forma.setFillRule(Qt::OddEvenFill);
    g.setPen(QPen(QColor(170, 110, 20), 1));
    g.setBrush(QColor(250, 190, 60));
    g.drawPath(forma);
    g.setPen(QPen(QColor(150, 90, 10), 1));
    g.drawLine(QPointF(5, 8), QPointF(8, 11));
    return p;
}

QPixmap carrito() {
    QPixmap p = ImageList_tabs::lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 60, 110), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(QColor(90, 140, 220));
    // A polyline ignores the brush, so handle and frame stay open lines; the basket below is a
    // polygon and is filled.
    g.drawPolyline(QPolygonF({QPointF(0.5, 2), QPointF(3, 2), QPointF(5, 11), QPointF(13, 11)}));
    g.drawPolygon(QPolygonF({QPointF(3.8, 4.5), QPointF(15, 4.5), QPointF(13.5, 9), QPointF(4.8, 9)}));
    g.setBrush(QColor(40, 60, 110));
    g.drawEllipse(QPointF(6, 13.5), 1.3, 1.3);
    g.drawEllipse(QPointF(12, 13.5), 1.3, 1.3);
    return p;
}

}  // namespace

QPixmap imagen(int indice) {
    switch (indice) {
        case 1: return ImageList_tabs::en_gris(etiqueta_precio());
        case 2: return etiqueta_precio();
        case 3: return ImageList_tabs::en_gris(carrito());
        case 4: return carrito();
        default: return {};
    }
}

}  // namespace ImageList_carritos
