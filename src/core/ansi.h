#pragma once
// Windows-1252 ("ANSI") codes of characters: the codes key filters compare, the byte
// values percent-escapes carry to peers, and the range tests of the text cleaners.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace General_Functions {

// The character's code in Windows-1252 (0 to 255), or -1 when it has none there.
int codigo_ansi(QChar caracter);

// The character of a Windows-1252 code; the replacement character for the five
// unassigned codes and for values outside 0 to 255.
QChar caracter_ansi(int codigo);

// A text of Windows-1252 bytes, every byte read: the five unassigned codes become the
// control characters of the same value, as Windows reads them, so no byte is lost and
// bytes_ansi gives the same bytes back.
QString texto_ansi(const QByteArray& bytes);

// The Windows-1252 bytes of a text (the five control characters above included), or
// nothing when a character has no code there.
std::optional<QByteArray> bytes_ansi(const QString& texto);

}  // namespace General_Functions
