#pragma once
// Numbers as text and back, the one place every caller uses:
// - texto_numero: the plain text of a double (15 significant digits, no trailing zeros,
//   regional decimal separator, no grouping; E notation for very large or small values);
// - redondear: n decimals, a value exactly halfway goes to the even neighbour;
// - formato_fijo: exactly n decimals, further digits rounded half away from zero;
// - val: the leading number of a text with "." as decimal point (empty or no digits: 0);
// - es_numerico / a_numero: a regional number text; a_numero throws a conversion error otherwise.
#include <QString>

namespace Numeros {

QString texto_numero(double valor);
// texto_numero's text written at `destino`, which has room for kLargoTextoNumero
// characters; its length. For texts put together by the thousand (a search's rows).
inline constexpr int kLargoTextoNumero = 32;
qsizetype texto_numero_en(double valor, QChar* destino);
// A double as a user sees it: the plain number text of the value at 13 significant digits.
// Sums and products of amounts leave their binary noise in the last two of the fifteen
// digits a double's text carries (74831,5500000001 is shown 74831,55); stored texts keep 15.
QString texto_mostrado(double valor);
double redondear(double valor, int decimales);
QString formato_fijo(double valor, int decimales);
// Money as a person reads it (panels, grids, messages, documents, charts): exactly two
// decimals, halves away from zero, regional separator, no grouping ("1020,30", "198,00").
// Stored values, CSV and the shop's price rounding keep their own forms.
QString texto_dinero(double valor);
// Money in a message that sets amounts side by side for a person to compare: texto_dinero with
// its thousands grouped by the other regional separator ("124.907,10", "-1.000,00").
QString texto_dinero_con_miles(double valor);
// The number formato_fijo's text shows (no text made in the regional form, nothing read back).
double valor_fijo(double valor, int decimales);
double val(const QString& texto);
bool es_numerico(const QString& texto);
double a_numero(const QString& texto);  // throws ErrorBrisolvek(kConversion)
// a_numero when the text is numeric, else 0.
double a_numero_o_cero(const QString& texto);
// A number with "." as decimal point and no grouping, as SQL statements and peers expect it.
QString texto_sql(double valor);

// A number as a person types or pastes it into an amount or quantity box, read in the
// regional form: digits and one decimal separator; the other separator groups thousands
// ("1.234,56", "1.234.567", and alone "1.234" or "12.500" under es_AR: a first group of one
// to three digits without a leading zero, then groups of three) or, once and alone where no
// group fits, stands for the decimal separator ("12.5" and "0.250" are 12,5 and 0,25).
// Blanks around are ignored; signs, exponents, letters and misplaced separators are not a
// number. Zeros ending the decimals do not count against a limit of decimals.
struct NumeroEscrito {
    QString texto;      // the number in a box's form: digits and the regional separator only
    double valor = 0;
    QString error;      // why it is not a number, to end a sentence: "tiene más de una coma decimal"
    bool valido() const { return error.isEmpty(); }
};
// The most digits a typed number has before its decimals. A price is worked and stored as a
// double of 15 significant digits and must keep its cents; a rate, a margin or a quantity
// multiplies one. A number with more digits is one no price can carry: every box refuses it
// ("tiene más de 12 cifras antes de la coma: …"), as a VAT rate above 100 is refused.
inline constexpr int kCifrasEnterasMaximas = 12;
// Whether a figure (a price, an amount, a quantity) stays below 10^kCifrasEnterasMaximas.
bool cabe_en_un_precio(double valor);
// Why a number has more digits than that, to end a sentence as NumeroEscrito::error.
QString texto_demasiadas_cifras();
// The most significant digits a quantity keeps: it is stored and multiplied as a double, whose
// text carries fifteen.
inline constexpr int kCifrasCantidad = 15;
// The significant digits of a number text (a box's or a cell's form): leading zeros and zeros
// ending its decimals do not count ("0,0250" has 2, "1200" has 4).
int cifras_significativas(const QString& texto);

// enteros: no decimal part; decimales: at most that many decimals (-1: any).
NumeroEscrito leer_numero_escrito(const QString& texto, bool enteros = false, int decimales = -1);
// Why a number being typed (a box's text, key by key) can no longer become a number that
// leer_numero_escrito takes with these limits, ending a sentence as NumeroEscrito::error;
// empty while it still can ("1.23" may yet be 1.234 or 1,23; "1.2345" is 1,2345).
QString motivo_escritura_invalida(const QString& texto, bool enteros = false, int decimales = -1);
// Whether the text's lone other separator can only be the decimal point now ("1.2345", "0.5").
bool se_lee_como_decimal(const QString& texto);
// The regional decimal separator named in a message, with its article: "la coma" or "el punto".
QString nombre_separador();

}  // namespace Numeros
