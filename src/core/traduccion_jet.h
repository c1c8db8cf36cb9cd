#pragma once
// Statements written for the original engine (the report definitions shipped with the
// price lists) turned into SQLite statements of the same meaning:
//   - "a & b" joins texts, a Null counting as empty, below "+ -" and above comparisons;
//   - IIF(c, a, b); "text" string literals; #m/d/yyyy [h:mm[:ss]]# dates as ISO texts;
//   - TOP n, also in one branch of a UNION or in a sub-select;
//   - CDbl, CLng, Left, Right, Mid, Trim, Format, DateDiff and Date() (Funciones_Jet).
// Any other form is refused rather than guessed. Placeholders named by the caller become
// bound parameters, never pasted: bare, one "?"; inside a quoted literal, the literal is
// joined with the parameter. Only one SELECT is accepted.
#include <QList>
#include <QString>
#include <memory>

#include "core/db_functions.h"

namespace Traduccion_Jet {

// A placeholder (matched with exact case) and the value bound in its place.
struct Marcador {
    QString nombre;
    QString valor;
};

// A translated statement with the values of its "?" in order.
struct Sentencia {
    QString sql;
    DB_Functions::Parametros parametros;
    bool operator==(const Sentencia&) const = default;
};

inline const QString kOrigen = QStringLiteral("Traducción de consultas");

// The deepest nesting of parentheses a statement may have. The translation walks a statement
// level by level, and the database's own parser gives up at a depth below this one: a deeper
// statement is refused as it is read, with what it has too many of.
inline constexpr int kParentesisAnidados = 100;

// How a comparison of a column's day with constant days is read: also through the range of
// the column's day key (Funciones_Jet::clave_dia_sql), so that an index on that key reads only
// the period's rows, or as written, in one pass over the rows (cheaper when the period holds
// most of them). The rows are the same either way.
enum class Periodos { PorClaveDelDia, EnUnaPasada };

// Throws DB_Functions::ErrorBaseDatos (kBaseDeDatos) naming the form it refused.
Sentencia traducir(const QString& consulta, const QList<Marcador>& marcadores = {}, Periodos periodos = Periodos::PorClaveDelDia);

// Opens the selected database on `conexion` with writes refused for the connection's life,
// and the statement on `consulta`. Throws as the database layer does.
void abrir_solo_lectura(DB_Functions::Conexion& conexion, DB_Functions::Consulta& consulta, const QString& selector,
                        const Sentencia& sentencia);
// The same with the statement read forward once, straight from the engine (kept prepared by
// the connection while it stays open, when it can).
std::unique_ptr<DB_Functions::SentenciaSqlite> leer_solo_lectura(DB_Functions::Conexion& conexion, const QString& selector,
                                                                 const Sentencia& sentencia);

}  // namespace Traduccion_Jet
