#pragma once
// The pictures of the search settings dialog: one pair per option, the first shown while
// the option is on (a green tile), the second while it is off (a grey one), each pair
// with its own sign. 22 pictures of 24 × 24, numbered from 1 in option order.
#include <memory>

#include "grid/lista_imagenes.h"

namespace Imagenes_Busqueda {

inline constexpr int kCantidad = 22;
inline constexpr int kLado = 24;

std::shared_ptr<ListaImagenes> crear();

}  // namespace Imagenes_Busqueda
