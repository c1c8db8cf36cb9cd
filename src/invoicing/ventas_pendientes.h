#pragma once
// Sales whose fiscal document already exists (a printed ticket, a granted CAE) must not be
// lost if the program dies before they are stored: each is first written whole to a file
// of the working folder's "Ventas pendientes", then stored; the commit removes the file.
// Files left behind are stored later, each in its own transaction.
#include <QString>
#include <QStringList>

#include "invoicing/venta_guardada.h"

namespace Facturacion {

inline const QString kCarpetaVentasPendientes = QStringLiteral("Ventas pendientes");

QString carpeta_ventas_pendientes();
// The pending files, oldest first.
QStringList archivos_ventas_pendientes();

// Writes the sale to a new pending file (whole under a temporary name, then renamed) and
// answers its path. Throws ErrorVenta when it cannot be written.
QString escribir_venta_pendiente(const VentaArmada& venta);
// Reads a pending file back. Throws ErrorVenta when it cannot be read or is not a sale.
VentaArmada leer_venta_pendiente(const QString& ruta);

// For a sale with a fiscal document: the pending file, then the store; the file goes once
// the sale is committed and stays when the store fails (the error is thrown as
// guardar_venta throws it). A pending file that cannot be written is logged and the store
// still runs.
qint32 guardar_venta_con_documento_fiscal(const VentaArmada& venta);

// Stores every pending sale, oldest first, each in its own transaction. One stored already
// (same CAE, or same reference, date and machine) only loses its file. Each stored one is
// logged and named in one information message; one that fails again keeps its file and
// is logged (kind "E"). Answers the references of the sales stored now.
QStringList guardar_ventas_pendientes();

}  // namespace Facturacion
