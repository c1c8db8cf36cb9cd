#pragma once
// What the log viewer makes of the log file: its entries, the kind of each entry (by the
// tag it holds and the kinds the user ticked), the row shown for it, and the detail text.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace FrmLogFilas {

// One kind of entry, in the order entries are tested: its filter box caption, the tag
// searched in the entry, the word of the "Tipo" column, the text colour (0xBBGGRR) and
// the row picture of ImageList_log.
struct Clase {
    const char* caption;
    const char* etiqueta;
    const char* tipo;
    int color;
    int imagen;
};
inline constexpr int kClases = 6;
const std::array<Clase, kClases>& clases();

// The log text as entries, in file order: an entry ends at a line end or at a comma
// (which is why the log stores commas as ";;").
QStringList entradas(const QString& contenido);

// The row an entry shows: its date, kind word and message as the row's cells, with its
// colour and picture.
struct Fila {
    QStringList celdas;
    int color;
    int imagen;
};
// Nothing for an empty entry, one without a date, one too short to hold a message, or
// one whose own tag (the one after its date) is of no ticked kind.
std::optional<Fila> fila(const QString& entrada, const std::array<bool, kClases>& marcadas);

// Widths in pixels of the three columns in a grid `visible` pixels wide: the date and the
// kind as wide as their texts (`fecha`, `tipo`) plus a margin of `margen` each side, the
// message the rest, never narrower than the date column (the grid then scrolls).
struct Anchos {
    int fecha;
    int tipo;
    int mensaje;
};
Anchos anchos_columnas(int visible, int fecha, int tipo, int margen);

// The detail of a web-service exchange laid out one tag per line.
QString detalle_xml(const QString& mensaje);

}  // namespace FrmLogFilas
