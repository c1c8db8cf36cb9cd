#pragma once
// A shop set up for electronic invoicing against the fake service, with the demo databases:
// the request templates, the shop's CUIT, point of sale 3 and VAT condition, a valid access
// ticket, and the facade's state reset (also at the end).
#include <memory>

#include "carts/carritos_prueba.h"
#include "core/servicios_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/tienda_afip_prueba.h"

struct TiendaElectronicaPrueba {
    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    ServidorAfipPrueba afip;
    TiendaElectronicaPrueba() {
        namespace CF = Configuracion_Fiscal;
        preparar_tienda_afip();
        CF::grabar(CF::kModelo, QStringLiteral("Factura Electronica A.F.I.P."));
        CarritosPrueba::ajustes({{"IF_PuntoDeVenta", "3"}});
        afip.emitir_ticket();
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
    }
    ~TiendaElectronicaPrueba() { Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{}; }
};
