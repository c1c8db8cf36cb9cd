#pragma once
// Fills the points through which invoicing reaches the tax authority's requests: the
// transport, the tag reader, the request templates, the codes, the login and the shared
// steps of a CAE request. The program calls it when it wires its subsystems.
namespace Facturacion {
struct Servicios_Fiscales;
}

namespace Factura_Electronica {

void enlazar_solicitudes_afip(Facturacion::Servicios_Fiscales& servicios);

}  // namespace Factura_Electronica
