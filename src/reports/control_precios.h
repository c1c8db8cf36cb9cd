#pragma once
// The price control without windows: sentinel articles (marks "C") compared with their
// witnesses (marks "T" whose ID_Testigo is the sentinel's ID) by unit cost. Here live the
// queries (every typed word, supplier, code and ID bound), the unit-cost rules, the
// sentinel grid's rows worked out from the search's result, the witness list's rows,
// the cheapest test and the cheapest-article message.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "core/db_functions.h"

namespace Control_Precios {

// Pictures of the main window's shared image list used by the price control.
inline constexpr int kImagenMasEconomico = 4;  // the sentinel is the cheapest of its group
inline constexpr int kImagenTestigoMasBarato = 5;
inline constexpr int kImagenSinTestigos = 6;
inline constexpr int kImagenDescripcionCambiada = 7;

// Colours as the grid takes them (red in the low byte).
inline constexpr int kNegro = 0;
inline constexpr int kRojo = 255;
inline constexpr int kVerde = 255 << 8;
inline constexpr int kGris = 128 | (128 << 8) | (128 << 16);

inline const QString kSi = QStringLiteral("Si");
inline const QString kNo = QStringLiteral("No");
inline const QString kVacio = QStringLiteral("Vacío");
inline const QString kVariacionCentinela = QStringLiteral(" - ");
inline const QString kSinPrecio = QStringLiteral("Sin Precio");

// A statement with the values of its "?" placeholders, in order.
struct Consulta {
    QString sql;
    DB_Functions::Parametros valores;
};

// What a cost needs of the shop's settings: the discount percentage of an article (from
// the margin and discount rules) and the sale-price rounding (its display text).
struct Precios {
    std::function<double(const QString& proveedor, const QString& grupo, const QString& codigo)> descuento;
    std::function<QString(double)> redondear;
    // The rounding read back as a number.
    double redondeado(double valor) const;
};

// A rate typed or stored as text: the decimal comma read as a point; empty or anything
// that is not a number counts 0.
double tasa_dolar(const QString& texto);

// ---- Sentinel search ----

// The sentinels and witnesses whose supplier, list group, list description and code
// contain every word of `texto` (matched literally: quotes, brackets, "%" and "_" as typed).
// Columns: ID, group, supplier, code, stored description, cost before discount
// (precio_f: pesos at `dolar` for every currency not starting with "1", per unit where a
// units row exists), list description, units, repeated codes (with `controlar_repetidos`
// the sentinel's code count in its supplier's list, else 1), kind, ID_Testigo. Each group
// comes together, its sentinel first.
Consulta consulta_centinelas(const QString& texto, bool controlar_repetidos, double dolar);

// A row of the sentinel grid as the search shows it.
struct FilaCentinela {
    QStringList celdas;  // ID, supplier, group, code, stored description, cost, ""
    int color = kGris;
    int imagen_estado = kImagenSinTestigos;  // picture of the last column
    bool descripcion_cambiada = false;       // picture 7 in the "Artículo" cell
};
struct Centinelas {
    std::vector<FilaCentinela> filas;
    QString omitidos;  // "  supplier - code - description" CR LF per row left out
};
// The search's result turned into grid rows. A sentinel whose code is repeated is left
// out (and named in `omitidos`); a witness counts only for its own sentinel, while that
// one is shown and no cheaper witness has been found: its first witness makes it black
// (picture 4), a witness with a cost other than 0 below the sentinel's makes it red
// (picture 5). Costs: precio_f less the discount, rounded.
Centinelas llenar_centinelas(const DB_Functions::Filas& filas, const Precios& precios);

// ---- Witness list ----

// The unit cost of the witness list, the cheapest test and the message: the list price in
// pesos (codes 2 and 102 at `dolar`), rounded; less the discount `descuento` (percent);
// divided by the units when there are some (other than 0). Not rounded.
double costo_unitario(double precio, const QString& moneda, double dolar, double descuento, std::optional<double> unidades,
                      const Precios& precios);

// The sentinel and its witnesses that still have their list row. Columns: ID, group,
// supplier, code, list description, list price, list date, currency, units.
Consulta consulta_testigos(double id);

// The list date as the witness grid shows it: a year-first date (2024-03-15) as
// 15/03/2024; any other text as stored.
QString fecha_lista(const QString& texto);

// "Variación" of a row against the sentinel's cost.
QString variacion(bool es_centinela, double costo, double costo_centinela, const Precios& precios);

struct FilaTestigo {
    QStringList celdas;  // ID, supplier, group, code, description, list date, cost, variation
    bool negrita = false;
    int color = kNegro;  // of "Costo" and "Variación"
    double costo = 0;
};
// The witness grid's rows, in the order of the query (the grid sorts them by cost).
std::vector<FilaTestigo> filas_testigos(const DB_Functions::Filas& filas, double id, double costo_centinela, double dolar,
                                        const Precios& precios);

// ---- Cheapest test and message ----

// Witnesses of the sentinel `id` with their list row: ID, group, supplier, code, list
// price, currency, units.
Consulta consulta_mas_economico(double id);
// "Vacío" without rows; "No" when a witness with a cost other than 0 costs less than
// `costo`; "Si" otherwise.
QString es_centinela_mas_economico(const DB_Functions::Filas& filas, double costo, double dolar, const Precios& precios);

// The group of the article's sentinel mark: group, supplier, code, list description,
// list price, currency, units.
Consulta consulta_grupo_articulo(const QString& proveedor, const QString& codigo);
// The message naming the cheapest article of the group below the article's own cost
// (articles without a price take no part); nothing when there is none.
std::optional<QString> mensaje_mas_economico(const DB_Functions::Filas& filas, const QString& proveedor, const QString& codigo,
                                             double dolar, const Precios& precios);
inline const QString kTituloMasEconomico = QStringLiteral("Artículo más económico encontrado");

// ---- Add-witness dialog ----

// Coded list articles that contain every word of `texto` (literally) in supplier, group,
// remarks, description, brand and code. Columns: ID, supplier, group, description,
// currency text, brand, price, code. Which of them are offered, and which go on top, is
// told by their marks (MarcasAgregar). `acotar`, a further condition on the lists row `l`
// with its values, narrows the rows.
Consulta consulta_agregar(const QString& texto, const Consulta& acotar = {});
// The bound LIKE patterns of the search words, in order.
QStringList patrones_agregar(const QString& texto);

}  // namespace Control_Precios
