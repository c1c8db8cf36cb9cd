#pragma once
// Margin and discount formulas: chains of percentages such as "10+5" (a margin of 10 %
// and 5 % more on top, 15.5 in all) or "20+10" (a discount of 20 % and 10 % more off the
// discounted price). In a discount chain "+" adds a further discount and "-" takes one back.
// The decimal separator may be "," or "."; the empty text is worth 0.
#include <QString>

namespace Tab_Listas {

inline const QString kTipoGanancia = QStringLiteral("ganancia");
inline const QString kTipoDescuento = QStringLiteral("descuento");

// True when the formula evaluates as an arithmetic expression to anything other than
// -1000 (the value that marks an invalid formula, so "-1000" itself is refused).
bool validar_formula(const QString& formula);

// The compound percentage of the chain: "10+5" gives 15.5 as a margin ("ganancia", exact
// and case-sensitive) and 14.5 as a discount (any other tipo). A formula that does not
// evaluate gives 0, and so does one beginning with "-".
double calcular_porcentaje_compuesto(const QString& formula, const QString& tipo);

// Why a margin or discount formula (tipo kTipoGanancia or kTipoDescuento) cannot be stored
// as a rule, ending a sentence ("es un número negativo"), or "" when it can: its numbers read
// as its box reads them ("12.5" is 12,5), and once compounded a discount goes from 0 to 100
// and a margin is not below 0, as the panel prices them. On "" `formula` holds the chain in
// the box's form. An empty formula is worth 0.
QString motivo_formula_regla(QString& formula, const QString& tipo);

// The expression a chain becomes before it is evaluated ("+" at the start dropped).
QString expresion_porcentaje_compuesto(const QString& formula, bool esGanancia);

}  // namespace Tab_Listas
