/*
 * Turns the rules grid into nested maps, supplier to group to article code, and answers from them
 * which formulas an article gets. The constructor evaluates the formulas as it stores them; buscar
 * then only looks up to three levels up and picks the most specific value for each column.
 */
#include "pricelists/reglas_precio.h"

#include "core/texto.h"
#include "pricelists/formulas.h"

namespace Tab_Listas {
namespace {

const QString kCeroRegla = QStringLiteral("0");

// The most specific value that is not empty, else none.
template <typename V>
const V* elegir(const V* articulo, const V* grupo, const V* lista) {
    // The order of this list is the priority. A null pointer means no row at that level, and an
    // empty formula passes to the next one, while "0" is a value and ends the search.
    for (const V* valor : {articulo, grupo, lista})
        if (valor && !valor->formula.isEmpty()) return valor;
    return nullptr;
}

}  // namespace

FilaRegla FilaRegla::desde_celdas(const QStringList& celdas) {
    return {celdas.value(0), celdas.value(1), celdas.value(2), celdas.value(3), celdas.value(4)};
}

ReglasPrecio::Valores ReglasPrecio::valores(const QString& descuento, const QString& ganancia) {
    return {{descuento, calcular_porcentaje_compuesto(descuento, kTipoDescuento)},
            {ganancia, calcular_porcentaje_compuesto(ganancia, kTipoGanancia)}};
}

// A later row replaces the whole entry of an earlier one of the same kind, both columns together:
// a lower group row with an empty discount also hides the discount set above it.
ReglasPrecio::ReglasPrecio(const QList<FilaRegla>& filas) {
    for (const FilaRegla& fila : filas) {
        Proveedor& proveedor = proveedores_[fila.proveedor];
        // The cells are stored as they are here and in the group's row, so that an empty one lets
        // a wider rule through. There is no else: the same row is also entered under its group and
        // article below.
        if (fila.grupo == kGrupoGeneral) proveedor.lista = valores(fila.descuento, fila.ganancia);
        Grupo& grupo = proveedor.grupos[fila.grupo];
        if (fila.articulo == kTodosLosArticulos) grupo.todos = valores(fila.descuento, fila.ganancia);
        // An article row with an empty cell sets that value to zero.
        grupo.articulos.insert_or_assign(General_Functions::texto_antes_de_guion(fila.articulo),
                                         valores(fila.descuento.isEmpty() ? kCeroRegla : fila.descuento,
                                                 fila.ganancia.isEmpty() ? kCeroRegla : fila.ganancia));
    }
}

// `codigo` must be the bare code, as the constructor cuts it from the article text. The lookups
// use find, so unknown suppliers or groups add no entries.
FormulasArticulo ReglasPrecio::buscar(const QString& proveedor, const QString& grupo, const QString& codigo) const {
    const Valores* lista = nullptr;
    const Valores* grupoRegla = nullptr;
    const Valores* articulo = nullptr;
    if (const auto p = proveedores_.find(proveedor); p != proveedores_.end()) {
        if (p->second.lista) lista = &*p->second.lista;
        if (const auto g = p->second.grupos.find(grupo); g != p->second.grupos.end()) {
            if (g->second.todos) grupoRegla = &*g->second.todos;
            if (const auto a = g->second.articulos.find(codigo); a != g->second.articulos.end()) articulo = &a->second;
        }
    }
    // Each column is chosen on its own: with a group row of discount "" and margin "30" over a
    // list row of "5" and "20", the result is discount "5" and margin "30". An article row settles
    // both, its empty cells having been stored as "0".
    auto columna = [&](Valor Valores::*campo) {
        return elegir(articulo ? &(articulo->*campo) : nullptr, grupoRegla ? &(grupoRegla->*campo) : nullptr,
                      lista ? &(lista->*campo) : nullptr);
    };
    FormulasArticulo f{kCeroRegla, kCeroRegla, 0, 0};
    if (const Valor* d = columna(&Valores::descuento)) {
        f.descuento = d->formula;
        f.porcentaje_descuento = d->porcentaje;
    }
    if (const Valor* m = columna(&Valores::ganancia)) {
        f.ganancia = m->formula;
        f.porcentaje_ganancia = m->porcentaje;
    }
    return f;
}

// Builds the whole index for a single answer; for many articles, keep one ReglasPrecio and call
// buscar.
QString obtener_descuento_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                    const QString& articulo) {
    return ReglasPrecio(filas).buscar(proveedor, grupo, articulo).descuento;
}

QString obtener_ganancia_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                   const QString& articulo) {
    return ReglasPrecio(filas).buscar(proveedor, grupo, articulo).ganancia;
}

}  // namespace Tab_Listas
