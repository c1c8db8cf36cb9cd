#pragma once
// The shop's side of electronic invoicing in tests: the request templates, the shop's CUIT,
// point of sale 3 and its VAT condition, as a shop sets them before its first voucher.
#include <QString>

#include "fiscal/configuracion_fiscal.h"
#include "fiscal/plantillas_afip.h"

inline void preparar_tienda_afip() {
    namespace CF = Configuracion_Fiscal;
    General_Functions::crear_wsaa_cae_xml();
    General_Functions::crear_wsfe_cae_fact_request_xml();
    CF::grabar(CF::kCuit, QStringLiteral("20-12345678-6"));
    CF::grabar(CF::kPuntoDeVenta, QStringLiteral("3"));
    CF::grabar(CF::kTipoIva, QStringLiteral("I - RESPONSABLE INSCRIPTO"));
}
