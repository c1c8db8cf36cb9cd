#pragma once
// Prices tried on the article panel: the unit list price of a typed list price, and the
// offer to keep an edited margin and discount as a rule of the article or of its group in
// Brisolvek_descuentos. Without widgets: the panel hands its texts in, the questions go
// through the dialog service, every value is bound.
#include <QList>
#include <QString>

#include "pricelists/reglas_precio.h"

namespace Tab_Listas {

// The list price of one unit for a typed list price: the price divided by the units per
// price stored for the supplier and code (plain number text); the typed text itself when
// there are none, they are 0 or not a number, the price is not a number, or the lookup fails.
QString precio_lista_unidad(const QString& precio_lista, const QString& proveedor, const QString& codigo);

// What the save offers, by the article's group and code.
enum class AccionGuardado { NoHacerNada, SoloGrupo, SoloArticulo, ArticuloYGrupo };
AccionGuardado accion_guardado(const QString& grupo, const QString& codigo);

// The article and the formulas the panel shows when it is about to load another one.
struct EdicionArticulo {
    QString proveedor;    // panel field 8
    QString grupo;        // panel field 0
    QString codigo;       // panel field 1
    QString descripcion;  // panel field 3
    QString ganancia;     // TextBox_Ganancia, as typed
    QString descuento;    // TextBox_Descuento, as typed
};

// The first lines of the questions: which formula changed against the rules in force.
QString nota_cambio(const EdicionArticulo& edicion, const QString& ganancia_regla, const QString& descuento_regla);
// The group note from the number of list articles of the group.
QString nota_grupo(const QString& cantidad, const QString& grupo);

// What was stored.
enum class ReglaGuardada { Ninguna, Grupo, Articulo };

// Asks (title "Valores de Ganancia y Descuento modificados") and, by the answers, inserts
// or updates the group rule or the article rule (deletable), logging what was done.
// `reglas` are the rows of the rules grid in force; formulas that are the ones these rules
// give the article (an empty change note) ask nothing and store nothing. A failed statement has shown its own
// message; the answer then is still the rule that was meant.
ReglaGuardada salvar_ganancia_descuento(const EdicionArticulo& edicion, const QList<FilaRegla>& reglas);

}  // namespace Tab_Listas
