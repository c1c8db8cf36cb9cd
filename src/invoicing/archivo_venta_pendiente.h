#pragma once
// The pending record's file form: a voucher in flight (see comprobante_en_vuelo.h) as its
// file holds it, whole under a temporary name and then renamed, and read back.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>

#include "invoicing/comprobante_en_vuelo.h"

namespace Facturacion {
namespace En_Vuelo {

// The path of a new pending file in the folder.
QString ruta_nueva();
// Whole under a temporary name, then renamed over `ruta`. Throws ErrorVenta.
void escribir_en(const QString& ruta, const QJsonObject& objeto);
// A finished sale's file, and a voucher in flight's (the sale and its state).
QJsonObject objeto_venta(const VentaArmada& venta);
QJsonObject objeto_pendiente(const Pendiente& p);
// A pending file read back. Throws ErrorVenta when it cannot be read or is not a sale.
Pendiente leer_pendiente(const QString& ruta);
// The pending files that can be read, each with its path (one that cannot is left for the
// start, which logs it).
QList<std::pair<QString, Pendiente>> pendientes_legibles();
// The same of the pending files `rutas` (archivos_ventas_pendientes).
QList<std::pair<QString, Pendiente>> pendientes_legibles(const QStringList& rutas);

}  // namespace En_Vuelo
}  // namespace Facturacion
