#pragma once
// Text comparison of the databases: every letter compared without regard to case
// (ñ/Ñ and accented vowels included), accents still told apart. Registered on every
// database connection as the collation NOCASE and as the SQL function like().
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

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

// A LIKE pattern (as coincide_like reads it) compiled once, to test many texts outside
// the engine with exactly the answers of the SQL function like().
class PatronLike {
public:
    explicit PatronLike(QByteArrayView patron_utf8, QChar escape = QChar());
    ~PatronLike();
    PatronLike(PatronLike&&) noexcept;
    PatronLike& operator=(PatronLike&&) noexcept;

    // Whether the UTF-8 text matches.
    bool coincide(QByteArrayView texto_utf8) const;
    // The same in two steps, for a text tested against several patterns: false when a
    // quick look at the bytes already rules the text out; otherwise the answer is
    // coincide_plegado of the text's folded form (plegado()).
    bool puede_coincidir(QByteArrayView texto_utf8) const;
    bool coincide_plegado(std::u32string_view plegado) const;
    // The folded text a pattern "%text%" (no other wildcard) looks for anywhere, which a
    // folded text it matches holds as it stands; nullptr for any other pattern.
    const std::u32string* subcadena() const;

private:
    struct Compilado;
    std::unique_ptr<Compilado> c_;
};

// Installs the collation NOCASE and like() (two and three arguments) on a connection.
// Returns false when the engine refused one of them.
bool registrar(sqlite3* conexion);

}  // namespace Comparacion_Texto
