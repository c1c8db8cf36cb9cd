/*
 * Fetches the header of a stored voucher, by CAE or by internal number, through one shared query,
 * so both lookups give the same fields in the same order and differ just in the column searched
 * and the error's wording.
 */
#include "fiscal/cabecera_guardada.h"

#include "core/errores.h"

namespace Impresora_Fiscal {
namespace {

// The position of each column is its CampoCabecera value, so a column added or moved here must
// change in the enum too. condicion is pasted into the SQL and must be a fixed column name; valor
// is bound.
DB_Functions::Filas leer(const QString& condicion, const QVariant& valor, const QString& falta, const QString& origen) {
    DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Letra, tipo, FE_CAE_ID, fecha, razon_social, domicilio, provincia, cliente, cuit, Forma_de_pago, "
                       "abs(total_neto), abs(total_iva), abs(total), FE_CAE_numero, FE_CAE_fechaVencimiento, id, insert_timestamp, "
                       "tipo_doc, Puntoventa, Sin_detalle, IFNULL(FE_homologacion, -1) FROM Brisolvek_Facturas WHERE ") +
            condicion + QStringLiteral(" = ?"),
        QStringLiteral("internal"), {valor});
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) throw ErrorBrisolvek(ErrorBrisolvek::kBaseDeDatos, falta, origen);
    return filas;
}

}  // namespace

DB_Functions::Filas cabecera_por_cae(const QString& cae, const QString& origen) {
    return leer(QStringLiteral("FE_CAE_numero"), cae, QStringLiteral("No hay ningún comprobante guardado con el CAE ") + cae + QLatin1Char('.'),
                origen);
}

DB_Functions::Filas cabecera_por_id(qint32 id, const QString& origen) {
    return leer(QStringLiteral("ID"), id,
                QStringLiteral("No hay ningún comprobante guardado con el número interno ") + QString::number(id) + QLatin1Char('.'), origen);
}

}  // namespace Impresora_Fiscal
