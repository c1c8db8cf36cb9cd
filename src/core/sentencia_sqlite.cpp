/*
 * Runs one SQLite statement row by row: a constructor prepares it or takes one already prepared,
 * vincular binds its values, fila steps it, and the column functions read the row it stands on.
 * These choose the conversion by the type the engine reports for the value. Engine failures are
 * thrown as ErrorBaseDatos, built from the connection's last error, so error_sqlite has to run
 * before another call on that connection replaces it. Both the destructor and a failed binding let
 * go of the statement through soltar.
 */
#include "core/sentencia_sqlite.h"

#include <sqlite3.h>

#include "core/numeros.h"

namespace DB_Functions {

ErrorBaseDatos error_sqlite(sqlite3* base) {
    return ErrorBaseDatos(sqlite3_errcode(base), QString::fromUtf8(sqlite3_errmsg(base)), QStringLiteral("SQLite"),
                          sqlite3_system_errno(base));
}

void agregar_texto_columna(sqlite3_stmt* s, int c, QString& destino) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL: return;
    case SQLITE_INTEGER: destino += QString::number(sqlite3_column_int64(s, c)); return;
    case SQLITE_FLOAT: destino += Numeros::texto_numero(sqlite3_column_double(s, c)); return;
    case SQLITE_BLOB: {
        const auto* datos = static_cast<const char*>(sqlite3_column_blob(s, c));
        destino += QString::fromUtf8(datos, sqlite3_column_bytes(s, c));
        return;
    }
    default: {
        // Decoded as the search decodes its rows (a byte that is no UTF-8 is the replacement
        // character), so that a text from a file reads the same in every place that shows it;
        // the engine's own UTF-16 form reads such bytes otherwise.
        const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        // The length is asked after the text: it must count the bytes of the UTF-8 form that the
        // call above may have just made.
        destino += QString::fromUtf8(datos, sqlite3_column_bytes(s, c));
    }
    }
}

QString texto_columna(sqlite3_stmt* s, int c) {
    QString texto;
    agregar_texto_columna(s, c, texto);
    return texto;
}

QVariant valor_columna(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, c));
    // The bytes are copied, so the value outlives the row, unlike the view of utf8_columna.
    case SQLITE_BLOB: return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
    default: return texto_columna(s, c);
    }
}

QByteArrayView utf8_columna(sqlite3_stmt* s, int c) {
    if (sqlite3_column_type(s, c) == SQLITE_NULL) return {};
    // The engine itself turns a number into text here, with a decimal point, not in the regional
    // notation of texto_columna.
    const auto* datos = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    return datos ? QByteArrayView(datos, sqlite3_column_bytes(s, c)) : QByteArrayView();
}

double numero_columna(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return double(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT: return sqlite3_column_double(s, c);
    default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)).toDouble();
    }
}

SentenciaSqlite::SentenciaSqlite(sqlite3* base, const QString& sql, const QVariantList& valores) : base_(base) {
    const QByteArray texto = sql.toUtf8();
    // A failed prepare leaves s_ null, so there is nothing to finalize although the destructor
    // does not run after this throw.
    if (sqlite3_prepare_v2(base, texto.constData(), int(texto.size()), &s_, nullptr) != SQLITE_OK) throw error_sqlite(base);
    vincular(valores);
}

SentenciaSqlite::SentenciaSqlite(sqlite3* base, sqlite3_stmt* preparada, const QVariantList& valores)
    : base_(base), s_(preparada), guardada_(true) {
    vincular(valores);
}

void SentenciaSqlite::vincular(const QVariantList& valores) {
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores.at(i);
        int r = SQLITE_OK;
        // A variant with a type but no value is bound as Null too. The engine numbers its
        // parameters from 1, hence i + 1.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType: r = sqlite3_bind_null(s_, i + 1); break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: r = sqlite3_bind_int64(s_, i + 1, v.toLongLong()); break;
        case QMetaType::Double: r = sqlite3_bind_double(s_, i + 1, v.toDouble()); break;
        default: {
            const QByteArray valor = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the text, since valor is gone at the end of
            // this case.
            r = sqlite3_bind_text(s_, i + 1, valor.constData(), int(valor.size()), SQLITE_TRANSIENT);
        }
        }
        if (r != SQLITE_OK) {
            // Taken before soltar, whose calls can change the connection's last error. The release
            // is explicit because a constructor that throws never reaches the destructor.
            const ErrorBaseDatos error = error_sqlite(base_);
            soltar();
            throw error;
        }
    }
}

void SentenciaSqlite::soltar() noexcept {
    if (!guardada_) {
        sqlite3_finalize(s_);
    } else {
        // Ends its read of the files and forgets the values, ready for the next caller.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    s_ = nullptr;
}

SentenciaSqlite::~SentenciaSqlite() { soltar(); }

bool SentenciaSqlite::fila() {
    const int r = sqlite3_step(s_);
    if (r == SQLITE_ROW) return true;
    // Callers should stop here: another step makes the engine reset the finished statement and
    // start again from the first row.
    if (r == SQLITE_DONE) return false;
    throw error_sqlite(base_);
}

}  // namespace DB_Functions
