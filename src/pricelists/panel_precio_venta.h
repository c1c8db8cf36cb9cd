#pragma once
// The article panel's prices: calcular_precio_venta reads the panel's boxes and the
// settings, computes, writes the boxes back and shows the messages, inside the busy state.
// The main window implements PanelPrecioVenta over its controls, named as Campo says.
#include <QString>

namespace Tab_Listas {

struct PrecioPanel;

class PanelPrecioVenta {
public:
    enum class Campo {
        Ganancia,           // TextBox_Ganancia
        Descuento,          // TextBox_Descuento
        DescuentoCliente,   // Textbox_desusr
        PListaUnidad,       // TextBox_PLista_grilla_unidad
        PListaItem,         // TextBox_PLista_grilla
        PLista,             // TextBox_PLista
        PListaOriginal,     // TextBox_PLista_original
        Costo,              // TextBox_Costo
        PTotalConIva,       // TextBox_PTotal_civa
        PTotal,             // TextBox_PTotal
        PrecioSolo,         // lPrecioSolo (caption)
        PrecioSoloTarjeta,  // lPrecioSolotarjeta (caption)
    };
    // The control's objectName.
    static QString nombre_control(Campo campo);

    virtual ~PanelPrecioVenta() = default;
    virtual QString texto(Campo campo) const = 0;
    virtual void escribir_texto(Campo campo, const QString& texto) = 0;
    virtual void escribir_ayuda(Campo campo, const QString& ayuda) = 0;  // the tooltip
    // The price the calculation worked out, valid or not, before any of its messages shows.
    virtual void publicar_precio(const PrecioPanel& precio) = 0;
    // A message is about to show the panel to the clerk: a panel that holds texts back
    // writes them now.
    virtual void antes_de_un_mensaje() {}
};

// The VAT percent of the article the panel shows (0 until the panel first loads one).
// The panel sets it when it loads an article; prices and cart rows read it.
double iva_articulo();
void fijar_iva_articulo(double iva);

// Computes the panel's prices from its boxes, iva_articulo and the settings
// "recargo_tarjeta", "decimales", "redondeo", "redondeo_tipo" and "redondeo_tolerancia".
// A failure part way is logged ("ER CALC0001 - ...", kind "E"), not shown: the price boxes
// are emptied and the panel's price is not valid, with why (see PrecioPanel).
void calcular_precio_venta(PanelPrecioVenta& panel);

}  // namespace Tab_Listas
