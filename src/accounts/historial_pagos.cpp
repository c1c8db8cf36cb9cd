/*
 * Reads the payments tied to one ledger entry, with the entry's ID bound to the statement. One
 * query builds the heading as finished text inside SQL; the other brings the rows, which are
 * copied column by column into FilaPago. Both go to the same database.
 */
#include "accounts/historial_pagos.h"

#include "core/db_functions.h"

namespace Historial_Pagos {
namespace {

const QString kCliente = QStringLiteral("Internal");

}  // namespace

// The date is cut by position: "2024-03-05" becomes "05/03/2024". MAX compares whole texts, so the
// provider weighs before the date.
QString encabezado(qint64 id_entrada) {
    return DB_Functions::obtener_valor(
        QStringLiteral("SELECT MAX(CASE WHEN IFNULL(Proveedor, '') <> ' ' THEN IFNULL(Proveedor, '') || ' - ' ELSE '' END || "
                       "CASE WHEN TIPO = 'FACTURA' THEN 'Factura nro.: ' || IFNULL(ID_Factura_pagos, '') ELSE 'Pago ' END || ' - ' || "
                       "IFNULL(substr(Fecha, 9, 2) || '/' || substr(Fecha, 6, 2) || '/' || substr(Fecha, 1, 4), '')) "
                       "FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"),
        kCliente, {id_entrada});
}

std::optional<QList<FilaPago>> pagos(qint64 id_entrada) {
    // The amount is negated and scaled in SQL: a stored -1250.5 arrives as 12505000
    // ten-thousandths. ID breaks ties between payments of one date.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT ID, Fecha, Medio_de_pago, CAST(ROUND(-Total_Pago * 10000) AS INTEGER), Destino_de_pago, Notas "
                       "FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ? ORDER BY Fecha DESC, ID DESC"),
        kCliente, {id_entrada});
    // A failed read gives nullopt; an entry without payments gives an empty list.
    if (filas.resultado() == DB_Functions::Filas::Resultado::Nada) return std::nullopt;
    QList<FilaPago> lista;
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        FilaPago f;
        f.id = filas.valor(0, i).toLongLong();
        f.fecha = QDate::fromString(filas.valor(1, i).toString(), Qt::ISODate);
        f.medio_de_pago = filas.valor(2, i).toString();
        f.monto = Numeros::Decimal::de_diezmilesimos(filas.valor(3, i).toLongLong());
        f.destino_de_pago = filas.valor(4, i).toString();
        f.notas = filas.valor(5, i).toString();
        lista << f;
    }
    return lista;
}

}  // namespace Historial_Pagos
