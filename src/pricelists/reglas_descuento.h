#pragma once
// The margin and discount rules table "Brisolvek_descuentos" of the customer database, as
// the rules box reads and writes it: one rule per supplier, group and article text, its
// discount and margin kept as formula texts. No widgets here; the box (cuadro_reglas.h)
// calls these. Every supplier, group and article value is bound, never pasted into SQL.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/db_functions.h"
#include "pricelists/reglas_precio.h"

namespace Reglas_Descuento {

inline const QString kTabla = QStringLiteral("Brisolvek_descuentos");

// The groups of a supplier's list (bound: the supplier), by name.
QString consulta_grupos();
// The articles ("code - description") of a supplier's group that are not among
// `cantidad_excluidos` bound texts; bound values: supplier, group, then the excluded ones.
QString consulta_articulos(int cantidad_excluidos);
// The article texts of the rows of that supplier and group (exact comparison) that name
// an article, in the order of the rows.
QStringList articulos_con_regla(const QList<Tab_Listas::FilaRegla>& filas, const QString& proveedor, const QString& grupo);

// Whether the table holds the rule (case ignored, an empty column as the empty text).
// A count that cannot be read counts as a rule found, so nothing is added twice.
bool existe_en_tabla(const QString& proveedor, const QString& grupo, const QString& articulo);

// Adds a rule the user made (borrable "true"). False when the statement failed (reported).
bool insertar(const QString& proveedor, const QString& grupo, const QString& articulo, const QString& descuento,
              const QString& ganancia);
// Writes an edited formula: columna 3 the discount, 4 the margin. With an empty
// `articulo` every rule of the supplier and group takes it. False on failure (reported).
bool actualizar(int columna, const QString& valor, const QString& proveedor, const QString& grupo, const QString& articulo);
// Deletes the rule. False on failure (reported).
bool borrar(const QString& proveedor, const QString& grupo, const QString& articulo);

// The rules for groups that the lists no longer hold: one line
// "    Proveedor: " supplier " y Grupo: " group CR LF per rule row, in the order the table
// gives them; rules of suppliers absent from the lists and whole-list rows are left out.
// "" when nothing is to be reported or a query gives no row.
QString informe_descuentos_sin_grupo();

}  // namespace Reglas_Descuento
