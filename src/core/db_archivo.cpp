/*
 * Reads and changes database files given by path. The two readers work through Conexion and
 * Consulta and turn an ErrorBrisolvek into an empty answer. The three writers use the SQLite
 * handle directly: they open it with abrir_para_escribir, give it to BaseMotor, make their changes
 * between BEGIN IMMEDIATE and COMMIT, and describe failures with a RevisionBase, which is
 * default-built when nothing is to be reported. Output counts, where there are any, start at 0 and
 * are set only after the commit.
 */
#include "core/db_archivo.h"

#include <sqlite3.h>

#include <QFile>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

#include "core/comparacion_texto.h"
#include "core/db_functions.h"

namespace DB_Functions {

// Views do not count, and the name is matched without regard to case.
bool es_tabla(Conexion& conexion, const QString& tabla) {
    Consulta consulta;
    consulta.abrir(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), conexion, {tabla});
    return !consulta.eof();
}

// A missing table, a missing key and a file that cannot be read all give the same empty text. The
// connection is declared before the query so that it outlives it.
QString parametro_archivo_listas(const QString& ruta, const QString& clave) {
    try {
        Conexion conexion;
        conexion.abrir_archivo_listas(ruta);
        if (!es_tabla(conexion, QStringLiteral("xls_parametros"))) return {};
        Consulta consulta;
        consulta.abrir(QStringLiteral("SELECT VALOR FROM xls_parametros WHERE CLAVE = ?"), conexion, {clave});
        return consulta.eof() ? QString() : consulta.valor(0).toString();
    } catch (const ErrorBrisolvek&) {
        return {};
    }
}

// An empty table gives 0, while nullopt means that the table or the file could not be read.
std::optional<qint64> articulos_archivo_listas(const QString& ruta) {
    try {
        Conexion conexion;
        conexion.abrir_archivo_listas(ruta);
        if (!es_tabla(conexion, QStringLiteral("xls_listas"))) return std::nullopt;
        Consulta consulta;
        consulta.abrir(QStringLiteral("SELECT count(*) FROM xls_listas"), conexion);
        if (consulta.eof()) return std::nullopt;
        return consulta.valor(0).toLongLong();
    } catch (const ErrorBrisolvek&) {
        return std::nullopt;
    }
}

namespace {

struct Finalizar {
    void operator()(sqlite3_stmt* sentencia) const { sqlite3_finalize(sentencia); }
};
using SentenciaMotor = std::unique_ptr<sqlite3_stmt, Finalizar>;

// The statement prepared, its text values bound in order; nullptr with the engine's code.
SentenciaMotor preparar(sqlite3* base, const char* sql, const QStringList& valores, int& codigo) {
    sqlite3_stmt* s = nullptr;
    codigo = sqlite3_prepare_v2(base, sql, -1, &s, nullptr);
    // Ownership is taken before the code is checked, so the early returns below also finalise the
    // statement.
    SentenciaMotor sentencia(s);
    if (codigo != SQLITE_OK) return nullptr;
    for (int i = 0; i < valores.size(); ++i) {
        const QByteArray texto = valores[i].toUtf8();
        // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, since
        // texto is gone after this turn of the loop.
        codigo = sqlite3_bind_text(s, i + 1, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
        if (codigo != SQLITE_OK) return nullptr;
    }
    return sentencia;
}

// Runs a statement to its end: SQLITE_DONE, or the engine's code.
int ejecutar_hasta_el_fin(sqlite3* base, const char* sql, const QStringList& valores = {}) {
    int codigo = SQLITE_OK;
    const SentenciaMotor sentencia = preparar(base, sql, valores, codigo);
    if (!sentencia) return codigo;
    while ((codigo = sqlite3_step(sentencia.get())) == SQLITE_ROW) {
    }
    return codigo;
}

// The lists file opened to write: the engine's extended codes, the wait on a lock, and the
// program's comparison of texts, which its indexes are ordered by.
int abrir_para_escribir(const QString& ruta, int banderas, sqlite3*& abierta) {
    // Without SQLITE_OPEN_CREATE a missing file is an error and is not created. The handle can be
    // set even when opening fails, which is why callers pass it to BaseMotor before looking at the
    // code.
    const int codigo = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &abierta, SQLITE_OPEN_READWRITE | banderas, nullptr);
    if (codigo != SQLITE_OK) return codigo;
    sqlite3_extended_result_codes(abierta, 1);
    sqlite3_busy_timeout(abierta, espera_bloqueo_ms());
    Comparacion_Texto::registrar(abierta);
    return SQLITE_OK;
}

}  // namespace

RevisionBase quitar_codigo(const QString& ruta, int& quitados) {
    quitados = 0;
    sqlite3* abierta = nullptr;
    int codigo = abrir_para_escribir(ruta, 0, abierta);
    const BaseMotor base(abierta);
    if (codigo != SQLITE_OK) return falla_del_motor(abierta, codigo);
    // IMMEDIATE takes the write lock now, so the wait for another writer happens before anything
    // is read or changed.
    codigo = ejecutar_hasta_el_fin(abierta, "BEGIN IMMEDIATE");
    if (codigo != SQLITE_DONE) return falla_del_motor(abierta, codigo);
    const auto fallar = [&](int codigoMotor) {
        // The failure is described first, because ROLLBACK replaces the connection's last error.
        const RevisionBase falla = falla_del_motor(abierta, codigoMotor);
        sqlite3_exec(abierta, "ROLLBACK", nullptr, nullptr, nullptr);
        return falla;
    };
    std::vector<std::pair<QByteArray, QByteArray>> codigos;  // type, name
    {
        // The inner block finalises this statement before the drops begin, and the names are
        // copied because SQLite's column pointers last only until the next step.
        const SentenciaMotor s =
            preparar(abierta, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view')", {}, codigo);
        if (!s) return fallar(codigo);
        while ((codigo = sqlite3_step(s.get())) == SQLITE_ROW)
            codigos.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
        if (codigo != SQLITE_DONE) return fallar(codigo);
    }
    // The %w doubles quotes inside a name, so a"b becomes "a""b". IF EXISTS matters because
    // dropping a view also drops its triggers, which may still be further on in the list; they are
    // counted in quitados all the same.
    for (const auto& [tipo, nombre] : codigos) {
        // The name as a quoted identifier, by the engine's own quoting.
        const std::unique_ptr<char, decltype(&sqlite3_free)> sql(
            sqlite3_mprintf(tipo == "view" ? "DROP VIEW IF EXISTS \"%w\"" : "DROP TRIGGER IF EXISTS \"%w\"", nombre.constData()),
            &sqlite3_free);
        if (!sql) return fallar(SQLITE_NOMEM);
        codigo = ejecutar_hasta_el_fin(abierta, sql.get());
        if (codigo != SQLITE_DONE) return fallar(codigo);
    }
    codigo = ejecutar_hasta_el_fin(abierta, "COMMIT");
    if (codigo != SQLITE_DONE) return fallar(codigo);
    quitados = int(codigos.size());
    return {};
}

RevisionBase agregar_articulos_propios(const QString& rutaListas, const QString& rutaClientes, int& cantidad) {
    cantidad = 0;
    sqlite3* abierta = nullptr;
    int codigo = abrir_para_escribir(rutaListas, SQLITE_OPEN_URI, abierta);
    const BaseMotor base(abierta);
    if (codigo != SQLITE_OK) return falla_del_motor(abierta, codigo);
    const QString uri = QUrl::fromLocalFile(rutaClientes).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    codigo = adjuntar_archivo(abierta, QStringLiteral("clientes"), uri);
    if (codigo != SQLITE_OK) return falla_del_motor(abierta, codigo);
    // A customer database of the early layout has no articles of its own yet.
    int hayTabla = 0;
    {
        const SentenciaMotor s = preparar(abierta,
                                     "SELECT count(*) FROM clientes.sqlite_master WHERE type = 'table' AND name = 'Brisolvek_listas_custom' "
                                     "COLLATE NOCASE",
                                     {}, codigo);
        if (!s) return falla_del_motor(abierta, codigo);
        codigo = sqlite3_step(s.get());
        if (codigo != SQLITE_ROW) return falla_del_motor(abierta, codigo);
        hayTabla = sqlite3_column_int(s.get(), 0);
    }
    // Nothing to copy is a success with cantidad still 0.
    if (hayTabla == 0) return {};
    codigo = ejecutar_hasta_el_fin(abierta, "BEGIN IMMEDIATE");
    if (codigo != SQLITE_DONE) return falla_del_motor(abierta, codigo);
    codigo = ejecutar_hasta_el_fin(abierta,
                      "INSERT INTO main.xls_listas (Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, Unidaddemedida, Precio, "
                      "Moneda, Observaciones) SELECT Proveedor, FechaLista, Grupo, Codigo, Descripcion, Marca, Unidaddemedida, Precio, "
                      "Moneda, Observaciones FROM clientes.Brisolvek_listas_custom");
    // Read before COMMIT and held back: cantidad changes only once the rows are really stored.
    const int agregados = sqlite3_changes(abierta);
    if (codigo == SQLITE_DONE) codigo = ejecutar_hasta_el_fin(abierta, "COMMIT");
    if (codigo != SQLITE_DONE) {
        const RevisionBase falla = falla_del_motor(abierta, codigo);
        sqlite3_exec(abierta, "ROLLBACK", nullptr, nullptr, nullptr);
        return falla;
    }
    cantidad = agregados;
    return {};
}

RevisionBase indexar_novedades(const QString& rutaListas) {
    sqlite3* abierta = nullptr;
    int codigo = abrir_para_escribir(rutaListas, SQLITE_OPEN_URI, abierta);
    const BaseMotor base(abierta);
    if (codigo != SQLITE_OK) return falla_del_motor(abierta, codigo);
    codigo = ejecutar_hasta_el_fin(abierta, "BEGIN IMMEDIATE");
    if (codigo != SQLITE_DONE) return falla_del_motor(abierta, codigo);
    // The statements share one transaction, so an error in any of them undoes the earlier ones
    // too.
    for (const char* sql : kIndiceNovedades) {
        codigo = ejecutar_hasta_el_fin(abierta, sql);
        if (codigo == SQLITE_DONE) continue;
        // A news table of another form: the statement's own error, not the file's.
        const bool otraForma = codigo == SQLITE_ERROR;
        // Extended codes are on, so otraForma is true only for the plain SQLITE_ERROR. The changes
        // are then undone and the caller gets the same empty result as after success.
        const RevisionBase falla = otraForma ? RevisionBase{} : falla_del_motor(abierta, codigo);
        sqlite3_exec(abierta, "ROLLBACK", nullptr, nullptr, nullptr);
        return falla;
    }
    codigo = ejecutar_hasta_el_fin(abierta, "COMMIT");
    if (codigo != SQLITE_DONE) {
        const RevisionBase falla = falla_del_motor(abierta, codigo);
        sqlite3_exec(abierta, "ROLLBACK", nullptr, nullptr, nullptr);
        return falla;
    }
    return {};
}

}  // namespace DB_Functions
