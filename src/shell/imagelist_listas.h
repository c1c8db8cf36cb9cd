#pragma once
// The main window's shared picture list `ImageList` (16 × 16), attached to the list grids:
// 1 a favourite, 8 a further mark without favourite, 9 a favourite with a further mark.
// Numbers not drawn yet hold an empty picture so that every number keeps its place.
#include <memory>

#include "grid/lista_imagenes.h"

namespace ImageList_listas {

inline constexpr int kFavorito = 1;
inline constexpr int kMarcado = 8;
inline constexpr int kFavoritoMarcado = 9;

std::shared_ptr<ListaImagenes> crear();

}  // namespace ImageList_listas
