#pragma once
// The decisions behind each cell of a spreadsheet export, kept apart from the writer:
// the number a value is or stands for, the style a grid row gives its text cells, the
// value of a report grid cell, and the shop lines of the title block.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Export_Excel {

// The source an export's errors name.
inline const QString kOrigen = QStringLiteral("export_excel");

// The number a value is: a value of a numeric type (as the database engine gives a stored
// figure); nothing for a text, whatever it looks like, or a Null value.
std::optional<double> numero_de_tipo(const QVariant& valor);

// The number a value of a figure column stands for: a number, or a text that the regional
// number test accepts ("12,5", "007"); nothing for letters, an empty text or a Null value.
// Only for columns that hold figures: a text column's value is written as its text.
std::optional<double> valor_numerico(const QVariant& valor);

// The text a non-numeric value is written as ("" for a Null value).
QString texto_celda(const QVariant& valor);

// The pieces a cell text is written in, so that every reader gets the text given. A workbook
// reader turns "_x" with four hexadecimal digits and "_" ("_x000D_", "_x0041_", "_x005F_") into
// the character it names, within one piece of text; some readers do, some do not, so the text
// is cut right after the "_" that starts each such run of seven characters: no piece holds one,
// and the pieces together are the text. One piece, the text itself, for a text that holds none.
QStringList tramos_sin_escape(const QString& texto);

// Colour and weight of a grid row's text cells, from the formatting of its column 1.
struct Estilo {
    QString color;    // "Blue" or empty
    QString negrita;  // "Yes" or empty
    bool operator==(const Estilo&) const = default;
};
Estilo estilo_fila_grilla(bool negrita, int color);

// A cell of the report grid: its number (decimal comma or point, an empty cell is 0),
// rounded to two decimals with an exact half going to the even neighbour; nothing when
// the text is no number.
std::optional<double> numero_reporte(const QString& texto);

// The shop lines of the title block: each "|" starts a new line of the same cell.
QString lineas_tienda(const QString& identificacion);

// The footer's invitation line, naming the configured web address.
QString linea_invitacion();

}  // namespace Export_Excel
