// The fiscal device's work outside a sale: the Z closing, the X report and the download of
// the pending fiscal reports.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/carpetas.h"
#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/indicadores.h"
#include "core/log.h"
#include "fiscal/comprobante_abierto.h"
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

// The folder of the working folder that receives the downloaded reports.
const QString kCarpetaReportes = QStringLiteral("AFIP_Reportes");

// What tells the Z closing from the X report.
struct Cierre {
    QChar letra;               // 'Z' or 'X'
    QStringList argumentos;    // of the Epson control's closing
    bool en_TM220 = false;     // whether the TM-U220AFII makes it
};

// Whether the last closing has told the clerk why it was not made (a box of its own).
bool g_falla_informada = false;

// Ends the library connection a closing or a download made, done or refused: the
// configuration check and the next sale then find the port free.
void desconectar_biblioteca(const QString& m) {
    if (!es_modelo_TM(m) || estado().IF_conectado != kSi) return;
    qint32 codigo = -1;
    capturar([&] { codigo = biblioteca().Desconectar(); });
    estado().IF_conectado = kNo;
    log_P(codigo == 0 ? QStringLiteral("Brisolvek se desconecto de la impresora fiscal correctamente")
                      : QStringLiteral("Brisolvek no pudo desconectarse de la impresora fiscal correctamente"));
}

bool cierre(const Cierre& c) {
    const QString letra(c.letra);
    const bool es_z = c.letra == QLatin1Char('Z');
    General_Functions::icono_estado(kOcupada);
    g_falla_informada = false;
    bool resultado = false;
    qint32 codigo = 0;
    bool rechazado = false;
    bool sin_conexion = false;  // the connection's own frame has told the clerk
    const QString m = modelo();
    const QString desde = QStringLiteral(" (Desde el cierre ") + letra + QLatin1Char(')');
    log_si_simulada(m);

    const auto falla = capturar([&] {
        if (m == kModeloEpson) {
            // The control cannot say whether the printer holds a voucher a stopped sale left
            // open (its cancel unanswered): whatever it holds is cancelled, never closed, and
            // with none open the cancel does nothing.
            cancelar_comprobante_control(m);
            resultado = control_epson().CierreFiscal(c.argumentos);
        } else if (m == kModeloHasar) {
            // A voucher that may still be open has been told: no closing over it.
            if (!cancelar_comprobante_abierto(m, letra)) {
                g_falla_informada = true;
                return;
            }
            // The control raises when the printer did not make the report.
            ControlHasar& control = control_hasar();
            if (es_z) control.CierreZ();
            else control.CierreX();
            resultado = true;
        } else if (m == kModeloTM900 || (m == kModeloTM220 && c.en_TM220)) {
            log_P(QStringLiteral("Epson TM-T900FA - Intento hacer un cierre ") + letra);
            if (m == kModeloTM900) IF_Conectar_biblioteca();
            else if (estado().IF_conectado != kSi) {
                log_P(QStringLiteral("Epson TM-T900FA - Intento conectarme con la impresora") + desde);
                IF_Conectar_biblioteca();
            }
            // One try: a connection refused has said why in its own box, once.
            if (estado().IF_conectado != kSi) {
                sin_conexion = true;
                return;
            }
            if (m == kModeloTM900) log_P(QStringLiteral("Epson TM-T900FA - la impresora esta ya conectada") + desde);
            BibliotecaEpsonFiscal& b = biblioteca();
            if (!cancelar_comprobante_abierto(m, letra)) {
                g_falla_informada = true;
                return;
            }
            log_P(QStringLiteral("Epson TM-T900FA - procedo con un cierre ") + letra);
            codigo = es_z ? b.ImprimirCierreZ() : b.ImprimirCierreX();
            if (codigo == 0) {
                resultado = true;
                log_P(QStringLiteral("Epson TM-T900FA - se efectuo el cierre ") + letra + QStringLiteral(" con exito"));
            } else {
                rechazado = true;
            }
        } else if (m == kModeloTM220) {
            log_P(QStringLiteral("Epson TM-U220AFII - El cierre ") + letra + QStringLiteral(" no se hace: el modelo no lo hace desde Brisolvek."));
            Dialogos::instancia().mensaje(QStringLiteral("La impresora fiscal Epson TM-U220AFII no hace el cierre ") + letra +
                                              QStringLiteral(" desde Brisolvek: con este modelo el programa solo hace el cierre Z."),
                                          Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                          QStringLiteral("Cierre ") + letra + QStringLiteral(" no disponible"));
            g_falla_informada = true;
        }
    });
    if (sin_conexion) g_falla_informada = true;
    if (falla || rechazado) {
        MarcoError marco;
        marco.codigo = QStringLiteral("CLO00") + letra;
        marco.mensaje = QStringLiteral("ERR CLO00") + letra + QStringLiteral(": Se produjo un error de conexión. Intente nuevamente.");
        marco.codigo_biblioteca = codigo;
        marco.lineas_detalle = false;
        g_falla_informada = true;
        const bool r = marco_error(marco, falla.value_or(Falla{}));
        desconectar_biblioteca(m);
        return r;
    }
    desconectar_biblioteca(m);
    // Only a closing the device made is logged as done.
    const QString fin = QStringLiteral("FACTURA - Cierre ") + letra +
                        (resultado ? QStringLiteral(" efectuado con éxito") : QStringLiteral(" no efectuado"));
    if (es_z) {
        General_Functions::icono_estado(kLista);
        log_P(fin);
    } else {
        log_P(fin);
        General_Functions::icono_estado(kLista);
    }
    return resultado;
}

}  // namespace

QString carpeta_reportes() { return Carpetas::ruta_programa(kCarpetaReportes) + QLatin1Char('/'); }

bool IF_Cierre_Z() { return cierre({QLatin1Char('Z'), {QStringLiteral("Z")}, true}); }

bool IF_Cierre_X() { return cierre({QLatin1Char('X'), {QStringLiteral("X"), QStringLiteral("P")}, false}); }

bool IF_Cierre_falla_informada() { return g_falla_informada; }

bool IF_Generar_Reportes_Fiscales() {
    General_Functions::icono_estado(kOcupada);
    General_Functions::modo_ocupado(true);
    bool resultado = false;
    qint32 codigo = 0;
    bool rechazado = false;
    const QString m = modelo();
    const QString carpeta = carpeta_reportes();

    const auto falla = capturar([&] {
        if (m == kModeloEpson || m == kModeloHasar) {
            Dialogos::instancia().mensaje(
                QStringLiteral("Las impresoras Fiscales de primera generación no disponen de reportes para descargar"),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("No hay reportes para descargar"));
            log_E(QStringLiteral("Se intento generar un reporte con una impresora fiscal de primera generación:") + m);
        } else if (m == kModeloTM900) {
            log_P(QStringLiteral("Epson TM-T900FA - Intento Generar los reportes fiscales"));
            if (estado().IF_conectado != kSi) {
                log_P(QStringLiteral("Epson TM-T900FA - Intento conectarme con la impresora (Desde el IF_Generar_Reportes_Fiscales)"));
                IF_Connect();
            }
            log_P(QStringLiteral("Epson TM-T900FA - Intento crear el directorio ") + carpeta);
            if (!QFileInfo(carpeta).isDir() && Escritura_Archivos::crear_carpeta(carpeta) != 0)
                throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede crear la carpeta ") + carpeta,
                                     QStringLiteral("IF_Generar_Reportes_Fiscales"));
            log_P(QStringLiteral("Epson TM-T900FA - Intento generar los reportes"));
            // What the folder holds before: only a file the download wrote is a report made now.
            const auto archivos = [&carpeta] {
                QStringList lista;
                for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files))
                    lista << f.fileName() + QLatin1Char('|') + QString::number(f.lastModified().toMSecsSinceEpoch());
                return lista;
            };
            const QStringList antes = archivos();
            codigo = biblioteca().DescargarPeriodoPendiente(ansi(carpeta));
            if (codigo == 0) {
                desconectar_biblioteca(m);
                bool nuevos = false;
                for (const QString& a : archivos()) nuevos = nuevos || !antes.contains(a);
                const QString texto = nuevos ? QStringLiteral("Se generarón los reportes en el directorio: ") + carpeta
                                             : QStringLiteral("La impresora no tenía reportes pendientes de descarga: no se generó "
                                                              "ningún reporte en el directorio ") + carpeta;
                Dialogos::instancia().mensaje(texto + (nuevos && es_simulada(m) ? QStringLiteral("\nLos generó la impresora fiscal "
                                                                                                 "simulada: no son reportes fiscales.")
                                                                                 : QString()),
                                              Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Reportes"));
                resultado = true;
            } else {
                rechazado = true;
            }
        } else if (m == kModeloTM220) {
            Dialogos::instancia().mensaje(
                QStringLiteral("Brisolvek no dispone al momento los reportes de la impresora Epson TM-U220AFII."),
                Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Reportes no disponibles"));
        }
    });
    if (falla || rechazado) {
        MarcoError marco;
        marco.codigo = QStringLiteral("REPO01");
        marco.mensaje = QStringLiteral("ERR REPO01: Se produjo un error de conexión. Intente nuevamente.");
        marco.codigo_biblioteca = codigo;
        marco.linea_ticket_abierto = true;
        marco.detalle << QStringLiteral("    Path               : ") + carpeta;
        marco.limpieza = [](BibliotecaEpsonFiscal& b, const QString&) {
            capturar([&] { b.Desconectar(); });
            estado().IF_conectado = kNo;
        };
        marco.reinicio = [] { General_Functions::modo_ocupado(false); };
        return marco_error(marco, falla.value_or(Falla{}));
    }
    General_Functions::modo_ocupado(false);
    General_Functions::icono_estado(kLista);
    return resultado;
}

}  // namespace Impresora_Fiscal
