// Status indicators and the busy state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/indicadores.h"
#include "core/ini.h"
#include "platform/dialogos.h"
#include "support/carpeta_temporal.h"
#include "support/paneles_falsos.h"

using namespace General_Functions;

TEST(Indicadores, TablaDeNombres) {
    struct Caso { const char* nombre; QMap<int, int> imagenes; };
    const Caso casos[] = {
        {"impresora_on", {{3, 22}}},      {"impresora_off", {{3, 21}}}, {"impresora_ocupada", {{3, 23}}},
        {"bug_on", {{4, 20}}},            {"bug_off", {{4, 19}}},       {"internet_on", {{2, 24}}},
        {"internet_off", {{2, 23}}},      {"ocupado_on", {{5, 27}}},    {"ocupado_off", {{5, 26}}},
        {"", {{2, 24}, {3, 21}, {4, 20}, {5, 26}}},
        {"IMPRESORA_ON", {}},             {"otro", {}},
    };
    for (const Caso& c : casos) {
        PanelesFalsos paneles;
        paneles.imagenes.clear();  // registration replays what earlier cases left
        icono_estado(QString::fromLatin1(c.nombre));
        EXPECT_EQ(paneles.imagenes, c.imagenes) << c.nombre;
    }
}

TEST(Indicadores, LoPedidoAntesDeLaVentanaSeMuestraAlRegistrarla) {
    registrar_paneles_estado(nullptr);
    icono_estado(QStringLiteral("bug_on"));
    icono_estado(QStringLiteral("internet_off"));
    PanelesFalsos paneles;  // registers itself now
    EXPECT_EQ(paneles.imagenes.value(4), 20);
    EXPECT_EQ(paneles.imagenes.value(2), 23);
}

// The windows are disabled before the event loop hands out anything: a click queued while
// the operation runs meets a disabled button.
TEST(Indicadores, ModoOcupado) {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    QWidget ventana, dialogo;
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), &ventana);
    ventana.show();
    dialogo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    int clics = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++clics; });

    modo_ocupado(true);
    EXPECT_EQ(imagen_panel_estado(5), 27);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    const QPoint centro = boton->rect().center();
    for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(boton, new QMouseEvent(tipo, centro, boton->mapToGlobal(centro), Qt::LeftButton,
                                                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ventana.isEnabled());
    EXPECT_FALSE(dialogo.isEnabled());
    EXPECT_EQ(clics, 0);
    EXPECT_EQ(paneles.imagenes.value(5), 27);

    modo_ocupado(true);   // not counted: one "off" ends it
    modo_ocupado(false);
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_TRUE(dialogo.isEnabled());
    EXPECT_EQ(paneles.imagenes.value(5), 26);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(clics, 1);
}

// A working folder, the status panels and a shown window with `cantidad` text boxes one
// under the other, asked to be the active one.
struct VentanaConCajas {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    QWidget ventana;
    QList<QLineEdit*> cajas;
    explicit VentanaConCajas(int cantidad) {
        auto* capa = new QVBoxLayout(&ventana);
        for (int i = 0; i < cantidad; ++i) capa->addWidget(cajas.emplace_back(new QLineEdit(&ventana)));
        ventana.show();
        ventana.activateWindow();
    }
    bool activa() { return QTest::qWaitForWindowActive(&ventana); }
};

// An operation that ends before the event loop turns again leaves the windows as they
// were: nothing of them changes, so nothing is drawn again, and the keyboard stays where
// it was. A window the operation opens (its message) is not disabled with the others.
TEST(Indicadores, ModoOcupadoSinVueltaDelBucleNoTocaLasVentanas) {
    VentanaConCajas v(1);
    ASSERT_TRUE(v.activa());
    QLineEdit* caja = v.cajas.at(0);
    caja->setFocus();
    QCoreApplication::processEvents();
    struct Contador : QObject {
        int cambios = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            cambios += e->type() == QEvent::EnabledChange;
            return false;
        }
    } contador;
    caja->installEventFilter(&contador);

    modo_ocupado(true);
    EXPECT_TRUE(caja->hasFocus());
    modo_ocupado(false);
    EXPECT_EQ(contador.cambios, 0);
    EXPECT_TRUE(caja->hasFocus());

    modo_ocupado(true);
    QWidget mensaje;
    mensaje.show();
    QMessageBox propio(&v.ventana);  // a window owned by the window, left open while the operation goes on
    propio.setWindowModality(Qt::NonModal);
    propio.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.ventana.isEnabled());
    EXPECT_TRUE(mensaje.isEnabled());
    EXPECT_TRUE(propio.isEnabled());
    EXPECT_EQ(contador.cambios, 1);
    modo_ocupado(false);
    EXPECT_TRUE(v.ventana.isEnabled());
}

// The windows disabled when the loop turns are the ones loaded when the busy state began,
// shown or hidden; the windows the operation made meanwhile stay usable, also one it made
// of a control loaded before (taken out of its window, or made a dialog in it).
TEST(Indicadores, ModoOcupadoDeshabilitaLasVentanasCargadasAlComenzar) {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    struct Caso {
        const char* nombre;
        std::function<QWidget*(QWidget& principal)> antes;  // before the busy state; may be null
        std::function<QWidget*(QWidget& principal, QWidget* antes)> durante;  // the window to check
        bool deshabilitada;
    };
    const Caso casos[] = {
        {"ventana oculta cargada antes", [](QWidget&) { return new QWidget; },
         [](QWidget&, QWidget* w) { return w; }, true},
        {"ventana cargada antes y mostrada durante", [](QWidget&) { return new QWidget; },
         [](QWidget&, QWidget* w) { w->show(); return w; }, true},
        {"ventana hecha durante", nullptr,
         [](QWidget&, QWidget*) { auto* w = new QWidget; w->show(); return w; }, false},
        {"ventana hecha durante con dueño", nullptr,
         [](QWidget& p, QWidget*) { auto* w = new QWidget(&p, Qt::Dialog); w->show(); return w; }, false},
        {"control sacado de la ventana durante", [](QWidget& p) { return new QLineEdit(&p); },
         [](QWidget&, QWidget* w) { w->setParent(nullptr); w->show(); return w; }, false},
        {"control de la ventana hecho diálogo durante", [](QWidget& p) { return new QLineEdit(&p); },
         [](QWidget& p, QWidget* w) { w->setParent(&p, Qt::Dialog); w->show(); return w; }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget principal;
        principal.show();
        QWidget* antes = c.antes ? c.antes(principal) : nullptr;
        modo_ocupado(true);
        const std::unique_ptr<QWidget> ventana(c.durante(principal, antes));
        QCoreApplication::processEvents();
        EXPECT_FALSE(principal.isEnabled());
        EXPECT_EQ(ventana->isEnabled(), !c.deshabilitada);
        modo_ocupado(false);
        EXPECT_TRUE(ventana->isEnabled());
    }
}

// A message the operation waits on is the only thing that looks active: while it is up the
// windows look as they did before and the pointer is an arrow, also when it opens before
// the event loop turned; after it the operation's busy state goes on.
TEST(Indicadores, MientrasEsperaUnMensajeSoloElMensajeSeVeActivo) {
    for (const bool vueltaAntes : {true, false}) {
        SCOPED_TRACE(vueltaAntes ? "ventanas ya deshabilitadas" : "mensaje antes de la vuelta del bucle");
        VentanaConCajas v(1);
        ASSERT_TRUE(v.activa());
        modo_ocupado(true);
        if (vueltaAntes) QCoreApplication::processEvents();
        EXPECT_EQ(v.ventana.isEnabled(), !vueltaAntes);
        bool habilitada = false;
        bool flecha = false;
        QTimer::singleShot(0, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja) return;
            habilitada = v.ventana.isEnabled() && v.cajas.at(0)->isEnabled();
            flecha = QApplication::overrideCursor() == nullptr;
            QTest::keyClick(caja, Qt::Key_Return);
        });
        DialogosQt qt;
        static_cast<Dialogos&>(qt).mensaje(QStringLiteral("Se eliminaron los datos."), Dialogos::Botones::Aceptar,
                                           Dialogos::Icono::Informacion);
        EXPECT_TRUE(habilitada);
        EXPECT_TRUE(flecha);
        QCoreApplication::processEvents();
        EXPECT_FALSE(v.ventana.isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        modo_ocupado(false);
        EXPECT_TRUE(v.ventana.isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A scope's busy state inside a busy caller leaves the windows to that caller; on its own
// it ends on every way out.
TEST(Indicadores, ModoOcupadoDeUnPasoDentroDeOtro) {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    QWidget ventana;
    ventana.show();

    modo_ocupado(true);
    { const ModoOcupado paso; }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ventana.isEnabled());
    EXPECT_EQ(paneles.imagenes.value(5), 27);
    EXPECT_TRUE(en_modo_ocupado());
    modo_ocupado(false);
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_FALSE(en_modo_ocupado());

    try {
        const ModoOcupado paso;
        QCoreApplication::processEvents();
        EXPECT_FALSE(ventana.isEnabled());
        throw std::runtime_error("falla");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_EQ(paneles.imagenes.value(5), 26);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Disabling the windows takes the keyboard from the control that had it; the end of the
// busy state gives it back, unless the operation put the focus somewhere else.
TEST(Indicadores, ModoOcupadoDevuelveElTecladoAlControlQueLoTenia) {
    VentanaConCajas v(2);
    ASSERT_TRUE(v.activa());
    QLineEdit* primera = v.cajas.at(0);
    QLineEdit* segunda = v.cajas.at(1);
    segunda->setFocus();
    ASSERT_TRUE(segunda->hasFocus());

    modo_ocupado(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(segunda->hasFocus());
    modo_ocupado(false);
    EXPECT_TRUE(segunda->hasFocus());

    modo_ocupado(true);
    QCoreApplication::processEvents();
    primera->setEnabled(true);  // the operation gives a control the keyboard
    v.ventana.setEnabled(true);
    primera->setFocus();
    modo_ocupado(false);
    EXPECT_TRUE(primera->hasFocus());
}

// The busy picture is shown when the event loop turns, as the windows are disabled: an
// operation that ends before that draws nothing of the status bar, one that goes on shows
// it until it ends. Its state is the busy one at once.
TEST(Indicadores, ElIconoDeOcupadoSeMuestraAlGirarElBucle) {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    QWidget ventana;
    ventana.show();
    icono_estado(QStringLiteral("ocupado_off"));
    paneles.cambios = 0;

    modo_ocupado(true);
    EXPECT_EQ(imagen_panel_estado(5), 27);
    modo_ocupado(false);
    EXPECT_EQ(imagen_panel_estado(5), 26);
    EXPECT_EQ(paneles.cambios, 0);

    modo_ocupado(true);
    EXPECT_EQ(paneles.cambios, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(paneles.imagenes.value(5), 27);
    EXPECT_EQ(paneles.cambios, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(paneles.cambios, 1);
    modo_ocupado(false);
    EXPECT_EQ(paneles.imagenes.value(5), 26);
    EXPECT_EQ(imagen_panel_estado(5), 26);
}

TEST(Indicadores, DisableWhileProcessingDejaTodoComoEstaba) {
    CarpetaTemporal carpeta;
    PanelesFalsos paneles;
    INI_Functions::grabar_parametro_ini(QStringLiteral("disable_while_processing"), QStringLiteral("x"));
    QWidget ventana;
    ventana.show();
    icono_estado(QStringLiteral("ocupado_off"));
    paneles.cambios = 0;

    modo_ocupado(true);
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_EQ(paneles.cambios, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ventana.setEnabled(false);
    modo_ocupado(false);  // "off" acts whatever the setting holds
    EXPECT_TRUE(ventana.isEnabled());
    EXPECT_EQ(paneles.imagenes.value(5), 26);
}
