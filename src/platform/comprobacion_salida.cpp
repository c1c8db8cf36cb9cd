#include "platform/comprobacion_salida.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

const char* const kSinComprobacion = "brisolvek_sin_comprobacion";

bool exento(const QWidget* w) { return w && w->property(kSinComprobacion).toBool(); }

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
    // One filter on the application sees the box's own events and the presses and keys
    // that leave it.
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

void ComprobacionSalida::sin_comprobacion(QWidget* control) { control->setProperty(kSinComprobacion, true); }

bool ComprobacionSalida::tiene_foco() const {
    // The window's own focus control: the one that gets the keys, also while the window
    // system has not marked the window active.
    QWidget* foco = caja_ ? caja_->window()->focusWidget() : nullptr;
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

// What the user sees in the box: a leave with unchanged content after a refusal has
// already been told.
QString ComprobacionSalida::contenido() const {
    if (auto* t = qobject_cast<QLineEdit*>(caja_)) return t->text();
    if (auto* c = qobject_cast<QComboBox*>(caja_)) return c->currentText();
    if (auto* n = qobject_cast<QAbstractSpinBox*>(caja_)) return n->text();
    if (auto* e = qobject_cast<QTextEdit*>(caja_)) return e->toPlainText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(caja_)) return e->toPlainText();
    return QString();
}

// A leave: judged once per content, so a refused value is told once and the next attempt
// goes through.
bool ComprobacionSalida::salir() {
    if (visto_ && *visto_ == contenido()) return true;
    const bool pasa = ejecutar();
    if (caja_) visto_ = contenido();  // after the check, which may have corrected the box
    return pasa;
}

void ComprobacionSalida::retener_foco() {
    if (!caja_ || !caja_->isEnabled() || !caja_->isVisible()) return;
    reteniendo_ = true;
    caja_->setFocus(Qt::OtherFocusReason);
    reteniendo_ = false;
}

// The control under a press that the window system delivers to a window, before the
// window hands it on (and moves the focus).
QWidget* ComprobacionSalida::control_bajo(QObject* ventana, QEvent* evento) const {
    if (!caja_ || caja_->window()->windowHandle() != ventana) return nullptr;
    QWidget* arriba = caja_->window();
    const QPoint punto = arriba->mapFromGlobal(static_cast<QMouseEvent*>(evento)->globalPosition().toPoint());
    QWidget* hijo = arriba->childAt(punto);
    return hijo ? hijo : arriba;
}

bool ComprobacionSalida::clic_que_sale(QWidget* w) const {
    if (!w || !tiene_foco() || w == caja_ || caja_->isAncestorOf(w) || w->window() != caja_->window()) return false;
    QWidget* destino = recibe_foco_por_clic(w);
    return destino && destino != caja_ && !caja_->isAncestorOf(destino) && !exento(destino);
}

bool ComprobacionSalida::eventFilter(QObject* objeto, QEvent* evento) {
    if (enCurso_ || !caja_) return false;
    const QEvent::Type tipo = evento->type();

    if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick) {
        // Seen on the window first: the window moves the focus before the control gets the
        // press. A press sent straight to a control is seen there.
        if (objeto->isWindowType()) tragarSoltar_ = false;  // a release lost to a message box
        QWidget* w = objeto->isWindowType() ? control_bajo(objeto, evento) : qobject_cast<QWidget*>(objeto);
        if (!clic_que_sale(w)) return false;
        if (salir()) return false;
        retener_foco();
        tragarSoltar_ = objeto->isWindowType();
        return true;  // the click does not reach the control
    }
    if (tipo == QEvent::MouseButtonRelease && tragarSoltar_ && objeto->isWindowType()) {
        tragarSoltar_ = false;
        return true;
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
            if (salir()) return false;
            retener_foco();
            return true;
        }
        case QEvent::FocusIn: {
            // Coming back from another window, or held after a refusal, is not a new visit.
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
            if (!reteniendo_ && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
                razon != Qt::MenuBarFocusReason)
                visto_.reset();
            return false;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
            // Another window (a message box, a list's popup) is not leaving the box.
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason || razon == Qt::MenuBarFocusReason)
                return false;
            if (exento(QApplication::focusWidget())) return false;
            if (!salir()) {
                // The focus is on its way elsewhere: bring it back once it has arrived.
                QTimer::singleShot(0, this, [this] { retener_foco(); });
            }
            return false;
        }
        default:
            return false;
    }
}

#include "moc_comprobacion_salida.cpp"
