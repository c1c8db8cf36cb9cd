/*
 * Carries out the cart buttons' operations on a grid's lines and decides where an article being
 * added goes. operacion_carrito picks the helper by the operation's text. For an addition,
 * agregar_o_sumar_en_carrito only finds the line and informs the user; the caller then changes it
 * with sumar_cantidad or appends a new one, and refreshes the label with mostrar_total, because
 * sumar_cantidad rewrites the line but not the cart's total.
 */
#include "carts/operaciones_carrito.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/redondeo.h"

namespace Carritos {

namespace {

// The cells go by position and must follow the grid's 13 columns. The amount starts at 0, which
// agrees with 1 unit at price 0, so the cart's total needs no recalculation here.
void linea_en_blanco(ListGrid& g) {
    const QStringList celdas = {QStringLiteral("1"), QString(), QStringLiteral("0"), QStringLiteral("0"),
                                INI_Functions::leer_parametro_ini(QStringLiteral("iva")), QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), QString(), QString()};
    g.AddRow(celdas);
    General_Functions::escribir_log(QStringLiteral("Carrito - Se agrego un elemento"), QStringLiteral("A"));
}

// The selection is tested first, so an empty cart with nothing selected gets the "no selection"
// message. The total is worked from the lines that remain, hence after the deletion.
void borrar_seleccion(const Carrito& c) {
    ListGrid& g = *c.grilla;
    if (g.SelectedCount() < 1) {
        Dialogos::instancia().mensaje(
            QStringLiteral("No hay elementos seleccionados. Seleccione el elemento a eliminar del carrito e intente nuevamente."),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Carrito de compras."));
        return;
    }
    if (g.Rows() == 0) {
        Dialogos::instancia().mensaje(QStringLiteral("El Carrito de compras está vácio."), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Informacion, QStringLiteral("Carrito de compras vácio."));
        return;
    }
    g.DeleteSelected();
    recalcular_totales_carrito(g, *c.total);
    g.Refresh();
    g.SetRedraw(true);
    General_Functions::escribir_log(QStringLiteral("Carrito - Se elimino un elemento"), QStringLiteral("A"));
}

void vaciar(const Carrito& c, const QString& nro_carrito, bool confirmar) {
    ListGrid& g = *c.grilla;
    const Enganches_carritos& e = enganches();
    // A cart whose voucher may exist: the question says that its sale is settled all the same.
    const QString en_vuelo = e.venta_sin_decidir ? e.venta_sin_decidir(g) : QString();
    const QString pregunta = QStringLiteral("¿Está seguro de vaciar el carrito de compras?");
    // Without `confirmar` no question is asked, not even for a sale still undecided. Any answer
    // other than Si leaves the cart untouched; No is the answer passed as default.
    if (confirmar &&
        Dialogos::instancia().mensaje(en_vuelo.isEmpty() ? pregunta
                                                         : en_vuelo + QStringLiteral(" Vaciar el carrito no la anula: si el comprobante se "
                                                                                     "emitió, la venta se guardará igual; no la vuelva a "
                                                                                     "facturar.\n\n") +
                                                               pregunta,
                                      Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, Dialogos::kTitulo,
                                      Dialogos::Respuesta::No) != Dialogos::Respuesta::Si)
        return;
    // Told before Clear, while the grid still holds its lines, and only when the sale of this cart
    // is undecided.
    if (!en_vuelo.isEmpty() && e.carrito_vaciado) e.carrito_vaciado(g);
    g.SetRedraw(true);
    g.SetTotalsLineCaption(kColArticulo, QString());
    g.SetTotalsLineCaption(kColPrecio, QString());
    g.Refresh();
    g.Clear();
    g.SetRedraw(true);
    g.Refresh();
    static const QStringList numeros = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    if (numeros.contains(nro_carrito) && c.total) c.total->clear();
    General_Functions::escribir_log(QStringLiteral("Carrito - se vacio el carrito"), QStringLiteral("A"));
}

}  // namespace

void operacion_carrito(const Carrito& c, const QString& operacion, const QString& nro_carrito, bool confirmar) {
    if (!c.grilla) return;
    if (operacion == QLatin1String("agregar")) linea_en_blanco(*c.grilla);
    else if (operacion == QLatin1String("borrar")) borrar_seleccion(c);
    else if (operacion == QLatin1String("vaciar")) vaciar(c, nro_carrito, confirmar);
}

// Changes nothing in the grid. Example: the cart holds the article at 100 and at 120; adding it at
// 120 passes over the first line, which sets otro_precio, and returns the second. At 130 neither
// matches, so the user is told and -1 comes back.
int agregar_o_sumar_en_carrito(const ListGrid& g, const QString& descripcion, const QString& id_lista, const QString&,
                               const QString& grupo, double precio) {
    // The line of the same article at the same unit price, wherever it stands: another line
    // of the article at another price (its pack, its single units) is not it.
    bool otro_precio = false;
    for (int i = 0; i < g.Rows(); ++i) {
        if (g.CellText(i, kColArticulo) != descripcion || g.CellText(i, kColCodigo) != id_lista ||
            g.CellText(i, kColGrupoProveedor) != grupo)
            continue;
        // With no price to compare, the first line of the article is taken, without a message.
        if (precio == 0) return i;
        bool igual = false;
        try {
            igual = mismo_precio(Tab_Listas::redondear_precio(precio), g.CellText(i, kColPrecio));
        } catch (const ErrorBrisolvek&) {
            // Without the shop's rounding the prices cannot be told equal: a line of its own.
        }
        if (igual) {
            Dialogos::instancia().mensaje(QStringLiteral("El artículo está presente en el carrito. Se incrementa la cantidad anterior."));
            return i;
        }
        otro_precio = true;
    }
    if (otro_precio)
        Dialogos::instancia().mensaje(
            QStringLiteral("El artículo está presente en el carrito con un precio de venta distinto. Se agrega al carrito como "
                           "un nuevo artículo."));
    return -1;
}

// The decimals are counted from the rounded text: with a comma as separator, "123,40" has 6
// characters and the comma at 3, giving 6 - 3 - 1 = 2. A cell with 123,404 is then 123,40 and
// matches. A text without separator compares at whole units, so "123" also matches 123,4.
bool mismo_precio(const QString& redondeado, const QString& celda) {
    const auto a = Numeros::Importe::leer(redondeado);
    const auto b = Numeros::Importe::leer(celda);
    if (!a || !b) return false;
    const qsizetype separador = redondeado.indexOf(Regional::separador_decimal());
    const int decimales = separador < 0 ? 0 : static_cast<int>(redondeado.trimmed().size() - separador - 1);
    return a->redondeado(decimales) == b->redondeado(decimales);
}

void sumar_cantidad(ListGrid& g, int fila, double cantidad) {
    if (fila < 0 || fila >= g.Rows()) return;
    // A quantity that cannot be read counts as 0, so the line ends up with just the added units.
    const Numeros::Importe anterior = Numeros::Importe::leer(g.CellText(fila, kColCantidad)).value_or(Numeros::Importe());
    const QString nueva = (anterior + Numeros::Importe::de_double(cantidad)).texto();
    g.SetCellText(fila, kColCantidad, nueva);
    // Worked from the new quantity's text and the price cell's own text, so no digit is lost
    // through a double.
    g.SetCellText(fila, kColImporte, texto_importe_linea(nueva, g.CellText(fila, kColPrecio)));
    g.Refresh();
}

void sumar_unidad(ListGrid& g, int fila) { sumar_cantidad(g, fila, 1); }

void mostrar_total(const Carrito& c) {
    if (c.total && c.grilla) mostrar_total_carrito(*c.grilla, *c.total);
}

void mostrar_total_desde_listas(const Carrito& c) {
    // The button is only ever enabled here; without an invoicing hook its state stays as it was.
    if (c.facturar && enganches().facturar) c.facturar->setEnabled(true);
    mostrar_total(c);
}

}  // namespace Carritos
