#pragma once
// The invoicing dialog's fiscal points filled as the program fills them (the real facade and
// electronic invoicing against the fake service), for the test's life. No facsimile unless
// the test sets one; the printer points answer nothing.
#include "fiscal/comprobante_afip.h"
#include "fiscal/enlace_facturacion.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/impresora_fiscal.h"
#include "invoicing/servicios_fiscales.h"

struct FachadaReal {
    Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    FachadaReal() {
        auto& s = Facturacion::servicios_fiscales();
        s.IF_Connect = &Impresora_Fiscal::IF_Connect;
        s.IF_Open = &Impresora_Fiscal::IF_Open;
        s.IF_ADD_ELEMENT = &Impresora_Fiscal::IF_ADD_ELEMENT;
        s.IF_Close = &Impresora_Fiscal::IF_Close;
        s.FE_get_CAE = &Factura_Electronica::FE_get_CAE;
        s.IF_Disconnect = &Impresora_Fiscal::IF_Disconnect;
        s.FE_revisar_comprobante = &Factura_Electronica::FE_revisar_comprobante;
        s.ultimo_comprobante_impresora = [] { return QString(); };
        s.numero_comprobante_cerrado = [] { return QString(); };
        s.imprimir_facsimil_FE = nullptr;
        // The requests and the settling of an unclear answer, as the program wires them.
        Factura_Electronica::enlazar_solicitudes_afip(s);
    }
    ~FachadaReal() { Facturacion::servicios_fiscales() = previos; }
};
