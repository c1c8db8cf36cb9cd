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
// Keys of a file written before its voucher was asked of the tax authority.
const QString kSolicitandoCae = QStringLiteral("solicitando_cae");
const QString kComprobanteAfip = QStringLiteral("comprobante_afip");
const QString kModeloElectronico = QStringLiteral("Factura Electronica A.F.I.P.");
// The printer that numbers each voucher type apart, through its library; its number goes
// into the sale's reference.
const QString kModeloTM900 = QStringLiteral("Epson TM-T900FA");

bool es_tm900() { return INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloTM900; }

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

struct Pendiente {
    VentaArmada venta;
    bool imprimiendo = false;
    QString ultimo_impresora;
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
    if (objeto.value(kEstado).toString() == kSolicitandoCae) {
        pendiente.afip = comprobante_de(objeto.value(kComprobanteAfip).toObject());
        if (pendiente.afip->numero.toLongLong() <= 0) throw no_es_venta(ruta, QStringLiteral("el comprobante pedido a la AFIP no tiene número"));
    }
    return pendiente;
}

// The last voucher number of a printer that keeps it across runs ("" when it has printed none
// or does not tell): the controls' last voucher of any type, the TM-T900FA's last one of the
// type a receipt of `letra` takes. nullopt for any other device.
std::optional<QString> ultimo_de_impresora(const QString& letra) {
    const QString modelo = INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo"));
    const Servicios_Fiscales& s = servicios_fiscales();
    if (modelo == kModeloTM900) {
        if (!s.ultimo_comprobante_de_letra) return std::nullopt;
        return s.ultimo_comprobante_de_letra(letra).trimmed();
    }
    if ((modelo != QLatin1String("Epson") && modelo != QLatin1String("Hasar")) || !s.ultimo_comprobante_impresora) return std::nullopt;
    return s.ultimo_comprobante_impresora().trimmed();
}

// Whether a pending file still waits for the printer to tell whether its ticket was printed.
bool hay_venta_imprimiendo() {
    for (const QString& ruta : archivos_ventas_pendientes()) {
        try {
            if (leer_pendiente(ruta).imprimiendo) return true;
        } catch (const ErrorBrisolvek&) {
        }
    }
    return false;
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

// How a voucher asked of the tax authority without a clear answer was decided.
enum class Decision { Guardada, YaGuardada, NoRegistrada, SinSaber, NoGuardada };
struct Resolucion {
    Decision decision = Decision::SinSaber;
    QString cae;
    QString causa;    // why it is not known, not registered or not stored
    QString carrito;  // what became of the cart that held the sale ("" when none did)
};

// Decides a pending file asked of the tax authority by the service's record of its voucher.
// Authorised with the same amounts and document: numbered, rewritten as the finished sale and
// stored (the file goes with the commit; a store that fails keeps it, finished). Not held
// (or held as another voucher): the file goes. No answer: the file stays. A decided sale's
// cart is finished here unless `su_carrito` is false (the caller finishes it).
Resolucion decidir_solicitud(const QString& ruta, Pendiente& pendiente, bool su_carrito = true) {
    Resolucion r;
    VentaArmada& venta = pendiente.venta;
    const ComprobanteSolicitado& pedido = *pendiente.afip;
    const auto& consultar = servicios_fiscales().FE_consultar_comprobante;
    if (!consultar) {
        r.causa = QStringLiteral("la consulta a la AFIP no está disponible");
        return r;
    }
    const ComprobanteConsultado c = consultar(pedido.punto_de_venta, pedido.tipo, pedido.numero.toLongLong());
    using Estado = ComprobanteConsultado::Estado;
    if (c.estado == Estado::SinRespuesta) {
        r.causa = c.causa;
        registrar(QStringLiteral("ER VTA006 - No se sabe todavía si la AFIP autorizó el comprobante ") + pedido.nombre() +
                      QStringLiteral(" de la venta pendiente (") + descripcion(venta) + QStringLiteral("): ") + c.causa +
                      QStringLiteral("; se vuelve a consultar más adelante"),
                  "E");
        return r;
    }
    // A voucher with the same amounts may still be another sale's: one stored under another
    // reference with that CAE took the number, so this request was never authorised.
    const QString otra = c.estado == Estado::Autorizado && mismo_comprobante(pedido, c) ? otra_venta_con_cae(c.cae, venta.nro_referencia()) : QString();
    if (c.estado == Estado::Inexistente || !mismo_comprobante(pedido, c) || !otra.isEmpty()) {
        r.decision = Decision::NoRegistrada;
        r.causa = c.estado == Estado::Inexistente ? c.causa
                  : !otra.isEmpty()
                      ? QStringLiteral("ese número es el de otra venta ya guardada (referencia ") + otra + QLatin1Char(')')
                      : QStringLiteral("la AFIP tiene ese número con otros datos (total ") + c.imp_total + QStringLiteral(", neto ") +
                            c.imp_neto + QStringLiteral(", documento ") + c.doc_tipo + QLatin1Char(' ') + c.doc_nro +
                            QStringLiteral(", fecha ") + c.fecha + QLatin1Char(')');
        QFile::remove(ruta);
        r.carrito = terminar_carrito_pendiente(venta.nro_referencia(), false);
        registrar(QStringLiteral("La AFIP no registró el comprobante ") + pedido.nombre() + QStringLiteral(" de la venta pendiente (") +
                      descripcion(venta) + QStringLiteral("): ") + r.causa + QStringLiteral("; la venta no se guardó y se borra su archivo ") + ruta,
                  "I");
        return r;
    }
    r.cae = c.cae;
    poner_columna(venta, "FE_CAE_numero", c.cae);
    poner_columna(venta, "FE_CAE_fechaVencimiento", c.vencimiento);
    poner_columna(venta, "FE_CAE_ID", QString::number(pedido.numero.toLongLong()));
    // The voucher's own point of sale, whatever the setting says now.
    if (!pedido.punto_de_venta.isEmpty()) poner_columna(venta, "Puntoventa", pedido.punto_de_venta);
    // The voucher exists: the cart holding the sale goes whether or not it is stored now.
    r.carrito = terminar_carrito_pendiente(venta.nro_referencia(), su_carrito);
    try {
        if (venta.cabecera.value(0).toLongLong() == 0)
            venta.cabecera[0] = obtener_nro_ticket(columna(venta, "letra").toString(), columna(venta, "tipo").toString()).toLongLong();
    } catch (const ErrorBrisolvek& error) {
        r.decision = Decision::NoGuardada;
        r.causa = error.descripcion();
        registrar(QStringLiteral("ER VTA003 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'), "E");
        return r;
    }
    // Numbered once, with its CAE: a store that fails keeps the finished sale.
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
        registrar(QStringLiteral("La AFIP autorizó el comprobante ") + pedido.nombre() + QStringLiteral(" de la venta pendiente (") +
                      descripcion(venta) + QStringLiteral("): se guardó con el ID '") + QString::number(id) + QLatin1Char('\''),
                  "I");
    } catch (const ErrorBrisolvek& error) {
        // guardar_venta has logged the failure; the finished file stays for the next time.
        r.decision = Decision::NoGuardada;
        r.causa = DB_Functions::causa_para_usuario(error);
        if (r.causa.isEmpty()) r.causa = error.descripcion();
    }
    return r;
}

const QString kVenderSinFactura = QStringLiteral(
    "Mientras tanto puede seguir vendiendo sin factura electrónica: en la facturación destilde \"Imprimir factura\" y use "
    "\"Guardar Venta\".");

// The sentence that says how a voucher was decided, and what became of its cart.
QString texto_decision(const Resolucion& r, const ComprobanteSolicitado& pedido, const VentaArmada& venta) {
    const QString carrito = r.carrito.isEmpty() ? QString() : QLatin1Char(' ') + r.carrito;
    switch (r.decision) {
        case Decision::Guardada:
        case Decision::YaGuardada:
            // Settled this way the sale got no document: the search of stored sales makes it.
            return QStringLiteral("AFIP autorizó el comprobante ") + pedido.nombre() + QStringLiteral("; ") + que_se_guardo(venta) +
                   QStringLiteral(" se guardó con el CAE ") + r.cae + QLatin1Char('.') + carrito +
                   QStringLiteral(" Para imprimir o enviar el comprobante búsquelo en \"Búsqueda de Comprobantes\" y use \"Recuperar "
                                  "Facsímil\".");
        case Decision::NoRegistrada:
            return QStringLiteral("AFIP no lo registró; puede intentar de nuevo.") + carrito;
        case Decision::NoGuardada:
            return QStringLiteral("AFIP autorizó el comprobante ") + pedido.nombre() + QStringLiteral(" con el CAE ") + r.cae +
                   QStringLiteral(", pero no se pudo guardar ") + que_se_guardo(venta) + QStringLiteral(": ") + r.causa +
                   QStringLiteral(" Queda pendiente y se guardará al volver a facturar.") + carrito;
        case Decision::SinSaber:
            break;
    }
    return QStringLiteral("No se pudo consultar a la AFIP si autorizó el comprobante ") + pedido.nombre() + QStringLiteral(" (") + r.causa +
           QStringLiteral("). Queda pendiente: se consultará a la AFIP antes de pedir otro comprobante y al abrir el programa. ") +
           kVenderSinFactura;
}

void informar(const QString& texto, Dialogos::Icono icono) {
    Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, icono, QStringLiteral("Factura electrónica"));
}

Dialogos::Icono icono_decision(Decision d) {
    return d == Decision::Guardada || d == Decision::YaGuardada ? Dialogos::Icono::Informacion : Dialogos::Icono::Exclamacion;
}

// The sale being issued by the tax authority, while its request runs.
struct SolicitudEnCurso {
    VentaArmada venta;
    QString ruta;  // its pending file, once written
    bool incierta = false;
    QString motivo;
    QString punto_de_venta;  // the request's, once written
};
SolicitudEnCurso*& solicitud_en_curso() {
    static SolicitudEnCurso* actual = nullptr;
    return actual;
}

// Decides the files left asked of the tax authority; for one that is `actual`, answers its
// decision (nullopt when none was). `sin_decidir` gets the vouchers of the others that stay.
std::optional<Resolucion> decidir_solicitudes_pendientes(const VentaArmada& actual, QStringList& sin_decidir) {
    std::optional<Resolucion> propia;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(ruta);
        } catch (const ErrorBrisolvek&) {
            continue;
        }
        if (!pendiente.afip) continue;
        const bool misma = misma_venta(pendiente.venta, actual);
        const Resolucion r = decidir_solicitud(ruta, pendiente, !misma);
        const QString texto = QStringLiteral("El pedido del comprobante ") + pendiente.afip->nombre() + QStringLiteral(" a la AFIP (") +
                              descripcion(pendiente.venta) + QStringLiteral(") había quedado sin respuesta clara. ") +
                              texto_decision(r, *pendiente.afip, pendiente.venta);
        informar(texto, icono_decision(r.decision));
        if (misma) propia = r;
        else if (r.decision == Decision::SinSaber) sin_decidir << pendiente.afip->nombre();
    }
    return propia;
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

bool hay_solicitud_pendiente(const QString& referencia) {
    for (const QString& ruta : archivos_ventas_pendientes()) {
        try {
            const Pendiente p = leer_pendiente(ruta);
            if (p.afip && p.venta.nro_referencia() == referencia) return true;
        } catch (const ErrorBrisolvek&) {
        }
    }
    return false;
}

QStringList solicitudes_sin_decidir() {
    QStringList lista;
    for (const QString& ruta : archivos_ventas_pendientes()) {
        try {
            const Pendiente p = leer_pendiente(ruta);
            if (p.afip)
                lista << p.afip->nombre() + QStringLiteral(" (") + descripcion(p.venta) + QStringLiteral(", total $ ") +
                             Numeros::texto_dinero(std::fabs(columna(p.venta, "Total").toDouble())) + QLatin1Char(')');
        } catch (const ErrorBrisolvek&) {
        }
    }
    return lista;
}

void anotar_solicitud_cae(const QString& pedido) {
    SolicitudEnCurso* solicitud = solicitud_en_curso();
    if (!solicitud) return;
    QJsonObject objeto = objeto_venta(solicitud->venta);
    objeto[kEstado] = kSolicitandoCae;
    objeto[kComprobanteAfip] = objeto_comprobante(ComprobanteSolicitado::del_pedido(pedido));
    // The same request sent again (a renewed ticket) keeps its one file.
    if (solicitud->ruta.isEmpty()) solicitud->ruta = QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo());
    escribir_en(solicitud->ruta, objeto);
    solicitud->punto_de_venta = objeto[kComprobanteAfip].toObject().value(QStringLiteral("punto_de_venta")).toString();
}

bool anotar_respuesta_incierta(const QString& motivo) {
    SolicitudEnCurso* solicitud = solicitud_en_curso();
    if (!solicitud || solicitud->ruta.isEmpty()) return false;
    solicitud->incierta = true;
    solicitud->motivo = motivo;
    return true;
}

std::optional<qint32> solicitar_y_guardar_venta(DatosCabecera cabecera, const QList<DatosItem>& items, const QList<qint64>& reemplaza,
                                                const std::function<bool(DatosCabecera&)>& solicitar, bool* emitido,
                                                bool* informado) {
    if (emitido) *emitido = false;
    if (informado) *informado = false;
    SolicitudEnCurso solicitud{armar_venta_numerada(cabecera, items, 0, reemplaza), {}, false, {}, {}};
    // A request of this same sale left without a clear answer is decided before another
    // voucher is asked for it.
    QStringList otras;
    const std::optional<Resolucion> previa = decidir_solicitudes_pendientes(solicitud.venta, otras);
    if (previa) {
        if (informado) *informado = previa->decision != Decision::NoRegistrada;
        if (previa->decision == Decision::Guardada || previa->decision == Decision::YaGuardada || previa->decision == Decision::NoGuardada) {
            if (emitido) *emitido = true;
            return std::nullopt;
        }
        if (previa->decision == Decision::SinSaber) return std::nullopt;
    }
    // Another sale's request still undecided may hold the number this one would be given.
    if (!otras.isEmpty()) {
        informar(QStringLiteral("No se pidió el comprobante de esta venta: antes hay que saber si la AFIP autorizó ") +
                     (otras.size() == 1 ? QStringLiteral("el comprobante ") + otras.first()
                                        : QStringLiteral("los comprobantes ") + otras.join(QStringLiteral(", "))) +
                     QStringLiteral(", pedido para otra venta, porque el número que se pidiera ahora podría ser el mismo. Se volverá a "
                                    "consultar al volver a facturar. ") +
                     kVenderSinFactura,
                 Dialogos::Icono::Exclamacion);
        if (informado) *informado = true;
        return std::nullopt;
    }
    bool otorgado = false;
    {
        solicitud_en_curso() = &solicitud;
        struct Fin {
            ~Fin() { solicitud_en_curso() = nullptr; }
        } fin;
        otorgado = solicitar(cabecera);
    }
    if (!otorgado) {
        if (solicitud.ruta.isEmpty()) return std::nullopt;  // nothing was asked
        if (!solicitud.incierta) {
            // A clean refusal: the service has no such voucher.
            QFile::remove(solicitud.ruta);
            return std::nullopt;
        }
        Pendiente pendiente;
        try {
            pendiente = leer_pendiente(solicitud.ruta);
        } catch (const ErrorBrisolvek& error) {
            registrar(QStringLiteral("ER VTA003 - ") + DB_Functions::detalle_error(error), "E");
            return std::nullopt;
        }
        const Resolucion r = decidir_solicitud(solicitud.ruta, pendiente, false);
        informar(solicitud.motivo + QStringLiteral(". Se consultó a la AFIP por el comprobante ") + pendiente.afip->nombre() +
                     QStringLiteral(": ") + texto_decision(r, *pendiente.afip, pendiente.venta),
                 icono_decision(r.decision));
        if (informado) *informado = true;
        if (emitido) *emitido = r.decision != Decision::NoRegistrada && r.decision != Decision::SinSaber;
        return std::nullopt;
    }
    if (emitido) *emitido = true;
    // From here on a failure leaves the file: the service's record decides it.
    VentaArmada venta = armar_venta(cabecera, items, reemplaza);
    if (solicitud.ruta.isEmpty()) return guardar_venta_con_documento_fiscal(venta);
    // The voucher's own point of sale, as the request named it.
    if (!solicitud.punto_de_venta.isEmpty()) poner_columna(venta, "Puntoventa", solicitud.punto_de_venta);
    try {
        escribir_en(solicitud.ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& error) {
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                      QStringLiteral("); queda el archivo escrito antes de pedir el comprobante"),
                  "E");
    }
    const qint32 id = guardar_venta(venta);
    QFile::remove(solicitud.ruta);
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
    QJsonObject objeto = objeto_venta(venta);
    objeto[kEstado] = kImprimiendo;
    objeto[kUltimoImpresora] = ultimo_impresora;
    const QString ruta = QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo());
    escribir_en(ruta, objeto);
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
                                               const std::function<bool(DatosCabecera&)>& imprimir, bool* impresa) {
    if (INI_Functions::leer_parametro_ini(QStringLiteral("IF_Modelo")) == kModeloElectronico)
        return solicitar_y_guardar_venta(std::move(cabecera), items, reemplaza, imprimir, impresa);
    if (impresa) *impresa = false;
    QString ruta;
    const auto antes = ultimo_de_impresora(cabecera.letra);
    if (antes) {
        // One left undecided while the printer did not tell is decided before the printer
        // prints again: afterwards its number would have moved on whatever became of it.
        if (hay_venta_imprimiendo()) guardar_ventas_pendientes();
        ruta = anotar_venta_imprimiendo(armar_venta_numerada(cabecera, items, 0, reemplaza), *antes);
    }
    bool ok = false;
    std::exception_ptr error;
    try {
        ok = imprimir(cabecera);
    } catch (const ErrorBrisolvek&) {
        // Raised after the printer may have printed (a log that a full disk refuses): the
        // printer's number tells, as for a print reported as failed.
        if (ruta.isEmpty()) throw;
        error = std::current_exception();
    }
    if (!ok) {
        if (ruta.isEmpty()) return std::nullopt;
        // A print reported as failed after the printer had closed the ticket still left a
        // ticket: its number moved on, so the sale is stored the way one left while
        // printing is, under the printer's number, and the caller is told it was printed.
        const QString ahora = ultimo_de_impresora(cabecera.letra).value_or(QString());
        if (ahora.isEmpty() || ahora == *antes) {
            QFile::remove(ruta);
            if (error) std::rethrow_exception(error);
            return std::nullopt;
        }
        registrar(QStringLiteral("ER VTA005 - La impresora fiscal informó un error pero su último comprobante pasó de '") + *antes +
                      QStringLiteral("' a '") + ahora + QStringLiteral("': se guarda la venta con su ticket (referencia ") + cabecera.nro_referencia +
                      QLatin1Char(')'),
                  "E");
        if (impresa) *impresa = true;
        guardar_ventas_pendientes();
        // Still pending (the store failed too): the caller tells the clerk the ticket exists
        // and the sale waits in its file.
        if (error && QFile::exists(ruta)) std::rethrow_exception(error);
        return std::nullopt;
    }
    if (impresa) *impresa = true;
    // From here on a failure leaves the file: the marked one is decided by the printer's number.
    const VentaArmada venta = armar_venta(cabecera, items, reemplaza);
    if (ruta.isEmpty()) return guardar_venta_con_documento_fiscal(venta);
    try {
        escribir_en(ruta, objeto_venta(venta));
    } catch (const ErrorBrisolvek& error) {
        // The marked file still stands for the sale, and its date finds it once stored.
        registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) +
                      QStringLiteral("); queda el archivo escrito antes de imprimir"),
                  "E");
    }
    const qint32 id = guardar_venta(venta);
    QFile::remove(ruta);
    return id;
}

QStringList guardar_ventas_pendientes(bool preguntar) {
    // The temporary of a pending file whose write a kill cut short: never a whole sale.
    Escritura_Archivos::borrar_temporales(carpeta_ventas_pendientes());
    // The question to the tax authority may wait for its whole limit when it does not answer:
    // the clerk is told what for, and may leave it for later.
    bool consultar = true;
    if (preguntar) {
        if (const QStringList esperan = solicitudes_sin_decidir(); !esperan.isEmpty()) {
            const QString texto =
                QStringLiteral("Estos comprobantes se pidieron a la AFIP y no se sabe si los autorizó, porque su respuesta no llegó:\n- ") +
                esperan.join(QStringLiteral("\n- ")) +
                QStringLiteral("\n\nPara saberlo hay que consultar a la AFIP; si no responde, la consulta puede tardar hasta ") +
                QString::number(Internet_functions::kLimiteSoapMs / 60000) +
                QStringLiteral(" minutos por comprobante, y el programa espera sin poder usarse.\n\n¿Consultar a la AFIP ahora?\n\nSi "
                               "responde No, se consultará al volver a facturar; no se pedirá otro comprobante hasta saberlo. ") +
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
        QString impreso;
        if (pendiente.imprimiendo) {
            // Numbers are kept by voucher type, so a ticket of another type may take a lower
            // one: any change of the printer's last number is a ticket printed since. The same
            // answer as before the print (also none at all) is a ticket never printed.
            const QString ultimo = ultimo_de_impresora(columna(venta, "letra").toString()).value_or(QString());
            if (ultimo.isEmpty() && !pendiente.ultimo_impresora.isEmpty()) {
                registrar(QStringLiteral("ER VTA004 - La venta pendiente (") + descripcion(venta) +
                              QStringLiteral(") quedó sin saber si se imprimió su ticket: la impresora fiscal no informó su último "
                                             "comprobante; se vuelve a consultar al volver a facturar"),
                          "E");
                continue;
            }
            if (ultimo == pendiente.ultimo_impresora) {
                QFile::remove(ruta);
                registrar(QStringLiteral("La venta (") + descripcion(venta) +
                              QStringLiteral(") no se guardó: el programa se cerró antes de que la impresora fiscal imprimiera su "
                                             "ticket (") +
                              (ultimo.isEmpty() ? QStringLiteral("todavía no imprimió ningún comprobante")
                                                : QStringLiteral("su último comprobante sigue siendo el ") + ultimo) +
                              QStringLiteral("); se borra su archivo ") + ruta,
                          "I");
                continue;
            }
            try {
                // The number the printer gave the ticket, read just now. The TM-T900FA's goes
                // into the reference, as a sale printed on it stores it, beside the counter's.
                const QString letra = columna(venta, "letra").toString();
                const QString tipo = columna(venta, "tipo").toString();
                if (es_tm900()) {
                    venta.cabecera[0] = obtener_nro_ticket(letra, tipo).toLongLong();
                    poner_columna(venta, "nro_referencia", ultimo);
                } else {
                    venta.cabecera[0] = tomar_nro_impresora(letra, tipo, ultimo).toLongLong();
                }
            } catch (const ErrorBrisolvek& error) {
                registrar(QStringLiteral("ER VTA003 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'),
                          "E");
                continue;
            }
            // Numbered once: a store that fails again keeps the finished sale for the next time.
            try {
                escribir_en(ruta, objeto_venta(venta));
            } catch (const ErrorBrisolvek& error) {
                registrar(QStringLiteral("ER VTA002 - ") + error.descripcion() + QStringLiteral(" (") + descripcion(venta) + QLatin1Char(')'),
                          "E");
            }
            impreso = QStringLiteral(" con su ticket impreso antes de que se cerrara el programa: comprobante ") + ultimo;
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
            registrar(QStringLiteral("Se guardó la venta pendiente (") + descripcion(venta) + impreso + QStringLiteral(") con el ID '") +
                          QString::number(id) + QStringLiteral("'"),
                      "I");
            guardadas << venta.nro_referencia();
            lineas << QStringLiteral("- ") + descripcion(venta) + impreso;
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
    return guardadas;
}

}  // namespace Facturacion
