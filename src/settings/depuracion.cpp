#include "settings/depuracion.h"

#include "core/db_functions.h"

namespace Tab_Configuracion {

QString texto_depuracion(const QDateTime& hasta) { return hasta.toString(QStringLiteral("yyyyMMddHHmmss")); }

bool depurar_datos(const QDateTime& hasta) {
    const QString d = texto_depuracion(hasta);
    // The 12-character insertion stamps compare as text with the 14-character date, so a sale
    // stamped at 00:00 of a date without time of day is included and a later one is not.
    return DB_Functions::ejecutar_en_transaccion(
        {
            {QStringLiteral("DELETE FROM Brisolvek_facturas WHERE insert_timestamp <= ? AND Forma_de_pago <> 'Cuenta Corriente'"), {d}},
            {QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE factura_id NOT IN (SELECT id FROM Brisolvek_facturas)"), {}},
            {QStringLiteral("DELETE FROM Brisolvek_pedidos WHERE jet_format(fecha, 'yyyymmddhhmmss') <= ?"), {d}},
        },
        QStringLiteral("cliente"));
}

}  // namespace Tab_Configuracion
