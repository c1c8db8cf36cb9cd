#include "pricelists/recinto.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>
#include <utility>

void Recinto::contener(QWidget* contenido) {
    contenido_ = contenido;
    contenido->setParent(this);
    contenido->setGeometry(rect());
    contenido->show();
    // This widget lays nothing out itself, so the layout it sits in would not see its
    // contents' layout wish to grow: it takes the room a layout gives them.
    QSizePolicy politica = contenido->sizePolicy();
    if (const QLayout* disposicion = contenido->layout()) {
        const Qt::Orientations crece = disposicion->expandingDirections();
        if (crece & Qt::Horizontal && politica.horizontalPolicy() & int(QSizePolicy::GrowFlag)) politica.setHorizontalPolicy(QSizePolicy::Expanding);
        if (crece & Qt::Vertical && politica.verticalPolicy() & int(QSizePolicy::GrowFlag)) politica.setVerticalPolicy(QSizePolicy::Expanding);
    }
    setSizePolicy(politica);
    sugerido_ = minimo_ = QSize();
    sin_pasar_ = false;
    updateGeometry();
}

QSize Recinto::sizeHint() const { return contenido_ ? contenido_->sizeHint() : QWidget::sizeHint(); }
QSize Recinto::minimumSizeHint() const { return contenido_ ? contenido_->minimumSizeHint() : QWidget::minimumSizeHint(); }
bool Recinto::hasHeightForWidth() const { return contenido_ && contenido_->hasHeightForWidth(); }
int Recinto::heightForWidth(int ancho) const { return contenido_ ? contenido_->heightForWidth(ancho) : -1; }

bool Recinto::event(QEvent* e) {
    // What the contents ask of a layout, they ask of this widget, which has none.
    if (e->type() == QEvent::LayoutRequest) {
        pasar_cambio_de_tamanio();
        return true;
    }
    // Hints that changed while hidden asked nobody.
    if (e->type() == QEvent::Show) pasar_cambio_de_tamanio();
    return QWidget::event(e);
}

void Recinto::resizeEvent(QResizeEvent* e) {
    if (contenido_) contenido_->setGeometry(rect());
    // The layouts above laid this widget out again with the hints they last had: a change
    // kept from them then may no longer fit.
    if (std::exchange(sin_pasar_, false)) updateGeometry();
    QWidget::resizeEvent(e);
}

void Recinto::pasar_cambio_de_tamanio() {
    if (!contenido_) return;
    const QSize sugerido = contenido_->sizeHint(), minimo = contenido_->minimumSizeHint();
    if (sugerido == sugerido_ && minimo == minimo_) return;
    // A new width (a price, a caption or a mark picture of another length) changes nothing
    // above while this widget is wider than its contents ask for, before and after: the
    // layouts above give it more than its size hint either way.
    const bool alto = sugerido.height() != sugerido_.height() || minimo.height() != minimo_.height();
    const bool sobra = sugerido_.isValid() && std::max({sugerido.width(), sugerido_.width(), minimo.width(), minimo_.width()}) < width();
    sugerido_ = sugerido;
    minimo_ = minimo;
    sin_pasar_ = !alto && sobra;
    if (!sin_pasar_) updateGeometry();
}

#include "moc_recinto.cpp"
