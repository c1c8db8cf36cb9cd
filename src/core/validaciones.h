#pragma once
// Checks of an Argentine tax number (CUIT, "NN-NNNNNNNN-N") and identity-card number
// (DNI) before a client or a sale is stored. A wrong number is told to the user in an
// information box; the text itself is left as it was.
#include <QString>

namespace General_Functions {

inline const QString kMensajeCuitLargo = QStringLiteral(
    "El CUIT ingresado es Incorrecto. Ingrese el cuit con el formato:\r\n\r\nNN-NNNNNNNN-N");
inline const QString kMensajeCuitDigito = QStringLiteral(
    "El dígito verificador del CUIT ingresado es Incorrecto. Revise el número ingresado.");
inline const QString kMensajeDni = QStringLiteral("El DNI ingresado es Incorrecto. Controle que sea un valor numeríco.");

// The check digit of the first ten characters of a hyphen-free CUIT (weights
// 5432765432, modulus 11; a character that is not a digit counts as 0): the
// remainder when it is 0 or 1, else 11 less the remainder.
int digito_verificador_cuit(const QString& diez);

// true for eleven digits (hyphens ignored) whose last one is the check digit.
// Otherwise shows the format message (not eleven digits) or the check-digit message and
// gives false.
bool validar_cuit(const QString& cuit);

// true for 7 or 8 characters that form a number; otherwise shows the DNI message.
bool validar_dni(const QString& dni);

// What a document-number box does after its check.
enum class Documento { Valido, Vaciar, Conservar };

// The leave check of a document-number box, for the document kind chosen beside it:
// "CUIT" and "DNI" numbers are checked; an empty box and other kinds pass unchecked. A
// refused number has been told to the user. A CUIT whose check digit alone is wrong keeps
// what was typed (a slip to mend); any other refused number is emptied.
Documento comprobar_documento(const QString& tipo, const QString& numero);

// The number a document-number box keeps when its kind changes to `tipo`: a CUIT ("CUIT")
// is written NN-NNNNNNNN-N, so eleven digits whose last is the check digit, typed without
// the hyphens, are kept with them; any other number without a hyphen is emptied. A DNI
// ("DNI") is plain digits: a number with a hyphen is emptied. Anything else is kept.
QString documento_para_tipo(const QString& tipo, const QString& numero);

// A discount in percent is a number from 0 to 100 wherever it is typed. Why the text of the
// discount box `de_que` ("cliente", "habitual", …) is refused: "El valor del descuento
// <de_que> no es un númerico." or "El valor del descuento <de_que> tiene que ser positivo y
// menor de 100."; "" for a number in that range.
QString motivo_descuento(const QString& texto, const QString& de_que);
// The same for a box whose text, when no number, counts as 0: only a number out of range is
// refused.
QString descuento_fuera_de_rango(const QString& texto, const QString& de_que);

}  // namespace General_Functions
