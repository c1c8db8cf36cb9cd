#pragma once
// The sale price of an article: cost = list price × (1 − discount/100); without VAT =
// cost × (1 + margin/100) × (1 − customer discount/100); with VAT = that × (1 + VAT/100),
// rounded by the shop's rounding; the price without VAT shown is worked back from the
// rounded price with VAT; card price = the rounded price with VAT × (1 + card surcharge/100),
// rounded to cents as a card sale charges it.
//
// calcular_precio_venta(EntradaPrecioVenta) does the article panel's whole calculation on
// texts, as the panel's boxes hold them, without touching any window: it answers what each
// box shows, the messages to show, the panel's price and, when the calculation fails part
// way, the log lines.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/dialogos.h"
#include "pricelists/redondeo.h"

namespace Tab_Listas {

// Percentages of one article, from its three formulas.
struct Porcentajes {
    double ganancia = 0;           // margin
    double descuento = 0;          // supplier discount
    double descuento_cliente = 0;  // customer discount
};

// The chain on numbers, unrounded.
struct PreciosCalculados {
    double costo = 0;
    double sin_iva = 0;
    double con_iva = 0;
};
PreciosCalculados calcular_precios(double precio_lista, const Porcentajes& porcentajes, double iva);

// What the article panel holds when its prices are computed.
struct EntradaPrecioVenta {
    QString ganancia;              // TextBox_Ganancia: margin formula
    QString descuento;             // TextBox_Descuento: supplier discount formula
    QString descuento_cliente;     // Textbox_desusr: customer discount formula
    QString plista_unidad;         // TextBox_PLista_grilla_unidad: list price of one unit, pesos
    QString plista_item;           // TextBox_PLista_grilla: list price of the whole list item
    QString plista;                // TextBox_PLista: list price as shown in the panel
    double iva = 0;                // iva_articulo
    QString recargo_tarjeta;       // setting recargo_tarjeta: card surcharge percent
    AjustesRedondeo redondeo;      // the rounding settings
};

// A box's new text and tooltip.
struct TextoConAyuda {
    QString texto;
    QString ayuda;
};

struct AvisoPrecio {
    QString titulo;
    QString texto;
    Dialogos::Icono icono;
};

// The panel's price: worked out once by each calculation, with whether it is one. Whatever
// takes the panel's price (a cart line, the add dialog, an order line, a rule the panel
// offers to save) takes it from here, never from a box, and refuses it with `motivo` when
// it is not valid.
struct PrecioPanel {
    bool valido = false;
    QString motivo;  // why there is no price, as the clerk is told when something takes it
    // The formulas it was worked from (margin, supplier discount, customer discount), and
    // whether their percentages are in range.
    QString ganancia, descuento, descuento_cliente;
    bool porcentajes_validos = false;
    // No price because one worked out has more digits than any price carries, and why, to
    // end a sentence: the entry that made it is refused where it was typed.
    QString desborde;
    double porcentaje_descuento = 0;  // the supplier discount
    QString costo;       // the cost of one unit, as TextBox_Costo shows it
    QString precio;      // the sale price with VAT of one unit, as TextBox_PTotal_civa shows it
    double precio_item = 0;  // the unrounded sale price with VAT of the whole list item
    // With prices left unrounded ("Todos"), that price as the exact figure the chain forms
    // (plain number text, every decimal), which a cart line takes; empty otherwise.
    QString precio_item_exacto;
    double costo_item = 0;   // the cost of the whole list item: what the supplier is paid
};
// What a panel shows before it has an article.
PrecioPanel precio_sin_articulo();

// What the calculation writes. A percentage out of range prices nothing, and so does a
// step that fails part way: every price and the whole item's price are empty, and the
// panel's price is not valid.
struct SalidaPrecioVenta {
    std::optional<TextoConAyuda> plista;           // TextBox_PLista
    TextoConAyuda costo;                           // TextBox_Costo
    TextoConAyuda ptotal_civa;                     // TextBox_PTotal_civa
    TextoConAyuda ptotal;                          // TextBox_PTotal
    std::optional<TextoConAyuda> precio_solo;      // lPrecioSolo
    std::optional<TextoConAyuda> precio_tarjeta;   // lPrecioSolotarjeta
    std::optional<QString> plista_original;        // TextBox_PLista_original (text only)

    // Formula and range messages, shown in this order once the boxes are written.
    QList<AvisoPrecio> avisos;
    // Shown after the boxes are written: the price without VAT is below the cost.
    std::optional<AvisoPrecio> aviso_costo;
    // Lines of kind "E" when the calculation failed part way; empty when it ended.
    QStringList log_error;
    PrecioPanel precio;
};

SalidaPrecioVenta calcular_precio_venta(const EntradaPrecioVenta& entrada);

// The currency's name: "Pesos Argentinos (ARS)" for "1" and "101", "Dolares (U$D)" for
// "2" and "102", else the empty text.
QString nombre_moneda(const QString& codigo);

// The VAT percent of an article: half of iva for currency codes of 100 or more (articles
// taxed at half the rate), else iva (10,5 stays 10,5); to 2 decimals, halves to even.
double iva_de_moneda(double iva, const QString& moneda);

// The dollar rate from the setting Valor_Dolar's text: empty or not a number counts as 0.
double cotizacion_dolar(const QString& valor_dolar);

// The list price in pesos: dollar prices (codes 2 and 102) times the dollar rate.
double precio_en_pesos(double precio, const QString& moneda, double cotizacion);

}  // namespace Tab_Listas
