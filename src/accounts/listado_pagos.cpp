#include "accounts/listado_pagos.h"

#include "core/db_functions.h"
#include "core/regional.h"
#include "core/suma_exacta.h"

namespace Listado_Pagos {
namespace {

const QString kCliente = QStringLiteral("Internal");

// Stored amounts (decimal-point text, or numbers with decimals) and their sum, read exactly.
// The range's entries come through the index of the ledger by date (an ISO date text
// "yyyy-mm-dd", with a time after it or not, lies from its day on and before the next
// day), each one's payments through the index of the payments by their entry: a range
// reads its own rows, whatever the years the ledger holds.
const QString kSql = QStringLiteral(
    "SELECT FA.ID, FA.Fecha, FA.TIPO, IFNULL(FA.Proveedor, ''), "
    "CASE WHEN FA.TIPO = 'TRANSFERENCIA' THEN 'Transferencia de `' || IFNULL(FA.Medio_de_pago_origen, '') || '` a `' || "
    "IFNULL(FA.Medio_de_pago, '') || '`' "
    "WHEN FA.TIPO = 'FACTURA' THEN 'Factura ' || IFNULL(FA.Factura_Letra, '') || '-' || IFNULL(FA.Factura_sucursal, '') || '-' || "
    "IFNULL(FA.Factura_numero, '') || ' cargada en el sistema' "
    "ELSE 'Gasto ' || IFNULL(FA.Destino_de_pago, '') || "
    "CASE WHEN IFNULL(FA.Medio_de_pago, '') <> '' THEN ' pagado con ' || FA.Medio_de_pago ELSE '' END END, "
    "IFNULL(FA.Total_Pago, 0), "
    "(SELECT SUM(PA.Total_Pago) FROM Brisolvek_Pagos PA WHERE PA.ID_Factura_pagos = FA.ID), "
    "FA.Proximo_Vencimiento "
    "FROM Brisolvek_Pagos FA "
    "WHERE FA.TIPO IN ('FACTURA', 'GASTO', 'TRANSFERENCIA') "
    "AND (IFNULL(?1, '') = '' OR (IFNULL(FA.Proveedor, '') || ' ' || IFNULL(strftime('%d/%m/%Y', FA.Fecha), '') || ' ' || "
    "IFNULL(FA.Factura_Letra, '') || ' ' || IFNULL(FA.Factura_numero, '')) LIKE '%' || ?1 || '%') "
    "AND FA.Fecha >= ?2 AND FA.Fecha < ?4 AND substr(FA.Fecha, 1, 10) <= ?3 "
    "ORDER BY FA.ID");

bool es_transferencia(const QString& tipo) { return tipo == QLatin1String("TRANSFERENCIA"); }

bool saldado(Decimal total, std::optional<Decimal> pagos) { return pagos && (total + *pagos) <= Decimal(); }

}  // namespace

QStringList Fila::celdas() const {
    return {QString::number(id), Regional::fecha_corta(fecha), tipo,      proveedor, operacion, monto.texto(),
            adeudado.texto(),    pagada,                       vencimiento};
}

Decimal adeudado(const QString& tipo, Decimal total, std::optional<Decimal> pagos) {
    if (es_transferencia(tipo)) return Decimal();
    return total + pagos.value_or(Decimal());
}

QString estado_pagado(const QString& tipo, Decimal total, std::optional<Decimal> pagos) {
    if (es_transferencia(tipo) || saldado(total, pagos)) return QStringLiteral("Si");
    return pagos && !pagos->es_cero() ? QStringLiteral("Parcialmente") : QStringLiteral("No");
}

const QString& sentencia_busqueda() { return kSql; }

std::optional<QList<Fila>> buscar(const Busqueda& busqueda) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        kSql, kCliente,
        {busqueda.texto, busqueda.desde.toString(Qt::ISODate), busqueda.hasta.toString(Qt::ISODate),
         busqueda.hasta.addDays(1).toString(Qt::ISODate)});
    if (filas.resultado() == DB_Functions::Filas::Resultado::Nada) return std::nullopt;
    QList<Fila> lista;
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        Fila f;
        f.id = filas.valor(0, i).toLongLong();
        f.fecha = QDate::fromString(filas.valor(1, i).toString().left(10), Qt::ISODate);
        f.tipo = filas.valor(2, i).toString();
        f.proveedor = filas.valor(3, i).toString();
        f.operacion = filas.valor(4, i).toString();
        f.monto = Suma_Exacta::decimal(filas.valor(5, i)).value_or(Decimal());
        const QVariant suma = filas.valor(6, i);
        const std::optional<Decimal> pagos = Suma_Exacta::decimal(suma);
        // A sum beyond what an amount holds fails the listing, as a failed statement does.
        if (!suma.isNull() && !pagos) return std::nullopt;
        f.adeudado = adeudado(f.tipo, f.monto, pagos);
        f.pagada = estado_pagado(f.tipo, f.monto, pagos);
        const QDate vence = QDate::fromString(filas.valor(7, i).toString().left(10), Qt::ISODate);
        if (!es_transferencia(f.tipo) && !saldado(f.monto, pagos) && vence.isValid())
            f.vencimiento = QStringLiteral("Vto. ") + Regional::fecha_corta(vence);
        if (busqueda.solo_impagos && f.pagada == QLatin1String("Si")) continue;
        lista << f;
    }
    return lista;
}

}  // namespace Listado_Pagos
