#include "core/ventanas_cargadas.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace General_Functions {
namespace {

// The windows as they come: what Qt lists when the watch begins, then every widget made a
// window or made one by a new parent or new flags. One that is gone or no longer a window
// leaves the list when it is next read.
class Registro : public QObject {
public:
    explicit Registro(QApplication* app) : QObject(app) {
        for (QWidget* ventana : QApplication::topLevelWidgets()) ventanas_ << ventana;
        app->installEventFilter(this);
    }

    QList<QWidget*> ventanas() {
        QList<QWidget*> lista;
        lista.reserve(ventanas_.size());
        ventanas_.removeIf([](const QPointer<QWidget>& ventana) { return !ventana || !ventana->isWindow(); });
        for (QWidget* ventana : std::as_const(ventanas_))
            if (ventana->windowType() != Qt::Desktop) lista << ventana;
        return lista;
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type tipo = evento->type();
        if ((tipo == QEvent::Create || tipo == QEvent::ParentChange) && objeto->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(objeto);
            if (widget->isWindow() && !ventanas_.contains(widget)) ventanas_ << widget;
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> ventanas_;
};

}  // namespace

QList<QWidget*> ventanas_cargadas() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return {};
    // The list is the main thread's: from another one, Qt's own walk.
    if (QThread::currentThread() != app->thread()) return QApplication::topLevelWidgets();
    static QPointer<Registro> registro;
    if (!registro || registro->parent() != app) registro = new Registro(app);
    return registro->ventanas();
}

}  // namespace General_Functions
