/*
 * Holds the fixed tables that describe the search options and their lists, and turns a stored
 * setting into a check box state. An option refers to its list by position, so the two tables have
 * to be changed together. Both are built on first use and handed out by reference, so callers
 * share one copy that lasts as long as the program.
 */
#include "pricelists/opciones_busqueda.h"

#include <cmath>

#include "core/numeros.h"

namespace Opciones_Busqueda {

const QList<Lista>& listas() {
    // The order matters: the last field of an option is an index into this table, where 0 is the
    // character limit, 1 the number of results and 2 the search key.
    static const QList<Lista> lista = {
        {"Combo_limite_caracteres", "3,4,5", "busqueda_limite_caracteres_combo", true},
        {"Combo_cantidad_resultados", "10,25,50,75,100,200,500,1000", "busqueda_cantidad_resultados_combo", true},
        {"Combo_Search", "Escape (ESC),Signo de Pregunta (?),Inicio (HOME),Fin (END)", "busqueda_search_combo", false},
    };
    return lista;
}

// Pictures come in pairs, checked then unchecked: the option at position i, counted from 0, uses
// 2i + 1 and 2i + 2, so the third one has 5 and 6. Inserting an option in the middle does not
// renumber the pictures of those after it.
const QList<Opcion>& opciones() {
    // The blanks of the first two captions leave room for the list placed over them.
    static const QList<Opcion> lista = {
        {"Check_limite_caracteres", QStringLiteral("Permitir búsquedas a partir de:") + QString(53, QLatin1Char(' ')) + QStringLiteral("caracteres."),
         "busqueda_limite_caracteres", "Picture_limite_caracteres", 1, 2, 0},
        {"Check_cantidad_resultados", QStringLiteral("Limitar la cantidad de resultados a:") + QString(46, QLatin1Char(' ')) + QStringLiteral("filas."),
         "busqueda_cantidad_resultados", "Picture_cantidad_resultados", 3, 4, 1},
        {"Check_terminos_similares", QStringLiteral("Buscar términos similares (buscar singulares y plurales de los términos introducidos)."),
         "busqueda_terminos_similares", "Picture_terminos_similares", 5, 6, -1},
        {"Check_ortografia", QStringLiteral("Intentar resolver ortografía al buscar (uso de V y B; uso de C, S, Z y uso de LL y Y)."),
         "busqueda_ortografia", "Picture_ortografia", 7, 8, -1},
        {"Check_soloFavoritos", QStringLiteral("Mostrar sólo el ícono de favoritos."), "mostrar_solo_favoritos", "Picture_soloFavoritos", 9, 10, -1},
        {"Check_autocompletar", QStringLiteral("Proponer resultados (función de autocompletar)"), "busqueda_autocompletar",
         "Picture_autocompletar", 11, 12, -1},
        {"Check_sugerencias", QStringLiteral("Mostrar sugerencias"), "busqueda_sugerencias", "Picture_sugerencias", 13, 14, -1},
        {"Check_ignorarDE", QStringLiteral("Ignorar en las búsquedas: \"De\", \"Para\", \"Con\" y las barras (/) y contrabarras (\\)."),
         "busqueda_ignorarPreposiciones", "Picture_ignorarDE", 15, 16, -1},
        {"Check_search", QStringLiteral("Ir rápidamente a búsqueda de las listas con:"), "busqueda_search", "Picture_search", 17, 18, 2},
        {"Check_agregar_automaticamente", QStringLiteral("Agregar directamente al carrito cuando la búsqueda devuelve 1 solo elemento."),
         "busqueda_agregar_automaticamente", "Picture_agregar_automaticamente", 19, 20, -1},
        {"Check_buscar_comentarios",
         QStringLiteral("Buscar en el campo de los comentarios (búsquedas más detalladas paro más lentas)"), "busqueda_buscar_en_comentarios",
         "Picture_buscar_comentarios", 21, 22, -1},
    };
    return lista;
}

std::optional<bool> estado_guardado(const QString& valor) {
    if (!Numeros::es_numerico(valor)) return std::nullopt;
    // Rounds before comparing, so 1.2 counts as checked and 0.4 as unchecked, while 2 or -1 gives
    // nothing. In the default rounding mode a half goes to the even number: 0.5 becomes 0 and 1.5
    // becomes 2.
    const double entero = std::nearbyint(Numeros::a_numero(valor));
    if (entero == 0) return false;
    if (entero == 1) return true;
    return std::nullopt;
}

}  // namespace Opciones_Busqueda
