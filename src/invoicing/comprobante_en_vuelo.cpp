#include "invoicing/comprobante_en_vuelo.h"

namespace Facturacion {
namespace En_Vuelo {

EnVuelo*& en_vuelo() {
    static EnVuelo* actual = nullptr;
    return actual;
}

bool con_vuelo(EnVuelo& vuelo, const std::function<bool()>& pedir, std::exception_ptr& error) {
    en_vuelo() = &vuelo;
    struct Fin {
        ~Fin() { en_vuelo() = nullptr; }
    } fin;
    try {
        return pedir();
    } catch (const ErrorBrisolvek&) {
        error = std::current_exception();
    }
    return false;
}

QVariant columna(const VentaArmada& venta, const char* nombre) {
    return venta.cabecera.value(columnas_cabecera().indexOf(QLatin1String(nombre)));
}

void poner_columna(VentaArmada& venta, const char* nombre, const QVariant& valor) {
    const qsizetype i = columnas_cabecera().indexOf(QLatin1String(nombre));
    if (i >= 0 && i < venta.cabecera.size()) venta.cabecera[i] = valor;
}

bool misma_venta(const VentaArmada& a, const VentaArmada& b) {
    return !a.nro_referencia().isEmpty() && a.nro_referencia() == b.nro_referencia() && a.maquina() == b.maquina();
}

}  // namespace En_Vuelo
}  // namespace Facturacion
