/*
 * Runs the steps of a fiscal operation, turns the errors they raise into Falla values, and ends a
 * failed operation in one shared sequence. capturar is the base of the rest: the cancels use it so
 * that neither the printer nor the log can stop them, and marco_error uses it around the library
 * query, the detail log and the clean-up. marco_error receives the operation's own part as a
 * MarcoError and the error as a Falla, then goes through description, box, log, clean-up, resets
 * and indicator in that order. The cancels also tell the sale in progress before and after they
 * reach the printer.
 */
#include "fiscal/marco_error_fiscal.h"

#include "core/ansi.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/texto.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "invoicing/mensajes_retenidos.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_epson.h"
#include "platform/control_hasar.h"
#include "platform/dialogos.h"
#include "platform/error_dispositivo.h"

namespace Impresora_Fiscal {
namespace {

const QString kTituloError = QStringLiteral("Error en la conexión con la Impresora Fiscal");
const QString kTituloRechazo = QStringLiteral("Error de la Impresora Fiscal");

// Serves both as the size of the buffer and as the limit passed to the library, so the two cannot
// drift apart.
constexpr qint32 kLargoDescripcion = 200;

}  // namespace

// Masks off the low byte and compares the rest: 0x0100000A gives 0x01000000 and is a port code,
// 0x05000003 gives 0x05000000 and is not. The cast to unsigned keeps the mask well defined for
// negative codes.
bool es_codigo_de_puerto(qint32 codigo) { return (static_cast<quint32>(codigo) & 0xFFFFFF00u) == 0x01000000u; }

// Only the two error types below are turned into a Falla; an exception of another type goes
// through to the caller.
std::optional<Falla> capturar(const std::function<void()>& paso) {
    try {
        paso();
    } catch (const ErrorBrisolvek& e) {
        // The fourth value is dispositivo and the fifth del_log. The dynamic_cast picks out the
        // log's own error type, which marco_error words differently from a printer's fault.
        return Falla{e.numero(), e.descripcion(), e.origen(), false, dynamic_cast<const General_Functions::ErrorLog*>(&e) != nullptr};
    } catch (const ErrorDispositivo& e) {
        return Falla{e.numero(), e.descripcion(), e.origen(), true};
    }
    return std::nullopt;
}

// The new error carries only number, description and origin. A capturar further out therefore sees
// dispositivo and del_log as false, whatever raised the first error.
void pasar_error(const std::function<void()>& paso) {
    if (const auto falla = capturar(paso)) throw ErrorBrisolvek(falla->numero, falla->descripcion, falla->origen);
}

QString mensaje_con_codigo(const QString& codigo_marco, qint32 codigo, const QString& descripcion) {
    // The cast to unsigned makes a negative code print as its eight hexadecimal digits instead of
    // a minus sign. toUpper applies to the digits alone, so the prefix stays a lowercase "0x".
    const QString hexa = QStringLiteral("0x") + QString::number(static_cast<quint32>(codigo), 16).rightJustified(8, QLatin1Char('0')).toUpper();
    return QStringLiteral("ERR ") + codigo_marco + QStringLiteral(": ") +
           (es_codigo_de_puerto(codigo) ? QStringLiteral("Se produjo un error de conexión con la impresora fiscal")
                   : QStringLiteral("La impresora fiscal rechazó la operación")) +
           (descripcion.isEmpty() ? QString() : QStringLiteral(": ") + descripcion) + QStringLiteral(" (código ") + hexa +
           QStringLiteral("). Intente nuevamente.");
}

bool cancelar_comprobante_en_curso(const QString& impresora, const std::function<std::optional<Falla>()>& cancelar) {
    // When the sale forbids the cancel, nothing is sent to the printer and despues_de_cancelar is
    // not called; the caller gets false, as for a failed cancel.
    if (!Facturacion::antes_de_cancelar()) {
        // Every log line here goes through capturar, since a log that refuses a line must not turn
        // into an error of the cancel.
        capturar([&] { log_E(impresora + QStringLiteral(" - No se cancela el comprobante en curso: no se sabe si la impresora ya lo cerro")); });
        return false;
    }
    std::optional<Falla> falla;
    // A failure can arrive in two ways, returned by cancelar or raised by it; both end in the same
    // variable.
    if (const auto error = capturar([&] { falla = cancelar(); })) falla = error;
    // Runs after a failed cancel as well as after an accepted one, to pair with the
    // antes_de_cancelar that allowed it.
    Facturacion::despues_de_cancelar();
    if (!falla) {
        capturar([&] { log_P(impresora + QStringLiteral(" - Se cancelo el comprobante en curso")); });
        return true;
    }
    capturar([&] {
        log_E(impresora + QStringLiteral(" - No se pudo cancelar el comprobante en curso: ") +
              (falla->descripcion.isEmpty() ? QStringLiteral("codigo ") + QString::number(falla->numero)
                                            : QString::number(falla->numero) + QLatin1Char(' ') + falla->descripcion));
    });
    return false;
}

bool cancelar_comprobante_hasar() {
    return cancelar_comprobante_en_curso(QStringLiteral("Hasar"), [] { return capturar([] { control_hasar().Cancelar(); }); });
}

bool cancelar_comprobante_control(const QString& modelo) {
    if (modelo == kModeloHasar) return cancelar_comprobante_hasar();
    if (modelo != kModeloEpson) return false;
    // Turns the control's two kinds of failure into one Falla: an error it raised, or a false
    // answer. The second has no code, so its number is 0 and its text is what the log shows.
    return cancelar_comprobante_en_curso(QStringLiteral("Epson"), []() -> std::optional<Falla> {
        bool aceptado = false;
        if (auto falla = capturar([&] { aceptado = control_epson().Cancelar(); })) return falla;
        // The control answers a cancel the printer refused with false: the voucher may still be open.
        if (!aceptado) return Falla{0, QStringLiteral("la impresora rechazó la cancelación"), {}};
        return std::nullopt;
    });
}

bool marco_error(const MarcoError& marco, const Falla& falla) {
    const QString m = modelo();
    // The library's own description of its code, asked before the box: the clerk reads it.
    // A library that cannot be loaded cannot describe its code either: the frame then goes
    // on to its resets without the library's part.
    BibliotecaEpsonFiscal* b = nullptr;
    // Stays empty for models without the library and when the library fails to load or to answer.
    // Once it holds a value, b is set too, which is what lets the clean-up below dereference both.
    std::optional<QString> descripcion;
    if (es_modelo_TM(m)) {
        capturar([&] {
            b = &biblioteca();
            // The buffer starts as zeros so that the end of a shorter text can be found. If the
            // library fills all 200 bytes, indexOf gives -1 and the whole buffer is taken.
            QByteArray buffer(kLargoDescripcion, '\0');
            b->ConsultarDescripcionDeError(marco.codigo_biblioteca, buffer, kLargoDescripcion);
            const qsizetype fin = buffer.indexOf('\0');
            descripcion = General_Functions::texto_ansi(fin < 0 ? buffer : buffer.left(fin)).trimmed();
        });
    }
    if (marco.caja) {
        QString texto = marco.mensaje;
        QString titulo = marco.rechazo_propio ? kTituloRechazo : kTituloError;
        // The order of the cases matters: a library code other than 0 wins over the log's error,
        // and that one over a control's. With none of them the box keeps the operation's own
        // message. A code of 0 says nothing about the failure, so its description is not shown
        // here, though it is still logged below.
        if (descripcion && marco.codigo_biblioteca != 0) {
            texto = mensaje_con_codigo(marco.codigo, marco.codigo_biblioteca, *descripcion);
            if (!es_codigo_de_puerto(marco.codigo_biblioteca)) titulo = kTituloRechazo;
        } else if (falla.del_log) {
            // The log that refused a line (a full disk) is not the printer nor the port: its own
            // words name the cause. Electronic invoicing involves no printer: the box is the one
            // any operation the log stopped gives.
            texto = m == kModeloFE ? General_Functions::texto_error_log(falla.descripcion)
                                   : QStringLiteral("ERR ") + marco.codigo + QStringLiteral(": ") +
                                         General_Functions::unir_oraciones(falla.descripcion,
                                                                           QStringLiteral("La operación con la impresora fiscal se interrumpió; "
                                                                                          "corrija la causa y vuelva a intentarla."));
            titulo = Dialogos::kTitulo;
        } else if (falla.dispositivo && !es_modelo_TM(m) && !falla.descripcion.isEmpty()) {
            // A control's error says what the printer answered: its own words name the cause.
            texto = QStringLiteral("ERR ") + marco.codigo + QStringLiteral(": La impresora fiscal respondió con un error: ") +
                    falla.descripcion + QStringLiteral(" (código ") + QString::number(falla.numero) + QStringLiteral(").");
            titulo = kTituloRechazo;
        }
        // During a press that prints a ticket, the ticket's outcome decides whether this box is the one to read.
        if (!Facturacion::MensajesRetenidos::retener(texto, Dialogos::Icono::Critico, titulo))
            Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, titulo);
    }
    // The system's own error code after a library call is always 0 here.
    log_E(QStringLiteral("ERR ") + marco.codigo + QStringLiteral(" - ") + QString::number(falla.numero) + QLatin1Char(' ') +
          falla.descripcion + QStringLiteral(" 0 ") + falla.origen);
    for (const QString& linea : marco.lineas_E) log_E(linea);

    // The detail lines and the clean-up belong to the library's models, and are skipped together
    // when the description could not be had.
    if (descripcion) {
        capturar([&] {
            const QString p = puerto();
            const QString v = velocidad();
            log_P(QStringLiteral("ERR ") + marco.codigo + QStringLiteral(" - Error impresora modelo ") + m +
                  QStringLiteral("' en el puerto '") + p + QStringLiteral("' con velocidad '") + v + QStringLiteral("' dio error = '") +
                  *descripcion + QLatin1Char('\''));
            if (marco.lineas_detalle) {
                const Estado& e = estado();
                log_P(QStringLiteral("    Modelo Impresora   : ") + m);
                log_P(QStringLiteral("    Puerta             : ") + p);
                log_P(QStringLiteral("    Velocidad          : ") + v);
                log_P(QStringLiteral("    Conectado          : ") + e.IF_conectado);
                if (marco.linea_ticket_abierto) log_P(QStringLiteral("    Ticket abierto     : ") + e.IF_ticket_abierto);
                log_P(QStringLiteral("    Codigo de error    : ") + QString::number(marco.codigo_biblioteca));
                log_P(QStringLiteral("    Mensaje de error   : ") + *descripcion);
                for (const QString& linea : marco.detalle) log_P(linea);
            }
        });
        // The clean-up runs even when the log cannot take the lines above.
        if (marco.limpieza) capturar([&] { marco.limpieza(*b, *descripcion); });
    }
    // Runs for every model and after the clean-up, so the clean-up still sees the state as the
    // operation left it.
    if (marco.reinicio) marco.reinicio();
    General_Functions::icono_estado(kLista);
    return false;
}

// A reason made only of spaces counts as none. The result starts with a space, ready to be
// appended to a sentence.
QString por_que_rechazo(const QString& motivo) {
    return motivo.trimmed().isEmpty() ? QStringLiteral(" sin decir por qué") : QStringLiteral(" (") + motivo.trimmed() + QLatin1Char(')');
}

}  // namespace Impresora_Fiscal
