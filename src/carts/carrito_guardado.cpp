#include "carts/carrito_guardado.h"

#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "core/db_functions.h"
#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/esquema_clientes.h"
#include "core/indicadores.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/sentencia_sqlite.h"
#include "grid/listgrid.h"
#include "platform/dialogos.h"

namespace Carritos {

namespace {



// A stored number: a number as it is, a text in the regional form; anything else (Null,
// a text that is no number) throws a conversion error.
double numero(const QVariant& valor) {
    if (valor.isNull()) throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("Type mismatch"), QStringLiteral("Brisolvek"));
    switch (valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return valor.toDouble();
        default:
            return Numeros::a_numero(valor.toString());
    }
}

// A stored number as plain number text; a value that is no number stays as it is.
QString texto_numero_guardado(const QVariant& valor) {
    if (valor.isNull()) return QString();
    try {
        return Numeros::texto_numero(numero(valor));
    } catch (const ErrorBrisolvek&) {
        return valor.toString();
    }
}

// The header columns the load needs, in one read. `factor` is what the prices were
// multiplied by when the sale was stored: (1 + surcharge/100) × (1 − usual discount/100).
struct Cabecera {
    Numeros::Importe factor = Numeros::Importe::de_enteros(1);
    QString tipo;
    QString referencia;
};

// The surcharge (a percentage) a sale was priced with: the one stored with it. A sale stored
// before that was kept: the method's entry in the payment catalogue, as the invoicing dialog
// prices every method, whatever its name; a method the catalogue lacks, the card setting for
// "Tarjeta" and none for any other.
double recargo_de_la_venta(const QVariant& guardado, const QString& forma_de_pago) {
    if (!guardado.isNull()) return numero(guardado);
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Recargo FROM Brisolvek_FormasDePago WHERE Forma_de_pago = ? ORDER BY ID LIMIT 1"), DB_Functions::kSelectorClientes,
        {forma_de_pago});
    if (filas.es_tabla() && filas.cantidad_filas() > 0) {
        const QVariant recargo = filas.valor(0, 0);
        return recargo.isNull() ? 0 : numero(recargo);
    }
    if (forma_de_pago != QLatin1String("Tarjeta")) return 0;
    const QString recargo = QStringLiteral("0") + INI_Functions::leer_parametro_ini(QStringLiteral("recargo_tarjeta"));
    return Numeros::es_numerico(recargo) ? Numeros::a_numero(recargo) : 0;
}

Cabecera leer_cabecera(const QString& id) {
    DB_Functions::Conexion conexion;
    conexion.abrir(DB_Functions::kSelectorClientes);
    DB_Functions::Consulta q;
    q.abrir(QStringLiteral("SELECT Descuento_habitual, forma_de_pago, tipo, nro_referencia, Recargo FROM Brisolvek_facturas WHERE ID = ?"),
            conexion, {id.toLongLong()});
    if (q.eof())
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("No existe la factura con ID=") + id, QStringLiteral("Brisolvek"));
    const double d = numero(q.valor(0));
    if (d == 100) throw ErrorBrisolvek(11, QStringLiteral("Division by zero"), QStringLiteral("Brisolvek"));
    General_Functions::escribir_log(QStringLiteral("Se aplica el descuento habitual de=") + Numeros::texto_numero(1 / (1 - d / 100)), "I");

    const double r = recargo_de_la_venta(q.valor(4), DB_Functions::texto_o_vacio(q.valor(1)));
    if (r == -100) throw ErrorBrisolvek(11, QStringLiteral("Division by zero"), QStringLiteral("Brisolvek"));
    General_Functions::escribir_log(QStringLiteral("Se aplica el recargo con tarjeta de=") + Numeros::texto_numero(1 / (1 + r / 100)), "I");
    // The factor in exact decimals, as the stored percentages read, so that dividing it out
    // gives back the cart's own amounts.
    using Numeros::Importe;
    const Importe factor = Importe::de_enteros(1).con_porcentaje(Importe::de_double(r)).con_porcentaje(Importe() - Importe::de_double(d));
    return {factor, DB_Functions::texto_o_vacio(q.valor(2)), DB_Functions::texto_o_vacio(q.valor(3))};
}

// The figure with the fewest decimals that, times `b`, gives `a` exactly as that product was
// formed (twelve decimals): the cart's own figure out of an exact stored one; nullopt when none.
std::optional<Numeros::Importe> factor_exacto(const Numeros::Importe& a, const Numeros::Importe& b) {
    const Numeros::Importe q = a.dividido(b);
    for (int decimales = 0; decimales <= Numeros::Importe::kDecimales; ++decimales) {
        const Numeros::Importe candidato = q.redondeado_par(decimales);
        if (candidato * b == a) return candidato;
    }
    return std::nullopt;
}

// a ÷ b as the cart held it: the exact factor when there is one; else a stored amount of an
// earlier release, which keeps 15 significant digits, so a quotient that does not come out
// exact is sure to 13 of them.
Numeros::Importe cociente(const Numeros::Importe& a, const Numeros::Importe& b) {
    if (const auto exacto = factor_exacto(a, b)) return *exacto;
    return a.dividido(b).con_cifras(13);
}

// The cart's line amount from the stored one, which is that line times the factor kept to 15
// significant digits: the figure with the fewest digits that, times the factor, gives the
// stored amount to those digits. The quotient alone is sure to 13 digits only, and a line such
// as 0,3333 × 4000000,617 holds 14.
Numeros::Importe importe_de_la_linea(const Numeros::Importe& guardado, const Numeros::Importe& factor) {
    bool exacto = false;
    const Numeros::Importe q = guardado.dividido(factor, &exacto);
    if (exacto) return q;
    // Half a unit of the stored 15th digit, a little more for the binary product that made it,
    // and never less than the last decimal a figure keeps.
    const double tolerancia = std::max(0.6 * std::pow(10.0, std::floor(std::log10(std::fabs(guardado.a_double()))) - 14), 1e-12);
    for (int cifras = 1; cifras < 15; ++cifras) {
        const Numeros::Importe candidato = q.con_cifras(cifras);
        if (std::fabs((candidato * factor - guardado).a_double()) <= tolerancia) return candidato;
    }
    return q.con_cifras(15);
}

// The row id of a sold article in the current lists, looked up on one connection. The lists
// repeat codes, so an article is its supplier, code and description, the description read as
// the sale read it when it stored it; where the lists hold that article twice, the one still
// at the cost it was sold at, else the first.
class BuscadorListas {
public:
    std::optional<QString> id(const QString& proveedor, const QString& codigo, const QString& descripcion, double costo) {
        static const QString sql =
            QStringLiteral("SELECT Id, Descripcion, Precio FROM xls_listas WHERE proveedor = ? AND codigo = ? ORDER BY Id");
        try {
            if (!conexion_.abierta()) {
                conexion_.abrir(DB_Functions::kSelectorListas);
                conexion_.preparar(sql);
            }
            const DB_Functions::Filas filas = DB_Functions::leer_filas(*conexion_.sentencia(sql, {proveedor, codigo}));
            std::optional<QString> hallado;
            for (int f = 0; f < filas.cantidad_filas(); ++f) {
                if (DB_Functions::texto_o_vacio(filas.valor(1, f)) != descripcion) continue;
                const QString id = DB_Functions::texto_o_vacio(filas.valor(0, f));
                bool numero = false;
                const double precio = filas.valor(2, f).toDouble(&numero);
                if (numero && std::fabs(precio - costo) <= 1e-9 * std::max(1.0, std::fabs(costo))) return id;
                if (!hallado) hallado = id;
            }
            return hallado;
        } catch (const ErrorBrisolvek& error) {
            General_Functions::escribir_log(QStringLiteral("ER BUS002 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
        }
        return std::nullopt;
    }

private:
    DB_Functions::Conexion conexion_;
};

// A line's units per price as the cart keeps them: empty for a line priced as the list
// prices it, and for an item stored before they were kept.
QString unidades_por_precio(const QVariant& guardadas) {
    if (guardadas.isNull()) return QString();
    const double unidades = numero(guardadas);
    return unidades == 1 || unidades <= 0 ? QString() : Numeros::texto_numero(unidades);
}

// One item row as the cart takes it; nothing when its numbers cannot be read. A listed line
// whose article the lists no longer hold comes as sold, and is named into `ausentes` when taken.
std::optional<QStringList> linea(const DB_Functions::Filas& items, int fila, const Numeros::Importe& factor, BuscadorListas& listas,
                                 QStringList& ausentes) {
    auto campo = [&](int c) { return items.valor(c, fila); };
    const QString proveedor = DB_Functions::texto_o_vacio(campo(4));
    const QString codigo = DB_Functions::texto_o_vacio(campo(5));
    QString articulo;
    QString id;
    QString ausente;  // the line as the clerk reads it, when its article is gone
    if (!proveedor.isEmpty() && codigo != QLatin1String("X")) {
        articulo = DB_Functions::texto_o_vacio(campo(1));
        double costo = 0;
        try {
            costo = numero(campo(9));
        } catch (const ErrorBrisolvek&) {
            // No cost to tell two articles of one description apart: the first of them.
        }
        const auto hallado = listas.id(proveedor, codigo, articulo, costo);
        if (hallado) {
            id = *hallado;
            General_Functions::escribir_log(QStringLiteral("Se encontró el código del artículo guardado en el carrito con proveedor: ") + proveedor +
                  QStringLiteral(" y código de proveedor: ") + codigo + QStringLiteral(". El ID de artículo es: ") + id + QStringLiteral("."), "I");
        } else {
            id = QStringLiteral("0");
            General_Functions::escribir_log(QStringLiteral("No se encontro el código del artículo guardado en el carrito con proveedor: ") + proveedor +
                  QStringLiteral(" y código de proveedor: ") + codigo +
                  QStringLiteral(". Se lo cargará como un artículo ingresado a mano."), "I");
            ausente = QStringLiteral("\"") + articulo + QStringLiteral("\" (") + proveedor + QStringLiteral(", código ") + codigo + QLatin1Char(')');
        }
    } else {
        articulo = DB_Functions::texto_o_vacio(campo(6));
        General_Functions::escribir_log(QStringLiteral("El artículo guardado en el carrito con descripción: ") + articulo +
              QStringLiteral(" fue ingresado manualmente y por lo tanto no puede recuperarse su correspectivo ID en la lista actual."), "I");
    }
    try {
        const double cantidad = numero(campo(0));
        const double total = numero(campo(2));
        // The line amount as it was stored: its exact text where the row keeps one (then the
        // factor comes out exactly), else the number column's fifteen digits.
        const std::optional<Numeros::Importe> exacto =
            campo(11).isNull() ? std::nullopt : Numeros::importe_guardado(campo(2), campo(11));
        const double costo = numero(campo(9));
        const double unitario = total / cantidad;
        auto diagnostico = [](const char* nombre, const QVariant& valor, double n) {
            General_Functions::escribir_log(QString::fromUtf8(nombre) + DB_Functions::texto_o_vacio(valor) + QStringLiteral("' en version string y '") +
                  Numeros::texto_numero(n) + QStringLiteral("' en version numerica."), "I");
        };
        diagnostico("El campo cantidad es '", campo(0), cantidad);
        diagnostico("El campo precio unit es '", Numeros::texto_numero(unitario), unitario);
        diagnostico("El campo precio final es '", campo(2), total);
        if (cantidad == 0 || !std::isfinite(unitario)) return std::nullopt;
        // The cart's own line amount and unit price, the factor taken out exactly and nothing
        // rounded again: the cart charges what it showed when it was saved.
        const std::optional<Numeros::Importe> linea_exacta = exacto ? factor_exacto(*exacto, factor) : std::nullopt;
        const Numeros::Importe importe = linea_exacta ? *linea_exacta : importe_de_la_linea(Numeros::Importe::de_double(total), factor);
        const Numeros::Importe precio = cociente(importe, Numeros::Importe::de_double(cantidad));
        const QStringList celdas = {Numeros::texto_numero(cantidad),
                                    articulo,
                                    precio.texto(),
                                    importe.texto(),
                                    texto_numero_guardado(campo(3)),
                                    id,
                                    texto_numero_guardado(campo(7)),
                                    texto_numero_guardado(campo(8)),
                                    QStringLiteral("0"),
                                    Numeros::texto_numero(costo),
                                    codigo,
                                    QStringLiteral("-1"),
                                    proveedor,
                                    unidades_por_precio(campo(10))};
        if (!ausente.isEmpty()) ausentes << ausente;
        return celdas;
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("Se omite una línea del carrito guardado: ") + DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
        return std::nullopt;
    }
}

void marcar(const Carrito& carrito, const Cabecera& cabecera) {
    ListGrid& g = *carrito.grilla;
    if (cabecera.tipo == QLatin1String("Factura")) {
        g.SetTotalsLineCaption(kColArticulo, QString());
        return;
    }
    if (!cabecera.referencia.isEmpty()) {
        g.SetTotalsLineCaption(kColArticulo, kMarcaCarritoGuardado + cabecera.referencia);
        General_Functions::escribir_log(QStringLiteral("Se pone como ID de carrito al numero") + cabecera.referencia, "I");
    } else {
        General_Functions::escribir_log(
            QStringLiteral("Se intento cargar un carrito que por algun motivo NO TIENE nro_referencia. Se cargan los items como si fuera "
                           "un carrito que viene de una factura, perdiendo los datos del cliente asociado."),
            QStringLiteral("E"));
        g.SetTotalsLineCaption(kColArticulo, QString());
    }
}

}  // namespace

void cargar_carrito_guardado(const QString& id_factura, const Carrito& carrito) {
    ListGrid& g = *carrito.grilla;
    General_Functions::modo_ocupado(true);
    General_Functions::escribir_log(QStringLiteral("Recuperando factura cabecera ID=") + id_factura, "I");
    g.SetRedraw(false);
    if (g.Rows() > 0) g.RowColSet(0, 0);
    g.Clear();

    Cabecera cabecera;
    try {
        bool es_numero = false;
        id_factura.toLongLong(&es_numero);
        if (!es_numero)
            throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("Type mismatch"), QStringLiteral("Brisolvek"));
        cabecera = leer_cabecera(id_factura);
    } catch (const ErrorBrisolvek& error) {
        g.SetRedraw(true);
        Dialogos::instancia().mensaje(QStringLiteral("ER BUS002: Se produjo un error al cargar la información del Carrito guardado. "
                                                     "Cierre Brisolvek e intente nuevamente."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error al intentar cargar la Grilla."));
        General_Functions::escribir_log(QStringLiteral("ER BUS002 - ") + DB_Functions::detalle_error(error), QStringLiteral("E"));
        General_Functions::modo_ocupado(false);
        return;
    }

    // Lines that share an offset (carts merged into one) come in the order they were stored.
    const QString sql = QStringLiteral(
        "SELECT cantidad, descripcion, precio_final, iva, proveedor, codigo, descripcion_nueva, ganancia, descuento, costo_siva, "
        "Unidades_por_precio, ") + Esquema_Clientes::kColumnaPrecioFinalExacto +
        QStringLiteral(" FROM Brisolvek_factura_items WHERE factura_ID = ? ORDER BY offset, ID");
    General_Functions::escribir_log(sql + QStringLiteral(" [") + id_factura + QStringLiteral("]"), QStringLiteral("Q"));
    const DB_Functions::Filas items = DB_Functions::obtener_filas(sql, DB_Functions::kSelectorClientes, {id_factura.toLongLong()});
    QStringList ausentes;
    if (items.es_tabla() && items.cantidad_filas() > 0) {
        General_Functions::escribir_log(QStringLiteral("Se encontraron '") + QString::number(items.cantidad_filas()) +
              QStringLiteral("' filas en la tabla de factura items"), "I");
        BuscadorListas listas;
        for (int i = 0; i < items.cantidad_filas(); ++i)
            if (const auto fila = linea(items, i, cabecera.factor, listas, ausentes)) g.AddRow(*fila);
    }
    g.SetRedraw(true);
    marcar(carrito, cabecera);
    if (carrito.total) mostrar_total_carrito(g, *carrito.total);
    General_Functions::modo_ocupado(false);
    if (ausentes.isEmpty()) return;
    const bool uno = ausentes.size() == 1;
    Dialogos::instancia().mensaje(
        (uno ? QStringLiteral("Este artículo de la venta ya no está") : QStringLiteral("Estos artículos de la venta ya no están")) +
            QStringLiteral(" en las listas con el mismo proveedor, código y descripción:\n- ") + ausentes.join(QStringLiteral("\n- ")) +
            (uno ? QStringLiteral("\n\nSe cargó como se vendió, con la descripción y los precios de la venta, como un artículo agregado a "
                                  "mano: su precio no se actualiza con las listas.")
                 : QStringLiteral("\n\nSe cargaron como se vendieron, con la descripción y los precios de la venta, como artículos "
                                  "agregados a mano: sus precios no se actualizan con las listas.")),
        Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Artículos que ya no están en las listas"));
}

}  // namespace Carritos
