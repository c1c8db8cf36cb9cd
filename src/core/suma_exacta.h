#pragma once
// The sums the database forms, exact: `sum(x)` and `total(x)` of every connection add each
// value as the decimal it stands for (a whole number as it is, a number with decimals as the
// shortest text that reads back as its double, which is what the program stored, a text as
// the number it spells or its leading number, else 0), with the engine's meaning otherwise:
// Nulls are skipped; the sum of no rows is Null, their total 0.0. Both serve as window
// functions too.
//
// What a sum answers, so that every reader gets the exact figure:
// - a whole number when every value was one (sum only), as the engine does;
// - a number with decimals when its double reads back as the exact sum the way the program
//   reads a figure (Numeros::Importe::de_double_completo), or when a value carried digits past
//   the twelfth decimal (binary noise of a division: no exact figure to keep);
// - otherwise the exact sum as decimal-point text ("10999999999999999.89"), which
//   `cifra_de_texto` recognises;
// - a value beyond what an exact figure holds (10^26, infinities) makes the sum the engine's
//   binary one.
#include <QByteArrayView>
#include <QVariant>
#include <optional>

#include "core/decimal_exacto.h"

struct sqlite3;

namespace Suma_Exacta {

// Installs sum(x) and total(x) on a connection in place of the engine's. False when the
// engine refused one.
bool registrar(sqlite3* conexion);

// The figure of a text that a sum answered: an exact decimal in the form texto_punto writes
// that no double read as the program reads one holds. Nothing for any other text (a
// supplier's code, a number a double holds).
std::optional<Numeros::Importe> cifra_de_texto(QByteArrayView utf8);
// The same of a value a statement answered: nothing unless it is such a text.
std::optional<Numeros::Importe> suma_en_texto(const QVariant& valor);

// A sum's value, or a stored figure, as its exact figure: a whole number, a number with
// decimals as de_double_completo reads it, a text as it spells (decimal point, else the
// regional form); nothing for Null or a text that is no number.
std::optional<Numeros::Importe> cifra(const QVariant& valor);
// The same as an amount of four decimals (further ones half away from zero); nothing also
// beyond what an amount holds.
std::optional<Numeros::Decimal> decimal(const QVariant& valor);

}  // namespace Suma_Exacta
