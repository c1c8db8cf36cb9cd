#pragma once
// Discounts above 100 % as a clerk puts them in a box: typed key by key or pasted from the
// clipboard, after a click into the box; and a box left by a click on another control.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace DescuentosPrueba {

// Texts above 100 in the regional form and with the grouping a copied figure brings.
inline const char* const kSobreCien[] = {"100,01", "101", "150", "250,5", "999", "1.234,56", "100000"};

enum class Entrada { Tecleado, Pegado };

inline const char* nombre(Entrada e) { return e == Entrada::Tecleado ? "tecleado" : "pegado"; }

// A window shown and active, so that clicks move the focus as they do for a clerk.
inline bool activar(QWidget& ventana) {
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    return QTest::qWaitForWindowActive(&ventana);
}

// The pages (tabs, stacks) that hold a control made current, so that it can be clicked.
inline void a_la_vista(QWidget* control) {
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
        auto* pila = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!pila) continue;
        if (auto* solapas = qobject_cast<QTabWidget*>(pila->parentWidget())) solapas->setCurrentWidget(w);
        else pila->setCurrentWidget(w);
    }
}

// A click into the box, everything in it selected (Ctrl+A), then the text typed or pasted.
inline void poner(QLineEdit* caja, const QString& texto, Entrada entrada) {
    QTest::mouseClick(caja, Qt::LeftButton);
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    if (entrada == Entrada::Tecleado) {
        for (const QChar c : texto) QTest::keyClick(caja, c.toLatin1());
    } else {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    }
}

// A click on another control (a button, another box), as a clerk leaves a box.
inline void clic(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton);
    QApplication::processEvents();
}

}  // namespace DescuentosPrueba
