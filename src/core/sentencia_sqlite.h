#pragma once
// One statement straight on an engine connection (a connection of the database layer,
// through manejador_sqlite), for readers that walk many rows without the result sets'
// per-value copies. Its values are bound in order; it is finalized (or, kept by its
// connection, reset) on every way out.
#include <QByteArrayView>
#include <QString>
#include <QVariantList>

#include "core/db_functions.h"

struct sqlite3;
struct sqlite3_stmt;

namespace DB_Functions {

// The connection's last error as the layer reports it.
ErrorBaseDatos error_sqlite(sqlite3* base);

// Column `c` of the row `s` stands on, as the result sets give it as text: missing
// empty, whole numbers as they are, others in the regional notation, texts as stored.
QString texto_columna(sqlite3_stmt* s, int c);
// The same appended to `destino`.
void agregar_texto_columna(sqlite3_stmt* s, int c, QString& destino);

// Column `c` as the result sets give it: Null as no value, whole numbers, numbers, bytes
// and texts as the engine holds them.
QVariant valor_columna(sqlite3_stmt* s, int c);
// Column `c` as UTF-8 text, valid until the statement moves or the column is read in
// another form; a null view for a missing value.
QByteArrayView utf8_columna(sqlite3_stmt* s, int c);
// Column `c` as a number: numbers as they are, a text by the number it spells (0 when it
// spells none), a missing value 0.
double numero_columna(sqlite3_stmt* s, int c);

class SentenciaSqlite {
public:
    // Prepares `sql` and binds `valores` (Null, whole numbers, numbers, else text). Throws
    // ErrorBaseDatos.
    SentenciaSqlite(sqlite3* base, const QString& sql, const QVariantList& valores = {});
    // A statement prepared before and kept by its connection: bound here, and reset and
    // its values cleared instead of finalized when done. Throws ErrorBaseDatos.
    SentenciaSqlite(sqlite3* base, sqlite3_stmt* preparada, const QVariantList& valores);
    ~SentenciaSqlite();
    SentenciaSqlite(const SentenciaSqlite&) = delete;
    SentenciaSqlite& operator=(const SentenciaSqlite&) = delete;

    // Moves to the next row; false at the end. Throws ErrorBaseDatos.
    bool fila();
    sqlite3_stmt* s() const { return s_; }

private:
    void vincular(const QVariantList& valores);
    void soltar() noexcept;

    sqlite3* base_;
    sqlite3_stmt* s_ = nullptr;
    bool guardada_ = false;
};

}  // namespace DB_Functions
