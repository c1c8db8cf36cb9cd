#pragma once
// What the outgoings list shows of the ledger: every expense, invoice and transfer dated in
// a range and matching a search text, with what is still owed on it, its paid state and its
// next due date. Amounts are added as exact integers (ten-thousandths), never as doubles,
// so a total paid in several parts reads as paid in full.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/decimal_exacto.h"

namespace Listado_Pagos {

using Numeros::Decimal;

struct Busqueda {
    QString texto;  // matched anywhere in provider, date (dd/MM/yyyy), invoice letter and number; "%" and "_" are wildcards
    QDate desde;    // both ends included
    QDate hasta;
    bool solo_impagos = false;  // leaves out the rows whose paid state is "Si"
};

struct Fila {
    qint64 id = 0;
    QDate fecha;
    QString tipo;  // "GASTO", "FACTURA" or "TRANSFERENCIA"
    QString proveedor;
    QString operacion;
    Decimal monto;
    Decimal adeudado;
    QString pagada;       // "Si", "Parcialmente" or "No"
    QString vencimiento;  // "Vto. dd/MM/yyyy" or ""

    // The nine cells of the list, amounts as plain regional number text.
    QStringList celdas() const;
};

// What is still owed: the entry's total plus its (negative) payments; nothing for a transfer.
// `pagos` is the sum of the payments, absent when the entry has none.
Decimal adeudado(const QString& tipo, Decimal total, std::optional<Decimal> pagos);
// "Si" for a transfer or an entry whose payments reach its total, "Parcialmente" when some
// payment is stored, else "No".
QString estado_pagado(const QString& tipo, Decimal total, std::optional<Decimal> pagos);

// The rows of the list; nothing when the read failed (logged by the database layer).
std::optional<QList<Fila>> buscar(const Busqueda& busqueda);
// The statement buscar runs on the customer database; its values are the search text, the
// first day, the last day and the day after it (ISO dates).
const QString& sentencia_busqueda();

}  // namespace Listado_Pagos
