#include "invoicing/archivo_venta_pendiente.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <atomic>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "invoicing/revision_venta_pendiente.h"

namespace Facturacion {
using namespace En_Vuelo;
namespace {

const QString kOrigenPendientes = QStringLiteral("Ventas pendientes");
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
// A close the printer answered with no clear answer, and a press that never asked for the close.
// Files without them have neither.
const QString kCierreSinRespuesta = QStringLiteral("cierre_sin_respuesta");
const QString kSinCierre = QStringLiteral("sin_cierre");
// The letter and kind whose last number the printer was asked, beside that number: the
// printer numbers each letter (and credit notes) apart. Files without them take the sale's.
const QString kLetraImpresora = QStringLiteral("letra_impresora");
const QString kNotaDeCredito = QStringLiteral("nota_de_credito");
// The letter the printer opened the ticket with when it is another than the one asked, and
// its last number of that letter before the close. Files without them have none.
const QString kLetraImpresa = QStringLiteral("letra_impresa");
const QString kUltimoImpresa = QStringLiteral("ultimo_impresa");
// The highest number the printer answered after the print. Files without it have none.
const QString kNumeroRespondido = QStringLiteral("numero_respondido");
// A credit note's invoice by its voucher, which a restore keeps while it renumbers the rows:
// stored, the note refers to that invoice's row then (guardar_venta). Older files have none and
// keep the ID they were written with.
const QString kAcredita = QStringLiteral("acredita");
// What the sale replaces, by the reference of the saved cart its cart was loaded from. Older
// files name the rows by their IDs, which a restore gives to other rows; those rows held the
// sale's own reference when the file was written, which stands for them.
const QString kReemplazaReferencia = QStringLiteral("reemplaza_referencia");
const QString kReemplazaIds = QStringLiteral("reemplaza");
// Keys of a file written before its voucher was asked of the tax authority.
const QString kSolicitandoCae = QStringLiteral("solicitando_cae");
const QString kComprobanteAfip = QStringLiteral("comprobante_afip");
// The environment a voucher was asked of (true: testing). Older files lack it.
const QString kClaveHomologacion = QStringLiteral("homologacion");

QJsonArray arreglo(const QVariantList& valores) { return QJsonArray::fromVariantList(valores); }

QString nombre_nuevo() {
    static std::atomic<int> contador{0};
    return QStringLiteral("venta_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QLatin1Char('_') +
           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') +
           QStringLiteral("%1").arg(++contador, 6, 10, QLatin1Char('0')) + kExtension;
}

QString no_se_puede_leer(const QString& ruta, const QString& motivo) {
    return QStringLiteral("El archivo de venta pendiente ") + ruta + QStringLiteral(" no se puede leer: ") + motivo;
}

// A file whose contents are no sale to store, with the voucher it names as far as it tells.
ArchivoDefectuoso no_es_venta(const QString& ruta, const QString& motivo, const QJsonObject& objeto = {}) {
    return ArchivoDefectuoso(no_se_puede_leer(ruta, motivo), kOrigenPendientes, motivo, comprobante_nombrado(objeto));
}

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
    o[kClaveHomologacion] = c.homologacion;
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
    c.homologacion = o.contains(kClaveHomologacion) ? o.value(kClaveHomologacion).toBool() : !Internet_functions::modo_produccion();
    return c;
}

}  // namespace

namespace En_Vuelo {

QString ruta_nueva() { return QDir(carpeta_ventas_pendientes()).filePath(nombre_nuevo()); }

void escribir_en(const QString& ruta, const QJsonObject& objeto) {
    const QString carpeta = QFileInfo(ruta).path();
    const int error = Escritura_Archivos::crear_carpeta(carpeta) == 0 ? Escritura_Archivos::escribir(ruta, QJsonDocument(objeto).toJson(QJsonDocument::Compact))
                                             : Escritura_Archivos::probar_carpeta(carpeta);
    if (error != 0)
        throw ErrorVenta(ErrorBrisolvek::kArchivo,
                         QStringLiteral("No se pudo escribir el archivo de venta pendiente ") + ruta + QStringLiteral(": ") +
                             Escritura_Archivos::causa(error),
                         kOrigenPendientes);
}

QJsonObject objeto_venta(const VentaArmada& venta) {
    QJsonObject objeto;
    objeto[QStringLiteral("version")] = kVersion;
    objeto[QStringLiteral("cabecera")] = arreglo(venta.cabecera);
    QJsonArray items;
    for (const QVariantList& item : venta.items) items.append(arreglo(item));
    objeto[QStringLiteral("items")] = items;
    if (!venta.reemplaza.vacia()) objeto[kReemplazaReferencia] = venta.reemplaza.referencia;
    if (!venta.acredita.vacia())
        objeto[kAcredita] = QJsonObject{{QStringLiteral("letra"), venta.acredita.letra},
                                        {QStringLiteral("punto_de_venta"), venta.acredita.punto_venta},
                                        {QStringLiteral("numero"), venta.acredita.numero},
                                        {QStringLiteral("cae"), venta.acredita.cae}};
    return objeto;
}

QJsonObject objeto_pendiente(const Pendiente& p) {
    QJsonObject objeto = objeto_venta(p.venta);
    if (p.afip) {
        objeto[kEstado] = kSolicitandoCae;
        objeto[kComprobanteAfip] = objeto_comprobante(*p.afip);
    } else if (p.imprimiendo) {
        objeto[kEstado] = kImprimiendo;
        objeto[kUltimoImpresora] = p.ultimo_impresora;
        objeto[kLetraImpresora] = p.letra;
        objeto[kNotaDeCredito] = p.nota_de_credito;
        objeto[kDispositivo] = p.dispositivo;
        if (p.cancelado) objeto[kCancelado] = true;
        if (p.cerrado) objeto[kCerrado] = true;
        if (p.cierre_sin_respuesta) objeto[kCierreSinRespuesta] = true;
        if (p.sin_cierre) objeto[kSinCierre] = true;
        if (otra_letra(p)) {
            objeto[kLetraImpresa] = p.letra_impresa;
            objeto[kUltimoImpresa] = p.ultimo_impresa;
        }
        if (!p.numero_respondido.isEmpty()) objeto[kNumeroRespondido] = p.numero_respondido;
    }
    return objeto;
}

Pendiente leer_pendiente(const QString& ruta) {
    // Only a regular file of a sale's size is read: a FIFO or a link to a device put in its
    // place is no sale, set aside like any other.
    const General_Functions::ArchivoChico archivo = General_Functions::leer_archivo_chico(ruta, kTamanoMaximoArchivo);
    using Falla = General_Functions::ArchivoChico::Falla;
    // One that cannot be opened now may be read later: it is no defective file.
    if (archivo.falla == Falla::NoExiste || archivo.falla == Falla::NoSePuedeLeer)
        throw ErrorVenta(ErrorBrisolvek::kArchivo, no_se_puede_leer(ruta, archivo.causa()), kOrigenPendientes);
    if (archivo.falla == Falla::Grande)
        throw no_es_venta(ruta, QStringLiteral("ocupa ") + QString::number(archivo.tamano) + QStringLiteral(" bytes, mucho más que cualquier venta"));
    if (!archivo.leido()) throw no_es_venta(ruta, archivo.causa());
    const QByteArray& contenido = archivo.contenido;
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(contenido, &error);
    if (documento.isNull()) throw no_es_venta(ruta, QStringLiteral("no es un archivo de venta (") + error.errorString() + QLatin1Char(')'));
    const QJsonObject objeto = documento.object();
    if (objeto.value(QStringLiteral("version")).toInt() != kVersion) throw no_es_venta(ruta, QStringLiteral("versión desconocida"), objeto);
    // Every key of its kind before any value is taken: a value of another kind would be stored as another.
    if (const QString defecto = defecto_del_objeto(objeto); !defecto.isEmpty()) throw no_es_venta(ruta, defecto, objeto);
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
        throw no_es_venta(ruta, QStringLiteral("la cabecera está incompleta"), objeto);
    for (const QJsonValue& item : objeto.value(QStringLiteral("items")).toArray()) {
        venta.items << item.toArray().toVariantList();
        if (!completa(venta.items.last(), columnas_items().size() - 2, kItemsAgregadas))
            throw no_es_venta(ruta, QStringLiteral("una línea está incompleta"), objeto);
    }
    // A text where a number goes would be stored as a text: the backups' restore then refuses them.
    if (const QString motivo = motivo_forma(venta); !motivo.isEmpty()) throw no_es_venta(ruta, motivo, objeto);
    if (objeto.contains(kReemplazaReferencia)) venta.reemplaza.referencia = objeto.value(kReemplazaReferencia).toString();
    else if (!objeto.value(kReemplazaIds).toArray().isEmpty()) venta.reemplaza.referencia = columna(venta, "nro_referencia").toString();
    if (objeto.contains(kAcredita)) {
        const QJsonObject clave = objeto.value(kAcredita).toObject();
        venta.acredita = {clave.value(QStringLiteral("letra")).toString(), clave.value(QStringLiteral("punto_de_venta")).toString(),
                          clave.value(QStringLiteral("numero")).toString(), clave.value(QStringLiteral("cae")).toString()};
    }
    // Only what the program writes: a figure no box takes, lines that are not the total, or
    // documents of another sale to delete would go into the books as they stand.
    if (const QString motivo = defecto_de_valores(venta); !motivo.isEmpty()) throw no_es_venta(ruta, motivo, objeto);
    pendiente.imprimiendo = objeto.value(kEstado).toString() == kImprimiendo;
    pendiente.ultimo_impresora = objeto.value(kUltimoImpresora).toString();
    pendiente.letra = objeto.contains(kLetraImpresora) ? objeto.value(kLetraImpresora).toString() : columna(venta, "letra").toString();
    pendiente.nota_de_credito =
        objeto.contains(kNotaDeCredito) ? objeto.value(kNotaDeCredito).toBool() : es_nota_de_credito(columna(venta, "tipo").toString());
    pendiente.dispositivo = objeto.value(kDispositivo).toString();
    pendiente.cancelado = objeto.value(kCancelado).toBool();
    pendiente.cerrado = objeto.value(kCerrado).toBool();
    pendiente.cierre_sin_respuesta = objeto.value(kCierreSinRespuesta).toBool();
    pendiente.sin_cierre = objeto.value(kSinCierre).toBool();
    pendiente.letra_impresa = objeto.value(kLetraImpresa).toString();
    pendiente.ultimo_impresa = objeto.value(kUltimoImpresa).toString();
    // Only a number after the one before the print is an answer that moved on.
    {
        bool entero = false;
        const QString respondido = objeto.value(kNumeroRespondido).toString().trimmed();
        const qlonglong n = respondido.toLongLong(&entero);
        if (entero && n > ultimo_del_ticket(pendiente).trimmed().toLongLong()) pendiente.numero_respondido = QString::number(n);
    }
    if (objeto.value(kEstado).toString() == kSolicitandoCae) {
        pendiente.afip = comprobante_de(objeto.value(kComprobanteAfip).toObject());
        if (pendiente.afip->numero.toLongLong() <= 0)
            throw no_es_venta(ruta, QStringLiteral("el comprobante pedido a la AFIP no tiene número"), objeto);
    }
    return pendiente;
}

QList<std::pair<QString, Pendiente>> pendientes_legibles() { return pendientes_legibles(archivos_ventas_pendientes()); }

QList<std::pair<QString, Pendiente>> pendientes_legibles(const QStringList& rutas) {
    QList<std::pair<QString, Pendiente>> lista;
    for (const QString& ruta : rutas) {
        try {
            lista.append({ruta, leer_pendiente(ruta)});
        } catch (const ErrorBrisolvek&) {
        }
    }
    return lista;
}

}  // namespace En_Vuelo

QString carpeta_ventas_pendientes() { return Carpetas::ruta_programa(kCarpetaVentasPendientes); }

QStringList archivos_ventas_pendientes(QStringList* apartados) {
    const QDir dir(carpeta_ventas_pendientes());
    QStringList rutas;
    // Picked by their ending here rather than by a name filter, which the listing turns into
    // a regular expression compiled on every call (the folder is listed at each press and start).
    static const QString apartado = kExtension + En_Vuelo::kSufijoApartado;
    // Whatever else stands under such a name (a FIFO, a device) is listed too: its read refuses
    // it, and it is set aside and said like any file that is no sale.
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        if (nombre.endsWith(kExtension, Qt::CaseInsensitive)) rutas << dir.filePath(nombre);
        else if (apartados && nombre.contains(apartado, Qt::CaseInsensitive)) *apartados << dir.filePath(nombre);
    }
    return rutas;
}

QString escribir_venta_pendiente(const VentaArmada& venta) {
    const QString carpeta = carpeta_ventas_pendientes();
    const QString ruta = QDir(carpeta).filePath(nombre_nuevo());
    escribir_en(ruta, objeto_venta(venta));
    return ruta;
}

VentaArmada leer_venta_pendiente(const QString& ruta) { return leer_pendiente(ruta).venta; }

ComprobanteSolicitado ComprobanteSolicitado::del_pedido(const QString& pedido) {
    // The templates keep examples of elements inside comments: only the elements sent count.
    static const QRegularExpression prefijo(QStringLiteral("<(/?)[A-Za-z0-9_]+:"));
    const QString texto = Internet_functions::sin_comentarios_xml(pedido).replace(prefijo, QStringLiteral("<\\1"));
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
    c.homologacion = !Internet_functions::modo_produccion();
    return c;
}

QStringList alicuotas_de(const QString& xml) {
    static const QRegularExpression prefijo(QStringLiteral("<(/?)[A-Za-z0-9_]+:"));
    const QStringView x(xml);
    QStringList alicuotas;
    // Read forward once: a block never closed ends the search, as no later one could close.
    for (qsizetype inicio = Internet_functions::buscar_etiqueta(x, u"AlicIva", 0); inicio >= 0;) {
        const qsizetype desde = x.indexOf(u'>', inicio) + 1;
        if (desde == 0) break;
        // An empty block holds no rate.
        if (x.at(desde - 2) == u'/') {
            inicio = Internet_functions::buscar_etiqueta(x, u"AlicIva", desde);
            continue;
        }
        const qsizetype hasta = Internet_functions::buscar_etiqueta(x, u"AlicIva", desde, true);
        if (hasta < 0) break;
        const QString texto = x.mid(desde, hasta - desde).toString().replace(prefijo, QStringLiteral("<\\1"));
        const auto valor = [&](const char* tag) { return Internet_functions::leer_tag_xml(QString::fromLatin1(tag), texto).trimmed(); };
        alicuotas << valor("Id") + QLatin1Char('|') + valor("BaseImp") + QLatin1Char('|') + valor("Importe");
        inicio = Internet_functions::buscar_etiqueta(x, u"AlicIva", hasta + 2);
    }
    return alicuotas;
}

QString ComprobanteSolicitado::nombre() const {
    return punto_de_venta.rightJustified(5, QLatin1Char('0')) + QLatin1Char('-') + numero.rightJustified(8, QLatin1Char('0'));
}

}  // namespace Facturacion
