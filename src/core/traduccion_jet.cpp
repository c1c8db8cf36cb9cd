#include "core/traduccion_jet.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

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
                pila.last().append({Tipo::Espacio, QStringLiteral(" "), {}});
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                pila.last().append({Tipo::Crudo, texto_con_marcadores(cadena(c)), {}});
            } else if (c == QLatin1Char('#')) {
                pila.last().append({Tipo::Crudo, marcador_o_fecha(), {}});
            } else if (c == QLatin1Char('[')) {
                const qsizetype fin = t_.indexOf(QLatin1Char(']'), i_);
                if (fin < 0) rechazar(QStringLiteral("un nombre entre corchetes sin cerrar"));
                pila.last().append({Tipo::Palabra, t_.mid(i_, fin - i_ + 1), {}});
                i_ = fin + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < t_.size() && t_.at(i_ + 1).isDigit())) {
                pila.last().append({Tipo::Crudo, numero(), {}});
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype inicio = i_;
                while (i_ < t_.size() && (t_.at(i_).isLetterOrNumber() || t_.at(i_) == QLatin1Char('_'))) ++i_;
                pila.last().append({Tipo::Palabra, t_.mid(inicio, i_ - inicio), {}});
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
                pila.last().append({Tipo::Grupo, QString(), hijos});
            } else {
                pila.last().append({Tipo::Simbolo, simbolo(), {}});
            }
        }
        if (pila.size() != 1) rechazar(QStringLiteral("un paréntesis sin cerrar"));
        return pila.first();
    }

    const DB_Functions::Parametros& parametros() const { return parametros_; }

private:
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
        if (m.captured(4).isEmpty()) return literal(fecha.toString(QStringLiteral("yyyy-MM-dd")));
        int hora = m.captured(4).toInt();
        const QString meridiano = m.captured(7).toUpper();
        if (meridiano == QLatin1String("PM") && hora < 12) hora += 12;
        if (meridiano == QLatin1String("AM") && hora == 12) hora = 0;
        const QTime tiempo(hora, m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!tiempo.isValid()) rechazar(QStringLiteral("#") + contenido + QStringLiteral("#"));
        return literal(fecha.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + tiempo.toString(QStringLiteral("HH:mm:ss")));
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

// A list of expressions and clauses at one level of parentheses.
QString lista(const Tokens& t) {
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

Sentencia traducir(const QString& consulta, const QList<Marcador>& marcadores) {
    Lector lector(consulta, marcadores);
    Tokens t = sin_espacios_bordes(lector.leer());
    // One closing ";" is allowed; a second statement is not.
    if (!t.isEmpty() && es_simbolo(t.last(), ";")) t = sin_espacios_bordes(t.mid(0, t.size() - 1));
    if (tiene_punto_y_coma(t)) rechazar(QStringLiteral("más de una sentencia"));
    if (t.isEmpty() || !es(t.first(), "SELECT")) rechazar(QStringLiteral("una sentencia que no es un SELECT"));
    return {sentencia(t), lector.parametros()};
}

void abrir_solo_lectura(DB_Functions::Conexion& conexion, DB_Functions::Consulta& consulta, const QString& selector,
                        const Sentencia& s) {
    consulta.cerrar();
    DB_Functions::abrir_conexion(conexion, selector);
    // The connection refuses every write while it lives (also through an attached file).
    conexion.solo_consultas();
    DB_Functions::abrir_consulta(consulta, s.sql, conexion, DB_Functions::kCursorEstatico, DB_Functions::kBloqueoOptimista, -1,
                                 s.parametros);
}

}  // namespace Traduccion_Jet
