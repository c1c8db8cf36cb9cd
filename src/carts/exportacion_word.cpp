/*
 * Turns the texts of a cart's lines into the figures, tables, placeholder values and file name of
 * a document. calcular_cifras comes first, and its Cifras feeds both reemplazos and tablas. Money
 * is worked out as exact decimals and whole cents, so the printed lines add up to the printed
 * total. The name is built apart: tipo_documento gives folder and prefix, and ruta_documento joins
 * them with the time stamp. ruta_documento does not check the customer's name, so
 * motivo_nombre_invalido has to be asked beforehand.
 */
#include "carts/exportacion_word.h"

#include "core/decimal_exacto.h"
#include "core/errores.h"
#include "core/numeros.h"
#include "core/regional.h"

namespace Exportacion_Word {

namespace {

// The origin given to each ErrorBrisolvek thrown here.
const QString kOrigen = QStringLiteral("replace_word");

// `fila` counts from 0 and the message from 1, so index 0 is reported as row 1.
double numero_celda(const QString& texto, const char* que, int fila) {
    if (!Numeros::es_numerico(texto))
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion,
                             QStringLiteral("No coinciden los tipos: %1 de la fila %2 no es un número ('%3')")
                                 .arg(QString::fromUtf8(que))
                                 .arg(fila + 1)
                                 .arg(texto),
                             kOrigen);
    return Numeros::a_numero(texto);
}

// The same cell as the exact figure its text reads (every digit a line amount carries).
Numeros::Importe cifra_celda(const QString& texto, const char* que, int fila) {
    // Runs first so that a text that is no number throws here; the double is then used only when
    // the exact reading gives nothing.
    const double valor = numero_celda(texto, que, fila);
    if (const std::optional<Numeros::Importe> exacta = Numeros::Importe::leer(texto)) return *exacta;
    return Numeros::Importe::de_double(valor);
}

// The unit price a line prints beside its amount (cents): the price with the sale's factor
// to cents when the quantity times it gives the amount, else the price the amount really
// charged per unit.
QString precio_impreso(const Numeros::Importe& precio, const Numeros::Importe& cantidad, std::int64_t importe) {
    // The price is rounded to cents before the test because that is how it would be printed. With
    // quantity 3 and a price of 10.00, an amount of 3000 cents prints 10.00; an amount of 2999
    // does not match, so the unit price is worked out from the amount instead.
    const std::int64_t centavos = precio.centavos();
    if ((Numeros::Importe::de_centavos(centavos) * cantidad).centavos() == importe) return Numeros::texto_dinero_centavos(centavos);
    return Numeros::texto_precio_unitario(importe, cantidad);
}

}  // namespace

double factor_descuento(const QString& texto_descuento) {
    // "10" gives 0.9, and a negative discount works as a surcharge: "-10" gives 1.1. A text that
    // is not a number leaves the prices as they are.
    if (!Numeros::es_numerico(texto_descuento)) return 1.0;
    return 1.0 - Numeros::a_numero(texto_descuento) / 100.0;
}

Cifras calcular_cifras(const std::vector<LineaCarrito>& lineas, double factor, const QString& iva,
                       std::optional<std::int64_t> total_venta) {
    if (!Numeros::es_numerico(iva))
        throw ErrorBrisolvek(ErrorBrisolvek::kConversion,
                             QStringLiteral("No coinciden los tipos: el parámetro iva no es un número ('%1')").arg(iva), kOrigen);
    // The rate changes no figure, only the captions: at zero they read "(c/IVA 0%)". Prices and
    // amounts already include the tax.
    const QString marca = Numeros::a_numero(iva) == 0.0 ? QStringLiteral(" 0%") : QString();
    Cifras c;
    c.tabla.push_back({QStringLiteral("Cantidad"), QStringLiteral("Código"), QStringLiteral("Artículo"),
                       QStringLiteral("Precio Unit. (c/IVA") + marca + QStringLiteral(") "),
                       QStringLiteral("Importe (c/IVA") + marca + QLatin1Char(')')});
    // Both tables start with their caption row, so line i of the cart ends up in row i + 1.
    c.tabla_sp.push_back({QStringLiteral("Cantidad"), QStringLiteral("Código"), QStringLiteral("Artículo")});
    QList<Numeros::Importe> importes;
    QList<Numeros::Importe> precios, cantidades;
    Numeros::Importe suma;
    const Numeros::Importe por = Numeros::Importe::de_double(factor);
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaCarrito& l = lineas[i];
        const double cantidad = numero_celda(l.cantidad, "la cantidad", int(i));
        // The count the cart's "Cant. Art.:" shows: a line of 0,5 kg counts 0,5, never 0.
        c.articulos += cantidad;
        cantidades << cifra_celda(l.cantidad, "la cantidad", int(i));
        // Only the unit price takes the factor here. The amounts stay without it because they
        // serve to share out a total that already carries it; applying it to them too would not
        // change what the lines must add up to.
        precios << cifra_celda(l.precio, "el precio unitario", int(i)) * por;
        importes << cifra_celda(l.importe, "el importe", int(i));
        suma += importes.last();
    }
    // One total, rounded once; the lines share it to the cent.
    const std::int64_t total = total_venta.value_or((suma * por).centavos());
    const QList<std::int64_t> centavos = Numeros::repartir_centavos(total, importes);
    c.total = static_cast<double>(total) / 100;
    // A second pass is needed because no line's cents are known until the sum of all the lines is.
    for (size_t i = 0; i < lineas.size(); ++i) {
        const LineaCarrito& l = lineas[i];
        const qsizetype k = qsizetype(i);
        c.tabla.push_back({l.cantidad, l.codigo, l.articulo, precio_impreso(precios[k], cantidades[k], centavos[k]),
                           Numeros::texto_dinero_centavos(centavos[k])});
        c.tabla_sp.push_back({l.cantidad, l.codigo, l.articulo});
    }
    return c;
}

QString fecha_documento(const QDate& fecha) {
    // The separator of the system's short date, "/" when it shows none.
    QChar separador = QLatin1Char('/');
    // The first character that is not a letter is taken: "dd-MM-yyyy" gives "-".
    for (QChar ch : Regional::formatos().fecha_corta)
        if (!ch.isLetter()) {
            separador = ch;
            break;
        }
    const QString s(separador);
    // Day, month and year are formatted one by one, so the separator is never read as part of a
    // date format.
    return fecha.toString(QStringLiteral("dd")) + s + fecha.toString(QStringLiteral("MM")) + s + fecha.toString(QStringLiteral("yyyy"));
}

std::vector<Documento_Word::Reemplazo> reemplazos(const DatosDocumento& d, const Cifras& c) {
    QString numero = d.leyenda_carrito;
    // "Carrito guardado: 57" becomes "57"; a caption without those words goes into the document
    // whole.
    numero.remove(QStringLiteral("Carrito guardado: "), Qt::CaseSensitive);
    return {
        {QStringLiteral("%BVK_FECHA%"), fecha_documento(d.fecha)},
        {QStringLiteral("%BVK_COMENTARIOS%"), d.comentarios},
        {QStringLiteral("%BVK_CLIENTE_NOMBRE%"), d.cliente_nombre},
        {QStringLiteral("%BVK_CLIENTE_CUIT%"), d.cliente_CUIT},
        {QStringLiteral("%BVK_CLIENTE_DIRECCION%"), d.cliente_direccion},
        {QStringLiteral("%BVK_CLIENTE_PARTIDO%"), d.cliente_partido},
        {QStringLiteral("%BVK_REGISTRADO_A_NOMBRE_DE%"), d.usuario_bvk},
        {QStringLiteral("%BVK_CARRITO_NOMBRE%"), d.carrito_nombre},
        {QStringLiteral("%BVK_CARRITO_TOTAL%"), Numeros::texto_dinero(c.total)},
        {QStringLiteral("%BVK_CARRITO_ARTICULOS%"), Numeros::texto_numero(c.articulos)},
        {QStringLiteral("%BVK_TIPO_DOC%"), d.tipo_doc},
        {QStringLiteral("%BVK_CARRITO_NUMERO%"), numero},
    };
}

std::vector<Documento_Word::TablaMarcador> tablas(const Cifras& c) {
    // The 5 and 3 are the cells per row that calcular_cifras puts in each table; a column added
    // there must be counted here too. The closing "%" keeps the first marker from matching inside
    // the second.
    return {{QStringLiteral("%BVK_CARRITO_TABLA%"), c.tabla, 5}, {QStringLiteral("%BVK_CARRITO_TABLA_SP%"), c.tabla_sp, 3}};
}

TipoDocumento tipo_documento(const QString& whocalls) {
    // Any text other than the two modes below, an empty one included, makes a Presupuesto.
    const QString modo = whocalls.toUpper();
    if (modo == QLatin1String("NOTADEVENTA")) return {QStringLiteral("Notas de venta"), QStringLiteral("Nota de venta_"), true};
    if (modo == QLatin1String("REMITOS")) return {QStringLiteral("Remitos"), QStringLiteral("Remito_"), false};
    return {QStringLiteral("Presupuestos"), QStringLiteral("Presupuesto_"), false};
}

QString sello_tiempo(const QDateTime& m) {
    const QDate f = m.date();
    const QTime h = m.time();
    // Year 2030, month 3, day 5 at 9:07:02 gives "203035972".
    return QString::number(f.year()) + QString::number(f.month()) + QString::number(f.day()) + QString::number(h.hour()) +
           QString::number(h.minute()) + QString::number(h.second());
}

QString motivo_nombre_invalido(const QString& nombre) {
    // The first character that does not fit decides the message. An empty name has none and is
    // accepted.
    for (QChar c : nombre) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("el nombre del cliente no puede contener separadores de carpeta (\"/\" o \"\\\")");
        // The category test adds the control characters from 0x80 to 0x9F, which the two
        // comparisons before it do not cover.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return QStringLiteral("el nombre del cliente no puede contener caracteres de control");
        if (QStringLiteral("<>:\"|?*").contains(c))
            return QStringLiteral("el nombre del cliente no puede contener el carácter '%1' en un nombre de archivo").arg(c);
    }
    return QString();
}

QString ruta_documento(const QString& carpeta_programa, const TipoDocumento& tipo, const QDateTime& momento,
                       const QString& nombre_cliente) {
    // A Remito at the moment of the example above for "CLIENTE" is
    // "Remitos/Remito_203035972_CLIENTE.docx" under the program's folder.
    return carpeta_programa + QLatin1Char('/') + tipo.carpeta + QLatin1Char('/') + tipo.prefijo + sello_tiempo(momento) +
           QLatin1Char('_') + nombre_cliente + QStringLiteral(".docx");
}

}  // namespace Exportacion_Word
