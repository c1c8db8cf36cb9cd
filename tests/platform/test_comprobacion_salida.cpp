// The check a box runs when the user leaves it: a refusing check keeps the focus and
// swallows the click that was taking it away; a passing one lets it through; a check may
// correct the box; another window taking the focus is not leaving.
#include <gtest/gtest.h>

#include <QApplication>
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

TEST_F(ComprobacionSalidaTest, TabYElFocoMovidoPorElProgramaTambienSonSalir) {
    QTest::keyClick(caja, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(caja->hasFocus());
    EXPECT_EQ(comprobaciones, 1);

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
