#pragma once
// The grid-font rule: every list grid shows its rows at 12 points when the setting
// letraGrande is exactly "1", else at 8.25 points. Only the body font changes.
#include <QString>

// What the rule needs of a grid; the list grid implements it.
class GrillaConLetra {
public:
    virtual ~GrillaConLetra() = default;
    // Sets the point size of the body font (Font; FontHeader stays) and repaints.
    virtual void fijar_tamanio_letra(double puntos) = 0;
    // The grid's Caption.
    virtual QString titulo_grilla() const = 0;
};

namespace General_Functions {

inline constexpr double kLetraGrande = 12.0;
inline constexpr double kLetraNormal = 8.25;

// The size the rule gives now (letraGrande is read at each call).
double tamanio_letra_grilla();

// Applies the size to the grid, then, unless the main window is loading its
// controls, logs "Configuración - Se modifico el tamaño de la letra en la grilla "
// and the grid's caption (kind "A").
void aplicar_tamanio_letra_grilla(GrillaConLetra& grilla);

// The main window's dontlogcheckchanges: true while it loads its controls.
void fijar_dontlogcheckchanges(bool cargando);
bool dontlogcheckchanges();

}  // namespace General_Functions
