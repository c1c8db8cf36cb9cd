/*
 * Loads the marks into a hash map, one entry per supplier and code, and answers each article with
 * a single lookup. Loading and lookup build their keys with the same method in one reused buffer,
 * so both sides fold text alike, and an instance must not be shared between threads.
 */
#include "reports/marcas_agregar.h"

#include <sqlite3.h>

#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/sentencia_sqlite.h"

namespace Control_Precios {

MarcasAgregar::MarcasAgregar(DB_Functions::Conexion& conexion, sqlite3* base) {
    const QString sql = QStringLiteral("SELECT Proveedor, Codigo, Tipo FROM ") + DB_Functions::tabla_articulos_testigo_externa() +
                        QStringLiteral(" WHERE Proveedor IS NOT NULL AND Codigo IS NOT NULL");
    conexion.preparar(sql);
    DB_Functions::SentenciaSqlite sentencia(base, sql);
    std::u32string tipo;
    while (sentencia.fila()) {
        sqlite3_stmt* s = sentencia.s();
        Comparacion_Texto::plegar_en(DB_Functions::utf8_columna(s, 2), tipo);
        const bool favorito = tipo == U"f", marca = tipo == U"c" || tipo == U"t";
        // plegar_en appends, so the buffer must be emptied before the next row.
        tipo.clear();
        if (!favorito && !marca) continue;
        armar_clave(DB_Functions::utf8_columna(s, 0), DB_Functions::utf8_columna(s, 1));
        Cuenta& cuenta = marcas_[clave_];
        if (marca) cuenta.centinela_o_testigo = true;
        else ++cuenta.favoritos;
    }
}

void MarcasAgregar::armar_clave(QByteArrayView proveedor, QByteArrayView codigo) {
    clave_.clear();
    // The first element is reserved for the supplier's length, which keeps pairs apart: "AB" with
    // "C1" starts with 2, "A" with "BC1" starts with 1, though the letters that follow are the
    // same.
    clave_.push_back(char32_t(0));
    Comparacion_Texto::plegar_en(proveedor, clave_);
    clave_[0] = char32_t(clave_.size() - 1);
    Comparacion_Texto::plegar_en(codigo, clave_);
}

MarcasAgregar::Estado MarcasAgregar::estado(QByteArrayView proveedor, QByteArrayView codigo) {
    if (marcas_.empty() || proveedor.isNull() || codigo.isNull()) return Estado::Comun;
    armar_clave(proveedor, codigo);
    const auto it = marcas_.find(clave_);
    if (it == marcas_.end()) return Estado::Comun;
    if (it->second.centinela_o_testigo) return Estado::Oculto;
    return it->second.favoritos == 1 ? Estado::Favorito : Estado::Comun;
}

}  // namespace Control_Precios
