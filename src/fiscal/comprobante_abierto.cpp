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
    qint32 r = -1;
    capturar([&] { r = b.ConsultarTipoComprobanteActual(buffer, kLargoTipo); });
    if (r != 0) return QString();
    const qsizetype fin = buffer.indexOf('\0');
    return QString::fromLatin1(fin < 0 ? buffer : buffer.left(fin)).trimmed();
}

QString aviso_comprobante_abierto(const QString& tipo) {
    return QStringLiteral("La impresora tiene un comprobante abierto") + nombrado(tipo) +
           QStringLiteral(" que no se emitió. Un cierre X o Z lo cancela antes de hacerse.");
}

void cancelar_comprobante_abierto(const QString& modelo, const QString& letra) {
    // Said only once the voucher is gone; a cancel that fails leaves the closing to be
    // refused and its frame to say why.
    bool cancelado = false;
    QString tipo;
    if (es_modelo_TM(modelo)) {
        capturar([&] {
            BibliotecaEpsonFiscal& b = biblioteca();
            tipo = comprobante_en_curso(b);
            if (tipo.isEmpty()) return;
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
            // A silent printer answers "none open" to anything: only its accepting the cancel tells.
            cancelado = cancelar_comprobante_hasar();
        });
    }
    if (!cancelado) return;
    Dialogos::instancia().mensaje(QStringLiteral("La impresora tenía un comprobante abierto") + nombrado(tipo) +
                                      QStringLiteral(" que no se emitió: se canceló antes del cierre ") + letra + QLatin1Char('.'),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Comprobante cancelado"));
}

}  // namespace Impresora_Fiscal
