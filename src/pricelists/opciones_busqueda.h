#pragma once
// The search settings: each option of the article search, the configuration key it is
// stored under, the pair of pictures that shows its state, and the list that three of
// them carry. The search settings dialog shows them; the search and the main window read
// the keys from the configuration store.
#include <QList>
#include <QString>
#include <optional>

namespace Opciones_Busqueda {

struct Lista {
    const char* nombre;       // objectName of the list
    const char* items_fijos;  // its items, comma-separated
    const char* clave;        // the key its text is stored under
    bool guarda_al_elegir;    // whether choosing an item stores it at once
};

struct Opcion {
    const char* casilla;      // objectName of the check box
    QString titulo;           // its caption
    const char* clave;        // the key its state is stored under ("1" checked, "0" not)
    const char* imagen;       // objectName of the picture beside it
    int imagen_marcada;       // picture shown while checked (from 1)
    int imagen_sin_marcar;    // picture shown while unchecked
    int lista;                // index into listas(), -1 when it has none
};

// In the order the dialog loads them.
const QList<Lista>& listas();
const QList<Opcion>& opciones();

// The state a stored value gives a check box: true checked, false unchecked, nothing
// when the value is no whole number a box can take (the box then keeps its state).
std::optional<bool> estado_guardado(const QString& valor);

}  // namespace Opciones_Busqueda
