#pragma once
// The texts a wait's window (VentanaAvance) paints while the object lives, each once in the
// order painted: what a clerk saw during a long wait.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>

class TextosDeAvance : public QObject {
public:
    TextosDeAvance() { qApp->installEventFilter(this); }
    ~TextosDeAvance() override { qApp->removeEventFilter(this); }
    QStringList textos;

    // Whether a wait's window is still on the screen.
    static bool ventana_visible() {
        for (const QWidget* ventana : QApplication::topLevelWidgets())
            if (ventana->objectName() == QLatin1String("frmAvance") && ventana->isVisible()) return true;
        return false;
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && objeto->objectName() == QLatin1String("Label_avance"))
            if (const auto* etiqueta = qobject_cast<QLabel*>(objeto); etiqueta && (textos.isEmpty() || textos.last() != etiqueta->text()))
                textos << etiqueta->text();
        return false;
    }
};
