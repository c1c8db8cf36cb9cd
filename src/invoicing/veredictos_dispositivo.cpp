#include "invoicing/veredictos_dispositivo.h"

#include <QDate>
#include <QEventLoop>
#include <QLocale>
#include <QMap>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/db_functions.h"
#include "core/ini.h"
#include "core/servicios_afip.h"
#include "invoicing/decision_comprobante.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/registro_impresora.h"
#include "invoicing/serie_impresora.h"
#include "invoicing/servicios_fiscales.h"

namespace Facturacion {
using namespace En_Vuelo;
namespace {

// The sale as the clerk is shown it beside a voucher: its reference, date, total and lines.
QString venta_para_usuario(const VentaArmada& venta) { return descripcion(venta) + QStringLiteral(", ") + detalle_venta(venta, true); }

// The clerk's answer about a voucher the device's answer leaves open (its number, CAE and
// due date already in `v`): issued or not as the clerk says, or still not known.
Veredicto segun_el_usuario(Veredicto v, DecisionCajero decision) {
    if (decision == DecisionCajero::MasTarde) {
        v.para_mas_tarde = true;
        return v;
    }
    v.por_el_usuario = true;
    v.estado = decision == DecisionCajero::EsEstaVenta ? Estado::Emitido : Estado::NoEmitido;
    if (v.estado == Estado::NoEmitido) v.causa = QStringLiteral("el usuario indicó que no es el comprobante de esta venta");
    return v;
}

void esperar_ms(int ms) {
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

constexpr int kConsultasDispositivo = 3;
constexpr int kPausaConsultaMs = 400;

// One question to the printer: its last number of the letter and kind, nullopt when it did
// not answer.
std::optional<QString> preguntar_ultimo(const QString& letra, bool nota_de_credito) {
    const Servicios_Fiscales& s = servicios_fiscales();
    if (s.consultar_ultimo_impresora) return s.consultar_ultimo_impresora(letra, nota_de_credito);
    // Points that cannot say they were not answered: what they say is taken as the answer.
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloTM900)
        return s.ultimo_comprobante_de_letra ? std::optional<QString>(s.ultimo_comprobante_de_letra(letra).trimmed()) : std::nullopt;
    return s.ultimo_comprobante_impresora ? std::optional<QString>(s.ultimo_comprobante_impresora().trimmed()) : std::nullopt;
}

// The reference of the stored sale that holds this CAE under another reference ("" when none).
QString otra_venta_con_cae(const QString& cae, const QString& referencia) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE FE_CAE_numero = ? AND IFNULL(nro_referencia, '') <> ?"),
        QStringLiteral("internal"), {cae, referencia});
    return filas.es_tabla() && filas.cantidad_filas() > 0 ? DB_Functions::texto_o_vacio(filas.valor(0, 0)) : QString();
}

// An amount as the service writes it (decimal point), in cents; nullopt when it is no number.
std::optional<qint64> centavos_afip(const QString& texto) {
    bool ok = false;
    const double valor = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return std::llround(valor * 100.0);
}

// The fields a voucher the tax authority holds differs in from the one asked, as the clerk
// reads them ("" when none).
QString diferencias(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& c) {
    QStringList lista;
    const auto ver = [&](const QString& nombre, const QString& pedido_v, const QString& afip_v) {
        if (pedido_v.trimmed() != afip_v.trimmed() && !pedido_v.isEmpty() && !afip_v.isEmpty())
            lista << nombre + QStringLiteral(": pedido ") + importe_afip_legible(pedido_v) + QStringLiteral(", en la AFIP ") +
                         importe_afip_legible(afip_v);
    };
    ver(QStringLiteral("neto"), pedido.imp_neto, c.imp_neto);
    ver(QStringLiteral("IVA"), pedido.imp_iva, c.imp_iva);
    const auto legibles = [](const QStringList& alicuotas) {
        QStringList lista;
        for (const QString& a : alicuotas) lista << alicuota_afip_legible(a);
        return lista.join(QStringLiteral("; "));
    };
    if (pedido.alicuotas != c.alicuotas && !pedido.alicuotas.isEmpty() && !c.alicuotas.isEmpty())
        lista << QStringLiteral("alícuotas de IVA: pedidas ") + legibles(pedido.alicuotas) + QStringLiteral(", en la AFIP ") + legibles(c.alicuotas);
    return lista.join(QStringLiteral("; "));
}

// Whether the service's voucher carries the same buyer's document, date and total as the
// one asked: then it is that voucher or one only the clerk can tell apart, never "not held".
bool mismo_documento_fecha_total(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& c) {
    ComprobanteSolicitado solo = pedido;
    ComprobanteConsultado otro = c;
    solo.imp_neto = otro.imp_neto = QStringLiteral("0");
    solo.imp_iva = otro.imp_iva = QString();
    solo.alicuotas.clear();
    otro.alicuotas.clear();
    return mismo_comprobante(solo, otro);
}

// A ticket's number as a count: 0 for none or no number.
qlonglong numero_de_ticket(const QString& texto) {
    bool entero = false;
    const qlonglong n = texto.trimmed().toLongLong(&entero);
    return entero ? n : 0;
}

// The point of sale configured now.
QString punto_de_venta_configurado() { return INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta")).trimmed(); }

// Whether a point of sale other than the sale's is configured now: that of a printer put in the
// place of the one that printed the sale's ticket.
bool otro_punto_de_venta(const Pendiente& p) {
    const QString configurado = punto_de_venta_configurado();
    return !configurado.isEmpty() && configurado.toLongLong() != columna(p.venta, "Puntoventa").toString().trimmed().toLongLong();
}

const QString kSiFueReemplazada = QStringLiteral(
    "; si la impresora fue reemplazada por una nueva, configure el punto de venta de la nueva en «Configuración Impresora Fiscal» y se le "
    "preguntará si la anterior imprimió este ticket");

// What the printer answered against what the sale's point of sale holds: the number `numero` for
// the ticket, and every number of its series there up to `guardado` (in the books, or only in the
// printers' record when the books went back).
QString informado_y_guardado(const Pendiente& p, qlonglong numero, qlonglong guardado) {
    const QString informado = QStringLiteral("la impresora fiscal informó el número ") + QString::number(numero) + QStringLiteral(" para el ticket (") +
                              serie_legible(p.letra) + QStringLiteral("), pero el punto de venta ") +
                              columna(p.venta, "Puntoventa").toString().trimmed();
    const qlonglong en_libros = mayor_guardado_de_serie(p.venta);
    if (en_libros >= guardado) return informado + QStringLiteral(" ya tiene guardados tickets de esa numeración hasta el ") + QString::number(guardado);
    return informado + QStringLiteral(" ya imprimió tickets de esa numeración hasta el ") + QString::number(guardado) +
           (en_libros > 0 ? QStringLiteral(" (las ventas guardadas llegan hasta el ") + QString::number(en_libros) + QLatin1Char(')')
                          : QStringLiteral(" (las ventas guardadas no tienen ninguno)"));
}

// Why the printer's number `numero` cannot be the ticket's in the books at the sale's point of
// sale ("" when it can): every number its series holds there is not below it. A ticket printed
// after those has a higher one; a number just at the top is an answer behind its time, one
// further back is most likely a new printer's, which starts its numbers again and is known in
// the books by a point of sale of its own.
QString numero_ya_pasado(const Pendiente& p, qlonglong numero) {
    const qlonglong guardado = Registro_Impresora::mayor_conocido_de_serie(p.venta);
    if (guardado <= 0 || numero > guardado) return QString();
    const QString informado = informado_y_guardado(p, numero, guardado);
    if (numero == guardado)
        return informado + QStringLiteral(": su respuesta está atrasada, o es una impresora nueva; si es una impresora nueva, configure su "
                                          "punto de venta en «Configuración Impresora Fiscal» y la venta se guardará con él");
    return informado + QStringLiteral(": ¿es una impresora nueva? configure su punto de venta en «Configuración Impresora Fiscal» y la venta "
                                      "se guardará con él");
}

// Keeps `numero`, an answer of the printer's number after the print that moved on from the one
// before it, when it is the highest so far: no later, lower answer is the ticket's number.
void anotar_respondido(Pendiente& p, const QString& numero) {
    const qlonglong n = numero_de_ticket(numero);
    if (n > numero_de_ticket(p.ultimo_impresora) && n > numero_de_ticket(p.numero_respondido)) p.numero_respondido = QString::number(n);
}

// A ticket the printer's number shows printed under `numero`: issued, unless its series holds
// that number already, or a stored sale holds that ticket. A number its series at the sale's
// point of sale has passed is stored under the point of sale configured now only when the
// printer answers it now (`ahora`), under that point of sale: a new printer's, set after it
// printed; a number kept from an earlier answer may be the printer's that is gone, and is never
// stored under another's. A point of sale configured now whose series has passed the number
// too is taken already (an earlier printer's): the sale waits, the clerk told so. A voucher is
// stored once: only the clerk, shown which sale holds it, releases this one or leaves it for later.
Veredicto emitido(Pendiente& p, const QString& numero, const QString& ahora);

// Below: a ticket of a printer put in another's place.
Veredicto de_una_impresora_reemplazada(Pendiente& p, Veredicto v, const QString& ahora);

Veredicto emitido(Pendiente& p, const QString& numero, const QString& ahora) {
    Veredicto v;
    v.numero = numero.trimmed();
    const qlonglong n = numero_de_ticket(numero);
    const QString pasado = numero_ya_pasado(p, n);
    if (!pasado.isEmpty()) {
        const QString configurado = punto_de_venta_configurado();
        const QString punto = columna(p.venta, "Puntoventa").toString();
        if (!otro_punto_de_venta(p)) {
            v.causa = pasado;
            return v;
        }
        if (!mismo_numero(ahora, numero)) {
            v.causa = QStringLiteral("la impresora fiscal había informado el número ") + v.numero + QStringLiteral(" para el ticket (") +
                      serie_legible(p.letra) + QStringLiteral("), que el punto de venta ") + punto.trimmed() +
                      QStringLiteral(" ya tiene guardado, y la impresora configurada ahora (punto de venta ") + configurado +
                      QStringLiteral(") no lo informa: ") +
                      (ahora.trimmed().isEmpty() ? QStringLiteral("no tiene ningún comprobante de esa numeración")
                                                 : QStringLiteral("su último comprobante es el ") + ahora.trimmed());
            // Below the number from before the print: not the printer that was asked.
            if (numero_de_ticket(ahora) < numero_de_ticket(p.ultimo_impresora) || (ahora.trimmed().isEmpty() && !mismo_numero(p.ultimo_impresora, QString())))
                return de_una_impresora_reemplazada(p, v, ahora);
            v.causa += QStringLiteral("; su respuesta puede estar atrasada, y la venta se guardará con el número que informe");
            return v;
        }
        if (const qlonglong tomado = Registro_Impresora::mayor_conocido_de_serie(p.venta, configurado); n <= tomado) {
            v.causa = informado_y_guardado(p, n, Registro_Impresora::mayor_conocido_de_serie(p.venta)) + QStringLiteral("; el punto de venta ") +
                      configurado +
                      QStringLiteral(" configurado ahora también los tiene, hasta el ") + QString::number(tomado) +
                      QStringLiteral(", de otra impresora: configure para la impresora nueva un punto de venta que ninguna otra haya usado, "
                                     "en «Configuración Impresora Fiscal», y la venta se guardará con él");
            return v;
        }
        v.punto_de_venta = configurado;
        registrar(QStringLiteral("El ticket ") + v.numero + QStringLiteral(" de la venta (") + descripcion(p.venta) +
                      QStringLiteral(") no puede ser del punto de venta ") + punto.trimmed() + QStringLiteral(" (") + pasado +
                      QStringLiteral("); se guarda con el punto de venta configurado ahora, ") + configurado,
                  "I");
    }
    if (const QString guardada = venta_guardada_con_ticket(p.venta, v.numero, v.punto_de_venta); !guardada.isEmpty()) {
        v.causa = QStringLiteral("la impresora fiscal informó como último comprobante de la ") + serie_legible(p.letra) + QStringLiteral(" el ") +
                  v.numero + QStringLiteral(", que ya tiene otra venta guardada");
        return segun_el_usuario(v, decidir_ticket_impresora(venta_para_usuario(p.venta), p.letra, p.ultimo_impresora, v.numero, v.causa, guardada));
    }
    v.estado = Estado::Emitido;
    return v;
}

// A printer's number never goes back: one below the number from before the print, or none after
// one, comes from another printer put in that one's place. Once the point of sale configured is
// another than the sale's (the new printer's), the printer that was asked is gone, and the clerk,
// with its paper at hand, says whether it printed the ticket; until then the ticket waits (`v`),
// the clerk told how to go on. The number the new printer answers now (`ahora`), kept for the
// ticket while its point of sale was not set, is that printer's own.
Veredicto de_una_impresora_reemplazada(Pendiente& p, Veredicto v, const QString& ahora) {
    if (!otro_punto_de_venta(p)) {
        v.causa += kSiFueReemplazada;
        return v;
    }
    if (mismo_numero(p.numero_respondido, ahora)) p.numero_respondido.clear();
    return decidir_ticket_de_otra_impresora(p, impresora_configurada());
}

}  // namespace

namespace En_Vuelo {

QString impresora_configurada() {
    const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo"));
    if (modelo != kModeloTM900 && modelo != QLatin1String("Epson") && modelo != QLatin1String("Hasar")) return QString();
    const Servicios_Fiscales& s = servicios_fiscales();
    const bool responde = s.consultar_ultimo_impresora || (modelo == kModeloTM900 ? bool(s.ultimo_comprobante_de_letra) : bool(s.ultimo_comprobante_impresora));
    return responde ? modelo + QLatin1Char('|') + INI_Functions::leer_parametro_ini(QStringLiteral("IF_Port")) : QString();
}

bool puede_ser_la_misma(const QString& antes, const QString& ahora) {
    if (antes.isEmpty() || ahora.isEmpty()) return false;
    const QString modelo_antes = antes.section(QLatin1Char('|'), 0, 0), modelo_ahora = ahora.section(QLatin1Char('|'), 0, 0);
    if (modelo_antes == modelo_ahora) return true;
    // The TM-T900FA numbers its tickets through Epson's library, apart from the simulated
    // printer's controls even when the library is the simulated one.
    const auto controles = [](const QString& modelo) { return modelo == QLatin1String("Epson") || modelo == QLatin1String("Hasar"); };
    return controles(modelo_antes) && controles(modelo_ahora);
}

bool modelo_sin_dispositivo(const QString& modelo) {
    return modelo != kModeloElectronico && modelo != kModeloTM900 && modelo != QLatin1String("Epson TM-U220AFII") &&
           modelo != QLatin1String("Epson") && modelo != QLatin1String("Hasar");
}

std::optional<QString> ultimo_de_impresora(const QString& letra, bool nota_de_credito) {
    for (int intento = 1;; ++intento) {
        if (auto numero = preguntar_ultimo(letra, nota_de_credito)) return numero->trimmed();
        if (intento == kConsultasDispositivo) return std::nullopt;
        espera_consulta_dispositivo()(kPausaConsultaMs * intento);
    }
}

bool mismo_numero(const QString& a, const QString& b) {
    const auto normal = [](const QString& t) { return t.trimmed() == QLatin1String("0") ? QString() : t.trimmed(); };
    return normal(a) == normal(b);
}

// A printer's number as a count: 0 for none.
static qlonglong numero_de(const QString& texto) { return mismo_numero(texto, QString()) ? 0 : texto.trimmed().toLongLong(); }

bool es_el_siguiente(const QString& ahora, const QString& antes) {
    bool ok_ahora = false, ok_antes = true;
    const qlonglong n = ahora.trimmed().toLongLong(&ok_ahora);
    const qlonglong previo = mismo_numero(antes, QString()) ? 0 : antes.trimmed().toLongLong(&ok_antes);
    return ok_ahora && ok_antes && previo < std::numeric_limits<qlonglong>::max() && n == previo + 1;
}

std::optional<QString> ultimo_tras_imprimir(const QString& letra, bool nota_de_credito, const QString& antes, bool hasta_que_se_mueva) {
    std::optional<QString> numero;
    for (int intento = 1;; ++intento) {
        numero = ultimo_de_impresora(letra, nota_de_credito);
        if (!numero) return std::nullopt;
        if (es_el_siguiente(*numero, antes)) {
            // The number from before the print may itself have been an answer behind its time, and
            // this one as well: asked once more, a higher one shows it, and decides instead.
            const auto otra = preguntar_ultimo(letra, nota_de_credito);
            if (!otra || numero_de(*otra) <= numero_de(*numero)) return numero;
            numero = otra->trimmed();
        } else if (mismo_numero(*numero, antes) && !hasta_que_se_mueva) {
            return numero;
        }
        // Behind the number from before the print, past the next one, or still that one after a
        // close that may have printed: maybe a stale answer.
        if (intento == kConsultasDispositivo) return numero;
        espera_consulta_dispositivo()(kPausaConsultaMs * intento);
    }
}

// Whether the ticket is the one the printer configured now printed while the point of sale of the
// sale was still configured (a new printer put in the old one's place, its own point of sale set
// after it printed): it answers now the next number after the one before the print, and the sale's
// point of sale holds that number already, so that the printer that was replaced cannot have
// printed it. An answer kept from before says nothing of which printer gave it.
bool de_la_configurada_ahora(const Pendiente& p, const QString& ahora) {
    return es_el_siguiente(ahora, p.ultimo_impresora) && !numero_ya_pasado(p, numero_de(ahora)).isEmpty();
}

Veredicto decidir_ticket(Pendiente& p) {
    Veredicto v;
    if (otra_letra(p)) {
        // The printer opened the ticket under another letter: that letter's number decides it,
        // from the one it had before the close; the number of the letter asked never shows it.
        Pendiente impreso = p;
        impreso.letra = p.letra_impresa;
        impreso.ultimo_impresora = p.ultimo_impresa;
        poner_columna(impreso.venta, "letra", p.letra_impresa);
        v = decidir_ticket(impreso);
        p.numero_respondido = impreso.numero_respondido;
        if (v.estado == Estado::Emitido) v.letra = p.letra_impresa;
        return v;
    }
    const bool informado = !p.numero_impreso.isEmpty() && p.letra_impresa == p.letra;
    const bool tras_cancelar = p.cancelado && !p.cerrado;
    // The close's own report of the ticket's number is an answer for it as well.
    if (p.cerrado && informado && es_el_siguiente(p.numero_impreso, p.ultimo_impresora)) anotar_respondido(p, p.numero_impreso);
    // After a close whose answer did not arrive or was an error, a number that has not moved is
    // asked again.
    const auto ahora = ultimo_tras_imprimir(p.letra, p.nota_de_credito, p.ultimo_impresora, p.cierre_sin_respuesta && !p.cerrado);
    if (ahora && p.sin_cierre && !p.cerrado) {
        // Only a close issues a ticket: a number that moved since the one before the print, which
        // was then behind its time, is no ticket of this sale.
        v.estado = Estado::NoEmitido;
        v.causa = QStringLiteral("no se le pidió cerrar el ticket") +
                  (mismo_numero(*ahora, p.ultimo_impresora) ? QString()
                                                            : QStringLiteral("; su último comprobante, el ") + (ahora->isEmpty() ? QStringLiteral("0") : *ahora) +
                                                                  QStringLiteral(", no es de esta venta"));
        return v;
    }
    // Once the point of sale configured is another than the sale's, the printer configured now
    // says nothing about a ticket another printer was asked: the clerk decides with that one's paper.
    if (ahora && otro_punto_de_venta(p) && !de_la_configurada_ahora(p, *ahora)) {
        v.causa = QStringLiteral("la impresora fiscal configurada ahora (punto de venta ") + punto_de_venta_configurado() +
                  QStringLiteral(") no es la que imprimió el ticket");
        return de_una_impresora_reemplazada(p, v, *ahora);
    }
    // The printer answered a higher number after the print before (at its close, at an earlier
    // press, before midnight, before a restore): a lower answer now is behind its time, never the
    // ticket's. The next number after the one before the print, answered then, is the ticket's.
    if (ahora && !p.numero_respondido.isEmpty() && numero_de_ticket(*ahora) < numero_de_ticket(p.numero_respondido)) {
        if (!tras_cancelar && es_el_siguiente(p.numero_respondido, p.ultimo_impresora)) return emitido(p, p.numero_respondido, *ahora);
        v.causa = QStringLiteral("la impresora fiscal informó como último comprobante de la ") + serie_legible(p.letra) + QStringLiteral(" el ") +
                  (ahora->isEmpty() ? QStringLiteral("0") : *ahora) + QStringLiteral(", pero para este ticket ya había informado el ") +
                  p.numero_respondido + QStringLiteral(": su respuesta está atrasada");
        // Behind the number from before the print, or with the point of sale of a printer in its
        // place configured: the printer that answered for the ticket is gone.
        if (numero_de_ticket(*ahora) < numero_de_ticket(p.ultimo_impresora) || otro_punto_de_venta(p)) return de_una_impresora_reemplazada(p, v, *ahora);
        return v;
    }
    // Once a printer in the sale's printer's place has its point of sale set, a number of its own
    // past the next one answers nothing about the ticket, which its next one may still be (printed
    // there before its point of sale was set).
    if (ahora && !tras_cancelar && !(otro_punto_de_venta(p) && !es_el_siguiente(*ahora, p.ultimo_impresora))) anotar_respondido(p, *ahora);
    if (!ahora) {
        v.causa = QStringLiteral("la impresora fiscal no informó su último comprobante");
        return v;
    }
    // A printer's number never goes back to none: an empty answer after one is no answer.
    if (ahora->isEmpty() && !mismo_numero(*ahora, p.ultimo_impresora)) {
        v.causa = QStringLiteral("la impresora fiscal no informó su último comprobante");
        return de_una_impresora_reemplazada(p, v, *ahora);
    }
    if (mismo_numero(*ahora, p.ultimo_impresora)) {
        if (p.cerrado && informado && es_el_siguiente(p.numero_impreso, p.ultimo_impresora)) {
            // The close reported the ticket's own number; an answer still giving the number from
            // before the print is behind it, and a ticket printed after that one never has it.
            return emitido(p, p.numero_impreso, *ahora);
        }
        if (p.cerrado || (p.cierre_sin_respuesta && !tras_cancelar)) {
            // It said it closed the ticket, or its answer to the close did not arrive or was an
            // error, and its number did not move: only the clerk, shown both numbers, can tell.
            const QString cierre = p.cerrado ? QStringLiteral("la impresora fiscal dijo que cerró el ticket pero ")
                                             : QStringLiteral("la impresora fiscal no confirmó que cerró el ticket (no respondió al pedido de "
                                                              "cerrarlo, o respondió con un error) y ");
            v.causa = mismo_numero(*ahora, QString()) ? cierre + QStringLiteral("no tiene ningún comprobante de la letra ") + p.letra
                                                      : cierre + QStringLiteral("su último comprobante sigue siendo el ") + *ahora;
            v.numero = *ahora;
            const DecisionCajero decision = decidir_ticket_impresora(venta_para_usuario(p.venta), p.letra, p.ultimo_impresora, *ahora, v.causa,
                                                                     venta_guardada_con_ticket(p.venta, *ahora));
            if (decision == DecisionCajero::NoEsEstaVenta) {
                // Before the record goes on the clerk's word, the printer once more: its answer
                // may have caught up with the ticket it said it closed, which is then this sale's.
                if (const auto despues = ultimo_de_impresora(p.letra, p.nota_de_credito); despues && es_el_siguiente(*despues, p.ultimo_impresora)) {
                    registrar(QStringLiteral("La impresora fiscal informó el ticket ") + *despues + QStringLiteral(" de la venta (") + descripcion(p.venta) +
                                  QStringLiteral(") después de que el usuario indicara que no era de esta venta: se guarda con ese número"),
                              "I");
                    return emitido(p, *despues, *despues);
                }
            }
            return segun_el_usuario(v, decision);
        }
        v.estado = Estado::NoEmitido;
        v.causa = p.ultimo_impresora.isEmpty() ? QStringLiteral("todavía no imprimió ningún comprobante")
                                               : QStringLiteral("su último comprobante sigue siendo el ") + *ahora;
        return v;
    }
    if (p.cancelado && !p.cerrado) {
        // The number moved after a voucher the program cancelled: that cancel, not a ticket.
        v.estado = Estado::NoEmitido;
        v.causa = QStringLiteral("el programa canceló el comprobante en curso; el número ") + *ahora + QStringLiteral(" no es un ticket de esta venta");
        return v;
    }
    if (!es_el_siguiente(*ahora, p.ultimo_impresora)) {
        // The close reported this ticket's own number and the printer's last is still that one:
        // the number from before the print was the one behind.
        if (p.cerrado && informado && mismo_numero(*ahora, p.numero_impreso)) return emitido(p, p.numero_impreso, *ahora);
        // Only the next number of the letter is this ticket's: one that went back, or moved
        // by more than one, answers nothing about it.
        v.causa = QStringLiteral("la impresora fiscal informó como último comprobante de la letra ") + p.letra + QStringLiteral(" el ") + *ahora +
                  (mismo_numero(p.ultimo_impresora, QString())
                       ? QStringLiteral(", que no es el primero de la letra")
                       : QStringLiteral(", que no es el siguiente al ") + p.ultimo_impresora.trimmed() + QStringLiteral(" que tenía antes de imprimir"));
        if (numero_de(*ahora) < numero_de(p.ultimo_impresora) || otro_punto_de_venta(p)) return de_una_impresora_reemplazada(p, v, *ahora);
        // A number its series at this point of sale has passed is no ticket printed now.
        if (const QString pasado = numero_ya_pasado(p, numero_de(*ahora)); !pasado.isEmpty()) {
            v.causa += QStringLiteral("; ") + pasado;
            v.numero = *ahora;  // told, though not this ticket's: the box never says it was not
            return v;
        }
        // Past the next one: the pending sale blocks the printer, whose number will not move
        // again by itself, so the clerk, shown both numbers, decides; a new printer's number says
        // nothing about the ticket, which the clerk is told how to decide then.
        v.numero = *ahora;
        v.causa += kSiFueReemplazada;
        return segun_el_usuario(v, decidir_ticket_impresora(venta_para_usuario(p.venta), p.letra, p.ultimo_impresora, *ahora, v.causa,
                                                            venta_guardada_con_ticket(p.venta, *ahora)));
    }
    return emitido(p, *ahora, *ahora);
}

Veredicto decidir_ticket_de_otra_impresora(Pendiente& p, const QString& configurada) {
    Veredicto v;
    const QString modelo = p.dispositivo.section(QLatin1Char('|'), 0, 0);
    const QString letra = letra_del_ticket(p);
    const QString punto = columna(p.venta, "Puntoventa").toString().trimmed();
    VentaArmada venta = p.venta;
    poner_columna(venta, "letra", letra);
    // Its number had that printer printed it: the one it answered for it, else the next after the
    // one before the print (nothing else printed there while it waited). An answer its point of
    // sale holds already was behind its time, as was the number before the print then: the next
    // after every ticket of that printer in the books, or in the printers' record when a restore
    // took some back from the books.
    const qlonglong mayor = Registro_Impresora::mayor_conocido_de_serie(venta, QString(), modelo);
    const qlonglong respondido = numero_de_ticket(p.numero_respondido);
    const QString numero = respondido > mayor ? QString::number(respondido)
                                              : QString::number(std::max(numero_de_ticket(ultimo_del_ticket(p)), mayor) + 1);
    // The number its series holds at that point of sale already, as that model numbers it.
    const QString guardada = venta_guardada_con_ticket(venta, numero);
    v.numero = numero;
    if (otra_letra(p)) v.letra = letra;
    // A printer replaced by another of its model on its port is told apart by its point of sale.
    QString aquella = impresora_legible(p.dispositivo), ahora = impresora_legible(configurada);
    if (aquella == ahora) {
        aquella += QStringLiteral(" del punto de venta ") + punto;
        ahora += QStringLiteral(" del punto de venta ") + punto_de_venta_configurado();
    }
    v.causa = QStringLiteral("el ticket quedó sin decidir en la impresora fiscal ") + aquella + QStringLiteral(", que ya no es la configurada");
    const DecisionCajero decision =
        preguntar_ticket_de_otra_impresora(venta_para_usuario(p.venta), letra, respondido > mayor ? ultimo_del_ticket(p) : QString::number(numero.toLongLong() - 1), aquella, ahora,
                                         letra + QLatin1Char(' ') + numero + QStringLiteral(" del punto de venta ") + punto, guardada, p.de_la_ventana,
                                         aquella.startsWith(impresora_legible(configurada)));
    v = segun_el_usuario(v, decision);
    if (v.estado == Estado::NoEmitido) v.causa = QStringLiteral("el usuario indicó que aquella impresora no imprimió el ticket de esta venta");
    return v;
}

Veredicto decidir_afip(const Pendiente& p) {
    Veredicto v;
    const ComprobanteSolicitado& pedido = *p.afip;
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    if (!consultar) {
        v.causa = QStringLiteral("la consulta a la AFIP no está disponible");
        return v;
    }
    // Only the environment it was asked of holds it: the other one numbers its own vouchers
    // apart, and its answer would be of another voucher or of none.
    if (pedido.homologacion == Internet_functions::modo_produccion()) {
        v.causa = pedido.homologacion ? QStringLiteral("se pidió al ambiente de Homologación y el modo de operación es Producción; se decide al "
                                                       "volver a Homologación")
                                      : QStringLiteral("se pidió al ambiente de Producción y el modo de operación es Homologación; se decide al "
                                                       "volver a Producción");
        return v;
    }
    const ComprobanteConsultado c = consultar(pedido.punto_de_venta, pedido.tipo, pedido.numero.toLongLong());
    using EstadoAfip = ComprobanteConsultado::Estado;
    if (c.estado == EstadoAfip::SinRespuesta) {
        v.causa = c.causa;
        return v;
    }
    if (c.estado == EstadoAfip::Inexistente) {
        v.estado = Estado::NoEmitido;
        v.causa = c.causa;
        return v;
    }
    const bool mismo = mismo_comprobante(pedido, c);
    if (mismo || mismo_documento_fecha_total(pedido, c)) {
        // A voucher like this one may still be another sale's: one stored under another
        // reference with that CAE took the number, so this request was never authorised.
        if (const QString otra = otra_venta_con_cae(c.cae, p.venta.nro_referencia()); !otra.isEmpty()) {
            v.estado = Estado::NoEmitido;
            v.causa = QStringLiteral("ese número es el de otra venta ya guardada (referencia ") + otra + QLatin1Char(')');
            return v;
        }
        v.numero = pedido.numero;
        v.cae = c.cae;
        v.vencimiento = c.vencimiento;
        // The sale is stored as the voucher the service holds, whatever split it had asked.
        v.neto_afip = centavos_afip(c.imp_neto);
        v.iva_afip = centavos_afip(c.imp_iva);
        v.alicuotas_afip = c.alicuotas;
        v.acredita = factura_asociada(c);
        const QString guardada = venta_guardada_con_comprobante(p.venta, pedido);
        if (mismo && guardada.isEmpty()) {
            v.estado = Estado::Emitido;
            return v;
        }
        if (mismo) {
            // A voucher is stored once: the sale that holds its number keeps it.
            v.causa = QStringLiteral("la AFIP tiene ese comprobante con los datos pedidos, pero su número ya está guardado");
            return segun_el_usuario(v, decidir_comprobante_afip(venta_para_usuario(p.venta), columna(p.venta, "letra").toString(), pedido, c, v.causa,
                                                                guardada));
        }
        // The same document, date and total with other VAT amounts: only the clerk, shown the
        // request beside the record, can tell.
        v.causa = QStringLiteral("la AFIP tiene ese comprobante con el mismo documento, fecha y total, pero con otros valores: ") + diferencias(pedido, c) +
                  QStringLiteral("; revíselo en el control de la AFIP");
        return segun_el_usuario(v, decidir_comprobante_afip(venta_para_usuario(p.venta), columna(p.venta, "letra").toString(), pedido, c, v.causa,
                                                            guardada));
    }
    v.estado = Estado::NoEmitido;
    v.causa = QStringLiteral("la AFIP tiene ese número con otros datos (total ") + c.imp_total + QStringLiteral(", neto ") + c.imp_neto +
              QStringLiteral(", documento ") + c.doc_tipo + QLatin1Char(' ') + c.doc_nro + QStringLiteral(", fecha ") + c.fecha + QLatin1Char(')');
    return v;
}

ClaveComprobante factura_asociada(const ComprobanteConsultado& c) {
    // The service's codes of an invoice by letter.
    static const QMap<qint64, QString> facturas = {{1, QStringLiteral("A")}, {6, QStringLiteral("B")}, {11, QStringLiteral("C")}};
    const QString letra = facturas.value(c.asociado_tipo.trimmed().toLongLong());
    if (letra.isEmpty() || c.asociado_numero.trimmed().toLongLong() <= 0) return {};
    return {letra, c.asociado_punto.trimmed(), c.asociado_numero.trimmed(), QString()};
}

ClaveComprobante acreditada_segun_afip(const VentaArmada& nota, QString& causa) {
    static const QMap<QString, QString> codigos = {{QStringLiteral("A"), QStringLiteral("003")}, {QStringLiteral("B"), QStringLiteral("008")},
                                                  {QStringLiteral("C"), QStringLiteral("013")}};
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    const QString codigo = codigos.value(columna(nota, "letra").toString().trimmed().toUpper());
    const qint64 numero = columna(nota, "FE_CAE_ID").toString().trimmed().toLongLong();
    if (!consultar || codigo.isEmpty() || numero <= 0) {
        causa = QStringLiteral("la nota no tiene un comprobante de la AFIP por el que consultarla");
        return {};
    }
    const ComprobanteConsultado c = consultar(columna(nota, "Puntoventa").toString().trimmed(), codigo, numero);
    if (c.estado == ComprobanteConsultado::Estado::SinRespuesta) {
        causa = c.causa;
        return {};
    }
    // Another voucher's record under that number says nothing of this note.
    if (c.estado != ComprobanteConsultado::Estado::Autorizado || c.cae.trimmed() != nota.cae().trimmed()) {
        causa = QStringLiteral("la AFIP no tiene esa nota de crédito con su CAE");
        return {};
    }
    const ClaveComprobante clave = factura_asociada(c);
    if (!clave.valida()) causa = QStringLiteral("la AFIP no dice qué factura acredita");
    return clave;
}

}  // namespace En_Vuelo

std::function<void(int)>& espera_consulta_dispositivo() {
    static std::function<void(int)> espera = esperar_ms;
    return espera;
}

bool mismo_comprobante(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& consultado) {
    const auto centavos = centavos_afip;
    const auto numero = [](const QString& texto) { return texto.trimmed().toLongLong(); };
    const auto igual = [&](const QString& a, const QString& b) {
        const auto x = centavos(a), y = centavos(b);
        return x && y && *x == *y;
    };
    if (!igual(pedido.imp_total, consultado.imp_total) || !igual(pedido.imp_neto, consultado.imp_neto)) return false;
    if (!pedido.imp_iva.isEmpty() && !consultado.imp_iva.isEmpty() && !igual(pedido.imp_iva, consultado.imp_iva)) return false;
    if (pedido.doc_tipo.trimmed() != consultado.doc_tipo.trimmed() || numero(pedido.doc_nro) != numero(consultado.doc_nro)) return false;
    if (!pedido.fecha.isEmpty() && !consultado.fecha.isEmpty() && pedido.fecha.trimmed() != consultado.fecha.trimmed()) return false;
    if (pedido.alicuotas.isEmpty() || consultado.alicuotas.isEmpty()) return true;
    // Base and VAT of each rate, in cents, whatever order the blocks come in.
    const auto por_tasa = [&](const QStringList& alicuotas) {
        QMap<qint64, QPair<std::optional<qint64>, std::optional<qint64>>> mapa;
        for (const QString& a : alicuotas) mapa[numero(a.section(QLatin1Char('|'), 0, 0))] = {centavos(a.section(QLatin1Char('|'), 1, 1)), centavos(a.section(QLatin1Char('|'), 2, 2))};
        return mapa;
    };
    return por_tasa(pedido.alicuotas) == por_tasa(consultado.alicuotas);
}

}  // namespace Facturacion
