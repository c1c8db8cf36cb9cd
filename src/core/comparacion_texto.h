#pragma once
// Text comparison of the databases: every letter compared without regard to case
// (ñ/Ñ and accented vowels included), accents still told apart. Registered on every
// database connection as the collation NOCASE and as the SQL function like().
#include <QByteArrayView>
#include <QString>
#include <string>

struct sqlite3;

namespace Comparacion_Texto {

// Orders two UTF-8 texts: first by letter (accented letters beside their base letter,
// ñ between n and o), then by accent; case never counts. 0 exactly when both texts are
// equal once case is folded.
int comparar(QByteArrayView a, QByteArrayView b);

// The UTF-8 text with every character folded as comparar folds it: two texts compare
// equal (0) exactly when their folded forms are equal, so the form can key a hash table.
std::u32string plegado(QByteArrayView texto);
// The same form appended to `destino`.
void plegar_en(QByteArrayView texto, std::u32string& destino);

// The LIKE of the databases: "%" any run of characters, "_" one character, "[abc]",
// "[a-z]" and "[!abc]" one character of (or not of) a set; an unclosed "[" is a plain
// character. `escape` (when not null) makes the character after it plain. Case is ignored.
bool coincide_like(const QString& texto, const QString& patron, QChar escape = QChar());

// Installs the collation NOCASE and like() (two and three arguments) on a connection.
// Returns false when the engine refused one of them.
bool registrar(sqlite3* conexion);

}  // namespace Comparacion_Texto
