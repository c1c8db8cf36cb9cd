#include "invoicing/ventas_pendientes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <exception>

#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/db_functions.h"
#include "core/numeros.h"
#include "core/soap.h"
#include "invoicing/carrito_venta_pendiente.h"
#include "invoicing/mensajes_retenidos.h"
#include "invoicing/servicios_fiscales.h"
#include "platform/dialogos.h"

namespace Facturacion {
namespace {

const QString kOrigen = QStringLiteral("Ventas pendientes");
const QString kExtension = QStringLiteral(".venta");
constexpr int kVersion = 1;
// Optional keys of a file written before its ticket was printed (older files have neither).
const QString kEstado = QStringLiteral("estado");
const QString kImprimiendo = QStringLiteral("imprimiendo");
const QString kUltimoImpresora = QStringLiteral("ultimo_impresora");
// Keys kept beside those since the voucher in flight became one state: the printer a ticket
// was asked of, a cancel the program made whose effect on the number is not known yet, and a
// close the printer answered as done. Files without them read as before.
const QString kDispositivo = QStringLiteral("dispositivo");
const QString kCancelado = QStringLiteral("cancelado");
const QString kCerrado = QStringLiteral("cerrado");
// Keys of a file written before its voucher was asked of the tax authority.
const QString kSolicitandoCae = QStringLiteral("solicitando_cae");
const QString kComprobanteAfip = QStringLiteral("comprobante_afip");
const QString kModeloElectronico = QStringLiteral("Factura Electronica A.F.I.P.");
// The printer that numbers each voucher type apart, through its library; its number goes
// into the sale's reference.
const QString kModeloTM900 = QStringLiteral("Epson TM-T900FA");

void registrar(const QString& mensaje, const char* tipo) { General_Functions::escribir_log(mensaje, QString::fromLatin1(tipo)); }

QJsonArray arreglo(const QVariantList& valores) { return QJsonArray::fromVariantList(valores); }

QString nombre_nuevo() {
    static std::atomic<int> contador{0};
    return QStringLiteral("venta_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QLatin1Char('_') +
           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') +
           QStringLiteral("%1").arg(++contador, 6, 10, QLatin1Char('0')) + kExtension;
}

QString descripcion(const VentaArmada& venta) {
    QString texto = QStringLiteral("referencia ") + venta.nro_referencia() + QStringLiteral(" del ") + venta.fecha();
    if (!venta.cae().isEmpty()) texto += QStringLiteral(", CAE ") + venta.cae();
    return texto;
}

ErrorVenta no_es_venta(const QString& ruta, const QString& motivo) {
    return ErrorVenta(ErrorBrisolvek::kArchivo,
                      QStringLiteral("El archivo de venta pendiente ") + ruta + QStringLiteral(" no se puede leer: ") + motivo, kOrigen);
}

QJsonObject objeto_venta(const VentaArmada& venta) {
    QJsonObject objeto;
    objeto[QStringLiteral("version")] = kVersion;
    objeto[QStringLiteral("cabecera")] = arreglo(venta.cabecera);
    QJsonArray items;
    for (const QVariantList& item : venta.items) items.append(arreglo(item));
    objeto[QStringLiteral("items")] = items;
    QJsonArray reemplaza;
    for (qint64 id : venta.reemplaza) reemplaza.append(id);
    objeto[QStringLiteral("reemplaza")] = reemplaza;
    return objeto;
}

// Whole under a temporary name, then renamed over `ruta`.
void escribir_en(const QString& ruta, const QJsonObject& objeto) {
    const QString carpeta = QFileInfo(ruta).path();
    const int error = Escritura_Archivos::crear_carpeta(carpeta) == 0 ? Escritura_Archivos::escribir(ruta, QJsonDocument(objeto).toJson(QJsonDocument::Compact))
                                             : Escritura_Archivos::probar_carpeta(carpeta);
    if (error != 0)
        throw ErrorVenta(ErrorBrisolvek::kArchivo,
                         QStringLiteral("No se pudo escribir el archivo de venta pendiente ") + ruta + QStringLiteral(": ") +
                             Escritura_Archivos::causa(error),
                         kOrigen);
}

// One pending file read back: the sale and, while its voucher is in flight, that state.
struct Pendiente {
    VentaArmada venta;
    bool imprimiendo = false;   // asked of a printer that keeps its last number
    QString ultimo_impresora;   // that number before the print ("" in older files: none printed)
    QString dispositivo;        // the printer asked ("" in older files: the configured one)
    bool cancelado = false;     // the program cancelled a voucher and the number since is not known
    bool cerrado = false;       // the printer answered the close as done
    std::optional<ComprobanteSolicitado> afip;  // asked of the tax authority, not decided yet
};

QJsonObject objeto_comprobante(const ComprobanteSolicitado& c) {
    QJsonObject o;
    o[QStringLiteral("punto_de_venta")] = c.punto_de_venta;
    o[QStringLiteral("tipo")] = c.tipo;
    o[QStringLiteral("numero")] = c.numero;
    o[QStringLiteral("imp_total")] = c.imp_total;
    o[QStringLiteral("imp_neto")] = c.imp_neto;
    o[QStringLiteral("imp_iva")] = c.imp_iva;
    o[QStringLiteral("doc_tipo")] = c.doc_tipo;
    o[QStringLiteral("doc_nro")] = c.doc_nro;
    o[QStringLiteral("fecha")] = c.fecha;
    o[QStringLiteral("alicuotas")] = QJsonArray::fromStringList(c.alicuotas);
    return o;
}

ComprobanteSolicitado comprobante_de(const QJsonObject& o) {
    ComprobanteSolicitado c;
    c.punto_de_venta = o.value(QStringLiteral("punto_de_venta")).toString();
    c.tipo = o.value(QStringLiteral("tipo")).toString();
    c.numero = o.value(QStringLiteral("numero")).toString();
    c.imp_total = o.value(QStringLiteral("imp_total")).toString();
    c.imp_neto = o.value(QStringLiteral("imp_neto")).toString();
    c.imp_iva = o.value(QStringLiteral("imp_iva")).toString();
    c.doc_tipo = o.value(QStringLiteral("doc_tipo")).toString();
    c.doc_nro = o.value(QStringLiteral("doc_nro")).toString();
    c.fecha = o.value(QStringLiteral("fecha")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("alicuotas")).toArray()) c.alicuotas << v.toString();
    return c;
}


// The file of a voucher in flight: the sale as it was before the device was asked, and the state.
QJsonObject objeto_pendiente(const Pendiente& p) {
    QJsonObject objeto = objeto_venta(p.venta);
    if (p.afip) {
        objeto[kEstado] = kSolicitandoCae;
        objeto[kComprobanteAfip] = objeto_comprobante(*p.afip);
    } else if (p.imprimiendo) {
        objeto[kEstado] = kImprimiendo;
        objeto[kUltimoImpresora] = p.ultimo_impresora;
        objeto[kDispositivo] = p.dispositivo;
        if (p.cancelado) objeto[kCancelado] = true;
        if (p.cerrado) objeto[kCerrado] = true;
    }
    return objeto;
}

Pendiente leer_pendiente(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw no_es_venta(ruta, archivo.errorString());
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(archivo.readAll(), &error);
    if (documento.isNull()) throw no_es_venta(ruta, error.errorString());
    const QJsonObject objeto = documento.object();
    if (objeto.value(QStringLiteral("version")).toInt() != kVersion) throw no_es_venta(ruta, QStringLiteral("versión desconocida"));
    Pendiente pendiente;
    VentaArmada& venta = pendiente.venta;
    // A file written before the last columns existed lacks them: they go as Null.
    const auto completa = [](QVariantList& valores, qsizetype columnas, int agregadas) {
        if (valores.size() < columnas - agregadas || valores.size() > columnas) return false;
        valores.resize(columnas);
        return true;
    };
    venta.cabecera = objeto.value(QStringLiteral("cabecera")).toArray().toVariantList();
    if (!completa(venta.cabecera, columnas_cabecera().size(), kCabeceraAgregadas))
        throw no_es_venta(ruta, QStringLiteral("la cabecera está incompleta"));
    for (const QJsonValue& item : objeto.value(QStringLiteral("items")).toArray()) {
        venta.items << item.toArray().toVariantList();
        if (!completa(venta.items.last(), columnas_items().size() - 2, kItemsAgregadas))
            throw no_es_venta(ruta, QStringLiteral("una línea está incompleta"));
    }
    for (const QJsonValue& id : objeto.value(QStringLiteral("reemplaza")).toArray()) venta.reemplaza << qint64(id.toDouble());
    pendiente.imprimiendo = objeto.value(kEstado).toString() == kImprimiendo;
    pendiente.ultimo_impresora = objeto.value(kUltimoImpresora).toString();
    pendiente.dispositivo = objeto.value(kDispositivo).toString();
    pendiente.cancelado = objeto.value(kCancelado).toBool();
    pendiente.cerrado = objeto.value(kCerrado).toBool();
    if (objeto.value(kEstado).toString() == kSolicitandoCae) {
        pendiente.afip = comprobante_de(objeto.value(kComprobanteAfip).toObject());
        if (pendiente.afip->numero.toLongLong() <= 0) throw no_es_venta(ruta, QStringLiteral("el comprobante pedido a la AFIP no tiene número"));
    }
    return pendiente;
}

QVariant columna(const VentaArmada& venta, const char* nombre) {
    return venta.cabecera.value(columnas_cabecera().indexOf(QLatin1String(nombre)));
}

void poner_columna(VentaArmada& venta, const char* nombre, const QVariant& valor) {
    const qsizetype i = columnas_cabecera().indexOf(QLatin1String(nombre));
    if (i >= 0 && i < venta.cabecera.size()) venta.cabecera[i] = valor;
}

// The same sale: its own reference on the same machine. Another customer's cart with the
// same lines and total is another sale.
bool misma_venta(const VentaArmada& a, const VentaArmada& b) {
    return !a.nro_referencia().isEmpty() && a.nro_referencia() == b.nro_referencia() && a.maquina() == b.maquina();
}

// The reference of the stored sale that holds this CAE under another reference ("" when none).
QString otra_venta_con_cae(const QString& cae, const QString& referencia) {
    const DB_Functions::Filas filas = DB_Functions::obtener_filas(
        QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE FE_CAE_numero = ? AND IFNULL(nro_referencia, '') <> ?"),
        QStringLiteral("internal"), {cae, referencia});
    return filas.es_tabla() && filas.cantidad_filas() > 0 ? DB_Functions::texto_o_vacio(filas.valor(0, 0)) : QString();
}

// What one sale's document is called in the clerk's messages.
QString que_se_guardo(const VentaArmada& venta) {
    return columna(venta, "tipo").toString() == QStringLiteral("Nota de Crédito") ? QStringLiteral("la nota de crédito") : QStringLiteral("la venta");
}

QString total_de(const VentaArmada& venta) { return QStringLiteral("$ ") + Numeros::texto_dinero(std::fabs(columna(venta, "Total").toDouble())); }

// The sale as the clerk recognises it: its total and its lines.
QString detalle_venta(const VentaArmada& venta) {
    QString texto = QStringLiteral("total ") + total_de(venta);
    const qsizetype cantidad = columnas_items().indexOf(QLatin1String("cantidad")) - 2;
    const qsizetype descripcion = columnas_items().indexOf(QLatin1String("descripcion_nueva")) - 2;
    for (const QVariantList& item : venta.items)
        texto += QStringLiteral("\n    ") + Numeros::texto_numero(item.value(cantidad).toDouble()) + QStringLiteral(" x ") + item.value(descripcion).toString();
    return texto;
}

// Only other sales: the one waiting, stored that way too, would be stored twice.
const QString kVenderSinFactura = QStringLiteral(
    "Mientras tanto puede seguir vendiendo otros carritos sin factura electrónica: en la facturación destilde \"Imprimir factura\" y "
    "use \"Guardar Venta\". La venta que espera la respuesta no se guarda así: quedaría guardada dos veces.");

// ---------------------------------------------------------------------------------------
// The one state of a voucher in flight and how the device's answer moves it.

enum class Estado { Emitido, NoEmitido, SinSaber };

// What the device answered about one voucher in flight.
struct Veredicto {
    Estado estado = Estado::SinSaber;
    QString numero;   // Emitido: the device's own number
    QString cae, vencimiento;
    QString causa;    // why not issued, or why it is not known
};

void esperar_ms(int ms) {
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

constexpr int kConsultasDispositivo = 3;
constexpr int kPausaConsultaMs = 400;

// The printer that keeps its last voucher number, as the configuration names it ("" for any
// other device): the model and its port.
QString impresora_configurada() {
    const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo"));
    if (modelo != kModeloTM900 && modelo != QLatin1String("Epson") && modelo != QLatin1String("Hasar")) return QString();
    const Servicios_Fiscales& s = servicios_fiscales();
    const bool responde = s.consultar_ultimo_impresora || (modelo == kModeloTM900 ? bool(s.ultimo_comprobante_de_letra) : bool(s.ultimo_comprobante_impresora));
    return responde ? modelo + QLatin1Char('|') + INI_Functions::leer_parametro_ini(QStringLiteral("IF_Port")) : QString();
}

// One question to the printer: its last number, nullopt when it did not answer.
std::optional<QString> preguntar_ultimo(const QString& letra) {
    const Servicios_Fiscales& s = servicios_fiscales();
    if (s.consultar_ultimo_impresora) return s.consultar_ultimo_impresora(letra);
    // Points that cannot say they were not answered: what they say is taken as the answer.
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloTM900)
        return s.ultimo_comprobante_de_letra ? std::optional<QString>(s.ultimo_comprobante_de_letra(letra).trimmed()) : std::nullopt;
    return s.ultimo_comprobante_impresora ? std::optional<QString>(s.ultimo_comprobante_impresora().trimmed()) : std::nullopt;
}

// The printer's last number, asked a few times with a short pause between when it does not answer.
std::optional<QString> ultimo_de_impresora(const QString& letra) {
    for (int intento = 1;; ++intento) {
        if (auto numero = preguntar_ultimo(letra)) return numero->trimmed();
        if (intento == kConsultasDispositivo) return std::nullopt;
        espera_consulta_dispositivo()(kPausaConsultaMs * intento);
    }
}

// The same number: "" (a control that printed none) and "0" (the library's) are one.
bool mismo_numero(const QString& a, const QString& b) {
    const auto normal = [](const QString& t) { return t.trimmed() == QLatin1String("0") ? QString() : t.trimmed(); };
    return normal(a) == normal(b);
}

// The printer decides a ticket in flight: its number moved on since (the ticket exists
// under it), or did not (never printed), or the printer does not answer.
Veredicto decidir_ticket(const Pendiente& p) {
    Veredicto v;
    const auto ahora = ultimo_de_impresora(columna(p.venta, "letra").toString());
    if (!ahora) {
        v.causa = QStringLiteral("la impresora fiscal no informó su último comprobante");
        return v;
    }
    // A printer's number never goes back to none: an empty answer after one is no answer.
    if (ahora->isEmpty() && !mismo_numero(*ahora, p.ultimo_impresora)) {
        v.causa = QStringLiteral("la impresora fiscal no informó su último comprobante");
        return v;
    }
    if (mismo_numero(*ahora, p.ultimo_impresora)) {
        if (p.cerrado) {
            // It said it closed the ticket and its number did not move: only it can tell.
            v.causa = QStringLiteral("la impresora fiscal dijo que cerró el ticket pero su último comprobante sigue siendo el ") + *ahora;
            return v;
        }
        v.estado = Estado::NoEmitido;
        v.causa = p.ultimo_impresora.isEmpty() ? QStringLiteral("todavía no imprimió ningún comprobante")
                                               : QStringLiteral("su último comprobante sigue siendo el ") + *ahora;
        return v;
    }
    if (p.cancelado && !p.cerrado) {
        // The number moved after a voucher the program cancelled: that cancel, not a ticket.
        v.estado = Estado::NoEmitido;
        v.causa = QStringLiteral("el programa canceló el comprobante en curso; el número ") + *ahora + QStringLiteral(" no es un ticket de esta venta");
        return v;
    }
    v.estado = Estado::Emitido;
    v.numero = *ahora;
    return v;
}

// How the state was settled for the clerk: the stored sale, the reason, the cart.
struct Resolucion {
    enum class Decision { Guardada, YaGuardada, NoRegistrada, SinSaber, NoGuardada };
    Decision decision = Decision::SinSaber;
    QString cae;
    QString numero;
    QString causa;
    QString carrito;  // what became of the cart that held the sale ("" when none did)
    bool emitido() const { return decision == Decision::Guardada || decision == Decision::YaGuardada || decision == Decision::NoGuardada; }
};
using Decision = Resolucion::Decision;

// Numbers a printed sale under the printer's own number: the TM-T900FA's also goes into its
// reference, as a sale printed on it is known by it.
void numerar_por_impresora(VentaArmada& venta, const QString& numero) {
    const QString letra = columna(venta, "letra").toString();
    const QString tipo = columna(venta, "tipo").toString();
    const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo"));
    const bool de_impresora = modelo == kModeloTM900 || modelo == QLatin1String("Epson") ||
                              (modelo == QLatin1String("Hasar") && tipo == QLatin1String("Factura"));
    venta.cabecera[0] = (de_impresora ? tomar_nro_impresora(letra, tipo, numero) : obtener_nro_ticket(letra, tipo)).toLongLong();
    if (modelo == kModeloTM900) poner_columna(venta, "nro_referencia", numero);
}

// Stores an issued voucher's sale exactly once: numbered (`numerar`), its file rewritten as
// the finished sale (a store that fails then keeps it finished for the next time), stored, the
// file gone with the commit. The cart still holding it is finished unless `su_carrito` is false.
Resolucion asentar_emitido(const QString& ruta, VentaArmada& venta, const std::function<void(VentaArmada&)>& numerar, bool su_carrito) {
    Resolucion r;
    const QString referencia = venta.nro_referencia();
    r.carrito = terminar_carrito_pendiente(referencia, su_carrito);
    try {
        if (numerar) numerar(venta);
    } catch (const ErrorBrisolvek& error) {
        r.decision = Decision::NoGuardada;
        r.causa = error.descripcion();
        registrar(QStringLiteral("ER VTA003 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'), "E");
        return r;
    }
    try {
        escribir_en(ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'), "E");
    }
    try {
        bool yaGuardada = false;
        const qint32 id = guardar_venta(venta, &yaGuardada);
        QFile::remove(ruta);
        r.decision = yaGuardada ? Decision::YaGuardada : Decision::Guardada;
        registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + QStringLiteral(") con el ID '") + QString::number(id) +
                      QLatin1Char('\''),
                  "I");
    } catch (const ErrorBrisolvek& error) {
        // guardar_venta has logged the failure; the finished file stays for the next time.
        r.decision = Decision::NoGuardada;
        r.causa = DB_Functions::causa_para_usuario(error);
        if (r.causa.isEmpty()) r.causa = error.descripcion();
    }
    return r;
}

// Settles a ticket in flight by the printer's answer: stored under its number, removed, or kept.
Resolucion asentar_ticket(const QString& ruta, Pendiente& p, bool su_carrito = true) {
    const Veredicto v = decidir_ticket(p);
    Resolucion r;
    r.causa = v.causa;
    if (v.estado == Estado::SinSaber) {
        registrar(QStringLiteral("ER VTA004 - La venta pendiente (") + descripcion(p.venta) +
                      QStringLiteral(") quedó sin saber si se imprimió su ticket: ") + v.causa + QStringLiteral("; se vuelve a consultar al volver a facturar"),
                  "E");
        return r;
    }
    if (v.estado == Estado::NoEmitido) {
        QFile::remove(ruta);
        terminar_carrito_pendiente(p.venta.nro_referencia(), false);
        r.decision = Decision::NoRegistrada;
        registrar(QStringLiteral("La venta (") + descripcion(p.venta) + QStringLiteral(") no se guardó: la impresora fiscal no imprimió su ticket (") + v.causa +
                      QStringLiteral("); se borra su archivo ") + ruta,
                  "I");
        return r;
    }
    r = asentar_emitido(ruta, p.venta, [&](VentaArmada& venta) { numerar_por_impresora(venta, v.numero); }, su_carrito);
    r.numero = v.numero;
    return r;
}

// The fields a voucher the tax authority holds differs in from the one asked, as the clerk
// reads them ("" when none).
QString diferencias(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& c) {
    QStringList lista;
    const auto ver = [&](const QString& nombre, const QString& pedido_v, const QString& afip_v) {
        if (pedido_v.trimmed() != afip_v.trimmed() && !pedido_v.isEmpty() && !afip_v.isEmpty())
            lista << nombre + QStringLiteral(": pedido ") + pedido_v + QStringLiteral(", en la AFIP ") + afip_v;
    };
    ver(QStringLiteral("neto"), pedido.imp_neto, c.imp_neto);
    ver(QStringLiteral("IVA"), pedido.imp_iva, c.imp_iva);
    if (pedido.alicuotas != c.alicuotas && !pedido.alicuotas.isEmpty() && !c.alicuotas.isEmpty())
        lista << QStringLiteral("alícuotas de IVA: pedidas ") + pedido.alicuotas.join(QStringLiteral("; ")) + QStringLiteral(", en la AFIP ") +
                     c.alicuotas.join(QStringLiteral("; "));
    return lista.join(QStringLiteral("; "));
}

// Whether the service's voucher carries the same buyer's document, date and total as the
// one asked: then it is that voucher or one only the clerk can tell apart, never "not held".
bool mismo_documento_fecha_total(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& c) {
    ComprobanteSolicitado solo = pedido;
    ComprobanteConsultado otro = c;
    solo.imp_neto = otro.imp_neto = QStringLiteral("0");
    solo.imp_iva = otro.imp_iva = QString();
    solo.alicuotas.clear();
    otro.alicuotas.clear();
    return mismo_comprobante(solo, otro);
}

// The tax authority decides a voucher asked of it by its record (FECompConsultar).
Veredicto decidir_afip(const Pendiente& p) {
    Veredicto v;
    const ComprobanteSolicitado& pedido = *p.afip;
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    if (!consultar) {
        v.causa = QStringLiteral("la consulta a la AFIP no está disponible");
        return v;
    }
    const ComprobanteConsultado c = consultar(pedido.punto_de_venta, pedido.tipo, pedido.numero.toLongLong());
    using EstadoAfip = ComprobanteConsultado::Estado;
    if (c.estado == EstadoAfip::SinRespuesta) {
        v.causa = c.causa;
        return v;
    }
    if (c.estado == EstadoAfip::Inexistente) {
        v.estado = Estado::NoEmitido;
        v.causa = c.causa;
        return v;
    }
    if (mismo_comprobante(pedido, c)) {
        // A voucher with the same amounts may still be another sale's: one stored under another
        // reference with that CAE took the number, so this request was never authorised.
        if (const QString otra = otra_venta_con_cae(c.cae, p.venta.nro_referencia()); !otra.isEmpty()) {
            v.estado = Estado::NoEmitido;
            v.causa = QStringLiteral("ese número es el de otra venta ya guardada (referencia ") + otra + QLatin1Char(')');
            return v;
        }
        v.estado = Estado::Emitido;
        v.numero = pedido.numero;
        v.cae = c.cae;
        v.vencimiento = c.vencimiento;
        return v;
    }
    if (mismo_documento_fecha_total(pedido, c)) {
        v.causa = QStringLiteral("la AFIP tiene ese comprobante con el mismo documento, fecha y total, pero con otros valores: ") + diferencias(pedido, c) +
                  QStringLiteral("; revíselo en el control de la AFIP");
        return v;
    }
    v.estado = Estado::NoEmitido;
    v.causa = QStringLiteral("la AFIP tiene ese número con otros datos (total ") + c.imp_total + QStringLiteral(", neto ") + c.imp_neto +
              QStringLiteral(", documento ") + c.doc_tipo + QLatin1Char(' ') + c.doc_nro + QStringLiteral(", fecha ") + c.fecha + QLatin1Char(')');
    return v;
}

// Settles a voucher asked of the tax authority by its record: stored with its CAE, removed, or kept.
Resolucion decidir_solicitud(const QString& ruta, Pendiente& pendiente, bool su_carrito = true) {
    VentaArmada& venta = pendiente.venta;
    const ComprobanteSolicitado& pedido = *pendiente.afip;
    const Veredicto v = decidir_afip(pendiente);
    Resolucion r;
    r.causa = v.causa;
    if (v.estado == Estado::SinSaber) {
        registrar(QStringLiteral("ER VTA006 - No se sabe todavía si la AFIP autorizó el comprobante ") + pedido.nombre() +
                      QStringLiteral(" de la venta pendiente (") + descripcion(venta) + QStringLiteral("): ") + v.causa +
                      QStringLiteral("; se vuelve a consultar más adelante"),
                  "E");
        return r;
    }
    if (v.estado == Estado::NoEmitido) {
        r.decision = Decision::NoRegistrada;
        QFile::remove(ruta);
        r.carrito = terminar_carrito_pendiente(venta.nro_referencia(), false);
        registrar(QStringLiteral("La AFIP no registró el comprobante ") + pedido.nombre() + QStringLiteral(" de la venta pendiente (") +
                      descripcion(venta) + QStringLiteral("): ") + r.causa + QStringLiteral("; la venta no se guardó y se borra su archivo ") + ruta,
                  "I");
        return r;
    }
    poner_columna(venta, "FE_CAE_numero", v.cae);
    poner_columna(venta, "FE_CAE_fechaVencimiento", v.vencimiento);
    poner_columna(venta, "FE_CAE_ID", QString::number(pedido.numero.toLongLong()));
    // The voucher's own point of sale, whatever the setting says now.
    if (!pedido.punto_de_venta.isEmpty()) poner_columna(venta, "Puntoventa", pedido.punto_de_venta);
    r = asentar_emitido(
        ruta, venta,
        [](VentaArmada& v) {
            if (v.cabecera.value(0).toLongLong() == 0)
                v.cabecera[0] = obtener_nro_ticket(columna(v, "letra").toString(), columna(v, "tipo").toString()).toLongLong();
        },
        su_carrito);
    r.cae = v.cae;
    r.numero = pedido.numero;
    if (r.decision == Decision::Guardada || r.decision == Decision::YaGuardada)
        registrar(QStringLiteral("La AFIP autorizó el comprobante ") + pedido.nombre() + QStringLiteral(" de la venta pendiente (") +
                      descripcion(venta) + QLatin1Char(')'),
                  "I");
    return r;
}

// A credit note is named as such, under its own title: the clerk never reads it as the invoice
// of the same number.
bool es_nota_de_credito(const ComprobanteSolicitado& c) {
    const int tipo = c.tipo.toInt();
    return tipo == 3 || tipo == 8 || tipo == 13;
}
QString el_comprobante(const ComprobanteSolicitado& c) {
    return (es_nota_de_credito(c) ? QStringLiteral("la nota de crédito ") : QStringLiteral("el comprobante ")) + c.nombre();
}
QString titulo_afip(const ComprobanteSolicitado& c) {
    return es_nota_de_credito(c) ? QStringLiteral("Nota de crédito electrónica") : QStringLiteral("Factura electrónica");
}

// The sentence that says how a voucher was decided, and what became of its cart.
QString texto_decision(const Resolucion& r, const ComprobanteSolicitado& pedido, const VentaArmada& venta) {
    const QString carrito = r.carrito.isEmpty() ? QString() : QLatin1Char(' ') + r.carrito;
    switch (r.decision) {
        case Decision::Guardada:
        case Decision::YaGuardada:
            // Settled this way the sale got no document: the search of stored sales makes it.
            return QStringLiteral("AFIP autorizó ") + el_comprobante(pedido) + QStringLiteral("; ") + que_se_guardo(venta) +
                   QStringLiteral(" se guardó con el CAE ") + r.cae + QLatin1Char('.') + carrito +
                   QStringLiteral(" Para imprimir o enviar el comprobante búsquelo en \"Búsqueda de Comprobantes\" y use \"Recuperar "
                                  "Facsímil\".");
        case Decision::NoRegistrada:
            return (es_nota_de_credito(pedido) ? QStringLiteral("AFIP no registró ") + el_comprobante(pedido) + QStringLiteral("; puede intentar de nuevo.")
                                               : QStringLiteral("AFIP no lo registró; puede intentar de nuevo.")) +
                   carrito;
        case Decision::NoGuardada:
            return QStringLiteral("AFIP autorizó ") + el_comprobante(pedido) + QStringLiteral(" con el CAE ") + r.cae +
                   QStringLiteral(", pero no se pudo guardar ") + que_se_guardo(venta) + QStringLiteral(": ") + r.causa +
                   QStringLiteral(" Queda pendiente y se guardará al volver a facturar.") + carrito;
        case Decision::SinSaber:
            break;
    }
    return QStringLiteral("No se sabe si la AFIP autorizó ") + el_comprobante(pedido) + QStringLiteral(" (") + r.causa +
           QStringLiteral("). Queda pendiente: no vuelva a facturar esa venta; se consultará a la AFIP antes de pedir otro comprobante en "
                          "ese punto de venta y al abrir el programa. ") +
           kVenderSinFactura;
}

void informar(const QString& texto, Dialogos::Icono icono, const QString& titulo = QStringLiteral("Factura electrónica")) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, icono, titulo);
}

Dialogos::Icono icono_decision(Decision d) {
    return d == Decision::Guardada || d == Decision::YaGuardada ? Dialogos::Icono::Informacion : Dialogos::Icono::Exclamacion;
}

// The voucher being asked of a device right now: its file and state, kept as the device's
// facade reports a cancel, an unclear answer or a refusal.
struct EnVuelo {
    Pendiente pendiente;
    QString ruta;  // its pending file, once written
    bool incierta = false;   // the tax authority's answer did not tell
    bool rechazada = false;  // the tax authority refused it, cleanly
    QString motivo;
};
EnVuelo*& en_vuelo() {
    static EnVuelo* actual = nullptr;
    return actual;
}

// Runs `pedir` with `vuelo` as the voucher in flight; an error it raises is answered apart.
bool con_vuelo(EnVuelo& vuelo, const std::function<bool()>& pedir, std::exception_ptr& error) {
    en_vuelo() = &vuelo;
    struct Fin {
        ~Fin() { en_vuelo() = nullptr; }
    } fin;
    try {
        return pedir();
    } catch (const ErrorBrisolvek&) {
        error = std::current_exception();
    }
    return false;
}

// The point of sale a request of the tax authority takes now.
QString punto_de_venta_actual() { return INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta")).trimmed(); }

bool mismo_punto(const QString& a, const QString& b) { return a.trimmed().toLongLong() == b.trimmed().toLongLong(); }

// What the clerk reads of the earlier vouchers a press settled.
struct Previas {
    std::optional<Resolucion> propia;  // this same sale's
    QStringList guardadas;             // each stored one: its voucher, total and lines
    QStringList sin_decidir;           // those still undecided on this device
    bool informado = false;
};

// The pending files that can be read, each with its path (one that cannot is left for the
// start, which logs it).
QList<std::pair<QString, Pendiente>> pendientes_legibles() {
    QList<std::pair<QString, Pendiente>> lista;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        try {
            lista.append({ruta, leer_pendiente(ruta)});
        } catch (const ErrorBrisolvek&) {
        }
    }
    return lista;
}

// Decides the files left asked of the tax authority, each told to the clerk; those of the
// point of sale `punto` that stay undecided are listed.
Previas decidir_solicitudes_pendientes(const VentaArmada& actual, const QString& punto) {
    Previas previas;
    for (auto& [ruta, pendiente] : pendientes_legibles()) {
        if (!pendiente.afip) continue;
        const bool misma = misma_venta(pendiente.venta, actual);
        const Resolucion r = decidir_solicitud(ruta, pendiente, !misma);
        QString texto = QStringLiteral("El pedido de ") + el_comprobante(*pendiente.afip) + QStringLiteral(" a la AFIP (") +
                        descripcion(pendiente.venta) + QStringLiteral(") había quedado sin respuesta clara. ") +
                        texto_decision(r, *pendiente.afip, pendiente.venta);
        if (r.emitido() && !misma) texto += QStringLiteral("\n\nLa venta guardada: ") + detalle_venta(pendiente.venta);
        informar(texto, icono_decision(r.decision), titulo_afip(*pendiente.afip));
        previas.informado = true;
        if (misma) previas.propia = r;
        else if (r.emitido()) previas.guardadas << pendiente.afip->nombre();
        else if (r.decision == Decision::SinSaber && mismo_punto(pendiente.afip->punto_de_venta, punto))
            previas.sin_decidir << pendiente.afip->nombre();
    }
    return previas;
}

// Decides the tickets left in flight on the printer `dispositivo`, each told to the clerk.
Previas decidir_tickets_pendientes(const VentaArmada& actual, const QString& dispositivo) {
    Previas previas;
    for (auto& [ruta, pendiente] : pendientes_legibles()) {
        if (!pendiente.imprimiendo || (!pendiente.dispositivo.isEmpty() && pendiente.dispositivo != dispositivo)) continue;
        const bool misma = misma_venta(pendiente.venta, actual);
        const VentaArmada antes = pendiente.venta;
        const Resolucion r = asentar_ticket(ruta, pendiente, !misma);
        if (r.decision == Decision::NoRegistrada) continue;  // never printed: nothing to tell
        QString texto;
        if (r.decision == Decision::SinSaber) {
            previas.sin_decidir << descripcion(antes) + QStringLiteral(", ") + total_de(antes) + QStringLiteral(" (") + r.causa + QLatin1Char(')');
            continue;
        }
        texto = QStringLiteral("La impresora fiscal había impreso el ticket ") + r.numero + QStringLiteral(" de una venta anterior (") + descripcion(antes) +
                QStringLiteral(") sin que se guardara. ") +
                (r.decision == Decision::NoGuardada
                     ? QStringLiteral("No se pudo guardar todavía: ") + r.causa + QStringLiteral(" Queda pendiente y se guardará al volver a facturar.")
                     : QStringLiteral("Se guardó ahora con ese número.")) +
                QStringLiteral("\n\nLa venta: ") + detalle_venta(pendiente.venta) + (r.carrito.isEmpty() ? QString() : QStringLiteral("\n\n") + r.carrito);
        informar(texto, r.decision == Decision::NoGuardada ? Dialogos::Icono::Exclamacion : Dialogos::Icono::Informacion, QStringLiteral("Ventas pendientes"));
        previas.informado = true;
        if (misma) previas.propia = r;
        else previas.guardadas << r.numero;
    }
    return previas;
}

}  // namespace

ComprobanteSolicitado ComprobanteSolicitado::del_pedido(const QString& pedido) {
    // The templates keep examples of elements inside comments: only the elements sent count.
    static const QRegularExpression comentario(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression prefijo(QStringLiteral("<(/?)[A-Za-z0-9_]+:"));
    const QString texto = QString(pedido).remove(comentario).replace(prefijo, QStringLiteral("<\\1"));
    const auto valor = [&](const char* tag) {
        const QString v = Internet_functions::leer_tag_xml(QString::fromLatin1(tag), texto);
        return v == Internet_functions::kNoDisponible ? QString() : v.trimmed();
    };
    ComprobanteSolicitado c;
    c.punto_de_venta = valor("PtoVta");
    c.tipo = valor("CbteTipo");
    c.numero = valor("CbteDesde");
    c.imp_total = valor("ImpTotal");
    c.imp_neto = valor("ImpNeto");
    c.imp_iva = valor("ImpIVA");
    c.doc_tipo = valor("DocTipo");
    c.doc_nro = valor("DocNro");
    c.fecha = valor("CbteFch");
    c.alicuotas = alicuotas_de(texto);
    return c;
}

QStringList alicuotas_de(const QString& xml) {
    static const QRegularExpression bloque(QStringLiteral("<(?:[A-Za-z0-9_]+:)?AlicIva>(.*?)</(?:[A-Za-z0-9_]+:)?AlicIva>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression prefijo(QStringLiteral("<(/?)[A-Za-z0-9_]+:"));
    QStringList alicuotas;
    for (auto it = bloque.globalMatch(xml); it.hasNext();) {
        const QString texto = it.next().captured(1).replace(prefijo, QStringLiteral("<\\1"));
        const auto valor = [&](const char* tag) { return Internet_functions::leer_tag_xml(QString::fromLatin1(tag), texto).trimmed(); };
        alicuotas << valor("Id") + QLatin1Char('|') + valor("BaseImp") + QLatin1Char('|') + valor("Importe");
    }
    return alicuotas;
}

QString ComprobanteSolicitado::nombre() const {
    return punto_de_venta.rightJustified(5, QLatin1Char('0')) + QLatin1Char('-') + numero.rightJustified(8, QLatin1Char('0'));
}

bool mismo_comprobante(const ComprobanteSolicitado& pedido, const ComprobanteConsultado& consultado) {
    const auto centavos = [](const QString& texto) -> std::optional<qint64> {
        bool ok = false;
        const double valor = QLocale::c().toDouble(texto.trimmed(), &ok);
        if (!ok) return std::nullopt;
        return std::llround(valor * 100.0);
    };
    const auto numero = [](const QString& texto) { return texto.trimmed().toLongLong(); };
    const auto igual = [&](const QString& a, const QString& b) {
        const auto x = centavos(a), y = centavos(b);
        return x && y && *x == *y;
    };
    if (!igual(pedido.imp_total, consultado.imp_total) || !igual(pedido.imp_neto, consultado.imp_neto)) return false;
    if (!pedido.imp_iva.isEmpty() && !consultado.imp_iva.isEmpty() && !igual(pedido.imp_iva, consultado.imp_iva)) return false;
    if (pedido.doc_tipo.trimmed() != consultado.doc_tipo.trimmed() || numero(pedido.doc_nro) != numero(consultado.doc_nro)) return false;
    if (!pedido.fecha.isEmpty() && !consultado.fecha.isEmpty() && pedido.fecha.trimmed() != consultado.fecha.trimmed()) return false;
    if (pedido.alicuotas.isEmpty() || consultado.alicuotas.isEmpty()) return true;
    // Base and VAT of each rate, in cents, whatever order the blocks come in.
    const auto por_tasa = [&](const QStringList& alicuotas) {
        QMap<qint64, QPair<std::optional<qint64>, std::optional<qint64>>> mapa;
        for (const QString& a : alicuotas) mapa[numero(a.section(QLatin1Char('|'), 0, 0))] = {centavos(a.section(QLatin1Char('|'), 1, 1)), centavos(a.section(QLatin1Char('|'), 2, 2))};
        return mapa;
    };
    return por_tasa(pedido.alicuotas) == por_tasa(consultado.alicuotas);
}

std::function<void(int)>& espera_consulta_dispositivo() {
    static std::function<void(int)> espera = esperar_ms;
    return espera;
}

bool hay_solicitud_pendiente(const QString& referencia) {
    for (const auto& [ruta, p] : pendientes_legibles())
        if ((p.afip || p.imprimiendo) && p.venta.nro_referencia() == referencia) return true;
    return false;
}

QStringList solicitudes_sin_decidir() {
    QStringList lista;
    for (const auto& [ruta, p] : pendientes_legibles())
        if (p.afip) lista << p.afip->nombre() + QStringLiteral(" (") + descripcion(p.venta) + QStringLiteral(", total ") + total_de(p.venta) + QLatin1Char(')');
    return lista;
}

QStringList solicitudes_iguales_sin_decidir(const VentaArmada& venta) {
    const QString detalle = detalle_venta(venta);
    QStringList lista;
    for (const auto& [ruta, p] : pendientes_legibles()) {
        if ((!p.afip && !p.imprimiendo) || detalle_venta(p.venta) != detalle) continue;
        const QString cual = descripcion(p.venta) + QStringLiteral(", total ") + total_de(p.venta);
        lista << (p.afip ? QStringLiteral("comprobante ") + p.afip->nombre() + QStringLiteral(" (") + cual + QLatin1Char(')')
                         : QStringLiteral("ticket de la ") + cual);
    }
    return lista;
}

void anotar_solicitud_cae(const QString& pedido) {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo) return;
    vuelo->pendiente.afip = ComprobanteSolicitado::del_pedido(pedido);
    // The same request sent again (a renewed ticket) keeps its one file; a file that could
    // not be written stands for no request.
    const QString ruta = vuelo->ruta.isEmpty() ? QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo()) : vuelo->ruta;
    escribir_en(ruta, objeto_pendiente(vuelo->pendiente));
    vuelo->ruta = ruta;
}

bool anotar_respuesta_incierta(const QString& motivo) {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || vuelo->ruta.isEmpty()) return false;
    vuelo->incierta = true;
    vuelo->motivo = motivo;
    return true;
}

void anotar_rechazo_afip() {
    if (EnVuelo* vuelo = en_vuelo()) vuelo->rechazada = true;
}

bool antes_de_cancelar() {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo || vuelo->ruta.isEmpty()) return true;
    Pendiente& p = vuelo->pendiente;
    // A close whose answer was lost may have printed: its number then moved, and nothing is
    // left to cancel. Not known: the voucher stays as it is, so that the number still tells.
    const auto ahora = ultimo_de_impresora(columna(p.venta, "letra").toString());
    if (!ahora || !mismo_numero(*ahora, p.ultimo_impresora)) return false;
    p.cancelado = true;
    try {
        escribir_en(vuelo->ruta, objeto_pendiente(p));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(p.venta) +
                      QStringLiteral("); no se cancela el comprobante en curso"),
                  "E");
        p.cancelado = false;
        return false;
    }
    return true;
}

void despues_de_cancelar() {
    EnVuelo* vuelo = en_vuelo();
    if (!vuelo || !vuelo->pendiente.imprimiendo || !vuelo->pendiente.cancelado) return;
    Pendiente& p = vuelo->pendiente;
    // The number the cancel left is the new "before": a later move is a printed ticket.
    const auto ahora = ultimo_de_impresora(columna(p.venta, "letra").toString());
    if (!ahora) return;
    p.ultimo_impresora = *ahora;
    p.cancelado = false;
    try {
        escribir_en(vuelo->ruta, objeto_pendiente(p));
    } catch (const ErrorBrisolvek&) {
        // The file keeps the cancel: a number that moved since is not counted as a ticket.
    }
}

std::optional<qint32> solicitar_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items, const QList<qint64>& reemplaza,
                                                const std::function<bool(DatosCabecera&)>& solicitar, bool* emitido,
                                                bool* informado) {
    if (emitido) *emitido = false;
    if (informado) *informado = false;
    EnVuelo vuelo;
    vuelo.pendiente.venta = armar_venta_numerada(cabecera, items, 0, reemplaza);
    // Every earlier request left without a clear answer is decided first. A press that settles
    // one stops there: the clerk reads what was stored, and the next press asks a new voucher.
    const Previas previas = decidir_solicitudes_pendientes(vuelo.pendiente.venta, punto_de_venta_actual());
    if (informado) *informado = previas.informado;
    if (previas.propia) {
        if (previas.propia->emitido()) {
            if (emitido) *emitido = true;
            return std::nullopt;
        }
        if (previas.propia->decision == Decision::SinSaber) return std::nullopt;
    }
    if (!previas.guardadas.isEmpty()) {
        informar(QStringLiteral("No se pidió todavía el comprobante de esta venta: antes se guardó ") +
                     (previas.guardadas.size() == 1 ? QStringLiteral("la venta del comprobante ") + previas.guardadas.first()
                                                    : QStringLiteral("las ventas de los comprobantes ") + previas.guardadas.join(QStringLiteral(", "))) +
                     QStringLiteral(", como se indicó. Si esta venta es la misma, no la facture de nuevo; si es otra, presione otra vez para "
                                    "pedir su comprobante."),
                 Dialogos::Icono::Exclamacion);
        if (informado) *informado = true;
        return std::nullopt;
    }
    // Another sale's request still undecided on this point of sale may hold the number this
    // one would be given.
    if (!previas.sin_decidir.isEmpty()) {
        informar(QStringLiteral("No se pidió el comprobante de esta venta: antes hay que saber si la AFIP autorizó ") +
                     (previas.sin_decidir.size() == 1 ? QStringLiteral("el comprobante ") + previas.sin_decidir.first()
                                                      : QStringLiteral("los comprobantes ") + previas.sin_decidir.join(QStringLiteral(", "))) +
                     QStringLiteral(", pedido para otra venta en este punto de venta, porque el número que se pidiera ahora podría ser el mismo. Se "
                                    "volverá a consultar al volver a facturar. ") +
                     kVenderSinFactura,
                 Dialogos::Icono::Exclamacion);
        if (informado) *informado = true;
        return std::nullopt;
    }
    std::exception_ptr error;
    const bool otorgado = con_vuelo(vuelo, [&] { return solicitar(cabecera); }, error);
    if (!otorgado) {
        if (vuelo.ruta.isEmpty()) {  // nothing was asked
            if (error) std::rethrow_exception(error);
            return std::nullopt;
        }
        if (vuelo.rechazada) {
            // The service's own refusal: it holds no such voucher.
            QFile::remove(vuelo.ruta);
            if (error) std::rethrow_exception(error);
            return std::nullopt;
        }
        // Posted and not refused: only the service's record tells (an unclear answer, or a
        // failure here after the request left).
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(vuelo.ruta);
        } catch (const ErrorBrisolvek& e) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(e), "E");
            pendiente = vuelo.pendiente;
        }
        const Resolucion r = decidir_solicitud(vuelo.ruta, pendiente, false);
        QString motivo = vuelo.motivo;
        if (motivo.isEmpty() && error) {
            try {
                std::rethrow_exception(error);
            } catch (const ErrorBrisolvek& e) {
                motivo = QStringLiteral("Falló algo después de enviar el pedido a la AFIP (") + e.descripcion() + QLatin1Char(')');
            }
        }
        if (motivo.isEmpty()) motivo = QStringLiteral("La AFIP no respondió con claridad");
        informar(motivo + QStringLiteral(". Se consultó a la AFIP por ") + el_comprobante(*pendiente.afip) + QStringLiteral(": ") +
                     texto_decision(r, *pendiente.afip, pendiente.venta),
                 icono_decision(r.decision), titulo_afip(*pendiente.afip));
        if (informado) *informado = true;
        if (emitido) *emitido = r.emitido();
        return std::nullopt;
    }
    if (emitido) *emitido = true;
    // From here on a failure leaves the file: the service's record decides it.
    VentaArmada venta = armar_venta(cabecera, items, reemplaza);
    if (vuelo.ruta.isEmpty()) return guardar_venta_con_documento_fiscal(venta);
    // The voucher's own point of sale, as the request named it.
    if (vuelo.pendiente.afip && !vuelo.pendiente.afip->punto_de_venta.isEmpty())
        poner_columna(venta, "Puntoventa", vuelo.pendiente.afip->punto_de_venta);
    try {
        escribir_en(vuelo.ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& e) {
        registrar(QStringLiteral("ER VTA002 - ") + e.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                      QStringLiteral("); queda el archivo escrito antes de pedir el comprobante"),
                  "E");
    }
    const qint32 id = guardar_venta(venta);
    QFile::remove(vuelo.ruta);
    return id;
}

QString carpeta_ventas_pendientes() { return Carpetas::ruta_programa(kCarpetaVentasPendientes); }

QStringList archivos_ventas_pendientes() {
    const QDir dir(carpeta_ventas_pendientes());
    QStringList rutas;
    for (const QString& nombre : dir.entryList({QLatin1Char('*') + kExtension}, QDir::Files, QDir::Name)) rutas << dir.filePath(nombre);
    return rutas;
}

QString escribir_venta_pendiente(const VentaArmada& venta) {
    const QString carpeta = carpeta_ventas_pendientes();
    const QString ruta = QDir(carpeta).filePath(nombre_nuevo());
    escribir_en(ruta, objeto_venta(venta));
    return ruta;
}

QString anotar_venta_imprimiendo(const VentaArmada& venta, const QString& ultimo_impresora) {
    Pendiente p;
    p.venta = venta;
    p.imprimiendo = true;
    p.ultimo_impresora = ultimo_impresora;
    p.dispositivo = impresora_configurada();
    const QString ruta = QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo());
    escribir_en(ruta, objeto_pendiente(p));
    return ruta;
}

VentaArmada leer_venta_pendiente(const QString& ruta) { return leer_pendiente(ruta).venta; }

qint32 guardar_venta_con_documento_fiscal(const VentaArmada& venta) {
    QString ruta;
    try {
        ruta = escribir_venta_pendiente(venta);
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                QStringLiteral("); se guarda la venta sin él"),
            "E");
    }
    const qint32 id = guardar_venta(venta);
    if (!ruta.isEmpty()) QFile::remove(ruta);
    return id;
}

std::optional<qint32> imprimir_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items,
                                               const QList<qint64>& reemplaza,
                                               const std::function<bool(DatosCabecera&)>& imprimir, bool* impresa, QString* numero) {
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloElectronico)
        return solicitar_y_guardar_venta(std::move(cabecera), items, reemplaza, imprimir, impresa);
    if (impresa) *impresa = false;
    const QString dispositivo = impresora_configurada();
    if (dispositivo.isEmpty()) {
        // A device that keeps no number: only its own answer to the print tells.
        if (!imprimir(cabecera)) return std::nullopt;
        if (impresa) *impresa = true;
        return guardar_venta_con_documento_fiscal(armar_venta(cabecera, items, reemplaza));
    }
    const auto informar_impresora = [](const QString& texto, Dialogos::Icono icono) { informar(texto, icono, QStringLiteral("Impresora fiscal")); };
    EnVuelo vuelo;
    Pendiente& p = vuelo.pendiente;
    p.venta = armar_venta_numerada(cabecera, items, 0, reemplaza);
    p.imprimiendo = true;
    p.dispositivo = dispositivo;
    // Tickets left in flight on this printer are decided before it prints again: afterwards
    // its number would have moved on whatever became of them. A press that settles one stops.
    const Previas previas = decidir_tickets_pendientes(p.venta, dispositivo);
    if (previas.propia) {
        if (impresa) *impresa = previas.propia->emitido();
        if (numero) *numero = previas.propia->numero;
        return std::nullopt;
    }
    if (!previas.guardadas.isEmpty()) {
        informar_impresora(QStringLiteral("No se imprimió todavía el ticket de esta venta: antes se guardó la venta del ticket ") +
                               previas.guardadas.join(QStringLiteral(", ")) +
                               QStringLiteral(", como se indicó. Si esta venta es la misma, no la facture de nuevo; si es otra, presione otra vez "
                                              "para imprimir su ticket."),
                           Dialogos::Icono::Exclamacion);
        return std::nullopt;
    }
    if (!previas.sin_decidir.isEmpty()) {
        informar_impresora(QStringLiteral("No se imprimió esta venta: la impresora fiscal todavía no dijo si imprimió el ticket de una venta "
                                          "anterior:\n- ") +
                               previas.sin_decidir.join(QStringLiteral("\n- ")) +
                               QStringLiteral("\n\nNo vuelva a facturar ese carrito: puede que su ticket esté impreso. Revise la impresora (encendida, "
                                              "conectada, con papel) y presione de nuevo: se le volverá a preguntar antes de imprimir."),
                           Dialogos::Icono::Exclamacion);
        return std::nullopt;
    }
    // The number before the print: without it a ticket printed now could not be told from none.
    const auto antes = ultimo_de_impresora(cabecera.letra);
    if (!antes) {
        informar_impresora(QStringLiteral("No se imprimió el ticket: la impresora fiscal no respondió al consultar su último comprobante. No se "
                                          "emitió nada y el carrito queda como estaba; revise la impresora y presione de nuevo."),
                           Dialogos::Icono::Exclamacion);
        return std::nullopt;
    }
    p.ultimo_impresora = *antes;
    vuelo.ruta = QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo());
    escribir_en(vuelo.ruta, objeto_pendiente(p));

    std::exception_ptr error;
    const bool ok = con_vuelo(vuelo, [&] { return imprimir(cabecera); }, error);
    if (ok) p.cerrado = true;
    Veredicto v = decidir_ticket(p);
    if (v.estado == Estado::NoEmitido) {
        QFile::remove(vuelo.ruta);
        if (error) std::rethrow_exception(error);
        return std::nullopt;
    }
    if (v.estado == Estado::SinSaber) {
        try {
            escribir_en(vuelo.ruta, objeto_pendiente(p));
        } catch (const ErrorBrisolvek&) {
            // The file written before the print stands: its number still decides.
        }
        registrar(QStringLiteral("ER VTA004 - No se sabe si se imprimió el ticket de la venta (") + descripcion(p.venta) + QStringLiteral("): ") +
                      v.causa + QStringLiteral("; queda pendiente"),
                  "E");
        if (impresa) *impresa = ok;
        informar_impresora(
            !ok && !MensajesRetenidos::cierre_pedido()
                ? QStringLiteral("La impresora fiscal dejó de responder antes de que se le pidiera cerrar el ticket de esta venta (") + v.causa +
                      QStringLiteral("), así que el ticket no se emitió. Revise la impresora (encendida, conectada, con papel) y presione de "
                                     "nuevo: antes de imprimir se confirmará con la impresora.")
                : (ok ? QStringLiteral("La impresora fiscal imprimió el ticket de esta venta pero no informó su número (")
                      : QStringLiteral("No se sabe si la impresora fiscal imprimió el ticket de esta venta (")) +
                      v.causa +
                      QStringLiteral("). La venta queda pendiente y se guardará con el número que la impresora informe, al volver a facturar "
                                     "o al abrir el programa. No vuelva a facturar este carrito."),
            Dialogos::Icono::Exclamacion);
        return std::nullopt;
    }
    // Issued: stored under the printer's number, once.
    if (impresa) *impresa = true;
    if (numero) *numero = v.numero;
    if (!ok)
        registrar(QStringLiteral("ER VTA005 - La impresora fiscal informó un error pero su último comprobante pasó de '") + p.ultimo_impresora +
                      QStringLiteral("' a '") + v.numero + QStringLiteral("': se guarda la venta con su ticket (referencia ") +
                      cabecera.nro_referencia + QLatin1Char(')'),
                  "E");
    VentaArmada venta = armar_venta_numerada(cabecera, items, 0, reemplaza);
    numerar_por_impresora(venta, v.numero);
    try {
        escribir_en(vuelo.ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& e) {
        // The file written before the print still stands for the sale, and its number decides it.
        registrar(QStringLiteral("ER VTA002 - ") + e.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                      QStringLiteral("); queda el archivo escrito antes de imprimir"),
                  "E");
    }
    const qint32 id = guardar_venta(venta);
    QFile::remove(vuelo.ruta);
    if (ok) return id;
    // The printer's error was shown already: the clerk reads that the ticket exists and its
    // sale is stored, and the cart goes.
    informar_impresora(QStringLiteral("La impresora fiscal informó un error, pero imprimió el ticket de esta venta: la venta se guardó con el "
                                      "comprobante ") +
                           v.numero + QLatin1Char('.'),
                       Dialogos::Icono::Informacion);
    return std::nullopt;
}

QStringList guardar_ventas_pendientes(bool preguntar) {
    // The temporary of a pending file whose write a kill cut short: never a whole sale.
    Escritura_Archivos::borrar_temporales(carpeta_ventas_pendientes());
    // The question to the tax authority may wait for its whole limit when it does not answer:
    // the clerk is told what for, and may leave it for later.
    bool consultar = true;
    if (preguntar) {
        if (const QStringList esperan = solicitudes_sin_decidir(); !esperan.isEmpty()) {
            // Each question may first wait for a login, then for its own answer.
            const QString texto =
                QStringLiteral("Estos comprobantes se pidieron a la AFIP y no se sabe si los autorizó, porque su respuesta no llegó:\n- ") +
                esperan.join(QStringLiteral("\n- ")) +
                QStringLiteral("\n\nPara saberlo hay que consultar a la AFIP; si no responde, la consulta puede tardar hasta ") +
                QString::number(2 * Internet_functions::kLimiteSoapMs / 60000) +
                QStringLiteral(" minutos por comprobante, y el programa espera sin poder usarse.\n\n¿Consultar a la AFIP ahora?\n\nSi "
                               "responde No, se consultará al volver a facturar; no se pedirá otro comprobante en ese punto de venta hasta saberlo. ") +
                kVenderSinFactura;
            consultar = Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Pregunta,
                                                      QStringLiteral("Comprobantes sin respuesta de la AFIP"), Dialogos::Respuesta::Si) ==
                        Dialogos::Respuesta::Si;
            if (!consultar)
                registrar(QStringLiteral("Se dejó para más adelante la consulta a la AFIP de ") + QString::number(esperan.size()) +
                              QStringLiteral(" comprobante(s) sin respuesta"),
                          "I");
        }
    }
    QStringList guardadas;
    QStringList lineas;
    QStringList noRegistradas;
    QStringList sinRespuesta;
    QStringList ticketsSinSaber;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(ruta);
        } catch (const ErrorBrisolvek& error) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(error), "E");
            continue;
        }
        VentaArmada& venta = pendiente.venta;
        if (pendiente.afip) {
            if (!consultar) continue;
            const Resolucion r = decidir_solicitud(ruta, pendiente);
            if (r.decision == Decision::Guardada) {
                guardadas << venta.nro_referencia();
                lineas << QStringLiteral("- ") + descripcion(venta) + QStringLiteral(": ") + texto_decision(r, *pendiente.afip, venta);
            } else if (r.decision == Decision::NoRegistrada) {
                noRegistradas << QStringLiteral("- ") + descripcion(venta) + QStringLiteral(", comprobante ") + pendiente.afip->nombre() +
                                     (r.carrito.isEmpty() ? QString() : QStringLiteral(". ") + r.carrito);
            } else if (r.decision == Decision::SinSaber) {
                sinRespuesta << QStringLiteral("- ") + pendiente.afip->nombre() + QStringLiteral(" (") + r.causa + QLatin1Char(')');
            }
            continue;
        }
        if (pendiente.imprimiendo) {
            // A ticket asked of another printer than the one configured now waits for it.
            if (!pendiente.dispositivo.isEmpty() && pendiente.dispositivo != impresora_configurada()) continue;
            const VentaArmada antes = venta;
            const Resolucion r = asentar_ticket(ruta, pendiente);
            if (r.decision == Decision::Guardada) {
                guardadas << pendiente.venta.nro_referencia();
                lineas << QStringLiteral("- ") + descripcion(pendiente.venta) +
                              QStringLiteral(" con el ticket que la impresora había impreso sin que se guardara la venta: comprobante ") + r.numero +
                              (r.carrito.isEmpty() ? QString() : QLatin1Char(' ') + r.carrito);
            } else if (r.decision == Decision::SinSaber) {
                ticketsSinSaber << QStringLiteral("- ") + descripcion(antes) + QStringLiteral(", ") + total_de(antes) + QStringLiteral(" (") + r.causa + QLatin1Char(')');
            }
            continue;
        }
        try {
            bool yaGuardada = false;
            const qint32 id = guardar_venta(venta, &yaGuardada);
            QFile::remove(ruta);
            if (yaGuardada) {
                registrar(QStringLiteral("La venta pendiente (") + descripcion(venta) + QStringLiteral(") ya estaba guardada con el ID '") +
                              QString::number(id) + QStringLiteral("'; se borra su archivo ") + ruta,
                          "I");
                continue;
            }
            registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + QStringLiteral(") con el ID '") +
                          QString::number(id) + QStringLiteral("'"),
                      "I");
            guardadas << venta.nro_referencia();
            lineas << QStringLiteral("- ") + descripcion(venta);
        } catch (const ErrorBrisolvek&) {
            // guardar_venta has logged the failure; the file stays for the next time.
        }
    }
    if (!lineas.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("Se guardaron las ventas que habían quedado pendientes:\n") + lineas.join(QLatin1Char('\n')),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Informacion, QStringLiteral("Ventas pendientes"));
    if (!noRegistradas.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("Estas ventas habían quedado esperando la respuesta de la AFIP. AFIP no las registró, así "
                                                     "que no se guardaron; puede facturarlas de nuevo:\n") +
                                          noRegistradas.join(QLatin1Char('\n')),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
    // The clerk chose to wait: the wait's end is told too.
    if (preguntar && !sinRespuesta.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("La AFIP no respondió la consulta por estos comprobantes:\n") + sinRespuesta.join(QLatin1Char('\n')) +
                                          QStringLiteral("\n\nQuedan pendientes: se consultará a la AFIP antes de pedir otro comprobante. ") +
                                          kVenderSinFactura,
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
    if (preguntar && !ticketsSinSaber.isEmpty())
        Dialogos::instancia().mensaje(QStringLiteral("La impresora fiscal no dijo si imprimió el ticket de estas ventas:\n") + ticketsSinSaber.join(QLatin1Char('\n')) +
                                          QStringLiteral("\n\nQuedan pendientes: no las vuelva a facturar; se consultará a la impresora antes de imprimir otro "
                                                         "ticket."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, QStringLiteral("Ventas pendientes"));
    return guardadas;
}

}  // namespace Facturacion
