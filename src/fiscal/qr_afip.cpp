/*
 * Composes the JSON text that goes into the QR code of an electronic voucher and encodes text as
 * base64. armar_QR_AFIP finds the stored sale by its CAE, fills a DatosQR from its columns and the
 * settings, and passes it to texto_QR_AFIP, which only formats. When the CAE is the one held in
 * the shared printer state, the date, currency, rate and total are taken from the request that was
 * sent, and the stored data remain the fallback for what it lacks. Encoding is a separate step:
 * armar_QR_AFIP returns plain JSON.
 */
#include "fiscal/qr_afip.h"

#include <QDate>
#include <cmath>
#include <limits>

#include "fiscal/cabecera_guardada.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/soap.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/configuracion_fiscal.h"

using General_Functions::escribir_log;

namespace Impresora_Fiscal {
namespace {

// Reads the column from the first row only.
QString campo(const DB_Functions::Filas& filas, int columna) { return DB_Functions::texto_o_vacio(filas.valor(columna, 0)); }

// The voucher's point of sale as stored with it (the setting for a sale stored without
// one), as a whole number (points above 32767 exist).
qint32 punto_de_venta(const DB_Functions::Filas& filas) {
    QString texto = campo(filas, kCampoPuntoVenta).trimmed();
    if (texto.isEmpty()) texto = Configuracion_Fiscal::leer(Configuracion_Fiscal::kPuntoDeVenta).trimmed();
    const double valor = Numeros::redondear(Numeros::a_numero(texto), 0);
    // Checked while still a double, because converting a value outside the 32-bit range is
    // undefined. A point such as 40000 passes, which a 16-bit number could not hold.
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        throw ErrorBrisolvek(6, QStringLiteral("Desbordamiento"), QStringLiteral("armar_QR_AFIP"));
    return static_cast<qint32>(valor);
}

// The value is inserted without escaping, so it must not contain quotes, backslashes or control
// characters.
QString texto_json(const QString& nombre, const QString& valor) {
    return QLatin1Char('"') + nombre + QStringLiteral("\":\"") + valor + QLatin1Char('"');
}
// The value goes in without quotes, so it must be a non-empty number with a point as its decimal
// separator; an empty text would leave the JSON invalid.
QString numero_json(const QString& nombre, const QString& valor) { return QLatin1Char('"') + nombre + QStringLiteral("\":") + valor; }

// The sale's date as stored ("dd/MM/yyyy hh:mm:ss"), else its insertion time, as "yyyy-MM-dd".
QString fecha_guardada(const DB_Functions::Filas& filas) {
    // The first ten characters leave the time out, as the format must match the whole text. An
    // empty or malformed date is invalid and leads to the insertion time below.
    const QDate fecha = QDate::fromString(campo(filas, kCampoFecha).left(10), QStringLiteral("dd/MM/yyyy"));
    if (fecha.isValid()) return fecha.toString(QStringLiteral("yyyy-MM-dd"));
    const QString marca = campo(filas, kCampoInsertTimestamp);
    // Takes the mark by position, four digits of year, two of month and two of day, and does not
    // check them.
    return marca.mid(0, 4) + QLatin1Char('-') + marca.mid(4, 2) + QLatin1Char('-') + marca.mid(6, 2);
}

// A value of the request sent, outside its comments; "" when it has none.
QString valor_pedido(const QString& pedido, const QString& tag) {
    // The comments must go first: the request template keeps some elements commented out, and
    // their tags would otherwise be found as if they had been sent.
    const QString valor = Internet_functions::leer_tag_xml(tag, Internet_functions::sin_comentarios_xml(pedido)).trimmed();
    return valor == Internet_functions::kNoDisponible ? QString() : valor;
}

}  // namespace

QString texto_QR_AFIP(const DatosQR& d) {
    // For pesos the rate is written as 1 whatever cotizacion holds; another currency needs a rate
    // already set, since this member is a bare number.
    const QString ctz = d.moneda == QLatin1String("PES") ? QStringLiteral("1") : d.cotizacion;
    const QStringList miembros = {
        numero_json(QStringLiteral("ver"), QStringLiteral("1")),
        texto_json(QStringLiteral("fecha"), d.fecha),
        numero_json(QStringLiteral("cuit"), d.cuit),
        numero_json(QStringLiteral("ptoVta"), QString::number(d.ptoVta)),
        numero_json(QStringLiteral("tipoCmp"), d.tipoCmp),
        numero_json(QStringLiteral("nroCmp"), d.nroCmp),
        numero_json(QStringLiteral("importe"), d.importe),
        texto_json(QStringLiteral("moneda"), d.moneda),
        numero_json(QStringLiteral("ctz"), ctz),
        numero_json(QStringLiteral("tipoDocRec"), d.tipoDocRec),
        numero_json(QStringLiteral("nroDocRec"), d.nroDocRec),
        texto_json(QStringLiteral("tipoCodAut"), QStringLiteral("E")),
        numero_json(QStringLiteral("codAut"), d.codAut),
    };
    return QLatin1Char('{') + miembros.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString armar_QR_AFIP(const QString& cae) {
    escribir_log(QStringLiteral("armar_QR_AFIP - Arranco a armar el QR"), QStringLiteral("I"));
    escribir_log(QStringLiteral("armar_QR_AFIP - Recupero los datos de la factura encabezado asociada al CAE: ") + cae, QStringLiteral("I"));
    const DB_Functions::Filas filas = cabecera_por_cae(cae, QStringLiteral("armar_QR_AFIP"));

    DatosQR d;
    d.fecha = fecha_guardada(filas);
    QString importe_enviado;
    // The voucher just authorised: its date and currency as they were sent.
    const Estado& e = estado();
    // The check for an empty CAE keeps an empty argument from matching a state that holds no
    // authorisation. For an older voucher the state belongs to another sale, so its request is not
    // read.
    if (!e.FE_CAE.isEmpty() && e.FE_CAE == cae) {
        const QDate enviada = QDate::fromString(valor_pedido(e.FE_CAE_request, QStringLiteral("CbteFch")), QStringLiteral("yyyyMMdd"));
        // Each value replaces the stored one only when the request gave a usable one, so a missing
        // tag leaves the earlier value in place.
        if (enviada.isValid()) d.fecha = enviada.toString(QStringLiteral("yyyy-MM-dd"));
        const QString moneda = valor_pedido(e.FE_CAE_request, QStringLiteral("MonId"));
        const QString cotizacion = valor_pedido(e.FE_CAE_request, QStringLiteral("MonCotiz"));
        if (!moneda.isEmpty()) d.moneda = moneda;
        if (!cotizacion.isEmpty()) d.cotizacion = cotizacion;
        bool numero = false;
        const double total = valor_pedido(e.FE_CAE_request, QStringLiteral("ImpTotal")).toDouble(&numero);
        // The amount goes in without a sign and with two decimals, so -1234.5 gives "1234.50". The
        // replacement is needed because a regional comma would split the JSON member.
        if (numero) importe_enviado = Numeros::formato_fijo(std::fabs(total), 2).replace(QLatin1Char(','), QLatin1Char('.'));
    }
    d.cuit = Configuracion_Fiscal::cuit_sin_guiones();
    d.ptoVta = punto_de_venta(filas);
    // A JSON number may not start with a zero, so a type of "006" goes in as 6.
    d.tipoCmp = Factura_Electronica::FE_codigo_tipo_comprobante(campo(filas, kCampoLetra), campo(filas, kCampoTipo)).trimmed().remove(QLatin1Char('0'));
    d.nroCmp = campo(filas, kCampoCaeId).trimmed();
    const QVariant total = filas.valor(kCampoTotal, 0);
    // A null total counts as 0.00. This amount stands only when the request gave none; the next
    // line lets the sent one win.
    d.importe = Numeros::formato_fijo(std::fabs(total.isNull() ? 0.0 : total.toDouble()), 2).replace(QLatin1Char(','), QLatin1Char('.'));
    if (!importe_enviado.isEmpty()) d.importe = importe_enviado;
    const QString documento = campo(filas, kCampoCuit);
    // A buyer without a document still needs both members, so the pair 99 and 0 is written in
    // place of the stored type and number.
    if (Factura_Electronica::FE_sin_documento(documento)) {
        d.tipoDocRec = QStringLiteral("99");
        d.nroDocRec = QStringLiteral("0");
    } else {
        d.tipoDocRec = Factura_Electronica::FE_codigo_documento(campo(filas, kCampoTipoDoc));
        // The hyphens are removed because the document is written as a bare number.
        d.nroDocRec = QString(documento).remove(QLatin1Char('-'));
    }
    d.codAut = campo(filas, kCampoCae);
    return texto_QR_AFIP(d);
}

QString encode_base64(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    // Writes one byte per character, its Latin-1 value, and not UTF-8: "ó" becomes the single byte
    // F3, and a character above 255, such as the euro sign, becomes "?".
    for (const QChar c : texto) bytes.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace Impresora_Fiscal
