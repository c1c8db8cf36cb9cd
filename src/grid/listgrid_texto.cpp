/*
 * Turns cell text into numbers, booleans and dates, and upper-cases text into a caller's buffer.
 * rVal cleans its input and passes what is left to convertir_numero, which sends "&H" and "&O"
 * texts to entero_en_base and the rest to decimal. leer_booleano falls back on convertir_numero
 * when no word matches. These readers answer nullopt for unreadable text, while rVal turns that
 * into 0. Separators, boolean words and date order are asked of Regional during the call, so the
 * same text can read differently under other settings.
 */
#include "grid/listgrid_texto.h"

#include <QDate>
#include <array>
#include <charconv>
#include <cmath>

#include "core/regional.h"

namespace ListGridTexto {
namespace {

// Derived from the decimal separator, not read from the settings, so the two always differ and
// decimal can tell them apart.
QChar separador_miles() {
    return Regional::separador_decimal() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

std::optional<double> entero_en_base(QStringView cifras, int base) {
    // The value builds up in a double, so long inputs don't overflow, though digits beyond 53 bits
    // are rounded. No sign is applied: "FF" in base 16 gives 15 * 16 + 15 = 255.
    if (cifras.isEmpty() || cifras.size() > 22) return std::nullopt;
    double valor = 0;
    for (QChar c : cifras) {
        int d = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) d = c.unicode() - 'A' + 10;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) d = c.unicode() - 'a' + 10;
        if (d < 0 || d >= base) return std::nullopt;
        valor = valor * base + d;
    }
    return valor;
}

// A decimal number under the given separators: [-]digits with grouping, one decimal
// separator, an optional exponent. Grouping separators are accepted in the whole part.
std::optional<double> decimal(QStringView t, QChar decimalSep, QChar milesSep) {
    std::array<char, 80> buf{};
    std::size_t n = 0;
    int i = 0;
    const int largo = t.size();
    auto poner = [&](char c) {
        // At most 79 characters are stored; a longer number is refused, not cut short.
        if (n + 1 >= buf.size()) return false;
        buf[n++] = c;
        return true;
    };
    if (i < largo && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        // A leading "+" is skipped but not copied, because from_chars accepts only a minus there.
        if (t[i] == QLatin1Char('-') && !poner('-')) return std::nullopt;
        ++i;
    }
    bool cifras = false;
    bool punto = false;
    for (; i < largo; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (!poner(static_cast<char>(c.unicode()))) return std::nullopt;
            cifras = true;
        } else if (c == decimalSep && !punto) {
            if (!poner('.')) return std::nullopt;
            punto = true;
        } else if (c == milesSep && !punto) {
            // Grouping is dropped without checking group sizes. With "," as decimal separator,
            // "1.234,5" becomes "1234.5"; "1,234.5" stops at the point, which follows the decimal
            // separator, and ends as nullopt.
            continue;
        } else {
            break;
        }
    }
    if (!cifras) return std::nullopt;
    if (i < largo && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        if (!poner('e')) return std::nullopt;
        ++i;
        if (i < largo && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            if (!poner(static_cast<char>(t[i].unicode()))) return std::nullopt;
            ++i;
        }
        bool exponente = false;
        for (; i < largo && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            if (!poner(static_cast<char>(t[i].unicode()))) return std::nullopt;
            exponente = true;
        }
        if (!exponente) return std::nullopt;
    }
    if (i != largo) return std::nullopt;
    double valor = 0;
    const auto r = std::from_chars(buf.data(), buf.data() + n, valor);
    // Values out of a double's range are refused too, so callers never receive an infinity.
    if (r.ec != std::errc() || r.ptr != buf.data() + n || !std::isfinite(valor)) return std::nullopt;
    return valor;
}

bool blanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

void mayusculas(QStringView texto, QString& destino) {
    // Each UTF-16 unit yields exactly one, so the size is final here; a letter whose upper case
    // needs two characters, such as "ß", stays unchanged.
    destino.resize(texto.size());
    QChar* d = destino.data();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        d[i] = c.unicode() < 128 ? QChar(c.unicode() >= 'a' && c.unicode() <= 'z' ? c.unicode() - 32 : c.unicode())
                                 : c.toUpper();
    }
}

std::optional<double> convertir_numero(QStringView texto) {
    QStringView t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A bare "&H" is too short for this branch and goes to decimal, which rejects the "&".
    if (t.size() > 2 && t[0] == QLatin1Char('&')) {
        const QChar prefijo = t[1].toUpper();
        if (prefijo == QLatin1Char('H')) return entero_en_base(t.mid(2), 16);
        if (prefijo == QLatin1Char('O')) return entero_en_base(t.mid(2), 8);
    }
    return decimal(t, Regional::separador_decimal(), separador_miles());
}

std::optional<bool> leer_booleano(QStringView texto) {
    const QStringView t = texto.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(Regional::formatos().verdadero, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        t.compare(Regional::formatos().falso, Qt::CaseInsensitive) == 0)
        return false;
    // Words are tried first; a text that is neither word nor number stays nullopt, distinct from
    // false.
    if (const auto n = convertir_numero(t)) return *n != 0;
    return std::nullopt;
}

double rVal(QStringView texto) {
    qsizetype ini = 0;
    qsizetype fin = texto.size();
    while (ini < fin && blanco(texto[ini])) ++ini;
    while (fin > ini && blanco(texto[fin - 1])) --fin;
    if (ini == fin) return 0;
    const QStringView s = texto.mid(ini, fin - ini);

    std::array<char16_t, 96> n{};
    qsizetype largo = 0;
    qsizetype i = 0;
    bool hex = false;
    auto mayus = [](QChar c) { return c.unicode() < 128 && c.unicode() >= 'a' && c.unicode() <= 'z' ? QChar(c.unicode() - 32) : c; };
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar p = mayus(s[1]);
        if (p == QLatin1Char('H') || p == QLatin1Char('O')) {
            n[largo++] = u'&';
            n[largo++] = p.unicode();
            hex = p == QLatin1Char('H');
            i = 2;
        }
    }
    for (; i < s.size(); ++i) {
        const QChar c = mayus(s[i]);
        const char16_t u = c.unicode();
        const bool conservar = (u >= '0' && u <= '9') || u == 'E' || u == ',' || u == '-' || u == '.' ||
                               (hex && u >= 'A' && u <= 'F');
        if (conservar) {
            // Overflowing the buffer answers 0, since a truncated number would be a wrong value.
            if (largo >= static_cast<qsizetype>(n.size())) return 0;
            n[largo++] = u;
        } else if (u == '$' || u == 163 || u == ' ' || u == '/') {
            continue;
        } else {
            break;
        }
    }
    // Nothing numeric came before the first rejected character, so the whole trimmed text is tried
    // as a boolean: "true" gives -1, "false" or a lone "$" gives 0.
    if (largo == 0) {
        const auto b = leer_booleano(s);
        return b && *b ? -1.0 : 0.0;
    }
    const QStringView numero(n.data(), largo);
    const auto v = convertir_numero(numero);
    if (v && *v != 0) return *v;
    // The retry runs only when the first reading failed or gave 0. With "." as decimal separator,
    // "1.234.567" fails at its second point; as "1,234,567" the commas are grouping and it reads
    // 1234567.
    if (!numero.contains(QLatin1Char('.'))) return v.value_or(0);
    std::array<char16_t, 96> otro = n;
    for (qsizetype k = 0; k < largo; ++k)
        if (otro[k] == u'.') otro[k] = u',';
    return convertir_numero(QStringView(otro.data(), largo)).value_or(0);
}

std::optional<double> leer_fecha(QStringView texto) {
    const QStringView t = texto.trimmed();
    if (t.isEmpty() || t.size() > 40) return std::nullopt;
    // Date part: three numbers separated by "/", "-" or "."; an optional time after a space.
    int partes[3] = {0, 0, 0};
    // Digits are counted apart from the values because the count, not the value, tells a
    // year-first date and a short year.
    int cifras[3] = {0, 0, 0};
    int k = 0;
    qsizetype i = 0;
    QChar separador;
    for (; i < t.size() && k < 3; ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            // Four digits at most per part, which also keeps the int from overflowing.
            if (cifras[k] >= 4) return std::nullopt;
            partes[k] = partes[k] * 10 + (c.unicode() - '0');
            ++cifras[k];
        } else if ((c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) && k < 2 && cifras[k] > 0) {
            // Both separators must match, so "1/2-2024" is refused.
            if (!separador.isNull() && c != separador) return std::nullopt;
            separador = c;
            ++k;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('T')) {
            break;
        } else {
            return std::nullopt;
        }
    }
    if (k != 2 || cifras[2] == 0) return std::nullopt;
    int dia, mes, anio;
    if (cifras[0] == 4) {  // year first (ISO)
        anio = partes[0], mes = partes[1], dia = partes[2];
    } else {
        const QString& formato = Regional::formatos().fecha_corta;
        // With "dd/MM/yyyy", "3/4/25" is 3 April 2025; with "M/d/yyyy" it is 4 March 2025.
        const bool mesPrimero = formato.indexOf(QLatin1Char('M')) < formato.indexOf(QLatin1Char('d'));
        dia = mesPrimero ? partes[1] : partes[0];
        mes = mesPrimero ? partes[0] : partes[1];
        anio = partes[2];
        // Years of one or two digits pivot at 30: "29" becomes 2029 and "30" becomes 1930.
        if (cifras[2] <= 2) anio += anio < 30 ? 2000 : 1900;
        else if (cifras[2] == 3) return std::nullopt;
    }
    const QDate fecha(anio, mes, dia);
    // Rejects impossible days and months, such as 31 February, which the digit checks let through.
    if (!fecha.isValid()) return std::nullopt;
    double fraccion = 0;
    // Empty when the date ended the text; the fraction then stays 0, meaning midnight.
    const QStringView resto = t.mid(i).trimmed();
    if (!resto.isEmpty()) {
        const QStringList piezas = resto.toString().split(QLatin1Char(':'));
        if (piezas.size() < 2 || piezas.size() > 3) return std::nullopt;
        int valores[3] = {0, 0, 0};
        for (int p = 0; p < piezas.size(); ++p) {
            bool ok = false;
            valores[p] = piezas[p].toInt(&ok);
            if (!ok || valores[p] < 0) return std::nullopt;
        }
        if (valores[0] > 23 || valores[1] > 59 || valores[2] > 59) return std::nullopt;
        // Seconds of the day over 86400: 6:00 gives 21600 / 86400 = 0.25.
        fraccion = (valores[0] * 3600 + valores[1] * 60 + valores[2]) / 86400.0;
    }
    // Day 0 of the count, so 1 January 1900 is 2; earlier dates count negative.
    static const QDate origen(1899, 12, 30);
    return static_cast<double>(origen.daysTo(fecha)) + fraccion;
}

}  // namespace ListGridTexto
