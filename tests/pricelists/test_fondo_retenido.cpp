// Boxes that paint under themselves what their ancestors paint there: the window looks as it
// does without them, after every change that alters what lies under a box, and the
// ancestors no longer paint under a box whose text changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "pricelists/fondo_retenido.h"

namespace {

// A window laid out as the article panel is: boxes and captions in a group box and beside
// it, on a page of a tab strip, each box painting its own background.
struct VentanaConFondo {
    std::unique_ptr<QStyle> estilo;  // one given to a control, outliving it
    QWidget ventana;
    QTabWidget* solapas = nullptr;
    QGroupBox* grupo = nullptr;
    QLineEdit* caja = nullptr;
    QLineEdit* cajaEnGrupo = nullptr;
    QLabel* precio = nullptr;
    QPushButton* boton = nullptr;  // a style draws it with round corners
    FondoRetenido* fondo = nullptr;

    VentanaConFondo() {
        auto* disposicion = new QVBoxLayout(&ventana);
        solapas = new QTabWidget(&ventana);
        disposicion->addWidget(solapas);
        auto* pagina = new QWidget;
        solapas->addTab(pagina, QStringLiteral("Artículo"));
        solapas->addTab(new QWidget, QStringLiteral("Carrito"));
        auto* rejilla = new QGridLayout(pagina);
        caja = new QLineEdit(QStringLiteral("Caño de cobre"), pagina);
        caja->setReadOnly(true);
        rejilla->addWidget(caja, 0, 0);
        grupo = new QGroupBox(QStringLiteral("Precio"), pagina);
        auto* enGrupo = new QGridLayout(grupo);
        precio = new QLabel(QStringLiteral("$ 121,00"), grupo);
        QFont grande = precio->font();
        grande.setPointSize(22);
        grande.setBold(true);
        precio->setFont(grande);
        enGrupo->addWidget(precio, 0, 0);
        cajaEnGrupo = new QLineEdit(QStringLiteral("100,00"), grupo);
        enGrupo->addWidget(cajaEnGrupo, 1, 0);
        boton = new QPushButton(QStringLiteral("Agregar a favoritos"), grupo);
        enGrupo->addWidget(boton, 2, 0);
        rejilla->addWidget(grupo, 0, 1);
        fondo = new FondoRetenido(&ventana);
        for (QWidget* w : std::initializer_list<QWidget*>{caja, cajaEnGrupo, precio, boton}) fondo->agregar(w);
        ventana.resize(420, 220);
    }
};

// What the window shows, drawn afresh.
QImage imagen_fresca(QWidget& w) { return w.grab().toImage(); }

}  // namespace

// After the window was painted once (each box keeps what lay under it), a change; the
// window then shows what it shows without the boxes painting under themselves.
TEST(FondoRetenido, LaVentanaSeVeComoSinEl) {
    struct Caso {
        const char* nombre;
        std::function<void(VentanaConFondo&)> cambio;
        bool seVe = true;  // the window looks otherwise after it
    };
    const Caso casos[] = {
        {"textos nuevos", [](VentanaConFondo& v) {
             v.caja->setText(QStringLiteral("Llave francesa"));
             v.precio->setText(QStringLiteral("$ 9.999,99"));
             v.cajaEnGrupo->setText(QStringLiteral("7,50"));
             v.boton->setText(QStringLiteral("Eliminar de favoritos"));
         }},
        // The colours the tab strip's pane and the window's background are painted in.
        {"otra paleta de la ventana", [](VentanaConFondo& v) {
             QPalette p = v.ventana.palette();
             for (const QPalette::ColorRole rol : {QPalette::Window, QPalette::Button, QPalette::Base})
                 p.setColor(rol, p.color(rol).darker(130));
             v.ventana.setPalette(p);
         }},
        {"otra paleta de las solapas", [](VentanaConFondo& v) {
             QPalette p = v.solapas->palette();
             p.setColor(QPalette::Button, QColor(120, 140, 220));
             v.solapas->setPalette(p);
         }},
        {"ventana deshabilitada", [](VentanaConFondo& v) { v.ventana.setEnabled(false); }},
        {"ventana más grande", [](VentanaConFondo& v) { v.ventana.resize(560, 300); }},
        {"la ventana activa", [](VentanaConFondo& v) { QApplication::setActiveWindow(&v.ventana); }, false},
    };
    for (const Caso& c : casos) {
        VentanaConFondo v;
        v.ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.ventana)) << c.nombre;
        QCoreApplication::processEvents();
        const QImage antes = imagen_fresca(v.ventana);
        c.cambio(v);
        QCoreApplication::processEvents();
        const QImage con = imagen_fresca(v.ventana);
        if (c.seVe) {
            EXPECT_NE(con, antes) << c.nombre;
        }
        delete v.fondo;
        const QImage sin = imagen_fresca(v.ventana);
        EXPECT_EQ(con, sin) << c.nombre;
    }
}

// A box's new text paints the box alone: nothing under it paints again, up to the window;
// also under a button, which the style polishes when it is first shown and when the style
// changes.
TEST(FondoRetenido, LosAncestrosNoPintanBajoUnaCajaQueCambia) {
    struct Caso {
        const char* nombre;
        std::function<QWidget*(VentanaConFondo&)> cambio;  // the box that changed
    };
    const Caso casos[] = {
        {"precio", [](VentanaConFondo& v) { v.precio->setText(QStringLiteral("$ 1.234,56")); return v.precio; }},
        {"botón", [](VentanaConFondo& v) { v.boton->setText(QStringLiteral("Eliminar de favoritos")); return v.boton; }},
        {"botón en otro estilo", [](VentanaConFondo& v) {
             v.estilo.reset(QStyleFactory::create(QStringLiteral("Fusion")));
             v.boton->setStyle(v.estilo.get());
             QCoreApplication::processEvents();
             v.boton->setText(QStringLiteral("Eliminar de favoritos"));
             return v.boton;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        VentanaConFondo v;
        v.ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.ventana));
        QCoreApplication::processEvents();
        struct Censo : QObject {
            QHash<QObject*, QRegion> pintado;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint && !FondoRetenido::dibujando()) pintado[o] += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } censo;
        for (QWidget* w : v.ventana.findChildren<QWidget*>()) w->installEventFilter(&censo);
        v.ventana.installEventFilter(&censo);
        QWidget* caja = c.cambio(v);
        QCoreApplication::processEvents();
        EXPECT_FALSE(censo.pintado.value(caja).isEmpty());
        for (QWidget* a = caja->parentWidget(); a; a = a->parentWidget()) {
            const QRect bajo(caja->mapTo(a, QPoint(0, 0)), caja->size());
            EXPECT_FALSE(censo.pintado.value(a).intersects(bajo)) << a->metaObject()->className();
        }
    }
}
