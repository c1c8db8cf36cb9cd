/*
 * Carries one price calculation between the article panel and the arithmetic, which knows no
 * window. The box texts, the VAT percent held here and the settings are gathered into one input,
 * and the result returns as box texts, a published price, messages and log lines, handled in that
 * order. The VAT percent is kept outside the panel, so it must be set before calculating for
 * another article.
 */
#include "pricelists/panel_precio_venta.h"

#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "platform/dialogos.h"
#include "pricelists/precio_venta.h"

namespace Tab_Listas {
namespace {

// A percent, not a factor: 21 makes the calculation multiply by 1 + 21 / 100 = 1.21.
double g_iva_articulo = 0;

using Campo = PanelPrecioVenta::Campo;

void escribir(PanelPrecioVenta& panel, Campo campo, const TextoConAyuda& valor) {
    panel.escribir_texto(campo, valor.texto);
    panel.escribir_ayuda(campo, valor.ayuda);
}

// An unset value leaves the box's text and tooltip as they were, while a set one with empty texts
// clears both. With a discount of 120 the list price stays, being unset, and the card price is
// blanked.
void escribir(PanelPrecioVenta& panel, Campo campo, const std::optional<TextoConAyuda>& valor) {
    if (valor) escribir(panel, campo, *valor);
}

void mostrar_aviso(const AvisoPrecio& aviso) {
    Dialogos::instancia().mensaje(aviso.texto, Dialogos::Botones::Aceptar, aviso.icono, aviso.titulo);
}

}  // namespace

QString PanelPrecioVenta::nombre_control(Campo campo) {
    switch (campo) {
    case Campo::Ganancia: return QStringLiteral("TextBox_Ganancia");
    case Campo::Descuento: return QStringLiteral("TextBox_Descuento");
    case Campo::DescuentoCliente: return QStringLiteral("Textbox_desusr");
    case Campo::PListaUnidad: return QStringLiteral("TextBox_PLista_grilla_unidad");
    case Campo::PListaItem: return QStringLiteral("TextBox_PLista_grilla");
    case Campo::PLista: return QStringLiteral("TextBox_PLista");
    case Campo::PListaOriginal: return QStringLiteral("TextBox_PLista_original");
    case Campo::Costo: return QStringLiteral("TextBox_Costo");
    case Campo::PTotalConIva: return QStringLiteral("TextBox_PTotal_civa");
    case Campo::PTotal: return QStringLiteral("TextBox_PTotal");
    case Campo::PrecioSolo: return QStringLiteral("lPrecioSolo");
    case Campo::PrecioSoloTarjeta: return QStringLiteral("lPrecioSolotarjeta");
    }
    // Reached only by a value outside the enumerators; the answer is then a null string.
    return {};
}

double iva_articulo() { return g_iva_articulo; }
void fijar_iva_articulo(double iva) { g_iva_articulo = iva; }

void calcular_precio_venta(PanelPrecioVenta& panel) {
    // The busy state from the first step to the last, also when something throws.
    General_Functions::ModoOcupado ocupado;
    EntradaPrecioVenta entrada;
    entrada.ganancia = panel.texto(Campo::Ganancia);
    entrada.descuento = panel.texto(Campo::Descuento);
    entrada.descuento_cliente = panel.texto(Campo::DescuentoCliente);
    entrada.plista_unidad = panel.texto(Campo::PListaUnidad);
    entrada.plista_item = panel.texto(Campo::PListaItem);
    entrada.plista = panel.texto(Campo::PLista);
    entrada.iva = g_iva_articulo;
    // Kept as text: one that is not a number fails the card step, which empties every price.
    entrada.recargo_tarjeta = INI_Functions::leer_parametro_ini(QStringLiteral("recargo_tarjeta"));
    entrada.redondeo = AjustesRedondeo::leer();

    // The argument's type picks the overload that works on texts, so this is no recursion.
    const SalidaPrecioVenta salida = calcular_precio_venta(entrada);
    // The prices go in before any message: behind a range message the panel already shows
    // the nothing it prices, not the price of the value before.
    escribir(panel, Campo::PLista, salida.plista);
    escribir(panel, Campo::Costo, salida.costo);
    escribir(panel, Campo::PTotalConIva, salida.ptotal_civa);
    escribir(panel, Campo::PTotal, salida.ptotal);
    escribir(panel, Campo::PrecioSolo, salida.precio_solo);
    escribir(panel, Campo::PrecioSoloTarjeta, salida.precio_tarjeta);
    // Only the text is replaced; this box's tooltip is not touched.
    if (salida.plista_original) panel.escribir_texto(Campo::PListaOriginal, *salida.plista_original);
    panel.publicar_precio(salida.precio);
    if (!salida.avisos.isEmpty()) panel.antes_de_un_mensaje();
    for (const AvisoPrecio& aviso : salida.avisos) mostrar_aviso(aviso);

    // Can follow formula messages in the same run, since a formula that does not evaluate counts
    // as 0 and the calculation goes on. Range messages rule it out, because they end the
    // calculation early.
    if (salida.aviso_costo) {
        panel.antes_de_un_mensaje();
        mostrar_aviso(*salida.aviso_costo);
    }
    // Empty unless a step threw, and then there is no cost warning.
    for (const QString& linea : salida.log_error) General_Functions::escribir_log(linea, QStringLiteral("E"));
}

}  // namespace Tab_Listas
