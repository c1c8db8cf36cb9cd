#pragma once
// Text helpers: fiscal-printer texts, plain-text mail columns, code and marker
// extraction, template replacement and sizes in words. All searches are exact and
// case-sensitive.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace General_Functions {

// True when texto is not empty and every character is a digit 0 to 9.
bool son_digitos(const QString& texto);

// The line end of the texts the system writes and shows, as Windows writes it.
inline const QString kCrLf = QStringLiteral("\r\n");

// The characters of texto whose ANSI code is 32 to 127, in order; the scan stops as
// soon as maximo characters are kept (maximo 0 or less keeps them all).
QString limpiar_texto_ascii(const QString& texto, int maximo);

// A text in the characters a fiscal printer prints (codes 32 to 127): every other letter
// goes as its plain letter ("é" becomes "e", "ñ" "n", "ß" "ss"), the common signs as their
// nearest ("“" a quote, "–" a dash, "º" an "o"), a control character as a blank and
// anything else as "?": no character is dropped. Cut to maximo characters (0 or less:
// the whole text).
QString texto_impresora_fiscal(const QString& texto, int maximo);

// texto with zeros before it up to largo characters (38 zeros at most); a text already
// that long or longer is returned whole, never cut.
QString rellenar_ceros(const QString& texto, int largo);

// Text from outside (a description, a name, a cell) placed in one line of a plain-text
// document such as a mail: every line break (a CR LF counted once), tab and other control
// character, and the line and paragraph separators, becomes one blank, so that the line stays
// one line and the columns after the text stay where they are.
QString texto_en_una_linea(const QString& texto);

// texto in a column of ancho characters filled with the first character of relleno
// (a blank when relleno is empty). a_derecha: right-aligned, the last ancho characters
// of fill and text; a text wider than the column is returned whole. Otherwise the text (cut to ancho) over the start of the fill,
// then every run of five blanks becomes one tab.
QString rellenar_columna(const QString& texto, int ancho, const QString& relleno, bool a_derecha);

// One column of a plain-text table (a mail's): the width it has when nothing in it is wider
// (0: not padded, for the last column) and its side.
struct ColumnaTabla {
    int ancho = 0;
    bool a_derecha = false;
};

// The lines of a plain-text table, the header's first and then one for each row of filas,
// each without its line end. Every cell is text from outside: texto_en_una_linea, then
// rellenar_columna with blanks to its column's width, a caption from the left. A padded column
// is as wide as its given width or as its widest cell or caption and one blank, whichever is
// more: no figure, code or text is ever cut, and no cell touches the next. A row shorter than
// the columns has empty cells.
QStringList tabla_texto(const std::vector<ColumnaTabla>& columnas, const QStringList& encabezado, const std::vector<QStringList>& filas);

// The part of texto before its first " - ", or the whole text.
QString texto_antes_de_guion(const QString& texto);

// The text between the first and the second separador; empty when separador occurs
// fewer than two times (or is empty).
QString texto_entre_separadores(const QString& texto, const QString& separador);

// texto with its first occurrence of buscado replaced by reemplazo (of any length);
// writes a log line "I" with the 1-based position (0 when absent) and buscado's length.
QString replace_more255(const QString& texto, const QString& buscado, const QString& reemplazo);

// A size in words: "n,nn GB" / "MB" / "KB" (regional separator) from 1024 bytes up,
// else the whole bytes and " Bytes"; "0 Bytes" for a value that is not a number.
QString formato_tamano(const QVariant& bytes);

// Two sentences of a message, the first ended with a period unless it already ends a
// sentence, then a blank: a cause given by another part of the program ("el disco está
// lleno") is followed by what it means for the clerk. Either may be empty.
QString unir_oraciones(const QString& primera, const QString& siguiente);

// Text from outside (a cell, a setting, a customer's data, a server's answer) as a page
// built by the program shows it, letter for letter: "&", "<", ">" and the double quote as
// their entities, nothing else touched. Every page the program builds from such text puts
// it through here, so that it never reaches the rich-text engine as markup.
QString texto_html(const QString& texto);

}  // namespace General_Functions
