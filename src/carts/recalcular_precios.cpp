/*
 * Replaces the prices in a cart's grid with the ones the lists give now, working on the grid in
 * place. The button handler turns away an empty cart and asks; the loop then reads the settings
 * once and hands each line to a worker. The worker finds the article, works out its price in
 * stages (VAT, rule, rounding, units, size limits) and writes to the grid only after the last
 * check has passed. Its result tells the loop whether to count a change, to note the article for
 * the closing report or to stop because the lists could not be read. A scope object holds back
 * painting during the loop, and the busy state is ended either here or by the report of a failed
 * read.
 */
#include "carts/recalcular_precios.h"

#include <QLabel>
#include <cmath>
#include <optional>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "carts/precio_por_id.h"
#include "carts/unidades_articulo.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"
#include "pricelists/redondeo.h"

namespace Carritos {

namespace {

// Default title of informar(); the message about a price of zero passes its own.
const QString kTituloLinea = QStringLiteral("Artículo argegado no en lista");

void log_info(const QString& texto) { General_Functions::escribir_log(texto, QStringLiteral("I")); }

// While the lines are re-priced the grid does not paint; it shows its lines as they stand
// whenever a message or question is on screen.
class PinturaSuspendida {
public:
    // Painting is tied to this object's life: the destructor turns it on again on every way out of
    // the scope, an exception included.
    explicit PinturaSuspendida(ListGrid& grilla) : grilla_(grilla) { grilla_.SetRedraw(false); }
    ~PinturaSuspendida() { grilla_.SetRedraw(true); }
    // Turns painting on for the time of the message and off again afterwards, whatever it was
    // before, so it belongs inside the suspended stretch only. Messages shown by other code do not
    // pass through here and need painting turned on by hand first.
    Dialogos::Respuesta mensaje(const QString& texto, Dialogos::Botones botones, Dialogos::Icono icono, const QString& titulo) {
        grilla_.SetRedraw(true);
        const Dialogos::Respuesta respuesta = Dialogos::instancia().mensaje(texto, botones, icono, titulo);
        grilla_.SetRedraw(false);
        return respuesta;
    }
    // For messages with nothing to decide: the single button's answer is dropped.
    void informar(const QString& texto, const QString& titulo = kTituloLinea) {
        mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, titulo);
    }

private:
    // Borrowed, not owned: the grid must outlive this object, since the destructor still uses it.
    ListGrid& grilla_;
};

// Log text shared by two cases, a line typed by hand and an article the lists no longer have; the
// clerk sees a different message for each.
QString sin_codigo(const QString& articulo) {
    return QStringLiteral("No se encontro el código del artículo guardado en el carrito con descripción: ") + articulo +
           QStringLiteral(". No se puede recalcular su precio.");
}

// What became of one line. SinPrecio: its current price could not be worked out; it keeps
// its price and the clerk has been told which line and why.
enum class Resultado { Igual, Actualizado, SinPrecio, ErrorLectura };

// Tells the clerk that the line of `articulo` keeps its price because `por_que`.
Resultado sin_precio_actual(const QString& articulo, const QString& por_que, PinturaSuspendida& pantalla) {
    // One text serves both the log and the screen. The reason must bring its own full stop,
    // because another sentence is joined straight after it.
    const QString texto = QStringLiteral("No se pudo calcular el precio actual del artículo '") + articulo + QStringLiteral("': ") + por_que +
                          QStringLiteral(" Se mantendrá el precio original.");
    log_info(texto);
    pantalla.mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Artículo sin precio actual"));
    // Handing back the result lets the worker report and leave the line in a single return
    // statement.
    return Resultado::SinPrecio;
}

// Works out one line's new price and writes it. Every check stands before the first SetCellText,
// so a line that leaves early keeps all its cells; a new check belongs above that point too. Igual
// covers more than an unchanged price: lines typed by hand, articles missing or repeated in the
// lists, a price of zero and a lower price the clerk declined also end there, and the closing
// report does not name them.
Resultado recalcular_linea(const Carrito& c, int i, LecturaListas& listas, const Tab_Listas::ReglasPrecio& reglas, const QString& ivaConfigurado,
                           const QString& valorDolar, PinturaSuspendida& pantalla) {
    ListGrid& g = *c.grilla;
    const QString articulo = g.CellText(i, kColArticulo);
    const QString id = g.CellText(i, kColCodigo);
    // These ids mark a line with no row in the lists. The id is not used to find the article, only
    // for this test, the log and the error report; the search goes by supplier and supplier's
    // code.
    if (id == QLatin1String("X") || id.isEmpty() || id == QLatin1String("0")) {
        log_info(sin_codigo(articulo));
        pantalla.informar(QStringLiteral("El Artículo '") + articulo + QStringLiteral("' fue agregado a mano y no se pudo actualizar."));
        return Resultado::Igual;
    }

    LecturaListas::Coincidencias m;
    try {
        m = listas.por_proveedor_y_codigo(g.CellText(i, kColProveedor), g.CellText(i, kColCodigoProveedor));
    } catch (const ErrorBrisolvek& error) {
        // The error report shows its message without going through pantalla, so painting has to be
        // on before it. The report also ends the busy state, which is why the loop must stop at
        // ErrorLectura and not end that state a second time.
        g.SetRedraw(true);
        informar_error_precio(id, error);
        return Resultado::ErrorLectura;
    }
    // With no match m.articulo is only a default-made article, so this case has to leave before
    // anything reads it.
    if (m.cantidad == 0) {
        log_info(sin_codigo(articulo));
        pantalla.informar(QStringLiteral("El Artículo '") + articulo +
                 QStringLiteral("' No se encuentra disponible en la lista actual. Se mantendrá el precio original."));
        return Resultado::Igual;
    }
    // The search hands over just the first of the matching rows. With two or more, nothing tells
    // which one the line came from, so none is used.
    if (m.cantidad != 1) {
        pantalla.informar(QStringLiteral("El Artículo '") + articulo +
                 QStringLiteral("' no tiene código o el código esta repetido y no se pudo actualizar."));
        log_info(QStringLiteral("Se encontraron ") + QString::number(m.cantidad) +
                 QStringLiteral(" para el código del artículo guardado en el carrito con descripción: ") + articulo +
                 QStringLiteral(". No se puede recalcular su precio."));
        return Resultado::Igual;
    }

    // The line's own VAT rate; the configured one only when the line holds no number.
    const QString ivaLinea = g.CellText(i, kColIva);
    // precio_venta_articulo answers -1 for a VAT text that is not a number; settling the VAT here
    // keeps that -1 from being taken for a price.
    const QString iva = Numeros::es_numerico(ivaLinea) ? ivaLinea : ivaConfigurado;
    // A price that cannot be worked out is never offered, and the clerk is told why.
    if (!Numeros::es_numerico(iva))
        return sin_precio_actual(articulo, QStringLiteral("ni la línea ni la configuración tienen un IVA que sea un número (\"") + iva +
                                               QStringLiteral("\")."),
                                 pantalla);
    // The rule is looked up with the supplier, group and code of the row just read, not with the
    // cart's cells, which may hold an older group.
    const Tab_Listas::FormulasArticulo regla = reglas.buscar(m.articulo.proveedor, m.articulo.grupo, m.articulo.codigo);
    // The comparisons are written negated so that a NaN is refused as well: NaN >= 0 is false, and
    // the negation makes it true. A plain "< 0" would let it through. A discount of exactly 100 is
    // in range and leaves a price of 0 for the zero test below.
    if (!(regla.porcentaje_ganancia >= 0) || !(regla.porcentaje_descuento >= 0 && regla.porcentaje_descuento <= 100))
        return sin_precio_actual(articulo,
                                 QStringLiteral("su regla de precios está fuera de rango (ganancia ") +
                                     Numeros::texto_numero(regla.porcentaje_ganancia) + QStringLiteral(" %, descuento ") +
                                     Numeros::texto_numero(regla.porcentaje_descuento) +
                                     QStringLiteral(" %): la ganancia debe ser mayor o igual a 0 y el descuento estar entre 0 y 100."),
                                 pantalla);
    const double precio = precio_venta_articulo(m.articulo, reglas, iva, valorDolar);
    log_info(QStringLiteral("Se encontro un unico match para el articulo en la base actual y se recalculo su precio: $ ") +
             Numeros::texto_numero(precio) + QStringLiteral(". Esta variable es ya de tipo double."));
    // Tested on the unrounded price, so this catches only a true zero. The line counts as Igual
    // and not as SinPrecio, which keeps it out of the closing report.
    if (precio == 0) {
        pantalla.informar(QStringLiteral("Se encontró el artículo: '") + articulo +
                     QStringLiteral("', pero su precio actual es cero. Se dejará el precio original."),
                 QStringLiteral("Artículo encontrado con precio cero"));
        return Resultado::Igual;
    }
    QString nuevoTexto;
    // Caught here and not in the loop, so that a failed rounding costs this line its new price but
    // the remaining lines are still visited.
    try {
        nuevoTexto = Tab_Listas::redondear_precio(precio);
    } catch (const ErrorBrisolvek&) {
        // Without the shop's rounding no price is offered.
        return sin_precio_actual(articulo, QStringLiteral("el redondeo de precios de la configuración no es un número."), pantalla);
    }
    // Infinity and NaN are refused on the raw price, and the rounded text must also read as an
    // amount, because that text is what would go into the cell.
    if (!std::isfinite(precio) || !Numeros::Importe::leer(nuevoTexto))
        return sin_precio_actual(articulo,
                                 QStringLiteral("el precio calculado (") + Numeros::texto_numero(precio) +
                                     QStringLiteral(") es mayor que el que puede cobrarse. Revise la ganancia y el descuento de su regla."),
                                 pantalla);
    // A line priced per unit keeps its unit: the new price shared among the units it covers.
    const QString unidades = g.CellText(i, kColUnidadesPorPrecio);
    // An empty cell means the price is for the whole article. Otherwise 1000 over 4 units is 250
    // each before rounding. The sharing has to come before the comparison below, since the price
    // cell of such a line holds the price of one unit.
    if (!unidades.isEmpty()) {
        const std::optional<PrecioUnidad> unidad = precio_por_unidad(nuevoTexto, unidades);
        if (!unidad)
            return sin_precio_actual(articulo,
                                     QStringLiteral("sus unidades por precio (\"") + unidades +
                                         QStringLiteral("\") no son un número mayor que 0."),
                                     pantalla);
        nuevoTexto = unidad->redondeado;
    }
    // Read back from the rounded text, so that the comparison, the line's amount and the price
    // cell all rest on the same figure.
    const double nuevo = Numeros::a_numero_o_cero(nuevoTexto);
    // The new price, the line's amount with it and the cart's total are figures the sale
    // charges: one that passes what a price carries is never put in the cart.
    if (!Numeros::cabe_en_un_precio(nuevo))
        return sin_precio_actual(articulo, motivo_cifra_grande(QStringLiteral("el precio calculado"), nuevoTexto) + QLatin1Char('.'), pantalla);
    const QString cantidadLinea = g.CellText(i, kColCantidad);
    // A quantity that is not a number skips this check; the amount is not rewritten for such a
    // line either.
    if (Numeros::es_numerico(cantidadLinea))
        if (const auto desborde = desborde_linea(g, i, Numeros::a_numero(cantidadLinea), nuevo))
            return sin_precio_actual(articulo, QStringLiteral("con el precio nuevo, ") + *desborde + QLatin1Char('.'), pantalla);

    // A line without a price of its own takes the new one: it can only go up.
    const QString actualTexto = g.CellText(i, kColPrecio);
    // The test for zero also protects the division by the current price just below.
    if (Numeros::es_numerico(actualTexto) && Numeros::a_numero(actualTexto) != 0) {
        const double actual = Numeros::a_numero(actualTexto);
        // Signed percentage of the cart's price: from 200 to 210 gives 5, from 200 to 190 gives
        // -5.
        const double d = (nuevo - actual) * 100 / actual;
        // The absolute value makes tiny drops pass without a question too. From 10000 to 10000.5
        // is 0.005 and changes nothing; from 10000 to 10002 is 0.02 and goes on.
        if (std::fabs(d) <= 0.01) {
            log_info(QStringLiteral("Durante el procedimiento de recalcular el carrito, se encontro un precio para el código del artículo: ") + id +
                     QStringLiteral(", pero visto que la diferencia con el precio del carrito es de ") + Numeros::texto_numero(d) +
                     QStringLiteral(" (menos del 0.01 %) no fue actualizado."));
            return Resultado::Igual;
        }
        // Only a drop asks the clerk; a rise falls through to the update.
        if (d < 0) {
            QString diferencia;
            try {
                // The rounding serves the question's text only. If it fails, the raw percentage is
                // shown and the question is still asked.
                diferencia = Tab_Listas::redondear_precio(d);
            } catch (const ErrorBrisolvek&) {
                diferencia = Numeros::texto_numero(d);
            }
            const auto respuesta = pantalla.mensaje(
                QStringLiteral("Se encontró el artículo: '") + articulo + QStringLiteral("', con un precio final de $") + nuevoTexto +
                    QStringLiteral(" (diferencia de ") + diferencia +
                    QStringLiteral("% respecto al precio original). ¿Desea utilizar el precio nuevo?"),
                Dialogos::Botones::SiNo, Dialogos::Icono::Ninguno, QStringLiteral("Question"));
            // Any answer other than Si keeps the old price.
            if (respuesta != Dialogos::Respuesta::Si) {
                log_info(QStringLiteral("Durante el procedimiento de recalcular el carrito, se encontro un nuevo precio para el artículo: ") +
                         articulo + QStringLiteral(" pero el usuario prefirio no actualizarlo."));
                return Resultado::Igual;
            }
        }
    }

    log_info(QStringLiteral("Durante el procedimiento de recalcular el carrito, se encontro un nuevo precio para el código del artículo: ") + id +
             QStringLiteral(" y fue actualizado por el usuario."));
    // First write to the grid: from here on the line is changed and nothing returns early.
    g.SetCellText(i, kColPrecio, nuevoTexto);
    const QString cantidad = g.CellText(i, kColCantidad);
    // Without a numeric quantity the amount cell stays as it was.
    if (Numeros::es_numerico(cantidad)) g.SetCellText(i, kColImporte, texto_importe_linea(Numeros::a_numero(cantidad), nuevo));
    const ArticuloLista& a = m.articulo;
    const Tab_Listas::FormulasArticulo f = reglas.buscar(a.proveedor, a.grupo, a.codigo);
    // Discount and margin are stored with the price so that the line shows the rule that produced
    // it.
    g.SetCellText(i, kColDescuento, Numeros::texto_numero(f.porcentaje_descuento));
    g.SetCellText(i, kColGanancia, Numeros::texto_numero(f.porcentaje_ganancia));
    // Code and supplier are the keys the next re-pricing searches with, so they take the form the
    // lists hold. The cells for the row id, the description and the VAT are left alone.
    g.SetCellText(i, kColCodigoProveedor, a.codigo);
    g.SetCellText(i, kColGrupoProveedor, a.grupo);
    g.SetCellText(i, kColProveedor, a.proveedor);
    // The label follows every re-priced line; the amounts of the whole cart are worked
    // out again once, when the lines are done.
    mostrar_total_carrito(g, *c.total);
    return Resultado::Actualizado;
}

}  // namespace

void c_recalcular_Click(const Carrito& c, LecturaListas& listas, const Tab_Listas::ReglasPrecio& reglas) {
    // A cart without a grid is ignored without a message.
    if (!c.grilla) return;
    if (c.grilla->Rows() == 0) {
        Dialogos::instancia().mensaje(QStringLiteral("El carrito esta vacío. Agregue un artículo e intente nuevamente"), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Exclamacion, QStringLiteral("Error al recalcular carrito"));
        return;
    }
    if (Dialogos::instancia().mensaje(
            QStringLiteral("¿Está seguro que desea recalcular el precio del carrito? Se sobreescribirán todos los precios"),
            Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta, QStringLiteral("¿Recalcular precios carrito?")) == Dialogos::Respuesta::Si)
        recalcular_precios_carrito(c, listas, reglas);
}

// Uses c.grilla, and c.total once a line has changed, without testing them: the caller must have
// set both.
void recalcular_precios_carrito(const Carrito& c, LecturaListas& listas, const Tab_Listas::ReglasPrecio& reglas) {
    General_Functions::modo_ocupado(true);
    log_info(QStringLiteral("Se procede a recalcular los precios del carrito."));
    // Both settings are read once, before the loop, so that every line is priced at the same
    // dollar and the same default VAT.
    const QString ivaConfigurado = INI_Functions::leer_parametro_ini(QStringLiteral("iva"));
    const QString valorDolar = INI_Functions::leer_parametro_ini(QStringLiteral("Valor_Dolar"));
    int actualizados = 0;
    QStringList sinPrecio;  // the articles of the lines that could not be priced
    bool leidas = true;
    {
        // The inner block ends the suspension before the totals and the closing message, which do
        // not go through pantalla.
        PinturaSuspendida pantalla(*c.grilla);
        const int lineas = c.grilla->Rows();
        // The count is fixed at the start, so lines added meanwhile are not visited; the second
        // test stops the loop if the cart has become shorter. A failed read ends it through
        // leidas.
        for (int i = 0; i < lineas && i < c.grilla->Rows() && leidas; ++i) {
            const Resultado r = recalcular_linea(c, i, listas, reglas, ivaConfigurado, valorDolar, pantalla);
            leidas = r != Resultado::ErrorLectura;
            if (r == Resultado::Actualizado) ++actualizados;
            if (r == Resultado::SinPrecio) sinPrecio << c.grilla->CellText(i, kColArticulo);
        }
    }
    // Runs before the exit for a failed read, so that lines already re-priced still get their
    // totals worked out.
    if (actualizados > 0) recalcular_totales_carrito(*c.grilla, *c.total);
    // The lists could not be read: the report already ended the busy state.
    if (!leidas) return;
    // Ended before the closing message, so the clerk does not answer it in the busy state.
    General_Functions::modo_ocupado(false);
    QString hecho;
    if (actualizados == 0)
        hecho = QStringLiteral("Se terminó de recalcular el carrito.");
    else if (actualizados == 1)
        hecho = QStringLiteral("Se realizó una actualización de precio al recalcular el carrito.");
    else
        hecho = QStringLiteral("Se realizarón ") + QString::number(actualizados) + QStringLiteral(" actualizaciones de precios al recalcular el carrito.");
    // Only SinPrecio lines prevent the success message.
    if (sinPrecio.isEmpty()) {
        hecho += actualizados == 0 ? QStringLiteral(" El carrito contiene yá los precios más recientes.")
                                   : QStringLiteral(" El carrito contiene ya los precios más recientes.");
        Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Operación Exitosa"));
        return;
    }
    // Not every line has its latest price: the report names those that have not.
    hecho += QStringLiteral(" No se pudo calcular el precio actual de '") + sinPrecio.join(QStringLiteral("', '")) +
             QStringLiteral("': mantienen su precio original.");
    Dialogos::instancia().mensaje(hecho, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Recalcular carrito"));
}

}  // namespace Carritos
