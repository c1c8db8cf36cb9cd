#pragma once
// The user's decimal separator, and amounts turned into the decimal-point form that
// SQL text and formulas need.
#include <QString>
#include <QVariant>

#include "core/numeros.h"

namespace General_Functions {

// "." when ten thirds written under the regional settings hold a full stop, else ",".
QString separador_decimal();

// valor with a decimal point: "0" for an empty value (null or ""); a number is first
// written under the regional settings; then every "," becomes "." (grouping points stay).
QString punto_decimal(const QVariant& valor);

// Whether the text as a whole is a number under the regional settings.
using Numeros::es_numerico;

}  // namespace General_Functions
