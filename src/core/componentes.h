#pragma once
// The files and run-time parts the program needs besides itself.
//
// Component files are looked for in the shipped folder and the working folder; a
// missing one is fetched from the maker's server ("/brisolvek_dll/" + name) into the
// working folder, over https only. Nothing is registered on this platform.
#include <QString>
#include <QList>

namespace Internet_functions {

// Makes sure the component file archivo is present; every outcome is only logged.
void descargar_dll(const QString& archivo);

// The run-time parts the program loads and cannot run without, checked at start in
// place of registered controls: the SQLite driver of Qt SQL ("QSQLITE") and the
// windowing platform plugin ("platforms/" and its name), each with whether it is there.
struct ComponenteEjecucion {
    QString nombre;
    bool disponible = false;
};
QList<ComponenteEjecucion> componentes_ejecucion();

}  // namespace Internet_functions
