#pragma once
// The grid-font rule applied to a list grid.
#include <QFont>
#include <memory>

#include "core/fuente_grilla.h"
#include "grid/listgrid.h"

// A list grid as the grid-font rule sees it. The body font gets the new size on a copy,
// so a header font that shares the object keeps its own; then the grid repaints.
class LetraListGrid : public GrillaConLetra {
public:
    explicit LetraListGrid(ListGrid& grilla) : grilla_(grilla) {}

    void fijar_tamanio_letra(double puntos) override {
        // A font already of that size is left as it is: setting it again would only lay
        // out and paint the grid once more (every search applies the rule).
        const bool cambia = grilla_.Font()->pointSizeF() != puntos;
        if (cambia) {
            auto fuente = std::make_shared<QFont>(*grilla_.Font());
            fuente->setPointSizeF(puntos);
            grilla_.SetFont(fuente);
        }
        // With painting off and the font as it was, there is nothing to refresh that does not
        // wait for painting to resume already: a search fills its grid so, and a refresh
        // here would walk all its rows once more.
        if (cambia || grilla_.RedrawOn()) grilla_.Refresh();
    }
    QString titulo_grilla() const override { return grilla_.Caption(); }

private:
    ListGrid& grilla_;
};

namespace General_Functions {

inline void aplicar_tamanio_letra_grilla(ListGrid& grilla) {
    LetraListGrid letra(grilla);
    aplicar_tamanio_letra_grilla(letra);
}

}  // namespace General_Functions
