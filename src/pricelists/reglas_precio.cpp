#include "pricelists/reglas_precio.h"

#include <QHashFunctions>

#include "pricelists/formulas.h"

namespace Tab_Listas {
namespace {

// The part of a text before its first " - ", or the whole text.
QString texto_antes_de_guion(const QString& texto) {
    const qsizetype pos = texto.indexOf(QLatin1String(" - "));
    return pos < 0 ? texto : texto.left(pos);
}

const QString kCero = QStringLiteral("0");

// The most specific value that is not empty, else none.
template <typename V>
const V* elegir(const V* articulo, const V* grupo, const V* lista) {
    for (const V* valor : {articulo, grupo, lista})
        if (valor && !valor->formula.isEmpty()) return valor;
    return nullptr;
}

}  // namespace

size_t qHash(const ReglasPrecio::Clave& clave, size_t semilla) {
    return qHashMulti(semilla, clave.proveedor, clave.grupo, clave.articulo);
}

FilaRegla FilaRegla::desde_celdas(const QStringList& celdas) {
    return {celdas.value(0), celdas.value(1), celdas.value(2), celdas.value(3), celdas.value(4)};
}

ReglasPrecio::Valores ReglasPrecio::valores(const QString& descuento, const QString& ganancia) {
    return {{descuento, calcular_porcentaje_compuesto(descuento, kTipoDescuento)},
            {ganancia, calcular_porcentaje_compuesto(ganancia, kTipoGanancia)}};
}

ReglasPrecio::ReglasPrecio(const QList<FilaRegla>& filas) {
    for (const FilaRegla& fila : filas) {
        if (fila.grupo == kGrupoGeneral) listas_.insert(fila.proveedor, valores(fila.descuento, fila.ganancia));
        if (fila.articulo == kTodosLosArticulos)
            grupos_.insert({fila.proveedor, fila.grupo, {}}, valores(fila.descuento, fila.ganancia));
        // An article row with an empty cell sets that value to zero.
        articulos_.insert({fila.proveedor, fila.grupo, texto_antes_de_guion(fila.articulo)},
                          valores(fila.descuento.isEmpty() ? kCero : fila.descuento,
                                  fila.ganancia.isEmpty() ? kCero : fila.ganancia));
    }
}

FormulasArticulo ReglasPrecio::buscar(const QString& proveedor, const QString& grupo, const QString& codigo) const {
    const auto enLista = listas_.constFind(proveedor);
    const auto enGrupo = grupos_.constFind({proveedor, grupo, {}});
    const auto enArticulo = articulos_.constFind({proveedor, grupo, codigo});
    const Valores* lista = enLista != listas_.cend() ? &*enLista : nullptr;
    const Valores* grupoRegla = enGrupo != grupos_.cend() ? &*enGrupo : nullptr;
    const Valores* articulo = enArticulo != articulos_.cend() ? &*enArticulo : nullptr;
    auto columna = [&](Valor Valores::*campo) {
        return elegir(articulo ? &(articulo->*campo) : nullptr, grupoRegla ? &(grupoRegla->*campo) : nullptr,
                      lista ? &(lista->*campo) : nullptr);
    };
    FormulasArticulo f{kCero, kCero, 0, 0};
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

QString obtener_descuento_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                    const QString& articulo) {
    return ReglasPrecio(filas).buscar(proveedor, grupo, articulo).descuento;
}

QString obtener_ganancia_proveedor(const QList<FilaRegla>& filas, const QString& proveedor, const QString& grupo,
                                   const QString& articulo) {
    return ReglasPrecio(filas).buscar(proveedor, grupo, articulo).ganancia;
}

}  // namespace Tab_Listas
