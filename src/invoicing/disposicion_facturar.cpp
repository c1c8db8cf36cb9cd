/*
 * Works out, from four configuration texts, what the invoicing dialog shows, without touching a
 * widget. disposicion_inicial gives the state at load and opcion_imprimir the state after a click
 * on the print box; both choose among the same three captions. The sale-note box follows
 * regla_nota_de_venta at load but has its own handling after a click. Nothing is kept between
 * calls.
 */
#include "invoicing/disposicion_facturar.h"

#include "core/ini.h"
#include "core/numeros.h"

namespace Facturacion {

AjustesFiscales AjustesFiscales::leer() {
    using INI_Functions::leer_parametro_ini;
    // The braces fill the members by position: all four are QString, so a swapped order would
    // compile unnoticed.
    return {leer_parametro_ini(QStringLiteral("impresora_fiscal")), leer_parametro_ini(QStringLiteral("IF_Modelo")),
            leer_parametro_ini(QStringLiteral("IF_DetalleFactura")), leer_parametro_ini(QStringLiteral("IF_NOTA_DE_VENTA"))};
}

bool AjustesFiscales::ruta_impresion() const {
    return Numeros::es_numerico(impresora_fiscal) && Numeros::a_numero(impresora_fiscal) == 1;
}

Disposicion disposicion_inicial(const AjustesFiscales& ajustes, bool distintos_iva) {
    Disposicion d;
    if (ajustes.ruta_impresion()) {
        d.imprimir = true;
        d.resumido_visible = true;
        // Despite its name, the tick goes with the detailed setting; a cart of mixed VAT rates
        // sets it whatever the setting says.
        d.resumido_tildado = ajustes.IF_DetalleFactura == QLatin1String("Detallada") || distintos_iva;
        if (ajustes.electronica()) {
            d.caption = kCaptionFacturaElectronica;
            d.consulta_cuit = true;
        } else {
            d.caption = kCaptionImprimirTicket;
            d.cuit_ancho = true;
        }
    } else {
        d.caption = kCaptionGuardarVenta;
        d.nota_credito_oculta = true;
        d.cuit_ancho = true;
    }
    // Has to follow the choice of caption, which the rule reads.
    regla_nota_de_venta(ajustes, d.caption, d);
    return d;
}

void regla_nota_de_venta(const AjustesFiscales& ajustes, const QString& caption, Disposicion& d) {
    if (caption == kCaptionGuardarVenta) {
        d.ndv_visible = true;
        d.ndv_tildado = ajustes.IF_NOTA_DE_VENTA == QLatin1String("Si");
    } else {
        d.ndv_visible = false;
        d.ndv_tildado = false;
    }
}

OpcionImprimir opcion_imprimir(const AjustesFiscales& ajustes, bool tildado, bool ndv_visible, bool ndv_tildado) {
    OpcionImprimir o{QString(), false, ndv_visible, ndv_tildado};
    if (tildado) {
        o.resumido_visible = true;
        o.ndv_visible = false;
        if (ajustes.electronica()) {
            o.caption = kCaptionFacturaElectronica;
            o.ndv_tildado = false;
        } else {
            o.caption = kCaptionImprimirTicket;  // the sale-note tick stays as it was
        }
    } else {
        o.caption = kCaptionGuardarVenta;
        o.resumido_visible = false;
        // With any other setting the sale-note box keeps the state it came in with, whereas
        // regla_nota_de_venta would show it unticked.
        if (ajustes.IF_NOTA_DE_VENTA == QLatin1String("Si")) {
            o.ndv_visible = true;
            o.ndv_tildado = true;
        }
    }
    return o;
}

}  // namespace Facturacion
