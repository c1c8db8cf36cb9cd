#pragma once
// The arithmetic the margin and discount formulas are evaluated with, and nothing more:
// decimal numbers ("10", "10.5", "10.", ".5"), the operators + - * / with the usual
// precedence and left-to-right evaluation, unary + and -, parentheses and blanks, all in
// double precision. Anything else (letters, other signs, "++" or "--" written together, a
// dangling operator, an empty operand) does not evaluate. A text holding only blanks is
// worth 0. A result that is not a finite number (a division by zero) does not evaluate
// either, so no formula can turn a price into an infinity.
#include <QStringView>
#include <optional>

namespace Tab_Listas {

// The value of the expression, or nothing when it does not evaluate.
std::optional<double> evaluar_expresion(QStringView expresion);

}  // namespace Tab_Listas
