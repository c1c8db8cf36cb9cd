/*
 * Adds a widget to a page's layout, which also makes the page its parent and so its owner.
 */
#include "shell/pagina_solapa.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace Pagina_Solapa {

void colocar(QWidget* pagina, QWidget* contenido) {
    if (!pagina->layout()) {
        auto* contenedor = new QVBoxLayout(pagina);
        contenedor->setContentsMargins(0, 0, 0, 0);
    }
    pagina->layout()->addWidget(contenido);
}

}  // namespace Pagina_Solapa
