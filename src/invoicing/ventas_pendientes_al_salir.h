#pragma once
// What the exit question says of the sales waiting in "Ventas pendientes".
#include <QStringList>

namespace Facturacion {

// Each voucher a device has not decided yet, as the clerk reads it ("comprobante 00003-00000012
// (referencia … del …, total $ …)", "ticket de la referencia … del …, total $ …"), and each
// sale whose voucher was issued and is not stored yet ("venta de la referencia … del …, con su
// comprobante emitido, todavía sin guardar"); a file that cannot be read is named as such.
QStringList ventas_pendientes_al_salir();

}  // namespace Facturacion
