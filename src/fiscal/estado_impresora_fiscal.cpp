/*
 * Holds the process's single Estado, built on first use.
 */
#include "fiscal/estado_impresora_fiscal.h"

namespace Impresora_Fiscal {

Estado& estado() {
    static Estado unico;
    return unico;
}

}  // namespace Impresora_Fiscal
