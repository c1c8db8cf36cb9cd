#pragma once
// The table of a data report: the rows of its translated table statement read once, forward,
// straight from the engine, counted as they are read, and put in the grid in one block.
// Widget-free but for the grid it fills; the "Reportes" tab calls it.
#include <QString>

#include "core/traduccion_jet.h"

class ListGrid;

namespace Reportes {

// Runs `consulta` read-only on `base` over the shared connection, then empties `grilla`
// (columns too, painting suspended; the caller resumes it) and gives it one column per
// field, named as the field, right-aligned; a field named in `totales` (between ";") is a
// totals column with the caption "Total: " and, when it holds money in any row, two
// decimals. One row per result row, each value as texto_reporte gives it, a whole number in
// a column that holds money anywhere as money too. A result of one row whose first field is
// Null has no rows. Answers the rows added. Throws as the database layer does, before the
// grid is touched when the statement cannot run.
int llenar_tabla(ListGrid& grilla, const QString& base, const Traduccion_Jet::Sentencia& consulta, const QString& totales);

}  // namespace Reportes
