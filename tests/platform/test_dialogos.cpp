// The real message box: where it opens, and which button Enter presses.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/dialogos.h"

namespace {

struct Vista {
    bool vista = false;
    bool encima = false;
    QWidget* dueno = nullptr;
};

// Shows one box with the real service and records how it stood while it was open.
Vista mostrar_caja() {
    Vista v;
    QTimer::singleShot(0, [&v] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja) return;
        v.vista = true;
        v.encima = caja->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        v.dueno = caja->parentWidget();
        caja->button(QMessageBox::Ok)->click();
    });
    DialogosQt qt;
    Dialogos& real = qt;
    EXPECT_EQ(real.mensaje(QStringLiteral("La aplicación Brisolvek esta ya abierta."), Dialogos::Botones::Aceptar,
                           Dialogos::Icono::Critico, QStringLiteral("Brisolvek")),
              Dialogos::Respuesta::Aceptar);
    return v;
}

TEST(DialogosQtCaja, SinVentanaPropiaActivaQuedaPorEncimaDeTodas) {
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const Vista sola = mostrar_caja();
    ASSERT_TRUE(sola.vista);
    EXPECT_TRUE(sola.encima);
    EXPECT_EQ(sola.dueno, nullptr);

    // A splash window does not own it either: the box goes above it and every other window.
    QWidget splash(nullptr, Qt::SplashScreen);
    splash.show();
    splash.activateWindow();
    QApplication::processEvents();
    const Vista conSplash = mostrar_caja();
    ASSERT_TRUE(conSplash.vista);
    EXPECT_TRUE(conSplash.encima);
    EXPECT_EQ(conSplash.dueno, nullptr);
}

TEST(DialogosQtCaja, ConUnaVentanaActivaEsSuya) {
    QWidget ventana;
    ventana.show();
    ventana.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &ventana);
    const Vista v = mostrar_caja();
    ASSERT_TRUE(v.vista);
    EXPECT_EQ(v.dueno, &ventana);
    EXPECT_FALSE(v.encima);
}

// Enter on a question: its first button, or the one the caller names as the default.
TEST(DialogosQtCaja, EnterRespondeElBotonPorDefecto) {
    const struct {
        std::optional<Dialogos::Respuesta> porDefecto;
        QString boton;
        Dialogos::Respuesta respuesta;
    } casos[] = {
        {std::nullopt, QStringLiteral("Sí"), Dialogos::Respuesta::Si},
        {Dialogos::Respuesta::No, QStringLiteral("No"), Dialogos::Respuesta::No},
        {Dialogos::Respuesta::Si, QStringLiteral("Sí"), Dialogos::Respuesta::Si},
    };
    for (const auto& c : casos) {
        QString defecto;
        QTimer::singleShot(0, [&defecto] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja) return;
            if (caja->defaultButton()) defecto = caja->defaultButton()->text();
            QTest::keyClick(caja, Qt::Key_Return);
        });
        DialogosQt qt;
        Dialogos& real = qt;
        EXPECT_EQ(real.mensaje(QStringLiteral("¿Está seguro?"), Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                               QStringLiteral("Brisolvek"), c.porDefecto),
                  c.respuesta)
            << c.boton.toStdString();
        EXPECT_EQ(defecto, c.boton);
    }
}

// A notice given while an editor is closing (a grid cell's entry refused on Enter): the
// focus goes back to the grid in the same event, and the notice is still there after it.
TEST(DialogosQtAviso, SigueVisibleCuandoElFocoVuelveAlCerrarseElEditor) {
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    auto* grilla = new QLineEdit(&ventana);
    auto* editor = new QLineEdit(&ventana);
    layout->addWidget(grilla);
    layout->addWidget(editor);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);

    DialogosQt qt;
    Dialogos& real = qt;
    const QString texto = QStringLiteral("El número \"12.5\" no es un número entero. No se tomó lo escrito.");
    real.aviso(texto, grilla);
    editor->hide();  // the editor closes: the focus moves back
    ASSERT_EQ(QApplication::focusWidget(), grilla);
    QApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), texto);
    QToolTip::hideText();
}

}  // namespace
