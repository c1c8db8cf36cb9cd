// Connecting, disconnecting and configuring the fiscal device; the Hasar model names.
#include <QMap>
#include <cmath>
#include <limits>

#include "core/errores.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "fiscal/comprobante_tm900.h"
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

// The message of a sale on the TM-U220AFII, which prints no tickets from the program.
const QString kVentaTM220 = QStringLiteral(
    "La impresora fiscal Epson TM-U220AFII no imprime tickets desde Brisolvek: con este modelo el programa solo hace el cierre Z "
    "y la verificación de la configuración. No se imprimió ni se guardó nada; el carrito queda como estaba. Para guardar la venta "
    "sin ticket fiscal, desmarque \"Habilitar Facturación\" en \"Configuración\".");

// The connection of the configured model; `solo_biblioteca`: the library connection of
// either TM model, whatever the model does in a sale.
bool conectar(bool solo_biblioteca) {
    Estado& e = estado();
    // Cleared first, so every way out except an accepted library connection leaves it at kNo. The
    // Epson and Hasar controls never set it to kSi here, even when the result is true: for them
    // the return value is the answer, not this flag.
    e.IF_conectado = kNo;
    General_Functions::icono_estado(kOcupada);
    const QString m = modelo();
    qint32 codigo = 0;
    bool rechazada = false;
    log_si_simulada(m);

    // Refused before any device is touched and without marco_error, so the clerk sees just this
    // one box. With solo_biblioteca the same model passes on to the library branch below.
    if (m == kModeloTM220 && !solo_biblioteca) {
        log_P(QStringLiteral("Epson TM-U220AFII - La venta no se imprime: el modelo no imprime tickets desde Brisolvek."));
        Dialogos::instancia().mensaje(kVentaTM220, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Venta no impresa"));
        General_Functions::icono_estado(kLista);
        return false;
    }
    // An error raised in any branch ends up in falla instead of leaving the function. A model that
    // matches no branch, such as kModeloFE, sends nothing and counts as a success, with
    // IF_conectado still kNo.
    const auto falla = capturar([&] {
        if (m == kModeloEpson) {
            ControlEpson& control = control_epson();
            control.Puerto(static_cast<qint16>(numero_puerto(puerto(), 16)));
            control.Velocidad(velocidad());
        } else if (m == kModeloHasar) {
            ControlHasar& control = control_hasar();
            control.Puerto(numero_puerto(puerto(), 32));
            control.Velocidad(entero(velocidad(), 32));
            // These calls share the outer capturar: the first one that raises skips the rest and
            // fails the connection, unlike the same stage in IF_Configurar_Puerto.
            control.Miembro85();
            control.Miembro28();
            control.Propiedad26(false);
            control.Miembro36();
            // From here on the printer's answers do not fail the connection.
            qint32 codigo_modelo = 0;
            // When the query raises, the error is dropped, codigo_modelo keeps its 0 and the log
            // line shows model 0.
            capturar([&] { codigo_modelo = control.Modelo(); });
            log_P(QStringLiteral("IMP HASAR001 - Se detecto la impresora Hasar modelo: ") + QString::number(codigo_modelo));
        } else if (m == kModeloTM900 || (m == kModeloTM220 && solo_biblioteca)) {
            log_P(QStringLiteral("Epson TM-T900FA - Intento conectarme con la impresora."));
            BibliotecaEpsonFiscal& b = biblioteca();
            // Speed and port go in before Conectar, which is the call that uses them. Their own
            // results are not looked at; the code from Conectar decides.
            b.ConfigurarVelocidad(velocidad_biblioteca(velocidad()));
            b.ConfigurarPuerto(puerto_biblioteca(puerto()));
            codigo = b.Conectar();
            if (conexion_aceptada(codigo)) {
                log_P(QStringLiteral("Epson TM-T900FA - Se conecto con la impresora (dentro la funcion de Conectar)."));
                // Set after the log line on purpose of order: if that line raises, the flag is
                // still kNo when the failure is handled below.
                e.IF_conectado = kSi;
                // A new connection starts with no ticket. IF_Close refuses a TM900 ticket while
                // this is kNo, so connecting again halfway through a ticket makes its close be
                // refused.
                e.IF_ticket_abierto = kNo;
            } else {
                log_P(QStringLiteral("Epson TM-T900FA - El error aparece en el momento de llamar al comando 'Conectar'."));
                rechazada = true;
            }
        }
    });
    // Two kinds of failure meet here: an error raised (falla) and a code the library answered
    // (rechazada). In the second falla is empty, so marco_error gets a default Falla and the
    // reason travels in codigo_biblioteca.
    if (falla || rechazada) {
        const QString p = puerto();
        const QString v = velocidad();
        MarcoError marco;
        marco.codigo = QStringLiteral("CONN001");
        marco.mensaje = QStringLiteral("ERR CONN001: Se produjo un error de conexión. Intente nuevamente.");
        marco.codigo_biblioteca = codigo;
        marco.lineas_E << QStringLiteral("ERR CONN001 - Impresora '") + m + QStringLiteral("' en el puerto '") + p +
                              QStringLiteral("' con velocidad '") + v + QLatin1Char('\'');
        // The frame's box has said it, with the library's description: no second box.
        marco.limpieza = [](BibliotecaEpsonFiscal& b, const QString&) { capturar([&] { b.Desconectar(); }); };
        marco.reinicio = [] { estado().IF_conectado = kNo; };
        return marco_error(marco, falla.value_or(Falla{}));
    }
    General_Functions::icono_estado(kLista);
    return true;
}

}  // namespace

bool IF_Connect() { return conectar(false); }

QStringList modelos_de_impresora() { return {kModeloTM900, kModeloEpson, kModeloHasar}; }

// Differs from IF_Connect only for kModeloTM220, which is connected here instead of refused; the
// other models take the same path in both.
bool IF_Conectar_biblioteca() { return conectar(true); }

bool IF_Disconnect() {
    General_Functions::icono_estado(kOcupada);
    // Cleared before the library is asked, so the state says disconnected even if Desconectar
    // raises or answers an error code.
    estado().IF_conectado = kNo;
    const QString m = modelo();
    // For the other models nothing is sent to the device: only the flag and the indicator change.
    if (es_modelo_TM(m)) {
        log_P(QStringLiteral("Procedo a desconectar la impresora fiscal"));
        qint32 codigo = 0;
        try {
            pasar_error([&] { codigo = biblioteca().Desconectar(); });
        } catch (const ErrorBrisolvek&) {
            // Passed to the caller, with the indicator back to ready.
            General_Functions::icono_estado(kLista);
            throw;
        }
        // A code other than 0 is only logged and the function still returns true; a caller learns
        // of a failure only through the exception above.
        if (codigo == 0) log_P(QStringLiteral("Brisolvek se desconecto de la impresora fiscal correctamente"));
        else log_E(QStringLiteral("Brisolvek no pudo desconectarse de la impresora fiscal correctamente"));
    }
    General_Functions::icono_estado(kLista);
    return true;
}

void IF_Configurar_Puerto() {
    const QString m = modelo();
    if (m == kModeloEpson) {
        ControlEpson& control = control_epson();
        // An error in port or speed goes to the caller, and the log line at the end is then not
        // written.
        pasar_error([&] {
            control.Puerto(static_cast<qint16>(numero_puerto(puerto(), 16)));
            control.Velocidad(velocidad());
        });
    } else if (m == kModeloHasar) {
        ControlHasar& control = control_hasar();
        pasar_error([&] {
            control.Puerto(numero_puerto(puerto(), 32));
            control.Velocidad(entero(velocidad(), 32));
        });
        // The rest of the set-up runs whatever the control answers.
        capturar([&] { control.Miembro85(); });
        capturar([&] { control.Miembro119(); });
        capturar([&] { control.Propiedad26(false); });
        capturar([&] { control.Miembro36(); });
    } else if (es_modelo_TM(m)) {
        // Each setter has its own capturar, so a failure on the speed still lets the port be set,
        // and neither error reaches the caller.
        capturar([&] { biblioteca().ConfigurarVelocidad(velocidad_biblioteca(velocidad())); });
        capturar([&] { biblioteca().ConfigurarPuerto(puerto_biblioteca(puerto())); });
    }
    General_Functions::escribir_log(QStringLiteral("FACTURA - Parámetros del controlador modificados"), QStringLiteral("A"));
}

// Only a zero-length text is replaced; one made of spaces comes back unchanged.
QString IF_campo_vacio(const QString& texto) { return texto.isEmpty() ? kMarcaVacio : texto; }

QString IF_Modelo_Hasar(const QString& codigo) {
    // Built once, on the first call, by turning the table round from name to codes into code to
    // name.
    static const QMap<QString, QString> modelos = [] {
        const std::pair<const char*, QStringList> tabla[] = {
            {"P-614F", {"1"}},
            {"P-615F", {"2"}},
            {"P-PR4F", {"3"}},
            {"P-950F", {"4"}},
            {"P-951F", {"5"}},
            {"P-262F", {"6"}},
            {"P-20F", {"7"}},
            {"P-320F", {"8"}},
            {"P-715F", {"9", "25", "29", "30", "40"}},
            {"P-PR5F", {"10", "26", "37"}},
            {"P-272F", {"11", "38"}},
            {"PL-8F", {"12", "17"}},
            {"PL-321F", {"13"}},
            {"PL-322F", {"14", "18"}},
            {"P-425F", {"15", "16"}},
            {"P-330F", {"19", "21", "23", "31"}},
            {"P-435F", {"20", "24", "27", "34"}},
            {"PL-9F", {"22"}},
            {"PL-23F", {"28", "33", "36"}},
            {"P-441F", {"32", "39"}},
            {"P-1120F", {"35"}},
            {"P-340F", {"41"}},
        };
        QMap<QString, QString> m;
        // For example, "9" and "25" both become keys for "P-715F". A code must appear under one
        // name only: insert replaces an earlier value, so a repeated code would silently take the
        // later name.
        for (const auto& [nombre, codigos] : tabla)
            for (const QString& c : codigos) m.insert(c, QString::fromLatin1(nombre));
        return m;
    }();
    // The match is on the exact text: "9" gives "P-715F", while "09", "42" or an empty code give
    // "Indeterminado".
    return modelos.value(codigo, QStringLiteral("Indeterminado"));
}

}  // namespace Impresora_Fiscal
