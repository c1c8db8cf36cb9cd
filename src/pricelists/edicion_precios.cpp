/*
 * Works out a per-unit list price and, when the user agrees, stores an edited margin and discount
 * as a pricing rule. The save runs in a fixed order: group and code decide what can be offered,
 * both formulas must pass their check, they are compared with the rules in force, and then the
 * questions are put. The answers pick one key, the whole group or the article, and a single
 * count-then-write routine stores the rule under it. No state is kept between calls; callers hand
 * in the panel's texts and the rule rows.
 */
#include "pricelists/edicion_precios.h"

#include <utility>

#include "core/db_functions.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "platform/dialogos.h"
#include "pricelists/formulas.h"

namespace Tab_Listas {
namespace {

const QString kTitulo = QStringLiteral("Valores de Ganancia y Descuento modificados");
using General_Functions::kCrLf;

using DB_Functions::valor_o_vacio;

// Any answer other than Si counts as a no, so nothing is stored without an explicit yes.
bool preguntar(const QString& texto) {
    return Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, kTitulo) == Dialogos::Respuesta::Si;
}

enum class Escritura { Actualizada, Insertada, Fallida };

// Inserts or updates the rule of `articulo` (an article text, or the whole group).
Escritura guardar_regla(const EdicionArticulo& e, const QString& articulo) {
    // The same three values, in this order, feed both the count and the WHERE of the UPDATE, so
    // the rows that were counted are the rows that change.
    const DB_Functions::Parametros clave{valor_o_vacio(e.proveedor), valor_o_vacio(e.grupo), valor_o_vacio(articulo)};
    const QString cuenta = DB_Functions::obtener_valor(
        QStringLiteral("SELECT COUNT(*) FROM Brisolvek_descuentos where proveedor=? and grupo = ? and articulo = ?"), DB_Functions::kSelectorClientes, clave);
    if (Numeros::val(cuenta) > 0) {
        // Placeholders are bound by position: the margin and the discount for SET come first, then
        // clave supplies the three of WHERE.
        const bool ok = DB_Functions::ejecutar_sql(
            QStringLiteral("UPDATE Brisolvek_descuentos SET ganancia = ?, descuento = ? WHERE proveedor = ? and grupo = ? and articulo = ?"),
            DB_Functions::kSelectorClientes, DB_Functions::Parametros{valor_o_vacio(e.ganancia), valor_o_vacio(e.descuento)} + clave);
        return ok ? Escritura::Actualizada : Escritura::Fallida;
    }
    // The discount goes before the margin here, the reverse of the UPDATE above. The values must
    // follow the column list, or the two percentages would be stored swapped.
    const bool ok = DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Articulo, Descuento, Ganancia, borrable) VALUES (?,?,?,?,?,'true')"),
        DB_Functions::kSelectorClientes, {valor_o_vacio(e.proveedor), valor_o_vacio(e.grupo), valor_o_vacio(articulo), valor_o_vacio(e.descuento), valor_o_vacio(e.ganancia)});
    return ok ? Escritura::Insertada : Escritura::Fallida;
}

}  // namespace

QString precio_lista_unidad(const QString& precio_lista, const QString& proveedor, const QString& codigo) {
    try {
        const QString unidades = DB_Functions::obtener_valor(
            QStringLiteral("SELECT unidades FROM Brisolvek_unidades_articulo where proveedor=? and codigo=?"), DB_Functions::kSelectorClientes,
            {valor_o_vacio(proveedor), valor_o_vacio(codigo)});
        // Both texts are checked before either is converted, so the division works on real
        // numbers: a price of 1200 with 12 units gives 100.
        if (unidades.isEmpty() || !Numeros::es_numerico(unidades) || !Numeros::es_numerico(precio_lista)) return precio_lista;
        const double n = Numeros::a_numero(unidades);
        if (n == 0) return precio_lista;
        return Numeros::texto_numero(Numeros::a_numero(precio_lista) / n);
    } catch (const ErrorBrisolvek&) {
        // Only ErrorBrisolvek is absorbed; an exception of another type still reaches the caller.
        return precio_lista;
    }
}

// Depends only on which texts are empty: group "A" with code "123" gives ArticuloYGrupo, group "A"
// alone gives SoloGrupo, and code "123" alone gives SoloArticulo.
AccionGuardado accion_guardado(const QString& grupo, const QString& codigo) {
    if (grupo.isEmpty()) return codigo.isEmpty() ? AccionGuardado::NoHacerNada : AccionGuardado::SoloArticulo;
    return codigo.isEmpty() ? AccionGuardado::SoloGrupo : AccionGuardado::ArticuloYGrupo;
}

QString nota_cambio(const EdicionArticulo& e, const QString& g_cfg, const QString& d_cfg) {
    const QString a = e.codigo + QStringLiteral(" - ") + e.descripcion;
    // The formulas are compared as text, not by value: "10.0" against a rule of "10" counts as a
    // change.
    const bool g = e.ganancia != g_cfg, d = e.descuento != d_cfg;
    if (g && d)
        return QStringLiteral("Usted modificó el valor de descuento (") + e.descuento + QStringLiteral(") y ganancia (") + e.ganancia +
               QStringLiteral(") configurada para el artículo '") + a + QStringLiteral("'.") + kCrLf;
    if (g)
        return QStringLiteral("Usted modificó el valor de la ganancia (") + e.ganancia + QStringLiteral(") configurada para el artículo '") + a +
               QStringLiteral("'.") + kCrLf;
    if (d)
        return QStringLiteral("Usted modificó el valor de descuento (") + e.descuento + QStringLiteral(") configurado para el artículo '") + a +
               QStringLiteral("'.") + kCrLf;
    // The empty note is the signal by which salvar_ganancia_descuento knows there is nothing to
    // ask.
    return QString();
}

QString nota_grupo(const QString& n, const QString& grupo) {
    // The count is compared as text, so "1" alone gets the singular; "0" takes the plural wording
    // below like "25" does.
    if (n == QLatin1String("1")) return n + QStringLiteral(" articulo forma parte del grupo '") + grupo + QStringLiteral("'.");
    return n + QStringLiteral(" articulos forman parte del grupo '") + grupo +
           QStringLiteral("'. Todos ellos se verán afectados por este cambio (excepto aquellos que tuvieran una configuración partiuclar).");
}

ReglaGuardada salvar_ganancia_descuento(const EdicionArticulo& e, const QList<FilaRegla>& reglas) {
    const AccionGuardado accion = accion_guardado(e.grupo, e.codigo);
    if (accion == AccionGuardado::NoHacerNada) return ReglaGuardada::Ninguna;
    // A percentage that prices nothing (the panel has said why) is never offered as a rule: it
    // would leave the article, or its whole group, without a price.
    for (const auto& [formula, tipo] : {std::pair{e.ganancia, kTipoGanancia}, std::pair{e.descuento, kTipoDescuento}}) {
        // The check works on a copy, so the log line quotes the formula as typed and the rule is
        // stored from the untouched text in `e`.
        QString leida = formula;
        // One refused formula ends the save for both, since a rule row holds margin and discount
        // together.
        if (const QString motivo = motivo_formula_regla(leida, tipo); !motivo.isEmpty()) {
            General_Functions::escribir_log(QStringLiteral("No se ofrece guardar como regla \"") + formula + QStringLiteral("\": ") + motivo,
                                            QStringLiteral("I"));
            return ReglaGuardada::Ninguna;
        }
    }

    // The values in force come from `reglas`, not from a query, so the caller must pass rows that
    // are up to date or the comparison would report false changes.
    const QString g_cfg = obtener_ganancia_proveedor(reglas, e.proveedor, e.grupo, e.codigo);
    const QString d_cfg = obtener_descuento_proveedor(reglas, e.proveedor, e.grupo, e.codigo);
    const QString cambio = nota_cambio(e, g_cfg, d_cfg);
    // Formulas that are the rules' own are no change: there is nothing to offer, and a "Sí"
    // would store a rule of the article that repeats the rule it has.
    if (cambio.isEmpty()) return ReglaGuardada::Ninguna;
    // The group is counted only when a group question is possible, and after the change check, so
    // an unchanged article costs no query.
    QString grupo;
    if (accion == AccionGuardado::SoloGrupo || accion == AccionGuardado::ArticuloYGrupo) {
        const QString n = DB_Functions::obtener_valor(QStringLiteral("SELECT COUNT(*) FROM xls_listas WHERE proveedor = ? and grupo = ?"),
                                                      DB_Functions::kSelectorListas, {valor_o_vacio(e.proveedor), valor_o_vacio(e.grupo)});
        grupo = nota_grupo(n, e.grupo);
    }

    // At most one of these ends up true: s stores the rule for the group, r for the article.
    bool s = false, r = false;
    const QString preguntaArticulo = cambio + QStringLiteral(" Desea guardar estos datos en la configuración del artículo?");
    switch (accion) {
    case AccionGuardado::SoloGrupo:
        s = preguntar(cambio + QStringLiteral(" Desea guardar estos datos en la configuración de \"todos\" los artículos del grupo '") + e.grupo +
                      QStringLiteral("'?") + kCrLf + kCrLf + grupo);
        break;
    case AccionGuardado::SoloArticulo:
        r = preguntar(preguntaArticulo);
        break;
    // A no to the first question stores nothing. A yes followed by a yes stores the group rule and
    // no article rule; a yes followed by a no stores the article rule.
    case AccionGuardado::ArticuloYGrupo:
        if (preguntar(preguntaArticulo + kCrLf)) {
            s = preguntar(QStringLiteral("Desea que esta configuración se convierta en \"general\" para todo el grupo '") + e.grupo +
                          QStringLiteral("'?") + kCrLf + kCrLf + grupo);
            r = !s;
        }
        break;
    // Already returned at the top; listed so that the switch names every enumerator.
    case AccionGuardado::NoHacerNada: break;
    }

    if (s) {
        // The group rule is an ordinary row whose article column holds kTodosLosArticulos. A
        // Fallida result matches neither branch below, so a failed write logs no change here.
        const Escritura hecho = guardar_regla(e, kTodosLosArticulos);
        if (hecho == Escritura::Actualizada)
            General_Functions::escribir_log(QStringLiteral("Se modifico el porcentaje de ganancia/descuento del grupo'") + e.grupo +
                                                QStringLiteral("' para todos los artículos."),
                                            QStringLiteral("A"));
        else if (hecho == Escritura::Insertada)
            General_Functions::escribir_log(QStringLiteral("Se inserto un nuevo porcentaje de ganancia/descuento del grupo'") + e.grupo +
                                                QStringLiteral("' para todos los artículos."),
                                            QStringLiteral("A"));
        return ReglaGuardada::Grupo;
    }
    if (r) {
        // The article key is code and description joined, for example "123 - Tornillo". The row is
        // matched on that whole text, so with a different description the count finds no existing
        // rule and a new row is inserted.
        const Escritura hecho = guardar_regla(e, e.codigo + QStringLiteral(" - ") + e.descripcion);
        if (hecho == Escritura::Actualizada)
            General_Functions::escribir_log(QStringLiteral("Se modifico el porcentaje de ganancia/descuento de del grupo '") + e.grupo +
                                                QStringLiteral("' y Artículo '") + e.codigo + QLatin1Char('\''),
                                            QStringLiteral("A"));
        else if (hecho == Escritura::Insertada)
            General_Functions::escribir_log(QStringLiteral("Se inserto un nuevo porcentaje de ganancia/descuento del grupo'") + e.grupo +
                                                QStringLiteral("' y Artículo '") + e.codigo + QLatin1Char('\''),
                                            QStringLiteral("A"));
        return ReglaGuardada::Articulo;
    }
    // Reached when the user turned the offer down.
    return ReglaGuardada::Ninguna;
}

}  // namespace Tab_Listas
