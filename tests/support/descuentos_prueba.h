#pragma once
// Discounts above 100 % as a clerk puts them in a box: typed key by key or pasted from the
// clipboard, after a click into the box; and a box left by a click on another control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "support/dialogos_guion.h"

namespace DescuentosPrueba {

// Texts above 100 in the regional form and with the grouping a copied figure brings.
inline const char* const kSobreCien[] = {"100,01", "101", "150", "250,5", "999", "1.234,56", "100000"};

enum class Entrada { Tecleado, Pegado };

// Each text above 100, typed and then pasted.
inline void cada_descuento(const std::function<void(const QString& texto, Entrada entrada)>& caso) {
    for (const char* texto : kSobreCien) {
        for (const Entrada entrada : {Entrada::Tecleado, Entrada::Pegado}) {
            SCOPED_TRACE(std::string(texto) + (entrada == Entrada::Tecleado ? " tecleado" : " pegado"));
            caso(QString::fromUtf8(texto), entrada);
        }
    }
}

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

// Three clicks on a button that stores what the refused box holds: each says `mensaje` once
// more, and nothing else is said.
inline void tres_clics_un_mensaje_cada_uno(QWidget* boton, const DialogosGuion& dialogos, const QString& mensaje) {
    const qsizetype antes = dialogos.mensajes().size();
    for (int vez = 1; vez <= 3; ++vez) {
        clic(boton);
        EXPECT_EQ(dialogos.mensajes().size(), antes + vez) << vez;
    }
    EXPECT_EQ(dialogos.mensajes().count(mensaje), dialogos.mensajes().size());
}

}  // namespace DescuentosPrueba
