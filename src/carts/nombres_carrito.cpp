/*
 * Puts the carts' stored names on their tabs, frames and buttons, and switches the window between
 * one cart and several. Both window functions read the settings at each call, so a changed setting
 * shows once they are called again.
 */
#include "carts/nombres_carrito.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include "carts/carritos.h"
#include "core/ini.h"
#include "core/numeros.h"
#include "shell/frmmain.h"

namespace Carritos {

namespace {
const QString kAgregarA = QStringLiteral("Agregar a ");
}

QString nombre_carrito(int numero) {
    const QString nombre = INI_Functions::leer_parametro_ini(QStringLiteral("nombre_carrito_") + QString::number(numero));
    return nombre.isEmpty() ? QStringLiteral("Carrito ") + QString::number(numero) : nombre;
}

void poner_nombres_carritos(CarritosVentana& carritos) {
    for (int n = 1; n <= kCantidad; ++n) {
        const QString nombre = nombre_carrito(n);
        // Cart 1 may have two add buttons, its own and the single one; both get its name,
        // whichever is visible.
        if (n == 1 && carritos.Command_add_carritoUnico()) carritos.Command_add_carritoUnico()->setText(kAgregarA + nombre);
        Carrito& c = *carritos.carrito(n);
        if (c.Command_add) c.Command_add->setText(kAgregarA + nombre);
        if (c.frame) c.frame->setTitle(nombre);
        carritos.ventana().TabChangos()->setTabText(c.solapa(), nombre);
    }
}

void mostrar_cantidad_carritos(CarritosVentana& carritos) {
    const QString valor = INI_Functions::leer_parametro_ini(QStringLiteral("carritos"));
    // A text that is not a number counts as the one-cart mode, as does any number other than 1.
    const bool cuatro = Numeros::es_numerico(valor) && Numeros::a_numero(valor) == 1;
    QTabWidget* tabs = carritos.ventana().TabChangos();
    for (int n = 1; n <= kCantidad; ++n) {
        Carrito& c = *carritos.carrito(n);
        if (c.Command_add) c.Command_add->setVisible(cuatro);
        // Cart 1's tab is left alone, since it is shown in both modes.
        if (n > 1) tabs->setTabVisible(c.solapa(), cuatro);
    }
    if (carritos.Command_add_carritoUnico()) carritos.Command_add_carritoUnico()->setVisible(!cuatro);
}

}  // namespace Carritos
