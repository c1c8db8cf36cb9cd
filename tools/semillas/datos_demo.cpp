/*
 * Computes the articles of the current and the previous demo list from the article's number alone,
 * carrying nothing from one call to the next but constant word lists. Number n belongs to supplier
 * n % 6, whose position also selects its catalogue, and n / 6 is its place within that supplier,
 * from which the code is made. The remaining choices come from a generator seeded afresh with n
 * and a salt that differs for current articles, previous versions and removed articles. A previous
 * version is derived from the current article, so articulo() comes before anterior(). Changing a
 * word list, the suppliers or the order of the draws changes the generated data.
 */
#include "datos_demo.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Datos_Demo {
namespace {

// splitmix64: a small generator whose whole state is one number.
class Azar {
public:
    explicit Azar(quint64 semilla) : estado_(semilla) {}
    // The state moves by a fixed odd step and the result is a scrambled copy of it, so the state
    // itself is never fed back from the output. Overflow is expected: unsigned arithmetic wraps at
    // 64 bits.
    quint64 siguiente() {
        quint64 z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to limite - 1. The limit must be above zero, so elegir() must not get an empty list.
    int entero(int limite) { return int(siguiente() % quint64(limite)); }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the result
    // can be 0 but never reaches 1.
    double unidad() { return double(siguiente() >> 11) / double(1ULL << 53); }
    template <typename T>
    const T& elegir(const std::vector<T>& lista) { return lista[size_t(entero(int(lista.size())))]; }

private:
    quint64 estado_;
};

// armar() combines any article with any size and unit of the group, so each list must make sense
// with the others and none may be empty.
struct Grupo {
    const char* nombre;
    std::vector<const char*> articulos;
    std::vector<const char*> medidas;
    std::vector<const char*> unidades;
    // Must be above zero, because armar() divides by it.
    double minimo;  // price range of the group, in the list's currency
    double maximo;
};

// The brands are shared by all the groups of the supplier.
struct Catalogo {
    std::vector<Grupo> grupos;
    std::vector<const char*> marcas;
};

// One catalogue per supplier, matched by position with proveedores(): both lists must keep the
// same length and order. The prices are in the supplier's currency, so the fifth and sixth
// catalogues, in dollars, have much lower ranges.
const std::vector<Catalogo>& catalogos() {
    static const std::vector<Catalogo> lista = {
        {{{"Tornillería",
           {"Tornillo autoperforante", "Tornillo para madera", "Bulón cabeza hexagonal", "Tuerca hexagonal", "Arandela plana",
            "Varilla roscada"},
           {"6 x 1/2\"", "8 x 3/4\"", "10 x 1\"", "M6 x 30", "M8 x 50", "1/4\" x 2\""},
           {"Caja x 100", "Caja x 50", "Unidad", "Kg"},
           350, 18000},
          {"Herramientas manuales",
           {"Martillo galponero", "Destornillador philips", "Pinza universal", "Llave francesa", "Serrucho de carpintero",
            "Cinta métrica"},
           {"chico", "mediano", "grande", "8\"", "10\"", "12\""},
           {"Unidad"},
           2500, 65000},
          {"Cerrajería",
           {"Candado de bronce", "Cerradura de embutir", "Bisagra munición", "Pasador de seguridad", "Picaporte doble balancín"},
           {"30 mm", "40 mm", "50 mm", "reforzado", "cromado"},
           {"Unidad", "Par"},
           1800, 42000}},
         {"Acindar", "Fischer", "Stanley", "Bahco", "Trabex"}},
        {{{"Cables",
           {"Cable unipolar", "Cable tipo taller", "Cable subterráneo", "Cable de alarma"},
           {"1 mm²", "1,5 mm²", "2,5 mm²", "4 mm²", "2 x 1,5 mm²", "3 x 2,5 mm²"},
           {"Rollo x 100 m", "Metro"},
           400, 95000},
          {"Térmicas y disyuntores",
           {"Llave térmica", "Disyuntor diferencial", "Contactor", "Guardamotor"},
           {"1 x 10 A", "2 x 16 A", "2 x 25 A", "4 x 40 A"},
           {"Unidad"},
           4500, 120000},
          {"Iluminación",
           {"Lámpara LED", "Tubo LED", "Reflector LED", "Plafón LED", "Aplique de pared"},
           {"9 W", "12 W", "18 W", "50 W", "100 W"},
           {"Unidad", "Caja x 10"},
           900, 38000}},
         {"Prysmian", "Schneider", "Sica", "Philips", "Osram", "Jeluz"}},
        {{{"Caños y conexiones",
           {"Caño de polipropileno", "Codo a 90°", "Cupla", "Te normal", "Caño de cobre", "Llave de paso"},
           {"1/2\"", "3/4\"", "1\"", "20 mm", "25 mm"},
           {"Unidad", "Tira x 4 m"},
           250, 36000},
          {"Griferías",
           {"Grifería monocomando", "Canilla esférica", "Flexible mallado", "Ducha de mano"},
           {"cocina", "baño", "lavadero", "cromada", "30 cm"},
           {"Unidad"},
           1500, 160000},
          {"Termotanques",
           {"Termotanque a gas", "Termotanque eléctrico", "Calefón"},
           {"50 L", "80 L", "120 L", "14 L/min"},
           {"Unidad"},
           180000, 650000}},
         {"Acqua System", "FV", "Peirano", "Rheem", "Señorial", "Ñandú"}},
        {{{"Látex",
           {"Látex interior mate", "Látex exterior", "Látex para cielorrasos", "Fijador sellador"},
           {"1 L", "4 L", "10 L", "20 L"},
           {"Lata", "Balde"},
           3500, 140000},
          {"Esmaltes",
           {"Esmalte sintético brillante", "Esmalte satinado", "Convertidor de óxido", "Barniz marino"},
           {"1/4 L", "1/2 L", "1 L", "4 L"},
           {"Lata"},
           2200, 85000},
          {"Accesorios de pintura",
           {"Pincel de cerda", "Rodillo de lana", "Bandeja para rodillo", "Lija al agua", "Cinta de enmascarar"},
           {"N° 10", "N° 20", "22 cm", "grano 120", "24 mm x 50 m"},
           {"Unidad", "Pack x 10"},
           300, 12000}},
         {"Alba", "Sherwin Williams", "Tersuave", "Colorín", "El Galgo"}},
        {{{"Herramientas eléctricas",
           {"Taladro percutor", "Amoladora angular", "Sierra circular", "Atornillador inalámbrico", "Rotomartillo"},
           {"550 W", "750 W", "1200 W", "18 V", "20 V"},
           {"Unidad"},
           45, 900},
          {"Medición",
           {"Nivel láser", "Medidor láser de distancia", "Multímetro digital", "Calibre digital"},
           {"20 m", "40 m", "150 mm", "autoajustable"},
           {"Unidad"},
           20, 450},
          {"Accesorios",
           {"Mecha para hormigón", "Disco de corte", "Juego de puntas", "Hoja de sierra"},
           {"6 mm", "8 mm", "115 mm", "x 32 piezas", "x 10"},
           {"Unidad", "Juego"},
           3, 80}},
         {"Bosch", "Makita", "DeWalt", "Black & Decker", "Skil"}},
        {{{"Repuestos",
           {"Rodamiento", "Correa en V", "Retén", "Filtro de aceite", "Bujía"},
           {"6204", "A-42", "B-55", "35 x 52 x 7", "estándar"},
           {"Unidad"},
           4, 120},
          {"Bombas",
           {"Bomba centrífuga", "Bomba sumergible", "Electrobomba periférica"},
           {"0,5 HP", "1 HP", "1,5 HP", "2 HP"},
           {"Unidad"},
           90, 1500},
          {"Motores",
           {"Motor eléctrico monofásico", "Motor eléctrico trifásico", "Motor a explosión"},
           {"1 HP", "3 HP", "5,5 HP", "7,5 HP"},
           {"Unidad"},
           150, 2800}},
         {"Czerweny", "Motores Gamma", "Pluvius", "Honda", "SKF"}},
    };
    return lista;
}

const std::vector<const char*>& observaciones() {
    static const std::vector<const char*> lista = {"Oferta", "Sin stock", "Precio sujeto a cambio", "Consultar disponibilidad",
                                                   "Nuevo ingreso"};
    return lista;
}

constexpr int kRepeticionCodigo = 500;  // every 500th article of a supplier repeats the previous code
constexpr int kCadaBaja = 40;           // one article in 40 also brings one that left the list

// Rounds to cents, halves away from zero.
double redondear2(double valor) { return std::round(valor * 100.0) / 100.0; }

// The multiplication sets the seeds of neighbouring numbers far apart. The salt gives each use its
// own sequence; without it, the draws of anterior() would follow those that made the article.
Azar azar_de(qint64 n, quint64 sal) { return Azar(quint64(n) * 0x2545F4914F6CDD1DULL + sal); }

// Makes the article both articulo() and baja() start from. The code number comes from the caller;
// everything else depends on n and the salt. Each draw advances the generator, so a new one placed
// in the middle changes the fields drawn after it.
Articulo armar(qint64 n, qint64 numeroCodigo, quint64 sal) {
    const std::vector<Proveedor>& provs = proveedores();
    // Suppliers take turns: n = 8 gives 8 % 6 = 2, the third one. n must not be negative.
    const size_t p = size_t(n % qint64(provs.size()));
    const Proveedor& prov = provs[p];
    const Catalogo& catalogo = catalogos()[p];
    Azar azar = azar_de(n, sal);
    const Grupo& grupo = azar.elegir(catalogo.grupos);
    char numero[24];
    // Pads to six digits, so 1 with the prefix FT gives FT-000001. A larger number just grows
    // longer, and the buffer has room for any 64-bit value.
    std::snprintf(numero, sizeof numero, "-%06lld", static_cast<long long>(numeroCodigo));
    Articulo a;
    a.proveedor = prov.nombre;
    a.fecha_lista = prov.fecha_lista;
    a.grupo = grupo.nombre;
    a.codigo = prov.prefijo + numero;
    a.descripcion = std::string(azar.elegir(grupo.articulos)) + ' ' + azar.elegir(grupo.medidas);
    a.marca = azar.elegir(catalogo.marcas);
    a.unidad = azar.elegir(grupo.unidades);
    // Spreads prices evenly by ratio rather than by difference, so cheap articles are as common as
    // in a real shop. For a range of 350 to 18000, a draw of 0.5 gives 350 * sqrt(51.43), about
    // 2510, where an even spread would give 9175.
    a.precio = redondear2(grupo.minimo * std::pow(grupo.maximo / grupo.minimo, azar.unidad()));
    a.moneda = prov.moneda;
    // About one article in ten gets a remark; the others keep it empty. The second draw happens
    // only in that case, which is harmless because no field is drawn after it.
    if (azar.entero(10) == 0) a.observaciones = azar.elegir(observaciones());
    return a;
}

}  // namespace

// The position here decides which articles a supplier gets and which catalogue they come from.
// Adding or moving an entry therefore reassigns articles and needs the same change in catalogos().
const std::vector<Proveedor>& proveedores() {
    static const std::vector<Proveedor> lista = {
        {"Ferretería El Tornillo", "FT01", "1", "FT",
         "10/03/2025", "10/02/2025", "2025-03-10 00:00:00"},
        {"Distribuidora Eléctrica Sur", "DE02", "101", "DES",
         "12/03/2025", "12/02/2025", "2025-03-12 00:00:00"},
        {"Sanitarios Ñandú", "SN03", "1", "SN",
         "05/03/2025", "05/02/2025", "2025-03-05 00:00:00"},
        {"Pinturería Andina", "PA04", "1", "PA",
         "14/03/2025", "14/02/2025", "2025-03-14 00:00:00"},
        {"Importadora Herramientas Pro", "IH05", "2", "IHP",
         "01/03/2025", "01/02/2025", "2025-03-01 00:00:00"},
        {"Máquinas Agrícolas del Oeste", "MA06", "102", "MAO",
         "20/08/2024", "20/07/2024", "2024-08-20 00:00:00"},
    };
    return lista;
}

namespace {

// The article's number within its supplier.
qint64 propio(qint64 n) { return n / qint64(proveedores().size()); }

// The last article of each run of 500 takes the code of the one before it.
bool repite_codigo(qint64 n) { return propio(n) % kRepeticionCodigo == kRepeticionCodigo - 1; }
// True for both articles of a repeated code, places 498 and 499 of each run of 500, where
// repite_codigo() is true only for the second.
bool comparte_codigo(qint64 n) { return propio(n) % kRepeticionCodigo >= kRepeticionCodigo - 2; }

}  // namespace

Articulo articulo(qint64 n) {
    // Codes normally count from 1, so place 498 gets 499. Place 499 keeps 499 as well, which makes
    // the repeat, and place 500 goes on with 501. The two articles share the code but not the
    // seed, so their other fields are drawn separately.
    const qint64 numeroCodigo = repite_codigo(n) ? propio(n) : propio(n) + 1;
    return armar(n, numeroCodigo, 0x51);
}

// Starts from a copy of the current article and changes only what differed, so code, brand, group
// and unit stay the same in both lists.
Anterior anterior(qint64 n, const Articulo& actual) {
    Anterior previo;
    previo.articulo = actual;
    Azar azar = azar_de(n, 0xA7);
    // One draw settles both questions: 0 to 3 means the article is new, 4 to 7 that its
    // description changed, and the rest that neither happened.
    const int suerte = azar.entero(100);
    if (suerte < 4 && !comparte_codigo(n)) {  // both articles of a shared code were already listed
        // The fields still hold the current article here, so look at existia before using them.
        previo.existia = false;
        return previo;
    }
    const std::vector<Proveedor>& provs = proveedores();
    previo.articulo.fecha_lista = provs[size_t(n % qint64(provs.size()))].fecha_lista_anterior;
    // Most prices stayed since the previous list; some went up, a few came down.
    static const std::vector<double> factores = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.05, 1.08, 1.12, 0.95};
    // Divides because the factor leads from the old price to the new one: 1120 with 1.12 was 1000
    // before. A factor of 1.0 gives back exactly the same price, so it does not look like a
    // change.
    previo.articulo.precio = redondear2(previo.articulo.precio / azar.elegir(factores));
    // Also reached with a draw of 0 to 3 when the code is shared: such an article is not new, but
    // its description changed.
    if (suerte < 8) previo.articulo.descripcion += " (modelo anterior)";
    return previo;
}

// True at places 20, 60, 100 and so on of each supplier.
bool hay_baja(qint64 n) { return propio(n) % kCadaBaja == kCadaBaja / 2; }

// Numbers from 900000 up keep these codes apart from the current ones while a supplier has fewer
// than 900000 articles. Place 20 gives 900020. It answers for any n; hay_baja() tells whether the
// article belongs in the data.
Articulo baja(qint64 n) {
    Articulo a = armar(n, 900000 + propio(n), 0xB3);
    const std::vector<Proveedor>& provs = proveedores();
    // armar() filled in the date of the current list, where this article no longer appears.
    a.fecha_lista = provs[size_t(n % qint64(provs.size()))].fecha_lista_anterior;
    return a;
}

const std::vector<Tip>& tips() {
    // Shown since the first version: "1.0.0" sorts before every later version as text.
    static const std::vector<Tip> lista = [] {
        // Neighbouring literals join into one text and a comma ends each tip, so a forgotten comma
        // would silently merge two tips.
        const char* const textos[] = {
            "Escriba una o más palabras en la caja de búsqueda de la solapa \"Listas\" y presione Enter: aparecen los artículos "
            "que contienen todas las palabras, en la descripción, el código, la marca, el grupo, el proveedor o las observaciones.",
            "No hace falta escribir las palabras enteras ni en orden: cada una se busca en cualquier parte del texto, así que "
            "\"torn 8\" también encuentra \"Tornillo autoperforante 8 x 1\".",
            "Con el botón \"Configurar Búsqueda\" de la solapa \"Configuración\" puede buscar singulares y plurales a la vez, "
            "resolver dudas de ortografía (V y B; C, S y Z; LL e Y) e ignorar palabras como \"De\", \"Para\" y \"Con\".",
            "Cuando la búsqueda devuelve un solo artículo, el programa puede agregarlo directamente al carrito: actívelo en los "
            "parámetros de configuración de la búsqueda.",
            "Si el precio de lista de un artículo corresponde a una caja o a un paquete, indique cuántas unidades cubre con un clic "
            "derecho sobre el artículo en los resultados: el carrito calculará el precio por unidad.",
            "Los precios de un carrito quedan fijos al agregar cada artículo. Antes de cobrar un carrito guardado hace tiempo, use "
            "\"Recalcular precios del carrito\" para llevar cada artículo al precio de venta actual.",
            "Puede guardar un carrito para terminarlo más tarde y volver a cargarlo desde la búsqueda de ventas guardadas; varios "
            "carritos guardados del mismo cliente se unen en uno con \"Unir carritos\".",
            "Al facturar, elija la forma de pago: las que tienen recargo, como la tarjeta de crédito, lo muestran junto a su nombre "
            "y el total de la venta lo incluye.",
            "La solapa \"Novedades\" compara la lista anterior de cada proveedor con la nueva: artículos nuevos, dados de baja y con "
            "cambios de precio o de descripción.",
            "Los pedidos a proveedores pasan por tres estados: \"Pedido Pendiente\", \"Pedido\" y \"Entregado\"; los artículos "
            "pedidos se distinguen en los resultados de la búsqueda.",
            "Haga un resguardo (backup) desde la solapa \"Configuración\": guarda en un solo archivo las ventas, los clientes, los "
            "pedidos, las reglas de precios y la configuración, y le permite restaurarlos si algo falla.",
            "Una contraseña de administrador bloquea la solapa \"Configuración\" y el detalle del precio, para que en el mostrador "
            "no se vean ni se cambien costos y ganancias.",
        };
        std::vector<Tip> v;
        // Runs once, at the first call of tips(); later calls return the same list.
        for (const char* t : textos) v.push_back({t, "1.0.0"});
        return v;
    }();
    return lista;
}


}  // namespace Datos_Demo
