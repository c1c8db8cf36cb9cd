/*
 * Paints the small marks for the list grids and gathers them in one shared picture list. Each
 * picture function passes its drawing to dibujar(), which supplies the canvas and the painter; the
 * round signs go through circulo() first, which adds the disc. crear() then adds the results in
 * the order of the constants in the header, because the grids refer to a picture by its number.
 */
#include "shell/imagelist_listas.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "shell/imagelist_tabs.h"

namespace ImageList_listas {
namespace {

void estrella(QPainter& g, QPointF centro, double radio) {
    QPainterPath forma;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at -90, which is straight up because y grows
        // downwards. Even points take the full radius, odd ones 0.45 of it: with centre (8, 8.5)
        // and radius 7 the first is (8, 1.5), and the next lies 3.15 from the centre.
        const double angulo = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? radio : radio * 0.45;
        const QPointF punto(centro.x() + r * std::cos(angulo), centro.y() + r * std::sin(angulo));
        if (i == 0) forma.moveTo(punto);
        else forma.lineTo(punto);
    }
    forma.closeSubpath();
    g.setPen(QPen(QColor(170, 110, 0), 1));
    g.setBrush(QColor(255, 200, 30));
    g.drawPath(forma);
}

void bandera(QPainter& g, QPointF pie, double alto) {
    g.setPen(QPen(QColor(60, 60, 60), 1.2));
    g.drawLine(pie, QPointF(pie.x(), pie.y() - alto));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(210, 40, 40));
    // The cloth starts 0.6 right of the pole's axis, half the width of its pen. For a foot at (4,
    // 15) and height 13 the tip is at (13.1, 4.86).
    g.drawPolygon(QPolygonF({QPointF(pie.x() + 0.6, pie.y() - alto), QPointF(pie.x() + alto * 0.7, pie.y() - alto * 0.78),
                             QPointF(pie.x() + 0.6, pie.y() - alto * 0.55)}));
}

// A picture drawn on a clear canvas, smoothed.
template <typename Dibujo>
QPixmap dibujar(Dibujo dibujo) {
    QPixmap p = ImageList_tabs::lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    dibujo(g);
    return p;
}

QPixmap favorito() {
    return dibujar([](QPainter& g) { estrella(g, QPointF(8, 8.5), 7); });
}

QPixmap marcado() {
    return dibujar([](QPainter& g) { bandera(g, QPointF(4, 15), 13); });
}

QPixmap favorito_marcado() {
    return dibujar([](QPainter& g) {
        estrella(g, QPointF(6.5, 9), 6);
        // The flag comes second so that it lies over the star.
        bandera(g, QPointF(11, 15), 12);
    });
}

// A filled circle with a white sign drawn over it.
template <typename Signo>
QPixmap circulo(QColor color, Signo signo) {
    return dibujar([&](QPainter& g) {
        g.setPen(QPen(color.darker(130), 1));
        g.setBrush(color);
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        // The white pen is set after the disc is drawn and before the sign is called, so a sign
        // only has to give its lines.
        g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(Qt::NoBrush);
        signo(g);
    });
}

QPixmap centinela_mas_economico() {
    return circulo(QColor(40, 150, 60), [](QPainter& g) { g.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5.5)})); });
}

QPixmap testigo_mas_barato() {
    return circulo(QColor(210, 40, 40), [](QPainter& g) {
        g.drawLine(QPointF(8, 4), QPointF(8, 11.5));
        g.drawPolyline(QPolygonF({QPointF(5, 8.5), QPointF(8, 11.5), QPointF(11, 8.5)}));
    });
}

QPixmap sin_testigos() {
    return circulo(QColor(150, 150, 150), [](QPainter& g) { g.drawLine(QPointF(4.5, 8), QPointF(11.5, 8)); });
}

QPixmap descripcion_cambiada() {
    return dibujar([](QPainter& g) {
        g.setPen(QPen(QColor(40, 60, 140), 1));
        g.setBrush(QColor(250, 210, 60));
        g.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(11, 3), QPointF(13, 5), QPointF(6, 12)}));
        g.drawLine(QPointF(3, 13), QPointF(4.5, 11.5));
    });
}

}  // namespace

std::shared_ptr<ListaImagenes> crear() {
    auto lista = std::make_shared<ListaImagenes>(QSize(ImageList_tabs::kLado, ImageList_tabs::kLado));
    // Runs through every number up to the highest constant, so a new picture above 9 needs a
    // higher bound as well as its own branch.
    for (int i = 1; i <= kFavoritoMarcado; ++i) {
        if (i == kFavorito) lista->agregar(favorito());
        else if (i == kCentinelaMasEconomico) lista->agregar(centinela_mas_economico());
        else if (i == kTestigoMasBarato) lista->agregar(testigo_mas_barato());
        else if (i == kSinTestigos) lista->agregar(sin_testigos());
        else if (i == kDescripcionCambiada) lista->agregar(descripcion_cambiada());
        else if (i == kMarcado) lista->agregar(marcado());
        else if (i == kFavoritoMarcado) lista->agregar(favorito_marcado());
        else lista->agregar(ImageList_tabs::lienzo());
    }
    return lista;
}

}  // namespace ImageList_listas
