#pragma once
// The shared grid loader: the one procedure that fills the main window's list grids from
// a query. Every grid that shows rows of a query goes through it, so all of them share
// one frame: the busy state, the query log, suspended painting while rows are added, the
// grid-font rule, and one error message for every failure.
//
// Grids it knows (by objectName, compared exactly), and what it does with each:
//
//   "DataGridViewListas"       only empties the results grid and suspends its painting;
//                              the article search fills it and resumes painting.
//   "DataGridViewNovedades"    news: `sql` runs on the lists database; fields 0 to 6
//                              (id, Proveedor, TipodeNovedad, Codigo, Grupo, Descripción,
//                              Marca) become cells 0 to 6, cell 7 is "+". An empty `sql`
//                              leaves the grid empty with its painting suspended.
//   "DataGridViewProveedores"  the margin and discount rules: first (only when `sql` is
//                              empty) every supplier of the lists without any rule gets
//                              its whole-list rule; then the grid is filled from the rules
//                              table by the loader's own query (`sql` is never run).
//   "DataGridViewPedidos"      orders: `sql` runs on the customer database and gives ID,
//                              Proveedor, Grupo, Codigo, Descripcion, Marca, Precio,
//                              Descuento, Cantidad, total, Fecha, Estado, unidaddemedida;
//                              the state is coloured, rows with a quantity are ticked.
//   "DataGridViewControl"      price control's sentinels: `sql` runs on the customer
//                              database; its rows are handed to the fill function that the
//                              price control registers (registrar_llenado_control). While
//                              none is registered the grid stays empty.
//
// The grid's columns are its tab's business; the loader only adds rows. A name the
// loader does not know, or a known name whose grid the window does not hold (yet), only
// switches the busy state on and off.
//
// A failure shows "ER GR001: ..." (title "Error al intentar cargar las Grillas."), logs
// "ER GR001 - ..." (kind "E") and ends the busy state; the rows added so far stay. Once
// rows are being read, a failing step is skipped and the load goes on.
#include <QString>
#include <functional>

#include "core/db_functions.h"

class ListGrid;
class QWidget;

namespace Tab_Listas {

inline const QString kGrillaListas = QStringLiteral("DataGridViewListas");
inline const QString kGrillaNovedades = QStringLiteral("DataGridViewNovedades");
inline const QString kGrillaProveedores = QStringLiteral("DataGridViewProveedores");
inline const QString kGrillaPedidos = QStringLiteral("DataGridViewPedidos");
inline const QString kGrillaControl = QStringLiteral("DataGridViewControl");

inline const QString kTituloErrorGrillas = QStringLiteral("Error al intentar cargar las Grillas.");
inline const QString kMensajeErrorGrillas =
    QStringLiteral("ER GR001: Se produjo un error al cargar la información en las Grillas. Cierre Brisolvek e intente nuevamente.");
inline const QString kLeyendaControl = QStringLiteral(
    "Negro = control de precio OK || Rojo = su artículo no es el más barato || Gris = faltan definir artículos para comparar.");

// Fills `nombre_grilla`, a grid found by objectName among the children of `ventana` (the
// main window, or any widget that holds grids of those names), from `sql`.
void cargar_grilla(QWidget& ventana, const QString& sql, const QString& nombre_grilla);
// The same with values bound to the placeholders of `sql` (the news filter's supplier, the
// price-control search's words and dollar rate).
void cargar_grilla(QWidget& ventana, const QString& sql, const QString& nombre_grilla, const DB_Functions::Parametros& valores);

// The sentinel grid's rows. Gets the emptied grid (painting suspended) and every row of the
// price-control query (fields: ID, group, supplier, code, stored description, cost before
// discount, list description, units, repeated codes, kind "C"/"T"); adds the rows with
// their colours and pictures and answers the list of rows left out for a repeated code
// (each "  supplier - code - description" CR LF), "" when none. A failure it throws is the
// loader's failure.
using LlenadoControl = std::function<QString(ListGrid& grilla, const DB_Functions::Filas& filas)>;
void registrar_llenado_control(LlenadoControl llenado);

}  // namespace Tab_Listas
