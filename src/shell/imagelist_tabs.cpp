#include "shell/imagelist_tabs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace ImageList_tabs {
namespace {

const QColor kGris(150, 150, 150);

QPixmap lienzo() {
    QPixmap p(kLado, kLado);
    p.fill(Qt::transparent);
    return p;
}

QPixmap bicho(const QColor& color) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(color.darker(150), 1));
    // legs
    for (int y : {6, 9, 12}) {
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
    tierra.moveTo(4, 4); tierra.cubicTo(7, 3, 8, 6, 6, 8); tierra.cubicTo(4, 9, 3, 7, 4, 4);
    tierra.moveTo(9, 9); tierra.cubicTo(12, 8, 13, 11, 10, 13); tierra.cubicTo(8, 13, 8, 10, 9, 9);
    g.drawPath(tierra);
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
    QRadialGradient brillo(QPointF(6, 6), 8);
    brillo.setColorAt(0, color.lighter(170));
    brillo.setColorAt(1, color);
    g.setPen(QPen(color.darker(170), 1));
    g.setBrush(brillo);
    g.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return p;
}

}  // namespace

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
        default: return {};
    }
    cache.insert(indice, p);
    return p;
}

}  // namespace ImageList_tabs
