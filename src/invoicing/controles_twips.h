#pragma once
// Controls placed as the invoicing windows are laid out: in twips (1/1440 inch), turned
// into pixels at the screen's resolution.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace Facturacion {

inline int tw(int twips) {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const double ppp = pantalla ? pantalla->logicalDotsPerInch() : 96.0;
    return qRound(twips * ppp / 1440.0);
}

// A control of `padre` named `nombre` at left, top, width and height in twips.
template <class T>
T* control(QWidget* padre, const char* nombre, int x, int y, int ancho, int alto) {
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setGeometry(tw(x), tw(y), tw(ancho), tw(alto));
    return c;
}

// A button with a picture that Enter does not press by itself.
inline QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, QStyle::StandardPixmap icono, int x, int y,
                          int ancho, int alto) {
    auto* b = control<QPushButton>(padre, nombre, x, y, ancho, alto);
    b->setText(texto);
    b->setIcon(padre->style()->standardIcon(icono));
    b->setAutoDefault(false);
    return b;
}

}  // namespace Facturacion
