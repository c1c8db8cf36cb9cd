#include "invoicing/ventas_pendientes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/log.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace {

const QString kOrigen = QStringLiteral("Ventas pendientes");
const QString kExtension = QStringLiteral(".venta");
constexpr int kVersion = 1;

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
    QJsonObject objeto;
    objeto[QStringLiteral("version")] = kVersion;
    objeto[QStringLiteral("cabecera")] = arreglo(venta.cabecera);
    QJsonArray items;
    for (const QVariantList& item : venta.items) items.append(arreglo(item));
    objeto[QStringLiteral("items")] = items;
    QJsonArray reemplaza;
    for (qint64 id : venta.reemplaza) reemplaza.append(id);
    objeto[QStringLiteral("reemplaza")] = reemplaza;

    const QString ruta = QDir(carpeta).filePath(nombre_nuevo());
    const int error = QDir().mkpath(carpeta) ? Escritura_Archivos::escribir(ruta, QJsonDocument(objeto).toJson(QJsonDocument::Compact))
                                             : Escritura_Archivos::probar_carpeta(carpeta);
    if (error != 0)
        throw ErrorVenta(ErrorBrisolvek::kArchivo,
                         QStringLiteral("No se pudo escribir el archivo de venta pendiente ") + ruta + QStringLiteral(": ") +
                             Escritura_Archivos::causa(error),
                         kOrigen);
    return ruta;
}

VentaArmada leer_venta_pendiente(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw no_es_venta(ruta, archivo.errorString());
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(archivo.readAll(), &error);
    if (documento.isNull()) throw no_es_venta(ruta, error.errorString());
    const QJsonObject objeto = documento.object();
    if (objeto.value(QStringLiteral("version")).toInt() != kVersion) throw no_es_venta(ruta, QStringLiteral("versión desconocida"));
    VentaArmada venta;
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
    return venta;
}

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

QStringList guardar_ventas_pendientes() {
    // The temporary of a pending file whose write a kill cut short: never a whole sale.
    Escritura_Archivos::borrar_temporales(carpeta_ventas_pendientes());
    QStringList guardadas;
    QStringList lineas;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        VentaArmada venta;
        try {
            venta = leer_venta_pendiente(ruta);
        } catch (const ErrorBrisolvek& error) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(error), "E");
            continue;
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
            registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + QStringLiteral(") con el ID '") +
                          QString::number(id) + QStringLiteral("'"),
                      "I");
            guardadas << venta.nro_referencia();
            lineas << QStringLiteral("- ") + descripcion(venta);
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
