#include "pricelists/fondo_retenido.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>

FondoRetenido::~FondoRetenido() {
    for (const Caja& c : cajas_) {
        if (!c.widget) continue;
        c.widget->removeEventFilter(this);
        c.widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
}

void FondoRetenido::agregar(QWidget* caja) {
    cajas_.push_back({caja, {}, {}});
    caja->setAttribute(Qt::WA_OpaquePaintEvent);
    caja->installEventFilter(this);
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
