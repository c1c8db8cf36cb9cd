#include "invoicing/decision_comprobante.h"

#include <cmath>

#include <QDate>
#include <QLocale>
#include <QVariant>
#include <QStringList>

#include "core/db_functions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/serie_impresora.h"
#include "invoicing/venta_guardada.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/veredictos_dispositivo.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace {

const QString kTituloDecision = QStringLiteral("Comprobante sin decidir");

// A voucher's date "yyyymmdd" as the clerk reads it.
QString fecha_legible(const QString& fecha) {
    const QDate d = QDate::fromString(fecha.trimmed(), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : fecha;
}

// The buyer's document of a voucher of the tax authority as the clerk reads it.
QString comprador(const QString& doc_tipo, const QString& doc_nro) {
    const auto& legible = servicios_fiscales().FE_documento_legible;
    return legible ? legible(doc_tipo, doc_nro) : QStringLiteral("documento ") + doc_tipo + QLatin1Char(' ') + doc_nro;
}

// The amounts of a voucher of the tax authority, as asked or as held: its totals, a line per
// VAT rate, its buyer and date.
QString importes_afip(const QString& total, const QString& neto, const QString& iva, const QString& doc_tipo, const QString& doc_nro,
                      const QString& fecha, const QStringList& alicuotas) {
    QStringList lineas;
    lineas << QStringLiteral("    total ") + importe_afip_legible(total) + QStringLiteral(", neto ") + importe_afip_legible(neto) +
                  QStringLiteral(", IVA ") + importe_afip_legible(iva);
    for (const QString& a : alicuotas) lineas << QStringLiteral("    ") + alicuota_afip_legible(a);
    lineas << QStringLiteral("    comprador: ") + comprador(doc_tipo, doc_nro) + QStringLiteral(", fecha ") + fecha_legible(fecha);
    return lineas.join(QLatin1Char('\n'));
}

// What a voucher of the tax authority stands for in the clerk's words: an invoice's sale and
// its cart, or a credit note, which has no cart.
struct Sujeto {
    QString la, esta, esa, guardada;
    QString al_guardar;  // after "se guarda una sola vez con …"
    QString al_liberar;  // what releasing the request leaves
};
const Sujeto& venta_o_nota(bool nota) {
    static const Sujeto venta{QStringLiteral("la venta"), QStringLiteral("esta venta"), QStringLiteral("esa venta"),
                              QStringLiteral("la venta guardada"), QStringLiteral(" y su carrito queda terminado"),
                              QStringLiteral("la venta no se guarda, y su carrito, si sigue abierto, puede facturarse de nuevo")};
    static const Sujeto nota_de_credito{QStringLiteral("la nota de crédito"), QStringLiteral("esta nota de crédito"),
                                        QStringLiteral("esa nota de crédito"), QStringLiteral("la nota de crédito guardada"), QString(),
                                        QStringLiteral("la nota de crédito no se guarda y puede emitirse de nuevo")};
    return nota ? nota_de_credito : venta;
}

// Why the voucher cannot be stored as this sale ("" when it can): its number is already the
// stored sale `guardada`'s, as `guardar_con` names it.
QString ya_guardado(const QString& guardar_con, const QString& guardada, const Sujeto& sujeto = venta_o_nota(false)) {
    return guardada.isEmpty() ? QString()
                              : guardar_con + QStringLiteral(" ya es el de ") + sujeto.guardada + QStringLiteral(" (") + guardada +
                                    QStringLiteral("), y un comprobante se guarda una sola vez");
}

// Asks the clerk; Enter leaves the voucher as it is. When `impide` (why the voucher cannot be
// this sale) is not empty, only releasing the request or leaving it for later is offered.
DecisionCajero preguntar(const QString& motivo, const QString& pedido, const QString& tiene, const QString& guardar_con, const QString& bloquea,
                         const QString& impide, const Sujeto& sujeto = venta_o_nota(false)) {
    const QString liberar = QStringLiteral(": no es ") + sujeto.esta + QStringLiteral(". Se libera el pedido: ") + sujeto.al_liberar +
                            QStringLiteral(".\nCancelar: decidirlo más tarde. ") + bloquea;
    const QString comienzo = motivo + QStringLiteral("\n\nSe pidió:\n") + pedido + QStringLiteral("\n\n") + tiene + QStringLiteral("\n\n");
    if (!impide.isEmpty()) {
        const QString texto =
            comienzo + QStringLiteral("No puede guardarse como ") + sujeto.esta + QStringLiteral(": ") + impide + QStringLiteral(".\nAceptar") + liberar;
        return Dialogos::instancia().mensaje(texto, Dialogos::Botones::AceptarCancelar, Dialogos::Icono::Exclamacion, kTituloDecision,
                                             Dialogos::Respuesta::Cancelar) == Dialogos::Respuesta::Aceptar
                   ? DecisionCajero::NoEsEstaVenta
                   : DecisionCajero::MasTarde;
    }
    const QString texto = comienzo + QStringLiteral("Sólo usted puede decidirlo (revise el comprobante emitido):\nSí: es ") + sujeto.esta +
                          QStringLiteral(". Se guarda una sola vez con ") + guardar_con + sujeto.al_guardar + QStringLiteral(".\nNo") + liberar;
    switch (Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNoCancelar, Dialogos::Icono::Pregunta, kTituloDecision,
                                          Dialogos::Respuesta::Cancelar)) {
        case Dialogos::Respuesta::Si: return DecisionCajero::EsEstaVenta;
        case Dialogos::Respuesta::No: return DecisionCajero::NoEsEstaVenta;
        default: return DecisionCajero::MasTarde;
    }
}

void anotar_decision(DecisionCajero decision, const QString& cual, const QString& venta, const QString& guardar_con, const QString& impide,
                     const Sujeto& sujeto = venta_o_nota(false)) {
    const QString sobre = cual + QStringLiteral(" (") + venta.section(QLatin1Char('\n'), 0, 0) + QLatin1Char(')');
    if (!impide.isEmpty())
        General_Functions::escribir_log(QStringLiteral("No se ofrece guardar ") + sobre + QStringLiteral(" como ") + sujeto.esa + QStringLiteral(": ") + impide,
                                        QStringLiteral("I"));
    switch (decision) {
        case DecisionCajero::EsEstaVenta:
            General_Functions::escribir_log(QStringLiteral("El usuario indicó que ") + sobre + QStringLiteral(" es el de ") + sujeto.esa +
                                                QStringLiteral(": se guarda con ") + guardar_con,
                                            QStringLiteral("I"));
            break;
        case DecisionCajero::NoEsEstaVenta:
            General_Functions::escribir_log(QStringLiteral("El usuario indicó que ") + sobre + QStringLiteral(" no es el de ") + sujeto.esa +
                                                QStringLiteral(": se libera sin guardarla"),
                                            QStringLiteral("I"));
            break;
        case DecisionCajero::MasTarde:
            General_Functions::escribir_log(QStringLiteral("El usuario dejó para más tarde decidir si ") + sobre + QStringLiteral(" es el de ") + sujeto.esa,
                                            QStringLiteral("I"));
            break;
    }
}

}  // namespace

namespace {

qlonglong numero_de(const QString& texto) {
    bool entero = false;
    const qlonglong n = texto.trimmed().toLongLong(&entero);
    return entero ? n : 0;
}

// The stored sale, other than `venta`, of its kind at `punto_de_venta` whose `columna_numero`
// (a fixed column name) holds `numero`, as the clerk reads it: of the printer's series of its
// letter for a ticket (serie_impresora.h), of its letter for a voucher of the tax authority. The
// point of sale and the number are compared by value: a sale keeps them as they were typed or
// sent ("0003", "00000001", " 1").
// A voucher of the tax authority is held only by the vouchers of its own environment
// (`homologacion`), which the service numbers apart.
QString guardada_con(const VentaArmada& venta, const char* columna_numero, qlonglong numero, const QString& punto_de_venta,
                     bool homologacion = false) {
    const auto columna = [&](const char* nombre) { return venta.cabecera.value(columnas_cabecera().indexOf(QLatin1String(nombre))); };
    // A printer's ticket is held by the tickets of its kind of printer (simulated or real), a
    // CAE's number by the vouchers of the tax authority: the rows the file keeps unique.
    const bool ticket = qstrcmp(columna_numero, "nro_ticket") == 0;
    const QStringList letras = ticket ? letras_de_serie(columna("letra").toString()) : QStringList{columna("letra").toString()};
    QVariantList parametros{numero};
    for (const QString& l : letras) parametros << l;
    parametros << columna("tipo") << numero_de(punto_de_venta) << venta.nro_referencia();
    if (ticket) parametros << numero_de(columna("Simulado").toString());
    else parametros << (homologacion ? 1 : 0) << (homologacion ? 1 : 0);
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT nro_referencia, fecha, FE_CAE_numero, Total, letra FROM Brisolvek_facturas WHERE CAST(TRIM(") +
            QLatin1String(columna_numero) + QStringLiteral(") AS INTEGER) = ? AND letra IN (") +
            QStringList(letras.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
            QStringLiteral(") AND tipo = ? AND CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER) = ? "
                           "AND IFNULL(nro_referencia, '') <> ? AND ") +
            (ticket ? QStringLiteral("IFNULL(FE_CAE_numero, '') = '' AND IFNULL(Simulado, 0) = ?") : QStringLiteral("IFNULL(FE_CAE_numero, '') <> '' AND ") + Esquema_Clientes::sql_homologacion_de(QString(), QStringLiteral("?")) +
                                QStringLiteral(" = ?")) +
            QStringLiteral(" ORDER BY id LIMIT 1"),
        QStringLiteral("internal"), parametros);
    if (!filas.es_tabla() || filas.cantidad_filas() == 0) return QString();
    const QString cae = DB_Functions::texto_o_vacio(filas.valor(2, 0));
    // Another letter of the series is named: its number is the one this ticket would take.
    const QString letra = DB_Functions::texto_o_vacio(filas.valor(4, 0));
    const bool otra = letra.compare(columna("letra").toString().trimmed(), Qt::CaseInsensitive) != 0;
    return (otra ? QStringLiteral("ticket ") + letra + QLatin1Char(' ') + QString::number(numero) + QStringLiteral(", ") : QString()) +
           QStringLiteral("referencia ") + DB_Functions::texto_o_vacio(filas.valor(0, 0)) + QStringLiteral(" del ") +
           DB_Functions::texto_o_vacio(filas.valor(1, 0)) + (cae.isEmpty() ? QString() : QStringLiteral(", CAE ") + cae) + QStringLiteral(", total $ ") +
           Numeros::texto_dinero_con_miles(std::fabs(filas.valor(3, 0).toDouble()));
}

}  // namespace

QString venta_guardada_con_ticket(const VentaArmada& venta, const QString& numero, const QString& punto_de_venta) {
    const qlonglong n = numero_de(numero);
    if (n <= 0) return QString();
    return guardada_con(venta, "nro_ticket", n,
                        punto_de_venta.isEmpty() ? venta.cabecera.value(columnas_cabecera().indexOf(QLatin1String("Puntoventa"))).toString()
                                                 : punto_de_venta);
}

QString venta_guardada_con_comprobante(const VentaArmada& venta, const ComprobanteSolicitado& pedido) {
    const qlonglong n = numero_de(pedido.numero);
    if (n <= 0) return QString();
    return guardada_con(venta, "FE_CAE_ID", n, pedido.punto_de_venta, pedido.homologacion);
}

QString importe_afip_legible(const QString& importe) {
    bool ok = false;
    const double valor = QLocale::c().toDouble(importe.trimmed(), &ok);
    return ok ? QStringLiteral("$ ") + Numeros::texto_dinero_con_miles(valor) : importe;
}

QString alicuota_afip_legible(const QString& bloque) {
    const QString id = bloque.section(QLatin1Char('|'), 0, 0).trimmed();
    const auto& tasa_de = servicios_fiscales().FE_tasa_alicuota;
    const std::optional<double> tasa = tasa_de ? tasa_de(id.toInt()) : std::nullopt;
    return (tasa ? QStringLiteral("IVA ") + Numeros::texto_numero(*tasa) + QStringLiteral(" %") : QStringLiteral("alícuota de IVA código ") + id) +
           QStringLiteral(": base ") + importe_afip_legible(bloque.section(QLatin1Char('|'), 1, 1)) + QStringLiteral(", IVA ") +
           importe_afip_legible(bloque.section(QLatin1Char('|'), 2, 2));
}

DecisionCajero decidir_comprobante_afip(const QString& venta, const QString& letra, const ComprobanteSolicitado& pedido,
                                        const ComprobanteConsultado& afip, const QString& motivo, const QString& guardada) {
    const bool nota = En_Vuelo::es_nota_de_credito(pedido);
    const Sujeto& sujeto = venta_o_nota(nota);
    // The voucher by its kind, letter and number, as it is printed.
    const QString cual = (nota ? QStringLiteral("Nota de Crédito ") : QStringLiteral("Factura ")) +
                         (letra.trimmed().isEmpty() ? QString() : letra.trimmed() + QLatin1Char(' ')) + pedido.nombre();
    const QString pedido_texto = QStringLiteral("    ") + cual + QStringLiteral(" para ") + sujeto.la + QLatin1Char(' ') + venta + QLatin1Char('\n') +
                                 importes_afip(pedido.imp_total, pedido.imp_neto, pedido.imp_iva, pedido.doc_tipo, pedido.doc_nro, pedido.fecha,
                                               pedido.alicuotas);
    const QString tiene = QStringLiteral("La AFIP tiene (consulta del comprobante ") + cual + QStringLiteral("):\n    CAE ") + afip.cae +
                          QStringLiteral(", vence ") + fecha_legible(afip.vencimiento) + QLatin1Char('\n') +
                          importes_afip(afip.imp_total, afip.imp_neto, afip.imp_iva, afip.doc_tipo, afip.doc_nro, afip.fecha, afip.alicuotas);
    const QString guardar_con = QStringLiteral("el comprobante ") + pedido.nombre() + QStringLiteral(" y el CAE ") + afip.cae;
    const QString impide = ya_guardado(guardar_con, guardada, sujeto);
    const DecisionCajero decision =
        preguntar(QStringLiteral("No se sabe si el comprobante ") + cual + QStringLiteral(" que autorizó la AFIP es el de ") + sujeto.esta +
                      QStringLiteral(": ") + motivo + QLatin1Char('.'),
                  pedido_texto, tiene, guardar_con,
                  QStringLiteral("Mientras tanto no se pide otro comprobante en el punto de venta ") + pedido.punto_de_venta + QLatin1Char('.'),
                  impide, sujeto);
    anotar_decision(decision, QStringLiteral("el comprobante ") + pedido.nombre() + QStringLiteral(" de la AFIP"), venta, guardar_con, impide, sujeto);
    return decision;
}

DecisionCajero decidir_ticket_impresora(const QString& venta, const QString& letra, const QString& ultimo_antes, const QString& ultimo_ahora,
                                        const QString& motivo, const QString& guardada) {
    // A printer's "0" or nothing: no ticket of that letter yet, and no number to store a sale under.
    const auto ninguno = [](const QString& n) { return mismo_numero(n, QString()); };
    const QString ahora = ultimo_ahora.trimmed();
    const QString pedido_texto = QStringLiteral("    el ticket (letra ") + letra + QStringLiteral(") de la venta ") + venta +
                                 (ninguno(ultimo_antes) ? QStringLiteral("\n    cuando la impresora no tenía ningún comprobante de esa letra")
                                                        : QStringLiteral("\n    cuando el último comprobante de la impresora era el ") + ultimo_antes.trimmed());
    const QString tiene = ninguno(ahora) ? QStringLiteral("La impresora fiscal no tiene ningún comprobante de la letra ") + letra + QLatin1Char('.')
                                         : QStringLiteral("La impresora fiscal tiene ahora como último comprobante de la letra ") + letra +
                                               QStringLiteral(" el ") + ahora + QLatin1Char('.');
    const QString guardar_con = QStringLiteral("el número ") + ahora + QStringLiteral(" de la impresora");
    // A ticket printed after the number before the print never has that number: the printer's
    // answer is behind, and the sale waits for the one that moves on.
    QStringList porque;
    const QString si_imprimio = QStringLiteral("Si imprimió el ticket, elija Cancelar: la venta se guardará con el número que la impresora informe");
    if (ninguno(ahora)) {
        // The printer's answer may be behind its first ticket of the letter, as it may be behind any other.
        porque << QStringLiteral("sin ningún ticket de la letra ") + letra + QStringLiteral(" en la impresora no hay un número con que guardarla. ") +
                      si_imprimio;
    } else {
        if (!guardada.isEmpty()) porque << ya_guardado(guardar_con, guardada);
        if (mismo_numero(ahora, ultimo_antes))
            porque << QStringLiteral("el número ") + ahora +
                          QStringLiteral(" es el que la impresora ya tenía antes de imprimir, y un ticket impreso después no puede tenerlo. ") +
                          si_imprimio;
    }
    const QString impide = porque.join(QStringLiteral("; "));
    const DecisionCajero decision = preguntar(
        QStringLiteral("No se sabe si la impresora fiscal imprimió el ticket de esta venta: ") + motivo + QLatin1Char('.'), pedido_texto, tiene,
        guardar_con, QStringLiteral("Mientras tanto no se imprime otro ticket en esta impresora."), impide);
    anotar_decision(decision,
                    ninguno(ahora) ? QStringLiteral("el ticket que la impresora fiscal dijo cerrar")
                                   : QStringLiteral("el ticket ") + ahora + QStringLiteral(" de la impresora fiscal"),
                    venta, guardar_con, impide);
    return decision;
}

DecisionCajero preguntar_ticket_de_otra_impresora(const QString& venta, const QString& letra, const QString& ultimo_antes, const QString& impresora,
                                                const QString& configurada, const QString& ticket, const QString& guardada,
                                                bool de_la_ventana, bool reemplazada) {
    const QString antes = ultimo_antes.trimmed();
    const QString pedido_texto = QStringLiteral("    el ticket (letra ") + letra + QStringLiteral(") de la venta ") + venta +
                                 (mismo_numero(antes, QString()) ? QStringLiteral("\n    cuando aquella impresora no tenía ningún comprobante de esa letra")
                                                                 : QStringLiteral("\n    cuando el último comprobante de aquella impresora era el ") + antes);
    const QString tiene = QStringLiteral("Si aquella impresora lo imprimió, es su ticket ") + ticket +
                          QStringLiteral(": revise el papel de aquella impresora (su último ticket) o su memoria fiscal.");
    const QString guardar_con = QStringLiteral("el ticket ") + ticket + QStringLiteral(" de aquella impresora");
    Sujeto sujeto = venta_o_nota(false);
    // Asked at another sale's press or at the start, the sale is the one the box names.
    if (!de_la_ventana) sujeto.esta = sujeto.esa;
    sujeto.al_liberar += QStringLiteral(". Si aquella impresora lo hubiera impreso, ese ticket quedaría fuera de los libros");
    const QString impide = ya_guardado(guardar_con, guardada, sujeto);
    // Setting that printer up again may be out of reach (it broke, it went for repair): its paper
    // answers as well.
    const QString bloquea = QStringLiteral("Mientras tanto no se imprime otro ticket; ") +
                            (impide.isEmpty() ? QStringLiteral("decídalo con Sí o No según el papel de aquella impresora, o vuelva a configurarla")
                                              : QStringLiteral("vuelva a configurar aquella impresora")) +
                            QStringLiteral(" en «Configuración Impresora Fiscal» para que diga si lo imprimió.") +
                            (reemplazada ? QStringLiteral(" Si lo imprimió la impresora configurada ahora, antes de que se configurara su punto de "
                                                          "venta, elija Cancelar: la venta se guardará con su número cuando ella lo informe.")
                                         : QString());
    const DecisionCajero decision = preguntar(
        (de_la_ventana ? QStringLiteral("El ticket de esta venta") : QStringLiteral("El ticket de la venta (") + venta.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(", "), 0, 0) + QLatin1Char(')')) +
            QStringLiteral(" quedó sin decidir en la impresora fiscal ") + impresora +
            QStringLiteral(", que ya no es la configurada (") + configurada +
            QStringLiteral("): sólo aquella impresora dice si lo imprimió, y la configurada ahora no puede decirlo."),
        pedido_texto, tiene, guardar_con, bloquea, impide, sujeto);
    anotar_decision(decision, QStringLiteral("el ticket ") + ticket + QStringLiteral(" de la impresora fiscal ") + impresora, venta, guardar_con,
                    impide, sujeto);
    return decision;
}

}  // namespace Facturacion
