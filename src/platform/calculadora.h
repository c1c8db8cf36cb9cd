#pragma once
// The desktop's calculator, started on its own: nothing waits for it and it outlives the
// program. The first calculator program found on the search path is used.
#include <QString>
#include <QStringList>
#include <functional>

namespace Calculadora {

// Calculator programs looked for, in order.
QStringList programas();

// Starts the calculator detached. False when none is installed or it could not start.
bool iniciar();

// What starts a program detached (tests record the call); an empty function restores
// the real start.
using Lanzador = std::function<bool(const QString& programa)>;
void fijar_lanzador(Lanzador lanzador);
// Where a program is found (tests answer for the search path); empty restores the real search.
using Buscador = std::function<QString(const QString& programa)>;
void fijar_buscador(Buscador buscador);

}  // namespace Calculadora
