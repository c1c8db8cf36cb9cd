#include "pricelists/fondo_retenido.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <cmath>

// The application's style but for a line edit's panel, which comes from what is kept.
class FondoRetenido::EstiloCaja : public QProxyStyle {
public:
    EstiloCaja(QStyle* base, FondoRetenido& fondo) : QProxyStyle(base), fondo_(fondo) {}
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcion, QPainter* pintor, const QWidget* control) const override {
        if (elemento == PE_PanelLineEdit && opcion && fondo_.dibujar_panel(*opcion, pintor, control, *baseStyle())) return;
        QProxyStyle::drawPrimitive(elemento, opcion, pintor, control);
    }

private:
    FondoRetenido& fondo_;
};

FondoRetenido::~FondoRetenido() {
    for (const Caja& c : cajas_) {
        if (!c.widget) continue;
        c.widget->removeEventFilter(this);
        if (estilo_ && c.widget->style() == estilo_) c.widget->setStyle(nullptr);
        c.widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
}

void FondoRetenido::agregar(QWidget* caja) {
    cajas_.push_back({caja, {}, {}, {}, {}});
    caja->setAttribute(Qt::WA_OpaquePaintEvent);
    caja->installEventFilter(this);
    // A line edit that draws with the application's style draws with the same style, its
    // panel kept (a box given a style of its own keeps it). Only with the style whose panel
    // follows its option alone: another may animate it (a focus that fades in).
    const QString nombre = QApplication::style()->name();
    if (!qobject_cast<QLineEdit*>(caja) || caja->style() != QApplication::style() ||
        nombre.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    if (!estilo_) {
        QStyle* base = QStyleFactory::create(nombre);
        if (!base) return;
        estilo_ = new EstiloCaja(base, *this);
        estilo_->setParent(this);
    }
    caja->setStyle(estilo_);
}

FondoRetenido::Huella FondoRetenido::huella_de(const QWidget& caja) {
    Huella h;
    h.geometria = caja.geometry();
    for (const QWidget* a = caja.parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget())
        h.ancestros.push_back({a->geometry(), a->palette().cacheKey(), a->style(), a->isEnabled()});
    h.activa = caja.isActiveWindow();
    h.escala = caja.devicePixelRatioF();
    return h;
}

namespace {
int dibujandoFondos = 0;
}  // namespace

bool FondoRetenido::dibujando() { return dibujandoFondos > 0; }

// Each ancestor from the window down paints, without its children, what lies under the box,
// as the window's repaint paints it: the window its background too.
QImage FondoRetenido::dibujar_fondo(QWidget& caja) {
    ++dibujandoFondos;
    const auto fin = qScopeGuard([] { --dibujandoFondos; });
    const qreal escala = caja.devicePixelRatioF();
    QImage fondo(caja.size() * escala, QImage::Format_RGB32);
    fondo.setDevicePixelRatio(escala);
    fondo.fill(Qt::black);
    std::vector<QWidget*> ancestros;
    for (QWidget* a = caja.parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget()) ancestros.push_back(a);
    QPainter p(&fondo);
    for (auto it = ancestros.rbegin(); it != ancestros.rend(); ++it) {
        QWidget* a = *it;
        const QRect bajo(caja.mapTo(a, QPoint(0, 0)), caja.size());
        a->render(&p, QPoint(0, 0), QRegion(bajo), a->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    return fondo;
}

bool FondoRetenido::dibujar_panel(const QStyleOption& opcion, QPainter* pintor, const QWidget* caja, const QStyle& base) {
    const auto* marco = qstyleoption_cast<const QStyleOptionFrame*>(&opcion);
    const auto it = std::find_if(cajas_.begin(), cajas_.end(), [&](const Caja& c) { return c.widget == caja; });
    // Only as the box paints itself, over its kept background, with the painter as it
    // comes: the kept panel is the style's drawing on those same pixels. At a scale that is
    // not whole, the box's corner falls within a pixel of the screen and is drawn otherwise.
    const qreal escala = caja ? caja->devicePixelRatioF() : 0;
    if (!marco || it == cajas_.end() || it->fondo.isNull() || !pintor || pintor->device() != caja || !pintor->transform().isIdentity() ||
        pintor->hasClipping() || pintor->opacity() != 1 || pintor->compositionMode() != QPainter::CompositionMode_SourceOver ||
        !caja->rect().contains(marco->rect) || escala != std::round(escala) || escala != it->fondo.devicePixelRatio())
        return false;
    const ClavePanel clave{marco->rect,
                           int(marco->state),
                           int(marco->direction),
                           marco->lineWidth,
                           marco->midLineWidth,
                           int(marco->features),
                           int(marco->frameShape),
                           marco->palette.cacheKey(),
                           it->fondo.cacheKey()};
    if (it->panel.isNull() || clave != it->clavePanel) {
        QImage panel = it->fondo.copy(QRectF(QPointF(marco->rect.topLeft()) * escala, QSizeF(marco->rect.size()) * escala).toAlignedRect());
        panel.setDevicePixelRatio(escala);
        QPainter p(&panel);
        p.translate(-marco->rect.topLeft());
        base.drawPrimitive(QStyle::PE_PanelLineEdit, marco, &p, caja);
        p.end();
        it->panel = std::move(panel);
        it->clavePanel = clave;
    }
    pintor->drawImage(marco->rect.topLeft(), it->panel);
    return true;
}

bool FondoRetenido::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::Paint && tipo != QEvent::Show && tipo != QEvent::StyleChange) return false;
    const auto it = std::find_if(cajas_.begin(), cajas_.end(), [&](const Caja& c) { return c.widget == objeto; });
    if (it == cajas_.end()) return false;
    // A style takes the mark off the controls it draws with round corners (buttons, check
    // boxes) when it polishes them, before they are first shown and when it changes: it
    // goes back on.
    if (tipo != QEvent::Paint) {
        it->widget->setAttribute(Qt::WA_OpaquePaintEvent);
        return false;
    }
    QWidget& caja = *it->widget;
    Huella huella = huella_de(caja);
    if (it->fondo.isNull() || huella != it->huella) {
        it->fondo = dibujar_fondo(caja);
        it->huella = std::move(huella);
    }
    // Under what the box paints next, as its own paint event.
    const qreal escala = it->fondo.devicePixelRatio();
    QPainter p(&caja);
    for (const QRect& r : static_cast<QPaintEvent*>(evento)->region())
        p.drawImage(r, it->fondo, QRectF(r.topLeft() * escala, r.size() * escala).toAlignedRect());
    return false;
}

#include "moc_fondo_retenido.cpp"
