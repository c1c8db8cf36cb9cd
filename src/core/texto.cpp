/*
 * Text helpers without shared state: cleaning text for restricted outputs, padding fields, laying
 * out plain-text tables, cutting and joining strings, and writing byte sizes. The table builder is
 * the one with several stages: it flattens each cell to one line, measures all rows, then pads
 * each cell through the column filler. Most of the others work alone and answer odd input with an
 * empty, unchanged or default text instead of an error.
 */
#include "core/texto.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/ansi.h"
#include "core/log.h"
#include "core/numeros.h"

namespace General_Functions {

// Only ASCII 0 to 9 pass: a sign, a blank or a digit of another script makes it false.
bool son_digitos(const QString& texto) {
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Characters outside codes 32 to 127 are dropped, not replaced, so the result can be shorter than
// the input. The limit is compared after a character is added, so a maximo of 0 or less never
// matches and means no limit.
QString limpiar_texto_ascii(const QString& texto, int maximo) {
    QString limpio;
    for (const QChar c : texto) {
        const int codigo = codigo_ansi(c);
        if (codigo < 32 || codigo > 127) continue;
        limpio += c;
        if (limpio.size() == maximo) break;
    }
    return limpio;
}

QString texto_impresora_fiscal(const QString& texto, int maximo) {
    // Letters and signs that have no plain form of their own in Unicode's decompositions.
    static const QHash<char32_t, QString> propias = {
        {U'ß', QStringLiteral("ss")}, {U'æ', QStringLiteral("ae")}, {U'Æ', QStringLiteral("AE")}, {U'œ', QStringLiteral("oe")},
        {U'Œ', QStringLiteral("OE")}, {U'ø', QStringLiteral("o")},  {U'Ø', QStringLiteral("O")},  {U'đ', QStringLiteral("d")},
        {U'Đ', QStringLiteral("D")},  {U'ł', QStringLiteral("l")},  {U'Ł', QStringLiteral("L")},  {U'°', QStringLiteral("o")},
        {U'“', QStringLiteral("\"")}, {U'”', QStringLiteral("\"")}, {U'„', QStringLiteral("\"")}, {U'«', QStringLiteral("\"")},
        {U'»', QStringLiteral("\"")}, {U'‘', QStringLiteral("'")},  {U'’', QStringLiteral("'")},  {U'‚', QStringLiteral("'")},
        {U'´', QStringLiteral("'")},  {U'–', QStringLiteral("-")},  {U'—', QStringLiteral("-")},  {U'¿', QStringLiteral("?")},
        {U'¡', QStringLiteral("!")},  {U'×', QStringLiteral("x")},  {U'·', QStringLiteral(".")},  {U'€', QStringLiteral("EUR")},
        {U'\u00A0', QStringLiteral(" ")}, {U'\u2044', QStringLiteral("/")},
    };
    QString impreso;
    // Walks whole code points, so a character stored as a surrogate pair is looked up once, not as
    // two halves.
    for (const char32_t c : texto.toUcs4()) {
        if (c >= 32 && c <= 127) {
            impreso += QChar(char16_t(c));
        } else if (c < 32) {
            impreso += QLatin1Char(' ');
        } else if (const auto propia = propias.constFind(c); propia != propias.constEnd()) {
            impreso += *propia;
        } else {
            // The compatibility decomposition without its marks: "é" is "e" and an accent,
            // "º" is "o", "½" is "1⁄2".
            QString plano;
            // Each decomposed piece is checked again against the table: "½" becomes "1", U+2044
            // and "2", and the table turns the middle one into "/", giving "1/2". A lone combining
            // accent leaves nothing and prints as "?".
            for (const QChar d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD)) {
                if (d.category() == QChar::Mark_NonSpacing) continue;
                const auto propia_d = propias.constFind(d.unicode());
                if (d.unicode() >= 32 && d.unicode() <= 127) plano += d;
                else if (propia_d != propias.constEnd()) plano += *propia_d;
                else plano += QLatin1Char('?');
            }
            impreso += plano.isEmpty() ? QStringLiteral("?") : plano;
        }
        // One character can add several, so the text may overshoot the limit and is cut on return:
        // with maximo 3, "ab€" grows to "abEUR" and leaves as "abE".
        if (maximo > 0 && impreso.size() >= maximo) break;
    }
    return maximo > 0 ? impreso.left(maximo) : impreso;
}

QString rellenar_ceros(const QString& texto, int largo) {
    // A number wider than the field stays whole: a cut figure would be another number.
    if (texto.size() >= largo) return texto;
    // At most 38 zeros are added, so a very wide field is not filled: 5 characters with largo 50
    // come out as 43.
    return QString(std::min<qsizetype>(largo - texto.size(), 38), QLatin1Char('0')) + texto;
}

// Tabs are control characters too, so they also become a single blank.
QString texto_en_una_linea(const QString& texto) {
    const auto rompe = [](QChar c) {
        const QChar::Category categoria = c.category();
        return categoria == QChar::Other_Control || categoria == QChar::Separator_Line || categoria == QChar::Separator_Paragraph;
    };
    if (std::none_of(texto.cbegin(), texto.cend(), rompe)) return texto;
    QString linea;
    linea.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!rompe(c)) {
            linea += c;
            continue;
        }
        // Skips the "\n" of a "\r\n" pair so that it leaves one blank, not two.
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
        linea += QLatin1Char(' ');
    }
    return linea;
}

// Right-aligned text is padded and never cut; left-aligned text is cut to the width. Only the
// first character of relleno is used.
QString rellenar_columna(const QString& texto, int ancho, const QString& relleno, bool a_derecha) {
    ancho = std::max(ancho, 0);
    const QString pad(ancho, relleno.isEmpty() ? QLatin1Char(' ') : relleno.at(0));
    // A right-aligned figure wider than its column stays whole.
    if (a_derecha) return texto.size() >= ancho ? texto : (pad + texto).right(ancho);
    const QString escrito = texto.left(ancho);
    QString columna = escrito + pad.mid(escrito.size());
    // Each run of five blanks becomes a tab, so the string may hold fewer characters than ancho:
    // "ab" in 8 columns is "ab", a tab and one blank. Blanks inside the text are changed as well.
    return columna.replace(QStringLiteral("     "), QStringLiteral("\t"));
}

QStringList tabla_texto(const std::vector<ColumnaTabla>& columnas, const QStringList& encabezado, const std::vector<QStringList>& filas) {
    std::vector<qsizetype> anchos;
    for (const ColumnaTabla& c : columnas) anchos.push_back(std::max(c.ancho, 0));
    std::vector<QStringList> celdas;
    celdas.reserve(filas.size() + 1);
    // Stores the flattened row and widens the columns to fit it. A row with too few cells gets
    // empty ones, and a column with ancho 0 or less is neither measured nor padded later.
    const auto medir = [&](const QStringList& fila, bool titulos) {
        QStringList linea;
        for (std::size_t k = 0; k < columnas.size(); ++k) {
            linea << texto_en_una_linea(fila.value(qsizetype(k)));
            if (columnas[k].ancho <= 0) continue;
            // The blanks a text written from the left ends with are the blank after it already.
            qsizetype largo = linea.back().size();
            if (titulos || !columnas[k].a_derecha)
                while (largo > 0 && linea.back().at(largo - 1) == QLatin1Char(' ')) --largo;
            // The extra place keeps a blank between columns: "12.50" needs a width of 6. Widths
            // only grow, from the one asked for.
            anchos[k] = std::max(anchos[k], largo + 1);
        }
        celdas.push_back(linea);
    };
    // The headings must go in first: the writing loop takes row 0 as the heading and aligns it
    // left even over right-aligned columns.
    medir(encabezado, true);
    for (const QStringList& fila : filas) medir(fila, false);
    QStringList lineas;
    for (std::size_t f = 0; f < celdas.size(); ++f) {
        QString linea;
        for (std::size_t k = 0; k < columnas.size(); ++k) {
            const QString& celda = celdas[f][qsizetype(k)];
            linea += columnas[k].ancho <= 0 ? celda
                                            : rellenar_columna(celda, int(anchos[k]), QStringLiteral(" "), f > 0 && columnas[k].a_derecha);
        }
        lineas << linea;
    }
    return lineas;
}

// The hyphen needs a blank on each side, so "A-1 - Tornillo" gives "A-1".
QString texto_antes_de_guion(const QString& texto) {
    const qsizetype guion = texto.indexOf(QStringLiteral(" - "));
    return guion < 0 ? texto : texto.left(guion);
}

// Gives the piece between the first two separators: "a|b|c" gives "b", while "a|b" has only one
// separator and gives an empty text. An empty separator is refused first, as splitting on it would
// cut between characters.
QString texto_entre_separadores(const QString& texto, const QString& separador) {
    if (separador.isEmpty()) return QString();
    const QStringList partes = texto.split(separador, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return partes.size() >= 3 ? partes.at(1) : QString();
}

// Replaces the first match only. Each call is logged, with the position counted from 1 and 0 for
// no match. An empty buscado matches at the start, so reemplazo is put in front.
QString replace_more255(const QString& texto, const QString& buscado, const QString& reemplazo) {
    const qsizetype indice = texto.isEmpty() ? -1 : texto.indexOf(buscado, 0, Qt::CaseSensitive);
    escribir_log(QStringLiteral("replace_more255 - en la posicion '") + QString::number(indice + 1) +
                     QStringLiteral("' por largo '") + QString::number(buscado.size()) + QStringLiteral("'."),
                 QStringLiteral("I"));
    if (indice < 0) return texto;
    return texto.left(indice) + reemplazo + texto.mid(indice + buscado.size());
}

QString formato_tamano(const QVariant& bytes) {
    double valor = 0.0;
    bool esNumero = false;
    // Texts are read by the program's own number rules, not by QVariant's conversion.
    if (bytes.typeId() == QMetaType::QString) {
        esNumero = Numeros::es_numerico(bytes.toString());
        if (esNumero) valor = Numeros::a_numero(bytes.toString());
    } else if (bytes.isValid() && !bytes.isNull() && bytes.canConvert<double>()) {
        valor = bytes.toDouble(&esNumero);
    }
    if (!esNumero || !std::isfinite(valor)) return QStringLiteral("0 Bytes");
    constexpr double kKB = 1024.0;
    // The largest unit that fits wins: 1536 is divided once and shown as one and a half KB.
    // Negative values fall through to the Bytes line.
    if (valor >= kKB * kKB * kKB) return Numeros::formato_fijo(valor / kKB / kKB / kKB, 2) + QStringLiteral(" GB");
    if (valor >= kKB * kKB) return Numeros::formato_fijo(valor / kKB / kKB, 2) + QStringLiteral(" MB");
    if (valor >= kKB) return Numeros::formato_fijo(valor / kKB, 2) + QStringLiteral(" KB");
    return Numeros::texto_numero(std::trunc(valor)) + QStringLiteral(" Bytes");
}

// Trailing white space of primera goes before its last character is checked: "Listo " and "Siga"
// give "Listo. Siga", while "Listo!" gets no extra stop. If either part is empty, no stop or blank
// is added.
QString unir_oraciones(const QString& primera, const QString& siguiente) {
    QString texto = primera;
    while (!texto.isEmpty() && texto.back().isSpace()) texto.chop(1);
    if (texto.isEmpty()) return siguiente;
    if (siguiente.isEmpty()) return texto;
    static const QString kFinales = QStringLiteral(".!?\u2026");
    if (!kFinales.contains(texto.back())) texto += QLatin1Char('.');
    return texto + QLatin1Char(' ') + siguiente;
}

QString texto_html(const QString& texto) { return texto.toHtmlEscaped(); }

}  // namespace General_Functions
