#include "core/numeros.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <QStringList>

#include "core/errores.h"
#include "core/regional.h"

namespace Numeros {
namespace {

// "%.15g" with an upper-case exponent and at least two exponent digits ("1E+16", "1.5E-05"),
// the decimal point written as `punto`, at `texto` (kLargoTextoNumero characters); its
// length. Put together in plain characters: prices are written by the thousand on every
// search.
qsizetype quince_digitos_en(double valor, QChar punto, QChar* texto) {
    // A value that is a whole number of hundredths, other than zero and below 10^13 (a
    // price, an amount), is the double nearest to a decimal of at most 15 digits, which
    // its 15 digits give back exactly: that decimal is written at once.
    if (std::fabs(valor) < 1e13) {
        const double centesimos = std::nearbyint(valor * 100);
        if (centesimos != 0 && centesimos / 100 == valor) {
            const auto n = static_cast<unsigned long long>(std::fabs(centesimos));
            char entero[24];
            const char* fin = std::to_chars(entero, entero + sizeof entero, n / 100).ptr;
            qsizetype k = 0;
            if (centesimos < 0) texto[k++] = QLatin1Char('-');
            for (const char* c = entero; c != fin; ++c) texto[k++] = QLatin1Char(*c);
            if (const unsigned fraccion = unsigned(n % 100)) {
                texto[k++] = punto;
                texto[k++] = QLatin1Char(char('0' + fraccion / 10));
                if (fraccion % 10) texto[k++] = QLatin1Char(char('0' + fraccion % 10));
            }
            return k;
        }
    }
    // At most 24 characters: sign, 15 digits, point, "e-308".
    char buffer[kLargoTextoNumero];
    const char* fin = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15).ptr;
    qsizetype n = 0;
    for (const char* c = buffer; c != fin; ++c) texto[n++] = *c == 'e' ? QLatin1Char('E') : *c == '.' ? punto : QLatin1Char(*c);
    return n;
}

QString quince_digitos(double valor, QChar punto = QLatin1Char('.')) {
    QChar texto[kLargoTextoNumero];
    return QString(texto, quince_digitos_en(valor, punto, texto));
}

}  // namespace

qsizetype texto_numero_en(double valor, QChar* destino) {
    if (valor == 0.0 || std::isnan(valor)) {
        destino[0] = QLatin1Char('0');
        return 1;
    }
    return quince_digitos_en(valor, Regional::separador_decimal(), destino);
}

QString texto_numero(double valor) {
    QChar texto[kLargoTextoNumero];
    return QString(texto, texto_numero_en(valor, texto));
}

QString texto_mostrado(double valor) {
    if (!std::isfinite(valor)) return texto_numero(valor);
    char buffer[64];
    const auto fin = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific, 12).ptr;
    double mostrado = valor;
    std::from_chars(buffer, fin, mostrado);
    return texto_numero(mostrado);
}

double redondear(double valor, int decimales) {
    if (!std::isfinite(valor)) return valor;
    // The powers in use, exactly as pow gives them, without its cost on every price.
    static constexpr double kPotencias[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    const double escala = decimales >= -3 && decimales <= 6 ? kPotencias[decimales + 3] : std::pow(10.0, decimales);
    const double escalado = valor * escala;
    if (!std::isfinite(escalado)) return valor;
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(escalado) / escala;
}

namespace {

// The text of formato_fijo in plain characters, "." as the decimal point, for a finite
// value and decimales >= 0.
std::string fijo_ascii(double valor, int decimales) {
    const bool negativo = valor < 0;
    // The value as it shows with 15 significant digits ("d.dddddddddddddde±xx"), then
    // rounded in decimal. Prices are formatted by the million: plain characters, no
    // pattern and no Qt string.
    char buffer[64];
    const auto fin = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(valor), std::chars_format::scientific, 14).ptr;
    const std::string_view texto(buffer, static_cast<size_t>(fin - buffer));
    const size_t posE = texto.find('e');
    std::string digitos;
    for (char c : texto.substr(0, posE))
        if (c != '.') digitos += c;
    const int exponente = std::atoi(std::string(texto.substr(posE + 1)).c_str());  // value = d.ddd × 10^exponente

    int enteros = exponente + 1;  // digits before the decimal point
    const int conservar = enteros + decimales;
    if (conservar < 0) {
        digitos.assign(1, '0');
        enteros = 1;
    } else if (conservar < static_cast<int>(digitos.size())) {
        const bool subir = digitos[static_cast<size_t>(conservar)] >= '5';
        digitos.resize(static_cast<size_t>(conservar));
        if (subir) {
            int i = static_cast<int>(digitos.size()) - 1;
            while (i >= 0 && digitos[static_cast<size_t>(i)] == '9') digitos[static_cast<size_t>(i--)] = '0';
            if (i >= 0) ++digitos[static_cast<size_t>(i)];
            else {
                digitos = '1' + digitos;
                ++enteros;
            }
        }
    }
    // Leading zeros for values below one.
    if (enteros <= 0) {
        digitos = std::string(static_cast<size_t>(1 - enteros), '0') + digitos;
        enteros = 1;
    }
    if (static_cast<int>(digitos.size()) < enteros + decimales) digitos.resize(static_cast<size_t>(enteros + decimales), '0');
    size_t inicio = 0;
    while (static_cast<int>(inicio) < enteros - 1 && digitos[inicio] == '0') ++inicio;

    const bool esCero = digitos.find_first_of("123456789", inicio) >= static_cast<size_t>(enteros + decimales);
    std::string salida;
    salida.reserve(static_cast<size_t>(enteros + decimales + 2));
    if (negativo && !esCero) salida += '-';
    salida.append(digitos, inicio, static_cast<size_t>(enteros) - inicio);
    if (decimales > 0) {
        salida += '.';
        salida.append(digitos, static_cast<size_t>(enteros), static_cast<size_t>(decimales));
    }
    return salida;
}

}  // namespace

QString formato_fijo(double valor, int decimales) {
    if (decimales < 0) decimales = 0;
    if (!std::isfinite(valor)) return texto_numero(valor);
    QString salida = QString::fromLatin1(fijo_ascii(valor, decimales));
    if (decimales > 0) salida[salida.size() - decimales - 1] = Regional::separador_decimal();
    return salida;
}

double valor_fijo(double valor, int decimales) {
    if (!std::isfinite(valor)) return valor == valor ? valor : 0;  // texto_numero shows NaN as 0
    const std::string texto = fijo_ascii(valor, decimales < 0 ? 0 : decimales);
    double numero = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return numero;
}

QString texto_dinero(double valor) { return formato_fijo(valor, 2); }

QString texto_dinero_con_miles(double valor) {
    QString texto = texto_dinero(valor);
    if (!std::isfinite(valor)) return texto;
    const QChar decimal = Regional::separador_decimal();
    const QChar miles = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const qsizetype inicio = texto.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype i = texto.indexOf(decimal) - 3; i > inicio; i -= 3) texto.insert(i, miles);
    return texto;
}

double val(const QString& texto) {
    // Collected as plain characters and read with from_chars: no allocation for the short
    // texts this reads (currency codes, amounts), and no dependence on the C locale.
    std::string limpio;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto blanco = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    auto digito = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    while (i < n && blanco(texto[i])) ++i;
    if (i < n && texto[i] == QLatin1Char('-')) limpio += '-';
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) ++i;
    bool punto = false;
    bool digitos = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (blanco(c)) continue;
        if (digito(c)) { limpio += char(c.unicode()); digitos = true; }
        else if (c == QLatin1Char('.') && !punto) { limpio += '.'; punto = true; }
        else break;
    }
    if (!digitos) return 0.0;
    // Optional exponent: E or D, sign, digits.
    if (i < n && (texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('D') ||
                  texto[i] == QLatin1Char('d'))) {
        std::string exponente = "e";
        qsizetype j = i + 1;
        if (j < n && (texto[j] == QLatin1Char('-') || texto[j] == QLatin1Char('+'))) exponente += char(texto[j++].unicode());
        const qsizetype inicio = j;
        while (j < n && digito(texto[j])) exponente += char(texto[j++].unicode());
        if (j > inicio) limpio += exponente;
    }
    double valor = 0.0;
    std::from_chars(limpio.data(), limpio.data() + limpio.size(), valor);
    return valor;
}

namespace {

// The digits 0 to 9 from `i` on; how many.
int saltar_digitos(QStringView t, qsizetype& i) {
    int n = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) ++n;
    return n;
}

}  // namespace

bool es_numerico(const QString& texto) {
    // [+-]? (digits (sep digits?)? | sep digits) ([eE] [+-]? digits)?, read by hand: a search
    // checks a dozen amounts, and a pattern match costs many times this.
    const QStringView t = QStringView(texto).trimmed();
    if (t.isEmpty()) return false;
    const QChar sep = Regional::separador_decimal();
    qsizetype i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) ++i;
    int cifras = saltar_digitos(t, i);
    if (i < t.size() && t[i] == sep) {
        ++i;
        cifras += saltar_digitos(t, i);
    }
    if (cifras == 0) return false;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        if (saltar_digitos(t, i) == 0) return false;
    }
    return i == t.size();
}

double a_numero(const QString& texto) {
    if (!es_numerico(texto))
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("No coinciden los tipos"));
    QString t = texto.trimmed();
    t.replace(Regional::separador_decimal(), QLatin1Char('.'));
    // Only digits, a sign, the point and an exponent are left: the C++ library reads them to
    // the same double as QString::toDouble, at a fraction of its cost. A value beyond a
    // double's range (or below its smallest) is left to toDouble, as before.
    char ascii[64];
    if (t.size() < qsizetype(sizeof ascii)) {
        for (qsizetype i = 0; i < t.size(); ++i) ascii[i] = char(t.at(i).unicode());
        const char* desde = ascii + (t.startsWith(QLatin1Char('+')) ? 1 : 0);
        const char* fin = ascii + t.size();
        double valor = 0;
        const auto leido = std::from_chars(desde, fin, valor);
        if (leido.ec == std::errc() && leido.ptr == fin) return valor;
    }
    return t.toDouble();
}

double a_numero_o_cero(const QString& texto) { return es_numerico(texto) ? a_numero(texto) : 0.0; }

QString nombre_separador() { return Regional::separador_decimal() == QLatin1Char(',') ? QStringLiteral("la coma") : QStringLiteral("el punto"); }

namespace {

// Groups of thousands: the first of one to three digits and no leading zero, every other of three.
// With `abierto`, the last group may still be short (typing has not reached its end).
bool grupos_de_miles(const QStringList& grupos, bool abierto = false) {
    if (grupos.isEmpty() || grupos[0].startsWith(QLatin1Char('0'))) return false;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const bool ultimo = i == grupos.size() - 1;
        if (i == 0 ? (grupos[i].isEmpty() || grupos[i].size() > 3)
                   : (abierto && ultimo ? grupos[i].size() > 3 : grupos[i].size() != 3))
            return false;
    }
    return true;
}

QString texto_fuera_de_lugar(QChar otro) {
    return QStringLiteral("tiene los separadores de miles (\"") + otro + QStringLiteral("\") fuera de lugar");
}

QString texto_mas_decimales(int decimales) {
    return decimales == 1 ? QStringLiteral("tiene más de un decimal") : QStringLiteral("tiene más de %1 decimales").arg(decimales);
}

// Decimals that count against a limit: zeros ending them do not.
qsizetype decimales_que_cuentan(QString fraccion) {
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    return fraccion.size();
}

}  // namespace

bool cabe_en_un_precio(double valor) {
    static const double limite = std::pow(10.0, kCifrasEnterasMaximas);
    return std::isfinite(valor) && std::fabs(valor) < limite;
}

QString texto_demasiadas_cifras() {
    return QStringLiteral("tiene más de %1 cifras antes de %2: ningún precio lleva un número tan grande")
        .arg(kCifrasEnterasMaximas)
        .arg(nombre_separador());
}

int cifras_significativas(const QString& texto) {
    QString cifras;
    bool fraccion = false;
    int decimales = 0;
    for (const QChar c : texto) {
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            cifras += c;
            if (fraccion) ++decimales;
        } else if (c == Regional::separador_decimal()) {
            fraccion = true;
        }
    }
    while (decimales > 0 && cifras.endsWith(QLatin1Char('0'))) {
        cifras.chop(1);
        --decimales;
    }
    qsizetype inicio = 0;
    while (inicio < cifras.size() && cifras[inicio] == QLatin1Char('0')) ++inicio;
    return static_cast<int>(cifras.size() - inicio);
}

namespace {

NumeroEscrito rechazo(const QString& motivo) { return {QString(), 0.0, motivo}; }

}  // namespace

NumeroEscrito leer_numero_escrito(const QString& texto, bool enteros, int decimales) {
    const QString t = texto.trimmed();
    const QChar separador = Regional::separador_decimal();
    const QChar otro = separador == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const bool esComa = separador == QLatin1Char(',');
    if (t.isEmpty()) return rechazo(QStringLiteral("no tiene ningún número"));
    if (t.startsWith(QLatin1Char('-'))) return rechazo(QStringLiteral("es un número negativo"));
    for (const QChar c : t)
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != separador && c != otro)
            return rechazo(QStringLiteral("tiene \"") + c + QStringLiteral("\", que no es parte de un número"));
    if (t.count(separador) > 1) return rechazo(esComa ? QStringLiteral("tiene más de una coma decimal") : QStringLiteral("tiene más de un punto decimal"));

    QString entera;
    QString fraccion;
    const qsizetype posSeparador = t.indexOf(separador);
    const qsizetype otros = t.count(otro);
    if (posSeparador >= 0) {
        entera = t.left(posSeparador);
        fraccion = t.mid(posSeparador + 1);
        if (fraccion.contains(otro))
            return rechazo(QStringLiteral("tiene \"") + otro + QStringLiteral("\" después ") +
                           (esComa ? QStringLiteral("de la coma decimal") : QStringLiteral("del punto decimal")));
        if (otros > 0) {
            if (!grupos_de_miles(entera.split(otro))) return rechazo(texto_fuera_de_lugar(otro));
            entera.remove(otro);
        }
    } else if (otros == 1) {
        // Alone, the other separator groups thousands where a group fits ("1.234", "12.500"),
        // as the shop writes them; anywhere else it is the decimal point ("12.5", "0.250").
        const qsizetype pos = t.indexOf(otro);
        entera = t.left(pos);
        fraccion = t.mid(pos + 1);
        if (grupos_de_miles({entera, fraccion})) {
            entera += fraccion;
            fraccion.clear();
        }
    } else {
        entera = t;
        if (otros > 1) {
            if (!grupos_de_miles(entera.split(otro))) return rechazo(texto_fuera_de_lugar(otro));
            entera.remove(otro);
        }
    }
    if (entera.isEmpty() && fraccion.isEmpty()) return rechazo(QStringLiteral("no tiene dígitos"));
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    if (enteros && !fraccion.isEmpty()) return rechazo(QStringLiteral("tiene decimales, y aquí van solo números enteros"));
    if (decimales >= 0 && fraccion.size() > decimales) return rechazo(texto_mas_decimales(decimales));
    while (entera.size() > 1 && entera.startsWith(QLatin1Char('0'))) entera.remove(0, 1);
    if (entera.size() > kCifrasEnterasMaximas) return rechazo(texto_demasiadas_cifras());
    NumeroEscrito numero;
    numero.texto = (entera.isEmpty() ? QStringLiteral("0") : entera) + (fraccion.isEmpty() ? QString() : separador + fraccion);
    numero.valor = (QString(numero.texto).replace(separador, QLatin1Char('.'))).toDouble();
    return numero;
}

QString texto_sql(double valor) {
    if (valor == 0.0 || std::isnan(valor)) return QStringLiteral("0");
    return quince_digitos(valor);
}

QString motivo_escritura_invalida(const QString& texto, bool enteros, int decimales) {
    const QChar separador = Regional::separador_decimal();
    const QChar otro = separador == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const bool esComa = separador == QLatin1Char(',');
    for (const QChar c : texto)
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != separador && c != otro)
            return QStringLiteral("tiene \"") + c + QStringLiteral("\", que no es parte de un número");
    if (texto.count(separador) > 1) return esComa ? QStringLiteral("tiene más de una coma decimal") : QStringLiteral("tiene más de un punto decimal");
    if (enteros && texto.contains(separador)) return QStringLiteral("tiene decimales, y aquí van solo números enteros");
    const qsizetype posSeparador = texto.indexOf(separador);
    const QString entera = posSeparador < 0 ? texto : texto.left(posSeparador);
    const QString fraccion = posSeparador < 0 ? QString() : texto.mid(posSeparador + 1);
    if (fraccion.contains(otro))
        return QStringLiteral("tiene \"") + otro + QStringLiteral("\" después ") +
               (esComa ? QStringLiteral("de la coma decimal") : QStringLiteral("del punto decimal"));
    if (decimales >= 0 && decimales_que_cuentan(fraccion) > decimales) return texto_mas_decimales(decimales);
    {
        // The digits surely before the decimals: with a lone other separator and no decimal
        // one, only those before it (it may yet be the decimal point).
        QString cifras = posSeparador < 0 && entera.count(otro) == 1 ? entera.left(entera.indexOf(otro)) : QString(entera).remove(otro);
        while (cifras.size() > 1 && cifras.startsWith(QLatin1Char('0'))) cifras.remove(0, 1);
        if (cifras.size() > kCifrasEnterasMaximas) return texto_demasiadas_cifras();
    }
    if (!entera.contains(otro)) return {};
    const QStringList grupos = entera.split(otro);
    // Before the decimal separator the groups are complete; without it the last may still grow.
    if (grupos_de_miles(grupos, posSeparador < 0)) return {};
    // A lone other separator may still be the decimal point ("12.5", "0.25").
    if (posSeparador < 0 && grupos.size() == 2) {
        if (enteros) return QStringLiteral("tiene decimales, y aquí van solo números enteros");
        if (decimales < 0 || decimales_que_cuentan(grupos[1]) <= decimales) return {};
        return texto_mas_decimales(decimales);
    }
    return texto_fuera_de_lugar(otro);
}

bool se_lee_como_decimal(const QString& texto) {
    const QChar separador = Regional::separador_decimal();
    const QChar otro = separador == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (texto.contains(separador) || texto.count(otro) != 1) return false;
    return !grupos_de_miles(texto.split(otro), true);
}

}  // namespace Numeros
