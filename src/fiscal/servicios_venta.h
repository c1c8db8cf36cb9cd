#pragma once
// The sale sequence invoicing runs on the configured fiscal device (connect, open, items,
// close, the CAE, disconnect) and the device's voucher numbers, bound into invoicing's
// fiscal service points.
namespace Impresora_Fiscal {

void enlazar_servicios_venta();

}  // namespace Impresora_Fiscal
