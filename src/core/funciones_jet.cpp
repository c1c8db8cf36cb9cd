/*
 * Adds the jet_ functions to a SQLite connection: conversions, text cuts, date formatting and date
 * differences, with the exact sums of Suma_Exacta. Each f_ callback turns its raw arguments into
 * numbers, texts or a Momento, then sets one result or an error that makes the statement fail.
 * Dates are read by leer_momento and written by escribir_momento, which the Qt-facing functions
 * share, so SQL and C++ agree on what a date is. The one piece of shared state set from outside is
 * the clock behind hoy, replaced by fijar_hoy. registrar has to run on a connection before its
 * statements name these functions.
 */
#include "core/funciones_jet.h"

#include <cmath>
#include <limits>
#include <sqlite3.h>

#include "core/numeros.h"
#include "core/regional.h"
#include "core/suma_exacta.h"

namespace Funciones_Jet {
namespace {

// Holds an empty function until fijar_hoy sets one; hoy then falls back to the system date.
std::function<QDate()>& reloj() {
    static std::function<QDate()> r;
    return r;
}

// --- Arguments ---

bool es_nulo(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString texto_de(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Numeros::texto_numero(sqlite3_value_double(v));
    default: {
        // The pointer is taken before the byte count because sqlite3_value_text may convert the
        // value and so change its length. It is null for NULL, which gives an empty text.
        const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return datos ? QString::fromUtf8(datos, sqlite3_value_bytes(v)) : QString();
    }
    }
}

void resultado_texto(sqlite3_context* c, const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, as utf8 is gone when this function
    // returns.
    sqlite3_result_text(c, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultado_error(sqlite3_context* c, const QString& mensaje) {
    const QByteArray utf8 = mensaje.toUtf8();
    sqlite3_result_error(c, utf8.constData(), int(utf8.size()));
}

const QString kNull = QStringLiteral("Uso no válido de Null");
const QString kTipos = QStringLiteral("No coinciden los tipos");

// A number argument: stored numbers as they are, texts in the regional format.
std::optional<double> numero_de(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
        const QString t = texto_de(v);
        // Tested first so that a text that is no number comes back as nullopt, which the callers
        // turn into an SQL error, and not as some number.
        if (!Numeros::es_numerico(t)) return std::nullopt;
        return Numeros::a_numero(t);
    }
    }
}

// A whole-number argument (lengths and positions).
std::optional<qint64> entero_de(sqlite3_value* v) {
    const std::optional<double> n = numero_de(v);
    // Infinity and NaN have no whole-number value, so they are refused before the conversion.
    if (!n || !std::isfinite(*n)) return std::nullopt;
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return qint64(std::nearbyint(*n));
}

// --- Reading dates ---

// A cursor over a date text's bytes.
struct Lectura {
    // p is the next byte to read and fin is one past the last. The bytes are not owned and must
    // outlive the cursor. A reading that fails halfway leaves p where it stopped.
    const char* p;
    const char* fin;

    void recortar() {
        const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (p != fin && blanco(*p)) ++p;
        while (fin != p && blanco(fin[-1])) --fin;
    }
    // Moves on only when the character matches, so a caller can try one character and then another
    // at the same place.
    bool signo(char c) {
        if (p == fin || *p != c) return false;
        ++p;
        return true;
    }
    // From `minimo` to `maximo` digits, no more: a longer run is no field of a date.
    bool digitos(int minimo, int maximo, int& valor) {
        int n = 0;
        valor = 0;
        while (p != fin && *p >= '0' && *p <= '9') {
            if (++n > maximo) return false;
            // Nine digits always fit an int; later ones are consumed but not added. This matters
            // for the fraction of a second, which may be of any length and whose value is not
            // used.
            if (n <= 9) valor = valor * 10 + (*p - '0');
            ++p;
        }
        return n >= minimo;
    }
    // H:mm with optional :ss.
    bool hora(Momento& m) {
        if (!digitos(1, 2, m.hora) || !signo(':') || !digitos(2, 2, m.minuto)) return false;
        // Once the second ":" is read the seconds are required, so "10:30:" fails while "10:30"
        // leaves m.segundo as it was.
        if (signo(':') && !digitos(2, 2, m.segundo)) return false;
        return true;
    }
};

// A text argument's bytes as the engine holds them; numbers are written as texto_de writes them.
QByteArrayView bytes_de(sqlite3_value* v, QByteArray& copia) {
    // The view points either into SQLite's own value or into copia, so the caller must keep copia
    // alive and unchanged while it uses the view.
    const int tipo = sqlite3_value_type(v);
    if (tipo == SQLITE_TEXT || tipo == SQLITE_BLOB) {
        const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return datos ? QByteArrayView(datos, sqlite3_value_bytes(v)) : QByteArrayView();
    }
    copia = texto_de(v).toUtf8();
    return copia;
}

std::optional<Momento> momento_de(sqlite3_value* v) {
    QByteArray copia;
    // The view does not outlive this line: leer_momento copies the fields out as numbers.
    return leer_momento(bytes_de(v, copia));
}

bool es_ascii(QByteArrayView t) {
    for (const char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A date written by a pattern, appended to `salida` (formatear_momento).
void escribir_momento(const Momento& momento, QByteArrayView patron, QByteArray& salida);

// --- Functions ---

void f_cdbl(sqlite3_context* c, int, sqlite3_value** a) {
    // NULL is an error here and in f_clng, whereas the text functions and f_format return NULL for
    // a NULL first argument.
    if (es_nulo(a[0])) return resultado_error(c, kNull);
    const std::optional<double> n = numero_de(a[0]);
    if (!n) return resultado_error(c, kTipos);
    sqlite3_result_double(c, *n);
}

void f_clng(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return resultado_error(c, kNull);
    const std::optional<double> n = numero_de(a[0]);
    if (!n) return resultado_error(c, kTipos);
    const double redondeado = std::nearbyint(*n);  // halves to even
    // The range is tested after rounding, so 2147483647.4 passes and 2147483647.5 overflows.
    // Written as a negation, the test also refuses NaN, for which both comparisons are false.
    if (!(redondeado >= -2147483648.0 && redondeado <= 2147483647.0)) return resultado_error(c, QStringLiteral("Desbordamiento"));
    sqlite3_result_int64(c, qint64(redondeado));
}

// Left, Right and Mid: a negative length or a start below 1 is the original's error.
void f_left(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    const std::optional<qint64> n = entero_de(a[1]);
    if (!n || *n < 0) return resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
    // Lengths count UTF-16 units, not bytes. A length beyond the end gives the whole text.
    resultado_texto(c, texto_de(a[0]).left(*n));
}

void f_right(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    const std::optional<qint64> n = entero_de(a[1]);
    if (!n || *n < 0) return resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
    resultado_texto(c, texto_de(a[0]).right(*n));
}

void f_mid(sqlite3_context* c, int argc, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    const std::optional<qint64> inicio = entero_de(a[1]);
    // Without a third argument this largest int stands for "to the end"; a third argument that is
    // no number empties it and leads to the error below.
    std::optional<qint64> largo = std::numeric_limits<int>::max();
    if (argc > 2) largo = entero_de(a[2]);
    if (!inicio || *inicio < 1 || !largo || *largo < 0)
        return resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
    const QString texto = texto_de(a[0]);
    // SQL positions start at 1 and QString's at 0: on "abcdef", start 2 and length 3 give "bcd". A
    // start past the end gives an empty text, not an error.
    resultado_texto(c, *inicio > texto.size() ? QString() : texto.mid(*inicio - 1, *largo));
}

void f_trim(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    QString t = texto_de(a[0]);
    // Only the blank itself is removed; tabs and line breaks stay. The bounds i < j and j > i make
    // a text of nothing but blanks end up empty.
    qsizetype i = 0, j = t.size();
    while (i < j && t.at(i) == QLatin1Char(' ')) ++i;
    while (j > i && t.at(j - 1) == QLatin1Char(' ')) --j;
    resultado_texto(c, t.mid(i, j - i));
}

void f_format(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    const std::optional<Momento> momento = momento_de(a[0]);
    // What is not a date is written as it is.
    if (!momento) return resultado_texto(c, texto_de(a[0]));
    QByteArray copia;
    QByteArrayView patron = bytes_de(a[1], copia);
    // An ASCII pattern is used straight from SQLite's memory, with no copy per row.
    if (!es_ascii(patron)) {
        // Read as text, so that bytes that are no UTF-8 come out as they always did.
        copia = texto_de(a[1]).toUtf8();
        patron = copia;
    }
    // One buffer for every row: the engine copies the result.
    thread_local QByteArray salida;
    // Empties the buffer but keeps its memory, so later rows seldom allocate. Since the next row
    // overwrites it, the result has to be handed over as SQLITE_TRANSIENT.
    salida.truncate(0);
    escribir_momento(*momento, patron, salida);
    sqlite3_result_text(c, salida.constData(), int(salida.size()), SQLITE_TRANSIENT);
}

// Counts changes of month, not full months: 31 January to 1 February is 1, and December 2023 to
// January 2024 is 12 + (1 - 12) = 1. Negative when b is in an earlier month.
int meses_entre(const QDate& a, const QDate& b) { return (b.year() - a.year()) * 12 + (b.month() - a.month()); }

void f_datediff(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[1]) || es_nulo(a[2])) return sqlite3_result_null(c);
    QByteArray copia;
    const QByteArrayView intervalo = bytes_de(a[0], copia);
    // Compared without a copy: this runs on every row of a report.
    const auto es_intervalo = [&intervalo](const char* nombre) {
        // Only the argument's letters are lowered, so nombre must be given in lower case.
        const QByteArrayView n(nombre);
        if (intervalo.size() != n.size()) return false;
        for (qsizetype i = 0; i < n.size(); ++i)
            if ((intervalo[i] >= 'A' && intervalo[i] <= 'Z' ? char(intervalo[i] - 'A' + 'a') : intervalo[i]) != n[i]) return false;
        return true;
    };
    const std::optional<Momento> desde = momento_de(a[1]);
    const std::optional<Momento> hasta = momento_de(a[2]);
    if (!desde || !hasta) return resultado_error(c, kTipos);
    // The time of day is dropped: from 23:59 to 00:01 of the next day is one day.
    const QDate d = desde->fecha(), h = hasta->fecha();
    if (es_intervalo("d") || es_intervalo("y")) return sqlite3_result_int64(c, d.daysTo(h));
    if (es_intervalo("m")) return sqlite3_result_int64(c, meses_entre(d, h));
    // Subtracts the year numbers, so 31 December to the next 1 January is already 1.
    if (es_intervalo("yyyy")) return sqlite3_result_int64(c, h.year() - d.year());
    // An unknown interval gets here only after both dates were read, so a bad date is reported
    // first.
    resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
}

// Given as ISO text, which leer_momento reads the same under any regional setting.
void f_date(sqlite3_context* c, int, sqlite3_value**) { resultado_texto(c, hoy().toString(QStringLiteral("yyyy-MM-dd"))); }

}  // namespace

std::optional<Momento> leer_momento(QByteArrayView utf8) {
    // Text beyond ASCII is trimmed as Qt trims it; a date itself is ASCII.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Qt's trimming also removes blanks beyond ASCII, such as the no-break space. If
            // anything beyond ASCII remains, the text is no date; otherwise the call below gets
            // pure ASCII and cannot come back here.
            const QString limpio = QString::fromUtf8(utf8).trimmed();
            for (const QChar q : limpio)
                if (q.unicode() >= 0x80) return std::nullopt;
            const QByteArray ascii = limpio.toLatin1();
            return leer_momento(ascii);
        }
    Lectura l{utf8.data(), utf8.data() + utf8.size()};
    l.recortar();
    if (l.p == l.fin) return std::nullopt;
    Momento m;
    int a = 0, b = 0, c = 0;
    // The place to return to: a failed ISO reading has already moved the cursor, as "05/03/2024"
    // loses its "05" before the year is found too short.
    const char* inicio = l.p;
    // ISO: yyyy-MM-dd, then an optional time after a blank or a "T" (its seconds' fraction ignored).
    if (l.digitos(4, 4, a) && l.signo('-') && l.digitos(1, 2, b) && l.signo('-') && l.digitos(1, 2, c)) {
        m.anio = a;
        m.mes = b;
        m.dia = c;
        if (l.p != l.fin) {
            // After the day comes either nothing or a full time; a lone "T" or any other character
            // makes the whole text no date.
            if (!(l.signo(' ') || l.signo('T')) || !l.hora(m)) return std::nullopt;
            if (l.signo('.')) {
                int fraccion = 0;
                if (!l.digitos(1, std::numeric_limits<int>::max(), fraccion)) return std::nullopt;
            }
        }
    } else {
        // The regional short date, with an optional time after one blank.
        l.p = inicio;
        if (!(l.digitos(1, 2, a) && l.signo('/') && l.digitos(1, 2, b) && l.signo('/') && l.digitos(4, 4, c))) return std::nullopt;
        // The regional setting decides between two valid readings: "03/04/2024" is 4 March with
        // the month first and 3 April otherwise.
        const bool mesPrimero = lee_mes_primero();
        m.dia = mesPrimero ? b : a;
        m.mes = mesPrimero ? a : b;
        m.anio = c;
        // Stricter than the ISO form: just one blank before the time, and no fraction of a second.
        if (l.p != l.fin && (!l.signo(' ') || !l.hora(m))) return std::nullopt;
    }
    // The digit counts alone would let through 31/02/2024 or 25:00, so the calendar and the clock
    // are checked here. Leftover characters after the date also refuse it.
    if (l.p != l.fin || !QDate::isValid(m.anio, m.mes, m.dia) || !QTime::isValid(m.hora, m.minuto, m.segundo)) return std::nullopt;
    return m;
}

std::optional<QDateTime> leer_fecha(const QString& texto) {
    const std::optional<Momento> m = leer_momento(texto.toUtf8());
    if (!m) return std::nullopt;
    return QDateTime(m->fecha(), m->tiempo());
}

namespace {

void escribir_momento(const Momento& momento, QByteArrayView p, QByteArray& salida) {
    // Writes the last two digits with a leading zero: 5 gives "05".
    const auto dos = [&salida](int v) {
        salida += char('0' + v / 10 % 10);
        salida += char('0' + v % 10);
    };
    const auto minuscula = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    bool trasHora = false;  // "mm" right after an hour means minutes
    qsizetype i = 0;
    while (i < p.size()) {
        // The pattern is read in runs of one letter, upper and lower case alike, so "dd", "DD" and
        // "dD" mean the same.
        const char letra = minuscula(p[i]);
        qsizetype n = 1;
        while (i + n < p.size() && minuscula(p[i + n]) == letra) ++n;
        if (letra == 'y' && n >= 3) {
            char cifras[12];
            int k = 0;
            // The digits come out last first (2024 gives 4, 2, 0, 2) and are then written
            // backwards. The k == 0 test makes a year 0 give "0" instead of nothing.
            for (int v = momento.anio; v > 0 || k == 0; v /= 10) cifras[k++] = char('0' + v % 10);
            while (k > 0) salida += cifras[--k];
            trasHora = false;
        } else if (letra == 'y' && n == 2) {
            dos(momento.anio % 100);
            trasHora = false;
        } else if (letra == 'm' && n == 2) {
            // In "dd/mm/yyyy hh:mm" the first "mm" is the month and the second the minutes. Using
            // the mark clears it, so another "mm" would be the month again.
            dos(trasHora ? momento.minuto : momento.mes);
            trasHora = false;
        } else if (letra == 'd' && n == 2) {
            dos(momento.dia);
            trasHora = false;
        } else if (letra == 'h' && n == 2) {
            dos(momento.hora);
            trasHora = true;
        } else if (letra == 'n' && n == 2) {
            dos(momento.minuto);
            trasHora = false;
        } else if (letra == 's' && n == 2) {
            dos(momento.segundo);
            trasHora = false;
        } else {
            // Punctuation and runs of unhandled length, such as "d" or "mmmm", are copied as they
            // stand. trasHora is left alone here, which lets the ":" of "hh:mm" pass without
            // losing the hour.
            salida += p.sliced(i, n);
        }
        i += n;
    }
}

}  // namespace

QByteArray formatear_momento(const Momento& momento, QByteArrayView patron) {
    QByteArray salida;
    salida.reserve(patron.size() + 8);
    escribir_momento(momento, patron, salida);
    return salida;
}

QString formatear_fecha(const QDateTime& momento, const QString& patron) {
    const QDate d = momento.date();
    const QTime t = momento.time();
    return QString::fromUtf8(formatear_momento({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}, patron.toUtf8()));
}

std::optional<qint64> clave_dia(const QString& texto) {
    const std::optional<Momento> m = leer_momento(texto.toUtf8());
    // A year below 1000 would give a key of fewer than eight digits, so it gets none.
    if (!m || m->anio < 1000) return std::nullopt;
    // 5 March 2024 gives 20240000 + 300 + 5 = 20240305, so comparing keys as numbers compares
    // days.
    return qint64(m->anio) * 10000 + m->mes * 100 + m->dia;
}

QString clave_dia_sql(const QString& c) {
    // Only a day that exists and an hour of the day give a key, as only they read as a date.
    const QString iso = QStringLiteral("substr(%1, 7, 4) || '-' || substr(%1, 4, 2) || '-' || substr(%1, 1, 2)");
    // Takes day-first text with a full time: "05/03/2024 10:00:00" gives 20240305, anything else
    // NULL, as the CASE has no ELSE. The GLOB alone would admit hour 29, hence the '23' test. The
    // '+0 days' makes SQLite normalise the date, so 2024-02-31 becomes 2024-03-02 and no longer
    // equals itself. The expression c is inserted several times as it stands.
    return QStringLiteral("(CASE WHEN %1 GLOB '[0-3][0-9]/[01][0-9]/[12][0-9][0-9][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]' "
                          "AND substr(%1, 12, 2) <= '23' AND date(%2, '+0 days') = %2 "
                          "THEN CAST(substr(%1, 7, 4) || substr(%1, 4, 2) || substr(%1, 1, 2) AS INTEGER) END)")
        .arg(c, iso.arg(c));
}

bool lee_mes_primero() { return Regional::formatos().fecha_corta.startsWith(QLatin1Char('M')); }

// An empty function brings the system date back.
void fijar_hoy(std::function<QDate()> nuevo) { reloj() = std::move(nuevo); }

QDate hoy() { return reloj() ? reloj()() : QDate::currentDate(); }

bool registrar(sqlite3* conexion) {
    if (conexion == nullptr) return false;
    struct Funcion {
        const char* nombre;
        int argumentos;
        void (*cuerpo)(sqlite3_context*, int, sqlite3_value**);
        // Lets SQLite reuse a result for the same arguments. It is false for jet_date, whose value
        // changes with the day.
        bool determinista;
    };
    // SQLite tells functions apart by name and argument count, so jet_mid is entered twice with
    // one body that looks at argc. A call with any other count is rejected by SQLite, which is why
    // the bodies index their arguments without checking.
    static constexpr Funcion kFunciones[] = {
        {"jet_cdbl", 1, f_cdbl, true},       {"jet_clng", 1, f_clng, true},         {"jet_left", 2, f_left, true},
        {"jet_right", 2, f_right, true},     {"jet_mid", 2, f_mid, true},           {"jet_mid", 3, f_mid, true},
        {"jet_trim", 1, f_trim, true},       {"jet_format", 2, f_format, true},     {"jet_datediff", 3, f_datediff, true},
        {"jet_date", 0, f_date, false},
    };
    for (const Funcion& f : kFunciones) {
        const int banderas = SQLITE_UTF8 | (f.determinista ? SQLITE_DETERMINISTIC : 0);
        // The first failure stops the loop; the functions entered before it stay on the
        // connection.
        if (sqlite3_create_function_v2(conexion, f.nombre, f.argumentos, banderas, nullptr, f.cuerpo, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return false;
    }
    // The sums of every statement, exact, under the engine's own names.
    return Suma_Exacta::registrar(conexion);
}

}  // namespace Funciones_Jet
