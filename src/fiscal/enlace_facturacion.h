#pragma once
// Fills the points through which invoicing reaches the tax authority's requests: the
// transport, the tag reader, the request templates, the codes, the login, the shared steps
// and rules of a CAE request and the address of a taxpayer register answer. The program calls it when it wires its subsystems.
namespace Facturacion {
struct Servicios_Fiscales;
}

namespace Factura_Electronica {

void enlazar_solicitudes_afip(Facturacion::Servicios_Fiscales& servicios);

}  // namespace Factura_Electronica
