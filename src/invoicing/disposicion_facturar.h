#pragma once
// What the invoicing dialog shows by the shop's fiscal device: the mode of its main
// button, the taxpayer lookup, the print, detail and sale-note boxes. Read from the
// configuration store; no widgets here.
#include <QString>

namespace Facturacion {

inline const QString kModeloFacturaElectronica = QStringLiteral("Factura Electronica A.F.I.P.");
inline const QString kCaptionFacturaElectronica = QStringLiteral("Factura Electrónica");
inline const QString kCaptionImprimirTicket = QStringLiteral("Imprimir Ticket");
inline const QString kCaptionGuardarVenta = QStringLiteral("Guardar Venta");

// The settings the layout depends on.
struct AjustesFiscales {
    QString impresora_fiscal;   // "1": a fiscal device or electronic invoicing is in use
    QString IF_Modelo;
    QString IF_DetalleFactura;  // "Detallada": one fiscal item per line
    QString IF_NOTA_DE_VENTA;   // "Si": the sale-note box starts ticked

    static AjustesFiscales leer();
    // The print path is on when impresora_fiscal reads as the number 1 (anything that is
    // not a number turns it off).
    bool ruta_impresion() const;
    bool electronica() const { return IF_Modelo == kModeloFacturaElectronica; }
};

struct Disposicion {
    QString caption;             // Command_imprimir
    bool consulta_cuit = false;  // Command_recuperar_datos_CUIT shown
    bool imprimir = false;       // Check_Imprimir shown and ticked
    bool resumido_visible = false;
    bool resumido_tildado = false;
    bool nota_credito_oculta = false;  // Command_nota_credito forced hidden
    bool cuit_ancho = false;           // Text_cuit widened over the lookup button
    bool ndv_visible = false;
    bool ndv_tildado = false;
};

// The layout at load; `distintos_iva`: the cart mixes VAT rates.
Disposicion disposicion_inicial(const AjustesFiscales& ajustes, bool distintos_iva);

// The sale-note rule for a main-button caption.
void regla_nota_de_venta(const AjustesFiscales& ajustes, const QString& caption, Disposicion& d);

// The print box clicked (only while the print path is on): caption, detail box and
// sale-note box. `ndv_visible`/`ndv_tildado` come in as they are and go out changed.
struct OpcionImprimir {
    QString caption;
    bool resumido_visible = false;
    bool ndv_visible = false;
    bool ndv_tildado = false;
};
OpcionImprimir opcion_imprimir(const AjustesFiscales& ajustes, bool tildado, bool ndv_visible, bool ndv_tildado);

}  // namespace Facturacion
