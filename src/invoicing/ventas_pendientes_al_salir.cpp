#include "invoicing/ventas_pendientes_al_salir.h"

#include <QFileInfo>

#include "core/errores.h"
#include "invoicing/comprobante_en_vuelo.h"
#include "invoicing/mensajes_ventas_pendientes.h"
#include "invoicing/ventas_pendientes.h"

namespace Facturacion {

QStringList ventas_pendientes_al_salir() {
    QStringList lista;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        VentaArmada venta;
        try {
            venta = leer_venta_pendiente(ruta);
        } catch (const ErrorBrisolvek&) {
            lista << QStringLiteral("el archivo ") + QFileInfo(ruta).fileName() + QStringLiteral(", que no se puede leer");
            continue;
        }
        if (!hay_solicitud_pendiente(venta.nro_referencia())) {
            // A credit note has no sale nor cart: it is named by its own voucher.
            if (En_Vuelo::es_nota_de_credito(En_Vuelo::columna(venta, "tipo").toString())) {
                lista << En_Vuelo::comprobante_guardable(venta) + QStringLiteral(", autorizada por la AFIP, todavía sin guardar");
                continue;
            }
            lista << QStringLiteral("venta de la referencia ") + venta.nro_referencia() + QStringLiteral(" del ") + venta.fecha() +
                         QStringLiteral(", con su comprobante emitido, todavía sin guardar");
            continue;
        }
        // The undecided vouchers of sales with this one's lines and total: this one among them.
        for (const QString& voucher : solicitudes_iguales_sin_decidir(venta))
            if (!lista.contains(voucher)) lista << voucher;
    }
    return lista;
}

}  // namespace Facturacion
