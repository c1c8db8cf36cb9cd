#pragma once
// Writes the two install databases (layout in ESQUEMA.md beside this file). The same
// arguments always give the same bytes. A failure throws std::runtime_error.
#include <QString>

namespace Semillas {

inline constexpr qint64 kArticulosDemo = 3000;

// The lists database: every lists table, `articulos` articles spread over the demo suppliers,
// the previous list, the news between both, and the lists parameters.
void generar_listas(const QString& ruta, qint64 articulos = kArticulosDemo);

// The customer database of a new installation: the four base tables, empty, in the early
// layout that the start-up's schema upgrade completes.
void generar_clientes(const QString& ruta);

}  // namespace Semillas
