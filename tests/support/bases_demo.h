#pragma once
// A fresh working folder holding the two shipped install databases as the program's own
// "Brisolvek.zvqadb" and "clientes.zvqa"; the customer database brought up to date by the
// start-up's schema upgrade unless the test asks for the bare seed.
#include <QString>

#include "support/carpeta_temporal.h"

class BasesDemo : public CarpetaTemporal {
public:
    enum class Clientes { Actualizada, Semilla };
    explicit BasesDemo(Clientes clientes = Clientes::Actualizada);

    // The shipped seeds.
    static QString semilla_listas();
    static QString semilla_clientes();
};
