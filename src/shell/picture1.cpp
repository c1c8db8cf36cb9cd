/*
 * Lays six labels side by side with no spacing and keeps one visible, so they share one place: a
 * hidden label takes no room in the layout. The widget filters its labels' events to turn a mouse
 * release into pulsada.
 */
#include "shell/picture1.h"

#include <QEvent>
#include <QHBoxLayout>

#include "shell/imagenes_estacion.h"

ArregloPicture1::ArregloPicture1(const QSize& tamano, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    auto* disposicion = new QHBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    for (int n = 0; n < kElementos; ++n) {
        auto* etiqueta = new QLabel(this);
        etiqueta->setObjectName(QStringLiteral("Picture1_%1").arg(n));
        etiqueta->setPixmap(ImagenesEstacion::imagen(n, tamano));
        etiqueta->setFixedSize(tamano);
        etiqueta->setCursor(Qt::PointingHandCursor);
        etiqueta->installEventFilter(this);
        etiqueta->setVisible(n == 0);
        disposicion->addWidget(etiqueta);
        elementos_[n] = etiqueta;
    }
}

void ArregloPicture1::mostrar_estacional(int n) {
    // Element 0 is refused too: once a seasonal picture is on show, this method cannot bring the
    // everyday one back.
    if (n < 1 || n >= kElementos) return;
    // They share one place: only the seasonal picture stays on show.
    for (int m = 0; m < kElementos; ++m) elementos_[m]->setVisible(m == n);
}

int ArregloPicture1::visible() const {
    for (int n = 0; n < kElementos; ++n)
        if (!elementos_[n]->isHidden()) return n;
    // Reached only when each label has been hidden individually from outside.
    return -1;
}

bool ArregloPicture1::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease) {
        for (int n = 0; n < kElementos; ++n)
            if (objeto == elementos_[n]) Q_EMIT pulsada(n);
    }
    // The release is reported but not consumed, so the label still receives it.
    return QWidget::eventFilter(objeto, evento);
}

#include "moc_picture1.cpp"
