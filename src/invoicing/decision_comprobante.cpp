#include "invoicing/decision_comprobante.h"

#include <QDate>
#include <QStringList>

#include "core/log.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace {

const QString kTituloDecision = QStringLiteral("Comprobante sin decidir");

// A voucher's date "yyyymmdd" as the clerk reads it.
QString fecha_legible(const QString& fecha) {
    const QDate d = QDate::fromString(fecha.trimmed(), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : fecha;
}

// The amounts of a voucher of the tax authority, as asked or as held, one per line.
QString importes_afip(const QString& total, const QString& neto, const QString& iva, const QString& doc_tipo, const QString& doc_nro,
                      const QString& fecha, const QStringList& alicuotas) {
    QStringList lineas;
    lineas << QStringLiteral("    total ") + total + QStringLiteral(", neto ") + neto + QStringLiteral(", IVA ") + iva;
    QStringList bloques;
    for (const QString& a : alicuotas)
        bloques << QStringLiteral("código ") + a.section(QLatin1Char('|'), 0, 0) + QStringLiteral(": base ") + a.section(QLatin1Char('|'), 1, 1) +
                       QStringLiteral(", IVA ") + a.section(QLatin1Char('|'), 2, 2);
    if (!bloques.isEmpty()) lineas << QStringLiteral("    alícuotas: ") + bloques.join(QStringLiteral("; "));
    lineas << QStringLiteral("    documento ") + doc_tipo + QLatin1Char(' ') + doc_nro + QStringLiteral(", fecha ") + fecha_legible(fecha);
    return lineas.join(QLatin1Char('\n'));
}

// Asks the clerk; Enter leaves the voucher as it is.
DecisionCajero preguntar(const QString& motivo, const QString& pedido, const QString& tiene, const QString& guardar_con, const QString& bloquea) {
    const QString texto =
        motivo + QStringLiteral("\n\nSe pidió:\n") + pedido + QStringLiteral("\n\n") + tiene +
        QStringLiteral("\n\nSólo usted puede decidirlo (revise el comprobante emitido):\n"
                       "Sí: es esta venta. Se guarda una sola vez con ") +
        guardar_con +
        QStringLiteral(" y su carrito queda terminado.\n"
                       "No: no es esta venta. Se libera el pedido: la venta no se guarda y su carrito puede facturarse de nuevo.\n"
                       "Cancelar: decidirlo más tarde. ") +
        bloquea;
    switch (Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNoCancelar, Dialogos::Icono::Pregunta, kTituloDecision,
                                          Dialogos::Respuesta::Cancelar)) {
        case Dialogos::Respuesta::Si: return DecisionCajero::EsEstaVenta;
        case Dialogos::Respuesta::No: return DecisionCajero::NoEsEstaVenta;
        default: return DecisionCajero::MasTarde;
    }
}

void anotar_decision(DecisionCajero decision, const QString& cual, const QString& venta, const QString& guardar_con) {
    const QString sobre = cual + QStringLiteral(" (") + venta.section(QLatin1Char('\n'), 0, 0) + QLatin1Char(')');
    switch (decision) {
        case DecisionCajero::EsEstaVenta:
            General_Functions::escribir_log(QStringLiteral("El usuario indicó que ") + sobre + QStringLiteral(" es el de esa venta: se guarda con ") +
                                                guardar_con,
                                            QStringLiteral("I"));
            break;
        case DecisionCajero::NoEsEstaVenta:
            General_Functions::escribir_log(QStringLiteral("El usuario indicó que ") + sobre + QStringLiteral(" no es el de esa venta: se libera sin guardarla"),
                                            QStringLiteral("I"));
            break;
        case DecisionCajero::MasTarde:
            General_Functions::escribir_log(QStringLiteral("El usuario dejó para más tarde decidir si ") + sobre + QStringLiteral(" es el de esa venta"),
                                            QStringLiteral("I"));
            break;
    }
}

}  // namespace

DecisionCajero decidir_comprobante_afip(const QString& venta, const ComprobanteSolicitado& pedido, const ComprobanteConsultado& afip,
                                        const QString& motivo) {
    const QString pedido_texto = QStringLiteral("    comprobante ") + pedido.nombre() + QStringLiteral(" para la venta ") + venta + QLatin1Char('\n') +
                                 importes_afip(pedido.imp_total, pedido.imp_neto, pedido.imp_iva, pedido.doc_tipo, pedido.doc_nro, pedido.fecha,
                                               pedido.alicuotas);
    const QString tiene = QStringLiteral("La AFIP tiene (consulta del comprobante ") + pedido.nombre() + QStringLiteral("):\n    CAE ") + afip.cae +
                          QStringLiteral(", vence ") + fecha_legible(afip.vencimiento) + QLatin1Char('\n') +
                          importes_afip(afip.imp_total, afip.imp_neto, afip.imp_iva, afip.doc_tipo, afip.doc_nro, afip.fecha, afip.alicuotas);
    const QString guardar_con = QStringLiteral("el comprobante ") + pedido.nombre() + QStringLiteral(" y el CAE ") + afip.cae;
    const DecisionCajero decision =
        preguntar(QStringLiteral("No se sabe si el comprobante ") + pedido.nombre() + QStringLiteral(" que autorizó la AFIP es el de esta venta: ") + motivo +
                      QLatin1Char('.'),
                  pedido_texto, tiene, guardar_con,
                  QStringLiteral("Mientras tanto no se pide otro comprobante en el punto de venta ") + pedido.punto_de_venta + QLatin1Char('.'));
    anotar_decision(decision, QStringLiteral("el comprobante ") + pedido.nombre() + QStringLiteral(" de la AFIP"), venta, guardar_con);
    return decision;
}

DecisionCajero decidir_ticket_impresora(const QString& venta, const QString& letra, const QString& ultimo_antes, const QString& ultimo_ahora,
                                        const QString& motivo) {
    const auto numero = [](const QString& n) { return n.trimmed().isEmpty() ? QStringLiteral("ninguno") : n.trimmed(); };
    const QString pedido_texto = QStringLiteral("    el ticket (letra ") + letra + QStringLiteral(") de la venta ") + venta +
                                 QStringLiteral("\n    cuando el último comprobante de la impresora era el ") + numero(ultimo_antes);
    const QString tiene = QStringLiteral("La impresora fiscal tiene ahora como último comprobante de la letra ") + letra + QStringLiteral(" el ") +
                          numero(ultimo_ahora) + QLatin1Char('.');
    const QString guardar_con = QStringLiteral("el número ") + numero(ultimo_ahora) + QStringLiteral(" de la impresora");
    const DecisionCajero decision = preguntar(
        QStringLiteral("No se sabe si la impresora fiscal imprimió el ticket de esta venta: ") + motivo + QLatin1Char('.'), pedido_texto, tiene,
        guardar_con, QStringLiteral("Mientras tanto no se imprime otro ticket en esta impresora."));
    anotar_decision(decision, QStringLiteral("el ticket ") + numero(ultimo_ahora) + QStringLiteral(" de la impresora fiscal"), venta, guardar_con);
    return decision;
}

}  // namespace Facturacion
