/*
 * Draws the tiles in code and collects them in an image list. Each sign is drawn twice, on and
 * then off, and that order fixes the picture numbers other code selects by.
 */
#include "pricelists/imagenes_busqueda.h"

#include <QPainter>

namespace Imagenes_Busqueda {
namespace {

// The sign of each option, in option order.
const char* const kSignos[kCantidad / 2] = {"Aa", "10", "s", "Vb", "*", "abc", "?", "De", "Esc", "+1", "//"};

QPixmap dibujar(const QString& signo, bool encendida) {
    QPixmap imagen(kLado, kLado);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fondo = encendida ? QColor(46, 160, 67) : QColor(190, 190, 190);
    const QColor borde = encendida ? QColor(24, 100, 40) : QColor(130, 130, 130);
    p.setPen(QPen(borde, 1.5));
    p.setBrush(fondo);
    // The 1.5 inset leaves room for the 1.5 wide border: its outer edge runs from 0.75 to 23.25,
    // inside the 24 pixels.
    p.drawRoundedRect(QRectF(1.5, 1.5, kLado - 3, kLado - 3), 5, 5);
    QFont letra = p.font();
    letra.setBold(true);
    // Signs of three characters, such as "abc", get the smaller letter.
    letra.setPixelSize(signo.size() > 2 ? 8 : 11);
    p.setFont(letra);
    p.setPen(encendida ? Qt::white : QColor(100, 100, 100));
    p.drawText(QRect(0, 0, kLado, kLado), Qt::AlignCenter, signo);
    if (!encendida) {
        // Struck through while the option is off.
        p.setPen(QPen(QColor(150, 40, 40), 2));
        p.drawLine(QPointF(5, kLado - 5), QPointF(kLado - 5, 5));
    }
    return imagen;
}

}  // namespace

std::shared_ptr<ListaImagenes> crear() {
    auto lista = std::make_shared<ListaImagenes>(QSize(kLado, kLado));
    // The sign at index k gives pictures 2k+1 and 2k+2: "s", at index 2, gives 5 (on) and 6 (off).
    for (const char* signo : kSignos) {
        lista->agregar(dibujar(QString::fromLatin1(signo), true));
        lista->agregar(dibujar(QString::fromLatin1(signo), false));
    }
    return lista;
}

}  // namespace Imagenes_Busqueda
