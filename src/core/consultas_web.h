#pragma once
// The database values the web client sends to the maker's server.
#include <QList>
#include <QPair>
#include <QString>

namespace Internet_functions {

// The shop name the lists database was prepared for (its parameter CLIENTE); "" when
// the parameter is missing or the database cannot be read (the database layer logs it).
QString nombre_comercio_listas();

// The usage counts of the customer database, as (label, count) in the query's order:
// Pedidos, Unidades, Facturas, Descuentos, Clientes, Centinelas, Favoritos,
// Comentarios, Testigos. Empty when the query fails.
QList<QPair<QString, QString>> conteos_funcionalidades();

}  // namespace Internet_functions
