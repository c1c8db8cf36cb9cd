#pragma once
// What the two catalogue dialogs (payment methods, payment destinations) share: the
// pictures of their "Eliminar" column and the closing steps of loading their grid.
#include <memory>

class ListGrid;
class ListaImagenes;

namespace Grilla_Catalogo {

// Pictures of the "Eliminar" column.
inline constexpr int kImagenBorrable = 1;
inline constexpr int kImagenFija = 2;
std::shared_ptr<ListaImagenes> crear_imagenes();

// After the rows are added: drawing on and, when there are rows, the grid-font rule, the
// columns fitted, the focus (when it can take it) and row 0 selected.
void terminar_carga(ListGrid& grilla);

}  // namespace Grilla_Catalogo
