#include "grid/listgrid_formato.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <optional>

#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid_texto.h"
#include "grid/listgrid_tipos.h"

namespace ListGridFormato {

namespace {

bool es_marcador(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); }

bool es_patron_fecha(const QString& f) {
    for (const QChar c : f) {
        switch (c.toLower().unicode()) {
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's': return true;
        default: break;
        }
    }
    return false;
}

// A cell's number: its double, and its exact figure when its text is a plain number text, so
// that a long total is shown with every digit it has.
struct Cifra {
    double v = 0;
    std::optional<Numeros::Importe> exacta;
    bool negativa() const { return exacta ? exacta->negativo() : v < 0; }
    bool cero() const { return exacta ? exacta->es_cero() : v == 0; }
    Cifra opuesta() const {
        return {-v, exacta ? std::optional<Numeros::Importe>(Numeros::Importe() - *exacta) : std::nullopt};
    }
    Cifra por_cien() const {
        return {v * 100, exacta ? std::optional<Numeros::Importe>(*exacta * Numeros::Importe::de_enteros(100)) : std::nullopt};
    }
    // Digits of the magnitude with exactly `decimales` decimals, halves away from zero.
    QString fija(int decimales) const {
        if (!exacta) return Numeros::formato_fijo(std::fabs(v), decimales);
        return (negativa() ? opuesta() : *this).exacta->texto_fijo(decimales);
    }
};

Cifra cifra_de(QStringView texto, double v) {
    return {v, Numeros::Importe::leer(texto.toString())};
}

// One number section: literal prefix, placeholders with "," and ".", literal suffix.
QString numero_con_patron(Cifra v, const QString& patron) {
    qsizetype primero = -1;
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        if (es_marcador(patron[i]) || patron[i] == QLatin1Char('.') || patron[i] == QLatin1Char(',')) {
            if (primero < 0) primero = i;
            ultimo = i;
        }
    }
    if (primero < 0) return patron;
    const QString prefijo = patron.left(primero);
    const QString sufijo = patron.mid(ultimo + 1);
    const QString cuerpo = patron.mid(primero, ultimo - primero + 1);
    if (prefijo.contains(QLatin1Char('%')) || sufijo.contains(QLatin1Char('%'))) {
        try {
            v = v.por_cien();
        } catch (const ErrorBrisolvek&) {
            v = {v.v * 100, std::nullopt};
        }
    }

    const qsizetype punto = cuerpo.indexOf(QLatin1Char('.'));
    const QString entera = punto < 0 ? cuerpo : cuerpo.left(punto);
    const QString decimal = punto < 0 ? QString() : cuerpo.mid(punto + 1);
    const bool agrupar = entera.contains(QLatin1Char(','));
    const int cerosEnteros = static_cast<int>(entera.count(QLatin1Char('0')));
    const int decimales = static_cast<int>(decimal.count(QLatin1Char('0')) + decimal.count(QLatin1Char('#')));
    const int decimalesFijos = static_cast<int>(decimal.count(QLatin1Char('0')));

    // Digits rounded half away from zero, with "." as the point.
    const QString fijo = v.fija(decimales).replace(Regional::separador_decimal(), QLatin1Char('.'));
    const qsizetype p = fijo.indexOf(QLatin1Char('.'));
    QString digitos = p < 0 ? fijo : fijo.left(p);
    QString fraccion = p < 0 ? QString() : fijo.mid(p + 1);
    while (fraccion.size() > decimalesFijos && fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    if (digitos == QLatin1String("0")) digitos.clear();
    while (digitos.size() < cerosEnteros) digitos.prepend(QLatin1Char('0'));
    const QChar separador = Regional::separador_decimal();
    if (agrupar) {
        const QChar grupo = separador == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        for (qsizetype i = digitos.size() - 3; i > 0; i -= 3) digitos.insert(i, grupo);
    }
    QString salida = digitos;
    if (punto >= 0) salida += separador + fraccion;
    return prefijo + salida + sufijo;
}

QString numero(const Cifra& v, const QString& formato) {
    const QStringList secciones = formato.split(QLatin1Char(';'));
    if (v.negativa() && secciones.size() >= 2 && !secciones[1].isEmpty()) return numero_con_patron(v.opuesta(), secciones[1]);
    if (v.cero() && secciones.size() >= 3 && !secciones[2].isEmpty()) return numero_con_patron(v, secciones[2]);
    const QString s = numero_con_patron(v, secciones[0]);
    // A negative value shown through the first section keeps its sign unless it rounds to nothing.
    bool soloCeros = true;
    for (const QChar c : s)
        if (c.isDigit() && c != QLatin1Char('0')) soloCeros = false;
    return (v.negativa() && !soloCeros) ? QLatin1Char('-') + s : s;
}

QString fecha(const QDateTime& t, const QString& f) {
    const QLocale local(QLocale::Spanish, QLocale::Argentina);
    QString salida;
    bool trasHora = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c) ++n;
        const QString pieza = f.mid(i, n);
        switch (c.unicode()) {
        case 'd':
            if (n == 1) salida += QString::number(t.date().day());
            else if (n == 2) salida += QStringLiteral("%1").arg(t.date().day(), 2, 10, QLatin1Char('0'));
            else salida += local.dayName(t.date().dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'm':
            if (trasHora && n <= 2) salida += QStringLiteral("%1").arg(t.time().minute(), n, 10, QLatin1Char('0'));
            else if (n == 1) salida += QString::number(t.date().month());
            else if (n == 2) salida += QStringLiteral("%1").arg(t.date().month(), 2, 10, QLatin1Char('0'));
            else salida += local.monthName(t.date().month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'y':
            salida += n <= 2 ? QStringLiteral("%1").arg(t.date().year() % 100, 2, 10, QLatin1Char('0')) : QString::number(t.date().year());
            break;
        case 'h': salida += QStringLiteral("%1").arg(t.time().hour(), std::min<int>(static_cast<int>(n), 2), 10, QLatin1Char('0')); break;
        case 'n': salida += QStringLiteral("%1").arg(t.time().minute(), std::min<int>(static_cast<int>(n), 2), 10, QLatin1Char('0')); break;
        case 's': salida += QStringLiteral("%1").arg(t.time().second(), std::min<int>(static_cast<int>(n), 2), 10, QLatin1Char('0')); break;
        default: salida += pieza; break;
        }
        if (c != QLatin1Char(':') && c != QLatin1Char(' ')) trasHora = c == QLatin1Char('h');
        i += n;
    }
    return salida;
}

QString con_nombre(const QString& formato) {
    const QString f = formato.toLower();
    if (f == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (f == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (f == QLatin1String("percent")) return QStringLiteral("0.00%");
    if (f == QLatin1String("short date")) return QStringLiteral("dd/mm/yyyy");
    if (f == QLatin1String("long date")) return QStringLiteral("dddd, d mmmm yyyy");
    if (f == QLatin1String("short time")) return QStringLiteral("hh:nn");
    if (f == QLatin1String("long time")) return QStringLiteral("hh:nn:ss");
    return formato;
}

// The significant digits of a plain number text: from its first digit that is not 0 to its
// last that is not 0.
int cifras(QStringView texto) {
    int primera = -1, ultima = -1, i = 0;
    for (const QChar c : texto) {
        if (!c.isDigit()) continue;
        if (c != QLatin1Char('0')) {
            if (primera < 0) primera = i;
            ultima = i;
        }
        ++i;
    }
    return primera < 0 ? 0 : ultima - primera + 1;
}

// A number text shown as it is written, but for the noise that binary arithmetic leaves in
// a double's fifteen digits: a text of exactly fifteen significant digits with a fraction
// whose last digits only move a figure of twelve or fewer ("74831,5500000001" is 74831,55,
// "99,9999999999986" is 100) is shown at 13 significant digits. Every other text is a
// figure with every digit it has (an exact amount of 14, 16 or more digits, a price with all
// its decimals, "0,333333333333333"), or a code.
QString sin_ruido(QStringView texto) {
    const bool fraccion = texto.contains(QLatin1Char(',')) || texto.contains(QLatin1Char('.'));
    if (!fraccion || cifras(texto) != 15) return texto.toString();
    const auto n = ListGridTexto::convertir_numero(texto);
    if (!n) return texto.toString();
    const QString mostrado = Numeros::texto_mostrado(*n);
    return cifras(mostrado) <= 12 ? mostrado : texto.toString();
}

}  // namespace

QString formatear(QStringView texto, const QString& formatoDado) {
    if (formatoDado == ListGridCodigos::kFormatoTexto) return texto.toString();
    if (formatoDado.isEmpty()) return sin_ruido(texto);
    if (formatoDado.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0) {
        const auto n = ListGridTexto::convertir_numero(texto);
        return n ? Numeros::texto_numero(*n) : texto.toString();
    }
    const QString formato = con_nombre(formatoDado);
    bool numerico = false;
    for (const QChar c : formato)
        if (es_marcador(c)) numerico = true;
    if (numerico) {
        const auto n = ListGridTexto::convertir_numero(texto);
        return n ? numero(cifra_de(texto, *n), formato) : texto.toString();
    }
    if (es_patron_fecha(formato)) {
        std::optional<double> serie = ListGridTexto::leer_fecha(texto);
        if (!serie) return texto.toString();
        const qint64 segundos = std::llround(*serie * 86400.0);
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        return fecha(base.addSecs(segundos), formato);
    }
    return texto.toString();
}

}  // namespace ListGridFormato
