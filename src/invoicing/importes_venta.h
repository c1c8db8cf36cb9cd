#pragma once
// The sale's one figure and what follows from it, without windows: the total the dialog
// shows split over the cart's lines (the lines add up to it to the cent), the VAT it
// contains worked per rate, and the items a fiscal ticket is sent so that the ticket totals
// that same figure.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/decimal_exacto.h"

namespace Facturacion {

struct LineaVenta;

// The total (cents) split over the lines in proportion to their line totals (column 3):
// each line's share in cents, adding up to the total exactly.
QList<std::int64_t> importes_lineas(std::int64_t total, const QList<LineaVenta>& lineas);

// The VAT a sale contains, from its lines' cents: per rate, the base is the rate's amount
// over 1 + rate rounded to cents (half away from zero) and the VAT the amount less the base;
// the electronic voucher splits the same total the same way.
struct IvaVenta {
    std::int64_t neto = 0, iva = 0;  // cents; neto + iva = the total
};
IvaVenta iva_de_la_venta(const QList<LineaVenta>& lineas, const QList<std::int64_t>& importes);

// One item of a fiscal ticket: the cart line it prints, the quantity and the unit price
// with VAT (regional number texts, the price with two decimals) and what it adds (cents).
struct ItemTicket {
    qsizetype linea = 0;
    QString cantidad, precio;
    std::int64_t importe = 0;
};
// What the configured printer prints for an item (quantity and unit price texts, the VAT
// rate): its amount in cents, or nullopt when the model cannot take it.
using ImportePorItem = std::function<std::optional<std::int64_t>(const QString& cantidad, const QString& precio, double tasa)>;

// The items that print each line's share exactly: one item at the unit price that gives
// the share, or, when no price with two decimals does, the line split into items of the
// same description at neighbouring prices. `impresora` says what the printer makes of an
// item (empty: quantity × price rounded to cents). nullopt when some line cannot be printed
// to its cent; `linea_rechazada` then says which.
std::optional<QList<ItemTicket>> items_ticket(const QList<LineaVenta>& lineas, const QList<std::int64_t>& importes,
                                              const ImportePorItem& impresora, qsizetype* linea_rechazada = nullptr);

// A cart line's figures as its stored item keeps them (regional texts, exact, unrounded): the
// unit price without VAT, price × factor over 1 + rate, and the line amount × factor (`factor`
// the sale's surcharge and discount; a credit stores it below zero). A text that is no number
// counts 0.
struct CifrasItem {
    QString venta_siva, Precio_final;
};
CifrasItem cifras_item(const QString& precio, const QString& importe, const QString& iva, const Numeros::Importe& factor, bool negativo);

// The amount quantity × price rounded to cents, half away from zero (the printers' own rule
// for an item); nullopt when a text is not a number.
std::optional<std::int64_t> importe_item(const QString& cantidad, const QString& precio);

}  // namespace Facturacion
