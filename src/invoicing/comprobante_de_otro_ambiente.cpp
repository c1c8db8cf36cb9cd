/*
 * Settles a clash between an authorised voucher about to be stored and a stored sale that holds
 * its number under another CAE. A local search looks for such a sale first, and without one
 * nothing else is asked. The tax authority's record then decides, and only its confirmation of
 * this voucher's own CAE leads to a change: the stored sale's environment flag is flipped. Each
 * way out is a text, empty when this check does not hold the voucher back, otherwise the reason it
 * must wait. Errors of the program's own type raised by the database become such reasons too.
 */
#include "invoicing/comprobante_de_otro_ambiente.h"

#include "core/db_functions.h"
#include "core/servicios_afip.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/venta_guardada.h"

namespace Facturacion {
namespace En_Vuelo {
namespace {

QString nombre_ambiente(bool homologacion) { return homologacion ? QStringLiteral("Homologación") : QStringLiteral("Producción"); }

// The stored sale that the voucher rule holds under that voucher in that environment (its key as
// the rule's index writes it: a row that does not say its environment is production's) with a
// CAE other than `cae`: its ID, CAE, reference and date, or nothing.
QVariantList guardada_con_otro_cae(const QString& tipo, const QString& letra, const QString& punto, qint64 numero, bool homologacion,
                                   const QString& cae) {
    // Reads only, so the transaction is never confirmed. Point of sale and number are compared as
    // integers, so a stored "0003" matches "3", while kind and letter must match exactly. With
    // several matches the lowest ID is taken, and with none value(0) gives an empty list.
    DB_Functions::Transaccion lectura(QStringLiteral("internal"));
    return lectura
        .filas(QStringLiteral("SELECT ID, FE_CAE_numero, nro_referencia, fecha FROM Brisolvek_facturas WHERE IFNULL(FE_homologacion, 0) = ? AND tipo = ? AND letra = ? "
                              "AND CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER) = CAST(TRIM(?) AS INTEGER) "
                              "AND CAST(TRIM(IFNULL(FE_CAE_ID, '')) AS INTEGER) = ? AND IFNULL(FE_CAE_numero, '') <> '' "
                              "AND TRIM(FE_CAE_numero) <> ? ORDER BY ID LIMIT 1"),
               {homologacion ? 1 : 0, tipo, letra, punto, numero, cae})
        .value(0);
}

}  // namespace

QString reconocer_comprobante_de_otro_ambiente(const VentaArmada& venta) {
    const QString cae = venta.cae().trimmed();
    // A text that is not a number converts to 0, so the next check drops it together with a
    // missing number.
    const qint64 numero = columna(venta, "FE_CAE_ID").toString().trimmed().toLongLong();
    if (cae.isEmpty() || numero <= 0) return QString();
    const bool homologacion = de_homologacion(venta);
    const QString tipo = columna(venta, "tipo").toString();
    const QString letra = columna(venta, "letra").toString();
    const QString punto = columna(venta, "Puntoventa").toString().trimmed();
    const QString comprobante = ClaveComprobante{letra.trimmed(), punto, QString::number(numero), QString()}.texto();
    QVariantList guardada;
    // A failed search must not pass for "no clash": the empty answer would let the sale be stored.
    try {
        guardada = guardada_con_otro_cae(tipo, letra, punto, numero, homologacion, cae);
    } catch (const ErrorBrisolvek& error) {
        return QStringLiteral("no se pudo buscar si otra venta guardada tiene su comprobante ") + comprobante + QStringLiteral(": ") +
               error.descripcion();
    }
    if (guardada.isEmpty()) return QString();
    const qint64 id = guardada.value(0).toLongLong();
    const QString otro_cae = guardada.value(1).toString().trimmed();
    const QString la_guardada = QStringLiteral("la venta guardada con referencia ") + guardada.value(2).toString() + QStringLiteral(" del ") +
                                guardada.value(3).toString();
    // Two openings for the reasons below: this one states just the clash, while `choque` adds that
    // the stored sale would be of the other environment, for the cases where that is still open or
    // already confirmed.
    const QString guardado = QStringLiteral("su comprobante ") + comprobante + QStringLiteral(" de ") + nombre_ambiente(homologacion) +
                             QStringLiteral(" (CAE ") + cae + QStringLiteral(") figura ya en ") + la_guardada + QStringLiteral(" con el CAE ") +
                             otro_cae;
    const QString choque = guardado + QStringLiteral(", que entonces sería de otro ambiente");
    // Only the environment that authorised it holds its record.
    if (homologacion == Internet_functions::modo_produccion())
        return choque + QStringLiteral(", y solo la AFIP de ") + nombre_ambiente(homologacion) +
               QStringLiteral(" puede confirmarlo: se decide cuando el modo de operación vuelva a ser ") + nombre_ambiente(homologacion);
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    // Either function of the table may be unset. Without a usable code there is nothing to ask, so
    // the voucher waits before any call is made.
    const QString codigo = servicios_fiscales().FE_codigo_tipo_comprobante ? servicios_fiscales().FE_codigo_tipo_comprobante(letra, tipo) : QString();
    if (!consultar || codigo.isEmpty() || codigo == QLatin1String("N/A"))
        return choque + QStringLiteral(", y la consulta a la AFIP que lo confirma no está disponible");
    // The type as the request that authorised it sent it: a number ("6", not "006").
    const ComprobanteConsultado c = consultar(punto, QString::number(codigo.toInt()), numero);
    // Must come before the next check, which would read silence as a denial of this CAE.
    if (c.estado == ComprobanteConsultado::Estado::SinRespuesta)
        return choque + QStringLiteral(", y no se pudo consultar a la AFIP para confirmarlo (") + c.causa +
               QStringLiteral("); se vuelve a consultar al abrir el programa o al volver a facturar");
    // Reached only with an answer. The record has to be authorised and carry this very CAE;
    // otherwise the stored sale keeps its flag.
    if (c.estado != ComprobanteConsultado::Estado::Autorizado || c.cae.trimmed() != cae)
        return guardado + QStringLiteral(", y la AFIP de ") + nombre_ambiente(homologacion) +
               QStringLiteral(" no tiene ese número con el CAE de esta venta; consúltelo en la AFIP y con el soporte técnico");
    try {
        DB_Functions::Transaccion cambio(QStringLiteral("internal"));
        // Only the row read above, as it was read: a sale changed meanwhile is left as it is.
        cambio.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET FE_homologacion = ? WHERE ID = ? AND TRIM(FE_CAE_numero) = ?"),
                        {homologacion ? 0 : 1, id, otro_cae});
        cambio.confirmar();
    } catch (const ErrorBrisolvek& error) {
        const QString causa = DB_Functions::causa_para_usuario(error);
        return choque + QStringLiteral(", y no se pudo marcarla como de ") + nombre_ambiente(!homologacion) + QStringLiteral(": ") +
               (causa.isEmpty() ? error.descripcion() : causa);
    }
    // Logged after the confirmation, so a change that raised an error leaves no such line.
    registrar(QStringLiteral("La venta guardada con ID ") + QString::number(id) + QStringLiteral(" (comprobante ") + comprobante +
                  QStringLiteral(", CAE ") + otro_cae + QStringLiteral(") se marcó como del ambiente de ") + nombre_ambiente(!homologacion) +
                  QStringLiteral(": la AFIP de ") + nombre_ambiente(homologacion) + QStringLiteral(" tiene ese número con el CAE ") + cae +
                  QStringLiteral(", el de la venta pendiente (") + descripcion(venta) + QLatin1Char(')'),
              "I");
    return QString();
}

}  // namespace En_Vuelo
}  // namespace Facturacion
