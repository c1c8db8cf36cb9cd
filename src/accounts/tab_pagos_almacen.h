#pragma once
// The outgoings ledger Brisolvek_Pagos: the write procedures through which the outgoings
// dialogs store expenses ("GASTO"), supplier invoices ("FACTURA"), payments ("PAGO") and
// transfers ("TRANSFERENCIA"), and the deletions of the outgoings tab and payment history.
//
// Each procedure is one transaction on one connection of the customer database: every value
// bound, a new row's ID taken from its own insert, and nothing stored unless all its
// statements succeed. A failing statement shows the database layer's message and logs its
// line. Amounts are exact (Numeros::Decimal); `Total_Pago` keeps their decimal-point text
// and the invoice components keep their decimals. An invalid QDate is stored as Null.
// Every procedure logs "<name> - inicia la funcion '<name>'." and
// "<name> - termino la funcion '<name>' correctamente." (kind "A") or "... con errores." ("E").
#include <QDate>
#include <QString>
#include <optional>

#include "core/decimal_exacto.h"

namespace Tab_Pagos {

using Numeros::Decimal;

// A payment stored together with the expense or invoice it pays.
struct PagoInicial {
    QDate fecha;
    QString destino_de_pago;
    QString proveedor;
    QString medio_de_pago;
    QString notas;
    Decimal importe;  // the amount paid, positive
    QDate proximo_vencimiento;
};

// The new row's ID as text; "0" when nothing was stored.
QString agregar_gasto(const QDate& fecha, const QString& destino_de_pago, const QString& proveedor, const QString& medio_de_pago,
                      const QString& notas, Decimal importe, const QDate& proximo_vencimiento, const QString& pagado,
                      const std::optional<PagoInicial>& pago = std::nullopt);
// `id` as text (also when no row has it); "0" on failure. TIPO, Pagado and the links stay.
QString modificar_gasto(qint64 id, const QDate& fecha, const QString& destino_de_pago, const QString& proveedor,
                        const QString& medio_de_pago, const QString& notas, Decimal importe, const QDate& proximo_vencimiento);

struct DatosFactura {
    QDate fecha;
    QString proveedor;
    QString notas;
    Decimal neto;
    Decimal iva;
    Decimal otros_impuestos;
    Decimal descuentos;
    QString letra;
    QString sucursal;
    QString numero;
    QString destino_de_pago;
    QString medio_de_pago;
    QDate proximo_vencimiento;

    // neto + iva + otros_impuestos − descuentos; throws ErrorBrisolvek out of range.
    Decimal total() const { return neto + iva + otros_impuestos - descuentos; }
};
QString agregar_factura(const DatosFactura& factura, const std::optional<PagoInicial>& pago = std::nullopt);
QString modificar_factura(qint64 id, const DatosFactura& factura);

// Stores a payment of `importe` (positive; kept negative) against the row `id_factura_pagos`
// and sets that row's next due date to the one entered with it (today when none was:
// the caller's date receives it). "" when stored, "0" when nothing was stored.
QString agregar_pago(qint64 id_factura_pagos, const QDate& fecha, const QString& destino_de_pago, const QString& proveedor,
                     const QString& medio_de_pago, const QString& notas, Decimal importe, QDate& proximo_vencimiento);

// The two rows naming each other and their two payments, all or none: the second row's ID
// as text, "0" when nothing was stored.
QString agregar_transferencia(const QDate& fecha, const QString& medio_de_pago, const QString& medio_de_pago_origen,
                              Decimal importe, const QString& notas);

// Deletions; each answers whether it was stored (a failure shows the layer's message).
// An expense or invoice with every row pointing at it.
bool eliminar_entrada(qint64 id);
// A transfer from either of its rows: both rows and every row pointing at either.
bool eliminar_transferencia(qint64 id);
// One payment of the entry `id_entrada`; the entry's next due date goes back to the one
// entered with its newest remaining payment (kept when none remains or it has none).
bool eliminar_pago(qint64 id, qint64 id_entrada);

// The indexes the ledger's readers use, created quietly when missing.
void crear_indices();

// Why the last procedure that answered "0" failed, as the database layer's message already
// told the user ("la base de datos está en uso por otro programa"); empty when the cause is unknown.
QString causa_del_ultimo_fallo();

}  // namespace Tab_Pagos
