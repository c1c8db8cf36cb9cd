// The check a box runs when the user leaves it: a refusing check keeps the focus once and
// swallows the click that was taking it away, and the next click acts; a passing one lets
// it through; a check may correct the box; another window taking the focus is not leaving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "platform/comprobacion_salida.h"

namespace {

class ComprobacionSalidaTest : public ::testing::Test {
protected:
    ComprobacionSalidaTest() {
        auto* disposicion = new QVBoxLayout(&ventana);
        caja = new QLineEdit(&ventana);
        otra = new QLineEdit(&ventana);
        boton = new QPushButton(QStringLiteral("Salvar"), &ventana);
        disposicion->addWidget(caja);
        disposicion->addWidget(otra);
        disposicion->addWidget(boton);
        QObject::connect(boton, &QPushButton::clicked, [this] { ++clics; });
        ComprobacionSalida::instalar(caja, [this] {
            ++comprobaciones;
            if (caja->text() == QLatin1String("mal")) {
                caja->setText(QStringLiteral("0"));  // the check corrects the box
                return false;
            }
            return !caja->text().isEmpty();
        });
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        caja->setFocus();
        QApplication::processEvents();
    }

    // A click as the window system delivers it: to the window, which moves the focus and
    // hands the press on.
    void clic(QWidget* control) {
        QTest::mouseClick(ventana.windowHandle(), Qt::LeftButton, {}, control->mapTo(&ventana, control->rect().center()));
        QApplication::processEvents();
    }

    QWidget ventana;
    QLineEdit* caja = nullptr;
    QLineEdit* otra = nullptr;
    QPushButton* boton = nullptr;
    int clics = 0;
    int comprobaciones = 0;
};

TEST_F(ComprobacionSalidaTest, UnaCajaRechazadaRetieneElFocoYElBotonNoActua) {
    ASSERT_TRUE(caja->hasFocus());
    clic(boton);
    EXPECT_EQ(clics, 0);
    EXPECT_EQ(comprobaciones, 1);
    EXPECT_TRUE(caja->hasFocus());

    // Once the box passes, the same click acts, and the check runs once for it.
    caja->setText(QStringLiteral("5"));
    clic(boton);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(comprobaciones, 2);
    EXPECT_TRUE(boton->hasFocus());
}

TEST_F(ComprobacionSalidaTest, LaComprobacionPuedeCorregirLaCaja) {
    caja->setText(QStringLiteral("mal"));
    clic(otra);
    EXPECT_EQ(caja->text(), QStringLiteral("0"));
    EXPECT_TRUE(caja->hasFocus());
}

TEST_F(ComprobacionSalidaTest, TrasUnRechazoElSiguienteClicActua) {
    clic(boton);
    EXPECT_EQ(clics, 0);
    EXPECT_TRUE(caja->hasFocus());

    // The user has been told: the same content does not trap, nor tell again.
    clic(boton);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(comprobaciones, 1);
    EXPECT_TRUE(boton->hasFocus());

    // Back in the box anew, leaving it is judged again.
    clic(caja);
    EXPECT_TRUE(caja->hasFocus());
    clic(otra);
    EXPECT_EQ(comprobaciones, 2);
    EXPECT_TRUE(caja->hasFocus());

    // A changed content is judged again too.
    caja->setText(QStringLiteral("mal"));
    clic(otra);
    EXPECT_EQ(comprobaciones, 3);
    EXPECT_TRUE(caja->hasFocus());
    clic(otra);  // the corrected "0" is what the user was shown
    EXPECT_EQ(comprobaciones, 3);
    EXPECT_TRUE(otra->hasFocus());
}

// A real message box: the release of the refused press goes to the message box's loop
// and is lost to the window; the user's next click must still act.
TEST_F(ComprobacionSalidaTest, ElClicTrasUnMensajeModalActua) {
    QWidget* dueno = &ventana;
    ComprobacionSalida::instalar(otra, [dueno] {
        QDialog mensaje(dueno);
        mensaje.setModal(true);
        QTimer::singleShot(0, &mensaje, [&mensaje, dueno] {
            QTest::mouseRelease(dueno->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
            mensaje.reject();
        });
        mensaje.exec();
        return false;
    });
    caja->setText(QStringLiteral("5"));
    clic(otra);
    ASSERT_TRUE(otra->hasFocus());
    const QPoint centro = boton->mapTo(&ventana, boton->rect().center());
    QTest::mousePress(ventana.windowHandle(), Qt::LeftButton, {}, centro);
    QApplication::processEvents();
    EXPECT_EQ(ventana.focusWidget(), otra);  // the window's focus: it may not be active again yet
    EXPECT_EQ(clics, 0);
    clic(boton);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(ventana.focusWidget(), boton);
}

TEST_F(ComprobacionSalidaTest, UnBotonDeCancelarNoComprueba) {
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &ventana);
    ventana.layout()->addWidget(cancelar);
    int cancelados = 0;
    QObject::connect(cancelar, &QPushButton::clicked, [&cancelados] { ++cancelados; });
    ComprobacionSalida::sin_comprobacion(cancelar);
    QApplication::processEvents();
    clic(cancelar);
    EXPECT_EQ(cancelados, 1);
    EXPECT_EQ(comprobaciones, 0);
    EXPECT_TRUE(cancelar->hasFocus());
}

TEST_F(ComprobacionSalidaTest, TabYElFocoMovidoPorElProgramaTambienSonSalir) {
    QTest::keyClick(caja, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(caja->hasFocus());
    EXPECT_EQ(comprobaciones, 1);
    QTest::keyClick(caja, Qt::Key_Tab);  // told once: the second Tab leaves
    QApplication::processEvents();
    EXPECT_TRUE(otra->hasFocus());
    EXPECT_EQ(comprobaciones, 1);

    caja->setFocus();
    otra->setFocus();  // the program moves the focus: it comes back
    QApplication::processEvents();
    EXPECT_TRUE(caja->hasFocus());
    EXPECT_EQ(comprobaciones, 2);

    caja->setText(QStringLiteral("5"));
    QTest::keyClick(caja, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(otra->hasFocus());
    EXPECT_EQ(comprobaciones, 3);
}

TEST_F(ComprobacionSalidaTest, OtraVentanaQueTomaElFocoNoEsSalir) {
    QWidget otraVentana;
    otraVentana.show();
    QApplication::setActiveWindow(&otraVentana);
    QApplication::processEvents();
    EXPECT_EQ(comprobaciones, 0);
    QApplication::setActiveWindow(&ventana);
    QApplication::processEvents();
    EXPECT_EQ(comprobaciones, 0);
}

TEST(ComprobacionSalidaDirecta, ComprobarCorreLaDeLaCajaOPasaSinElla) {
    QLineEdit conCheck;
    QLineEdit sinCheck;
    ComprobacionSalida::instalar(&conCheck, [&] { return conCheck.text() == QLatin1String("ok"); });
    EXPECT_FALSE(ComprobacionSalida::comprobar(&conCheck));
    conCheck.setText(QStringLiteral("ok"));
    EXPECT_TRUE(ComprobacionSalida::comprobar(&conCheck));
    EXPECT_TRUE(ComprobacionSalida::comprobar(&sinCheck));
}

}  // namespace
