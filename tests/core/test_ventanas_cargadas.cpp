// The program's windows as the busy state reads them: the same as Qt's own walk over every
// widget, whichever way a widget becomes a window or stops being one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/ventanas_cargadas.h"

using General_Functions::ventanas_cargadas;

namespace {

QSet<QWidget*> como_conjunto(const QList<QWidget*>& lista) { return QSet<QWidget*>(lista.cbegin(), lista.cend()); }

TEST(VentanasCargadas, SonLasQueQtEncuentraEnCadaCambio) {
    // Made before the list is first read, in this process or not.
    auto antes = std::make_unique<QWidget>();
    auto principal = std::make_unique<QWidget>();
    QWidget* hijo = nullptr;
    QWidget* suelto = nullptr;
    QDialog* dialogo = nullptr;
    std::unique_ptr<QWidget> otra;
    std::unique_ptr<QMenu> menu;
    struct Paso {
        const char* nombre;
        std::function<void()> hacer;
    };
    const Paso pasos[] = {
        {"ventanas hechas antes de leer", [] {}},
        {"un hijo no es ventana", [&] { hijo = new QWidget(principal.get()); }},
        {"un diálogo de la ventana es ventana", [&] { dialogo = new QDialog(principal.get()); }},
        {"un hijo hecho ventana por sus banderas", [&] { hijo->setWindowFlags(Qt::Window); }},
        {"un hijo al que se le quita el padre", [&] { suelto = new QWidget(principal.get()); suelto->setParent(nullptr); }},
        {"una ventana puesta dentro de otra", [&] { otra = std::make_unique<QWidget>(); otra->setParent(principal.get()); }},
        {"una ventana vuelta hijo por sus banderas", [&] { hijo->setWindowFlags(Qt::Widget); }},
        {"un hijo hecho ventana por una bandera", [&] { hijo->setWindowFlag(Qt::Tool, true); }},
        {"un menú", [&] { menu = std::make_unique<QMenu>(); }},
        {"una ventana mostrada y cerrada", [&] { dialogo->show(); dialogo->close(); }},
        {"ventanas borradas", [&] { delete dialogo; delete suelto; antes.reset(); }},
    };
    for (const Paso& paso : pasos) {
        paso.hacer();
        EXPECT_EQ(como_conjunto(ventanas_cargadas()), como_conjunto(QApplication::topLevelWidgets())) << paso.nombre;
    }
    otra.release();  // its parent deletes it
}

}  // namespace
