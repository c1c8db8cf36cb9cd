// Fitting a window to the free area of a screen smaller than the window's design.
#include <gtest/gtest.h>

#include "shell/ajuste_pantalla.h"

namespace {

// Each case fixes the whole rectangle returned by geometria, which is the window without its
// frame. 1200 by 760 with margins of 4, 30, 4 and 4 takes 1208 by 794, so on 1920 by 1080 x is
// (1920 - 1208) / 2 + 4 = 360 and y is (1080 - 794) / 2 + 30 = 173.
TEST(AjustePantalla, CabeConSuMarcoEnElAreaLibre) {
    const QMargins marco(4, 30, 4, 4);
    struct Caso {
        const char* nombre;
        QSize deseado;
        QSize minimo;
        QRect libre;
        QRect esperado;
    };
    const Caso casos[] = {
        {"pantalla grande: su tamaño, centrada", {1200, 760}, {400, 300}, {0, 0, 1920, 1080}, {360, 173, 1200, 760}},
        {"1024x768 con una barra abajo", {1200, 760}, {400, 300}, {0, 0, 1024, 738}, {4, 30, 1016, 704}},
        {"sólo el alto no cabe", {1000, 760}, {400, 300}, {0, 0, 1024, 738}, {12, 30, 1000, 704}},
        {"segunda pantalla a la derecha", {1200, 760}, {400, 300}, {1920, 0, 1024, 768}, {1924, 30, 1016, 734}},
        {"barra arriba", {800, 600}, {400, 300}, {0, 28, 1024, 740}, {112, 111, 800, 600}},
        {"el mínimo manda: la esquina y el título quedan a la vista", {1200, 760}, {900, 700}, {0, 0, 800, 600}, {4, 30, 900, 700}},
    };
    for (const Caso& c : casos) {
        const QRect r = Ajuste_Pantalla::geometria(c.deseado, c.minimo, marco, c.libre);
        EXPECT_EQ(r, c.esperado) << c.nombre;
        // Containment is asked only where the minimum is no larger than the free area: a 900 by
        // 700 minimum cannot fit in 800 by 600.
        if (c.minimo.width() <= c.libre.width() && c.minimo.height() <= c.libre.height()) {
            EXPECT_TRUE(c.libre.contains(r.marginsAdded(marco))) << c.nombre;
        }
    }
}

}  // namespace
