#pragma once
// The main window's shared picture list `ImageList` (16 × 16), attached to the list grids:
// 1 a favourite, 8 a further mark without favourite, 9 a favourite with a further mark;
// for the price control 4 the sentinel is the cheapest, 5 a witness is cheaper, 6 no
// witness yet, 7 the list's description changed.
// Numbers not drawn yet hold an empty picture so that every number keeps its place.
#include <memory>

#include "grid/lista_imagenes.h"

namespace ImageList_listas {

inline constexpr int kFavorito = 1;
inline constexpr int kCentinelaMasEconomico = 4;
inline constexpr int kTestigoMasBarato = 5;
inline constexpr int kSinTestigos = 6;
inline constexpr int kDescripcionCambiada = 7;
inline constexpr int kMarcado = 8;
inline constexpr int kFavoritoMarcado = 9;

std::shared_ptr<ListaImagenes> crear();

}  // namespace ImageList_listas
