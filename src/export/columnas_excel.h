#pragma once
// The chosen columns of the article-search and news exports, without a workbook: the column
// list of the configuration, the numbered catalogue of each export (caption, whether it
// gives a cell), and the prices and percentages the computed columns hold.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "pricelists/redondeo.h"

namespace Export_Excel {

// The items of a column list ("1, 2,106"), in order, each a whole number (blanks round it do
// not count); a missing or empty list is `por_defecto`. Throws ErrorBrisolvek (kConversion)
// for an item that is no whole number (an empty one too) and for one that names a query
// position the query lacks: from `posiciones` to 99, or below 0.
QList<int> lista_columnas(const QString& valor, const QString& por_defecto, int posiciones);

// Which export a catalogue belongs to.
enum class Catalogo { Listas, Novedades };

// The header caption of a catalogue column; nothing for an item that gives no header cell.
std::optional<QString> titulo_columna(Catalogo catalogo, int numero);
// Whether the item gives a data cell.
bool da_celda(Catalogo catalogo, int numero);
// Whether the item's column holds figures (identifiers, list prices, the boxes' rates and
// the computed prices), whose cells are numbers. Every other column holds texts (supplier,
// group, code, description, brand, unit, remarks, marks, formulas, comments), written as
// the texts they are, whatever they look like.
bool es_cifra(Catalogo catalogo, int numero);

// A number box of the configuration tab (VAT, card surcharge, dollar rate), read once in the
// regional number format.
class CajaNumero {
public:
    CajaNumero() = default;
    CajaNumero(const QString& nombre, const QString& texto);
    const QString& texto() const { return texto_; }
    // Its number; throws ErrorBrisolvek (kConversion) naming the box when the text is none.
    double numero() const;

private:
    QString nombre_;
    QString texto_;
    std::optional<double> numero_;
};

// The texts of the three boxes as the export found them.
struct CajasConfiguracion {
    CajaNumero iva;
    CajaNumero tarjeta;
    CajaNumero dolar;
};

// What a computed column of one row takes: its list prices, margin and discount
// percentages, the boxes, and whether it is a dollar list row.
struct TerminosFila {
    std::optional<double> precio;           // P, the new price of a news entry
    std::optional<double> precio_anterior;  // the old price of a news entry
    double ganancia = 0;                    // M
    double descuento = 0;                   // D
    bool dolares = false;
    const CajasConfiguracion* cajas = nullptr;
};

// The unrounded value of a computed column (106 to 115 of the article search, 106 to 113 of
// the news), the products formed left to right. Throws ErrorBrisolvek (kConversion) when a
// term it needs is missing: no list price, or a box that is no number.
double valor_calculado(Catalogo catalogo, int numero, const TerminosFila& t);

// The shop's price rounding, made ready once for a whole export from the settings as they
// stand when the export starts. Settings that cannot round (a "redondeo" that is no number)
// fail each rounding, not the export that rounds nothing.
class RedondeoExportacion {
public:
    RedondeoExportacion();
    // The rounded price as its cell holds it: the number that the rounded text shows.
    // Throws ErrorBrisolvek (kConversion) when the settings cannot round.
    double redondear(double precio) const;
    // A stored field as its cell shows it: a numeric value rounded like a price, any other
    // value unchanged, no value as nothing.
    QVariant campo(const QVariant& valor) const;

private:
    std::optional<Tab_Listas::ReglaRedondeo> regla_;
    QString error_;
};

}  // namespace Export_Excel
