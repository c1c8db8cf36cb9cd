/*
 * Rebuilds a text one character at a time, a single flag deciding each letter's case: "3ER o'NEIL"
 * comes out as "3er O'neil".
 */
#include "core/caso_propio.h"

namespace General_Functions {

QString caso_propio(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    bool inicio = true;
    for (const QChar c : texto) {
        if (c.isLetter()) {
            r += inicio ? c.toUpper() : c.toLower();
            inicio = false;
        } else {
            r += c;
            inicio = !(c.isDigit() || c == QLatin1Char('\''));
        }
    }
    return r;
}

}  // namespace General_Functions
