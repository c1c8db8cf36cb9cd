#pragma once
// The carts' names (settings "nombre_carrito_1" to "nombre_carrito_4") on the window, and
// how many carts are shown (setting "carritos").
#include <QString>

namespace Carritos {

class CarritosVentana;

// The name of cart `numero`: its setting, or "Carrito " and the number when empty.
QString nombre_carrito(int numero);

// Captions every tab, frame and add button of the carts from the names as stored now;
// the single add button carries cart 1's name.
void poner_nombres_carritos(CarritosVentana& carritos);

// Shows the four carts (their tabs 2 to 4 and the four add buttons, the single add button
// hidden) when "carritos" is the number 1, else only cart 1 with the single add button.
// Hiding a cart does not empty it.
void mostrar_cantidad_carritos(CarritosVentana& carritos);

}  // namespace Carritos
