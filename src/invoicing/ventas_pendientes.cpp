// The flows of a sale with a fiscal voucher and of the start, over the voucher in flight:
// its record's file form, each device's verdict, the store and the clerk's messages live
// each in its own file below comprobante_en_vuelo.h.
#include "invoicing/ventas_pendientes.h"

#include <QFile>
#include <exception>

#include "core/db_functions.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/servicios_afip.h"
#include "invoicing/archivo_venta_pendiente.h"
#include "invoicing/asiento_venta_pendiente.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/mensajes_retenidos.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/nota_credito.h"
#include "invoicing/notas_segun_afip.h"
#include "invoicing/revision_venta_pendiente.h"
#include "invoicing/veredictos_dispositivo.h"

namespace Facturacion {
using namespace En_Vuelo;
namespace {

// The point of sale a request of the tax authority takes now.
QString punto_de_venta_actual() { return INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta")).trimmed(); }

bool mismo_punto(const QString& a, const QString& b) { return a.trimmed().toLongLong() == b.trimmed().toLongLong(); }

// Whether a voucher asked of the tax authority may hold the number a request of `punto` would
// take now: of that point of sale, in the environment configured now (the other numbers apart).
bool mismo_punto_y_ambiente(const ComprobanteSolicitado& pedido, const QString& punto) {
    return mismo_punto(pedido.punto_de_venta, punto) && pedido.homologacion != Internet_functions::modo_produccion();
}

// The title of a press's boxes about the vouchers before it: a credit note's are the credit note
// window's.
QString titulo_de(const VentaArmada& venta) {
    return es_nota_de_credito(columna(venta, "tipo").toString()) ? kTituloNotaCredito : QStringLiteral("Factura electrónica");
}

// Decides the files left asked of the tax authority, each told to the clerk; those of the
// point of sale `punto` that stay undecided are listed.
Previas decidir_solicitudes_pendientes(const VentaArmada& actual, const QString& punto) {
    Previas previas;
    for (auto& [ruta, pendiente] : pendientes_legibles()) {
        if (!pendiente.afip) continue;
        const bool misma = misma_venta(pendiente.venta, actual);
        const Resolucion r = asentar_solicitud(ruta, pendiente, !misma);
        QString texto = QStringLiteral("El pedido ") + del_comprobante(*pendiente.afip) + QStringLiteral(" a la AFIP (") +
                        descripcion(pendiente.venta) + QStringLiteral(") había quedado sin respuesta clara. ") +
                        texto_decision(r, *pendiente.afip);
        if (r.emitido() && !misma) texto += QStringLiteral("\n\nLa venta guardada: ") + detalle_venta(pendiente.venta);
        informar(texto, icono_decision(r.decision), titulo_afip(*pendiente.afip));
        previas.informado = true;
        if (misma) previas.propia = r;
        else if (r.emitido() && es_nota_de_credito(*pendiente.afip)) previas.notas_guardadas << el_comprobante(*pendiente.afip);
        else if (r.emitido()) previas.guardadas << pendiente.afip->nombre();
        else if (r.decision == Decision::SinSaber && mismo_punto_y_ambiente(*pendiente.afip, punto) && es_nota_de_credito(*pendiente.afip))
            previas.notas_sin_decidir << el_comprobante(*pendiente.afip);
        else if (r.decision == Decision::SinSaber && mismo_punto_y_ambiente(*pendiente.afip, punto))
            previas.sin_decidir << pendiente.afip->nombre();
    }
    return previas;
}

// Whether a ticket's record was asked of another printer than `dispositivo` as the
// configuration names it (a record of older files names none: the configured one).
bool de_otra_impresora(const Pendiente& p, const QString& dispositivo) { return !p.dispositivo.isEmpty() && p.dispositivo != dispositivo; }

// A printer's ticket `numero` as the stored sale holds it: its letter and point of sale ("B 4 del
// punto de venta 1"; a shop with none configured, "B 4").
QString ticket_guardado(const VentaArmada& venta, const QString& numero) {
    const QString punto = columna(venta, "Puntoventa").toString().trimmed();
    return columna(venta, "letra").toString().trimmed() + QLatin1Char(' ') + numero.trimmed() +
           (punto.isEmpty() ? QString() : QStringLiteral(" del punto de venta ") + punto);
}

// A ticket undecided on another printer, as the clerk reads it beside the others.
QString ticket_de_otra_impresora(const Pendiente& p) {
    return descripcion(p.venta) + QStringLiteral(", ") + total_de(p.venta) + QStringLiteral(" (en la impresora fiscal ") + impresora_legible(p.dispositivo) +
           QLatin1Char(')');
}

// Asks the clerk whether the printer configured now (`dispositivo`) is the one a ticket's
// record was asked of under another model or port. When it is, the record takes it, and its
// number decides the ticket; when not, the ticket stays undecided and nothing prints.
bool es_la_misma_impresora(const QString& ruta, Pendiente& pendiente, const QString& dispositivo) {
    const QString otra = pendiente.dispositivo;
    if (!preguntar_misma_impresora(descripcion(pendiente.venta) + QStringLiteral(", ") + detalle_venta(pendiente.venta), otra, dispositivo)) {
        registrar(QStringLiteral("El ticket de la venta pendiente (") + descripcion(pendiente.venta) + QStringLiteral(") sigue sin decidir en la impresora ") +
                      otra + QStringLiteral(": el usuario indicó que no es la configurada ahora (") + dispositivo + QStringLiteral("); no se imprime otro ticket"),
                  "I");
        return false;
    }
    pendiente.dispositivo = dispositivo;
    try {
        escribir_en(ruta, objeto_pendiente(pendiente));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(pendiente.venta) + QLatin1Char(')'), "E");
    }
    registrar(QStringLiteral("El usuario indicó que la impresora ") + dispositivo + QStringLiteral(" es la misma en que quedó sin decidir el ticket de la venta (") +
                  descripcion(pendiente.venta) + QStringLiteral(", impresora ") + otra + QStringLiteral("): se decide por su número"),
              "I");
    return true;
}

// A ticket left in flight on a printer that is not `configurada` and cannot be asked: the clerk,
// with that printer's paper at hand, says whether it printed it (stored, told), not (released),
// or leaves it (SinSaber). `previas` takes what the press must say or stop on.
Resolucion decidir_ticket_de_otra(const QString& ruta, Pendiente& pendiente, const QString& configurada, const VentaArmada& actual,
                                  Previas& previas) {
    const bool misma = misma_venta(pendiente.venta, actual);
    const VentaArmada antes = pendiente.venta;
    pendiente.de_la_ventana = misma;
    const Resolucion r = asentar_ticket_de_otra_impresora(ruta, pendiente, configurada, !misma);
    if (r.decision == Decision::SinSaber) return r;
    previas.informado = true;
    if (r.decision == Decision::NoRegistrada) return r;
    informar_ticket_recuperado(r, antes, pendiente.venta, misma);
    if (misma) previas.propia = r;
    else previas.guardadas << r.numero;
    return r;
}

// Decides the tickets left in flight on the printer `dispositivo`, each told to the clerk. A
// ticket asked under another model or port may have been printed by this same printer, whose
// number then moved with it: nothing prints while it stays, and the clerk says whether the
// printer configured now is that one (then its number decides it, and the record takes it).
Previas decidir_tickets_pendientes(const VentaArmada& actual, const QString& dispositivo) {
    Previas previas;
    for (auto& [ruta, pendiente] : pendientes_legibles()) {
        if (!pendiente.imprimiendo) continue;
        // The clerk is asked only where the two can be one device.
        bool confirmada = false;
        const bool misma = misma_venta(pendiente.venta, actual);
        const VentaArmada antes = pendiente.venta;
        pendiente.de_la_ventana = misma;
        if (de_otra_impresora(pendiente, dispositivo)) {
            const bool preguntable = puede_ser_la_misma(pendiente.dispositivo, dispositivo);
            if (!preguntable || !es_la_misma_impresora(ruta, pendiente, dispositivo)) {
                // That printer is not the one configured now: the clerk, with its paper at hand,
                // may say whether it printed the ticket, or leave it waiting for that printer.
                const QString de_otra = ticket_de_otra_impresora(pendiente);
                if (decidir_ticket_de_otra(ruta, pendiente, dispositivo, actual, previas).decision == Decision::SinSaber) {
                    previas.de_otra_impresora << de_otra;
                    previas.de_otra_preguntable = previas.de_otra_preguntable || preguntable;
                }
                continue;
            }
            confirmada = true;
        }
        const Resolucion r = asentar_ticket(ruta, pendiente, !misma);
        if (r.decision == Decision::NoRegistrada) {
            // Never printed. Said when the clerk had to say which printer it was: the sale he
            // waited for is not stored.
            if (confirmada) {
                informar_ticket_no_impreso(descripcion(antes) + QStringLiteral(", ") + total_de(antes), r.carrito);
                previas.informado = true;
            }
            continue;
        }
        if (r.decision == Decision::SinSaber) {
            // This cart's own ticket is told apart: it is no earlier sale's.
            if (misma) previas.propia = r;
            else previas.sin_decidir << descripcion(antes) + QStringLiteral(", ") + total_de(antes) + QStringLiteral(" (") + r.causa + QLatin1Char(')');
            continue;
        }
        informar_ticket_recuperado(r, antes, pendiente.venta, misma);
        previas.informado = true;
        if (misma) previas.propia = r;
        else previas.guardadas << r.numero;
    }
    return previas;
}

}  // namespace

QString nota_sin_comprobante_legible(const VentaArmada& nota) {
    return QStringLiteral("nota de crédito ") + descripcion(nota) + QStringLiteral(" (total ") + total_de(nota) +
           QStringLiteral(", guardada por una versión anterior que no anotaba qué factura acredita)");
}

QString aviso_notas_sin_comprobante() {
    QStringList notas;
    for (const auto& [ruta, p] : pendientes_legibles())
        if (nota_de_version_anterior(p.venta, p.afip.has_value())) notas << nota_sin_comprobante_legible(p.venta);
    if (notas.isEmpty()) return QString();
    return QStringLiteral("Sigue esperando la ") + notas.join(QStringLiteral(" y la ")) +
           QStringLiteral(": su archivo no dice qué factura acredita, y se sabrá por la AFIP al iniciar el programa. Hasta entonces no se "
                          "emiten otras notas de crédito.");
}

bool hay_solicitud_pendiente(const QString& referencia) {
    for (const auto& [ruta, p] : pendientes_legibles())
        if ((p.afip || p.imprimiendo) && p.venta.nro_referencia() == referencia) return true;
    return false;
}

void avisar_tickets_de_otra_impresora() {
    const QString dispositivo = impresora_configurada();
    QStringList tickets;
    for (const auto& [ruta, p] : pendientes_legibles())
        if (p.imprimiendo && de_otra_impresora(p, dispositivo))
            tickets << ticket_de_otra_impresora(p) + QStringLiteral(": ") + estado_ticket_de_otra(puede_ser_la_misma(p.dispositivo, dispositivo));
    if (tickets.isEmpty()) return;
    registrar(QStringLiteral("Se cambió la impresora fiscal configurada (") + dispositivo + QStringLiteral(") con ") + QString::number(tickets.size()) +
                  QStringLiteral(" ticket(s) sin decidir en otra"),
              "I");
    informar_tickets_de_otra_impresora(tickets);
}

QStringList solicitudes_sin_decidir(qsizetype* notas) {
    QStringList lista;
    if (notas) *notas = 0;
    for (const auto& [ruta, p] : pendientes_legibles()) {
        // A note whose file names no invoice: the service's record of it tells which one.
        if (!p.afip && !p.imprimiendo && nota_de_version_anterior(p.venta, false)) {
            if (notas) ++*notas;
            lista << nota_sin_comprobante_legible(p.venta);
            continue;
        }
        if (!p.afip) continue;
        if (notas && es_nota_de_credito(*p.afip)) ++*notas;
        lista << (es_nota_de_credito(*p.afip) ? nombre_pedido(p.venta, *p.afip) + QStringLiteral(" (total ")
                                              : p.afip->nombre() + QStringLiteral(" (") + descripcion(p.venta) + QStringLiteral(", total ")) +
                     total_de(p.venta) + QLatin1Char(')');
    }
    return lista;
}

QStringList solicitudes_iguales_sin_decidir(const VentaArmada& venta) {
    const QString detalle = detalle_venta(venta);
    QStringList lista;
    for (const auto& [ruta, p] : pendientes_legibles()) {
        if ((!p.afip && !p.imprimiendo) || detalle_venta(p.venta) != detalle) continue;
        const QString cual = descripcion(p.venta) + QStringLiteral(", total ") + total_de(p.venta);
        // A credit note by its own voucher, never read as the invoice of that number.
        if (p.afip && es_nota_de_credito(*p.afip)) lista << nombre_pedido(p.venta, *p.afip) + QStringLiteral(" (") + cual + QLatin1Char(')');
        else
            lista << (p.afip ? QStringLiteral("comprobante ") + p.afip->nombre() + QStringLiteral(" (") + cual + QLatin1Char(')')
                             : QStringLiteral("ticket de la ") + cual);
    }
    return lista;
}

void anotar_solicitud_cae(const QString& pedido) {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo) return;
    vuelo->pendiente.afip = ComprobanteSolicitado::del_pedido(pedido);
    // The same request sent again (a renewed ticket) keeps its one file; a file that could
    // not be written stands for no request.
    const QString ruta = vuelo->ruta.isEmpty() ? ruta_nueva() : vuelo->ruta;
    escribir_en(ruta, objeto_pendiente(vuelo->pendiente));
    vuelo->ruta = ruta;
}

bool anotar_respuesta_incierta(const QString& motivo) {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || vuelo->ruta.isEmpty()) return false;
    vuelo->incierta = true;
    vuelo->motivo = motivo;
    return true;
}

void anotar_rechazo_afip() {
    if (EnVuelo* vuelo = en_vuelo()) vuelo->rechazada = true;
}

bool antes_de_cancelar() {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo || vuelo->ruta.isEmpty()) return true;
    Pendiente& p = vuelo->pendiente;
    // A close whose answer did not arrive may have printed while the number still lags: nothing
    // tells the voucher is still open, and the next open cancels one that is.
    if (p.cierre_sin_respuesta) return false;
    // A close whose answer was lost may have printed: its number then moved, and nothing is
    // left to cancel. Not known (no answer, or one behind the number from before or past the
    // next): the voucher stays as it is, so that the number still tells.
    const auto ahora = ultimo_tras_imprimir(letra_del_ticket(p), p.nota_de_credito, ultimo_del_ticket(p));
    if (!ahora || !mismo_numero(*ahora, ultimo_del_ticket(p))) return false;
    p.cancelado = true;
    try {
        escribir_en(vuelo->ruta, objeto_pendiente(p));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(p.venta) +
                      QStringLiteral("); no se cancela el comprobante en curso"),
                  "E");
        p.cancelado = false;
        return false;
    }
    return true;
}

void despues_de_cancelar() {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo || !vuelo->pendiente.cancelado) return;
    Pendiente& p = vuelo->pendiente;
    // The number the cancel left is the new "before": a later move is a printed ticket.
    const auto ahora = ultimo_de_impresora(letra_del_ticket(p), p.nota_de_credito);
    if (!ahora) return;
    ultimo_del_ticket(p) = *ahora;
    p.cancelado = false;
    try {
        escribir_en(vuelo->ruta, objeto_pendiente(p));
    } catch (const ErrorBrisolvek&) {
        // The file keeps the cancel: a number that moved since is not counted as a ticket.
    }
}

void cierre_sin_respuesta() {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo || vuelo->ruta.isEmpty()) return;
    Pendiente& p = vuelo->pendiente;
    p.cierre_sin_respuesta = true;
    try {
        escribir_en(vuelo->ruta, objeto_pendiente(p));
    } catch (const ErrorBrisolvek& error) {
        // The press decides it now, from memory; a start reads the file as written before.
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(p.venta) + QLatin1Char(')'), "E");
    }
}

bool antes_de_cerrar_otra_letra(const QString& letra, const QString& ultimo) {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo) return true;
    Pendiente& p = vuelo->pendiente;
    p.letra_impresa = letra.trimmed();
    p.ultimo_impresa = ultimo.trimmed();
    try {
        escribir_en(vuelo->ruta, objeto_pendiente(p));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(p.venta) +
                      QStringLiteral("); no se cierra el comprobante que la impresora abrió con la letra ") + p.letra_impresa,
                  "E");
        p.letra_impresa.clear();
        p.ultimo_impresa.clear();
        return false;
    }
    return true;
}

void ticket_cerrado(const QString& letra, const QString& numero) {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo || letra.trimmed().isEmpty() || numero.trimmed().isEmpty()) return;
    vuelo->pendiente.letra_impresa = letra.trimmed();
    vuelo->pendiente.numero_impreso = numero.trimmed();
}

std::optional<qint32> solicitar_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items, const VentaReemplazada& reemplaza,
                                                const std::function<bool(DatosCabecera&)>& solicitar, bool* emitido,
                                                bool* informado) {
    if (emitido) *emitido = false;
    if (informado) *informado = false;
    EnVuelo vuelo;
    vuelo.pendiente.venta = armar_venta_numerada(cabecera, items, 0, reemplaza);
    // Every earlier request left without a clear answer is decided first. A press that settles
    // one stops there: the clerk reads what was stored, and the next press asks a new voucher.
    const Previas previas = decidir_solicitudes_pendientes(vuelo.pendiente.venta, punto_de_venta_actual());
    if (informado) *informado = previas.informado;
    if (previas.propia) {
        if (previas.propia->emitido()) {
            if (emitido) *emitido = true;
            return std::nullopt;
        }
        if (previas.propia->decision == Decision::SinSaber) return std::nullopt;
    }
    if (!previas.guardadas.isEmpty() || !previas.notas_guardadas.isEmpty()) {
        QStringList guardado;
        if (!previas.guardadas.isEmpty())
            guardado << (previas.guardadas.size() == 1 ? QStringLiteral("la venta del comprobante ") + previas.guardadas.first()
                                                       : QStringLiteral("las ventas de los comprobantes ") + previas.guardadas.join(QStringLiteral(", ")));
        guardado << previas.notas_guardadas;
        const QString antes = QStringLiteral("antes se guardó ") + guardado.join(QStringLiteral(", ")) + QStringLiteral(", como se indicó.");
        // A credit note asks against what is left of its invoice, which the note stored may have credited.
        informar(es_nota_de_credito(columna(vuelo.pendiente.venta, "tipo").toString())
                     ? QStringLiteral("No se pidió todavía esta nota de crédito: ") + antes +
                           QStringLiteral(" Revise lo que queda por acreditar de la factura y presione otra vez para pedirla; si es la misma "
                                          "nota de crédito que se guardó, no la pida de nuevo.")
                     : QStringLiteral("No se pidió todavía el comprobante de esta venta: ") + antes +
                           QStringLiteral(" Si esta venta es la misma, no la facture de nuevo; si es otra, presione otra vez para pedir su "
                                          "comprobante."),
                 Dialogos::Icono::Exclamacion, titulo_de(vuelo.pendiente.venta));
        if (informado) *informado = true;
        return std::nullopt;
    }
    // Another sale's request still undecided on this point of sale may hold the number this
    // one would be given.
    if (!previas.sin_decidir.isEmpty() || !previas.notas_sin_decidir.isEmpty()) {
        QStringList cuales;
        if (!previas.sin_decidir.isEmpty())
            cuales << (previas.sin_decidir.size() == 1 ? QStringLiteral("el comprobante ") + previas.sin_decidir.first()
                                                       : QStringLiteral("los comprobantes ") + previas.sin_decidir.join(QStringLiteral(", ")));
        cuales << previas.notas_sin_decidir;
        const QString porque = cuales.join(QStringLiteral(", ")) +
                               QStringLiteral(", pedido antes en este punto de venta, porque el número que se pidiera ahora podría ser el mismo. ");
        // A credit note is asked again from its invoice; selling meanwhile is a sale's advice.
        informar(es_nota_de_credito(columna(vuelo.pendiente.venta, "tipo").toString())
                     ? QStringLiteral("No se pidió esta nota de crédito: antes hay que saber si la AFIP autorizó ") + porque +
                           QStringLiteral("Se volverá a consultar al volver a pedirla y al abrir el programa; no emita de nuevo la nota de "
                                          "crédito que espera.")
                     : QStringLiteral("No se pidió el comprobante de esta venta: antes hay que saber si la AFIP autorizó ") + porque +
                           QStringLiteral("Se volverá a consultar al volver a facturar. ") + kVenderSinFactura,
                 Dialogos::Icono::Exclamacion, titulo_de(vuelo.pendiente.venta));
        if (informado) *informado = true;
        return std::nullopt;
    }
    std::exception_ptr error;
    const bool otorgado = con_vuelo(vuelo, [&] { return solicitar(cabecera); }, error);
    if (!otorgado) {
        if (vuelo.ruta.isEmpty()) {  // nothing was asked
            if (error) std::rethrow_exception(error);
            return std::nullopt;
        }
        if (vuelo.rechazada) {
            // The service's own refusal: it holds no such voucher.
            QFile::remove(vuelo.ruta);
            if (error) std::rethrow_exception(error);
            return std::nullopt;
        }
        // Posted and not refused: only the service's record tells (an unclear answer, or a
        // failure here after the request left).
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(vuelo.ruta);
        } catch (const ErrorBrisolvek& e) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(e), "E");
            pendiente = vuelo.pendiente;
        }
        const Resolucion r = asentar_solicitud(vuelo.ruta, pendiente, false);
        QString motivo = vuelo.motivo;
        if (motivo.isEmpty() && error) {
            try {
                std::rethrow_exception(error);
            } catch (const ErrorBrisolvek& e) {
                motivo = QStringLiteral("Falló algo después de enviar el pedido a la AFIP (") + e.descripcion() + QLatin1Char(')');
            }
        }
        if (motivo.isEmpty()) motivo = QStringLiteral("La AFIP no respondió con claridad");
        informar(texto_consultado(motivo, r, *pendiente.afip), icono_decision(r.decision), titulo_afip(*pendiente.afip));
        if (informado) *informado = true;
        if (emitido) *emitido = r.emitido();
        return std::nullopt;
    }
    if (emitido) *emitido = true;
    // From here on a failure leaves the file: the service's record decides it.
    return guardar_venta_autorizada(vuelo.ruta, cabecera, items, reemplaza,
                                    vuelo.pendiente.afip ? vuelo.pendiente.afip->punto_de_venta : QString());
}

namespace {

// A press whose earlier tickets settled this cart's own ticket, or stored another sale's, stops
// there, the clerk told: true.
bool detenida_por_previas(const Previas& previas, bool* impresa, QString* numero) {
    if (previas.propia) {
        if (previas.propia->decision == Decision::SinSaber) {
            if (previas.propia->para_mas_tarde) informar_ticket_para_mas_tarde(previas.propia->causa);
            else informar_ticket_propio_sin_decidir(previas.propia->causa);
        }
        if (impresa) *impresa = previas.propia->emitido();
        if (numero) *numero = previas.propia->numero;
        return true;
    }
    if (!previas.guardadas.isEmpty()) {
        informar_ticket_tras_guardadas(previas.guardadas);
        return true;
    }
    return false;
}

}  // namespace

QString anotar_venta_imprimiendo(const VentaArmada& venta, const QString& ultimo_impresora) {
    Pendiente p;
    p.venta = venta;
    p.imprimiendo = true;
    p.ultimo_impresora = ultimo_impresora;
    p.letra = columna(venta, "letra").toString();
    p.nota_de_credito = es_nota_de_credito(columna(venta, "tipo").toString());
    p.dispositivo = impresora_configurada();
    const QString ruta = ruta_nueva();
    escribir_en(ruta, objeto_pendiente(p));
    return ruta;
}

std::optional<qint32> imprimir_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                               const VentaReemplazada& reemplaza,
                                               const std::function<bool(DatosCabecera&)>& imprimir, bool* impresa, QString* numero) {
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloElectronico)
        return solicitar_y_guardar_venta(std::move(cabecera), items, reemplaza, imprimir, impresa);
    if (impresa) *impresa = false;
    const QString dispositivo = impresora_configurada();
    if (dispositivo.isEmpty()) {
        // A ticket left undecided on a printer that keeps its number: only that printer tells
        // whether it printed, or the clerk with its paper at hand; nothing prints while it waits.
        QStringList otras;
        Previas previas;
        const VentaArmada actual = armar_venta_numerada(cabecera, items, 0, reemplaza);
        const QString configurada =
            INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) + QLatin1Char('|') + INI_Functions::leer_parametro_ini(QStringLiteral("IF_Port"));
        for (auto& [ruta, p] : pendientes_legibles()) {
            if (!p.imprimiendo) continue;
            const QString de_otra = ticket_de_otra_impresora(p);
            if (decidir_ticket_de_otra(ruta, p, configurada, actual, previas).decision == Decision::SinSaber) otras << de_otra;
        }
        if (!otras.isEmpty()) {
            informar_ticket_tras_otra_impresora(otras, false);
            return std::nullopt;
        }
        if (detenida_por_previas(previas, impresa, numero)) return std::nullopt;
        // A device that keeps no number: only its own answer to the print tells. A model that
        // drives none answers no without a word of its own.
        if (!imprimir(cabecera)) {
            if (const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")); modelo_sin_dispositivo(modelo))
                informar_modelo_sin_dispositivo(modelo);
            return std::nullopt;
        }
        if (impresa) *impresa = true;
        return guardar_venta_con_documento_fiscal(armar_venta(cabecera, items, reemplaza));
    }
    EnVuelo vuelo;
    Pendiente& p = vuelo.pendiente;
    p.venta = armar_venta_numerada(cabecera, items, 0, reemplaza);
    p.imprimiendo = true;
    p.dispositivo = dispositivo;
    p.letra = cabecera.letra;
    p.nota_de_credito = es_nota_de_credito(cabecera.tipo);
    p.de_la_ventana = true;
    // Tickets left in flight on this printer are decided before it prints again: afterwards
    // its number would have moved on whatever became of them. A press that settles one stops.
    const Previas previas = decidir_tickets_pendientes(p.venta, dispositivo);
    if (detenida_por_previas(previas, impresa, numero)) return std::nullopt;
    if (!previas.sin_decidir.isEmpty()) {
        informar_ticket_tras_sin_decidir(previas.sin_decidir);
        return std::nullopt;
    }
    if (!previas.de_otra_impresora.isEmpty()) {
        informar_ticket_tras_otra_impresora(previas.de_otra_impresora, previas.de_otra_preguntable);
        return std::nullopt;
    }
    // The number before the print: without it a ticket printed now could not be told from none.
    const auto antes = ultimo_de_impresora(p.letra, p.nota_de_credito);
    if (!antes) {
        informar_impresora_sin_numero();
        return std::nullopt;
    }
    p.ultimo_impresora = *antes;
    vuelo.ruta = ruta_nueva();
    escribir_en(vuelo.ruta, objeto_pendiente(p));

    // The printer's boxes wait for the ticket's verdict: one that says "try again" is the true
    // one only when nothing was issued and nothing waits.
    MensajesRetenidos retenidos;
    std::exception_ptr error;
    const bool ok = con_vuelo(vuelo, [&] { return imprimir(cabecera); }, error);
    if (ok) p.cerrado = true;
    else p.sin_cierre = !MensajesRetenidos::cierre_pedido();
    Veredicto v = decidir_ticket(p);
    if (v.estado == Estado::NoEmitido) {
        QFile::remove(vuelo.ruta);
        if (error) std::rethrow_exception(error);
        // A close the printer never confirmed is released only by the clerk, with its paper at
        // hand: the printer's "try again" after it would ask for a second ticket of a cart whose
        // first may be printed. The voucher it may still hold open goes, for the next ticket.
        if (p.cierre_sin_respuesta && v.por_el_usuario) {
            if (const auto& cancelar = servicios_fiscales().cancelar_comprobante_liberado) cancelar();
        } else {
            retenidos.mostrar();
        }
        return std::nullopt;
    }
    if (v.estado == Estado::SinSaber) {
        try {
            escribir_en(vuelo.ruta, objeto_pendiente(p));
        } catch (const ErrorBrisolvek&) {
            // The file written before the print stands: its number still decides.
        }
        registrar(QStringLiteral("ER VTA004 - No se sabe si se imprimió el ticket de la venta (") + descripcion(p.venta) + QStringLiteral("): ") +
                      v.causa + QStringLiteral("; queda pendiente"),
                  "E");
        // Left for later by the clerk, the ticket is not known printed: the cart stays this sale.
        if (impresa) *impresa = ok && !v.para_mas_tarde;
        if (v.para_mas_tarde) informar_ticket_para_mas_tarde(v.causa);
        else informar_ticket_sin_saber(ok, MensajesRetenidos::cierre_pedido(), v.causa, !v.numero.isEmpty());
        return std::nullopt;
    }
    // Issued: stored under the printer's number, once.
    if (impresa) *impresa = true;
    if (numero) *numero = v.numero;
    if (!ok)
        registrar(QStringLiteral("ER VTA005 - La impresora fiscal informó un error pero su último comprobante pasó de '") + p.ultimo_impresora +
                      QStringLiteral("' a '") + v.numero + QStringLiteral("': se guarda la venta con su ticket (referencia ") +
                      cabecera.nro_referencia + QLatin1Char(')'),
                  "E");
    const qint32 id = guardar_venta_impresa(vuelo.ruta, cabecera, items, reemplaza, v.numero, v.letra, v.punto_de_venta, p.venta.nro_referencia());
    if (!v.letra.isEmpty()) {
        registrar(QStringLiteral("La impresora fiscal imprimió el ticket de la venta (") + descripcion(p.venta) + QStringLiteral(") con la letra ") +
                      v.letra + QStringLiteral(" y el número ") + v.numero + QStringLiteral(", no con la letra ") + p.letra +
                      QStringLiteral(" de la configuración: se guardó con esa letra y ese número"),
                  "I");
        informar_ticket_otra_letra(p.letra, v.letra, v.numero);
    }
    if (ok) return id;
    // The printer's error was shown already: the clerk reads that the ticket exists and its
    // sale is stored, and the cart goes.
    informar_ticket_con_error(v.numero);
    return std::nullopt;
}

QStringList guardar_ventas_pendientes(bool preguntar) {
    // The temporary of a pending file whose write a kill cut short: never a whole sale.
    Escritura_Archivos::borrar_temporales(carpeta_ventas_pendientes());
    // The question to the tax authority may wait for its whole limit when it does not answer:
    // the clerk is told what for, and may leave it for later.
    bool consultar = true;
    if (preguntar) {
        qsizetype notas = 0;
        const QStringList esperan = solicitudes_sin_decidir(&notas);
        QStringList sin_factura;
        try {
            if (servicios_fiscales().FE_consultar_comprobante) sin_factura = notas_guardadas_sin_factura();
        } catch (const ErrorBrisolvek& error) {
            registrar(QStringLiteral("ER VTA008 - ") + DB_Functions::detalle_error(error), "E");
        }
        if (!esperan.isEmpty() || !sin_factura.isEmpty()) {
            consultar = preguntar_consulta_afip(esperan, notas < esperan.size(), sin_factura);
            if (!consultar)
                registrar(QStringLiteral("Se dejó para más adelante la consulta a la AFIP de ") + QString::number(esperan.size() + sin_factura.size()) +
                              QStringLiteral(" comprobante(s) sin respuesta"),
                          "I");
        }
    }
    QStringList guardadas;
    QStringList lineas;
    QStringList noRegistradas;
    QStringList sinRespuesta;
    QStringList ticketsSinSaber;
    QStringList apartados, noGuardadas;
    qsizetype notasGuardadas = 0, notasNoRegistradas = 0, notasSinRespuesta = 0, notasNoGuardadas = 0;
    // An issued voucher whose sale could not be stored (a full disk): its file stays, and the clerk is told.
    const auto no_guardada = [&](const Resolucion& r, const VentaArmada& venta) {
        if (r.decision != Decision::NoGuardada) return;
        noGuardadas << comprobante_guardable(venta) + QStringLiteral(" (") + r.causa + QLatin1Char(')');
        notasNoGuardadas += es_nota_de_credito(columna(venta, "tipo").toString());
    };
    for (const QString& ruta : archivos_ventas_pendientes()) {
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(ruta);
        } catch (const ArchivoDefectuoso& defecto) {
            // Never stored as something else, never read again at every start: kept aside, told.
            apartados << apartar_defectuoso(ruta, defecto);
            continue;
        } catch (const ErrorBrisolvek& error) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(error), "E");
            continue;
        }
        VentaArmada& venta = pendiente.venta;
        if (pendiente.afip) {
            if (!consultar) continue;
            // A credit note is named by its voucher: it has no sale for the clerk to recognise.
            const bool nota = es_nota_de_credito(*pendiente.afip);
            const Resolucion r = asentar_solicitud(ruta, pendiente);
            no_guardada(r, venta);
            if (r.decision == Decision::Guardada) {
                guardadas << venta.nro_referencia();
                notasGuardadas += nota;
                lineas << QStringLiteral("- ") + (nota ? QString() : descripcion(venta) + QStringLiteral(": ")) + texto_decision(r, *pendiente.afip);
            } else if (r.decision == Decision::NoRegistrada && !r.por_el_usuario) {
                notasNoRegistradas += nota;
                noRegistradas << QStringLiteral("- ") +
                                     (nota ? nombre_pedido(venta, *pendiente.afip)
                                           : descripcion(venta) + QStringLiteral(", comprobante ") + pendiente.afip->nombre()) +
                                     (r.carrito.isEmpty() ? QString() : QStringLiteral(". ") + r.carrito);
            } else if (r.decision == Decision::SinSaber) {
                notasSinRespuesta += nota;
                sinRespuesta << QStringLiteral("- ") + (nota ? nombre_pedido(venta, *pendiente.afip) : pendiente.afip->nombre()) + QStringLiteral(" (") +
                                    r.causa + QLatin1Char(')');
            }
            continue;
        }
        if (pendiente.imprimiendo) {
            // A ticket asked of another printer than the one configured now: the clerk says
            // whether the printer configured now is that one (then its number decides it, as
            // at a sale's press); otherwise it waits, named.
            const QString configurada = impresora_configurada();
            bool confirmada = false;
            if (de_otra_impresora(pendiente, configurada)) {
                const bool preguntable = puede_ser_la_misma(pendiente.dispositivo, configurada);
                if (!preguntar || !preguntable || !es_la_misma_impresora(ruta, pendiente, configurada)) {
                    ticketsSinSaber << QStringLiteral("- ") + ticket_de_otra_impresora(pendiente) + QStringLiteral(": ahora está configurada otra; ") +
                                           estado_ticket_de_otra(preguntable);
                    continue;
                }
                confirmada = true;
            }
            const VentaArmada antes = venta;
            const Resolucion r = asentar_ticket(ruta, pendiente);
            no_guardada(r, pendiente.venta);
            if (r.decision == Decision::NoRegistrada && confirmada)
                informar_ticket_no_impreso(descripcion(antes) + QStringLiteral(", ") + total_de(antes), r.carrito);
            if (r.decision == Decision::Guardada) {
                guardadas << pendiente.venta.nro_referencia();
                lineas << QStringLiteral("- ") + descripcion(pendiente.venta) +
                              QStringLiteral(" con el ticket que la impresora había impreso sin que se guardara la venta: comprobante ") +
                              ticket_guardado(pendiente.venta, r.numero) +
                              (r.letra.isEmpty() ? QString()
                                                 : QStringLiteral(" (la impresora lo imprimió con esa letra, no con la de la configuración del comercio)")) +
                              (r.carrito.isEmpty() ? QString() : QLatin1Char(' ') + r.carrito);
            } else if (r.decision == Decision::SinSaber) {
                ticketsSinSaber << QStringLiteral("- ") + descripcion(antes) + QStringLiteral(", ") + total_de(antes) + QStringLiteral(" (") + r.causa + QLatin1Char(')');
            }
            continue;
        }
        // A note whose file names no invoice is settled by the tax authority's record.
        if (nota_de_version_anterior(venta, false) && !consultar) continue;
        const Resolucion r = asentar_archivo(ruta, venta);
        no_guardada(r, venta);
        if (r.decision == Decision::Guardada) {
            guardadas << venta.nro_referencia();
            lineas << QStringLiteral("- ") + descripcion(venta);
        } else if (r.decision == Decision::SinSaber) {
            notasSinRespuesta += 1;
            sinRespuesta << QStringLiteral("- ") + nota_sin_comprobante_legible(venta) + QStringLiteral(" (") + r.causa + QLatin1Char(')');
        }
    }
    // What the tax authority holds of the credit notes settles what a file or an upgrade left
    // unknown: a stored note without its invoice, and a note whose file could not be read.
    NotasSegunAfip segun_afip;
    if (consultar && servicios_fiscales().FE_consultar_comprobante) {
        segun_afip += asentar_notas_sin_factura();
        if (!apartados.isEmpty()) segun_afip += asentar_notas_no_guardadas();
    }
    // The clerk chose to wait: the wait's end is told too.
    informar_ventas_pendientes(lineas, noRegistradas, preguntar ? sinRespuesta : QStringList(), preguntar ? ticketsSinSaber : QStringList(),
                               notasGuardadas, notasNoRegistradas, notasSinRespuesta);
    informar_no_guardadas(noGuardadas, notasNoGuardadas);
    informar_apartados(apartados, texto_notas_al_iniciar(segun_afip));
    if (apartados.isEmpty() && !segun_afip.vacio())
        informar(texto_notas_al_iniciar(segun_afip), segun_afip.sin_saber.isEmpty() ? Dialogos::Icono::Informacion : Dialogos::Icono::Exclamacion,
                 QStringLiteral("Nota de crédito electrónica"));
    return guardadas;
}

}  // namespace Facturacion
