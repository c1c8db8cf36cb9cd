/*
 * Turns the configured column list into numbers, tells for each number its caption, whether it
 * gives a cell and whether it holds figures, and computes the prices of the calculated columns.
 * Numbers below 100 are query positions, those from 101 on index the calculated tables, and 999 is
 * a blank column. Bad settings are remembered when read and throw only when a column needs them,
 * so an export that does not use them still runs. valor_calculado returns unrounded values;
 * rounding is a separate step through RedondeoExportacion.
 */
#include "export/columnas_excel.h"

#include <cmath>

#include "core/errores.h"
#include "core/numeros.h"
#include "export/celdas_excel.h"

namespace Export_Excel {

namespace {

ErrorBrisolvek error_conversion(const QString& texto) { return ErrorBrisolvek(ErrorBrisolvek::kConversion, texto, kOrigen); }

// Captions of the article search's catalogue: 0 to 18 (query positions), 101 to 124.
const char* const kListasCampos[] = {
    "ID",
    "Proveedor",
    "Fecha Lista",
    "Grupo del Artículo",
    "Código del Artículo",
    "Descripción del Artículo",
    "Marca del Artículo",
    "Unidad de Medida",
    "Precio de Lista",
    "Moneda",
    "Observaciones",
    "ID Proveedor según cliente",
    "Ultima Actualización Proveedor",
    "Es Favorito?",
    "Es Centinela?",
    "Es Testigo?",
    "Comentario",
    "Tiene un Pedido Pendiente",
    "Tiene un Pedido",
};
// Entry 0 is column 101, so the order here is fixed by the numbers used in valor_calculado and
// es_cifra: inserting a caption in the middle would shift every later one. The repeated last
// caption covers 120 to 124.
const char* const kListasCalculadas[] = {
    "Porcentaje Ganancia (Texto)",
    "Porcentaje Descuento (Texto)",
    "Porcentaje Recargo con Tarjeta",
    "Cotiazción Dolar",
    "Porcentaje I.V.A.",
    "Precio de Lista con IVA",
    "Precio de Venta S/IVA",
    "Precio de Venta C/IVA",
    "Costo",
    "Porcentaje de ganancia con Tarjeta",
    "Precio de Venta con tarjeta S/IVA",
    "Precio de Venta con tarjeta C/IVA",
    "Porcentaje Ganancia (Calculada)",
    "Porcentaje Descuento (Calculado)",
    "Precio de Venta en Pesos C/IVA",
    "Comentario entre (%%)",
    "Comentario entre (**)",
    "Comentario entre (@@)",
    "Comentario entre (##)",
    "Código de Barras",
    "Código de Barras",
    "Código de Barras",
    "Código de Barras",
    "Código de Barras",
};

// Captions of the news catalogue: 0 to 16 (17 to 20 have none), 101 to 113.
const char* const kNovedadesCampos[] = {
    "ID",
    "Nombre del Proveedor",
    "Tipo de Novedad",
    "Código del artículo",
    "Grupo del artículo",
    "Descripción del artículo (Anterior)",
    "Marca del artículo",
    "Descripción del artículo (Nueva)",
    "Precio de Lista (Anterior)",
    "Precio de Lista (Nuevo)",
    "Grupo del artículo (Nuevo)",
    "Grupo del artículo (Anterior)",
    "Descripción (Nueva)",
    "Descripción (Anterior)",
    "Marca del artículo (Nueva)",
    "Marca del artículo (Anterior)",
    "ID Proveedor según cliente",
};
// Also starts at column 101, but the same number can mean another figure than in the article
// search: 109 is the cost there and the old list price with VAT here.
const char* const kNovedadesCalculadas[] = {
    "Porcentaje Ganancia (Texto)",
    "Porcentaje Descuento (Texto)",
    "Porcentaje Recargo con Tarjeta",
    "Cotiazción Dolar",
    "Porcentaje I.V.A.",
    "Precio de Lista C/IVA (Nuevo)",
    "Precio de Venta S/IVA (Nuevo)",
    "Precio de Venta C/IVA (Nuevo)",
    "Precio de Lista C/IVA (Anterior)",
    "Precio de Venta S/IVA (Anterior)",
    "Precio de Venta C/IVA (Anterior)",
    "Porcentaje de Ganancia (Calculada)",
    "Porcentaje de Descuento (Calculado)",
};

constexpr int kPosicionesListas = int(std::size(kListasCampos));       // 19
// Written out, not taken from the table size, because positions 17 to 20 give data cells though
// the table has no caption for them.
constexpr int kPosicionesNovedades = 21;                               // 17 to 20 without caption
// Follows the table size (100 + 24 = 124), so a caption added at the end also makes da_celda
// accept its number; valor_calculado has its own list of cases.
constexpr int kUltimaCalculadaListas = 100 + int(std::size(kListasCalculadas));        // 124
constexpr int kUltimaCalculadaNovedades = 100 + int(std::size(kNovedadesCalculadas));  // 113
// A column left blank on purpose: it has an empty caption and a cell, and is never a figure.
// valor_calculado throws for it.
constexpr int kVacia = 999;

template <size_t N>
std::optional<QString> de_tabla(const char* const (&tabla)[N], int indice) {
    // Also catches number 100, which arrives here as index -1.
    if (indice < 0 || indice >= int(N)) return std::nullopt;
    return QString::fromUtf8(tabla[indice]);
}

// A missing price stops the calculation with an error instead of counting as 0.
double precio(const std::optional<double>& p) {
    if (!p) throw error_conversion(QStringLiteral("Hay un artículo sin precio de lista: no se puede calcular su precio."));
    return *p;
}

}  // namespace

QList<int> lista_columnas(const QString& valor, const QString& por_defecto, int posiciones) {
    const QString lista = valor.isEmpty() ? por_defecto : valor;
    QList<int> numeros;
    // split keeps empty parts, so "1,,2" or a trailing comma yields an empty item, which is
    // refused below.
    for (const QString& item : lista.split(QLatin1Char(','))) {
        const QString texto = item.trimmed();
        // NaN stands for "no number", so the one test below refuses words and fractions alike.
        const double n = Numeros::es_numerico(texto) ? Numeros::a_numero(texto) : std::nan("");
        // The 1e9 limit keeps the conversion to int within range.
        if (!std::isfinite(n) || n != std::trunc(n) || std::fabs(n) > 1e9)
            throw error_conversion(QStringLiteral("La lista de columnas para exportar a Excel (%1) tiene un elemento que no es un número: \"%2\".")
                                       .arg(lista, item));
        const int numero = int(n);
        // With 19 positions, 18 passes and 19 to 99 throw. Numbers from 100 up are not checked
        // against the catalogue: 150 passes here, then has no caption and gives no cell.
        if (numero < 0 || (numero >= posiciones && numero < 100))
            throw error_conversion(QStringLiteral("La lista de columnas para exportar a Excel (%1) tiene el número %2, que no es una columna "
                                                  "de la consulta.")
                                       .arg(lista)
                                       .arg(numero));
        numeros << numero;
    }
    return numeros;
}

std::optional<QString> titulo_columna(Catalogo catalogo, int numero) {
    // An empty caption is still a header cell, unlike nullopt, which gives none. The test comes
    // first because 999 lies outside both tables.
    if (numero == kVacia) return QString();
    if (catalogo == Catalogo::Listas) return numero < 100 ? de_tabla(kListasCampos, numero) : de_tabla(kListasCalculadas, numero - 101);
    return numero < 100 ? de_tabla(kNovedadesCampos, numero) : de_tabla(kNovedadesCalculadas, numero - 101);
}

bool da_celda(Catalogo catalogo, int numero) {
    if (numero == kVacia) return true;
    if (catalogo == Catalogo::Listas)
        return (numero >= 0 && numero < kPosicionesListas) || (numero >= 101 && numero <= kUltimaCalculadaListas);
    // News position 18 is true here while titulo_columna gives nothing for it, so callers must ask
    // both functions.
    return (numero >= 0 && numero < kPosicionesNovedades) || (numero >= 101 && numero <= kUltimaCalculadaNovedades);
}

bool es_cifra(Catalogo catalogo, int numero) {
    // The row's identifier and its list prices (the news has the old and the new one).
    constexpr int kId = 0, kPrecio = 8, kPrecioNuevo = 9;
    // From the card surcharge on: the boxes' rates and the computed figures.
    // (The article search's 116 on are the comment's parts.)
    constexpr int kPrimeraCifraCalculada = 103, kUltimaCifraListas = 115;
    if (numero == kId || numero == kPrecio) return true;
    if (catalogo == Catalogo::Listas) return numero >= kPrimeraCifraCalculada && numero <= kUltimaCifraListas;
    // Position 9 is a figure only in the news, where it is the new price; in the article search it
    // is the currency, a text.
    return numero == kPrecioNuevo || (numero >= kPrimeraCifraCalculada && numero <= kUltimaCalculadaNovedades);
}

CajaNumero::CajaNumero(const QString& nombre, const QString& texto) : nombre_(nombre), texto_(texto) {
    // A text that is no number leaves numero_ empty and raises nothing yet; the error waits until
    // numero() is called.
    if (Numeros::es_numerico(texto)) numero_ = Numeros::a_numero(texto);
}

double CajaNumero::numero() const {
    if (!numero_)
        throw error_conversion(QStringLiteral("El valor de \"%1\" de la configuración (\"%2\") no es un número.").arg(nombre_, texto_));
    return *numero_;
}

double valor_calculado(Catalogo catalogo, int numero, const TerminosFila& t) {
    // Margin 50 and discount 10 give m = 1.5 and d = 0.9, so a price of 100 sells at 135 before
    // VAT (107) and, with VAT at 21, at 163.35 (108).
    const double m = 1 + t.ganancia / 100;
    const double d = 1 - t.descuento / 100;
    // These are lambdas so that a box is read only by the columns that use it: a bad VAT text does
    // not stop column 107, and t.cajas must be set only for columns that call them or use the
    // dollar rate.
    const auto v = [&] { return 1 + t.cajas->iva.numero() / 100; };
    const auto tarjeta = [&] { return 1 + t.cajas->tarjeta.numero() / 100; };
    if (catalogo == Catalogo::Listas) {
        switch (numero) {
        case 106: return precio(t.precio) * v();
        case 107: return precio(t.precio) * m * d;
        case 108: return precio(t.precio) * m * d * v();
        case 109: return precio(t.precio) * d;
        // The margin with the card surcharge on top, discount left out: margin 50 and surcharge 10
        // give 65 percent.
        case 110: return (m * tarjeta() - 1) * 100;
        case 111: return precio(t.precio) * m * d * tarjeta();
        case 112: return precio(t.precio) * m * d * v() * tarjeta();
        case 113: return t.ganancia;
        case 114: return t.descuento;
        case 115:
            // Only dollar rows read the dollar box, so a bad rate leaves peso rows working; for
            // those the result equals column 108.
            if (t.dolares) return precio(t.precio) * t.cajas->dolar.numero() * m * d * v();
            return precio(t.precio) * m * d * v();
        default: break;
        }
    } else {
        switch (numero) {
        case 106: return precio(t.precio) * v();
        case 107: return precio(t.precio) * m * d;
        case 108: return precio(t.precio) * m * d * v();
        // 109 to 111 repeat 106 to 108 on the old price, with the row's current margin and
        // discount.
        case 109: return precio(t.precio_anterior) * v();
        case 110: return precio(t.precio_anterior) * m * d;
        case 111: return precio(t.precio_anterior) * m * d * v();
        case 112: return t.ganancia;
        case 113: return t.descuento;
        default: break;
        }
    }
    throw error_conversion(QStringLiteral("La columna %1 no es una columna calculada.").arg(numero));
}

RedondeoExportacion::RedondeoExportacion() {
    try {
        // A failure leaves regla_ empty and keeps its description, which redondear adds to its own
        // message.
        regla_.emplace(Tab_Listas::AjustesRedondeo::leer());
    } catch (const ErrorBrisolvek& error) {
        error_ = error.descripcion();
    }
}

double RedondeoExportacion::redondear(double precio) const {
    if (!regla_) throw error_conversion(QStringLiteral("El redondeo de precios de la configuración no es válido: ") + error_);
    return regla_->aplicar_numero(precio);
}

QVariant RedondeoExportacion::campo(const QVariant& valor) const {
    if (valor.isNull() || !valor.isValid()) return QVariant();
    // A text that reads as a number is rounded too. Other texts return unchanged without touching
    // the rule, so they pass even when the settings are invalid.
    if (const std::optional<double> numero = valor_numerico(valor)) return redondear(*numero);
    return valor;
}

}  // namespace Export_Excel
