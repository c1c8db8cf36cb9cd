#include "core/traduccion_jet.h"

#include "core/sentencia_sqlite.h"

#include "core/funciones_jet.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <optional>

namespace Traduccion_Jet {
namespace {

using DB_Functions::ErrorBaseDatos;

[[noreturn]] void rechazar(const QString& detalle) {
    throw ErrorBaseDatos(ErrorBrisolvek::kBaseDeDatos, QStringLiteral("Forma no admitida en la consulta: ") + detalle, kOrigen);
}

// --- Tokens ---

enum class Tipo {
    Espacio,
    Palabra,  // a name or keyword, bracketed names included
    Crudo,    // a literal already written in SQLite's form
    Simbolo,  // an operator, ",", "." or ";"
    Grupo,    // a parenthesised list
};

struct Token {
    Tipo tipo;
    QString texto;
    QList<Token> hijos;
    std::optional<QString> valor;  // a Crudo text literal's value, placeholders put in (what the engine will see)
};

using Tokens = QList<Token>;

QString literal(const QString& valor) {
    QString t = valor;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

class Lector {
public:
    Lector(const QString& texto, const QList<Marcador>& marcadores) : t_(texto), marcadores_(marcadores) {}

    Tokens leer() {
        QList<Tokens> pila{Tokens()};
        while (i_ < t_.size()) {
            const QChar c = t_.at(i_);
            if (c.isSpace()) {
                while (i_ < t_.size() && t_.at(i_).isSpace()) ++i_;
                pila.last().append({Tipo::Espacio, QStringLiteral(" "), {}, {}});
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const QString crudo = cadena(c);
                pila.last().append({Tipo::Crudo, texto_con_marcadores(crudo), {}, valor_con_marcadores(crudo)});
            } else if (c == QLatin1Char('#')) {
                const QString texto = marcador_o_fecha();
                pila.last().append({Tipo::Crudo, texto, {}, valor_fecha_});
            } else if (c == QLatin1Char('[')) {
                const qsizetype fin = t_.indexOf(QLatin1Char(']'), i_);
                if (fin < 0) rechazar(QStringLiteral("un nombre entre corchetes sin cerrar"));
                pila.last().append({Tipo::Palabra, t_.mid(i_, fin - i_ + 1), {}, {}});
                i_ = fin + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < t_.size() && t_.at(i_ + 1).isDigit())) {
                pila.last().append({Tipo::Crudo, numero(), {}, {}});
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype inicio = i_;
                while (i_ < t_.size() && (t_.at(i_).isLetterOrNumber() || t_.at(i_) == QLatin1Char('_'))) ++i_;
                pila.last().append({Tipo::Palabra, t_.mid(inicio, i_ - inicio), {}, {}});
            } else if (c == QLatin1Char('(')) {
                ++i_;
                if (pila.size() > kParentesisAnidados)
                    rechazar(QStringLiteral("más de ") + QString::number(kParentesisAnidados) +
                             QStringLiteral(" paréntesis uno dentro de otro"));
                pila.append(Tokens());
            } else if (c == QLatin1Char(')')) {
                ++i_;
                if (pila.size() < 2) rechazar(QStringLiteral("un paréntesis de cierre de más"));
                Tokens hijos = pila.takeLast();
                pila.last().append({Tipo::Grupo, QString(), hijos, {}});
            } else {
                pila.last().append({Tipo::Simbolo, simbolo(), {}, {}});
            }
        }
        if (pila.size() != 1) rechazar(QStringLiteral("un paréntesis sin cerrar"));
        return pila.first();
    }

    const DB_Functions::Parametros& parametros() const { return parametros_; }

private:
    // The value a literal will have once its placeholders are bound.
    QString valor_con_marcadores(const QString& valor) const {
        QString salida;
        for (qsizetype k = 0; k < valor.size();) {
            if (const Marcador* m = marcador_en(valor, k)) {
                salida += m->valor;
                k += m->nombre.size();
            } else {
                salida += valor.at(k++);
            }
        }
        return salida;
    }

    // A quoted literal's value; the delimiter doubled stands for itself.
    QString cadena(QChar delimitador) {
        QString valor;
        ++i_;
        while (true) {
            if (i_ >= t_.size()) rechazar(QStringLiteral("un texto sin cerrar"));
            const QChar c = t_.at(i_++);
            if (c == delimitador) {
                if (i_ < t_.size() && t_.at(i_) == delimitador) {
                    valor += c;
                    ++i_;
                    continue;
                }
                return valor;
            }
            valor += c;
        }
    }

    // A literal whose placeholders become parameters joined with the rest of the text.
    QString texto_con_marcadores(const QString& valor) {
        QStringList piezas;
        QString suelto;
        for (qsizetype k = 0; k < valor.size();) {
            const Marcador* m = marcador_en(valor, k);
            if (!m) {
                suelto += valor.at(k++);
                continue;
            }
            if (!suelto.isEmpty()) piezas << literal(suelto);
            suelto.clear();
            piezas << QStringLiteral("?");
            parametros_.append(valor_de(*m));
            k += m->nombre.size();
        }
        if (piezas.isEmpty()) return literal(suelto);
        if (!suelto.isEmpty()) piezas << literal(suelto);
        return piezas.size() == 1 ? piezas.first() : QLatin1Char('(') + piezas.join(QStringLiteral(" || ")) + QLatin1Char(')');
    }

    // An empty value is bound as an empty text, never as Null.
    static QVariant valor_de(const Marcador& m) { return m.valor.isNull() ? QVariant(QStringLiteral("")) : QVariant(m.valor); }

    const Marcador* marcador_en(const QString& texto, qsizetype k) const {
        for (const Marcador& m : marcadores_)
            if (!m.nombre.isEmpty() && QStringView(texto).sliced(k).startsWith(m.nombre, Qt::CaseSensitive)) return &m;
        return nullptr;
    }

    QString marcador_o_fecha() {
        if (const Marcador* m = marcador_en(t_, i_)) {
            i_ += m->nombre.size();
            parametros_.append(valor_de(*m));
            valor_fecha_ = m->valor;
            return QStringLiteral("?");
        }
        const qsizetype fin = t_.indexOf(QLatin1Char('#'), i_ + 1);
        if (fin < 0) rechazar(QStringLiteral("una fecha sin cerrar"));
        const QString contenido = t_.mid(i_ + 1, fin - i_ - 1).trimmed();
        i_ = fin + 1;
        // Month first, as the original writes its date literals.
        static const QRegularExpression patron(QStringLiteral(
            "^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s*([AaPp][Mm]))?)?$"));
        const QRegularExpressionMatch m = patron.match(contenido);
        if (!m.hasMatch()) rechazar(QStringLiteral("#") + contenido + QStringLiteral("#"));
        const QDate fecha(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (!fecha.isValid()) rechazar(QStringLiteral("#") + contenido + QStringLiteral("#"));
        valor_fecha_ = fecha.toString(QStringLiteral("yyyy-MM-dd"));
        if (m.captured(4).isEmpty()) return literal(*valor_fecha_);
        int hora = m.captured(4).toInt();
        const QString meridiano = m.captured(7).toUpper();
        if (meridiano == QLatin1String("PM") && hora < 12) hora += 12;
        if (meridiano == QLatin1String("AM") && hora == 12) hora = 0;
        const QTime tiempo(hora, m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!tiempo.isValid()) rechazar(QStringLiteral("#") + contenido + QStringLiteral("#"));
        valor_fecha_ = fecha.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + tiempo.toString(QStringLiteral("HH:mm:ss"));
        return literal(*valor_fecha_);
    }

    QString numero() {
        static const QRegularExpression patron(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
        const QRegularExpressionMatch m = patron.match(QStringView(t_).sliced(i_));
        i_ += m.capturedLength(0);
        return m.captured(0);
    }

    QString simbolo() {
        static const QStringList kDobles = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        for (const QString& d : kDobles)
            if (QStringView(t_).sliced(i_).startsWith(d)) {
                i_ += 2;
                return d;
            }
        const QChar c = t_.at(i_++);
        if (QStringLiteral("=<>+-*/&,.;").contains(c)) return QString(c);
        rechazar(QString(c));
    }

    const QString& t_;
    const QList<Marcador>& marcadores_;
    qsizetype i_ = 0;
    DB_Functions::Parametros parametros_;
    std::optional<QString> valor_fecha_;  // the last "#…#" read: the value it stands for
};

// --- Translation ---

bool es(const Token& t, const char* palabra) {
    return t.tipo == Tipo::Palabra && t.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

bool es_simbolo(const Token& t, const char* s) { return t.tipo == Tipo::Simbolo && t.texto == QLatin1String(s); }

// The next token that is not a blank, from k; -1 when none.
qsizetype siguiente(const Tokens& t, qsizetype k) {
    while (k < t.size() && t.at(k).tipo == Tipo::Espacio) ++k;
    return k < t.size() ? k : -1;
}

const QSet<QString>& palabras_clave();

// A name followed by a parenthesised list: a call (LEFT and RIGHT are also join words).
bool llamada(const Tokens& t, qsizetype k) {
    if (t.at(k).tipo != Tipo::Palabra || t.at(k).texto.startsWith(QLatin1Char('['))) return false;
    const QString mayusculas = t.at(k).texto.toUpper();
    if (palabras_clave().contains(mayusculas) && mayusculas != QLatin1String("LEFT") && mayusculas != QLatin1String("RIGHT"))
        return false;
    const qsizetype s = siguiente(t, k + 1);
    return s >= 0 && t.at(s).tipo == Tipo::Grupo;
}

const QSet<QString>& palabras_clave() {
    static const QSet<QString> claves = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("DISTINCTROW"), QStringLiteral("ALL"),
        QStringLiteral("TOP"),    QStringLiteral("PERCENT"),  QStringLiteral("FROM"),        QStringLiteral("WHERE"),
        QStringLiteral("AND"),    QStringLiteral("OR"),       QStringLiteral("NOT"),         QStringLiteral("ON"),
        QStringLiteral("JOIN"),   QStringLiteral("INNER"),    QStringLiteral("LEFT"),        QStringLiteral("RIGHT"),
        QStringLiteral("OUTER"),  QStringLiteral("GROUP"),    QStringLiteral("BY"),          QStringLiteral("ORDER"),
        QStringLiteral("HAVING"), QStringLiteral("AS"),       QStringLiteral("UNION"),       QStringLiteral("ASC"),
        QStringLiteral("DESC"),   QStringLiteral("LIKE"),     QStringLiteral("IS"),          QStringLiteral("BETWEEN"),
        QStringLiteral("IN"),     QStringLiteral("CASE"),     QStringLiteral("WHEN"),        QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("END"),      QStringLiteral("EXISTS"),
    };
    return claves;
}

// Where one operand of "&" ends: a keyword, a list comma or a comparison.
bool es_limite(const Tokens& t, qsizetype k) {
    const Token& x = t.at(k);
    if (x.tipo == Tipo::Simbolo)
        return x.texto == QLatin1String(",") || x.texto == QLatin1String("=") || x.texto == QLatin1String("<>") ||
               x.texto == QLatin1String("<") || x.texto == QLatin1String(">") || x.texto == QLatin1String("<=") ||
               x.texto == QLatin1String(">=");
    return x.tipo == Tipo::Palabra && palabras_clave().contains(x.texto.toUpper()) && !llamada(t, k);
}

QString lista(const Tokens& t);
QString sentencia(const Tokens& t);

QString recortado(const QString& s) { return s.trimmed(); }

Tokens sin_espacios_bordes(Tokens t) {
    while (!t.isEmpty() && t.first().tipo == Tipo::Espacio) t.removeFirst();
    while (!t.isEmpty() && t.last().tipo == Tipo::Espacio) t.removeLast();
    return t;
}

// The arguments of a call, split at its top-level commas.
QList<Tokens> argumentos(const Tokens& t) {
    QList<Tokens> args;
    if (sin_espacios_bordes(t).isEmpty()) return args;
    args.append(Tokens());
    for (const Token& x : t) {
        if (es_simbolo(x, ",")) args.append(Tokens());
        else args.last().append(x);
    }
    return args;
}

QString funcion(const QString& nombre, const Tokens& grupo) {
    const QString n = nombre.toUpper();
    const QList<Tokens> args = argumentos(grupo);
    const auto cuantos = [&](int minimo, int maximo) {
        if (args.size() < minimo || args.size() > maximo) rechazar(nombre + QStringLiteral(" con ") + QString::number(args.size()) + QStringLiteral(" argumentos"));
    };
    if (n == QLatin1String("IIF")) {
        cuantos(3, 3);
        return QStringLiteral("(CASE WHEN ") + recortado(lista(args[0])) + QStringLiteral(" THEN ") + recortado(lista(args[1])) +
               QStringLiteral(" ELSE ") + recortado(lista(args[2])) + QStringLiteral(" END)");
    }
    struct Propia {
        const char* original;
        const char* nueva;
        int minimo, maximo;
    };
    static constexpr Propia kPropias[] = {
        {"CDBL", "jet_cdbl", 1, 1},   {"CLNG", "jet_clng", 1, 1},     {"LEFT", "jet_left", 2, 2},
        {"RIGHT", "jet_right", 2, 2}, {"MID", "jet_mid", 2, 3},       {"TRIM", "jet_trim", 1, 1},
        {"FORMAT", "jet_format", 2, 2}, {"DATEDIFF", "jet_datediff", 3, 3}, {"DATE", "jet_date", 0, 0},
        {"SUM", "SUM", 1, 1},         {"COUNT", "COUNT", 1, 1},       {"AVG", "AVG", 1, 1},
        {"MIN", "MIN", 1, 1},         {"MAX", "MAX", 1, 1},
    };
    for (const Propia& p : kPropias) {
        if (n != QLatin1String(p.original)) continue;
        cuantos(p.minimo, p.maximo);
        return QString::fromLatin1(p.nueva) + QLatin1Char('(') + recortado(lista(grupo)) + QLatin1Char(')');
    }
    rechazar(QStringLiteral("la función ") + nombre);
}

// One operand: names, literals, calls and parenthesised lists, left as they stand.
QString tramo(const Tokens& t) {
    QString salida;
    for (qsizetype k = 0; k < t.size(); ++k) {
        const Token& x = t.at(k);
        switch (x.tipo) {
        case Tipo::Espacio: salida += QLatin1Char(' '); break;
        case Tipo::Crudo:
        case Tipo::Simbolo: salida += x.texto; break;
        case Tipo::Palabra:
            if (llamada(t, k)) {
                const qsizetype g = siguiente(t, k + 1);
                salida += funcion(x.texto, t.at(g).hijos);
                k = g;
            } else {
                salida += x.texto;
            }
            break;
        case Tipo::Grupo: {
            const Tokens dentro = sin_espacios_bordes(x.hijos);
            const bool subconsulta = !dentro.isEmpty() && es(dentro.first(), "SELECT");
            salida += QLatin1Char('(') + recortado(subconsulta ? sentencia(x.hijos) : lista(x.hijos)) + QLatin1Char(')');
            break;
        }
        }
    }
    return salida;
}

// A run between two limits: its "&" joins become "||" over texts in which Null is empty.
QString segmento(const Tokens& t) {
    QList<Tokens> operandos{Tokens()};
    for (const Token& x : t) {
        if (es_simbolo(x, "&")) operandos.append(Tokens());
        else operandos.last().append(x);
    }
    if (operandos.size() == 1) return tramo(t);
    QStringList partes;
    for (const Tokens& o : operandos) {
        const QString p = recortado(tramo(o));
        if (p.isEmpty()) rechazar(QStringLiteral("un \"&\" sin operando"));
        partes << QStringLiteral("IFNULL(") + p + QStringLiteral(", '')");
    }
    const bool espacioAntes = !t.isEmpty() && t.first().tipo == Tipo::Espacio;
    const bool espacioDespues = !t.isEmpty() && t.last().tipo == Tipo::Espacio;
    return (espacioAntes ? QStringLiteral(" ") : QString()) + QLatin1Char('(') + partes.join(QStringLiteral(" || ")) +
           QLatin1Char(')') + (espacioDespues ? QStringLiteral(" ") : QString());
}

// --- Periods of dates ---
// A comparison of a column's day with constant days also asks for the column's day key
// (Funciones_Jet::clave_dia_sql) in their range, so that an index on that key reads only
// the period's rows. The comparison still decides: the key leaves out only rows it cannot
// keep (a row without a key is always kept), so the result is the same with or without an
// index. Only where the regional date reads the day first, as the key does.

// A bare column name.
bool es_columna(const Tokens& arg, QString& nombre) {
    const Tokens a = sin_espacios_bordes(arg);
    if (a.size() != 1 || a.first().tipo != Tipo::Palabra || palabras_clave().contains(a.first().texto.toUpper())) return false;
    nombre = a.first().texto;
    return true;
}

// A text literal (placeholders in it or alone included): the value it will have.
bool es_constante(const Tokens& arg, QString& valor) {
    const Tokens a = sin_espacios_bordes(arg);
    if (a.size() != 1 || a.first().tipo != Tipo::Crudo || !a.first().valor) return false;
    valor = *a.first().valor;
    return true;
}

bool es_literal(const Tokens& arg, const char* valor) {
    const Tokens a = sin_espacios_bordes(arg);
    return a.size() == 1 && a.first().tipo == Tipo::Crudo && a.first().valor &&
           a.first().valor->compare(QLatin1String(valor), Qt::CaseInsensitive) == 0;
}

// A call to `nombre` at k with `cuantos` arguments: its arguments, and where it ends.
bool es_llamada(const Tokens& t, qsizetype k, const char* nombre, qsizetype cuantos, QList<Tokens>& args, qsizetype& fin) {
    if (k < 0 || !es(t.at(k), nombre) || !llamada(t, k)) return false;
    const qsizetype g = siguiente(t, k + 1);
    args = argumentos(t.at(g).hijos);
    fin = g + 1;
    return args.size() == cuantos;
}

// The days a comparison of a period asks of a column: from and to, either open.
struct Periodo {
    QString comparacion;  // the comparison translated
    QString columna;
    std::optional<qint64> desde, hasta;
    // For a row whose day has a key, the comparison holds exactly when the key lies in
    // [desde, hasta]: a DateDiff against a day, or a Format between two days.
    bool exacta = false;
};

// A period's comparisons on one column (one, or those a condition joins by AND) with the
// range `r` of the column's day key, theirs together. A row whose day has a key is one of the
// stored form, whose day each comparison reads as the key does (days of years 1000 to 9999
// compare as their keys). Where each comparison is exact, the key's range alone decides such
// a row and the comparisons run only for the rows without a key. That form is Null where a
// comparison is false for a row without a key: only for a condition that keeps a row or not
// (`filtro`: terms of a WHERE or HAVING joined by AND alone), never where a NOT or a value
// could read that Null. Otherwise the comparisons decide every row, the key only narrowing
// them.
QString con_clave(const QList<const Periodo*>& comparaciones, const Periodo& r, bool filtro) {
    const QString clave = Funciones_Jet::clave_dia_sql(r.columna);
    QStringList limites, condiciones;
    if (r.desde) limites << clave + QStringLiteral(" >= ") + QString::number(*r.desde);
    if (r.hasta) limites << clave + QStringLiteral(" <= ") + QString::number(*r.hasta);
    bool exactas = filtro;
    for (const Periodo* p : comparaciones) {
        condiciones << p->comparacion;
        exactas = exactas && p->exacta;
    }
    const QString rango = limites.join(QStringLiteral(" AND "));
    if (exactas)
        return QStringLiteral("(") + rango + QStringLiteral(" OR ") + clave + QStringLiteral(" IS NULL AND ") +
               condiciones.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    return QStringLiteral("(") + condiciones.last() + QStringLiteral(" AND (") + rango + QStringLiteral(" OR ") + clave +
           QStringLiteral(" IS NULL))");
}

// A constant's day key: nothing when it names no day (it then bounds nothing).
std::optional<qint64> dia_de(const QString& constante) { return Funciones_Jet::clave_dia(constante); }

// At k, one of the period's comparisons: "DateDiff('d', c, columna) >= 0" (either way round)
// or "Format(columna, 'yyyymmdd') BETWEEN Format(c1, 'yyyymmdd') AND Format(c2, 'yyyymmdd')";
// what it asks, and where it ends. Not when no constant names a day.
bool comparacion_de_dias(const Tokens& t, qsizetype k, Periodo& p, qsizetype& fin) {
    QList<Tokens> args;
    QString constante;
    if (es_llamada(t, k, "DATEDIFF", 3, args, fin)) {
        const qsizetype op = siguiente(t, fin);
        const qsizetype cero = op < 0 ? -1 : siguiente(t, op + 1);
        if (cero < 0 || !es_simbolo(t.at(op), ">=") || t.at(cero).tipo != Tipo::Crudo || t.at(cero).texto != QLatin1String("0")) return false;
        if (!es_literal(args[0], "d") && !es_literal(args[0], "y")) return false;
        if (es_constante(args[1], constante) && es_columna(args[2], p.columna)) p.desde = dia_de(constante);
        else if (es_columna(args[1], p.columna) && es_constante(args[2], constante)) p.hasta = dia_de(constante);
        if (!p.desde && !p.hasta) return false;
        p.comparacion = funcion(t.at(k).texto, t.at(siguiente(t, k + 1)).hijos) + QStringLiteral(" >= 0");
        p.exacta = true;
        fin = cero + 1;
        return true;
    }
    QList<Tokens> desde, hasta;
    qsizetype finDesde = 0;
    if (!es_llamada(t, k, "FORMAT", 2, args, fin) || !es_columna(args[0], p.columna) || !es_literal(args[1], "yyyymmdd")) return false;
    const qsizetype entre = siguiente(t, fin);
    if (entre < 0 || !es(t.at(entre), "BETWEEN")) return false;
    const qsizetype d = siguiente(t, entre + 1);
    if (!es_llamada(t, d, "FORMAT", 2, desde, finDesde)) return false;
    const qsizetype y = siguiente(t, finDesde);
    if (y < 0 || !es(t.at(y), "AND")) return false;
    const qsizetype h = siguiente(t, y + 1);
    qsizetype finHasta = 0;
    QString inicio, final;
    if (!es_llamada(t, h, "FORMAT", 2, hasta, finHasta) || !es_constante(desde[0], inicio) || !es_literal(desde[1], "yyyymmdd") ||
        !es_constante(hasta[0], final) || !es_literal(hasta[1], "yyyymmdd"))
        return false;
    p.desde = dia_de(inicio);
    p.hasta = dia_de(final);
    if (!p.desde && !p.hasta) return false;
    p.exacta = p.desde && p.hasta;
    const auto llamada_en = [&](qsizetype i) { return funcion(t.at(i).texto, t.at(siguiente(t, i + 1)).hijos); };
    p.comparacion = llamada_en(k) + QStringLiteral(" BETWEEN ") + llamada_en(d) + QStringLiteral(" AND ") + llamada_en(h);
    fin = finHasta;
    return true;
}

// The way of the translation under way (traducir sets it for the whole walk).
thread_local Periodos periodos_en_curso = Periodos::PorClaveDelDia;

// The list with each comparison of a period that stands alone as a condition (after WHERE,
// AND, OR, NOT, HAVING or ON, or alone in its parentheses, and before the next of them or a
// clause) joined with its day key's range. The comparisons joined by AND alone in one
// condition ask for one range per column together (from the latest start to the earliest
// end), which the last of them carries: what the index reads is the period's rows.
Tokens con_periodos(const Tokens& t) {
    if (periodos_en_curso != Periodos::PorClaveDelDia || Funciones_Jet::lee_mes_primero()) return t;
    static const QSet<QString> antes = {QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                        QStringLiteral("HAVING"), QStringLiteral("ON")};
    static const QSet<QString> despues = {QStringLiteral("AND"),    QStringLiteral("OR"),    QStringLiteral("GROUP"),
                                          QStringLiteral("ORDER"),  QStringLiteral("HAVING"), QStringLiteral("UNION")};
    // Words and signs after which a new condition (or none) begins.
    static const QSet<QString> separan = {QStringLiteral("SELECT"), QStringLiteral("FROM"),  QStringLiteral("WHERE"), QStringLiteral("HAVING"),
                                          QStringLiteral("GROUP"),  QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("ON"),
                                          QStringLiteral("JOIN"),   QStringLiteral("CASE"),  QStringLiteral("WHEN"),  QStringLiteral("THEN"),
                                          QStringLiteral("ELSE"),   QStringLiteral("END"),   QStringLiteral(",")};
    struct Hallada {
        qsizetype inicio, fin, condicion;
        bool conjuncion;  // joined to the rest of its condition by AND alone
        Periodo periodo;
    };
    QList<Hallada> halladas;
    QSet<qsizetype> conOr;        // conditions where an OR joins
    qsizetype condicion = -1;     // where the current condition began
    bool puedeEmpezar = true;     // the last token lets a condition begin
    bool betweenAbierto = false;  // a BETWEEN waits for its AND
    QString anterior;
    for (qsizetype k = 0; k < t.size(); ++k) {
        const Token& x = t.at(k);
        if (x.tipo == Tipo::Espacio) continue;
        Periodo p;
        qsizetype fin = 0;
        if (puedeEmpezar && x.tipo == Tipo::Palabra && comparacion_de_dias(t, k, p, fin)) {
            const qsizetype s = siguiente(t, fin);
            if (s < 0 || (t.at(s).tipo == Tipo::Palabra && despues.contains(t.at(s).texto.toUpper()))) {
                const bool conjuncion = (anterior.isEmpty() || anterior == QLatin1String("WHERE") || anterior == QLatin1String("AND") ||
                                         anterior == QLatin1String("HAVING")) &&
                                        (s < 0 || !es(t.at(s), "OR"));
                halladas.append({k, fin, condicion, conjuncion, p});
                k = fin - 1;
                puedeEmpezar = false;
                anterior = QStringLiteral("?");
                continue;
            }
        }
        const QString palabra = x.tipo == Tipo::Palabra ? x.texto.toUpper() : x.texto;
        if (palabra == QLatin1String("OR")) conOr.insert(condicion);
        if (separan.contains(palabra)) condicion = k;
        puedeEmpezar = antes.contains(palabra) && !(palabra == QLatin1String("AND") && betweenAbierto) &&
                       !(palabra == QLatin1String("NOT") && anterior == QLatin1String("IS"));
        anterior = (palabra == QLatin1String("AND") && betweenAbierto) ? QStringLiteral("?") : palabra;
        if (palabra == QLatin1String("BETWEEN")) betweenAbierto = true;
        else if (palabra == QLatin1String("AND")) betweenAbierto = false;
    }
    if (halladas.isEmpty()) return t;
    // Each comparison's range, or the range of its condition's conjuncts on the same column.
    QList<std::optional<Periodo>> rangos(halladas.size());
    QList<QList<qsizetype>> juntas(halladas.size());  // the comparisons each range stands for
    for (qsizetype i = 0; i < halladas.size(); ++i) {
        const Hallada& h = halladas.at(i);
        if (!h.conjuncion || conOr.contains(h.condicion)) {
            rangos[i] = h.periodo;
            juntas[i] = {i};
            continue;
        }
        QList<qsizetype> miembros;
        qsizetype ultima = i;
        Periodo junto = h.periodo;
        bool primera = true;
        for (qsizetype j = 0; j < halladas.size(); ++j) {
            const Hallada& o = halladas.at(j);
            if (!o.conjuncion || o.condicion != h.condicion || o.periodo.columna.compare(h.periodo.columna, Qt::CaseInsensitive) != 0) continue;
            if (j < i) primera = false;
            ultima = j;
            miembros << j;
            if (o.periodo.desde && (!junto.desde || *o.periodo.desde > *junto.desde)) junto.desde = o.periodo.desde;
            if (o.periodo.hasta && (!junto.hasta || *o.periodo.hasta < *junto.hasta)) junto.hasta = o.periodo.hasta;
        }
        if (primera) {
            rangos[ultima] = junto;
            juntas[ultima] = miembros;
        }
    }
    // Comparisons a later one of their condition carries with the range: true in their place.
    QSet<qsizetype> llevadas;
    QList<QString> sqls(halladas.size());
    for (qsizetype i = 0; i < halladas.size(); ++i) {
        const Hallada& h = halladas.at(i);
        if (!rangos[i]) continue;
        const bool filtro = h.conjuncion && !conOr.contains(h.condicion) && h.condicion >= 0 &&
                            (es(t.at(h.condicion), "WHERE") || es(t.at(h.condicion), "HAVING"));
        QList<const Periodo*> comparaciones;
        bool exactas = filtro;
        for (const qsizetype j : juntas[i]) {
            comparaciones << &halladas.at(j).periodo;
            exactas = exactas && halladas.at(j).periodo.exacta;
        }
        if (exactas)
            for (const qsizetype j : juntas[i])
                if (j != i) llevadas.insert(j);
        // Not exact: each comparison stays where it is, this one with the range.
        sqls[i] = con_clave(exactas ? comparaciones : QList<const Periodo*>{&h.periodo}, *rangos[i], exactas);
    }
    Tokens salida;
    qsizetype k = 0;
    for (qsizetype i = 0; i < halladas.size(); ++i) {
        const Hallada& h = halladas.at(i);
        while (k < h.inicio) salida.append(t.at(k++));
        const QString sql = llevadas.contains(i) ? QStringLiteral("1") : rangos[i] ? sqls[i] : h.periodo.comparacion;
        salida.append({Tipo::Crudo, sql, {}, {}});
        k = h.fin;
    }
    while (k < t.size()) salida.append(t.at(k++));
    return salida;
}

// A list of expressions and clauses at one level of parentheses.
QString lista(const Tokens& entrada) {
    const Tokens t = con_periodos(entrada);
    QString salida;
    Tokens actual;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (es_limite(t, k)) {
            salida += segmento(actual);
            actual.clear();
            salida += t.at(k).texto;
        } else {
            actual.append(t.at(k));
        }
    }
    return salida + segmento(actual);
}

struct Rama {
    Tokens tokens;
    QString limite;  // the n of TOP n, or empty
};

// Takes "TOP n" out of a branch that begins with SELECT.
Rama quitar_top(Tokens t) {
    t = sin_espacios_bordes(t);
    if (t.isEmpty() || !es(t.first(), "SELECT")) rechazar(QStringLiteral("una parte de la consulta que no es un SELECT"));
    Rama r;
    qsizetype k = siguiente(t, 1);
    if (k >= 0 && (es(t.at(k), "DISTINCT") || es(t.at(k), "DISTINCTROW") || es(t.at(k), "ALL"))) {
        if (es(t.at(k), "DISTINCTROW")) t[k].texto = QStringLiteral("DISTINCT");
        k = siguiente(t, k + 1);
    }
    if (k >= 0 && es(t.at(k), "TOP")) {
        const qsizetype n = siguiente(t, k + 1);
        static const QRegularExpression entero(QStringLiteral("^\\d+$"));
        if (n < 0 || t.at(n).tipo != Tipo::Crudo || !entero.match(t.at(n).texto).hasMatch()) rechazar(QStringLiteral("TOP sin cantidad"));
        const qsizetype despues = siguiente(t, n + 1);
        if (despues >= 0 && es(t.at(despues), "PERCENT")) rechazar(QStringLiteral("TOP PERCENT"));
        r.limite = t.at(n).texto;
        t.remove(k, n - k + 1);
    }
    r.tokens = t;
    return r;
}

// Where a top-level ORDER BY begins in a branch; -1 when it has none.
qsizetype orden(const Tokens& t) {
    for (qsizetype k = 0; k < t.size(); ++k)
        if (es(t.at(k), "ORDER")) {
            const qsizetype b = siguiente(t, k + 1);
            if (b >= 0 && es(t.at(b), "BY")) return k;
        }
    return -1;
}

// A SELECT, perhaps a UNION of several, at one level of parentheses.
QString sentencia(const Tokens& t) {
    QList<Tokens> ramas{Tokens()};
    QStringList uniones;
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (es(t.at(k), "UNION")) {
            const qsizetype todo = siguiente(t, k + 1);
            if (todo >= 0 && es(t.at(todo), "ALL")) {
                uniones << QStringLiteral(" UNION ALL ");
                k = todo;
            } else {
                uniones << QStringLiteral(" UNION ");
            }
            ramas.append(Tokens());
        } else {
            ramas.last().append(t.at(k));
        }
    }
    if (ramas.size() == 1) {
        const Rama r = quitar_top(ramas.first());
        return recortado(lista(r.tokens)) + (r.limite.isEmpty() ? QString() : QStringLiteral(" LIMIT ") + r.limite);
    }
    // The ORDER BY after the last branch orders the whole union.
    QString ordenFinal;
    Tokens& ultima = ramas.last();
    if (const qsizetype o = orden(ultima); o >= 0) {
        ordenFinal = QLatin1Char(' ') + recortado(lista(ultima.mid(o)));
        ultima = ultima.mid(0, o);
    }
    QString salida;
    for (qsizetype i = 0; i < ramas.size(); ++i) {
        Rama r = quitar_top(ramas.at(i));
        if (i > 0) salida += uniones.at(i - 1);
        if (!r.limite.isEmpty()) {
            salida += QStringLiteral("SELECT * FROM (") + recortado(lista(r.tokens)) + QStringLiteral(" LIMIT ") + r.limite +
                      QLatin1Char(')');
        } else {
            // An ORDER BY inside a branch orders nothing of the union's result.
            if (const qsizetype o = orden(r.tokens); o >= 0) r.tokens = r.tokens.mid(0, o);
            salida += recortado(lista(r.tokens));
        }
    }
    return salida + ordenFinal;
}

bool tiene_punto_y_coma(const Tokens& t) {
    for (const Token& x : t)
        if (es_simbolo(x, ";") || (x.tipo == Tipo::Grupo && tiene_punto_y_coma(x.hijos))) return true;
    return false;
}

}  // namespace

Sentencia traducir(const QString& consulta, const QList<Marcador>& marcadores, Periodos periodos) {
    struct Modo {
        Periodos antes = periodos_en_curso;
        ~Modo() { periodos_en_curso = antes; }
    } modo;
    periodos_en_curso = periodos;
    Lector lector(consulta, marcadores);
    Tokens t = sin_espacios_bordes(lector.leer());
    // One closing ";" is allowed; a second statement is not.
    if (!t.isEmpty() && es_simbolo(t.last(), ";")) t = sin_espacios_bordes(t.mid(0, t.size() - 1));
    if (tiene_punto_y_coma(t)) rechazar(QStringLiteral("más de una sentencia"));
    if (t.isEmpty() || !es(t.first(), "SELECT")) rechazar(QStringLiteral("una sentencia que no es un SELECT"));
    return {sentencia(t), lector.parametros()};
}

namespace {
void abrir_conexion_solo_lectura(DB_Functions::Conexion& conexion, const QString& selector) {
    DB_Functions::abrir_conexion(conexion, selector);
    // The connection refuses every write while it lives (also through an attached file).
    conexion.solo_consultas();
}
}  // namespace

void abrir_solo_lectura(DB_Functions::Conexion& conexion, DB_Functions::Consulta& consulta, const QString& selector,
                        const Sentencia& s) {
    consulta.cerrar();
    abrir_conexion_solo_lectura(conexion, selector);
    DB_Functions::abrir_consulta(consulta, s.sql, conexion, DB_Functions::kCursorEstatico, DB_Functions::kBloqueoOptimista, -1,
                                 s.parametros);
}

std::unique_ptr<DB_Functions::SentenciaSqlite> leer_solo_lectura(DB_Functions::Conexion& conexion, const QString& selector,
                                                                 const Sentencia& s) {
    abrir_conexion_solo_lectura(conexion, selector);
    conexion.preparar(s.sql);
    return conexion.sentencia(s.sql, s.parametros);
}

}  // namespace Traduccion_Jet
