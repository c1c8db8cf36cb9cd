#pragma once
// Storing a voucher in flight that its device issued (see comprobante_en_vuelo.h): exactly
// once, under the device's number, its cart finished; a store that fails keeps the record,
// finished, for the start to store. A voucher not issued loses its record.
#include <QString>

#include "invoicing/comprobante_en_vuelo.h"

namespace Facturacion {
namespace En_Vuelo {

// Settles a ticket in flight by the printer's answer: stored under its number, removed, or
// kept. The cart still holding it is finished unless `su_carrito` is false.
Resolucion asentar_ticket(const QString& ruta, Pendiente& p, bool su_carrito = true);
// Settles a ticket left in flight on a printer that is not the one configured now
// (`configurada`, as impresora_configurada names it) by the clerk's word on that printer's
// paper (preguntar_ticket_de_otra_impresora): stored under that printer's number, released, or kept.
Resolucion asentar_ticket_de_otra_impresora(const QString& ruta, Pendiente& p, const QString& configurada, bool su_carrito = true);
// Settles a voucher asked of the tax authority by its record: stored with its CAE, removed, or
// kept. A credit note whose file names no invoice's voucher credits the one the record names
// as its associated voucher; a record that names none keeps it (SinSaber, `causa` says why).
Resolucion asentar_solicitud(const QString& ruta, Pendiente& pendiente, bool su_carrito = true);
// A file of a sale whose document exists and is in flight no more: stored (Guardada), found
// stored already (YaGuardada) or kept for the next time (NoGuardada); logged. A credit note
// whose file names no invoice's voucher asks the tax authority's record of it first, and waits
// (SinSaber, `causa` says why) while the record does not name it.
Resolucion asentar_archivo(const QString& ruta, VentaArmada venta);

// The sale of a ticket the printer issued under `numero` (of `letra_impresa` when it printed
// another letter than the sale's; at `punto_de_venta` when not the sale's own, see
// Veredicto::punto_de_venta), while its pending file `ruta` holds it as asked (under the
// reference `referencia_pedida`, when the print gave the header another): numbered by the
// printer, the file rewritten as the finished sale, stored, the file gone. Throws as
// guardar_venta does, the file left.
qint32 guardar_venta_impresa(const QString& ruta, const DatosCabecera& cabecera, const QList<DatosItem>& items,
                             const VentaReemplazada& reemplaza, const QString& numero, const QString& letra_impresa = QString(),
                             const QString& punto_de_venta = QString(), const QString& referencia_pedida = QString());
// The same for a voucher the tax authority granted, on the request's point of sale; with no
// file (nothing was asked through one) the sale goes as guardar_venta_con_documento_fiscal.
qint32 guardar_venta_autorizada(const QString& ruta, const DatosCabecera& cabecera, const QList<DatosItem>& items,
                                const VentaReemplazada& reemplaza, const QString& punto_de_venta);

}  // namespace En_Vuelo
}  // namespace Facturacion
