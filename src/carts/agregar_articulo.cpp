#include "carts/agregar_articulo.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "carts/operaciones_carrito.h"
#include "carts/unidades_articulo.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace Carritos {

namespace {

bool mayor_que_cero(const QString& texto) { return Numeros::es_numerico(texto) && Numeros::a_numero(texto) > 0; }

// The number a quantity box takes when its entry ends ("12.5" is 12,5, "1.234" is 1234), in
// the box's own form; empty while what it holds is no number yet.
QString lo_que_toma(const QString& texto) {
    const Numeros::NumeroEscrito numero = Numeros::leer_numero_escrito(texto);
    return numero.valido() ? numero.texto : QString();
}

}  // namespace

Pantallas calcular_pantallas(const QString& precio, const QString& unidades, const QString& agregar) {
    Pantallas p;
    const QString cantidad = lo_que_toma(agregar);
    const std::optional<PrecioUnidad> unidad = precio_por_unidad(precio, lo_que_toma(unidades));
    if (unidad) p.precio_unidad = {unidad->redondeado + QStringLiteral(" c/u"), unidad->ayuda};
    if (unidad && mayor_que_cero(cantidad)) {
        // What the cart will charge for the line: its amount, rounded to cents.
        const QString importe = texto_importe_linea(cantidad, unidad->retenido);
        // An amount no price carries shows none: the add refuses it, saying why.
        if (const auto exacto = Numeros::Importe::leer(importe); exacto && Numeros::cabe_en_un_precio(exacto->a_double()))
            p.total = {exacto->a_centavos().texto_dinero(), importe};
    }
    return p;
}

std::optional<QString> rechazo_importe_agregar(const ListGrid& carrito, const ArticuloAgregar& a) {
    const std::optional<PrecioUnidad> unidad = precio_por_unidad(a.precio, lo_que_toma(a.unidades));
    if (!unidad) return std::nullopt;
    const QString importe = texto_importe_linea(lo_que_toma(a.agregar), unidad->retenido);
    const std::optional<Numeros::Importe> exacto = Numeros::Importe::leer(importe);
    const auto rechazo = [&](const QString& que, const QString& cifra) {
        return QStringLiteral("No se agregó nada al carrito: ") + motivo_cifra_grande(que, cifra) +
               QStringLiteral(". Escriba una cantidad menor en \"Cantidad a agregar\".");
    };
    if (!exacto || !Numeros::cabe_en_un_precio(exacto->a_double()))
        return rechazo(QStringLiteral("el importe de la cantidad a agregar por el precio"), importe);
    // Merged into a line or a line of its own, the cart's total grows by the same amount.
    try {
        const Numeros::Importe total = suma_carrito(carrito) + *exacto;
        if (Numeros::cabe_en_un_precio(total.a_double())) return std::nullopt;
        return rechazo(QStringLiteral("el total del carrito con este artículo"), total.texto());
    } catch (const ErrorBrisolvek&) {
        return rechazo(QStringLiteral("el total del carrito con este artículo"), importe);
    }
}

bool debe_volver_a_uno(const QString& texto) {
    // A number on its way ("1.", "1.23" before its last figure) is left to be finished.
    return texto.isEmpty() || (!Numeros::es_numerico(texto) && !Numeros::motivo_escritura_invalida(texto).isEmpty());
}

std::optional<QString> rechazo_agregar(const QString& unidades, const QString& agregar) {
    if (!mayor_que_cero(unidades))
        return QStringLiteral("El valor del campo \"Cantidad de Unidades por Precio\" no puede ser cero o menor que cero.");
    if (!mayor_que_cero(agregar)) return rechazo_cantidad_agregar();
    if (const auto larga = motivo_cantidad_larga(lo_que_toma(agregar)))
        return QStringLiteral("No se agregó nada al carrito: ") + *larga + QLatin1Char('.');
    return std::nullopt;
}

QString rechazo_cantidad_agregar() {
    return QStringLiteral("El valor del campo \"Cantidad a agregar\" no puede ser cero o menor que cero.");
}

QStringList celdas_linea_nueva(const ArticuloAgregar& a) {
    QString precio = QStringLiteral("0");
    if (const std::optional<PrecioUnidad> unidad = precio_por_unidad(a.precio, a.unidades)) precio = unidad->retenido;
    return {a.agregar,
            a.descripcion,
            precio,
            texto_importe_linea(a.agregar, precio),
            Numeros::texto_numero(a.iva),
            a.id,
            a.ganancia,
            a.descuento,
            a.descuento_cliente,
            a.costo,
            a.codigo,
            a.grupo,
            a.proveedor,
            // Kept so a re-pricing prices the line per unit again.
            mayor_que_cero(a.unidades) && Numeros::a_numero(a.unidades) != 1 ? a.unidades : QString()};
}

int agregar_articulo_en_carrito(const Carrito& c, const ArticuloAgregar& a) {
    if (!c.grilla) return -1;
    ListGrid& g = *c.grilla;
    // A price that is not a number is never matched against the cart's lines. The line
    // takes units at the price of one unit, so that is the price a line must have to take them.
    int fila = -1;
    if (Numeros::es_numerico(a.precio) && mayor_que_cero(a.unidades))
        fila = agregar_o_sumar_en_carrito(g, a.descripcion, a.id, QStringLiteral("0"), a.grupo,
                                          Numeros::a_numero(a.precio) / Numeros::a_numero(a.unidades));
    // All or nothing: a step that fails leaves the cart as it was.
    if (fila >= 0) {
        QStringList antes;
        for (int col = 0; col < kColumnas; ++col) antes << g.CellText(fila, col);
        try {
            sumar_cantidad(g, fila, Numeros::a_numero(a.agregar));
            mostrar_total(c);
        } catch (...) {
            for (int col = 0; col < kColumnas; ++col) g.SetCellText(fila, col, antes[col]);
            mostrar_total(c);
            throw;
        }
    } else {
        g.AddRow(celdas_linea_nueva(a));
        fila = g.Rows() - 1;
        try {
            mostrar_total_desde_listas(c);
        } catch (...) {
            g.RemoveItem(fila);
            mostrar_total(c);
            throw;
        }
    }
    General_Functions::escribir_log(QString::fromUtf8("Agregar Artículo - se agrego el Artículo: ") + a.descripcion + QStringLiteral(" al carrito ") +
                                        QString::number(c.numero),
                                    QStringLiteral("A"));
    return fila;
}

void renombrar_carrito(CarritosVentana& carritos, int numero, const QString& nombre) {
    Carrito* c = carritos.carrito(numero);
    if (!c) return;
    const QString agregar_a = QStringLiteral("Agregar a ") + nombre;
    carritos.ventana().TabChangos()->setTabText(c->solapa(), nombre);
    INI_Functions::grabar_parametro_ini(QStringLiteral("nombre_carrito_") + QString::number(numero), nombre);
    if (numero == 1 && carritos.Command_add_carritoUnico()) carritos.Command_add_carritoUnico()->setText(agregar_a);
    if (c->Command_add) c->Command_add->setText(agregar_a);
    General_Functions::escribir_log(QString::fromUtf8("Agregar Artículo - Modificó el nombre del carrito ") + QString::number(numero) +
                                        QStringLiteral(" a ") + nombre,
                                    QStringLiteral("A"));
}

}  // namespace Carritos
