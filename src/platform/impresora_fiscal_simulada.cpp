/*
 * Keeps the printer's lasting state in a JSON file of counters, beside one text file for each
 * closed voucher or report. An operation reads the counters afresh, changes its own copy, writes
 * the text file and then saves the copy, so a failed write leaves the stored numbers as they were.
 * An open voucher lives in memory alone, in abierto_, from abrir until cerrar succeeds, and
 * informe refuses while it is there. The faults a test sets are turned into answers, errors and
 * journal entries by antes, respuesta_perdida and fallo_tras_hacer.
 */
#include "platform/impresora_fiscal_simulada.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cmath>

#include "platform/error_dispositivo.h"
#include "platform/escritura_segura.h"

namespace {

const QString kArchivoContadores = QStringLiteral("contadores.json");
const QString kAntesDelCierre = QStringLiteral("antes_del_cierre");

// A value that is not a whole number in qint32's range reads as 0, the same as a count never used.
QMap<QString, qint32> leer_numeros(const QJsonObject& o) {
    QMap<QString, qint32> numeros;
    for (auto it = o.begin(); it != o.end(); ++it) numeros[it.key()] = it.value().toInt();
    return numeros;
}

QJsonObject escribir_numeros(const QMap<QString, qint32>& numeros) {
    QJsonObject o;
    for (auto it = numeros.begin(); it != numeros.end(); ++it) o[it.key()] = it.value();
    return o;
}
const QString kPuntoDeVenta = QStringLiteral("0001");
const QString kRaya = QString(40, QLatin1Char('-'));
// The first line of every file the printer writes: no practice ticket passes for a fiscal one.
const QString kNoFiscal = QStringLiteral("*** NO FISCAL - IMPRESORA FISCAL SIMULADA ***");

// Any interface name other than the two controls' gets the library's origin.
QString origen(const QString& interfaz) {
    if (interfaz == QLatin1String("epson")) return QStringLiteral("EPSON_Impresora_Fiscal.PrinterFiscal");
    if (interfaz == QLatin1String("hasar")) return QStringLiteral("FiscalPrinterLibCtl.HASAR");
    return QStringLiteral("EpsonFiscalInterface");
}

}  // namespace

QStringList ImpresoraFiscalSimulada::funciones() const {
    QStringList nombres;
    for (const Llamada& l : diario_) nombres << l.funcion;
    return nombres;
}

void ImpresoraFiscalSimulada::fallar(const QString& funcion, qint32 codigo) { codigos_[funcion] = codigo; }

void ImpresoraFiscalSimulada::lanzar(const QString& funcion, long numero, const QString& descripcion) {
    errores_[funcion] = {numero, descripcion};
}

// The journal, letra_propia and tras_llamada are left as they are: they are not among the faults
// cleared here.
void ImpresoraFiscalSimulada::quitar_fallas() {
    codigos_.clear();
    errores_.clear();
    perdidas_.clear();
    tardios_.clear();
    sinBiblioteca_ = false;
    // A status that lags behind its close is a fault too.
    consultas_atrasadas = 0;
}

QString ImpresoraFiscalSimulada::carpeta() const { return carpeta_(); }

bool ImpresoraFiscalSimulada::comprobante_abierto() const { return abierto_.has_value(); }

// Reads the stored count directly, so it neither obeys nor uses up consultas_atrasadas, unlike
// numero_informado.
qint32 ImpresoraFiscalSimulada::ultimo_numero(const QString& tipo) const { return leer_contadores().numeros.value(numeracion(tipo)); }

// "Nota de Crédito C" becomes "Nota de Crédito B/C", while "Factura A" and "Tique Factura B" come
// back unchanged because the whole text is compared. Code that reads or writes Contadores::numeros
// by voucher type must pass through here, or it would look under another key.
QString ImpresoraFiscalSimulada::numeracion(const QString& tipo) {
    for (const QString& clase : {QStringLiteral("Factura "), QStringLiteral("Nota de Crédito ")})
        if (tipo == clase + QLatin1Char('B') || tipo == clase + QLatin1Char('C')) return clase + QStringLiteral("B/C");
    return tipo;
}

int ImpresoraFiscalSimulada::cierres_z() const { return leer_contadores().cierres_z; }

int ImpresoraFiscalSimulada::informes_x() const { return leer_contadores().informes_x; }

double ImpresoraFiscalSimulada::total_del_dia() const { return static_cast<double>(leer_contadores().total_dia) / 100; }

// Two units at 45,45 without VAT and a 21 % rate arrive as 2 with 0 decimals, 4545 with 2 and
// 2100. The product is 2 × 4545 × 12100 = 109989000, and over a divisor of 10000 that is 10998.9,
// rounded to 10999 cents.
qint64 ImpresoraFiscalSimulada::importe_item(qint64 cantidad, int decimales_cantidad, qint64 precio, int decimales_precio,
                                             qint64 tasa_centesimas) {
    __int128 divisor = 10000;  // the rate's hundredths of a percent
    // The result is in cents, so two of the decimals stay in it and the rest go into the divisor:
    // 3 and 4 decimals add five zeros. The two counts must add up to at least 2, since the loop
    // can only enlarge the divisor.
    for (int i = 0; i < decimales_cantidad + decimales_precio - 2; ++i) divisor *= 10;
    // The 128-bit product leaves room for three factors that could overflow 64 bits together.
    const __int128 producto = static_cast<__int128>(cantidad) * precio * (10000 + tasa_centesimas);
    // Integer division drops the fraction, so rounding is done on the magnitude and the sign put
    // back after. Adding half a divisor, with both sides doubled to stay in integers, turns -15000
    // over 10000 into (30000 + 10000) / 20000 = 2, hence -2.
    const bool negativo = producto < 0;
    const __int128 m = negativo ? -producto : producto;
    const __int128 c = (2 * m + divisor) / (2 * divisor);
    return static_cast<qint64>(negativo ? -c : c);
}

// The sign is written apart because -5 / 100 is 0 and would lose it: -5 cents gives "-0,05".
QString ImpresoraFiscalSimulada::texto_importe(qint64 centavos) {
    const qint64 m = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(m / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

int ImpresoraFiscalSimulada::comprobantes_del_dia() const { return leer_contadores().comprobantes_dia; }

QString ImpresoraFiscalSimulada::descripcion_error(qint32 codigo) {
    switch (codigo) {
        case 0: return QStringLiteral("Sin error");
        case kNoConectada: return QStringLiteral("La impresora no está conectada");
        case kSinComprobante: return QStringLiteral("No hay un comprobante abierto");
        case kComprobanteAbierto: return QStringLiteral("Ya hay un comprobante abierto");
        case kCampoInvalido: return QStringLiteral("Un campo no tiene el formato que la impresora espera");
        case kPuertoInvalido: return QStringLiteral("No se pudo abrir el puerto de la impresora");
        case kSinArchivo: return QStringLiteral("La impresora no pudo guardar el comprobante");
        case kSinEspacio: return QStringLiteral("La impresora no pudo guardar el comprobante: no queda espacio en el disco");
        case kYaConectada: return QStringLiteral("La impresora ya estaba conectada");
        case kSinRespuesta: return QStringLiteral("La impresora no respondió a tiempo");
        default: return QStringLiteral("Error desconocido de la impresora (código ") + QString::number(codigo) + QLatin1Char(')');
    }
}

// The order decides which fault wins: a library that cannot be loaded comes first, then an error
// to raise, then a code to answer. The call is journalled before the throw, so a raised error
// leaves its entry too.
std::optional<qint32> ImpresoraFiscalSimulada::antes(const QString& interfaz, const QString& funcion,
                                                     const QStringList& argumentos) {
    if (interfaz == QLatin1String("biblioteca") && sinBiblioteca_) {
        anotar(interfaz, funcion, argumentos, QStringLiteral("error"));
        throw ErrorDispositivo(ErrorDispositivo::kBibliotecaNoCargada,
                               QStringLiteral("No se puede cargar la biblioteca EpsonFiscalInterface.dll"), origen(interfaz));
    }
    // Copied before anotar: its tras_llamada may clear the faults the iterators point into.
    if (const auto error = errores_.constFind(funcion); error != errores_.constEnd()) {
        const auto [numero, descripcion] = *error;
        anotar(interfaz, funcion, argumentos, QStringLiteral("error"));
        throw ErrorDispositivo(numero, descripcion, origen(interfaz));
    }
    if (const auto codigo = codigos_.constFind(funcion); codigo != codigos_.constEnd()) {
        const qint32 valor = *codigo;
        anotar(interfaz, funcion, argumentos, QString::number(valor));
        return valor;
    }
    return std::nullopt;
}

// A false return writes no journal entry; a true one has already written it, so the call must not
// be journalled again.
bool ImpresoraFiscalSimulada::respuesta_perdida(const QString& interfaz, const QString& funcion, const QStringList& argumentos) {
    if (!perdidas_.contains(funcion)) return false;
    anotar(interfaz, funcion, argumentos, QStringLiteral("sin respuesta"));
    return true;
}

std::optional<qint32> ImpresoraFiscalSimulada::fallo_tras_hacer(const QString& interfaz, const QString& funcion, const QStringList& argumentos) {
    const auto codigo = tardios_.constFind(funcion);
    if (codigo == tardios_.constEnd()) return std::nullopt;
    // Copied before anotar for the same reason as in antes: the hook may empty tardios_.
    const qint32 valor = *codigo;
    anotar(interfaz, funcion, argumentos, QString::number(valor));
    return valor;
}

void ImpresoraFiscalSimulada::anotar(const QString& interfaz, const QString& funcion, const QStringList& argumentos,
                                     const QString& resultado) {
    diario_.append({interfaz, funcion, argumentos, resultado});
    // The entry is already in the journal when the hook runs, so the hook finds its own call there
    // as the last one.
    if (tras_llamada) tras_llamada(funcion);
}

// A file that cannot be opened, or that holds no JSON object, gives counters at zero, which is how
// a printer starts in a new folder.
ImpresoraFiscalSimulada::Contadores ImpresoraFiscalSimulada::leer_contadores() const {
    Contadores c;
    QFile archivo(QDir(carpeta()).filePath(kArchivoContadores));
    if (!archivo.open(QIODevice::ReadOnly)) return c;
    const QJsonObject o = QJsonDocument::fromJson(archivo.readAll()).object();
    c.numeros = leer_numeros(o.value(QStringLiteral("numeros")).toObject());
    // An absent key leaves the optional empty, which differs from an empty map: the first close
    // stores an empty map, and a lagging query then answers 0.
    if (o.contains(kAntesDelCierre)) c.antes_del_cierre = leer_numeros(o.value(kAntesDelCierre).toObject());
    c.cierres_z = o.value(QStringLiteral("cierres_z")).toInt();
    c.informes_x = o.value(QStringLiteral("informes_x")).toInt();
    // The file holds the total in units with decimals. A binary fraction times 100 may land just
    // under the whole cent, so it is rounded, not truncated.
    c.total_dia = std::llround(o.value(QStringLiteral("total_dia")).toDouble() * 100);
    c.comprobantes_dia = o.value(QStringLiteral("comprobantes_dia")).toInt();
    c.z_descargados = o.value(QStringLiteral("z_descargados")).toInt();
    return c;
}

bool ImpresoraFiscalSimulada::guardar_contadores(const Contadores& c) const {
    QJsonObject o;
    o[QStringLiteral("numeros")] = escribir_numeros(c.numeros);
    if (c.antes_del_cierre) o[kAntesDelCierre] = escribir_numeros(*c.antes_del_cierre);
    o[QStringLiteral("cierres_z")] = c.cierres_z;
    o[QStringLiteral("informes_x")] = c.informes_x;
    o[QStringLiteral("total_dia")] = static_cast<double>(c.total_dia) / 100;
    o[QStringLiteral("comprobantes_dia")] = c.comprobantes_dia;
    o[QStringLiteral("z_descargados")] = c.z_descargados;
    return escribir_en(carpeta(), kArchivoContadores, QJsonDocument(o).toJson());
}

bool ImpresoraFiscalSimulada::escribir_archivo(const QString& nombre, const QString& texto) const {
    return escribir_en(carpeta(), nombre, texto.toUtf8());
}

// Success does not reset fallo_escritura_, so its value describes this write only straight after a
// false return.
bool ImpresoraFiscalSimulada::escribir_en(const QString& destino, const QString& nombre, const QByteArray& datos) const {
    int error = Escritura_Archivos::crear_carpeta(destino);
    if (error == 0) error = Escritura_Archivos::escribir(QDir(destino).filePath(nombre), datos);
    if (error == 0) return true;
    fallo_escritura_ = (error == ENOSPC || error == EFBIG || error == EDQUOT) ? kSinEspacio : kSinArchivo;
    return false;
}

bool ImpresoraFiscalSimulada::abrir(const QString& tipo, bool credito, const QStringList& comprador) {
    if (abierto_) return false;
    Comprobante c;
    c.tipo = tipo;
    c.credito = credito;
    // The number is taken but not stored: after a last number of 7 the voucher carries 8, and the
    // file still says 7 until cerrar saves it.
    c.numero = leer_contadores().numeros.value(numeracion(tipo)) + 1;
    c.comprador = comprador;
    abierto_ = c;
    return true;
}

// The voucher stays in abierto_ on every failed write, so closing can be tried again with the same
// number and items.
bool ImpresoraFiscalSimulada::cerrar(const QStringList& cola) {
    if (!abierto_) return false;
    // A reference into abierto_, valid until the reset at the end; nothing may use it after that.
    const Comprobante& c = *abierto_;
    // Number 12 prints as "0001-00000012", and the same text goes into the file's name.
    const QString numero = kPuntoDeVenta + QLatin1Char('-') + QStringLiteral("%1").arg(c.numero, 8, 10, QLatin1Char('0'));
    QStringList lineas = {kNoFiscal};
    lineas << c.encabezado;
    lineas << c.tipo + QStringLiteral(" N° ") + numero
           << QStringLiteral("Fecha: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    for (const QString& l : c.comprador)
        if (!l.trimmed().isEmpty()) lineas << l;
    lineas << kRaya;
    qint64 total = 0;
    // Quantities, prices and rates as the buyer reads them, with a decimal comma.
    const auto coma = [](QString numero) { return numero.replace(QLatin1Char('.'), QLatin1Char(',')); };
    for (const Item& i : c.items) {
        total += i.importe;
        lineas << i.descripcion
               << QStringLiteral("  %1 x %2 (IVA %3 %)  %4").arg(coma(i.cantidad), coma(i.precio), coma(QString::number(i.tasa)),
                                                                texto_importe(i.importe));
    }
    lineas << kRaya << QStringLiteral("TOTAL ") + texto_importe(total);
    lineas << c.pagos;
    for (const QString& l : cola)
        if (!l.isEmpty()) lineas << l;

    Contadores contadores = leer_contadores();
    // The snapshot must precede the next line, or a lagging query would answer the new number. It
    // covers all counts, not just this voucher's.
    contadores.antes_del_cierre = contadores.numeros;
    contadores.numeros[numeracion(c.tipo)] = c.numero;
    // Credit notes subtract, so the day's total can fall below zero.
    contadores.total_dia += c.credito ? -total : total;
    ++contadores.comprobantes_dia;
    const QString nombre = c.tipo + QLatin1Char(' ') + numero + QStringLiteral(".txt");
    if (!escribir_archivo(nombre, lineas.join(QLatin1Char('\n')) + QLatin1Char('\n'))) return false;
    if (!guardar_contadores(contadores)) {
        // Without this removal a ticket would remain on disk for a number the counters do not
        // hold.
        QFile::remove(QDir(carpeta()).filePath(nombre));
        return false;
    }
    abierto_.reset();
    return true;
}

// X and Z reports are numbered apart. A Z closing zeroes the day's total and voucher count, while
// an X leaves both, and neither touches the voucher numbers, which run on across closings.
bool ImpresoraFiscalSimulada::informe(bool cierre_z) {
    if (abierto_) return false;
    Contadores c = leer_contadores();
    const int numero = (cierre_z ? c.cierres_z : c.informes_x) + 1;
    const QString titulo = cierre_z ? QStringLiteral("Cierre Z") : QStringLiteral("Informe X");
    const QString nombre = titulo + QStringLiteral(" %1.txt").arg(numero, 4, 10, QLatin1Char('0'));
    // The lines are built before the counters are zeroed below, so a Z report shows the day it
    // closes.
    const QStringList lineas = {kNoFiscal, titulo + QStringLiteral(" N° ") + QString::number(numero),
                                QStringLiteral("Fecha: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                QStringLiteral("Comprobantes: ") + QString::number(c.comprobantes_dia),
                                QStringLiteral("Total: ") + texto_importe(c.total_dia)};
    if (cierre_z) {
        c.cierres_z = numero;
        c.total_dia = 0;
        c.comprobantes_dia = 0;
    } else {
        c.informes_x = numero;
    }
    if (!escribir_archivo(nombre, lineas.join(QLatin1Char('\n')) + QLatin1Char('\n'))) return false;
    if (!guardar_contadores(c)) {
        QFile::remove(QDir(carpeta()).filePath(nombre));
        return false;
    }
    return true;
}

// With 5 closings made and 2 downloaded, the report is "Periodo Z 0003 a 0005.txt". It goes to
// destino, while the counters stay in the printer's own folder.
bool ImpresoraFiscalSimulada::periodo_pendiente(const QString& destino) const {
    Contadores c = leer_contadores();
    if (c.cierres_z <= c.z_descargados) return true;  // nothing pending
    const int desde = c.z_descargados + 1;
    const QString nombre = QStringLiteral("Periodo Z %1 a %2.txt")
                               .arg(desde, 4, 10, QLatin1Char('0'))
                               .arg(c.cierres_z, 4, 10, QLatin1Char('0'));
    const QStringList lineas = {
        kNoFiscal, QStringLiteral("Cierres Z del ") + QString::number(desde) + QStringLiteral(" al ") + QString::number(c.cierres_z),
        QStringLiteral("Fecha: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
    if (!escribir_en(destino, nombre, (lineas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())) return false;
    // Marked as downloaded after the report is written: if that write fails, the closings stay
    // pending for the next call.
    c.z_descargados = c.cierres_z;
    return guardar_contadores(c);
}

QString ImpresoraFiscalSimulada::ultimo_de_letra(const QString& letra, bool nota_de_credito) {
    const QString tipo = (nota_de_credito ? QStringLiteral("Nota de Crédito ") : QStringLiteral("Factura ")) + letra;
    const qint32 n = numero_informado(numeracion(tipo));
    return n > 0 ? QString::number(n) : QString();
}

// After a close takes a count from 7 to 8, one lagging query answers 7 and the next 8. A query is
// used up even when there is no snapshot to answer from, and then it gets the current number.
qint32 ImpresoraFiscalSimulada::numero_informado(const QString& cuenta) {
    const Contadores c = leer_contadores();
    if (consultas_atrasadas > 0) {
        --consultas_atrasadas;
        // A printer that has closed nothing here yet has no earlier number to lag behind on.
        if (c.antes_del_cierre) return c.antes_del_cierre->value(cuenta);
    }
    return c.numeros.value(cuenta);
}
