/*
 * Builds the price control's SQL as text plus bound values, and turns the rows read back into grid
 * rows, verdicts and a message. Nothing here runs a statement: a caller executes a Consulta and
 * hands its Filas to the matching function, which reads the columns by position, so the two must
 * change together. Discounts and rounding come in through Precios. The search works its unit price
 * out in SQL and applies the discount afterwards; the witness list, the cheapest test and the
 * message share costo_unitario. In these figures a cost of 0 stands for no usable price and does
 * not beat another article.
 */
#include "reports/control_precios.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

#include "core/numeros.h"
#include "core/texto.h"
#include "pricelists/busqueda_articulos.h"

namespace Control_Precios {
namespace {

using DB_Functions::Filas;
using DB_Functions::texto_o_vacio;

const QString kMarcas = QStringLiteral("Brisolvek_articulos_testigo");
using General_Functions::kCrLf;

// Null, text that is not a number and non-finite values all become 0, which the callers then treat
// as a missing price or as an ID that matches nothing useful.
double numero(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return 0;
    bool ok = false;
    const double n = valor.toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

// Keeps "no units" apart from a number, so that costo_unitario can skip the division when the
// article has no units row.
std::optional<double> unidades_de(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return std::nullopt;
    bool ok = false;
    const double n = valor.toDouble(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// The escaped words of a search text, each as the bound pattern "%word%": the quotes the
// escaper doubled for a quoted literal are single again in a value, and a typed "_" matches
// itself here too, as every other character the user types.
QVariantList patrones(const QString& texto) {
    // Words are split at spaces, so "tornillo 5" gives two patterns that may match in any order
    // and in different fields. A blank text gives no pattern and so no restriction.
    QVariantList valores;
    const QString escapado = Tab_Listas::escapar_texto_like(texto);
    for (QString palabra : escapado.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        palabra.replace(QStringLiteral("''"), QStringLiteral("'"));
        palabra.replace(QStringLiteral("_"), QStringLiteral("[_]"));
        valores << QVariant(QLatin1Char('%') + palabra + QLatin1Char('%'));
    }
    return valores;
}

// "(fields LIKE ?) AND " once per pattern.
QString condicion(const QString& campos, int cantidad) {
    // The result ends in "AND " or is empty, so the caller must append one more condition after
    // it. Only the count goes in; the caller must bind exactly that many patterns at this place in
    // the statement.
    QString sql;
    for (int i = 0; i < cantidad; ++i) sql += QLatin1Char('(') + campos + QStringLiteral(" LIKE ?) AND ");
    return sql;
}

// The units row of the mark's article (the first one, as a single lookup reads it).
QString unidades_marca(const QString& alias) {
    // A scalar subquery keeps one result row per mark where a join would repeat the mark for each
    // units row, and it yields Null when there is none.
    return QStringLiteral("(SELECT u.unidades FROM Brisolvek_unidades_articulo u WHERE u.proveedor = ") + alias +
           QStringLiteral(".proveedor AND u.codigo = ") + alias + QStringLiteral(".codigo LIMIT 1)");
}

bool es_dolar_testigo(const QString& moneda) {
    const double m = Numeros::a_numero_o_cero(moneda.trimmed());
    return m == 2 || m == 102;
}

}  // namespace

// Goes through the display text on purpose: costs compared after this are the same figures the
// user sees.
double Precios::redondeado(double valor) const { return Numeros::a_numero_o_cero(redondear(valor)); }

// Only the comma is replaced, so "1050,5" gives 1050.5, while "1.050,50" becomes "1.050.50", is
// not a number and gives 0. With a rate of 0, dollar prices cost 0 and count as unpriced.
double tasa_dolar(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0;
}

// ---- Sentinel search ----

Consulta consulta_centinelas(const QString& texto, bool controlar_repetidos, double dolar) {
    const QString listas = DB_Functions::tabla_listas_externa();
    // The condition on a.tipo inside the subquery makes the count 0 for witnesses, so only
    // sentinels can reach the 2 at which llenar_centinelas leaves a row out. Without the control
    // the constant '1' stays below that limit.
    const QString repetidos =
        controlar_repetidos ? QStringLiteral("(SELECT count(*) FROM ") + listas +
                                  QStringLiteral(" l1 WHERE l.codigo = l1.codigo AND l1.proveedor = l.proveedor AND a.tipo = 'C')")
                            : QStringLiteral("'1'");
    const QVariantList palabras = patrones(texto);
    Consulta c;
    // The left joins keep marks that have lost their list row. Each field in the search text needs
    // its IFNULL, because one Null would turn the whole concatenation Null and fail every LIKE;
    // the spaces between fields stop a word from matching across two of them. The final "1" closes
    // the last AND. In the order, sentinel 12 sorts as (12, 0) and its witnesses as (12, 12), so
    // the sentinel comes first, as llenar_centinelas requires.
    c.sql = QStringLiteral(
                "SELECT a.ID, l.grupo, a.proveedor, a.codigo, a.descripcion, "
                "iif(u.unidades IS NOT NULL, "
                "iif(substr(l.moneda, 1, 1) = '1', CAST(l.precio AS REAL) / CAST(u.unidades AS REAL), "
                "CAST(l.precio AS REAL) * ? / CAST(u.unidades AS REAL)), "
                "iif(substr(l.moneda, 1, 1) = '1', CAST(IFNULL(l.precio, 0) AS REAL), CAST(IFNULL(l.precio, 0) AS REAL) * ?)) AS precio_f, "
                "l.descripcion AS desc2, u.unidades, ") +
            repetidos + QStringLiteral(" AS duplicados, a.tipo, a.ID_Testigo FROM (") + kMarcas +
            QStringLiteral(" AS a LEFT JOIN ") + listas +
            QStringLiteral(" l ON (a.codigo = l.codigo AND a.proveedor = l.proveedor)) "
                           "LEFT JOIN Brisolvek_unidades_articulo u ON (a.codigo = u.codigo AND a.proveedor = u.proveedor) "
                           "WHERE (a.tipo = 'C' OR a.tipo = 'T') AND ") +
            condicion(QStringLiteral("(IFNULL(a.Proveedor, '') || ' ' || IFNULL(l.Grupo, '') || ' ' || IFNULL(l.Descripcion, '') || ' ' || "
                                     "IFNULL(a.codigo, ''))"),
                      int(palabras.size())) +
            QStringLiteral("1 ORDER BY iif(a.tipo = 'C', a.ID, a.ID_Testigo), iif(a.tipo = 'C', 0, a.ID_Testigo), a.proveedor, a.codigo");
    // Values follow the order of the placeholders: the rate appears twice in the select list, one
    // for each branch of the units test, before the words of the WHERE.
    c.valores << dolar << dolar;
    c.valores += palabras;
    return c;
}

// Works in a single pass and depends on the sentinel's row coming before its witnesses; a witness
// met earlier finds no entry and is ignored.
Centinelas llenar_centinelas(const Filas& filas, const Precios& precios) {
    Centinelas resultado;
    // The sentinels shown, by ID: their row and whether a witness may still change it.
    struct Estado {
        // An index rather than a pointer, since the vector may move its rows as it grows.
        std::size_t fila;
        double costo;
        bool abierto;
    };
    QHash<double, Estado> centinelas;
    auto texto = [&](int columna, int fila) { return columna < filas.cantidad_columnas() ? texto_o_vacio(filas.valor(columna, fila)) : QString(); };
    // Sentinel and witnesses are both rounded here after the discount, so the comparison is
    // between like figures: 200 with a 10 per cent discount gives 180 before rounding.
    auto costo = [&](int fila) {
        const QString proveedor = texto(2, fila), grupo = texto(1, fila), codigo = texto(3, fila);
        const double d = precios.descuento(proveedor, grupo, codigo);
        return precios.redondeado(numero(filas.valor(5, fila)) * (1 - d / 100));
    };
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        const QString tipo = texto(9, i).toUpper();
        // A sentinel left out here is not entered in the hash, so its witnesses are passed over as
        // well.
        if (numero(filas.valor(8, i)) >= 2) {
            resultado.omitidos += QStringLiteral("  ") + texto(2, i) + QStringLiteral(" - ") + texto(3, i) + QStringLiteral(" - ") +
                                  texto(4, i) + kCrLf;
            continue;
        }
        if (tipo == QLatin1String("C")) {
            FilaCentinela f;
            const double c = costo(i);
            f.celdas = {texto(0, i), texto(2, i), texto(1, i), texto(3, i), texto(4, i), Numeros::texto_numero(c), QString()};
            f.descripcion_cambiada = texto(4, i) != texto(6, i);
            // Must run before the push_back below: the current size is the index the new row is
            // about to take.
            centinelas.insert(numero(filas.valor(0, i)), {resultado.filas.size(), c, true});
            resultado.filas.push_back(f);
        } else if (tipo == QLatin1String("T")) {
            const auto it = centinelas.find(numero(filas.valor(10, i)));
            // Once a cheaper witness has been found the result cannot change, so later ones are
            // skipped. With a sentinel at 100 and witnesses at 120, 90 and 80, the 120 sets black,
            // the 90 sets red and closes, and the 80 is not costed.
            if (it == centinelas.end() || !it->abierto) continue;
            FilaCentinela& f = resultado.filas[it->fila];
            // Any first witness, even one without a price, takes the row out of its grey state.
            if (f.imagen_estado == kImagenSinTestigos) {
                f.color = kNegro;
                f.imagen_estado = kImagenMasEconomico;
            }
            const double c = costo(i);
            if (c != 0 && c < it->costo) {
                f.color = kRojo;
                f.imagen_estado = kImagenTestigoMasBarato;
                it->abierto = false;
            }
        }
    }
    return resultado;
}

// ---- Witness list ----

double costo_unitario(double precio, const QString& moneda, double dolar, double descuento, std::optional<double> unidades,
                      const Precios& precios) {
    // Rounding falls on the peso price, before discount and units. For example 10 dollars at 1000
    // with a 10 per cent discount and 12 units: 10000, then 9000, then 750.
    const double pesos = precios.redondeado(es_dolar_testigo(moneda) ? precio * dolar : precio);
    double costo = pesos * (1 - descuento / 100);
    if (unidades && *unidades != 0) costo /= *unidades;
    return costo;
}

Consulta consulta_testigos(double id) {
    Consulta c;
    // The inner join drops marks without a list row. The ID is bound twice, once for the witnesses
    // and once for the sentinel itself, which filas_testigos recognises by that ID.
    c.sql = QStringLiteral("SELECT a.ID, l.grupo, a.proveedor, a.codigo, l.descripcion, CAST(l.precio AS REAL), l.fechalista, l.moneda, ") +
            unidades_marca(QStringLiteral("a")) + QStringLiteral(" FROM ") + kMarcas + QStringLiteral(" AS a, ") +
            DB_Functions::tabla_listas_externa() +
            QStringLiteral(" AS l WHERE a.codigo = l.codigo AND a.proveedor = l.proveedor AND "
                           "((a.tipo = 'T' AND a.ID_Testigo = ?) OR (a.tipo = 'C' AND a.ID = ?))");
    c.valores << id << id;
    return c;
}

QString fecha_lista(const QString& texto) {
    // Anchored at the start only, so a time after the date still matches and is dropped:
    // "2024-03-15 00:00:00" gives "15/03/2024".
    static const QRegularExpression kAnioPrimero(QStringLiteral("^\\d{4}[-/.]\\d{2}[-/.]\\d{2}"));
    if (!kAnioPrimero.match(texto).hasMatch()) return texto;
    return texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4);
}

// The order of the tests matters: the zero sentinel cost must be caught before the division.
QString variacion(bool es_centinela, double costo, double costo_centinela, const Precios& precios) {
    if (es_centinela) return kVariacionCentinela;
    if (costo == 0) return kSinPrecio;
    if (costo_centinela == 0) return QString();
    const QString v = precios.redondear((costo - costo_centinela) / costo_centinela * 100);
    // The sign is decided on the rounded figure. 110 against 100 gives 10 and takes a plus; 90
    // gives -10, which already carries its minus.
    return (Numeros::a_numero_o_cero(v) >= 0 ? QStringLiteral("+") : QString()) + v + QStringLiteral(" %");
}

std::vector<FilaTestigo> filas_testigos(const Filas& filas, double id, double costo_centinela, double dolar, const Precios& precios) {
    std::vector<FilaTestigo> resultado;
    auto texto = [&](int columna, int fila) { return columna < filas.cantidad_columnas() ? texto_o_vacio(filas.valor(columna, fila)) : QString(); };
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        FilaTestigo f;
        const QString proveedor = texto(2, i), grupo = texto(1, i), codigo = texto(3, i);
        const bool propia = numero(filas.valor(0, i)) == id;
        f.costo = costo_unitario(numero(filas.valor(5, i)), texto(7, i), dolar, precios.descuento(proveedor, grupo, codigo),
                                 unidades_de(filas.valor(8, i)), precios);
        f.celdas = {texto(0, i), proveedor, grupo, codigo, texto(4, i), fecha_lista(texto(6, i)), precios.redondear(f.costo),
                    variacion(propia, f.costo, costo_centinela, precios)};
        if (propia || f.costo == 0) {
            f.color = kNegro;
            // Within this branch a cost other than 0 can only belong to the sentinel, so it alone
            // is bold.
            f.negrita = f.costo != 0;
        } else {
            // Red marks a witness dearer than the sentinel; an equal cost is green. In the
            // sentinel grid red means the opposite, that a witness is cheaper.
            f.color = costo_centinela < f.costo ? kRojo : kVerde;
        }
        resultado.push_back(f);
    }
    return resultado;
}

// ---- Cheapest test and message ----

Consulta consulta_mas_economico(double id) {
    Consulta c;
    // The order is by raw list price, before currency, discount and units, so the first row need
    // not be the cheapest and the reader must go through the rows.
    c.sql = QStringLiteral("SELECT a.ID, l.grupo, a.proveedor, a.codigo, CAST(l.precio AS REAL), l.moneda, ") + unidades_marca(QStringLiteral("a")) +
            QStringLiteral(" FROM ") + kMarcas + QStringLiteral(" AS a, ") + DB_Functions::tabla_listas_externa() +
            QStringLiteral(" AS l WHERE a.codigo = l.codigo AND a.proveedor = l.proveedor AND a.tipo = 'T' AND a.ID_Testigo = ? "
                           "ORDER BY l.precio ASC");
    c.valores << id;
    return c;
}

QString es_centinela_mas_economico(const Filas& filas, double costo, double dolar, const Precios& precios) {
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return kVacio;
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        const double c = costo_unitario(numero(filas.valor(4, i)), texto_o_vacio(filas.valor(5, i)), dolar,
                                        precios.descuento(texto_o_vacio(filas.valor(2, i)), texto_o_vacio(filas.valor(1, i)),
                                                          texto_o_vacio(filas.valor(3, i))),
                                        unidades_de(filas.valor(6, i)), precios);
        // Unpriced witnesses are skipped and a tie does not count against the sentinel, so rows
        // that are all unpriced still give "Si".
        if (c == 0) continue;
        if (c < costo) return kNo;
    }
    return kSi;
}

Consulta consulta_grupo_articulo(const QString& proveedor, const QString& codigo) {
    // Finds a group only through the article's own sentinel mark; for an article that is just a
    // witness the result is empty. IN is used because several marks may match.
    const QString centinela = QStringLiteral("(SELECT ID FROM ") + kMarcas + QStringLiteral(" WHERE codigo = ? AND proveedor = ? AND tipo = 'C')");
    Consulta c;
    c.sql = QStringLiteral("SELECT l.grupo, a.proveedor, a.codigo, l.descripcion, CAST(l.precio AS REAL), l.moneda, ") +
            unidades_marca(QStringLiteral("a")) + QStringLiteral(" FROM ") + kMarcas + QStringLiteral(" AS a, ") +
            DB_Functions::tabla_listas_externa() +
            QStringLiteral(" AS l WHERE a.codigo = l.codigo AND a.proveedor = l.proveedor AND (a.tipo = 'C' OR a.tipo = 'T') AND "
                           "(a.ID IN ") +
            centinela + QStringLiteral(" OR a.ID_Testigo IN ") + centinela + QStringLiteral(")");
    // Code before supplier, the reverse of the parameters, and twice because the subquery appears
    // twice.
    c.valores << codigo << proveedor << codigo << proveedor;
    return c;
}

std::optional<QString> mensaje_mas_economico(const Filas& filas, const QString& proveedor, const QString& codigo, double dolar,
                                             const Precios& precios) {
    if (!filas.es_tabla()) return std::nullopt;
    struct Articulo {
        QString proveedor, codigo, descripcion;
        double costo;
    };
    std::vector<Articulo> articulos;
    // Stays 0 when the article is not among the rows or has no price; no positive cost is below 0,
    // so no message results.
    double propio = 0;
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        Articulo a{texto_o_vacio(filas.valor(1, i)), texto_o_vacio(filas.valor(2, i)), texto_o_vacio(filas.valor(3, i)), 0};
        a.costo = costo_unitario(numero(filas.valor(4, i)), texto_o_vacio(filas.valor(5, i)), dolar,
                                 precios.descuento(a.proveedor, texto_o_vacio(filas.valor(0, i)), a.codigo), unidades_de(filas.valor(6, i)),
                                 precios);
        if (a.proveedor == proveedor && a.codigo == codigo) propio = a.costo;
        articulos.push_back(a);
    }
    // Needs a second pass because the article's own row may come after cheaper ones. The pointer
    // stays valid as the vector no longer grows. With an own cost of 100 and others at 0, 95, 90
    // and 90, the first 90 is named.
    const Articulo* elegido = nullptr;
    double minimo = 99999999;
    for (const Articulo& a : articulos) {
        if (a.costo == 0 || a.costo >= propio || a.costo >= minimo) continue;
        minimo = a.costo;
        elegido = &a;
    }
    if (!elegido) return std::nullopt;
    return QStringLiteral("El proveedor '") + elegido->proveedor + QStringLiteral("' tiene el artículo '") + elegido->codigo +
           QStringLiteral(" - ") + elegido->descripcion + QStringLiteral("' a $") + precios.redondear(elegido->costo);
}

// ---- Add-witness dialog ----

QStringList patrones_agregar(const QString& texto) {
    // Uses the same word splitting as consulta_agregar, so the patterns match its first
    // placeholders one for one.
    QStringList lista;
    for (const QVariant& v : patrones(texto)) lista << v.toString();
    return lista;
}

Consulta consulta_agregar(const QString& texto, const Consulta& acotar) {
    const QVariantList palabras = patrones(texto);
    Consulta c;
    // The closing test on the code also completes the AND left by the words or by `acotar`, so it
    // must stay last.
    c.sql = QStringLiteral(
                "SELECT l.ID, l.Proveedor, l.Grupo, l.Descripcion, "
                "iif(l.Moneda = '1' OR l.Moneda = '101', 'Pesos', iif(l.Moneda = '2' OR l.Moneda = '102', 'Dolares', l.Moneda)) AS Moneda, "
                "l.Marca, l.Precio, l.codigo FROM xls_listas l WHERE ") +
            condicion(QStringLiteral("(IFNULL(l.Proveedor, '') || ' ' || IFNULL(l.Grupo, '') || ' ' || IFNULL(l.observaciones, '') || ' ' || "
                                     "IFNULL(l.Descripcion, '') || ' ' || IFNULL(l.Marca, '') || ' ' || IFNULL(l.codigo, ''))"),
                      int(palabras.size())) +
            (acotar.sql.isEmpty() ? QString() : QLatin1Char('(') + acotar.sql + QStringLiteral(") AND ")) +
            QStringLiteral("l.codigo <> '' AND l.codigo IS NOT NULL");
    c.valores = palabras;
    // Appended after the words because the extra condition stands after them in the statement.
    c.valores += acotar.valores;
    return c;
}

}  // namespace Control_Precios
