#include "fiscal/factura_electronica_venta.h"

#include "core/errores.h"
#include "fiscal/estado_impresora_fiscal.h"

// Not built yet: an electronic sale is refused at its opening.
namespace Factura_Electronica {

bool FE_open_CAE_request(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                         const QString&, bool) {
    throw ErrorBrisolvek(5, QStringLiteral("La factura electrónica no está disponible."));
}

void FE_sumar_item(double, double, double) {
    throw ErrorBrisolvek(5, QStringLiteral("La factura electrónica no está disponible."));
}

bool FE_cerrar_comprobante() {
    throw ErrorBrisolvek(5, QStringLiteral("La factura electrónica no está disponible."));
}

bool FE_get_CAE(QString& cae, QString& numero, QString& vencimiento) {
    const auto& e = Impresora_Fiscal::estado();
    if (e.FE_CAE.isEmpty()) return false;
    cae = e.FE_CAE;
    numero = QStringLiteral(" ") + QString::number(e.FE_numero_comprobante);
    vencimiento = e.FE_CAE_vencimiento;
    return true;
}

}  // namespace Factura_Electronica
