// Boxes that paint under themselves what their ancestors paint there: the window looks as it
// does without them, after every change that alters what lies under a box or a line edit's
// own frame, the ancestors no longer paint under a box whose text changes, and a line edit's
// frame is not drawn again for a new text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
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

// What the window shows on the screen once the events waiting are handled (a change of
// size goes up the layouts one event at a time); with `repintar`, painted whole again first.
QImage imagen_fresca(QWidget& w, bool repintar = false) {
    if (repintar) w.repaint();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    return w.screen()->grabWindow(w.winId()).toImage();
}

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
        // What a line edit's frame follows: the focus (its frame lights up), its own colours,
        // its frame and editing, the writing direction.
        {"una caja con el foco", [](VentanaConFondo& v) {
             QApplication::setActiveWindow(&v.ventana);
             v.cajaEnGrupo->setFocus();
         }},
        {"el foco pasa a otra caja", [](VentanaConFondo& v) {
             QApplication::setActiveWindow(&v.ventana);
             v.cajaEnGrupo->setFocus();
             QCoreApplication::processEvents();
             v.caja->setFocus();
         }},
        {"otra paleta de una caja", [](VentanaConFondo& v) {
             QPalette p = v.cajaEnGrupo->palette();
             p.setColor(QPalette::Base, QColor(255, 236, 200));
             p.setColor(QPalette::Text, Qt::darkRed);
             v.cajaEnGrupo->setPalette(p);
         }},
        {"una caja sin marco y editable", [](VentanaConFondo& v) {
             v.caja->setFrame(false);
             v.caja->setReadOnly(false);
         }},
        {"de derecha a izquierda", [](VentanaConFondo& v) { v.ventana.setLayoutDirection(Qt::RightToLeft); }},
    };
    // A cursor that blinks would show or not from one picture to the next.
    const int parpadeo = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restaurar = qScopeGuard([&] { QApplication::setCursorFlashTime(parpadeo); });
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
        const QImage sin = imagen_fresca(v.ventana, true);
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

namespace {

// A surface that counts what a painting asks of its engine: shapes (rectangles, lines,
// polygons, paths: what a style's frame is drawn with), pictures and texts.
class Recuento : public QPaintDevice {
public:
    explicit Recuento(QSize tamano) : tamano_(tamano) {}
    QPaintEngine* paintEngine() const override { return &motor_; }
    int formas() const { return motor_.formas; }
    int imagenes() const { return motor_.imagenes; }
    int textos() const { return motor_.textos; }

protected:
    int metric(PaintDeviceMetric metrica) const override {
        switch (metrica) {
        case PdmWidth: return tamano_.width();
        case PdmHeight: return tamano_.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmWidthMM: return tamano_.width() * 254 / 960;
        case PdmHeightMM: return tamano_.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metrica);
        }
    }

private:
    struct Motor : QPaintEngine {
        int formas = 0, imagenes = 0, textos = 0;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawRects(const QRectF*, int) override { ++formas; }
        void drawRects(const QRect*, int) override { ++formas; }
        void drawLines(const QLineF*, int) override { ++formas; }
        void drawLines(const QLine*, int) override { ++formas; }
        void drawPath(const QPainterPath&) override { ++formas; }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++formas; }
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++formas; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++imagenes; }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++imagenes; }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++textos; }
    };
    mutable Motor motor_;
    QSize tamano_;
};

}  // namespace

// A line edit's new text is drawn over its kept background and frame: its painting draws
// pictures and the text, no shape but an editable box's cursor; the same box without them
// draws its frame again. Also with the focus, which lights the frame up, and for a box with
// no frame.
TEST(FondoRetenido, UnaCajaNuevaNoDibujaSuMarcoOtraVez) {
    struct Caso {
        const char* nombre;
        std::function<QLineEdit*(VentanaConFondo&)> caja;
    };
    const Caso casos[] = {
        {"solo lectura", [](VentanaConFondo& v) { return v.caja; }},
        {"en un grupo", [](VentanaConFondo& v) { return v.cajaEnGrupo; }},
        {"sin marco", [](VentanaConFondo& v) {
             v.cajaEnGrupo->setFrame(false);
             return v.cajaEnGrupo;
         }},
    };
    // At a scale that is not whole the box's corner falls within a pixel of the screen: the
    // style draws the frame every time, as without the kept one.
    const bool escalaEntera = qApp->devicePixelRatio() == std::round(qApp->devicePixelRatio());
    const int parpadeo = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restaurar = qScopeGuard([&] { QApplication::setCursorFlashTime(parpadeo); });
    for (const Caso& c : casos) {
        for (const bool foco : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (foco ? ", con el foco" : ""));
            VentanaConFondo v;
            QLineEdit* caja = c.caja(v);
            v.ventana.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.ventana));
            if (foco) {
                QApplication::setActiveWindow(&v.ventana);
                caja->setFocus();
            }
            QCoreApplication::processEvents();
            caja->setText(QStringLiteral("Llave francesa 24 mm"));
            QCoreApplication::processEvents();
            Recuento con(caja->size());
            caja->render(&con);
            const int cursor = foco && !caja->isReadOnly() ? 1 : 0;
            if (escalaEntera) EXPECT_EQ(con.formas(), cursor);
            else EXPECT_GT(con.formas(), cursor);
            EXPECT_GT(con.imagenes(), 0);
            EXPECT_GT(con.textos(), 0);
            delete v.fondo;
            QCoreApplication::processEvents();
            Recuento sin(caja->size());
            caja->render(&sin);
            EXPECT_GT(sin.formas(), 0);
        }
    }
}
