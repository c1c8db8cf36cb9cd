#include "invoicing/ventas_pendientes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/log.h"
#include "invoicing/servicios_fiscales.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace {

const QString kOrigen = QStringLiteral("Ventas pendientes");
const QString kExtension = QStringLiteral(".venta");
constexpr int kVersion = 1;
// Optional keys of a file written before its ticket was printed (older files have neither).
const QString kEstado = QStringLiteral("estado");
const QString kImprimiendo = QStringLiteral("imprimiendo");
const QString kUltimoImpresora = QStringLiteral("ultimo_impresora");

void registrar(const QString& mensaje, const char* tipo) { General_Functions::escribir_log(mensaje, QString::fromLatin1(tipo)); }

QJsonArray arreglo(const QVariantList& valores) { return QJsonArray::fromVariantList(valores); }

QString nombre_nuevo() {
    static std::atomic<int> contador{0};
    return QStringLiteral("venta_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QLatin1Char('_') +
           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') +
           QStringLiteral("%1").arg(++contador, 6, 10, QLatin1Char('0')) + kExtension;
}

QString descripcion(const VentaArmada& venta) {
    QString texto = QStringLiteral("referencia ") + venta.nro_referencia() + QStringLiteral(" del ") + venta.fecha();
    if (!venta.cae().isEmpty()) texto += QStringLiteral(", CAE ") + venta.cae();
    return texto;
}

ErrorVenta no_es_venta(const QString& ruta, const QString& motivo) {
    return ErrorVenta(ErrorBrisolvek::kArchivo,
                      QStringLiteral("El archivo de venta pendiente ") + ruta + QStringLiteral(" no se puede leer: ") + motivo, kOrigen);
}

QJsonObject objeto_venta(const VentaArmada& venta) {
    QJsonObject objeto;
    objeto[QStringLiteral("version")] = kVersion;
    objeto[QStringLiteral("cabecera")] = arreglo(venta.cabecera);
    QJsonArray items;
    for (const QVariantList& item : venta.items) items.append(arreglo(item));
    objeto[QStringLiteral("items")] = items;
    QJsonArray reemplaza;
    for (qint64 id : venta.reemplaza) reemplaza.append(id);
    objeto[QStringLiteral("reemplaza")] = reemplaza;
    return objeto;
}

// Whole under a temporary name, then renamed over `ruta`.
void escribir_en(const QString& ruta, const QJsonObject& objeto) {
    const QString carpeta = QFileInfo(ruta).path();
    const int error = QDir().mkpath(carpeta) ? Escritura_Archivos::escribir(ruta, QJsonDocument(objeto).toJson(QJsonDocument::Compact))
                                             : Escritura_Archivos::probar_carpeta(carpeta);
    if (error != 0)
        throw ErrorVenta(ErrorBrisolvek::kArchivo,
                         QStringLiteral("No se pudo escribir el archivo de venta pendiente ") + ruta + QStringLiteral(": ") +
                             Escritura_Archivos::causa(error),
                         kOrigen);
}

struct Pendiente {
    VentaArmada venta;
    bool imprimiendo = false;
    QString ultimo_impresora;
};

Pendiente leer_pendiente(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw no_es_venta(ruta, archivo.errorString());
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(archivo.readAll(), &error);
    if (documento.isNull()) throw no_es_venta(ruta, error.errorString());
    const QJsonObject objeto = documento.object();
    if (objeto.value(QStringLiteral("version")).toInt() != kVersion) throw no_es_venta(ruta, QStringLiteral("versión desconocida"));
    Pendiente pendiente;
    VentaArmada& venta = pendiente.venta;
    // A file written before the last columns existed lacks them: they go as Null.
    const auto completa = [](QVariantList& valores, qsizetype columnas, int agregadas) {
        if (valores.size() < columnas - agregadas || valores.size() > columnas) return false;
        valores.resize(columnas);
        return true;
    };
    venta.cabecera = objeto.value(QStringLiteral("cabecera")).toArray().toVariantList();
    if (!completa(venta.cabecera, columnas_cabecera().size(), kCabeceraAgregadas))
        throw no_es_venta(ruta, QStringLiteral("la cabecera está incompleta"));
    for (const QJsonValue& item : objeto.value(QStringLiteral("items")).toArray()) {
        venta.items << item.toArray().toVariantList();
        if (!completa(venta.items.last(), columnas_items().size() - 2, kItemsAgregadas))
            throw no_es_venta(ruta, QStringLiteral("una línea está incompleta"));
    }
    for (const QJsonValue& id : objeto.value(QStringLiteral("reemplaza")).toArray()) venta.reemplaza << qint64(id.toDouble());
    pendiente.imprimiendo = objeto.value(kEstado).toString() == kImprimiendo;
    pendiente.ultimo_impresora = objeto.value(kUltimoImpresora).toString();
    return pendiente;
}

// The last voucher number of a printer whose control keeps it across runs ("" when it has
// printed none or does not tell); nullopt for any other device.
std::optional<QString> ultimo_de_impresora() {
    const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo"));
    const auto& ultimo = servicios_fiscales().ultimo_comprobante_impresora;
    if ((modelo != QLatin1String("Epson") && modelo != QLatin1String("Hasar")) || !ultimo) return std::nullopt;
    return ultimo().trimmed();
}

// Whether a pending file still waits for the printer to tell whether its ticket was printed.
bool hay_venta_imprimiendo() {
    for (const QString& ruta : archivos_ventas_pendientes()) {
        try {
            if (leer_pendiente(ruta).imprimiendo) return true;
        } catch (const ErrorBrisolvek&) {
        }
    }
    return false;
}

QVariant columna(const VentaArmada& venta, const char* nombre) {
    return venta.cabecera.value(columnas_cabecera().indexOf(QLatin1String(nombre)));
}

}  // namespace

QString carpeta_ventas_pendientes() { return Carpetas::ruta_programa(kCarpetaVentasPendientes); }

QStringList archivos_ventas_pendientes() {
    const QDir dir(carpeta_ventas_pendientes());
    QStringList rutas;
    for (const QString& nombre : dir.entryList({QLatin1Char('*') + kExtension}, QDir::Files, QDir::Name)) rutas << dir.filePath(nombre);
    return rutas;
}

QString escribir_venta_pendiente(const VentaArmada& venta) {
    const QString carpeta = carpeta_ventas_pendientes();
    const QString ruta = QDir(carpeta).filePath(nombre_nuevo());
    escribir_en(ruta, objeto_venta(venta));
    return ruta;
}

QString anotar_venta_imprimiendo(const VentaArmada& venta, const QString& ultimo_impresora) {
    QJsonObject objeto = objeto_venta(venta);
    objeto[kEstado] = kImprimiendo;
    objeto[kUltimoImpresora] = ultimo_impresora;
    const QString ruta = QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo());
    escribir_en(ruta, objeto);
    return ruta;
}

VentaArmada leer_venta_pendiente(const QString& ruta) { return leer_pendiente(ruta).venta; }

qint32 guardar_venta_con_documento_fiscal(const VentaArmada& venta) {
    QString ruta;
    try {
        ruta = escribir_venta_pendiente(venta);
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                QStringLiteral("); se guarda la venta sin él"),
            "E");
    }
    const qint32 id = guardar_venta(venta);
    if (!ruta.isEmpty()) QFile::remove(ruta);
    return id;
}

std::optional<qint32> imprimir_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                               const QList<qint64>& reemplaza,
                                               const std::function<bool(DatosCabecera&)>& imprimir, bool* impresa) {
    if (impresa) *impresa = false;
    QString ruta;
    const auto antes = ultimo_de_impresora();
    if (antes) {
        // One left undecided while the printer did not tell is decided before the printer
        // prints again: afterwards its number would have moved on whatever became of it.
        if (hay_venta_imprimiendo()) guardar_ventas_pendientes();
        ruta = anotar_venta_imprimiendo(armar_venta_numerada(cabecera, items, 0, reemplaza), *antes);
    }
    if (!imprimir(cabecera)) {
        if (ruta.isEmpty()) return std::nullopt;
        // A print reported as failed after the printer had closed the ticket still left a
        // ticket: its number moved on, so the sale is stored the way one left while
        // printing is, under the printer's number, and the caller is told it was printed.
        const QString ahora = ultimo_de_impresora().value_or(QString());
        if (ahora.isEmpty() || ahora == *antes) {
            QFile::remove(ruta);
            return std::nullopt;
        }
        registrar(QStringLiteral("ER VTA005 - La impresora fiscal informó un error pero su último comprobante pasó de '") + *antes +
                      QStringLiteral("' a '") + ahora + QStringLiteral("': se guarda la venta con su ticket (referencia ") + cabecera.nro_referencia +
                      QLatin1Char(')'),
                  "E");
        if (impresa) *impresa = true;
        guardar_ventas_pendientes();
        return std::nullopt;
    }
    if (impresa) *impresa = true;
    // From here on a failure leaves the file: the marked one is decided by the printer's number.
    const VentaArmada venta = armar_venta(cabecera, items, reemplaza);
    if (ruta.isEmpty()) return guardar_venta_con_documento_fiscal(venta);
    try {
        escribir_en(ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& error) {
        // The marked file still stands for the sale, and its date finds it once stored.
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                      QStringLiteral("); queda el archivo escrito antes de imprimir"),
                  "E");
    }
    const qint32 id = guardar_venta(venta);
    QFile::remove(ruta);
    return id;
}

QStringList guardar_ventas_pendientes() {
    // The temporary of a pending file whose write a kill cut short: never a whole sale.
    Escritura_Archivos::borrar_temporales(carpeta_ventas_pendientes());
    QStringList guardadas;
    QStringList lineas;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(ruta);
        } catch (const ErrorBrisolvek& error) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(error), "E");
            continue;
        }
        VentaArmada& venta = pendiente.venta;
        QString impreso;
        if (pendiente.imprimiendo) {
            // Numbers are kept by voucher type, so a ticket of another type may take a lower
            // one: any change of the printer's last number is a ticket printed since. The same
            // answer as before the print (also none at all) is a ticket never printed.
            const QString ultimo = ultimo_de_impresora().value_or(QString());
            if (ultimo.isEmpty() && !pendiente.ultimo_impresora.isEmpty()) {
                registrar(QStringLiteral("ER VTA004 - La venta pendiente (") + descripcion(venta) +
                              QStringLiteral(") quedó sin saber si se imprimió su ticket: la impresora fiscal no informó su último "
                                             "comprobante; se vuelve a consultar al volver a facturar"),
                          "E");
                continue;
            }
            if (ultimo == pendiente.ultimo_impresora) {
                QFile::remove(ruta);
                registrar(QStringLiteral("La venta (") + descripcion(venta) +
                              QStringLiteral(") no se guardó: el programa se cerró antes de que la impresora fiscal imprimiera su "
                                             "ticket (") +
                              (ultimo.isEmpty() ? QStringLiteral("todavía no imprimió ningún comprobante")
                                                : QStringLiteral("su último comprobante sigue siendo el ") + ultimo) +
                              QStringLiteral("); se borra su archivo ") + ruta,
                          "I");
                continue;
            }
            try {
                // The number the printer gave the ticket, read just now.
                venta.cabecera[0] =
                    tomar_nro_impresora(columna(venta, "letra").toString(), columna(venta, "tipo").toString(), ultimo).toLongLong();
            } catch (const ErrorBrisolvek& error) {
                registrar(QStringLiteral("ER VTA003 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'),
                          "E");
                continue;
            }
            // Numbered once: a store that fails again keeps the finished sale for the next time.
            try {
                escribir_en(ruta, objeto_venta(venta));
            } catch (const ErrorBrisolvek& error) {
                registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'),
                          "E");
            }
            impreso = QStringLiteral(" con su ticket impreso antes de que se cerrara el programa: comprobante ") + ultimo;
        }
        try {
            bool yaGuardada = false;
            const qint32 id = guardar_venta(venta, &yaGuardada);
            QFile::remove(ruta);
            if (yaGuardada) {
                registrar(QStringLiteral("La venta pendiente (") + descripcion(venta) + QStringLiteral(") ya estaba guardada con el ID '") +
                              QString::number(id) + QStringLiteral("'; se borra su archivo ") + ruta,
                          "I");
                continue;
            }
            registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + impreso + QStringLiteral(") con el ID '") +
                          QString::number(id) + QStringLiteral("'"),
                      "I");
            guardadas << venta.nro_referencia();
            lineas << QStringLiteral("- ") + descripcion(venta) + impreso;
        } catch (const ErrorBrisolvek&) {
            // guardar_venta has logged the failure; the file stays for the next time.
        }
    }
    if (!lineas.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("Se guardaron las ventas que habían quedado pendientes:\n") + lineas.join(QLatin1Char('\n')),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Ventas pendientes"));
    return guardadas;
}

}  // namespace Facturacion
