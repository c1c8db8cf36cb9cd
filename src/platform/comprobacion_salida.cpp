#include "platform/comprobacion_salida.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// The control that a click on `w` gives the focus to, as the window system chooses it: the
// first one up from `w` that takes the focus on a click; nullptr when none does.
QWidget* recibe_foco_por_clic(QWidget* w) {
    for (QWidget* x = w; x; x = x->parentWidget()) {
        if (x->isEnabled() && (x->focusPolicy() & Qt::ClickFocus)) return x->focusProxy() ? x->focusProxy() : x;
        if (x->isWindow()) break;
    }
    return nullptr;
}

}  // namespace

ComprobacionSalida::ComprobacionSalida(QWidget* caja, Comprobar comprobar)
    : QObject(caja), caja_(caja), comprobar_(std::move(comprobar)) {
    caja->installEventFilter(this);
    qApp->installEventFilter(this);
}

ComprobacionSalida* ComprobacionSalida::instalar(QWidget* caja, Comprobar comprobar) {
    return new ComprobacionSalida(caja, std::move(comprobar));
}

bool ComprobacionSalida::comprobar(QWidget* caja) {
    if (!caja) return true;
    auto* c = caja->findChild<ComprobacionSalida*>(QString(), Qt::FindDirectChildrenOnly);
    return c ? c->ejecutar() : true;
}

bool ComprobacionSalida::tiene_foco() const {
    QWidget* foco = QApplication::focusWidget();
    return caja_ && foco && (foco == caja_ || caja_->isAncestorOf(foco));
}

bool ComprobacionSalida::ejecutar() {
    if (!comprobar_ || enCurso_) return true;
    enCurso_ = true;
    bool pasa = true;
    try {
        pasa = comprobar_();
    } catch (...) {
        enCurso_ = false;
        throw;
    }
    enCurso_ = false;
    return pasa;
}

void ComprobacionSalida::retener_foco() {
    if (caja_ && caja_->isEnabled() && caja_->isVisible()) caja_->setFocus(Qt::OtherFocusReason);
}

bool ComprobacionSalida::eventFilter(QObject* objeto, QEvent* evento) {
    if (enCurso_ || !caja_) return false;
    const QEvent::Type tipo = evento->type();

    if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick) {
        auto* w = qobject_cast<QWidget*>(objeto);
        if (!w || !tiene_foco() || w == caja_ || caja_->isAncestorOf(w) || w->window() != caja_->window()) return false;
        QWidget* destino = recibe_foco_por_clic(w);
        if (!destino || destino == caja_ || caja_->isAncestorOf(destino)) return false;
        if (ejecutar()) {
            aprobada_ = true;
            return false;
        }
        retener_foco();
        return true;  // the click does not reach the control
    }

    if (objeto != caja_) {
        if (tipo == QEvent::KeyPress && (objeto->isWidgetType() && caja_->isAncestorOf(static_cast<QWidget*>(objeto)))) {
            // a key in a part of the box (a combo's line edit) counts as in the box
        } else {
            return false;
        }
    }

    switch (tipo) {
        case QEvent::KeyPress: {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab) return false;
            if (ejecutar()) {
                aprobada_ = true;
                return false;
            }
            retener_foco();
            return true;
        }
        case QEvent::FocusIn:
            aprobada_ = false;
            return false;
        case QEvent::FocusOut: {
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
            // Another window (a message box, a list's popup) is not leaving the box.
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason || razon == Qt::MenuBarFocusReason)
                return false;
            if (aprobada_) {
                aprobada_ = false;
                return false;
            }
            if (!ejecutar()) {
                // The focus is on its way elsewhere: bring it back once it has arrived.
                QTimer::singleShot(0, this, [this] { retener_foco(); });
            }
            return false;
        }
        default:
            return false;
    }
}
