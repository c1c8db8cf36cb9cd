#include "invoicing/venta_guardada.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "core/decimal_exacto.h"
#include "core/decimales.h"
#include "core/escritura_archivos.h"
#include "core/esquema_clientes.h"
#include "core/identidad_registros.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/servicios_afip.h"
#include "core/sistema.h"
#include "core/texto.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/servicios_fiscales.h"

namespace Facturacion {
namespace {

using DB_Functions::Transaccion;

const QString kInternal = QStringLiteral("internal");
const QString kOrigenVenta = QStringLiteral("Facturacion");

// Places of the header values that name a stored sale.
enum : int { kNroTicket = 0, kFecha = 1, kLetra = 2, kPuntoVenta = 3, kTipo = 4, kMaquina = 20, kReferencia = 22, kCae = 23,
             kCabeceraHomologacion = 33 };

// NumeroONulo: a number, or Null when the caller has none (an empty text).
enum class Forma { Texto, Numero, NumeroONulo, TextoONulo };

// The header columns after nro_ticket, in the insert's order, with their forms.
struct Columna {
    const char* nombre;
    Forma forma;
};

constexpr Columna kCabecera[] = {
    {"nro_ticket", Forma::Numero},       {"fecha", Forma::Texto},          {"letra", Forma::Texto},
    {"Puntoventa", Forma::Texto},        {"tipo", Forma::Texto},           {"cliente", Forma::Texto},
    {"codigo", Forma::Texto},            {"cuit", Forma::Texto},           {"razon_social", Forma::Texto},
    {"Domicilio", Forma::Texto},         {"Provincia", Forma::Texto},      {"Total_facturado", Forma::Numero},
    {"Descuentos", Forma::Numero},       {"Iva", Forma::Numero},           {"Total", Forma::Numero},
    {"Descuento_habitual", Forma::Numero}, {"total_neto", Forma::Numero},  {"Total_iva", Forma::Numero},
    {"forma_de_pago", Forma::Texto},     {"carro", Forma::Texto},          {"maquina", Forma::Texto},
    {"insert_timestamp", Forma::Texto},  {"nro_referencia", Forma::Texto}, {"FE_CAE_numero", Forma::Texto},
    {"FE_CAE_fechaVencimiento", Forma::Texto}, {"FE_CAE_ID", Forma::Texto}, {"TIPO_DOC", Forma::Texto},
    {"NOTAS", Forma::Texto},             {"FDP_CC", Forma::Texto},      {"Recargo", Forma::NumeroONulo},
    {"Simulado", Forma::NumeroONulo}, {"Sin_detalle", Forma::NumeroONulo}, {"FE_alicuotas", Forma::TextoONulo},
    {"FE_homologacion", Forma::NumeroONulo},
};

constexpr Columna kItems[] = {
    {"Proveedor", Forma::Texto},   {"Codigo", Forma::Texto},       {"Descripcion", Forma::Texto}, {"Costo_siva", Forma::Numero},
    {"venta_siva", Forma::Numero}, {"cantidad", Forma::Numero},    {"iva", Forma::Numero},        {"Precio_final", Forma::Numero},
    {"descripcion_nueva", Forma::Texto}, {"ganancia", Forma::Numero}, {"descuento", Forma::Numero},
    {"Unidades_por_precio", Forma::NumeroONulo}, {"Precio_final_exacto", Forma::TextoONulo},
};

QStringList nombres(const Columna* columnas, size_t n) {
    QStringList lista;
    for (size_t i = 0; i < n; ++i) lista << QString::fromLatin1(columnas[i].nombre);
    return lista;
}

// A number column's value from the caller's regional text: read as punto_decimal writes
// it (an empty value is 0), then kept at the 15 digits of its plain number text, so no
// binary noise of the caller's arithmetic is stored.
double numero(const QString& columna, const QString& texto) {
    const QString limpio = texto.trimmed();
    bool ok = false;
    const double valor = QLocale::c().toDouble(General_Functions::punto_decimal(limpio), &ok);
    if (!ok || !std::isfinite(valor))
        throw ErrorVenta(ErrorBrisolvek::kConversion,
                         QStringLiteral("El valor '") + texto + QStringLiteral("' de ") + columna + QStringLiteral(" no es un número."),
                         kOrigenVenta);
    return QLocale::c().toDouble(Numeros::texto_sql(valor));
}

void revisar_ancho(const QString& columna, const QString& texto) {
    if (const QString motivo = motivo_ancho(columna, texto); !motivo.isEmpty())
        throw ErrorVenta(ErrorBrisolvek::kBaseDeDatos, motivo, kOrigenVenta);
}

// Each value in its column's form: texts checked for width, numbers read from their text.
QVariantList en_forma(const Columna* columnas, const QStringList& valores, const QString& donde) {
    QVariantList fila;
    fila.reserve(valores.size());
    for (int i = 0; i < valores.size(); ++i) {
        const QString nombre = QString::fromLatin1(columnas[i].nombre) + donde;
        if ((columnas[i].forma == Forma::NumeroONulo || columnas[i].forma == Forma::TextoONulo) && valores[i].trimmed().isEmpty()) {
            fila << QVariant();
        } else if (columnas[i].forma != Forma::Texto && columnas[i].forma != Forma::TextoONulo) {
            fila << numero(nombre, valores[i]);
        } else {
            revisar_ancho(nombre, valores[i]);
            fila << valores[i];
        }
    }
    return fila;
}

// The header values after nro_ticket, as texts, in column order.
QStringList textos_cabecera(const DatosCabecera& c, const QString& maquina, const QString& timestamp) {
    QString caeId = c.FE_CAE_ID;
    caeId.remove(QLatin1Char(' '));
    return {c.fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            c.letra, c.Puntoventa, c.tipo, c.cliente, c.codigo, c.cuit, c.razon_social, c.Domicilio, c.Provincia,
            c.Total_facturado, c.Descuentos, c.Iva, c.Total, c.Descuento_habitual, c.total_neto, c.Total_iva,
            c.forma_de_pago, c.carro, maquina, timestamp, c.nro_referencia,
            c.FE_CAE_numero, c.FE_CAE_fechaVencimiento, caeId, c.TIPO_DOC, c.NOTAS, c.FDP_CC, c.Recargo, c.Simulado, c.Sin_detalle, c.FE_alicuotas,
            c.FE_homologacion};
}

// A figure of the sale exactly as its text reads (a stored form with a point or the regional one).
std::optional<Numeros::Importe> importe_de(const QString& texto) {
    return Numeros::Importe::leer_punto(General_Functions::punto_decimal(texto.trimmed()));
}

// The line amount's exact text beside its number column, which keeps fifteen digits of it.
QString texto_exacto(const QString& texto) {
    const std::optional<Numeros::Importe> importe = importe_de(texto);
    return importe ? importe->texto_punto() : QString();
}

QStringList textos_item(const DatosItem& i) {
    return {i.Proveedor, i.Codigo, i.Descripcion, i.Costo_siva, i.venta_siva, i.cantidad,
            i.iva, i.Precio_final, i.descripcion_nueva, i.ganancia, i.descuento, i.Unidades_por_precio, texto_exacto(i.Precio_final)};
}

// Header (without nro_ticket) and items in their forms; throws at the first bad value.
struct Filas {
    QVariantList cabecera;
    QList<QVariantList> items;
};

// A credit note repeats the figures of a voucher already issued (AFIP authorised them as they
// are): the bound on what a price carries applies to the figures a sale forms, never to those.
bool figuras_de_comprobante_emitido(const DatosCabecera& cabecera) { return cabecera.tipo == QStringLiteral("Nota de Crédito"); }

// Only a credit carries a total below zero: a sale never does, whatever its discount; and a
// sale's total, which the payment's surcharge may raise above its lines, stays a figure a price
// carries.
void revisar_total(const DatosCabecera& cabecera) {
    if (figuras_de_comprobante_emitido(cabecera)) return;
    const double total = numero(QStringLiteral("Total"), cabecera.Total);
    if (!Numeros::cabe_en_un_precio(total))
        throw ErrorVenta(ErrorBrisolvek::kConversion,
                         QStringLiteral("El total de la venta ($ ") + Numeros::texto_dinero(total) + QStringLiteral(") ") +
                             Numeros::texto_demasiadas_cifras() +
                             QStringLiteral(": la venta no se guarda. Quite artículos del carrito o elija una forma de pago sin recargo."),
                         kOrigenVenta);
    if (cabecera.tipo == QStringLiteral("Crédito")) return;
    if (total >= 0) return;
    throw ErrorVenta(ErrorBrisolvek::kConversion,
                     QStringLiteral("El total de la venta es negativo ($ ") + Numeros::texto_dinero(total) +
                         QStringLiteral(") y una venta no se guarda con un total menor que cero. Revise el descuento habitual (tiene "
                                        "que ser positivo y menor de 100) y los importes del carrito."),
                     kOrigenVenta);
}

// The items a sale stores add up to its total: each line's Precio_final carries the sale's
// surcharge and discount unrounded, and their sum, rounded once, is the total the clerk was
// charged. A line that adds up to something else (a price no figure can carry, a factor gone
// wrong) is never stored under that total; a cent apart is the rounding of the lines' texts.
void revisar_suma(const DatosCabecera& cabecera, const QList<DatosItem>& items) {
    if (items.isEmpty()) return;
    Numeros::Importe suma;
    for (int i = 0; i < items.size(); ++i) {
        const std::optional<Numeros::Importe> importe = importe_de(items[i].Precio_final);
        if (!importe || (!figuras_de_comprobante_emitido(cabecera) && !Numeros::cabe_en_un_precio(*importe)))
            throw ErrorVenta(ErrorBrisolvek::kConversion,
                             QStringLiteral("El importe de la línea ") + QString::number(i + 1) + QStringLiteral(" (") +
                                 items[i].descripcion_nueva + QStringLiteral(") es '") + items[i].Precio_final +
                                 QStringLiteral("', más de lo que lleva un precio: la venta no se guarda. Revise su cantidad y su precio."),
                             kOrigenVenta);
        suma += *importe;
    }
    const std::optional<Numeros::Importe> total = importe_de(cabecera.Total);
    if (!total) return;  // the header's own check names it
    const std::int64_t diferencia = suma.centavos() - total->centavos();
    if (diferencia >= -1 && diferencia <= 1) return;
    throw ErrorVenta(ErrorBrisolvek::kConversion,
                     QStringLiteral("Los artículos de la venta suman $ ") + Numeros::texto_dinero_centavos(suma.centavos()) +
                         QStringLiteral(" y su total es $ ") + Numeros::texto_dinero_centavos(total->centavos()) +
                         QStringLiteral(": una venta no se guarda con artículos que no suman su total. Revise los importes del carrito."),
                     kOrigenVenta);
}

Filas en_formas(const DatosCabecera& cabecera, const QList<DatosItem>& items) {
    revisar_total(cabecera);
    revisar_suma(cabecera, items);
    Filas filas;
    filas.cabecera = en_forma(kCabecera + 1, textos_cabecera(cabecera, General_Functions::obtener_nombre_equipo(),
                                                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"))),
                              QString());
    filas.items.reserve(items.size());
    for (int i = 0; i < items.size(); ++i)
        filas.items << en_forma(kItems, textos_item(items[i]), QStringLiteral(" (línea ") + QString::number(i + 1) + QLatin1Char(')'));
    return filas;
}

// Whole numbers only, as a document number must be.
std::optional<qlonglong> entero(const QString& texto) {
    static const QRegularExpression patron(QStringLiteral("^[+-]?\\d{1,18}$"));
    const QString t = texto.trimmed();
    if (!patron.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

bool es_hasar() { return INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == QLatin1String("Hasar"); }

// The printer's last voucher number, when it numbers the document ("" otherwise): the Epson
// printer's for any kind, the Hasar printer's for a printed ticket.
QString numero_impresora(const QString& tipo) {
    const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo"));
    if (modelo != QLatin1String("Epson") && !(modelo == QLatin1String("Hasar") && tipo == QLatin1String("Factura"))) return QString();
    const auto& ultimo = servicios_fiscales().ultimo_comprobante_impresora;
    return ultimo ? ultimo() : QString();
}

// The counter key for a letter and kind, "" when the kind or letter has none.
QString clave_contador(const QString& letra, const QString& tipo) {
    QString prefijo;
    if (tipo == QLatin1String("Factura")) prefijo = QStringLiteral("IF_ticket_");
    else if (tipo == QStringLiteral("Nota de Crédito")) prefijo = QStringLiteral("IF_nc_");
    else return QString();
    if (letra != QLatin1String("A") && letra != QLatin1String("B") && letra != QLatin1String("C")) return QString();
    return prefijo + letra;
}

ErrorVenta numero_no_entero(const QString& que, const QString& valor) {
    return ErrorVenta(ErrorBrisolvek::kConversion,
                      que + QStringLiteral(" ('") + valor + QStringLiteral("') no es un número entero: no se puede numerar el documento."),
                      kOrigenVenta);
}

// The number the document would take, and the counter that goes on after it ("" for none).
struct Numero {
    qlonglong valor = 1;
    QString clave;
};

// A number the printer gave: the Hasar's ticket counter follows it, so the printer and the
// counter never part (the Epson's counters are not used while the printer numbers).
Numero de_impresora(const QString& letra, const QString& tipo, const QString& impresora) {
    const auto valor = entero(impresora);
    if (!valor) throw numero_no_entero(QStringLiteral("El último comprobante de la impresora fiscal"), impresora);
    return {*valor, es_hasar() ? clave_contador(letra, tipo) : QString()};
}

Numero ver_numero(const QString& letra, const QString& tipo) {
    if (const QString impresora = numero_impresora(tipo); !impresora.isEmpty()) return de_impresora(letra, tipo, impresora);
    const QString clave = clave_contador(letra, tipo);
    if (clave.isEmpty()) return {};
    QString texto = INI_Functions::leer_parametro_ini(clave);
    if (texto.isEmpty()) texto = QStringLiteral("1");
    const auto valor = entero(texto);
    if (!valor) throw numero_no_entero(QStringLiteral("El contador ") + clave, texto);
    return {*valor, clave};
}

// A text bound as it is typed: an empty one is stored as an empty text, not as Null.
QVariantList sin_nulos(QVariantList valores) {
    for (QVariant& v : valores) {
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) {
            QString vacio;
            vacio.reserve(1);
            v = vacio;
        }
    }
    return valores;
}

}  // namespace

QString motivo_ancho(const QString& columna, const QString& texto) {
    if (texto.size() <= kAnchoTexto) return QString();
    return QStringLiteral("El texto de ") + columna + QStringLiteral(" tiene ") + QString::number(texto.size()) +
           QStringLiteral(" caracteres y la columna admite hasta ") + QString::number(kAnchoTexto) + QStringLiteral(".");
}

namespace {

// A value of a file against its column's form: a number as a finite number, a text as a text,
// Null only where the column takes it.
bool de_su_forma(const QVariant& valor, Forma forma) {
    const bool nulo = valor.isNull() && valor.typeId() != QMetaType::QString;
    // A file's whole numbers read back as integers, the others as doubles; a true or false is no number.
    const int tipo = valor.typeId();
    const bool numero = tipo == QMetaType::LongLong || tipo == QMetaType::Int || tipo == QMetaType::ULongLong || tipo == QMetaType::UInt ||
                        (tipo == QMetaType::Double && std::isfinite(valor.toDouble()));
    switch (forma) {
        case Forma::Numero: return numero;
        case Forma::NumeroONulo: return nulo || numero;
        case Forma::Texto: return valor.typeId() == QMetaType::QString;
        case Forma::TextoONulo: return nulo || valor.typeId() == QMetaType::QString;
    }
    return false;
}

QString motivo_fila(const Columna* columnas, const QVariantList& fila, const QString& donde) {
    for (int i = 0; i < fila.size(); ++i)
        if (!de_su_forma(fila[i], columnas[i].forma))
            return QStringLiteral("el valor de ") + QString::fromLatin1(columnas[i].nombre) + donde +
                   (columnas[i].forma == Forma::Numero || columnas[i].forma == Forma::NumeroONulo ? QStringLiteral(" no es un número")
                                                                                                  : QStringLiteral(" no es un texto"));
    return QString();
}

}  // namespace

namespace {

// The line amount's exact text, when a row has one, is the figure its number column holds to
// fifteen digits: a number, never another amount than the row's.
bool precio_final_coherente(const QVariantList& item) {
    static const qsizetype precio = columnas_items().indexOf(QStringLiteral("Precio_final")) - 2;
    static const qsizetype exacto = columnas_items().indexOf(Esquema_Clientes::kColumnaPrecioFinalExacto) - 2;
    const QVariant texto = item.value(exacto);
    if (texto.isNull()) return true;
    const std::optional<Numeros::Importe> cifra = Numeros::Importe::leer_punto(texto.toString());
    const std::optional<Numeros::Importe> numero = Numeros::importe_guardado(item.value(precio));
    // Within a unit of the number's fifteenth digit, which its double rounded.
    return cifra && numero && std::fabs(cifra->a_double() - numero->a_double()) <= std::fabs(numero->a_double()) * 1e-14 + 1e-12;
}

}  // namespace

QString motivo_forma(const VentaArmada& venta) {
    if (venta.cabecera.size() > qsizetype(std::size(kCabecera))) return QStringLiteral("la cabecera tiene valores de más");
    if (QString motivo = motivo_fila(kCabecera, venta.cabecera, QString()); !motivo.isEmpty()) return motivo;
    for (int i = 0; i < venta.items.size(); ++i) {
        const QString donde = QStringLiteral(" (línea ") + QString::number(i + 1) + QLatin1Char(')');
        if (venta.items[i].size() > qsizetype(std::size(kItems))) return QStringLiteral("la línea ") + QString::number(i + 1) + QStringLiteral(" tiene valores de más");
        if (QString motivo = motivo_fila(kItems, venta.items[i], donde); !motivo.isEmpty()) return motivo;
        if (!precio_final_coherente(venta.items[i]))
            return QStringLiteral("el valor de ") + Esquema_Clientes::kColumnaPrecioFinalExacto + donde +
                   QStringLiteral(" no es el importe de Precio_final");
    }
    return QString();
}

QString VentaArmada::fecha() const { return cabecera.value(kFecha).toString(); }
QString VentaArmada::maquina() const { return cabecera.value(kMaquina).toString(); }
QString VentaArmada::nro_referencia() const { return cabecera.value(kReferencia).toString(); }
QString VentaArmada::cae() const { return cabecera.value(kCae).toString(); }

const QStringList& columnas_cabecera() {
    static const QStringList lista = nombres(kCabecera, std::size(kCabecera));
    return lista;
}

const QStringList& columnas_items() {
    static const QStringList lista = QStringList{QStringLiteral("Factura_Id"), QStringLiteral("Offset")} + nombres(kItems, std::size(kItems));
    return lista;
}

namespace {

// Takes the number: its counter moves on past it.
QString tomar(const Numero& numero) {
    if (!numero.clave.isEmpty()) {
        // The counter holds the next number: advanced now, before anything is stored, so a
        // store that fails or is cut short leaves a gap and never hands the number out twice.
        int error = 0;
        if (!INI_Functions::escribir_ini_archivo(INI_Functions::ruta_configuracion(), QStringLiteral("PARAMETROS"), numero.clave,
                                                 QString::number(numero.valor + 1), &error))
            throw ErrorVenta(ErrorBrisolvek::kArchivo,
                             QStringLiteral("No se pudo avanzar el contador ") + numero.clave + QStringLiteral(" en el archivo de configuración (") +
                                 Escritura_Archivos::causa(error) + QStringLiteral("): no se puede numerar el documento."),
                             kOrigenVenta);
    }
    return QString::number(numero.valor);
}

}  // namespace

QString obtener_nro_ticket(const QString& letra, const QString& tipo) { return tomar(ver_numero(letra, tipo)); }

QString tomar_nro_impresora(const QString& letra, const QString& tipo, const QString& impresora) {
    return tomar(de_impresora(letra, tipo, impresora));
}

void verificar_venta(const DatosCabecera& cabecera, const QList<DatosItem>& items) {
    en_formas(cabecera, items);
    ver_numero(cabecera.letra, cabecera.tipo);
}

VentaArmada armar_venta(const DatosCabecera& cabecera, const QList<DatosItem>& items, const VentaReemplazada& reemplaza) {
    // Every value first, so a bad one does not cost a number.
    en_formas(cabecera, items);
    return armar_venta_numerada(cabecera, items, obtener_nro_ticket(cabecera.letra, cabecera.tipo).toLongLong(), reemplaza);
}

VentaArmada armar_venta_numerada(const DatosCabecera& cabecera, const QList<DatosItem>& items, qlonglong nro_ticket,
                                 const VentaReemplazada& reemplaza) {
    Filas filas = en_formas(cabecera, items);
    VentaArmada venta;
    venta.cabecera = QVariantList{nro_ticket} + filas.cabecera;
    venta.items = std::move(filas.items);
    venta.reemplaza = reemplaza;
    venta.acredita = cabecera.acredita;
    return venta;
}

QString ClaveComprobante::texto() const {
    return letra.trimmed() + QLatin1Char(' ') + General_Functions::rellenar_ceros(punto_venta.trimmed(), 5) + QLatin1Char('-') +
           General_Functions::rellenar_ceros(numero.trimmed(), 8);
}

namespace {

// The ID of the row that stands for a voucher, its parts bound as `valores_del_comprobante`
// gives them, in the form the note's columns keep them.
const QString& sql_id_de_comprobante() {
    static const QString sql =
        QStringLiteral("SELECT ") + Esquema_Clientes::sql_factura_del_comprobante(QStringLiteral("?"), QStringLiteral("upper(trim(?))"),
                                                                                QStringLiteral("CAST(trim(?) AS INTEGER)"),
                                                                                QStringLiteral("CAST(trim(?) AS INTEGER)"), QStringLiteral("?"));
    return sql;
}

QVariantList valores_del_comprobante(const ClaveComprobante& clave, bool homologacion) {
    // The environment twice: the one a row that does not say is taken as, and the one asked.
    return {clave.numero, kTipoAcreditado, clave.letra, clave.punto_venta, homologacion ? 1 : 0, homologacion ? 1 : 0};
}

// A note refers to the row that stands for its invoice's voucher when it is stored, or to none
// while the sales hold no such invoice: the row a window or a file named before may be another
// now (a restore renumbers rows; an older file holds a voucher on two). The invoice is of the
// note's own environment.
void referir_a_su_factura(Transaccion& transaccion, VentaArmada& nota) {
    QString id;
    if (nota.acredita.valida())
        id = DB_Functions::texto_o_vacio(
            transaccion.filas(sql_id_de_comprobante(), valores_del_comprobante(nota.acredita, de_homologacion(nota))).value(0).value(0));
    nota.cabecera[kReferencia] = id;
}

// A sale with a CAE says its environment: the one configured now when it does not.
void dar_ambiente(VentaArmada& venta) {
    if (venta.cae().trimmed().isEmpty()) return;
    while (venta.cabecera.size() <= kCabeceraHomologacion) venta.cabecera << QVariant();
    if (venta.cabecera[kCabeceraHomologacion].isNull()) venta.cabecera[kCabeceraHomologacion] = de_homologacion(venta) ? 1 : 0;
}

}  // namespace

bool de_homologacion(const VentaArmada& venta) {
    const QVariant valor = venta.cabecera.value(kCabeceraHomologacion);
    return valor.isNull() ? !Internet_functions::modo_produccion() : valor.toLongLong() != 0;
}

std::optional<qint64> id_de_comprobante(const ClaveComprobante& clave, bool homologacion) {
    if (!clave.valida()) return std::nullopt;
    DB_Functions::Conexion conexion;
    conexion.abrir(kInternal);
    DB_Functions::Consulta consulta;
    consulta.abrir(sql_id_de_comprobante(), conexion, valores_del_comprobante(clave, homologacion));
    if (consulta.eof() || consulta.valor(0).isNull()) return std::nullopt;
    return consulta.valor(0).toLongLong();
}

QList<qint64> documentos_reemplazados(Transaccion& transaccion, const VentaReemplazada& reemplaza) {
    QList<qint64> ids;
    if (reemplaza.vacia()) return ids;
    // The kinds a sale replaces are those the restore knows as sold once a fiscal document holds their reference.
    static const QString sql = QStringLiteral("SELECT id FROM Brisolvek_facturas f WHERE f.nro_referencia = ? AND IFNULL(f.tipo, '') IN ") +
                               Identidad_Registros::sql_tipos_reemplazables() + QStringLiteral(" ORDER BY id");
    for (const QVariantList& fila : transaccion.filas(sql, {reemplaza.referencia})) ids << fila.value(0).toLongLong();
    return ids;
}

namespace {

// A note's credited voucher, in its row's columns (the start's schema step adds them).
void guardar_acreditado(Transaccion& transaccion, qint32 id, const ClaveComprobante& clave) {
    using namespace Esquema_Clientes;
    transaccion.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET ") + kColumnaAcreditaTipo + QStringLiteral(" = ?, ") + kColumnaAcreditaLetra +
                             QStringLiteral(" = upper(trim(?)), ") + kColumnaAcreditaPunto + QStringLiteral(" = CAST(trim(?) AS INTEGER), ") +
                             kColumnaAcreditaNumero + QStringLiteral(" = CAST(trim(?) AS INTEGER) WHERE ID = ?"),
                         {kTipoAcreditado, clave.letra, clave.punto_venta, clave.numero, id});
}

}  // namespace

qint32 salvar_Factura_en_DB(Transaccion& transaccion, const QVariantList& cabecera) {
    static const QString sql = QStringLiteral("INSERT INTO Brisolvek_facturas (") + columnas_cabecera().join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + QStringList(columnas_cabecera().size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                               QLatin1Char(')');
    transaccion.ejecutar(sql, sin_nulos(cabecera));
    return static_cast<qint32>(transaccion.ultimo_id());
}

qint32 salvar_items_Factura_en_DB(Transaccion& transaccion, qint32 factura_id, qint32 offset, const QVariantList& item) {
    static const QString sql = QStringLiteral("INSERT INTO Brisolvek_factura_items (") + columnas_items().join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + QStringList(columnas_items().size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                               QLatin1Char(')');
    transaccion.ejecutar(sql, QVariantList{factura_id, offset} + sin_nulos(item));
    return offset;
}

std::optional<qint32> venta_ya_guardada(Transaccion& transaccion, const VentaArmada& venta) {
    // The documents the sale replaces may carry its reference and share its date: they are not it.
    QString otros;
    for (qint64 id : documentos_reemplazados(transaccion, venta.reemplaza)) otros += QStringLiteral(" AND id <> ") + QString::number(id);
    QList<QVariantList> filas;
    if (!venta.cae().isEmpty())
        filas = transaccion.filas(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE FE_CAE_numero = ?") + otros +
                                      QStringLiteral(" ORDER BY id LIMIT 1"),
                                  {venta.cae()});
    if (filas.isEmpty())
        // Of the same kind, letter, point of sale and number too: where the reference is the
        // ticket's number (a printer that numbers its own tickets), A 1 and B 1 of one second share
        // the rest, and so do the B 1 of a printer and of the new one put in its place.
        filas = transaccion.filas(QStringLiteral("SELECT id FROM Brisolvek_facturas WHERE nro_referencia = ? AND fecha = ? AND maquina = ?"
                                                 " AND IFNULL(tipo, '') = ? AND IFNULL(letra, '') = ?"
                                                 " AND CAST(TRIM(IFNULL(Puntoventa, '')) AS INTEGER) = CAST(TRIM(?) AS INTEGER)"
                                                 " AND CAST(IFNULL(nro_ticket, 0) AS INTEGER) = CAST(? AS INTEGER)") +
                                      otros + QStringLiteral(" ORDER BY id LIMIT 1"),
                                  {venta.nro_referencia(), venta.fecha(), venta.maquina(), venta.cabecera.value(kTipo).toString(),
                                   venta.cabecera.value(kLetra).toString(), venta.cabecera.value(kPuntoVenta).toString(),
                                   venta.cabecera.value(kNroTicket).toLongLong()});
    if (filas.isEmpty()) return std::nullopt;
    return static_cast<qint32>(filas.first().value(0).toLongLong());
}

qint32 guardar_venta(const VentaArmada& dada, bool* ya_guardada) {
    QString paso = QStringLiteral("abrir la base de datos de clientes");
    try {
        Transaccion transaccion(kInternal);
        VentaArmada venta = dada;
        dar_ambiente(venta);
        if (!venta.acredita.vacia()) {
            paso = QStringLiteral("buscar la factura que acredita la nota de crédito");
            referir_a_su_factura(transaccion, venta);
        }
        if (ya_guardada) {
            paso = QStringLiteral("buscar si la venta ya estaba guardada");
            const auto id = venta_ya_guardada(transaccion, venta);
            *ya_guardada = id.has_value();
            if (id) return *id;
        }
        paso = QStringLiteral("buscar los documentos que reemplaza");
        for (qint64 id : documentos_reemplazados(transaccion, venta.reemplaza)) {
            paso = QStringLiteral("borrar el documento ") + QString::number(id) + QStringLiteral(" que reemplaza");
            transaccion.ejecutar(QStringLiteral("DELETE FROM Brisolvek_factura_items WHERE Factura_Id = ?"), {id});
            transaccion.ejecutar(QStringLiteral("DELETE FROM Brisolvek_facturas WHERE id = ?"), {id});
        }
        paso = QStringLiteral("guardar la cabecera de la venta");
        const qint32 id = salvar_Factura_en_DB(transaccion, venta.cabecera);
        // A sale known by another reference (a printer's number) keeps the one it replaced:
        // the saved document reads as sold through a restore of an older backup.
        if (!venta.reemplaza.vacia() && venta.reemplaza.referencia != venta.nro_referencia() &&
            !transaccion.filas(QStringLiteral("SELECT 1 FROM pragma_table_info('Brisolvek_facturas') WHERE name = ?"),
                               {Esquema_Clientes::kColumnaReemplaza})
                 .isEmpty()) {
            paso = QStringLiteral("guardar la referencia que reemplaza la venta");
            transaccion.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET ") + Esquema_Clientes::kColumnaReemplaza + QStringLiteral(" = ? WHERE ID = ?"),
                                 {venta.reemplaza.referencia, id});
        }
        if (venta.acredita.valida()) {
            paso = QStringLiteral("guardar la factura que acredita la nota de crédito");
            guardar_acreditado(transaccion, id, venta.acredita);
        }
        for (int i = 0; i < venta.items.size(); ++i) {
            paso = QStringLiteral("guardar la línea ") + QString::number(i + 1) + QStringLiteral(" de la venta");
            salvar_items_Factura_en_DB(transaccion, id, i, venta.items[i]);
        }
        paso = QStringLiteral("confirmar la venta");
        transaccion.confirmar();
        return id;
    } catch (const ErrorBrisolvek& error) {
        General_Functions::escribir_log(QStringLiteral("ER VTA001 - No se pudo ") + paso + QStringLiteral(" (referencia ") +
                                            dada.nro_referencia() + QStringLiteral("); no se guardó nada de la venta - ") +
                                            DB_Functions::detalle_error(error),
                                        QStringLiteral("E"));
        throw ErrorVenta(error.numero(),
                         QStringLiteral("No se pudo ") + paso + QStringLiteral("; no se guardó nada de la venta. ") + error.descripcion(),
                         error.origen());
    }
}

void acreditar_nota_guardada(qint64 id, const ClaveComprobante& clave) {
    using namespace Esquema_Clientes;
    Transaccion transaccion(kInternal);
    if (clave.valida()) {
        guardar_acreditado(transaccion, static_cast<qint32>(id), clave);
        // The note credits an invoice of its own environment, the one the service was asked of.
        const QVariant homologacion =
            transaccion.filas(QStringLiteral("SELECT ") + sql_homologacion_de(QString()) + QStringLiteral(" FROM Brisolvek_facturas WHERE ID = ?"), {id})
                .value(0)
                .value(0);
        const QString factura = DB_Functions::texto_o_vacio(
            transaccion.filas(sql_id_de_comprobante(), valores_del_comprobante(clave, homologacion.toLongLong() != 0)).value(0).value(0));
        transaccion.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET nro_referencia = ? WHERE ID = ?"), {factura, id});
    } else {
        // Asked, the service names no invoice of it: it is not asked again.
        transaccion.ejecutar(QStringLiteral("UPDATE Brisolvek_facturas SET ") + kColumnaAcreditaTipo + QStringLiteral(" = ? WHERE ID = ? AND ") +
                                 kColumnaAcreditaNumero + QStringLiteral(" IS NULL"),
                             {kSinFacturaSegunAfip, id});
    }
    transaccion.confirmar();
}

}  // namespace Facturacion
