#pragma once
// The demo price lists: suppliers and their articles, made from fixed word lists and a
// pseudo-random sequence seeded by the article's number, so article n is always the same.
// Texts are UTF-8.
#include <QtGlobal>
#include <string>
#include <vector>

namespace Datos_Demo {

struct Proveedor {
    std::string nombre;
    std::string codigo_interno;
    std::string moneda;              // "1", "101" pesos; "2", "102" dollars
    std::string prefijo;             // of the article codes
    std::string fecha_lista;         // current list, dd/mm/yyyy
    std::string fecha_lista_anterior;
    std::string ult_actualizacion;   // yyyy-mm-dd hh:mm:ss
};

struct Articulo {
    std::string proveedor;
    std::string fecha_lista;
    std::string grupo;
    std::string codigo;
    std::string descripcion;
    std::string marca;
    std::string unidad;
    double precio = 0;
    std::string moneda;
    std::string observaciones;
};

// How an article looked in the previous list.
struct Anterior {
    bool existia = true;  // false: new in the current list
    Articulo articulo;    // its previous fields (price, description, list date)
};

const std::vector<Proveedor>& proveedores();

// The usage tips of the tips window: each text and the program version it applies from.
struct Tip {
    std::string texto;
    std::string version;
};
const std::vector<Tip>& tips();

// Article number n (from 0) of the current list.
Articulo articulo(qint64 n);
// The same article (number n, `actual` as articulo(n) gave it) in the previous list.
Anterior anterior(qint64 n, const Articulo& actual);
// Whether number n also brings an article that left the list, and that article.
bool hay_baja(qint64 n);
Articulo baja(qint64 n);

}  // namespace Datos_Demo
