/*
 * Finds a voucher left open in the printer and cancels it, either before an X or Z closing,
 * telling the clerk, or after a ticket was released, in silence. The calls made here to the Epson
 * library and the Hasar control run inside capturar, so that their errors do not reach the caller.
 * Before a closing, what was learnt is kept in variables outside the lambda, and the message and
 * the result are decided from them afterwards.
 */
#include "fiscal/comprobante_abierto.h"

#include "fiscal/comprobante_tm900.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/marco_error_fiscal.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_hasar.h"
#include "platform/dialogos.h"

namespace Impresora_Fiscal {
namespace {

constexpr qint32 kLargoTipo = 200;

QString nombrado(const QString& tipo) { return tipo.isEmpty() ? QString() : QStringLiteral(" (") + tipo + QLatin1Char(')'); }

}  // namespace

QString comprobante_en_curso(BibliotecaEpsonFiscal& b) {
    QByteArray buffer(kLargoTipo, '\0');
    // Starts as a failure, so a call that raises inside capturar counts as no answer.
    qint32 r = -1;
    capturar([&] { r = b.ConsultarTipoComprobanteActual(buffer, kLargoTipo); });
    if (r != 0) return QString();
    // The buffer is zero-filled, so the text ends at the first zero byte; with none, the answer
    // fills the buffer and is taken whole.
    const qsizetype fin = buffer.indexOf('\0');
    const QString tipo = QString::fromLatin1(fin < 0 ? buffer : buffer.left(fin)).trimmed();
    // The library answers the AFIP code; the clerk reads the voucher's name.
    const auto codigo = tipo_informado_TM900(tipo);
    // An answer that is not a recognised code is passed on as it came, so the voucher still counts
    // as open.
    return codigo ? nombre_tipo_TM900(*codigo) : tipo;
}

QString aviso_comprobante_abierto(const QString& tipo) {
    return QStringLiteral("La impresora tiene un comprobante abierto") + nombrado(tipo) +
           QStringLiteral(" que no se emitió. Un cierre X o Z lo cancela antes de hacerse.");
}

bool cancelar_comprobante_abierto(const QString& modelo, const QString& letra) {
    // Said cancelled only once the printer accepted the cancel.
    bool abierto = false;
    bool cancelado = false;
    QString tipo;
    if (es_modelo_TM(modelo)) {
        capturar([&] {
            BibliotecaEpsonFiscal& b = biblioteca();
            tipo = comprobante_en_curso(b);
            // Leaves the lambda, not the function: abierto stays false and the closing goes ahead.
            if (tipo.isEmpty()) return;
            abierto = true;
            // The log line has a capturar of its own, so that a failure in it does not skip the
            // cancel below.
            capturar([&] {
                log_P(QStringLiteral("Epson TM-T900FA - Hay un comprobante abierto (") + tipo +
                      QStringLiteral("): se cancela antes del cierre ") + letra);
            });
            cancelado = cancelar_comprobante(b);
        });
    } else if (modelo == kModeloHasar) {
        capturar([&] {
            ControlHasar& control = control_hasar();
            if (!control.ComprobanteAbierto()) return;
            abierto = true;
            // A silent printer answers "none open" to anything: only its accepting the cancel tells.
            cancelado = cancelar_comprobante_hasar();
        });
    }
    // Models without a branch above also end here, and so does a query that failed before finding
    // a voucher.
    if (!abierto) return true;
    if (!cancelado) {
        // A closing over it would be refused, or printed over a voucher no sale stands for.
        Dialogos::instancia().mensaje(QStringLiteral("La impresora tiene un comprobante abierto") + nombrado(tipo) +
                                          QStringLiteral(" que no se emitió, y no se pudo cancelar: puede seguir abierto. No se hizo el "
                                                         "cierre ") +
                                          letra + QStringLiteral("; revise la impresora (encendida, conectada, con papel) e intente de nuevo."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Comprobante abierto"));
        return false;
    }
    Dialogos::instancia().mensaje(QStringLiteral("La impresora tenía un comprobante abierto") + nombrado(tipo) +
                                      QStringLiteral(" que no se emitió: se canceló antes del cierre ") + letra + QLatin1Char('.'),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Comprobante cancelado"));
    return true;
}

void cancelar_comprobante_liberado() {
    const QString m = modelo();
    if (m == kModeloEpson || m == kModeloHasar) {
        cancelar_comprobante_control(m);
        return;
    }
    if (!es_modelo_TM(m)) return;
    capturar([] {
        BibliotecaEpsonFiscal& b = biblioteca();
        // Without a connection there is nothing to cancel or to disconnect.
        if (b.Conectar() != 0) return;
        // Asking first keeps a cancel from being sent when no voucher is reported open; its result
        // is dropped because this function reports nothing.
        if (!comprobante_en_curso(b).isEmpty()) cancelar_comprobante(b);
        b.Desconectar();
    });
}

}  // namespace Impresora_Fiscal
