/*
 * Reads outgoings from Brisolvek_Pagos and judges the texts typed for them, keeping no state
 * between calls. The queries bind their values and turn amounts into exact decimals, so that sums
 * and comparisons work on the figures as stored. pagos_anteriores gives what was already paid on a
 * row, and estado_pagado compares such a sum with the total to name the paid state. The text
 * checks touch no database and report back by their return value; showing a message is left to the
 * caller.
 */
#include "accounts/entrada_pagos.h"

#include "core/db_functions.h"
#include "core/suma_exacta.h"

namespace Entrada_Pagos {
namespace {

const QString kCliente = QStringLiteral("Internal");

// The first ten characters are the date of an ISO text, so "2024-03-05 10:20:00" reads as 5 March
// 2024. A NULL gives an empty text and so an invalid date.
QDate fecha_de(const QVariant& v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }
// A value that cannot be read as a decimal counts as 0, the same as a missing amount.
Decimal importe_de(const QVariant& v) { return Suma_Exacta::decimal(v).value_or(Decimal()); }

}  // namespace

QString recuperar_tipo_pago(qint64 id) {
    const QString tipo = DB_Functions::obtener_valor(QStringLiteral("SELECT TIPO FROM Brisolvek_Pagos WHERE ID = ?"), kCliente, {id});
    return tipo == QLatin1String("GASTO") ? tipo : QStringLiteral("FACTURA");
}

std::optional<Entrada> leer(qint64 id) {
    // Amounts read exactly: the store keeps them as decimal text or as numbers with decimals.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Fecha, IFNULL(Proveedor, ''), IFNULL(Medio_de_pago, ''), IFNULL(Destino_de_pago, ''), IFNULL(Pagado, ''), "
                       "IFNULL(Total_Pago, 0), IFNULL(Notas, ''), IFNULL(Factura_Letra, ''), "
                       "IFNULL(Factura_sucursal, ''), IFNULL(Factura_numero, ''), "
                       "IFNULL(factura_neto, 0), "
                       "IFNULL(factura_descuentos, 0), "
                       "IFNULL(factura_iva, 0), "
                       "IFNULL(factura_otrosImpuestos, 0), Proximo_Vencimiento "
                       "FROM Brisolvek_Pagos WHERE ID = ?"),
        kCliente, {id});
    // A failed read and a missing row end alike, before any cell is touched.
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return std::nullopt;
    Entrada e;
    // valor takes the column first and then the row. The column numbers follow the order of the
    // SELECT list, so a column added in the middle shifts all those after it.
    e.fecha = fecha_de(filas.valor(0, 0));
    e.proveedor = filas.valor(1, 0).toString();
    e.medio_de_pago = filas.valor(2, 0).toString();
    e.destino_de_pago = filas.valor(3, 0).toString();
    e.pagado = filas.valor(4, 0).toString();
    e.total = importe_de(filas.valor(5, 0));
    e.notas = filas.valor(6, 0).toString();
    e.letra = filas.valor(7, 0).toString();
    e.sucursal = filas.valor(8, 0).toString();
    e.numero = filas.valor(9, 0).toString();
    e.neto = importe_de(filas.valor(10, 0));
    e.descuentos = importe_de(filas.valor(11, 0));
    e.iva = importe_de(filas.valor(12, 0));
    e.otros_impuestos = importe_de(filas.valor(13, 0));
    // The query leaves this column without IFNULL: a NULL due date has to arrive as an invalid
    // date.
    e.proximo_vencimiento = fecha_de(filas.valor(14, 0));
    return e;
}

Decimal pagos_anteriores(qint64 id) {
    // A sum over no rows is the normal case of an entry without payments: 0, no error.
    // The sum is negated here: the engine would negate an exact text as a double.
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT IFNULL(SUM(Total_Pago), 0) FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"), kCliente, {id});
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return Decimal();
    // Payments are stored with a minus: rows of -100 and -50.5 sum to -150.5, and the caller gets
    // 150.5.
    return -importe_de(filas.valor(0, 0));
}

QString estado_pagado(Decimal total, Decimal anteriores) {
    // Tested before the comparison, so that a total of 0 without payments is "No" and not "Si".
    // With a total of 100, payments of 40 give "Parcialmente" and payments of 100 give "Si".
    if (anteriores.es_cero()) return QStringLiteral("No");
    return total == anteriores ? QStringLiteral("Si") : QStringLiteral("Parcialmente");
}

std::optional<QString> rechazo_importe(const QString& texto, const QString& campo) {
    // Empty is what a box holds after its typed figure was refused: that is what to tell.
    if (texto.trimmed().isEmpty())
        return QStringLiteral("El campo '") + campo + QStringLiteral("' está vacío: escriba el importe, por favor intente nuevamente.");
    const auto importe = Numeros::Importe::leer(texto);
    // Both readers must accept the text, since importe_o_cero reads it with Decimal::leer and
    // would give nothing for one that only Importe takes.
    if (!importe || !Decimal::leer(texto))
        return QStringLiteral("El valor del campo '") + campo + QStringLiteral("' no es numérico, por favor intente nuevamente.");
    // Going to whole cents and back loses anything past the second decimal: "12,50" comes back
    // equal and passes, "150000,505" comes back different and is refused.
    if (Numeros::Importe(importe->a_centavos()) != *importe)
        return QStringLiteral("El valor del campo '") + campo +
               QStringLiteral("' tiene más de dos decimales: los importes se registran en pesos y centavos. Por favor corríjalo e intente "
                              "nuevamente.");
    return std::nullopt;
}

bool es_numero_de_factura(const QString& texto) {
    if (texto.isEmpty()) return false;
    // Compares with '0' and '9' because QChar::isDigit would also take the digits of other
    // scripts.
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

std::optional<Decimal> importe_o_cero(const QString& texto) {
    // Only a truly empty text is 0 here; blanks go to the reader, while rechazo_importe treats
    // them as empty.
    if (texto.isEmpty()) return Decimal();
    return Decimal::leer(texto);
}

// Leaving out the row `excluir` lets a stored invoice be checked again without counting itself as
// its own duplicate.
int facturas_iguales(const QString& proveedor, const QString& letra, const QString& sucursal, const QString& numero, qint64 excluir) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE Proveedor = ? AND Factura_Letra = ? "
                                                      "AND Factura_sucursal = ? AND Factura_numero = ? AND ID <> ?"),
                                       kCliente, {proveedor, letra, sucursal, numero, excluir})
        .toInt();
}

bool requiere_proveedor(const QString& destino) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT Requiere_proveedor FROM Brisolvek_DestinosDePago WHERE Destino_de_Pago = ?"),
                                       kCliente, {destino}) == QLatin1String("Si");
}

}  // namespace Entrada_Pagos
