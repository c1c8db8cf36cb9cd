// Closing the receipt, per model.
#include "core/decimales.h"
#include "core/indicadores.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "fiscal/comprobante_tm900.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "invoicing/mensajes_retenidos.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_epson.h"
#include "platform/control_hasar.h"

namespace Impresora_Fiscal {
namespace {

constexpr qint32 kLargoBuffer = 200;
const QString kRayaTicket = QString(36, QLatin1Char('-'));

QString texto_punto(double valor) { return General_Functions::punto_decimal(Numeros::texto_numero(valor)); }

QString sin_nulos(const QByteArray& buffer) { return QString::fromLatin1(QByteArray(buffer).replace('\0', QByteArray())); }

struct Tarjeta {
    QString nombre;  // "credito" / "debito"
    qint32 codigo;
    double monto;
};

// Registers one card payment when its amount is above 0; false when the library refused it.
bool cargar_pago(BibliotecaEpsonFiscal& b, const Tarjeta& t, qint32& codigo) {
    log_P(QStringLiteral("Epson TM-T900FA - me fijo si tengo que poner el pago con tarjeta de ") + t.nombre + QStringLiteral(": ") +
          Numeros::texto_numero(t.monto));
    if (!(t.monto > 0)) {
        log_P(QStringLiteral("Epson TM-T900FA - No tengo que poner el pago con tarjeta de ") + t.nombre + QStringLiteral(": ") +
              Numeros::texto_numero(t.monto));
        return true;
    }
    const QString monto = con_ceros(t.monto, 9, 2);
    log_P(QStringLiteral("Epson TM-T900FA - Intento agregar un pago con tarjeta ") + t.nombre + QStringLiteral(" de ") + monto);
    codigo = b.CargarPago(kIdModificador, t.codigo, 1, ansi(texto_punto(t.monto)), QByteArray(), QByteArray(), QByteArray(), QByteArray());
    if (codigo == 0) {
        log_P(QStringLiteral("Epson TM-T900FA - se agrego un pago con tarjeta ") + t.nombre + QStringLiteral(" de ") + monto);
        return true;
    }
    log_P(QStringLiteral("Epson TM-T900FA - Error al agregar el pago con tarjeta ") + t.nombre + QStringLiteral(" (en funcion IF_CLOSE)"));
    return false;
}

// The type of the voucher about to be closed, as the printer reports it: the AFIP code of the
// voucher it opened, whatever the program asked. Asked a few times with a short pause between;
// nullopt when it never told a type it prints: the letter of the ticket is then not known, and
// a voucher closed without it could print under a letter whose number nobody asks.
std::optional<qint32> leer_tipo(BibliotecaEpsonFiscal& b, qint32& codigo) {
    constexpr int kConsultas = 3;
    constexpr int kPausaMs = 400;
    for (int intento = 1;; ++intento) {
        log_P(QStringLiteral("Epson TM-T900FA - Intento recuperar el numero de comprobante"));
        QByteArray buffer(kLargoBuffer, '\0');
        qint32 r = -1;
        capturar([&] { r = b.ConsultarTipoComprobanteActual(buffer, kLargoBuffer); });
        if (r == 0) {
            if (const auto tipo = tipo_informado_TM900(sin_nulos(buffer))) {
                codigo = 0;
                log_P(QStringLiteral("Epson TM-T900FA - se pudo recuperar el tipo de comprobante: '") + sin_nulos(buffer) +
                      QStringLiteral("' Con esto intento recuperar el numero de comprobante..."));
                return tipo;
            }
        } else if (r != -1) {
            codigo = r;
        }
        if (intento == kConsultas) {
            log_P(QStringLiteral("Epson TM-T900FA - NO se pudo recuperar el tipo de comprobante: no se cierra el comprobante"));
            return std::nullopt;
        }
        Facturacion::espera_consulta_dispositivo()(kPausaMs * intento);
    }
}

// The type whose last number is this ticket's: the one the printer opened when it is another
// Tique Factura than the one asked (the printer chose another letter), else the one asked.
qint32 tipo_impreso(const std::optional<qint32>& informado, qint32 pedido) {
    if (!informado || *informado == pedido || letra_tipo_TM900(*informado).isEmpty() || letra_tipo_TM900(pedido).isEmpty()) return pedido;
    capturar([&] {
        log_P(QStringLiteral("Epson TM-T900FA - la impresora abrio el comprobante como tipo ") + QString::number(*informado) +
              QStringLiteral(", no como el tipo ") + QString::number(pedido) + QStringLiteral(" que se le pidio"));
    });
    return *informado;
}

// Before the close of a voucher the printer opened under another letter than asked: the ticket
// in flight takes that letter, with the printer's last number of it before this close. False
// when the number was not told or could not be noted: that voucher is then not closed.
bool anotar_otra_letra(BibliotecaEpsonFiscal& b, qint32 tipo) {
    QString antes;
    qint32 r = -1;
    capturar([&] { r = consultar_ultimo_TM900(b, tipo, antes); });
    bool anotada = false;
    if (r == 0 && !antes.isEmpty()) capturar([&] { anotada = Facturacion::antes_de_cerrar_otra_letra(letra_tipo_TM900(tipo), antes); });
    if (!anotada)
        capturar([&] {
            log_P(QStringLiteral("Epson TM-T900FA - no se pudo anotar el ultimo comprobante de tipo ") + QString::number(tipo) +
                  QStringLiteral(": no se cierra el comprobante"));
        });
    return anotada;
}

// The printer's number of the voucher just closed: the last one closed of its AFIP type, kept
// in the state and told, with the letter of that type, to the ticket in flight. Runs once the
// ticket exists, so nothing here may fail the close: errors of the query and of the log are
// only logged where the log can take them.
void leer_numero(BibliotecaEpsonFiscal& b, qint32 tipo) {
    QString numero;
    qint32 r = -1;
    capturar([&] { r = consultar_ultimo_TM900(b, tipo, numero); });
    if (r == 0 && !numero.isEmpty()) {
        estado().IF_numero_comprobante = numero;
        // The ticket in flight takes the letter the printer gave it: its own type's.
        const QString letra = letra_tipo_TM900(tipo);
        capturar([&] { Facturacion::ticket_cerrado(letra.isEmpty() ? estado().IF_letra_comprobante : letra, numero); });
        capturar([&] {
            log_P(QStringLiteral("Epson TM-T900FA - se pudo recuperar el numero de comprobante: '") + numero + QStringLiteral("'."));
        });
        return;
    }
    capturar([] {
        log_P(QStringLiteral("Epson TM-T900FA - NO se pudo recuperar el numero de comprobante, igual sigo para adelante..."));
    });
}

}  // namespace

bool IF_Close(const QString& letra_comprobante, const QString& total_mostrado, const QString& texto_cierre, bool nota_de_credito, double pago_credito,
              double pago_debito) {
    General_Functions::icono_estado(kOcupada);
    Estado& e = estado();
    bool resultado = false;
    bool rechazado = false;
    // The printer closed the receipt: the ticket exists, and nothing after it is a failure.
    bool cerrado = false;
    // The receipt the library may hold open after a refusal is cancelled, never printed.
    bool cancelar = false;
    bool cierre_rechazado = false;  // the Epson control answered the close with false
    // The close was asked and its answer was not a plain success (none arrived, a port's code, a
    // refusal, an error raised): the printer may have printed the ticket all the same, so the
    // ticket in flight is decided by a number that moves, never dropped on that answer.
    bool cierre_sin_respuesta = false;
    qint32 codigo = 0;
    const QString m = modelo();

    const auto falla = capturar([&] {
        if (m == kModeloEpson) {
            QString pie = General_Functions::texto_impresora_fiscal(Configuracion_Fiscal::leer(Configuracion_Fiscal::kMensaje), 20);
            if (pie.isEmpty()) pie = kMarcaVacio;
            Facturacion::MensajesRetenidos::anotar_cierre();
            cierre_sin_respuesta = true;
            resultado = control_epson().CerrarComprobante(nota_de_credito ? QStringLiteral("M") : QStringLiteral("T"),
                                                          General_Functions::texto_impresora_fiscal(texto_cierre + QLatin1Char(' '), 20), pie);
            // A close the control refused is a failure the clerk reads, once; the ticket may
            // still have printed.
            cierre_sin_respuesta = !resultado;
            cierre_rechazado = !resultado;
            rechazado = !resultado;
        } else if (m == kModeloHasar) {
            // Only a close the control took is a printed receipt.
            Facturacion::MensajesRetenidos::anotar_cierre();
            cierre_sin_respuesta = true;
            control_hasar().CerrarComprobante();
            cierre_sin_respuesta = false;
            resultado = cerrado = true;
        } else if (m == kModeloTM900) {
            log_P(QStringLiteral("Epson TM-T900FA - Intento cerrar un ticket (en funcion IF_CLOSE)"));
            if (e.IF_ticket_abierto == kNo) {
                log_P(QStringLiteral("Epson TM-T900FA - se intento cerrar un ticket y el ticket no esta abierto (en funcion IF_CLOSE)"));
                rechazado = true;
                return;
            }
            if (e.IF_conectado != kSi) {
                log_P(QStringLiteral("Epson TM-T900FA - se intento cerrar un ticket y la impresora no esta conectada (en funcion "
                                     "IF_CLOSE)"));
                rechazado = true;
                return;
            }
            BibliotecaEpsonFiscal& b = biblioteca();
            cancelar = true;
            if (!cargar_pago(b, {QStringLiteral("credito"), 20, pago_credito}, codigo) ||
                !cargar_pago(b, {QStringLiteral("debito"), 21, pago_debito}, codigo)) {
                rechazado = true;
                return;
            }
            const auto informado = leer_tipo(b, codigo);
            if (!informado) {
                rechazado = true;
                return;
            }
            const qint32 tipo = tipo_impreso(informado, e.IF_tipo_comprobante);
            if (tipo != e.IF_tipo_comprobante && !anotar_otra_letra(b, tipo)) {
                rechazado = true;
                return;
            }
            log_I(QStringLiteral("Establece una cola de factura con el numero 147 de area de defensa al consumidor."));
            if (letra_comprobante != QLatin1String("A")) {
                const QStringList lineas = {kRayaTicket,
                                            QStringLiteral("Regimen de Transparencia Fiscal al"),
                                            QStringLiteral("Consumidor (Ley 27.743)"),
                                            QStringLiteral("IVA Contenido:") + con_ceros(e.FE_importe_IVA, 1, 2),
                                            kRayaTicket,
                                            QStringLiteral("147 TELEFONO GRATUITO CABA"),
                                            QStringLiteral("AREA DE DEFENSA Y PROT AL CONSUMIDOR")};
                for (int i = 0; i < lineas.size(); ++i) capturar([&] { b.EstablecerCola(i + 1, ansi(lineas[i])); });
            }
            log_P(QStringLiteral("Epson TM-T900FA - Intento cerrar el ticket (en funcion IF_Close)"));
            // An error raised by the close itself fails the close: the voucher may still be open.
            Facturacion::MensajesRetenidos::anotar_cierre();
            cierre_sin_respuesta = true;
            codigo = b.CerrarComprobante();
            cierre_sin_respuesta = codigo != 0;
            if (codigo != 0) {
                rechazado = true;
                return;
            }
            cerrado = resultado = true;
            cancelar = false;
            e.IF_ticket_abierto = kNo;
            capturar([] { log_P(QStringLiteral("Epson TM-T900FA - se cerro el ticket (en funcion IF_Close)")); });
            // "Último" is the last voucher closed: asked now, it is this ticket's number.
            leer_numero(b, tipo);
        } else if (m == kModeloFE) {
            if (Factura_Electronica::FE_cerrar_comprobante(total_mostrado)) {
                e.IF_ticket_abierto = kNo;
                resultado = true;
            } else {
                rechazado = true;
            }
        }
    });

    if ((falla || rechazado) && !cerrado) {
        // Told before any cancel: the ticket in flight is then decided by a number that moves,
        // and no cancel is made on the word of a number that has not moved.
        if (cierre_sin_respuesta) capturar([] { Facturacion::cierre_sin_respuesta(); });
        MarcoError marco;
        marco.codigo = QStringLiteral("CLO001");
        marco.mensaje = cierre_rechazado ? QStringLiteral("ERR CLO001: La impresora fiscal no cerró el ticket. No se guardó la venta; "
                                                          "el carrito queda como estaba.")
                                         : QStringLiteral("ERR CLO001: Se produjo un error de conexión. Intente nuevamente.");
        // Electronic invoicing has shown the tax authority's own answer: no printer box after it.
        marco.caja = falla.has_value() || m != kModeloFE;
        marco.codigo_biblioteca = codigo;
        marco.linea_ticket_abierto = true;
        marco.detalle << QStringLiteral("    id Modificador     : ") + QString::number(kIdModificador)
                      << QStringLiteral("    pago T. Credito    : ") + texto_punto(pago_credito)
                      << QStringLiteral("    pago T. Debito     : ") + texto_punto(pago_debito);
        marco.limpieza = [cancelar](BibliotecaEpsonFiscal& b, const QString&) {
            if (cancelar) cancelar_comprobante(b);
            capturar([&] { b.Desconectar(); });
            estado().IF_conectado = kNo;
        };
        marco.reinicio = [] { estado().IF_conectado = kNo; };
        // A receipt a control did not close is cancelled: a retry must not print this cart with
        // the next. The Epson control's refusal is its false; an error it raised leaves unknown
        // whether the ticket printed, and the next open cancels whatever it left open.
        if (m == kModeloHasar || cierre_rechazado) cancelar_comprobante_control(m);
        return marco_error(marco, falla.value_or(Falla{}));
    }
    General_Functions::icono_estado(kLista);
    const auto fin = [] { log_P(QStringLiteral("FACTURA - Fin")); };
    // A printed ticket is a closed receipt whatever the log can take.
    if (cerrado) capturar(fin);
    else fin();
    return resultado;
}

}  // namespace Impresora_Fiscal
