#pragma once
// The program's real message boxes in a test: the real dialog service is installed for the
// test's lifetime and every message box that opens is answered as a clerk would, with
// Enter (its default button) or a click on a named button; each box's text and default
// button are recorded.
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "platform/dialogos.h"

class CajasReales {
public:
    struct Caja {
        QString texto;
        QString porDefecto;  // the default button's text: what Enter answers
    };

    CajasReales() {
        Dialogos::instalar(&qt_);
        QObject::connect(&reloj_, &QTimer::timeout, [this] { responder(); });
        reloj_.start(5);
    }
    ~CajasReales() { Dialogos::instalar(nullptr); }
    CajasReales(const CajasReales&) = delete;
    CajasReales& operator=(const CajasReales&) = delete;

    // The buttons to click in the boxes to come, in order; "" or none queued: Enter.
    QStringList botones;
    QList<Caja> cajas;

    QStringList textos() const {
        QStringList t;
        for (const Caja& c : cajas) t << c.texto;
        return t;
    }

private:
    void responder() {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || caja == respondida_) return;
        respondida_ = caja;
        cajas.append({caja->text(), caja->defaultButton() ? caja->defaultButton()->text() : QString()});
        const QString boton = botones.isEmpty() ? QString() : botones.takeFirst();
        for (QAbstractButton* b : caja->buttons())
            if (!boton.isEmpty() && b->text() == boton) return b->click();
        QTest::keyClick(caja, Qt::Key_Return);
    }

    DialogosQt qt_;
    QTimer reloj_;
    QPointer<QMessageBox> respondida_;
};
