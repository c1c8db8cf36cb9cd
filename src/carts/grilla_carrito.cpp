#include "carts/grilla_carrito.h"

#include <QLabel>
#include <cmath>

#include "carts/agregar_articulo.h"
#include "carts/carritos.h"
#include "core/errores.h"
#include "core/esquema_clientes.h"
#include "core/filtros_teclado.h"
#include "core/numeros.h"
#include "grid/celda_numerica.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace Carritos {

namespace {

// Alignment codes of the grid: left and right, both vertically centred.
constexpr int kIzquierda = 4;
constexpr int kDerecha = 6;
constexpr int kTexto = 0;
constexpr int kNumero = 1;

// The grids' look, the same for the four carts (colours as the grid takes them: 0xBBGGRR).
void fijar_apariencia(ListGrid& g) {
    g.SetAllowEdit(true);
    g.SetAllowDelete(true);
    g.SetAllowInsert(true);
    g.SetAllowColumnResizing(true);
    g.SetAppearance(0);
    g.SetFocusRectMode(2);
    g.SetColumnHeaderSmall(false);
    g.SetShowRowNumbers(false);
    g.SetBackColorSel(0xC56A31);
    g.SetForeColorSel(0xFFFFFF);
    g.SetThemeCustomColorFrom(0xFCE1CB);
    g.SetThemeCustomColorTo(0xE0A57D);
    g.SetGridColor(0xF9BE96);
    g.SetFocusRectColor(0x96FFFE);
}

}  // namespace

void preparar_grilla_carrito(ListGrid& g) {
    g.SetRedraw(false);
    g.ClearAll();
    fijar_apariencia(g);
    // The quantity is wide enough for its totals line, "Cant. Art.:" and a count with decimals.
    // Shown as written, every figure it keeps (Numeros::kCifrasCantidad).
    g.AddColumn(QStringLiteral("Cantidad"), 1500, kIzquierda, kNumero, QStringLiteral("General Number"));
    // The article's text as the supplier wrote it, on screen and on every print of every cart.
    g.AddColumn(QStringLiteral("Artículo"), 3500, kIzquierda, kTexto, ListGridCodigos::kFormatoTexto);
    // The article text is stored with the sale in a text column.
    g.SetColMaxLength(kColArticulo, Esquema_Clientes::kAnchoTexto);
    // Money with its cents; an unrounded price shows its further decimals.
    g.AddColumn(QStringLiteral("Precio Unit. (C/iva)"), 2000, kDerecha, kTexto, QStringLiteral("0.00##"));
    // Amounts are kept as multiplied and shown in cents, the total line under them too.
    g.AddColumn(QStringLiteral("Importe (C/iva)"), 2000, kDerecha, kNumero, QStringLiteral("0.00"), QString(), 4, true, 0, true, true);
    const char* ocultas[] = {"IVA", "Codigo", "Ganancia", "Descuento", "Descuento Cliente", "Costo", "Código_segun_Proveedor",
                             "Grupo_segun_Proveedor", "Proveedor", "Unidades_por_precio"};
    for (const char* caption : ocultas)
        g.AddColumn(QString::fromUtf8(caption), 0, kIzquierda, kTexto, QString(), QString(), 4, false, 0, false, false);
    g.SetTotalsLineCaption(kColImporte, QStringLiteral("Total:"));
    g.SetTotalsLineShow(true);
    // The articles are the sum of the quantities (2,5 m of cable and 1 drill are 3,5), the
    // count the documents print too.
    g.SetTotalsLineCaption(kColCantidad, QStringLiteral("Cant. Art.:"));
    g.ColForceFit();
    g.SetRedraw(true);
}

QString texto_importe_linea(double cantidad, double precio) {
    try {
        return (Numeros::Importe::de_double(cantidad) * Numeros::Importe::de_double(precio)).texto();
    } catch (const ErrorBrisolvek&) {
        // Beyond any amount a shop sells: the double's product.
        return Numeros::texto_numero(cantidad * precio);
    }
}

QString texto_importe_linea(const QString& cantidad, const QString& precio) {
    const std::optional<Numeros::Importe> q = Numeros::Importe::leer(cantidad), p = Numeros::Importe::leer(precio);
    if (q && p) {
        try {
            return (*q * *p).texto();
        } catch (const ErrorBrisolvek&) {
        }
    }
    return texto_importe_linea(Numeros::a_numero_o_cero(cantidad), Numeros::a_numero_o_cero(precio));
}

QString motivo_cifra_grande(const QString& que, const QString& cifra) {
    return QStringLiteral("%1 (%2) ").arg(que, cifra) + Numeros::texto_demasiadas_cifras();
}

std::optional<QString> desborde_linea(const ListGrid& g, int fila, double cantidad, double precio) {
    const QString importe = texto_importe_linea(cantidad, precio);
    const std::optional<Numeros::Importe> exacto = Numeros::Importe::leer(importe);
    if (!exacto || !Numeros::cabe_en_un_precio(*exacto))
        return motivo_cifra_grande(QStringLiteral("el importe de la línea"), importe);
    const QString que_total = QStringLiteral("el total del carrito");
    try {
        Numeros::Importe total = suma_carrito(g) + *exacto;
        if (fila >= 0 && fila < g.Rows())
            if (const auto anterior = Numeros::Importe::leer(g.CellText(fila, kColImporte))) total = total - *anterior;
        if (Numeros::cabe_en_un_precio(total)) return std::nullopt;
        return motivo_cifra_grande(que_total, total.texto());
    } catch (const ErrorBrisolvek&) {
        return motivo_cifra_grande(que_total, importe);
    }
}

std::optional<QString> motivo_cantidad_larga(const QString& cantidad) {
    if (Numeros::cifras_significativas(cantidad) <= Numeros::kCifrasCantidad) return std::nullopt;
    return QStringLiteral("la cantidad \"%1\" tiene más de %2 cifras: una cantidad se guarda con %2 como mucho")
        .arg(cantidad)
        .arg(Numeros::kCifrasCantidad);
}

std::optional<CifraRechazada> cifra_rechazada(const ListGrid& g) {
    for (int fila = 0; fila < g.Rows(); ++fila) {
        const struct {
            int columna;
            const char* que;
        } cifras[] = {{kColCantidad, "una cantidad"}, {kColPrecio, "un precio"}, {kColImporte, "un importe"}};
        for (const auto& c : cifras) {
            const QString texto = g.CellText(fila, c.columna);
            const bool numero = Numeros::es_numerico(texto);
            if (numero && Numeros::cabe_en_un_precio(Numeros::a_numero(texto))) continue;
            return CifraRechazada{QStringLiteral("La línea %1 del carrito (\"%2\") tiene ").arg(fila + 1).arg(g.CellText(fila, kColArticulo)) +
                                      QString::fromUtf8(c.que) + QStringLiteral(" de \"") + texto + QStringLiteral("\", ") +
                                      (numero ? QStringLiteral("más grande que cualquier precio") : QStringLiteral("que no es un número")),
                                  false};
        }
    }
    // Lines that each fit may add up to a figure no price carries (carts merged, a cart saved
    // before the bound was kept).
    try {
        const Numeros::Decimal total = total_carrito(g);
        if (Numeros::cabe_en_un_precio(Numeros::Importe(total))) return std::nullopt;
        return CifraRechazada{motivo_cifra_grande(QStringLiteral("El total del carrito"), total.texto_dinero()), true};
    } catch (const ErrorBrisolvek&) {
        return CifraRechazada{QStringLiteral("El total del carrito ") + Numeros::texto_demasiadas_cifras(), true};
    }
}

QString rechazo_documento(const CifraRechazada& r) {
    return r.motivo + QStringLiteral(". No se hace ningún documento de este carrito: ") +
           (r.del_total ? QStringLiteral("quite artículos del carrito.") : QStringLiteral("corrija la línea o quítela."));
}

Numeros::Importe suma_carrito(const ListGrid& g) {
    Numeros::Importe suma;
    for (int i = 0; i < g.Rows(); ++i)
        if (const auto importe = Numeros::Importe::leer(g.CellText(i, kColImporte))) suma += *importe;
    return suma;
}

Numeros::Decimal total_carrito(const ListGrid& g) { return suma_carrito(g).a_centavos(); }

void mostrar_total_carrito(const ListGrid& g, QLabel& total) {
    try {
        total.setText(total_carrito(g).texto_dinero());
    } catch (const ErrorBrisolvek&) {
        total.setText(Numeros::texto_dinero(g.TotalsCol(kColImporte)));
    }
}

void recalcular_totales_carrito(ListGrid& g, QLabel& total) {
    g.Refresh();
    g.SetRedraw(false);
    for (int i = 0; i < g.Rows(); ++i) {
        const QString precio = g.CellText(i, kColPrecio);
        const QString cantidad = g.CellText(i, kColCantidad);
        if (!Numeros::es_numerico(precio) || !Numeros::es_numerico(cantidad)) continue;
        const double importe = Numeros::a_numero(precio) * Numeros::a_numero(cantidad);
        if (!std::isfinite(importe)) continue;
        g.SetCellText(i, kColImporte, texto_importe_linea(cantidad, precio));
    }
    g.SetRedraw(true);
    mostrar_total_carrito(g, total);
}

bool validar_celda_carrito(const QString& valor, int columna) {
    if (columna == kColCantidad || columna == kColPrecio) return Numeros::es_numerico(valor);
    return true;
}

bool carrito_con_distintos_iva(const ListGrid& g) {
    if (g.Rows() < 2) return false;
    const QString primera = Numeros::texto_numero(g.CellValue(0, kColIva).toDouble());
    for (int i = 1; i < g.Rows(); ++i)
        if (Numeros::texto_numero(g.CellValue(i, kColIva).toDouble()) != primera) return true;
    return false;
}

bool carrito_con_distintos_iva(const frmMain& ventana, int nro_carrito) {
    const CarritosVentana* carritos = CarritosVentana::de(ventana);
    const Carrito* c = carritos ? carritos->carrito(nro_carrito) : nullptr;
    return c && c->grilla && carrito_con_distintos_iva(*c->grilla);
}

void carrito_KeyPress(ListGrid& g, int columna, int& KeyAscii) {
    if (columna == kColCantidad || columna == kColPrecio) General_Functions::filtrar_tecla_celda_numerica(g, KeyAscii, {});
}

void carrito_AfterEdit(ListGrid& g, QLabel& total, int fila, int columna, QString& valor, bool& cancelar) {
    // A number typed the shop's way ("1.234,5") is the number it means; one that is none is
    // refused as a refused key is, and the cell keeps its text.
    if ((columna == kColCantidad || columna == kColPrecio) && !General_Functions::tomar_numero_celda(g, valor, {})) {
        valor = g.CellText(fila, columna);
        return;
    }
    // A line of no units is refused as the add dialog refuses it; the cell keeps its quantity.
    if (columna == kColCantidad && Numeros::a_numero_o_cero(valor) <= 0) {
        Dialogos::instancia().mensaje(rechazo_cantidad_agregar(), Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, kTituloRechazo);
        valor = g.CellText(fila, columna);
        return;
    }
    if (columna == kColCantidad || columna == kColPrecio) {
        // The line's amount and the cart's total are figures the sale charges: the entry that
        // would make either pass what a price carries is refused here, as the add dialog refuses it.
        const QString cantidad = columna == kColCantidad ? valor : g.CellText(fila, kColCantidad);
        const QString precio = columna == kColPrecio ? valor : g.CellText(fila, kColPrecio);
        std::optional<QString> motivo = columna == kColCantidad ? motivo_cantidad_larga(valor) : std::nullopt;
        if (!motivo && Numeros::es_numerico(cantidad) && Numeros::es_numerico(precio))
            motivo = desborde_linea(g, fila, Numeros::a_numero(cantidad), Numeros::a_numero(precio));
        if (motivo) {
            Dialogos::instancia().mensaje(QStringLiteral("No se tomó lo escrito en la celda: ") + *motivo +
                                              QStringLiteral(". La celda queda como estaba."),
                                          Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, kTituloRechazo);
            valor = g.CellText(fila, columna);
            return;
        }
    }
    if (validar_celda_carrito(valor, columna)) {
        g.SetCellText(fila, columna, valor);
        recalcular_totales_carrito(g, total);
        return;
    }
    Dialogos::instancia().mensaje(QStringLiteral("Hay un error en los datos ingresados. El formato no es numérico."),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Error en los Datos"));
    cancelar = true;
}

void enganchar_eventos(const Carrito& c) {
    ListGrid* g = c.grilla;
    QLabel* total = c.total;
    g->eventos.EditKeyPress = [g](int columna, int& KeyAscii) { carrito_KeyPress(*g, columna, KeyAscii); };
    g->eventos.AfterEdit = [g, total](int fila, int columna, QString& valor, bool& cancelar) {
        carrito_AfterEdit(*g, *total, fila, columna, valor, cancelar);
    };
}

}  // namespace Carritos
