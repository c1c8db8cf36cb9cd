#pragma once
// Reading numbers, dates and booleans from cell texts the way the grid does everywhere.
#include <QString>
#include <QStringView>
#include <optional>

namespace ListGridTexto {

// The grid's number reader: upper-cased and trimmed; "$", "£", spaces and "/" skipped;
// digits, "E", ",", "-" and "." kept up to the first other character (hex letters after
// "&H"); read under the regional separators, retried with "." as ","; empty keeps -1 for
// the boolean true text and 0 otherwise. Never fails: anything unreadable answers 0.
double rVal(QStringView texto);

// The regional text-to-number conversion (decimal and grouping separators, "&H"/"&O",
// an "E" exponent); nullopt when the text is no number.
std::optional<double> convertir_numero(QStringView texto);

// The text as a boolean: true/false words (regional or English) and numbers (not 0 = true).
std::optional<bool> leer_booleano(QStringView texto);

// The text as a date and time (days since 30/12/1899, the fraction the time of day),
// in the regional short-date order; nullopt when it is no date.
std::optional<double> leer_fecha(QStringView texto);

// Upper case, character by character, into a buffer reused between calls.
void mayusculas(QStringView texto, QString& destino);

}  // namespace ListGridTexto
