#include "accounts/listado_pagos.h"

#include "core/db_functions.h"
#include "core/regional.h"

namespace Listado_Pagos {
namespace {

const QString kCliente = QStringLiteral("Internal");

// Stored amounts (decimal-point text, or numbers with decimals) as whole ten-thousandths.
const QString kSql = QStringLiteral(
    "SELECT FA.ID, FA.Fecha, FA.TIPO, IFNULL(FA.Proveedor, ''), "
    "CASE WHEN FA.TIPO = 'TRANSFERENCIA' THEN 'Transferencia de `' || IFNULL(FA.Medio_de_pago_origen, '') || '` a `' || "
    "IFNULL(FA.Medio_de_pago, '') || '`' "
    "WHEN FA.TIPO = 'FACTURA' THEN 'Factura ' || IFNULL(FA.Factura_Letra, '') || '-' || IFNULL(FA.Factura_sucursal, '') || '-' || "
    "IFNULL(FA.Factura_numero, '') || ' cargada en el sistema' "
    "ELSE 'Gasto ' || IFNULL(FA.Destino_de_pago, '') || "
    "CASE WHEN IFNULL(FA.Medio_de_pago, '') <> '' THEN ' pagado con ' || FA.Medio_de_pago ELSE '' END END, "
    "CAST(ROUND(IFNULL(FA.Total_Pago, 0) * 10000) AS INTEGER), "
    "PA.suma, "
    "FA.Proximo_Vencimiento "
    "FROM Brisolvek_Pagos FA LEFT JOIN "
    "(SELECT ID_Factura_pagos AS ID, SUM(CAST(ROUND(Total_Pago * 10000) AS INTEGER)) AS suma FROM Brisolvek_Pagos "
    "WHERE ID_Factura_pagos IS NOT NULL GROUP BY ID_Factura_pagos) PA ON FA.ID = PA.ID "
    "WHERE FA.TIPO IN ('FACTURA', 'GASTO', 'TRANSFERENCIA') "
    "AND (IFNULL(?, '') = '' OR (IFNULL(FA.Proveedor, '') || ' ' || IFNULL(strftime('%d/%m/%Y', FA.Fecha), '') || ' ' || "
    "IFNULL(FA.Factura_Letra, '') || ' ' || IFNULL(FA.Factura_numero, '')) LIKE '%' || ? || '%') "
    "AND substr(FA.Fecha, 1, 10) >= ? AND substr(FA.Fecha, 1, 10) <= ? "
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

std::optional<QList<Fila>> buscar(const Busqueda& busqueda) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        kSql, kCliente, {busqueda.texto, busqueda.texto, busqueda.desde.toString(Qt::ISODate), busqueda.hasta.toString(Qt::ISODate)});
    if (filas.resultado() == DB_Functions::Filas::Resultado::Nada) return std::nullopt;
    QList<Fila> lista;
    for (int i = 0; i < filas.cantidad_filas(); ++i) {
        Fila f;
        f.id = filas.valor(0, i).toLongLong();
        f.fecha = QDate::fromString(filas.valor(1, i).toString().left(10), Qt::ISODate);
        f.tipo = filas.valor(2, i).toString();
        f.proveedor = filas.valor(3, i).toString();
        f.operacion = filas.valor(4, i).toString();
        f.monto = Decimal::de_diezmilesimos(filas.valor(5, i).toLongLong());
        const QVariant suma = filas.valor(6, i);
        const std::optional<Decimal> pagos =
            suma.isNull() ? std::nullopt : std::optional<Decimal>(Decimal::de_diezmilesimos(suma.toLongLong()));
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
