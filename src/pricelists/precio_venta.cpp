#include "pricelists/precio_venta.h"

#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"
#include "pricelists/formulas.h"

namespace Tab_Listas {
namespace {

using Numeros::texto_numero;

const QString kPrefijoError = QStringLiteral("ER CALC0001 - ");

// Money a person reads: two decimals.
QString redondeado(double valor) { return Numeros::texto_dinero(valor); }

// A price with VAT (the panel's rounded text) over 1 + rate, as money: worked in exact
// decimals, so twelve digits keep their cents (399874952102,70 / 1,21 is 330475167027,02).
QString sin_iva_de(const QString& con_iva, double iva) {
    using Numeros::Importe;
    const std::optional<Importe> precio = Importe::leer(con_iva);
    if (!precio) return redondeado(Numeros::a_numero(con_iva) / (1 + iva / 100));
    const Importe cien = Importe::de_enteros(100);
    return (*precio * cien).dividido(cien + Importe::de_double(iva)).texto_fijo(2);
}

// The price with VAT of one unit in exact decimals: the list price as its fifteen digits read,
// each percentage as the short decimal it is. nullopt beyond any figure.
std::optional<Numeros::Importe> con_iva_exacto(double unidad, const Porcentajes& p, double iva) {
    using Numeros::Importe;
    try {
        const auto menos = [](double porcentaje) { return Importe() - Importe::de_double(porcentaje); };
        return Importe::de_double(unidad)
            .con_porcentaje(menos(p.descuento))
            .con_porcentaje(Importe::de_double(p.ganancia))
            .con_porcentaje(menos(p.descuento_cliente))
            .con_porcentaje(Importe::de_double(iva));
    } catch (const ErrorBrisolvek&) {
        return std::nullopt;
    }
}

// The cost with VAT of one unit in exact decimals, as con_iva_exacto works it (0 beyond any figure).
Numeros::Importe costo_con_iva_exacto(double unidad, const Porcentajes& p, double iva) {
    Porcentajes costo;
    costo.descuento = p.descuento;
    return con_iva_exacto(unidad, costo, iva).value_or(Numeros::Importe());
}

// Why the panel has no price, as whatever takes it tells the clerk.
QString motivo_sin_precio(const QString& por_que) {
    return QStringLiteral("El artículo no tiene precio de venta: ") + por_que;
}

// What a card sale of one unit charges: the surcharge on the rounded sale price, as a sale
// applies it to its lines. Throws ErrorBrisolvek when the surcharge is not a number or the
// charge is out of what an amount can hold.
TextoConAyuda precio_con_recargo(const QString& precio_redondeado, const QString& recargo) {
    const auto precio = Numeros::Importe::leer(precio_redondeado);
    const auto porcentaje = Numeros::Importe::leer(recargo);
    if (!precio || !porcentaje) throw ErrorBrisolvek(ErrorBrisolvek::kConversion, QStringLiteral("No coinciden los tipos"));
    Numeros::Importe exacto;
    const std::int64_t cobrado = Numeros::total_con_recargo_y_descuento(*precio, Numeros::Importe(), *porcentaje, &exacto);
    return {Numeros::texto_dinero_centavos(cobrado), exacto.texto()};
}

// Why the card price of `precio` with surcharge `recargo` cannot be charged: the surcharge
// is no number or too large for a price, or the price itself is.
QString motivo_recargo(const QString& precio, const QString& recargo) {
    const QString enConfiguracion = QStringLiteral("el recargo por pago con tarjeta de la configuración (\"%1\") ").arg(recargo);
    if (!Numeros::Importe::leer(recargo))
        return motivo_sin_precio(enConfiguracion + QStringLiteral("no es un número. Corríjalo en la configuración e intente nuevamente."));
    bool cobrable = false;
    try {
        cobrable = precio_con_recargo(precio, QStringLiteral("0")).texto.size() > 0;
    } catch (const ErrorBrisolvek&) {
    }
    if (cobrable)
        return motivo_sin_precio(enConfiguracion +
                                 QStringLiteral("es mayor que el que un precio puede llevar. Corríjalo en la configuración e intente nuevamente."));
    return motivo_sin_precio(QStringLiteral("el precio calculado (%1) es mayor que el que puede cobrarse. "
                                            "Revise la ganancia y los descuentos del artículo.")
                                 .arg(precio));
}

AvisoPrecio aviso_formula(const QString& titulo, const QString& que) {
    return {titulo,
            QStringLiteral("La formula ingresada para %1 no es correcta. Por favor corríjala e intente nuevamente.").arg(que),
            Dialogos::Icono::Critico};
}

// que: "descuento" or "descuento cliente".
AvisoPrecio aviso_rango_descuento(const QString& que) {
    return {QStringLiteral("Error en el valor total del ") + que,
            QStringLiteral("El valor del %1 debe estar entre 0 y 100.  Por favor modifique el descuento y vuelva a intentarlo.")
                .arg(que),
            Dialogos::Icono::Exclamacion};
}

// One value of the failure report: the value and whether it reads as a number.
QString linea_valor(const QString& etiqueta, const QString& valor, bool numerico) {
    return kPrefijoError + etiqueta + valor + QStringLiteral(" - es valor numerico: ") + Regional::texto_booleano(numerico);
}

}  // namespace

PreciosCalculados calcular_precios(double precio_lista, const Porcentajes& p, double iva) {
    PreciosCalculados precios;
    precios.costo = precio_lista * (1 - p.descuento / 100);
    precios.sin_iva = precios.costo * (1 + p.ganancia / 100) * (1 - p.descuento_cliente / 100);
    precios.con_iva = precios.sin_iva * (1 + iva / 100);
    return precios;
}

PrecioPanel precio_sin_articulo() {
    PrecioPanel precio;
    precio.motivo = QStringLiteral("No hay un artículo cargado. Seleccione un artículo e intentelo nuevamente.");
    return precio;
}

SalidaPrecioVenta calcular_precio_venta(const EntradaPrecioVenta& e) {
    SalidaPrecioVenta s;
    PrecioPanel& precio = s.precio;
    precio.ganancia = e.ganancia;
    precio.descuento = e.descuento;
    precio.descuento_cliente = e.descuento_cliente;

    // Formulas that do not evaluate are reported, and count as 0.
    if (!validar_formula(e.ganancia))
        s.avisos.append(aviso_formula(QStringLiteral("Error en la ganancia"), QStringLiteral("la ganancia")));
    if (!validar_formula(e.descuento))
        s.avisos.append(aviso_formula(QStringLiteral("Error en el descuento"), QStringLiteral("el descuento")));
    if (!validar_formula(e.descuento_cliente))
        s.avisos.append(aviso_formula(QStringLiteral("Error en el descuento cliente"), QStringLiteral("el descuento cliente")));
    const qsizetype avisosDeFormula = s.avisos.size();

    // Values out of range are reported and price nothing: every price is left empty, so that
    // no price worked from a percentage other than the one shown reaches a cart.
    Porcentajes p;
    p.ganancia = calcular_porcentaje_compuesto(e.ganancia, kTipoGanancia);
    const bool gananciaFuera = !(p.ganancia >= 0);
    if (gananciaFuera)
        s.avisos.append({QStringLiteral("Error en la Formula de la Ganancia"),
                         QStringLiteral("El valor de la ganancia debe mayor o igual a 0.  Por favor modifique la ganancia y "
                                        "vuelva a intentarlo."),
                         Dialogos::Icono::Exclamacion});
    p.descuento = calcular_porcentaje_compuesto(e.descuento, kTipoDescuento);
    const bool descuentoFuera = !(p.descuento >= 0 && p.descuento <= 100);
    if (descuentoFuera) s.avisos.append(aviso_rango_descuento(QStringLiteral("descuento")));
    p.descuento_cliente = calcular_porcentaje_compuesto(e.descuento_cliente, kTipoDescuento);
    const bool clienteFuera = !(p.descuento_cliente >= 0 && p.descuento_cliente <= 100);
    if (clienteFuera) s.avisos.append(aviso_rango_descuento(QStringLiteral("descuento cliente")));
    precio.porcentaje_descuento = p.descuento;
    const TextoConAyuda vacio;
    const auto sin_precios = [&](const QString& motivo) {
        s.costo = s.ptotal_civa = s.ptotal = vacio;
        s.precio_solo = s.precio_tarjeta = vacio;
        s.plista_original = QString();
        precio.valido = false;
        precio.motivo = motivo;
        precio.costo.clear();
        precio.precio.clear();
        precio.precio_item = precio.costo_item = 0;
        precio.precio_item_exacto.clear();
    };
    if (gananciaFuera || descuentoFuera || clienteFuera) {
        // The clerk is told what the panel's range message said.
        sin_precios(s.avisos[avisosDeFormula].texto);
        return s;
    }
    precio.porcentajes_validos = true;

    const TextoConAyuda cero{QStringLiteral("0"), QStringLiteral("0")};
    s.costo = s.ptotal_civa = s.ptotal = cero;

    const double fd = 1 - p.descuento / 100;
    const double fg = 1 + p.ganancia / 100;
    const double fc = 1 - p.descuento_cliente / 100;
    const double factorIva = 1 + e.iva / 100;
    // The step under way, which tells the clerk why when it fails.
    enum class Paso { PrecioLista, Redondeo, Tarjeta, PrecioItem } paso = Paso::PrecioLista;
    QString conIvaRedondeado;
    try {
        // A unit price that is not a number gives a cost of 0.
        const double unidad = Numeros::es_numerico(e.plista_unidad) ? Numeros::a_numero(e.plista_unidad) : 0.0;
        const PreciosCalculados precios = calcular_precios(unidad, p, e.iva);
        s.plista = TextoConAyuda{redondeado(Numeros::a_numero(e.plista)), e.plista};
        s.costo = {redondeado(precios.costo), texto_numero(precios.costo)};

        const double conIva = precios.con_iva;
        paso = Paso::Redondeo;
        const ReglaRedondeo regla(e.redondeo);
        conIvaRedondeado = regla.aplicar(conIva);
        QString mostrado = conIvaRedondeado;
        // Unrounded, the price is held as the exact figure the chain forms, every decimal of it
        // (a sale takes and charges it), and shown with three decimals rounded once from it.
        std::optional<Numeros::Importe> exacto;
        if (regla.sin_redondeo() && (exacto = con_iva_exacto(unidad, p, e.iva))) {
            conIvaRedondeado = exacto->texto();
            mostrado = exacto->texto_fijo(3);
        }
        s.ptotal_civa = {mostrado, texto_numero(conIva)};
        // Worked back from the rounded price, so that the two prices shown agree.
        s.ptotal = {sin_iva_de(conIvaRedondeado, e.iva), texto_numero(precios.sin_iva)};
        s.precio_solo = s.ptotal_civa;

        // A surcharge that is not a number leaves the card price empty, not an earlier article's.
        s.precio_tarjeta = TextoConAyuda{};
        paso = Paso::Tarjeta;
        s.precio_tarjeta = precio_con_recargo(conIvaRedondeado, e.recargo_tarjeta);

        paso = Paso::PrecioItem;
        const PreciosCalculados item = calcular_precios(Numeros::a_numero(e.plista_item), p, e.iva);
        s.plista_original = texto_numero(item.con_iva);

        // Each figure a sale may take from the panel must be one a price can carry.
        for (const QString& cifra : {conIvaRedondeado, s.precio_tarjeta->texto, s.costo.texto, Numeros::texto_dinero(item.con_iva)}) {
            if (Numeros::cabe_en_un_precio(Numeros::a_numero_o_cero(cifra))) continue;
            const QString desborde = QStringLiteral("el precio calculado (%1) ").arg(cifra) + Numeros::texto_demasiadas_cifras();
            sin_precios(motivo_sin_precio(desborde + QStringLiteral(". Revise la ganancia, los descuentos y el precio de lista del artículo.")));
            precio.desborde = desborde;
            return s;
        }

        precio.valido = true;
        precio.motivo.clear();
        precio.costo = s.costo.texto;
        precio.precio = conIvaRedondeado;
        precio.precio_item = item.con_iva;
        precio.precio_item_exacto.clear();
        if (exacto)
            if (const auto exacto_item = con_iva_exacto(Numeros::a_numero(e.plista_item), p, e.iva))
                precio.precio_item_exacto = exacto_item->texto();
        precio.costo_item = item.costo;

        // The price as the panel shows it against the cost with VAT rounded to the decimals
        // that price shows: a price the shop's rounding leaves below the cost warns (1230
        // against 1234,56), a cost that only shows a cent above it because the price with VAT
        // was rounded to cents does not (11061,39 against 11061,39045: 9141,64 without VAT
        // against a cost of 9141,65).
        const qsizetype coma = mostrado.indexOf(Regional::separador_decimal());
        const int decimalesMostrados = coma < 0 ? 0 : int(mostrado.size() - coma - 1);
        if (exacto ? *exacto < Numeros::Importe(costo_con_iva_exacto(unidad, p, e.iva).redondeado(decimalesMostrados))
                   : Numeros::a_numero(conIvaRedondeado) < Numeros::valor_fijo(precios.costo * factorIva, decimalesMostrados))
            s.aviso_costo = AvisoPrecio{QStringLiteral("Controlar Ganancia y Descuentos"),
                                        QStringLiteral("Atención: El precio final sin IVA es menor al costo del artículo. "
                                                       "Por favor verifique los datos ingresados."),
                                        Dialogos::Icono::Exclamacion};
    } catch (const ErrorBrisolvek& error) {
        // No figure of the steps done, nor any box's earlier one, stays to be taken.
        switch (paso) {
        case Paso::PrecioLista:
            sin_precios(motivo_sin_precio(QStringLiteral("su precio de lista (\"%1\") no es un número.").arg(e.plista)));
            break;
        case Paso::Redondeo:
            sin_precios(motivo_sin_precio(QStringLiteral("el redondeo de precios de la configuración no es un número. "
                                                         "Corríjalo en la configuración e intente nuevamente.")));
            break;
        case Paso::Tarjeta: sin_precios(motivo_recargo(conIvaRedondeado, e.recargo_tarjeta)); break;
        case Paso::PrecioItem:
            sin_precios(motivo_sin_precio(QStringLiteral("su precio de lista (\"%1\") no es un número.").arg(e.plista_item)));
            break;
        }
        // The system error code has no counterpart here: it is always 0.
        s.log_error = {
            kPrefijoError + QString::number(error.numero()) + QLatin1Char(' ') + error.descripcion() +
                QStringLiteral(" 0 ") + error.origen(),
            kPrefijoError + QStringLiteral("Los valores de calculo son: "),
            linea_valor(QStringLiteral("     Ganancia:    "), texto_numero(fg), true),
            linea_valor(QStringLiteral("     Descuento:   "), texto_numero(fd), true),
            linea_valor(QStringLiteral("     Desc. Cli:   "), texto_numero(fc), true),
            linea_valor(QStringLiteral("     Precio Lista:"), e.plista_unidad, Numeros::es_numerico(e.plista_unidad)),
            linea_valor(QStringLiteral("     IVA:         "), texto_numero(e.iva), true),
            linea_valor(QStringLiteral("     Recargo Tarj:    "), e.recargo_tarjeta, Numeros::es_numerico(e.recargo_tarjeta)),
        };
    }
    return s;
}

QString nombre_moneda(const QString& codigo) {
    if (codigo == QLatin1String("1") || codigo == QLatin1String("101")) return QStringLiteral("Pesos Argentinos (ARS)");
    if (codigo == QLatin1String("2") || codigo == QLatin1String("102")) return QStringLiteral("Dolares (U$D)");
    return {};
}

double iva_de_moneda(double iva, const QString& moneda) {
    if (Numeros::val(moneda) >= 100) return Numeros::redondear(iva / 2, 2);
    return Numeros::redondear(iva, 2);
}

double cotizacion_dolar(const QString& valor_dolar) { return Numeros::a_numero_o_cero(valor_dolar); }

double precio_en_pesos(double precio, const QString& moneda, double cotizacion) {
    const double codigo = Numeros::val(moneda);
    return codigo == 2 || codigo == 102 ? precio * cotizacion : precio;
}

}  // namespace Tab_Listas
