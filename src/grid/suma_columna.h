#pragma once
// A column's total for the grid's totals line: the cells' own texts summed exactly (the texts
// the caller wrote, never the formatted ones shown), so a totals line is the sum of its rows
// to the last digit they carry. A cell that is a number only to the grid's lenient reader
// ("$ 12,50", "&H1F", a boolean word) counts as that number's 15 significant digits; a sum
// beyond what an exact figure holds falls back to the binary sum, shown at 15 digits.
#include <QString>
#include <QStringView>

#include "core/decimal_exacto.h"

class SumaColumna {
public:
    void sumar(QStringView texto) { agregar(texto, false); }
    void restar(QStringView texto) { agregar(texto, true); }

    // The total as plain number text (regional separator, no grouping, no trailing zeros).
    QString texto() const;
    // The total as a double, for callers that compare it or count with it.
    double valor() const;
    // The exact total; nothing when a cell or the sum passed what an exact figure holds.
    std::optional<Numeros::Importe> exacta() const;

private:
    void agregar(QStringView texto, bool restando);
    Numeros::Importe exacta_;
    double doble_ = 0;
    bool inexacta_ = false;
};
