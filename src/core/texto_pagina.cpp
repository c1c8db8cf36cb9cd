/*
 * Turns HTML into plain text in one forward scan, and finds the charset a page declares. The
 * reader walks the page with a single index, i_: tags move it past themselves and reach the text
 * builder as line, cell or "br" events, entities become characters, and other characters go in one
 * by one. The builder holds blanks, tabs and block line ends as pending flags and writes them only
 * when more text arrives. The charset lookup is a separate search that shares only the blank test.
 */
#include "core/texto_pagina.h"

#include <array>

#include "core/entidades_html.h"

namespace Internet_functions {
namespace {

// The no-break space U+00A0 is not among these, so it is written like a letter and never run
// together with its neighbours.
bool es_blanco_html(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}
bool es_letra_ascii(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The value of an ASCII digit in the base (10 or 16), or -1.
int digito_en_base(QChar c, int base) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Elements whose start and end are the ends of a line of the page's text.
bool es_bloque(QStringView nombre) {
    // Names must come in lower case, as etiqueta() makes them. "td", "th" and "br" are left out
    // because abrir() gives them events of their own.
    static constexpr std::array kBloques = {
        u"address", u"article", u"aside",  u"blockquote", u"body",   u"caption", u"center", u"dd",      u"details", u"dialog",
        u"dir",     u"div",     u"dl",     u"dt",         u"fieldset", u"figcaption", u"figure", u"footer", u"form",  u"h1",
        u"h2",      u"h3",      u"h4",     u"h5",         u"h6",     u"header",  u"hr",     u"html",    u"legend",  u"li",
        u"main",    u"menu",    u"nav",    u"ol",         u"p",      u"pre",     u"section", u"summary", u"table",  u"tbody",
        u"tfoot",   u"thead",   u"tr",     u"ul"};
    for (const char16_t* b : kBloques)
        if (nombre == QStringView(b)) return true;
    return false;
}
// Elements whose content is not shown: it is read up to their end tag, as text, and dropped.
bool es_oculto(QStringView nombre) {
    return nombre == u"script" || nombre == u"style" || nombre == u"title" || nombre == u"template" || nombre == u"noscript" ||
           nombre == u"textarea" || nombre == u"xmp" || nombre == u"iframe" || nombre == u"noembed" || nombre == u"noframes";
}

// The page's text as it is built: blanks run together outside "pre", line ends asked for at
// block ends and written only before more text, never two blank lines in a row.
class Texto_De_Pagina {
public:
    void caracter(QChar c, bool preformateado) {
        if (!preformateado && es_blanco_html(c)) {
            blanco_ = true;
            return;
        }
        pendientes();
        texto_ += c;
    }
    void linea() {
        // Several block ends before the next text count as one: "</p></div><div>" asks for a
        // single line end. None is asked for while the text is still empty.
        if (!texto_.isEmpty()) saltos_ = std::max(saltos_, 1);
        blanco_ = false;
    }
    void salto() {  // a "br": always a line end of its own
        pendientes();
        texto_ += u'\n';
        blanco_ = false;
    }
    void celda() {
        // A row's first cell gets no tab: the "tr" before it has left a line end pending, or the
        // text is still empty. A row of "a" and "b" followed by a row of "c" gives a, tab, b, line
        // end, c.
        if (!texto_.isEmpty() && saltos_ == 0) tab_ = true;
        blanco_ = false;
    }
    QString fin() {
        // Blanks and line ends only around the text.
        qsizetype desde = 0, hasta = texto_.size();
        while (desde < hasta && texto_[desde].isSpace()) ++desde;
        while (hasta > desde && texto_[hasta - 1].isSpace()) --hasta;
        return texto_.sliced(desde, hasta - desde);
    }

private:
    void pendientes() {
        // Only the strongest request is written: a line end beats a tab, and a tab beats a blank.
        // All three are then cleared, or a stale one would turn up before a later character.
        if (saltos_ > 0) {
            texto_ += u'\n';
        } else if (tab_) {
            texto_ += u'\t';
        } else if (blanco_ && !texto_.isEmpty() && texto_.back() != u'\n') {
            texto_ += u' ';
        }
        saltos_ = 0;
        tab_ = false;
        blanco_ = false;
    }

    QString texto_;
    int saltos_ = 0;
    bool tab_ = false;
    bool blanco_ = false;
};

class Lectura_De_Pagina {
public:
    explicit Lectura_De_Pagina(QStringView p) : p_(p) {}

    QString texto() {
        while (i_ < p_.size()) {
            const QChar c = p_[i_];
            // When etiqueta() returns true it has moved i_ past what it read; when false, i_ is
            // unchanged and the "<" goes on as text, as in "a < b".
            if (c == u'<' && etiqueta()) continue;
            if (c == u'&') {
                entidad();
                continue;
            }
            texto_.caracter(c.isNull() ? QChar(QChar::ReplacementCharacter) : c, pre_ > 0);
            ++i_;
        }
        return texto_.fin();
    }

private:
    // Reads a tag, comment or declaration at i_; false when "<" starts none (it is text then).
    bool etiqueta() {
        const qsizetype despues = i_ + 1;
        if (despues >= p_.size()) return false;
        const QChar c = p_[despues];
        if (c == u'!') {
            if (p_.sliced(despues).startsWith(u"!--")) {
                const qsizetype fin = p_.indexOf(u"-->", despues + 3);
                i_ = fin < 0 ? p_.size() : fin + 3;
            } else {
                saltar_tras(u'>', despues);
            }
            return true;
        }
        if (c == u'?') {
            saltar_tras(u'>', despues);
            return true;
        }
        const bool cierre = c == u'/';
        const qsizetype inicio_nombre = cierre ? despues + 1 : despues;
        if (inicio_nombre >= p_.size() || !es_letra_ascii(p_[inicio_nombre])) {
            if (cierre && inicio_nombre < p_.size() && p_[inicio_nombre] == u'>') {  // "</>": nothing
                i_ = inicio_nombre + 1;
                return true;
            }
            if (cierre) {  // any other "</": a comment up to ">"
                saltar_tras(u'>', inicio_nombre);
                return true;
            }
            return false;
        }
        qsizetype j = inicio_nombre;
        while (j < p_.size() && !es_blanco_html(p_[j]) && p_[j] != u'/' && p_[j] != u'>') ++j;
        const QString nombre = p_.sliced(inicio_nombre, j - inicio_nombre).toString().toLower();
        // i_ must be past the tag before abrir() runs, which looks for a hidden element's end tag
        // from there. The "/" before ">" has no effect, so "<br/>" is handled like "<br>".
        i_ = fin_de_etiqueta(j);
        if (cierre) {
            cerrar(nombre);
        } else {
            abrir(nombre);
        }
        return true;
    }
    // Past the attributes (quoted values may hold ">") and the ">"; the end of the page when
    // the tag never ends.
    qsizetype fin_de_etiqueta(qsizetype j) const {
        while (j < p_.size()) {
            const QChar c = p_[j];
            if (c == u'>') return j + 1;
            if (c == u'=') {
                ++j;
                while (j < p_.size() && es_blanco_html(p_[j])) ++j;
                if (j < p_.size() && (p_[j] == u'"' || p_[j] == u'\'')) {
                    // With title="a>b" the jump lands after the closing quote, so the inner ">"
                    // does not end the tag. A quote without a partner takes the rest of the page.
                    const qsizetype cierra = p_.indexOf(p_[j], j + 1);
                    if (cierra < 0) return p_.size();
                    j = cierra + 1;
                }
                // No step forward here: in "href=>" the ">" after the "=" must still be seen as
                // the tag's end.
                continue;
            }
            ++j;
        }
        return p_.size();
    }
    void saltar_tras(QChar c, qsizetype desde) {
        const qsizetype fin = p_.indexOf(c, desde);
        i_ = fin < 0 ? p_.size() : fin + 1;
    }

    void abrir(const QString& nombre) {
        if (es_oculto(nombre)) {
            // Its content up to "</name" followed by a blank, "/" or ">"; all the rest when none.
            const QString fin = QStringLiteral("</") + nombre;
            // Inside these elements "<" and "&" start nothing; only the element's own end tag
            // counts. The check after each hit rejects longer names: "</scripts>" does not close
            // "script", and the search goes on from the next character.
            for (qsizetype k = p_.indexOf(fin, i_, Qt::CaseInsensitive);; k = p_.indexOf(fin, k + 1, Qt::CaseInsensitive)) {
                if (k < 0) {
                    i_ = p_.size();
                    return;
                }
                const qsizetype tras = k + fin.size();
                if (tras >= p_.size() || es_blanco_html(p_[tras]) || p_[tras] == u'/' || p_[tras] == u'>') {
                    i_ = fin_de_etiqueta(tras);
                    return;
                }
            }
        }
        if (nombre == u"br") texto_.salto();
        else if (nombre == u"td" || nombre == u"th") texto_.celda();
        else if (es_bloque(nombre)) texto_.linea();
        if (nombre == u"pre") ++pre_;
    }
    void cerrar(const QString& nombre) {
        if (nombre == u"br") texto_.salto();
        else if (es_bloque(nombre)) texto_.linea();
        // A "</pre>" without an opening is ignored; a count below zero would make a later "pre"
        // lose its blanks.
        if (nombre == u"pre" && pre_ > 0) --pre_;
    }

    // "&name;", "&#digits;" or "&#xhex;" as its character; any other "&" as written.
    void entidad() {
        qsizetype j = i_ + 1;
        if (j < p_.size() && p_[j] == u'#') {
            const bool hex = j + 1 < p_.size() && (p_[j + 1] == u'x' || p_[j + 1] == u'X');
            j += hex ? 2 : 1;
            const qsizetype digitos = j;
            char32_t valor = 0;
            // Eight digits at most keep valor within 32 bits: the largest are 99999999 and
            // FFFFFFFF. For "&#233;" it goes 2, 23, 233, which is "é".
            while (j < p_.size() && j - digitos < 8) {
                const int v = digito_en_base(p_[j], hex ? 16 : 10);
                if (v < 0) break;
                valor = valor * (hex ? 16 : 10) + static_cast<char32_t>(v);
                ++j;
            }
            if (j > digitos) {
                if (j < p_.size() && p_[j] == u';') ++j;
                if (valor == 0 || valor > 0x10FFFF || (valor >= 0xD800 && valor <= 0xDFFF)) valor = QChar::ReplacementCharacter;
                // A code point above U+FFFF, such as "&#x1F600;", comes out as two QChars, a
                // surrogate pair, passed on in order.
                for (const QChar c : QString::fromUcs4(&valor, 1)) texto_.caracter(c, pre_ > 0);
                i_ = j;
                return;
            }
        } else {
            while (j < p_.size() && j - i_ <= 8 && (es_letra_ascii(p_[j]) || p_[j].isDigit())) ++j;
            // A name of at most eight letters or digits counts only with its ";", while a number
            // may go without. When the name is unknown, just the "&" is written here and the name
            // follows as ordinary text.
            if (j < p_.size() && p_[j] == u';') {
                if (const QChar c = caracter_de_entidad(p_.sliced(i_ + 1, j - i_ - 1)); !c.isNull()) {
                    texto_.caracter(c, pre_ > 0);
                    i_ = j + 1;
                    return;
                }
            }
        }
        texto_.caracter(u'&', pre_ > 0);
        ++i_;
    }

    QStringView p_;
    qsizetype i_ = 0;
    int pre_ = 0;
    Texto_De_Pagina texto_;
};

}  // namespace

QString texto_de_pagina(QStringView pagina) { return Lectura_De_Pagina(pagina).texto(); }

QString juego_de_caracteres_de_pagina(QStringView pagina) {
    const QStringView inicio = pagina.first(std::min<qsizetype>(pagina.size(), 1024));
    for (qsizetype m = inicio.indexOf(u"<meta", 0, Qt::CaseInsensitive); m >= 0; m = inicio.indexOf(u"<meta", m + 5, Qt::CaseInsensitive)) {
        const qsizetype fin = inicio.indexOf(u'>', m);
        const QStringView etiqueta = inicio.sliced(m, (fin < 0 ? inicio.size() : fin) - m);
        const qsizetype en = etiqueta.indexOf(u"charset", 0, Qt::CaseInsensitive);
        if (en < 0) continue;
        // 7 is the length of "charset". In "<meta charset="UTF-8">" the word starts at 6, so j
        // begins at 13, skips the "=" and the quote, and the name is read from 15, giving "utf-8".
        qsizetype j = en + 7;
        while (j < etiqueta.size() && (es_blanco_html(etiqueta[j]) || etiqueta[j] == u'=' || etiqueta[j] == u'"' || etiqueta[j] == u'\'')) ++j;
        const qsizetype desde = j;
        while (j < etiqueta.size() && (etiqueta[j].isLetterOrNumber() || etiqueta[j] == u'-' || etiqueta[j] == u'_' || etiqueta[j] == u'.' ||
                                       etiqueta[j] == u':'))
            ++j;
        if (j > desde) return etiqueta.sliced(desde, j - desde).toString().toLower();
    }
    return QString();
}

}  // namespace Internet_functions
