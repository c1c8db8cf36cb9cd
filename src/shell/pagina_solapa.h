#pragma once
// A tab page of the main window filled with one widget that takes all of it.
class QWidget;

namespace Pagina_Solapa {

// Puts `contenido` into `pagina`'s layout, giving the page a margin-free one when it has none.
void colocar(QWidget* pagina, QWidget* contenido);

}  // namespace Pagina_Solapa
