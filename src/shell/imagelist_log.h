#pragma once
// The log viewer's row pictures (16 × 16, drawn here): 1 a person with a speech bubble,
// 2 a yellow warning triangle, 3 a blue information sign, 4 a printer, 5 a grey database
// drum with a gear, 6 a document with red angle brackets. And its two button pictures.
#include <QPixmap>
#include <memory>

#include "grid/lista_imagenes.h"

namespace ImageList_log {

std::shared_ptr<ListaImagenes> crear();

// Command_borrar: a red round sign with a white bar; Command_refresh: two green circular arrows.
QPixmap imagen_borrar();
QPixmap imagen_refrescar();

}  // namespace ImageList_log
