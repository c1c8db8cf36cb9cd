#pragma once
// Key filters of numeric and formula boxes. A filter gets the box's current text and
// the ANSI code of the typed character (in and out): it refuses the keystroke by
// setting the code to 0, and then sounds the beep. Keys that type no character never
// reach a filter.
#include <QString>

#include "core/numeros.h"

namespace General_Functions {

inline constexpr int kTeclaBorrar = 8;      // backspace
inline constexpr int kTeclaTabulador = 9;
inline constexpr int kTeclaEnter = 13;

// Formula boxes. tipo, compared with case:
//   "ganancia"  digits, the decimal separator, "+", backspace
//   "descuento" digits, the decimal separator, "+", "-", backspace
//   "enteros"   digits, backspace
//   "reales"    digits, the decimal separator, backspace
// An unknown kind lets nothing through. texto is not looked at. A refused key only beeps.
void filtrar_tecla_formula(const QString& texto, int& codigo, const QString& tipo);

// Numeric boxes and cells: digits, backspace, tab and Enter pass (Enter acts as in any
// other box: the dialog's default button). When tipo is exactly "real", the decimal
// separator and "." (what the keypad's decimal key types on some keyboards) become the
// regional separator while permite_separador_decimal(texto). Anything else (a sign, a
// letter, a second separator, the other separator where it would group thousands, a
// separator in an "integer" box) would change the number meant: it becomes 0, with the
// beep and a notice saying why. A code of 0 on entry beeps.
void filtrar_tecla_numerica(const QString& texto, int& codigo, const QString& tipo);

// The rules of one number box: a whole number or decimals (at most `decimales`, -1: any),
// and whether a minus is simply dropped (an amount that is always positive) or, where it
// would mean another number (a discount, a surcharge, a rate, a quantity), refuses what is
// being typed.
struct ReglasNumero {
    bool enteros = false;
    int decimales = -1;
    bool descarta_menos = false;
};

// One key typed into a number box whose text is `texto`, at `desde` replacing `largo`
// characters. A digit or a separator that keeps the text on its way to one number is
// written: the decimal separator and the keypad's decimal key as the decimal separator, the
// other one ("." under es_AR) as typed while it may still group thousands, and as the
// decimal separator once it can only be that ("0.5", "1234.5"). A key that would change the
// meaning of what is typed (a second decimal separator, a misplaced group, a decimal in a
// whole number, a decimal past the limit, a minus where it means something) refuses the
// entry; a letter or another character that is no part of a number is dropped.
struct TeclaEnNumero {
    enum Juicio { Escribe, Descarta, RechazaEntrada } juicio = Escribe;
    QString texto;    // Escribe: the text after the key
    int cursor = 0;   // Escribe: where the cursor ends
    QString motivo;   // Descarta, RechazaEntrada: what the notice says
};
// Why a character that is no part of a number is dropped from a box with these rules.
QString motivo_no_es_numero(const ReglasNumero& reglas);

TeclaEnNumero juzgar_tecla_numero(const QString& texto, int desde, int largo, int codigo, bool decimal_del_teclado,
                                  const ReglasNumero& reglas);

// One key typed into a formula box of kind tipo ("ganancia", "descuento", "enteros",
// "reales"): a chain of numbers joined by the kind's signs ("+" for "ganancia", "+" and "-"
// for "descuento", none for the others). Each number of the chain is judged as in a number box
// (juzgar_tecla_numero): "12.5" is 12,5 under es_AR, "1.234,56" is 1234,56, a second
// decimal separator refuses the entry; a minus where the kind has no "-", or at the start of
// the chain (a formula worth 0 whatever follows), refuses the entry; a letter or another
// character is dropped with a notice. An unknown kind takes no character.
TeclaEnNumero juzgar_tecla_formula(const QString& texto, int desde, int largo, int codigo, bool decimal_del_teclado,
                                   const QString& tipo);

// A formula as a box of kind tipo holds it when its entry ends, or as it would be pasted:
// each number of the chain in the box's form ("12.5" is "12,5"), or the error of the first
// that is none; a chain that starts with "-" is refused. A paste (entera) must be a whole
// chain: no empty number but before a "+" that starts it; an entry that ends leaves that to
// the formula's own check.
Numeros::NumeroEscrito leer_formula_escrita(const QString& texto, const QString& tipo, bool entera);

// Whether one more decimal separator may be typed into texto: true unless a
// separator stands after the last "+" or "-".
bool permite_separador_decimal(const QString& texto);

}  // namespace General_Functions
