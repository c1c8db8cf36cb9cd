#pragma once
// What the payment history shows of one expense or invoice of the outgoings ledger: its
// heading and its payments, newest first, with exact amounts. An entry without payments
// is a normal case: an empty heading and no rows.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/decimal_exacto.h"

namespace Historial_Pagos {

// The greatest of "<provider> - Pago  - dd/MM/yyyy" over the entry's payments ("" before
// " - " when a payment has no provider; "Factura nro.: <link>" in place of "Pago " on an
// invoice row); "" when it has none.
QString encabezado(qint64 id_entrada);

struct FilaPago {
    qint64 id = 0;
    QDate fecha;
    QString medio_de_pago;
    Numeros::Decimal monto;  // the amount paid, positive
    QString destino_de_pago;
    QString notas;
};
// The entry's payments, newest first; nothing when the read failed (logged by the layer).
std::optional<QList<FilaPago>> pagos(qint64 id_entrada);

}  // namespace Historial_Pagos
