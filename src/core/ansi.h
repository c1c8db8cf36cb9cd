#pragma once
// Windows-1252 ("ANSI") codes of characters: the codes key filters compare, the byte
// values percent-escapes carry to peers, and the range tests of the text cleaners.
#include <QChar>

namespace General_Functions {

// The character's code in Windows-1252 (0 to 255), or -1 when it has none there.
int codigo_ansi(QChar caracter);

// The character of a Windows-1252 code; the replacement character for the five
// unassigned codes and for values outside 0 to 255.
QChar caracter_ansi(int codigo);

}  // namespace General_Functions
