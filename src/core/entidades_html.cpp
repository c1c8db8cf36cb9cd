/*
 * Translates between Latin-1 characters and their HTML entity names, both ways, through one table
 * whose position gives the character: slot 0 is U+00A1. Encoding indexes the table directly, while
 * decoding and the single-name look-up walk it. An empty slot means that the character has no
 * entity here, so each reader tests for it.
 */
#include "core/entidades_html.h"

namespace Internet_functions {
namespace {

// Entity names of U+00A1 to U+00FF in order; "" for the soft hyphen U+00AD.
constexpr const char* kNombres[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",
    "not",    "",       "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",
    "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute",
    "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",
    "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute",
    "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash",
    "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
constexpr char16_t kPrimero = 0x00A1;
// The table has no characters of its own, so a missing or extra name would shift those after it.
// The range needs 0xFF - 0xA1 + 1 = 95 slots: 94 names and the empty one.
static_assert(sizeof kNombres / sizeof kNombres[0] == 0xFF - kPrimero + 1);

QString entidad(const char* nombre) { return QLatin1Char('&') + QLatin1String(nombre) + QLatin1Char(';'); }

}  // namespace

QString html_entities_encode(const QString& texto) {
    QString codificado;
    codificado.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // É is 0xC9, so it reads slot 0xC9 - 0xA1 = 40, "Eacute". Characters outside the range get
        // the empty name and are copied as they are.
        const char* nombre = (u >= kPrimero && u <= 0xFF) ? kNombres[u - kPrimero] : "";
        codificado += *nombre ? entidad(nombre) : QString(c);
    }
    return codificado;
}

QString html_entities_decode(const QString& texto) {
    QString decodificado = texto;
    decodificado.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    for (char16_t u = kPrimero; u <= 0xFF; ++u) {
        // One pass over the text for each name. Case must count, as "&Eacute;" and "&eacute;" are
        // different letters.
        const char* nombre = kNombres[u - kPrimero];
        if (*nombre) decodificado.replace(entidad(nombre), QString(QChar(u)), Qt::CaseSensitive);
    }
    return decodificado;
}

QChar caracter_de_entidad(QStringView nombre) {
    // Names the table cannot answer: five ASCII signs and U+00A0 lie below its start, and U+00AD
    // has an empty slot.
    static const struct {
        const char* nombre;
        char16_t caracter;
    } kBasicas[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", 0x00A0}, {"shy", 0x00AD}};
    for (const auto& b : kBasicas)
        if (nombre == QLatin1StringView(b.nombre)) return QChar(b.caracter);
    // The test for an empty slot keeps an empty nombre from matching the soft hyphen's place.
    for (char16_t u = kPrimero; u <= 0xFF; ++u)
        if (*kNombres[u - kPrimero] && nombre == QLatin1StringView(kNombres[u - kPrimero])) return QChar(u);
    return QChar();
}

}  // namespace Internet_functions
