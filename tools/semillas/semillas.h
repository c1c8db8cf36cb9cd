#pragma once
// Writes the two install databases (layout in ESQUEMA.md beside this file). The same
// arguments always give the same bytes. A failure throws std::runtime_error.
#include <QString>
#include <string>
#include <vector>

namespace Semillas {

inline constexpr qint64 kArticulosDemo = 3000;

// Texts to put into every text a lists file brings (bytes as they are, any of them).
using TextosAgregados = std::vector<std::string>;

// The lists database: every lists table, `articulos` articles spread over the demo suppliers,
// the previous list, the news between both, and the lists parameters. With `agregados`,
// each supplier name, group, description, brand, unit and remark, and each report's name,
// description and chart title, ends with one of them in turn (a supplier's name the same
// wherever it stands), so that a file can bring any character a supplier's or a client's
// data may hold.
void generar_listas(const QString& ruta, qint64 articulos = kArticulosDemo, const TextosAgregados& agregados = {});

// The texts of a file of one text per line, each written as the hex digits of its bytes.
TextosAgregados leer_textos_agregados(const QString& ruta);

// The customer database of a new installation: the four base tables, empty, in the early
// layout that the start-up's schema upgrade completes.
void generar_clientes(const QString& ruta);

}  // namespace Semillas
