/*
 * Decides whether a waiting sale kept as JSON can be taken up again, and deals with the file when
 * it cannot. The check has two steps: defecto_del_objeto looks at the shape of the parsed object,
 * and defecto_de_valores looks at the figures of the sale built from it. Both return the first
 * defect as Spanish text for the clerk, and an empty text means none was found.
 * comprobante_nombrado draws a readable name from whatever the object still holds, so it also
 * serves for a refused one. apartar_defectuoso renames the file, logs the defect and returns the
 * clerk's sentence, and acreditada_por_apartado later reads from such a file which invoice its
 * note credits.
 */
#include "invoicing/revision_venta_pendiente.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/archivos.h"
#include "core/decimal_exacto.h"
#include "core/escritura_archivos.h"
#include "core/numeros.h"
#include "invoicing/mensajes_ventas_pendientes.h"

namespace Facturacion {
namespace En_Vuelo {
namespace {

// JSON null is none of these kinds, so a known key present with null is a defect even where the
// key is optional.
enum class Tipo { Numero, Texto, Logico, Lista, Objeto };

// A key of the file form: its kind, and whether every file of that part holds it.
struct Clave {
    const char* nombre;
    Tipo tipo;
    bool requerida;
};

// The keys this program writes. Keys it does not know are left alone (a later release may add
// some); those it knows must be of their kind, or the file would be stored as something else.
constexpr Clave kClaves[] = {
    {"version", Tipo::Numero, true},          {"cabecera", Tipo::Lista, true},        {"items", Tipo::Lista, true},
    {"reemplaza", Tipo::Lista, false},        {"acredita", Tipo::Objeto, false},      {"estado", Tipo::Texto, false},
    {"reemplaza_referencia", Tipo::Texto, false},
    {"ultimo_impresora", Tipo::Texto, false}, {"letra_impresora", Tipo::Texto, false}, {"nota_de_credito", Tipo::Logico, false},
    {"dispositivo", Tipo::Texto, false},      {"cancelado", Tipo::Logico, false},     {"cerrado", Tipo::Logico, false},
    {"letra_impresa", Tipo::Texto, false},    {"ultimo_impresa", Tipo::Texto, false}, {"comprobante_afip", Tipo::Objeto, false},
    {"cierre_sin_respuesta", Tipo::Logico, false}, {"sin_cierre", Tipo::Logico, false},
};
// The invoice a credit note credits, by its voucher.
constexpr Clave kClavesAcredita[] = {
    {"letra", Tipo::Texto, true}, {"punto_de_venta", Tipo::Texto, true}, {"numero", Tipo::Texto, true}, {"cae", Tipo::Texto, true}};
// The voucher asked of the tax authority (records written before the date, the VAT split and the
// environment were kept lack them).
constexpr Clave kClavesAfip[] = {
    {"punto_de_venta", Tipo::Texto, true}, {"tipo", Tipo::Texto, true},     {"numero", Tipo::Texto, true},
    {"imp_total", Tipo::Texto, true},      {"imp_neto", Tipo::Texto, false}, {"imp_iva", Tipo::Texto, false},
    {"doc_tipo", Tipo::Texto, false},      {"doc_nro", Tipo::Texto, false},  {"fecha", Tipo::Texto, false},
    {"alicuotas", Tipo::Lista, false},     {"homologacion", Tipo::Logico, false},
};

// Strict on purpose: nothing is converted, so "5" in quotes is no Numero and 1 is no Logico. The
// later toArray, toObject and toString calls return an empty value on the wrong kind without
// complaint, and this check is what keeps that from passing as data.
bool de_tipo(const QJsonValue& valor, Tipo tipo) {
    switch (tipo) {
        case Tipo::Numero: return valor.isDouble();
        case Tipo::Texto: return valor.isString();
        case Tipo::Logico: return valor.isBool();
        case Tipo::Lista: return valor.isArray();
        case Tipo::Objeto: return valor.isObject();
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns of unhandled enumerators will point here when a kind is added.
    return false;
}

// Each text completes "... no es", article included; a new kind needs wording that reads well
// there.
QString nombre_tipo(Tipo tipo) {
    switch (tipo) {
        case Tipo::Numero: return QStringLiteral("un número");
        case Tipo::Texto: return QStringLiteral("un texto");
        case Tipo::Logico: return QStringLiteral("sí o no");
        case Tipo::Lista: return QStringLiteral("una lista");
        case Tipo::Objeto: return QStringLiteral("un grupo de datos");
    }
    return QString();
}

// Goes through the table, not the object, so the defect reported is the first in table order and
// unknown keys are never looked at. `donde` is appended straight after the quoted key and
// therefore brings its own leading space: an "acredita" without its CAE gives: le falta "cae" de
// "acredita".
template <std::size_t N>
QString defecto_de_claves(const QJsonObject& objeto, const Clave (&claves)[N], const QString& donde) {
    for (const Clave& c : claves) {
        const QString nombre = QString::fromLatin1(c.nombre);
        const auto it = objeto.constFind(nombre);
        if (it == objeto.constEnd()) {
            if (c.requerida) return QStringLiteral("le falta \"") + nombre + QLatin1Char('"') + donde;
            continue;
        }
        if (!de_tipo(*it, c.tipo))
            return QLatin1Char('"') + nombre + QLatin1Char('"') + donde + QStringLiteral(" no es ") + nombre_tipo(c.tipo);
    }
    return QString();
}

// A list no longer than `maximo`, its values each of `tipo` (Numero also allows none of them
// fractional: row IDs).
QString defecto_de_lista(const QJsonArray& lista, const QString& nombre, qsizetype maximo, Tipo tipo) {
    // The length is judged before the values, so an overlong list is refused without walking it.
    // An absent optional list reaches here as an empty one and passes.
    if (lista.size() > maximo)
        return QLatin1Char('"') + nombre + QStringLiteral("\" tiene ") + QString::number(lista.size()) + QStringLiteral(" valores (una venta tiene a lo sumo ") +
               QString::number(maximo) + QLatin1Char(')');
    for (const QJsonValue& v : lista)
        if (!de_tipo(v, tipo)) return QStringLiteral("un valor de \"") + nombre + QStringLiteral("\" no es ") + nombre_tipo(tipo);
    return QString();
}

// A text of the file as the clerk may read it: one line, cut short.
QString legible(const QJsonValue& valor, int maximo = 40) {
    // A value that is neither text nor number gives an empty text, which the callers take as
    // nothing to show.
    QString texto = valor.isString() ? valor.toString() : valor.isDouble() ? Numeros::texto_numero(valor.toDouble()) : QString();
    for (QChar& c : texto)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph) c = u' ';
    texto = texto.simplified();
    // The cut comes after the blanks are collapsed, so `maximo` counts characters the clerk sees.
    // The dots are added on top: a number of ten digits with a limit of 8 shows eight digits and
    // "...".
    if (texto.size() > maximo) texto = texto.left(maximo) + QStringLiteral("...");
    return texto;
}

// Point of sale 3 and number 1234 give 00003-00001234. A longer part is not cut, and an empty one
// becomes all zeros.
QString voucher(const QString& punto, const QString& numero) {
    return punto.rightJustified(5, QLatin1Char('0')) + QLatin1Char('-') + numero.rightJustified(8, QLatin1Char('0'));
}

}  // namespace

// The keys and their kinds come first because everything below reads the parts with conversions
// that hide a wrong kind. Of "version" only the kind is checked here, not its value.
QString defecto_del_objeto(const QJsonObject& objeto) {
    if (QString d = defecto_de_claves(objeto, kClaves, QString()); !d.isEmpty()) return d;
    const QString estado = objeto.value(QStringLiteral("estado")).toString();
    // A file without "estado" is accepted, but one that holds it empty is refused: presence is
    // asked apart from the value.
    if (objeto.contains(QStringLiteral("estado")) && estado != QLatin1String("imprimiendo") && estado != QLatin1String("solicitando_cae"))
        return QStringLiteral("su estado \"") + legible(estado) + QStringLiteral("\" no es uno que este programa escriba");
    const QJsonArray cabecera = objeto.value(QStringLiteral("cabecera")).toArray();
    // Values are matched to columns by position, so a shorter cabecera can only lack the last
    // ones, at most kCabeceraAgregadas of them. With 40 columns and 3 of them added, 37 to 40
    // values pass. A new column must go at the end and be counted in that constant, or files
    // already waiting would be refused or misread.
    if (cabecera.size() > columnas_cabecera().size() || cabecera.size() < columnas_cabecera().size() - kCabeceraAgregadas)
        return QStringLiteral("la cabecera tiene ") + QString::number(cabecera.size()) + QStringLiteral(" valores y no ") +
               QString::number(columnas_cabecera().size());
    const QJsonArray items = objeto.value(QStringLiteral("items")).toArray();
    // Every sale with a voucher has its lines: a note without them would credit nothing.
    if (items.isEmpty()) return QStringLiteral("no tiene artículos");
    // Each line must be known to be a list before its values are counted below; toArray on
    // anything else would count as zero values.
    if (QString d = defecto_de_lista(items, QStringLiteral("items"), kMaximoLineas, Tipo::Lista); !d.isEmpty()) return d;
    // A line in the file does not carry the first two columns of columnas_items. The same offset
    // of 2 is used in defecto_de_valores, and the two must change together.
    const qsizetype columnas = columnas_items().size() - 2;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype n = items[i].toArray().size();
        if (n > columnas || n < columnas - kItemsAgregadas)
            return QStringLiteral("la línea ") + QString::number(i + 1) + QStringLiteral(" tiene ") + QString::number(n) +
                   QStringLiteral(" valores y no ") + QString::number(columnas);
    }
    if (QString d = defecto_de_lista(objeto.value(QStringLiteral("reemplaza")).toArray(), QStringLiteral("reemplaza"), kMaximoReemplazos,
                                     Tipo::Numero);
        !d.isEmpty())
        return d;
    // The table of keys leaves "acredita" optional, but once it is there its four texts are
    // required. They may be empty as far as this check goes.
    if (objeto.contains(QStringLiteral("acredita")))
        if (QString d = defecto_de_claves(objeto.value(QStringLiteral("acredita")).toObject(), kClavesAcredita, QStringLiteral(" de \"acredita\""));
            !d.isEmpty())
            return d;
    // "comprobante_afip" is optional in the table because only this state needs it. In any other
    // state its contents are not examined, only that it is an object.
    if (estado == QLatin1String("solicitando_cae")) {
        if (!objeto.contains(QStringLiteral("comprobante_afip"))) return QStringLiteral("le falta \"comprobante_afip\"");
        const QJsonObject afip = objeto.value(QStringLiteral("comprobante_afip")).toObject();
        if (QString d = defecto_de_claves(afip, kClavesAfip, QStringLiteral(" de \"comprobante_afip\"")); !d.isEmpty()) return d;
        if (QString d = defecto_de_lista(afip.value(QStringLiteral("alicuotas")).toArray(), QStringLiteral("alicuotas"), 100, Tipo::Texto);
            !d.isEmpty())
            return d;
    }
    return QString();
}

namespace {

// Only numeric variants count: texts made of digits, booleans and nulls are skipped by the bound
// check.
bool es_cifra(const QVariant& valor) {
    const int tipo = valor.typeId();
    return tipo == QMetaType::Double || tipo == QMetaType::LongLong || tipo == QMetaType::Int || tipo == QMetaType::ULongLong ||
           tipo == QMetaType::UInt;
}

// The first figure of `fila` beyond the bound, as "el valor de <columna><donde>"; "" when none is.
QString cifra_fuera_de_cota(const QVariantList& fila, const QStringList& columnas, qsizetype desde, const QString& donde) {
    // `desde` is the column that the first value of the row belongs to: 0 for the cabecera, 2 for
    // a line, whose value 0 is thus named after column 2.
    for (qsizetype i = 0; i < fila.size(); ++i)
        if (es_cifra(fila[i]) && !Numeros::cabe_en_un_precio(fila[i].toDouble()))
            return QStringLiteral("el valor de ") + columnas.value(desde + i) + donde + QStringLiteral(" (") + legible(QJsonValue(fila[i].toDouble())) +
                   QStringLiteral(") ") + Numeros::texto_demasiadas_cifras();
    return QString();
}

// A reference the printer numbered: its number, digits alone (the clock's have a hyphen).
bool numero_de_impresora(const QString& referencia) {
    // "1234" is a printer's number; "20250105-1" and an empty reference are not.
    const QString r = referencia.trimmed();
    return !r.isEmpty() && std::all_of(r.begin(), r.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

// The bound on every figure has to be checked before anything is added, since the exactness of the
// sum below rests on it.
QString defecto_de_valores(const VentaArmada& venta) {
    if (QString d = cifra_fuera_de_cota(venta.cabecera, columnas_cabecera(), 0, QString()); !d.isEmpty()) return d;
    for (qsizetype i = 0; i < venta.items.size(); ++i)
        if (QString d = cifra_fuera_de_cota(venta.items[i], columnas_items(), 2, QStringLiteral(" (línea ") + QString::number(i + 1) + QLatin1Char(')'));
            !d.isEmpty())
            return d;
    // Each figure is below 10^12 now: their sum is exact.
    using Numeros::Importe;
    // Position within a line's values, hence the 2 taken off. Precio_final is added as it stands,
    // with no quantity applied, so it has to be the amount of the whole line.
    const qsizetype precio = columnas_items().indexOf(QStringLiteral("Precio_final")) - 2;
    Importe lineas;
    for (const QVariantList& item : venta.items) lineas += Importe::de_double(item.value(precio).toDouble());
    const Importe total = Importe::de_double(columna(venta, "Total").toDouble());
    const Importe diferencia = lineas - total;
    // One centavo either way is let through as rounding: lines of 10.00 and 5.01 pass against a
    // total of 15.00, but 10.00 and 5.02 do not. Signs count, so lines and total must agree in
    // sign too.
    if (std::llabs(diferencia.centavos()) > 1)
        return QStringLiteral("sus líneas suman $ ") + lineas.texto_fijo(2) + QStringLiteral(" y no su total de $ ") + total.texto_fijo(2);
    // The documents replaced must be those of the sale's own reference. The exception is a sale
    // the printer has numbered: its reference is now the ticket number, say 1234, while the
    // replaced documents keep the earlier one, so the two differ rightly.
    if (!venta.reemplaza.vacia() && venta.reemplaza.referencia != venta.nro_referencia() && !numero_de_impresora(venta.nro_referencia()))
        return QStringLiteral("reemplaza los documentos de la referencia ") + legible(venta.reemplaza.referencia) +
               QStringLiteral(", que no es la de su venta (") + legible(venta.nro_referencia()) + QLatin1Char(')');
    return QString();
}

// Has to work on objects that failed the checks, so nothing here assumes a shape: a missing key or
// a position beyond the end of the cabecera gives an undefined value, which legible turns into an
// empty text, and that part is left out. The result is empty when no part could be read.
QString comprobante_nombrado(const QJsonObject& objeto) {
    QStringList partes;
    const QJsonArray cabecera = objeto.value(QStringLiteral("cabecera")).toArray();
    const auto de_cabecera = [&](const char* columna) { return cabecera.at(columnas_cabecera().indexOf(QLatin1String(columna))); };
    const QJsonObject afip = objeto.value(QStringLiteral("comprobante_afip")).toObject();
    // A number asked of the tax authority names the voucher best, so the type, letter and number
    // of the cabecera are used only when there is none.
    if (!legible(afip.value(QStringLiteral("numero"))).isEmpty()) {
        ComprobanteSolicitado c;
        c.tipo = legible(afip.value(QStringLiteral("tipo")), 3);
        c.punto_de_venta = legible(afip.value(QStringLiteral("punto_de_venta")), 5);
        c.numero = legible(afip.value(QStringLiteral("numero")), 8);
        partes << el_comprobante(c) + QStringLiteral(" pedido a la AFIP");
    } else {
        QString comprobante = legible(de_cabecera("tipo"), 20);
        if (const QString letra = legible(de_cabecera("letra"), 3); !letra.isEmpty()) comprobante += QLatin1Char(' ') + letra;
        const QString numero = legible(de_cabecera("FE_CAE_ID"), 8);
        if (!numero.isEmpty()) comprobante += QLatin1Char(' ') + voucher(legible(de_cabecera("Puntoventa"), 5), numero);
        if (!comprobante.trimmed().isEmpty()) partes << comprobante.trimmed();
    }
    if (objeto.value(QStringLiteral("estado")).toString() == QLatin1String("imprimiendo"))
        partes << QStringLiteral("ticket pedido a la impresora fiscal") +
                      (objeto.value(QStringLiteral("dispositivo")).isString()
                           ? QLatin1Char(' ') + impresora_legible(legible(objeto.value(QStringLiteral("dispositivo")), 60))
                           : QString());
    const QJsonObject acredita = objeto.value(QStringLiteral("acredita")).toObject();
    if (!legible(acredita.value(QStringLiteral("numero"))).isEmpty())
        partes << QStringLiteral("de la factura ") + legible(acredita.value(QStringLiteral("letra")), 3) + QLatin1Char(' ') +
                      voucher(legible(acredita.value(QStringLiteral("punto_de_venta")), 5), legible(acredita.value(QStringLiteral("numero")), 8));
    // A credit note's reference is its invoice's row, no name of the clerk's.
    if (const QString referencia = legible(de_cabecera("nro_referencia"));
        !referencia.isEmpty() && !es_nota_de_credito(de_cabecera("tipo").toString()))
        partes << QStringLiteral("referencia ") + referencia;
    if (const QString fecha = legible(de_cabecera("fecha"), 19); !fecha.isEmpty()) partes << QStringLiteral("del ") + fecha;
    if (const QString cae = legible(de_cabecera("FE_CAE_numero"), 14); !cae.isEmpty()) partes << QStringLiteral("CAE ") + cae;
    // The sign is dropped, so a negative total is shown as a plain amount. A total that is not a
    // JSON number is left out instead of being shown as zero.
    if (const QJsonValue total = de_cabecera("Total"); total.isDouble() && std::isfinite(total.toDouble()))
        partes << QStringLiteral("total $ ") + Numeros::texto_dinero(std::fabs(total.toDouble()));
    return partes.join(QStringLiteral(", "));
}

QString nombre_apartado(const QString& ruta) { return ruta + kSufijoApartado; }

// Never overwrites: the rename fails with EEXIST when the name is taken, and the next one is
// tried, from ".2" to ".99". Any other error ends the search at once. On failure the result is
// empty, `error` holds the last cause and the file keeps its old name; on success `error` is 0.
QString apartar_archivo(const QString& ruta, int* error) {
    QString destino = nombre_apartado(ruta);
    int e = Escritura_Archivos::renombrar_sin_reemplazar(ruta, destino);
    // One kept aside earlier under that name stays as it is: this one takes the next free name.
    for (int n = 2; e == EEXIST && n < 100; ++n) {
        destino = nombre_apartado(ruta) + QLatin1Char('.') + QString::number(n);
        e = Escritura_Archivos::renombrar_sin_reemplazar(ruta, destino);
    }
    if (error) *error = e;
    return e == 0 ? destino : QString();
}

// A failed rename is not raised: it goes into the log and into the returned sentence, which then
// says the file is still under its old name. The log gets the full path of the file set aside, the
// clerk only its name.
QString apartar_defectuoso(const QString& ruta, const ArchivoDefectuoso& defecto) {
    int error = 0;
    const QString apartado = apartar_archivo(ruta, &error);
    const QString nombre = QFileInfo(ruta).fileName();
    registrar(QStringLiteral("ER VTA003 - ") + defecto.descripcion() +
                  (apartado.isEmpty() ? QStringLiteral("; no se pudo apartar: ") + Escritura_Archivos::causa(error)
                                      : QStringLiteral("; se apartó sin cambios como ") + apartado),
              "E");
    return (defecto.nombrado().isEmpty() ? QStringLiteral("el archivo ") + nombre : defecto.nombrado()) + QStringLiteral(": ") + defecto.motivo() +
           (apartado.isEmpty() ? QStringLiteral(". No se pudo apartar (") + Escritura_Archivos::causa(error) + QStringLiteral("): sigue como ") + nombre
                               : QStringLiteral(". Se apartó como ") + QFileInfo(apartado).fileName());
}

// Reads "acredita" alone and skips defecto_del_objeto, because a file set aside may have been
// refused for some other part. A file that cannot be read, is not JSON or names no invoice gives
// an empty key in each case, so the caller cannot tell these apart.
ClaveComprobante acreditada_por_apartado(const QString& ruta) {
    const General_Functions::ArchivoChico archivo = General_Functions::leer_archivo_chico(ruta, kTamanoMaximoArchivo);
    if (!archivo.leido()) return {};
    const QJsonObject acredita = QJsonDocument::fromJson(archivo.contenido).object().value(QStringLiteral("acredita")).toObject();
    // The CAE is left empty, so the key identifies the invoice by letter, point of sale and number
    // only. Since legible also takes JSON numbers, a number written without quotes is still read.
    const ClaveComprobante clave{legible(acredita.value(QStringLiteral("letra")), 20), legible(acredita.value(QStringLiteral("punto_de_venta")), 20),
                                 legible(acredita.value(QStringLiteral("numero")), 20), QString()};
    return clave.valida() ? clave : ClaveComprobante{};
}

}  // namespace En_Vuelo
}  // namespace Facturacion
