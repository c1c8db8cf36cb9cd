// A widget holding a caption: a change of the caption that fits where it is asks no layout
// above for a new layout; one that needs more room, or another height, does; and a change
// kept from the layouts above still reaches them when they lay it out again.
#include <gtest/gtest.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "pricelists/recinto.h"
#include "support/ayudas_prueba.h"

namespace {

// A window with a caption in a Recinto beside a box that takes the room left.
struct VentanaConRecinto : QObject {
    QWidget ventana;
    Recinto* recinto = nullptr;
    QLabel* rotulo = nullptr;
    int pedidos = 0;  // layout requests that reached the window

    VentanaConRecinto() {
        auto* fila = new QHBoxLayout(&ventana);
        rotulo = new QLabel(QStringLiteral("$ 1,00"));
        recinto = new Recinto(&ventana);
        recinto->contener(rotulo);
        fila->addWidget(recinto, 1);
        fila->addWidget(new QWidget(&ventana), 1);
        ventana.resize(600, 100);
        ventana.show();
        vaciar_eventos();
        ventana.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) ++pedidos;
        return false;
    }
    void poner(const QString& texto) {
        rotulo->setText(texto);
        vaciar_eventos();
    }
};

TEST(Recinto, SoloPideLugarArribaLoQueNoCabe) {
    struct Caso {
        const char* nombre;
        QString texto;
        bool pide;
    };
    const Caso casos[] = {
        {"otro precio más largo, con lugar", QStringLiteral("$ 1.234.567,00"), false},
        {"otro más corto", QStringLiteral("$ 9"), false},
        {"más ancho que su lugar", QString(200, u'W'), true},
        {"más alto", QStringLiteral("$ 1,00\n$ 2,00\n$ 3,00"), true},
    };
    for (const Caso& c : casos) {
        VentanaConRecinto v;
        const int ancho = v.recinto->width();
        v.poner(c.texto);
        EXPECT_EQ(v.pedidos > 0, c.pide) << c.nombre;
        // Whatever was passed on or not, the caption has the room it asks for.
        EXPECT_GE(v.recinto->width(), v.rotulo->minimumSizeHint().width()) << c.nombre;
        EXPECT_GE(v.recinto->height(), v.rotulo->sizeHint().height()) << c.nombre;
        EXPECT_EQ(v.rotulo->geometry(), v.recinto->rect()) << c.nombre;
        if (!c.pide) {
            EXPECT_EQ(v.recinto->width(), ancho) << c.nombre;
        }
    }
}

// A wider caption kept from the layouts above (it had room) still gets its room when the
// window is made as small as they allow, and one set while hidden when it is shown.
TEST(Recinto, LoQueNoPasoLlegaArribaAlVolverADisponer) {
    const QString ancho(20, u'W');
    {
        VentanaConRecinto v;
        v.poner(ancho);
        ASSERT_EQ(v.pedidos, 0);
        v.ventana.resize(1, 1);
        vaciar_eventos();
        EXPECT_GE(v.recinto->width(), v.rotulo->minimumSizeHint().width());
    }
    {
        VentanaConRecinto v;
        v.ventana.hide();
        v.rotulo->setText(QString(200, u'W'));
        v.ventana.show();
        vaciar_eventos();
        EXPECT_GE(v.recinto->width(), v.rotulo->minimumSizeHint().width());
    }
}

}  // namespace
