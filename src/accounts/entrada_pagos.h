#pragma once
// What the outgoing entry dialog reads of the ledger and works out, without windows: the
// kind of a stored row, the row itself, the sum of its earlier payments, the paid state
// and the proposed payment, the duplicate-invoice count and the provider requirement of a
// destination. Amounts are exact (Numeros::Decimal), and so are their sums.
#include <QDate>
#include <QString>
#include <optional>

#include "core/decimal_exacto.h"

namespace Entrada_Pagos {

using Numeros::Decimal;

// "GASTO" when the row `id` is an expense; "FACTURA" for anything else, a missing row too.
QString recuperar_tipo_pago(qint64 id);

// A stored expense or invoice.
struct Entrada {
    QDate fecha;
    QString proveedor;
    QString medio_de_pago;
    QString destino_de_pago;
    QString pagado;
    Decimal total;
    QString notas;
    QString letra;
    QString sucursal;
    QString numero;
    Decimal neto;
    Decimal descuentos;
    Decimal iva;
    Decimal otros_impuestos;
    QDate proximo_vencimiento;  // invalid when none is stored
};
// The row `id`; nothing when there is none (or the read failed, logged by the layer).
std::optional<Entrada> leer(qint64 id);

// The sum of the payments of the row `id`, as a positive amount; 0 when it has none.
Decimal pagos_anteriores(qint64 id);

// "No" when nothing was paid, "Si" when the payments equal the total, else "Parcialmente".
QString estado_pagado(Decimal total, Decimal anteriores);

// An amount box read as a number in the user's format, empty counting as 0; nothing when
// the text is not a number.
std::optional<Decimal> importe_o_cero(const QString& texto);

// Why an amount box cannot stand, or nothing when it can: the ledger keeps money, a number
// in the user's format with at most two decimals ("150000,505" is refused). `campo` is the
// box's name in the message.
std::optional<QString> rechazo_importe(const QString& texto, const QString& campo);

// How many ledger rows other than `excluir` hold this invoice of this provider (the four
// texts compared as typed; 0 when the count fails).
int facturas_iguales(const QString& proveedor, const QString& letra, const QString& sucursal, const QString& numero, qint64 excluir);

// Whether a supplier invoice's point of sale or number is one: digits only (as many as the
// invoice carries; the box pads a short one with zeros). A sign, a separator, an exponent or
// a letter is none.
bool es_numero_de_factura(const QString& texto);

// Whether the destination requires a provider (its catalogue row says exactly "Si").
bool requiere_proveedor(const QString& destino);

}  // namespace Entrada_Pagos
