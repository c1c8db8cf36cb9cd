#include "core/numeros.h"

#include <cmath>
#include <cstdio>
#include <QRegularExpression>

#include "core/errores.h"
#include "core/regional.h"

namespace Numeros {
namespace {

QString con_separador(QString texto) {
    const QChar sep = Regional::separador_decimal();
    if (sep != QLatin1Char('.')) texto.replace(QLatin1Char('.'), sep);
    return texto;
}

// "%.15g" with an upper-case exponent and at least two exponent digits ("1E+16", "1.5E-05").
QString quince_digitos(double valor) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", valor);
    QString texto = QString::fromLatin1(buffer);
    texto.replace(QLatin1Char('e'), QLatin1Char('E'));
    return texto;
}

}  // namespace

QString texto_numero(double valor) {
    if (valor == 0.0 || std::isnan(valor)) return QStringLiteral("0");
    return con_separador(quince_digitos(valor));
}

double redondear(double valor, int decimales) {
    if (!std::isfinite(valor)) return valor;
    const double escala = std::pow(10.0, decimales);
    const double escalado = valor * escala;
    if (!std::isfinite(escalado)) return valor;
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(escalado) / escala;
}

QString formato_fijo(double valor, int decimales) {
    if (decimales < 0) decimales = 0;
    if (!std::isfinite(valor)) return texto_numero(valor);
    const bool negativo = valor < 0;
    // The value as it shows with 15 significant digits, then rounded in decimal.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(valor));
    const QString texto = QString::fromLatin1(buffer);
    const int posE = texto.indexOf(QLatin1Char('e'));
    QString digitos = texto.left(posE).remove(QLatin1Char('.'));
    int exponente = texto.mid(posE + 1).toInt();  // value = d.ddd × 10^exponente

    int enteros = exponente + 1;  // digits before the decimal point
    int conservar = enteros + decimales;
    if (conservar < 0) {
        digitos = QStringLiteral("0");
        enteros = 1;
    } else {
        if (conservar < digitos.size()) {
            const bool subir = digitos[conservar] >= QLatin1Char('5');
            digitos.truncate(conservar);
            if (subir) {
                int i = digitos.size() - 1;
                while (i >= 0 && digitos[i] == QLatin1Char('9')) {
                    digitos[i] = QLatin1Char('0');
                    --i;
                }
                if (i >= 0) digitos[i] = QChar(digitos[i].unicode() + 1);
                else {
                    digitos.prepend(QLatin1Char('1'));
                    ++enteros;
                }
            }
        }
        while (digitos.size() < enteros + decimales) digitos.append(QLatin1Char('0'));
    }
    // Leading zeros for values below one.
    if (enteros <= 0) {
        digitos.prepend(QString(1 - enteros, QLatin1Char('0')));
        enteros = 1;
    }
    while (digitos.size() < enteros + decimales) digitos.append(QLatin1Char('0'));
    QString parteEntera = digitos.left(enteros);
    QString parteDecimal = digitos.mid(enteros, decimales);
    while (parteEntera.size() > 1 && parteEntera[0] == QLatin1Char('0')) parteEntera.remove(0, 1);

    QString salida = parteEntera;
    if (decimales > 0) salida += Regional::separador_decimal() + parteDecimal;
    const bool esCero = !salida.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negativo && !esCero) salida.prepend(QLatin1Char('-'));
    return salida;
}

double val(const QString& texto) {
    QString limpio;
    int i = 0;
    const int n = texto.size();
    auto blanco = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (i < n && blanco(texto[i])) ++i;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) limpio += texto[i++];
    bool punto = false;
    bool digitos = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (blanco(c)) continue;
        if (c.isDigit() && c.unicode() < 128) { limpio += c; digitos = true; }
        else if (c == QLatin1Char('.') && !punto) { limpio += c; punto = true; }
        else break;
    }
    if (!digitos) return 0.0;
    // Optional exponent: E or D, sign, digits.
    if (i < n && (texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('D') ||
                  texto[i] == QLatin1Char('d'))) {
        QString exponente;
        int j = i + 1;
        if (j < n && (texto[j] == QLatin1Char('-') || texto[j] == QLatin1Char('+'))) exponente += texto[j++];
        while (j < n && texto[j].isDigit() && texto[j].unicode() < 128) exponente += texto[j++];
        if (exponente.contains(QRegularExpression(QStringLiteral("\\d")))) limpio += QLatin1Char('e') + exponente;
    }
    return limpio.toDouble();
}

bool es_numerico(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    const QString sep = QRegularExpression::escape(QString(Regional::separador_decimal()));
    static QString ultimoSep;
    static QRegularExpression patron;
    if (ultimoSep != sep) {
        ultimoSep = sep;
        patron = QRegularExpression(QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(sep));
    }
    return patron.match(t).hasMatch();
}

double a_numero(const QString& texto) {
    if (!es_numerico(texto))
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("No coinciden los tipos"));
    QString t = texto.trimmed();
    t.replace(Regional::separador_decimal(), QLatin1Char('.'));
    return t.toDouble();
}

double a_numero_o_cero(const QString& texto) { return es_numerico(texto) ? a_numero(texto) : 0.0; }

QString texto_sql(double valor) {
    if (valor == 0.0 || std::isnan(valor)) return QStringLiteral("0");
    return quince_digitos(valor);
}

}  // namespace Numeros
