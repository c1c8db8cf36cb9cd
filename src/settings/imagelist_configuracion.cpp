/*
 * Paints the small option pictures with QPainter when they are asked for, so no image files are
 * needed. imagen() splits the picture number into a motif and an on or off state, takes the
 * motif's two colours from paleta(), has colores() turn them into three drawing colours and lets
 * dibujar() paint the shape. The cases of dibujar() and the rows of paleta() share one order, 0 to
 * 15, so a motif must hold the same position in both. Pictures are not cached: each valid call
 * paints a new pixmap.
 */
#include "settings/imagelist_configuracion.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace ImageList_configuracion {

namespace {

// The outline, the fill and the colour for details. dibujar() works from these, so the same
// drawing code serves the grey and the coloured form.
struct Colores {
    QColor trazo;
    QColor relleno;
    QColor acento;
};

// The off form ignores `acento` and uses a fixed grey for it, while the fill keeps its own
// brightness. The coins' fill (232, 184, 40) has grey value 178, which lighter(115) raises to
// about 204; the calendar's 250 stops at white.
Colores colores(bool encendido, QColor relleno, QColor acento) {
    if (!encendido) {
        const int g = qGray(relleno.rgb());
        return {QColor(90, 90, 90), QColor(g, g, g).lighter(115), QColor(150, 150, 150)};
    }
    // darker(170) divides the brightness by 1.7, so the outline is a darker shade of the fill: 232
    // becomes about 136.
    return {relleno.darker(170), relleno, acento};
}

// Coordinates are pixels of the 16 × 16 picture. Many edges lie on halves such as 1.5, because a
// line one pixel wide then covers a whole pixel instead of being smeared over two by the
// antialiasing. Cases change pen and brush without restoring them, which works because imagen()
// uses a new painter for each picture.
void dibujar(QPainter& p, int motivo, const Colores& c) {
    p.setPen(QPen(c.trazo, 1));
    p.setBrush(c.relleno);
    switch (motivo) {
        case 0:  // coins
            // Drawn from the bottom up, with tops at 9, 6 and 3. Each ellipse is 5 high, so it
            // covers 2 pixels of the one below and the three look stacked.
            for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(2, 9 - i * 3, 11, 5));
            break;
        case 1:  // calendar
            p.drawRect(QRectF(1.5, 3.5, 13, 11));
            p.setBrush(c.acento);
            p.drawRect(QRectF(1.5, 3.5, 13, 3));
            p.setPen(QPen(c.trazo, 1));
            // Columns 4, 7, 10 and 13 in rows 9 and 12 give eight day marks.
            for (int x = 4; x < 14; x += 3)
                for (int y = 9; y < 14; y += 3) p.drawPoint(x, y);
            break;
        case 2: {  // house
            QPolygonF techo({QPointF(1, 8), QPointF(8, 1.5), QPointF(15, 8)});
            p.setBrush(c.acento);
            p.drawPolygon(techo);
            p.setBrush(c.relleno);
            p.drawRect(QRectF(3.5, 8, 9, 6.5));
            p.drawRect(QRectF(7, 10.5, 2.5, 4));
            break;
        }
        case 3: {  // bell
            QPainterPath campana;
            campana.moveTo(3, 12);
            campana.cubicTo(4, 10, 3, 3, 8, 3);
            campana.cubicTo(13, 3, 12, 10, 13, 12);
            // Closes the curve with the straight lower edge; the clapper is painted afterwards and
            // hangs from it.
            campana.closeSubpath();
            p.drawPath(campana);
            p.setBrush(c.acento);
            p.drawEllipse(QRectF(6.5, 12, 3, 3));
            break;
        }
        case 4:  // magic wand
            p.setPen(QPen(c.trazo, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 14), QPointF(11, 6));
            p.setPen(QPen(c.acento, 1.4));
            p.drawLine(QPointF(12, 1), QPointF(12, 6));
            p.drawLine(QPointF(9.5, 3.5), QPointF(14.5, 3.5));
            break;
        case 5:  // key
            p.drawEllipse(QRectF(1.5, 5, 6, 6));
            p.setPen(QPen(c.trazo, 2));
            p.drawLine(QPointF(7.5, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(12.5, 8), QPointF(12.5, 11));
            break;
        case 6: {  // dollar sign
            QFont letra(QStringLiteral("Sans"));
            // A size in pixels keeps the sign within the picture whatever the screen's resolution;
            // a size in points would depend on it.
            letra.setPixelSize(15);
            letra.setBold(true);
            p.setFont(letra);
            p.setPen(c.relleno.darker(120));
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("$"));
            break;
        }
        case 7:  // ruler with arrows
            p.drawRect(QRectF(1.5, 8.5, 13, 5));
            // Marks at 4, 8 and 12 reach down to 11.5 and those at 6 and 10 only to 10.5, like the
            // long and short marks of a ruler.
            for (int x = 4; x < 14; x += 2) p.drawLine(QPointF(x, 8.5), QPointF(x, x % 4 == 0 ? 11.5 : 10.5));
            p.setPen(QPen(c.acento, 1.3));
            p.drawLine(QPointF(2, 4), QPointF(14, 4));
            p.drawLine(QPointF(2, 4), QPointF(4.5, 2));
            p.drawLine(QPointF(2, 4), QPointF(4.5, 6));
            p.drawLine(QPointF(14, 4), QPointF(11.5, 2));
            p.drawLine(QPointF(14, 4), QPointF(11.5, 6));
            break;
        case 8:  // computer with a plus sign
            p.drawRect(QRectF(1.5, 2.5, 11, 8));
            p.drawRect(QRectF(4.5, 12.5, 5, 2));
            p.setPen(QPen(c.acento, 2));
            p.drawLine(QPointF(12.5, 8), QPointF(12.5, 15));
            p.drawLine(QPointF(9, 11.5), QPointF(16, 11.5));
            break;
        case 9:  // folder with a list
            p.drawRect(QRectF(1.5, 4.5, 13, 10));
            p.drawRect(QRectF(1.5, 2.5, 5, 2));
            p.setPen(QPen(c.acento, 1));
            // Three lines, at 7, 9 and 11.
            for (int y = 7; y <= 12; y += 2) p.drawLine(QPointF(4, y), QPointF(12, y));
            break;
        case 10:  // shopping cart
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c.trazo, 1.3));
            p.drawPolyline(QPolygonF({QPointF(1, 2), QPointF(3.5, 2), QPointF(5, 10.5), QPointF(13, 10.5), QPointF(14.5, 4.5), QPointF(4, 4.5)}));
            // The frame was drawn without a fill, so the brush has to come back for the wheels.
            p.setBrush(c.relleno);
            p.drawEllipse(QRectF(4.5, 12, 2.5, 2.5));
            p.drawEllipse(QRectF(11, 12, 2.5, 2.5));
            break;
        case 11: {  // price tag
            QPolygonF etiqueta({QPointF(1.5, 7.5), QPointF(7.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 8.5), QPointF(8.5, 14.5)});
            p.drawPolygon(etiqueta);
            // The hole is white in both forms; it does not follow the colours in `c`.
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(10, 3.5, 2.5, 2.5));
            break;
        }
        case 12: {  // letter A
            QFont letra(QStringLiteral("Serif"));
            letra.setPixelSize(16);
            letra.setBold(true);
            p.setFont(letra);
            p.setPen(c.relleno.darker(120));
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
            break;
        }
        case 13:  // payment card
            p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
            p.setBrush(c.trazo);
            p.drawRect(QRectF(0.5, 5.5, 15, 2));
            p.setBrush(c.acento);
            p.drawRect(QRectF(2.5, 9.5, 4, 2));
            break;
        case 14:  // banknote
            p.drawRect(QRectF(0.5, 4.5, 15, 8));
            p.setBrush(c.acento);
            p.drawEllipse(QRectF(5.5, 6, 5, 5));
            break;
        // Motif 15, pictures 31 and 32, is drawn here.
        default:  // magnifying glass
            p.setBrush(c.acento.lighter(160));
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
            p.setPen(QPen(c.trazo, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
            break;
    }
}

// The coloured form's fill and accent of each motif.
const std::array<std::pair<QColor, QColor>, 16>& paleta() {
    // Built at the first call and shared by later ones. The 16 rows are half of kCantidad: a new
    // pair of pictures needs a row here as well as a case in dibujar(), since at() throws for a
    // missing row.
    static const std::array<std::pair<QColor, QColor>, 16> tonos = {{
        {QColor(232, 184, 40), QColor(200, 150, 20)},   // coins
        {QColor(250, 250, 250), QColor(210, 50, 50)},   // calendar
        {QColor(240, 210, 150), QColor(190, 60, 40)},   // house
        {QColor(245, 200, 50), QColor(170, 120, 20)},   // bell
        {QColor(60, 60, 60), QColor(240, 200, 30)},     // magic wand
        {QColor(220, 180, 50), QColor(160, 120, 20)},   // key
        {QColor(40, 150, 60), QColor(40, 150, 60)},     // dollar sign
        {QColor(240, 220, 120), QColor(40, 110, 200)},  // ruler
        {QColor(120, 170, 230), QColor(30, 150, 50)},   // computer
        {QColor(245, 205, 90), QColor(90, 90, 90)},     // folder
        {QColor(60, 110, 200), QColor(60, 110, 200)},   // cart
        {QColor(240, 150, 60), QColor(240, 150, 60)},   // price tag
        {QColor(40, 80, 200), QColor(40, 80, 200)},     // letter A
        {QColor(70, 130, 210), QColor(240, 200, 60)},   // card
        {QColor(120, 190, 110), QColor(60, 140, 60)},   // banknote
        {QColor(120, 120, 130), QColor(120, 180, 230)}, // magnifying glass
    }};
    return tonos;
}

}  // namespace

QPixmap imagen(int indice) {
    // Has to come before the division: 0 would give (0 − 1) / 2 = 0 and count as even, and so
    // return the coloured coins.
    if (indice < 1 || indice > kCantidad) return QPixmap();
    // Numbers 1 and 2 both give motif 0, and 31 and 32 both give 15; the even one of each pair is
    // the coloured form.
    const int motivo = (indice - 1) / 2;
    const bool encendido = indice % 2 == 0;
    QPixmap dibujo(kLado, kLado);
    // A new QPixmap has undefined contents, so it is cleared before painting; what the motif
    // leaves free stays transparent.
    dibujo.fill(Qt::transparent);
    QPainter p(&dibujo);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& [relleno, acento] = paleta().at(std::size_t(motivo));
    dibujar(p, motivo, colores(encendido, relleno, acento));
    return dibujo;
}

}  // namespace ImageList_configuracion
