#include "core/funciones_jet.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <sqlite3.h>

#include "core/numeros.h"
#include "core/regional.h"

namespace Funciones_Jet {
namespace {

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
        const auto* datos = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return datos ? QString::fromUtf8(datos, sqlite3_value_bytes(v)) : QString();
    }
    }
}

void resultado_texto(sqlite3_context* c, const QString& texto) {
    const QByteArray utf8 = texto.toUtf8();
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
        if (!Numeros::es_numerico(t)) return std::nullopt;
        return Numeros::a_numero(t);
    }
    }
}

// A whole-number argument (lengths and positions).
std::optional<qint64> entero_de(sqlite3_value* v) {
    const std::optional<double> n = numero_de(v);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return qint64(std::nearbyint(*n));
}

// --- Functions ---

void f_cdbl(sqlite3_context* c, int, sqlite3_value** a) {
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
    if (!(redondeado >= -2147483648.0 && redondeado <= 2147483647.0)) return resultado_error(c, QStringLiteral("Desbordamiento"));
    sqlite3_result_int64(c, qint64(redondeado));
}

// Left, Right and Mid: a negative length or a start below 1 is the original's error.
void f_left(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    const std::optional<qint64> n = entero_de(a[1]);
    if (!n || *n < 0) return resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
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
    std::optional<qint64> largo = std::numeric_limits<int>::max();
    if (argc > 2) largo = entero_de(a[2]);
    if (!inicio || *inicio < 1 || !largo || *largo < 0)
        return resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
    const QString texto = texto_de(a[0]);
    resultado_texto(c, *inicio > texto.size() ? QString() : texto.mid(*inicio - 1, *largo));
}

void f_trim(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    QString t = texto_de(a[0]);
    qsizetype i = 0, j = t.size();
    while (i < j && t.at(i) == QLatin1Char(' ')) ++i;
    while (j > i && t.at(j - 1) == QLatin1Char(' ')) --j;
    resultado_texto(c, t.mid(i, j - i));
}

void f_format(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[0])) return sqlite3_result_null(c);
    const QString texto = texto_de(a[0]);
    const std::optional<QDateTime> momento = leer_fecha(texto);
    // What is not a date is written as it is.
    resultado_texto(c, momento ? formatear_fecha(*momento, texto_de(a[1])) : texto);
}

int meses_entre(const QDate& a, const QDate& b) { return (b.year() - a.year()) * 12 + (b.month() - a.month()); }

void f_datediff(sqlite3_context* c, int, sqlite3_value** a) {
    if (es_nulo(a[1]) || es_nulo(a[2])) return sqlite3_result_null(c);
    const QString intervalo = texto_de(a[0]).toLower();
    const std::optional<QDateTime> desde = leer_fecha(texto_de(a[1]));
    const std::optional<QDateTime> hasta = leer_fecha(texto_de(a[2]));
    if (!desde || !hasta) return resultado_error(c, kTipos);
    const QDate d = desde->date(), h = hasta->date();
    if (intervalo == QLatin1String("d") || intervalo == QLatin1String("y")) return sqlite3_result_int64(c, d.daysTo(h));
    if (intervalo == QLatin1String("m")) return sqlite3_result_int64(c, meses_entre(d, h));
    if (intervalo == QLatin1String("yyyy")) return sqlite3_result_int64(c, h.year() - d.year());
    resultado_error(c, QStringLiteral("Argumento o llamada a procedimiento no válida"));
}

void f_date(sqlite3_context* c, int, sqlite3_value**) { resultado_texto(c, hoy().toString(QStringLiteral("yyyy-MM-dd"))); }

}  // namespace

std::optional<QDateTime> leer_fecha(const QString& textoEntero) {
    const QString texto = textoEntero.trimmed();
    if (texto.isEmpty()) return std::nullopt;
    // ISO: yyyy-MM-dd, then an optional time after a blank or a "T".
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\.\\d+)?)?$"));
    // The regional short date (day first) with an optional time.
    static const QRegularExpression corta(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    int anio = 0, mes = 0, dia = 0;
    QRegularExpressionMatch m = iso.match(texto);
    if (m.hasMatch()) {
        anio = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        dia = m.captured(3).toInt();
    } else {
        m = corta.match(texto);
        if (!m.hasMatch()) return std::nullopt;
        const bool mesPrimero = Regional::formatos().fecha_corta.startsWith(QLatin1Char('M'));
        dia = m.captured(mesPrimero ? 2 : 1).toInt();
        mes = m.captured(mesPrimero ? 1 : 2).toInt();
        anio = m.captured(3).toInt();
    }
    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid()) return std::nullopt;
    QTime hora(0, 0);
    if (!m.captured(4).isEmpty()) {
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!hora.isValid()) return std::nullopt;
    }
    return QDateTime(fecha, hora);
}

QString formatear_fecha(const QDateTime& momento, const QString& patron) {
    QString salida;
    const QString p = patron;
    bool trasHora = false;  // "mm" right after an hour means minutes
    qsizetype i = 0;
    const auto corre = [&](QChar letra) {
        qsizetype n = 0;
        while (i + n < p.size() && p.at(i + n).toLower() == letra) ++n;
        return n;
    };
    const auto dos = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < p.size()) {
        const QChar letra = p.at(i).toLower();
        const qsizetype n = corre(letra);
        if (letra == QLatin1Char('y') && n >= 3) {
            salida += QString::number(momento.date().year());
            trasHora = false;
        } else if (letra == QLatin1Char('y') && n == 2) {
            salida += dos(momento.date().year() % 100);
            trasHora = false;
        } else if (letra == QLatin1Char('m') && n == 2) {
            salida += trasHora ? dos(momento.time().minute()) : dos(momento.date().month());
            trasHora = false;
        } else if (letra == QLatin1Char('d') && n == 2) {
            salida += dos(momento.date().day());
            trasHora = false;
        } else if (letra == QLatin1Char('h') && n == 2) {
            salida += dos(momento.time().hour());
            trasHora = true;
        } else if (letra == QLatin1Char('n') && n == 2) {
            salida += dos(momento.time().minute());
            trasHora = false;
        } else if (letra == QLatin1Char('s') && n == 2) {
            salida += dos(momento.time().second());
            trasHora = false;
        } else {
            salida += p.mid(i, n);
        }
        i += n;
    }
    return salida;
}

void fijar_hoy(std::function<QDate()> nuevo) { reloj() = std::move(nuevo); }

QDate hoy() { return reloj() ? reloj()() : QDate::currentDate(); }

bool registrar(sqlite3* conexion) {
    if (conexion == nullptr) return false;
    struct Funcion {
        const char* nombre;
        int argumentos;
        void (*cuerpo)(sqlite3_context*, int, sqlite3_value**);
        bool determinista;
    };
    static constexpr Funcion kFunciones[] = {
        {"jet_cdbl", 1, f_cdbl, true},       {"jet_clng", 1, f_clng, true},         {"jet_left", 2, f_left, true},
        {"jet_right", 2, f_right, true},     {"jet_mid", 2, f_mid, true},           {"jet_mid", 3, f_mid, true},
        {"jet_trim", 1, f_trim, true},       {"jet_format", 2, f_format, true},     {"jet_datediff", 3, f_datediff, true},
        {"jet_date", 0, f_date, false},
    };
    for (const Funcion& f : kFunciones) {
        const int banderas = SQLITE_UTF8 | (f.determinista ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(conexion, f.nombre, f.argumentos, banderas, nullptr, f.cuerpo, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return false;
    }
    return true;
}

}  // namespace Funciones_Jet
