// The test of the fiscal device: a status query of the controls, a test connection of the
// Epson library, or the electronic-invoice diagnostics.
#include "core/indicadores.h"
#include "core/log.h"
#include "fiscal/comprobante_abierto.h"
#include "fiscal/diagnostico_afip.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/marco_error_fiscal.h"
#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_epson.h"
#include "platform/control_hasar.h"
#include "platform/dialogos.h"

namespace Impresora_Fiscal {
namespace {

constexpr qint32 kLargoVersion = 200;

// "<model>' en el puerto '<port>' con velocidad '<speed>' dio resultado", the settings read now.
QString impresora_y_resultado() {
    return modelo() + QStringLiteral("' en el puerto '") + puerto() + QStringLiteral("' con velocidad '") + velocidad() +
           QStringLiteral("' dio resultado");
}

// The line of the control models and of the version check.
void log_resultado(bool resultado) {
    log_P(QStringLiteral("Conexión con la impresora '") + impresora_y_resultado() + QStringLiteral(" = '") + booleano(resultado) +
          QLatin1Char('\''));
}

}  // namespace

bool IF_Test() {
    bool resultado = false;
    qint32 codigo = 0;
    bool rechazado = false;
    estado().IF_conectado = kNo;
    General_Functions::icono_estado(kOcupada);
    General_Functions::modo_ocupado(true);
    const QString m = modelo();
    log_si_simulada(m);

    std::optional<Falla> falla;
    if (m == kModeloEpson) {
        capturar([&] { resultado = control_epson().Estado(); });
        log_resultado(resultado);
    } else if (m == kModeloHasar) {
        capturar([&] { resultado = control_hasar().Estado() != 0; });
        log_resultado(resultado);
    } else if (m == kModeloFE) {
        falla = capturar([&] { resultado = Factura_Electronica::FE_verificar_conexion_AFIP(); });
    } else if (es_modelo_TM(m)) {
        falla = capturar([&] {
            BibliotecaEpsonFiscal& b = biblioteca();
            QByteArray buffer(kLargoVersion, '\0');
            qint32 mayor = 0;
            qint32 menor = 0;
            codigo = b.ConsultarVersionDll(buffer, kLargoVersion, mayor, menor);
            if (codigo != 0) {
                rechazado = true;
                return;
            }
            log_P(QStringLiteral("Se intenta conectar a la impresora ") + m + QStringLiteral(" con la DLL version: ") +
                  QString::number(mayor) + QLatin1Char('.') + QString::number(menor));
            log_resultado(false);
            b.ConfigurarVelocidad(velocidad_biblioteca(velocidad()));
            b.ConfigurarPuerto(puerto_biblioteca(puerto()));
            // Only a plain success counts: "already connected" fails the test.
            codigo = b.Conectar();
            if (codigo != 0) {
                rechazado = true;
                return;
            }
            resultado = true;
            log_P(QStringLiteral("Conexión con la impresora ") + impresora_y_resultado() + QStringLiteral(" = '") + booleano(resultado) +
                  QStringLiteral("' efectuada con exito."));
            // A voucher the printer holds open is said, not closed: closing it would print a
            // ticket no sale stands for.
            const QString abierto = comprobante_en_curso(b);
            // The clerk reads it in words, and whether the printer is the simulated one.
            Dialogos::instancia().mensaje(
                QStringLiteral("Conexión con ") + impresora_para_mensaje(m) + QStringLiteral(" efectuada con éxito.") +
                (es_simulada(m) ? QStringLiteral(" Es la impresora fiscal simulada: sus tickets y cierres no son fiscales.") : QString()) +
                (abierto.isEmpty() ? QString() : QStringLiteral("\n\n") + aviso_comprobante_abierto(abierto)));
            codigo = b.Desconectar();
            estado().IF_conectado = kNo;
        });
    }
    if (falla || rechazado) {
        const Falla f = falla.value_or(Falla{});
        MarcoError marco;
        marco.codigo = QStringLiteral("TEST001");
        marco.mensaje = QStringLiteral("ERR TEST001: Se produjo un error de conexión. Intente nuevamente. ") + QString::number(f.numero) +
                        QLatin1Char(' ') + f.descripcion + QStringLiteral(" 0 ") + f.origen;
        marco.codigo_biblioteca = codigo;
        // The frame's box has said it, with the library's description: no second box.
        marco.limpieza = [](BibliotecaEpsonFiscal& b, const QString&) { capturar([&] { b.Desconectar(); }); };
        marco.reinicio = [] { estado().IF_conectado = kNo; };
        // The busy state stays on: the caller ends it.
        return marco_error(marco, f);
    }
    General_Functions::modo_ocupado(false);
    General_Functions::icono_estado(kLista);
    return resultado;
}

}  // namespace Impresora_Fiscal
