/*
 * Builds one empty Servicios_Fiscales on first call; callers share it by reference.
 */
#include "invoicing/servicios_fiscales.h"

namespace Facturacion {

Servicios_Fiscales& servicios_fiscales() {
    static Servicios_Fiscales servicios;
    return servicios;
}

}  // namespace Facturacion
