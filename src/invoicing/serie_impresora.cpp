/*
 * Turns a letter and a printer model into the letters that share one ticket count, then words that
 * set for the clerk or searches the stored invoices for its highest number. Wording and search
 * both go through letras_de_serie, so a change to the grouping reaches them together.
 */
#include "invoicing/serie_impresora.h"

#include <algorithm>

#include "core/db_functions.h"
#include "core/ini.h"
#include "invoicing/comprobante_en_vuelo.h"

namespace Facturacion {

QStringList letras_de_serie(const QString& letra, const QString& modelo) {
    const QString m = modelo.isEmpty() ? INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) : modelo;
    const QString l = letra.trimmed().toUpper();
    // Only kModeloTM900 separates the two, so an unrecognised model name also groups them: " b "
    // gives {B, C}, A gives {A}.
    if ((l == QLatin1String("B") || l == QLatin1String("C")) && m != En_Vuelo::kModeloTM900) return {QStringLiteral("B"), QStringLiteral("C")};
    return {l};
}

QString serie_legible(const QString& letra, const QString& modelo) {
    const QStringList letras = letras_de_serie(letra, modelo);
    return letras.size() == 1 ? QStringLiteral("letra ") + letras.first() : QStringLiteral("letras ") + letras.join(QStringLiteral(" y "));
}

qlonglong mayor_guardado_de_serie(const VentaArmada& venta, const QString& punto_de_venta, const QString& modelo) {
    using En_Vuelo::columna;
    const QString punto = punto_de_venta.isEmpty() ? columna(venta, "Puntoventa").toString() : punto_de_venta;
    qlonglong mayor = 0;
    // One letter at a time: each is one seek of the index from its top (idx_facturas_serie_ticket).
    for (const QString& letra : letras_de_serie(columna(venta, "letra").toString(), modelo)) {
        // Casting makes 100 outrank 99, which text order would reverse, and lets point of sale
        // 0003 match 3.
        const DB_Functions::Filas filas = DB_Functions::obtener_filas(
            QStringLiteral("SELECT MAX(CAST(TRIM(nro_ticket) AS INTEGER)) FROM Brisolvek_facturas WHERE IFNULL(Simulado, 0) = ? AND tipo = ? "
                           "AND letra = ? AND CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER) = CAST(TRIM(?) AS INTEGER) "
                           "AND IFNULL(FE_CAE_numero, '') = '' AND IFNULL(nro_referencia, '') <> ?"),
            QStringLiteral("internal"), {columna(venta, "Simulado").toLongLong(), columna(venta, "tipo"), letra, punto, venta.nro_referencia()});
        // MAX over no matching tickets still returns one row, holding NULL, which reads as 0 and
        // leaves mayor unchanged; B at 120 and C at 87 give 120.
        if (filas.es_tabla() && filas.cantidad_filas() > 0) mayor = std::max(mayor, filas.valor(0, 0).toLongLong());
    }
    return mayor;
}

}  // namespace Facturacion
