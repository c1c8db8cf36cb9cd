#pragma once
// An authorised voucher whose number a stored sale of the same environment holds under another
// CAE. The tax authority never gives one number two CAEs in one environment, so that stored sale
// is not this environment's voucher: it is the other environment's (a test sale that a file of an
// earlier release, which never kept the environment, took as production's at its upgrade). The
// configured environment's record of that number tells which CAE is its own.
#include <QString>

namespace Facturacion {

struct VentaArmada;

namespace En_Vuelo {

// Before `venta`, a voucher the tax authority authorised (its CAE, number, point of sale and
// environment in its columns), is stored: when a stored sale of the same kind, letter, point of
// sale, number and environment holds another CAE, the configured environment's record of that
// number (FECompConsultar) is asked; when it holds `venta`'s CAE, that stored sale is marked as of
// the other environment (logged) and "" is answered, as it is when no stored sale holds the
// number otherwise. Else why `venta` must wait, as the clerk reads it, naming both vouchers: the
// record could not be asked (no answer, or `venta` is of the environment not configured now), or
// it does not hold `venta`'s CAE.
QString reconocer_comprobante_de_otro_ambiente(const VentaArmada& venta);

}  // namespace En_Vuelo
}  // namespace Facturacion
