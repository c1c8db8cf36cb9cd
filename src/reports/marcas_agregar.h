#pragma once
// The marks that decide what the add-witness dialog offers, read once per search and
// looked up per article outside the engine: an article with a sentinel or witness mark
// is not offered, one with exactly one favourite mark goes on top. Supplier and code
// compare as the databases' text comparison does (case ignored), Null never matches.
#include <QByteArrayView>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace DB_Functions {
class Conexion;
}

namespace Control_Precios {

class MarcasAgregar {
public:
    enum class Estado { Oculto, Favorito, Comun };

    // Reads the marks through the customer table attached on `conexion` (`base` is its
    // engine handle). Throws ErrorBrisolvek.
    MarcasAgregar(DB_Functions::Conexion& conexion, sqlite3* base);

    // The article of that supplier and code (UTF-8; a null view is a Null value).
    Estado estado(QByteArrayView proveedor, QByteArrayView codigo);

private:
    struct Cuenta {
        bool centinela_o_testigo = false;
        int favoritos = 0;
    };
    // Folded supplier (after its length) and folded code.
    void armar_clave(QByteArrayView proveedor, QByteArrayView codigo);
    std::unordered_map<std::u32string, Cuenta> marcas_;
    std::u32string clave_;
};

}  // namespace Control_Precios
