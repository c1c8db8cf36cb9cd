#include "fiscal/qr_afip.h"

#include <cmath>
#include <limits>

#include "fiscal/cabecera_guardada.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/numeros.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/configuracion_fiscal.h"

using General_Functions::escribir_log;

namespace Impresora_Fiscal {
namespace {

QString campo(const DB_Functions::Filas& filas, int columna) { return DB_Functions::texto_o_vacio(filas.valor(columna, 0)); }

// The point of sale setting as a whole number (points above 32767 exist).
qint32 punto_de_venta() {
    const QString texto = Configuracion_Fiscal::leer(Configuracion_Fiscal::kPuntoDeVenta).trimmed();
    const double valor = Numeros::redondear(Numeros::a_numero(texto), 0);
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        throw ErrorBrisolvek(6, QStringLiteral("Desbordamiento"), QStringLiteral("armar_QR_AFIP"));
    return static_cast<qint32>(valor);
}

QString texto_json(const QString& nombre, const QString& valor) {
    return QLatin1Char('"') + nombre + QStringLiteral("\":\"") + valor + QLatin1Char('"');
}
QString numero_json(const QString& nombre, const QString& valor) { return QLatin1Char('"') + nombre + QStringLiteral("\":") + valor; }

}  // namespace

QString armar_QR_AFIP(const QString& cae) {
    escribir_log(QStringLiteral("armar_QR_AFIP - Arranco a armar el QR"), QStringLiteral("I"));
    escribir_log(QStringLiteral("armar_QR_AFIP - Recupero los datos de la factura encabezado asociada al CAE: ") + cae, QStringLiteral("I"));
    const DB_Functions::Filas filas = cabecera_por_cae(cae, QStringLiteral("armar_QR_AFIP"));

    const QString marca = campo(filas, kCampoInsertTimestamp);
    const QString fecha = marca.mid(0, 4) + QLatin1Char('-') + marca.mid(4, 2) + QLatin1Char('-') + marca.mid(6, 2);
    const QString tipo_cmp = Factura_Electronica::FE_codigo_tipo_comprobante(campo(filas, kCampoLetra), campo(filas, kCampoTipo)).trimmed().remove(QLatin1Char('0'));
    const QVariant total = filas.valor(kCampoTotal, 0);
    const QString importe = Numeros::formato_fijo(std::fabs(total.isNull() ? 0.0 : total.toDouble()), 2).replace(QLatin1Char(','), QLatin1Char('.'));
    const QString tipo_doc = campo(filas, kCampoTipoDoc) == QLatin1String("CUIT") ? QStringLiteral("80") : QStringLiteral("96");
    QString nro_doc = campo(filas, kCampoCuit).remove(QLatin1Char('-'));
    if (campo(filas, kCampoCuit).isEmpty()) nro_doc = QStringLiteral("20111111112");

    const QStringList miembros = {
        numero_json(QStringLiteral("ver"), QStringLiteral("1")),
        texto_json(QStringLiteral("fecha"), fecha),
        numero_json(QStringLiteral("cuit"), Configuracion_Fiscal::cuit_sin_guiones()),
        numero_json(QStringLiteral("ptoVta"), QString::number(punto_de_venta())),
        numero_json(QStringLiteral("tipoCmp"), tipo_cmp),
        numero_json(QStringLiteral("nroCmp"), campo(filas, kCampoCaeId).trimmed()),
        numero_json(QStringLiteral("importe"), importe),
        texto_json(QStringLiteral("moneda"), QStringLiteral("PES")),
        numero_json(QStringLiteral("tipoDocRec"), tipo_doc),
        numero_json(QStringLiteral("nroDocRec"), nro_doc),
        texto_json(QStringLiteral("tipoCodAut"), QStringLiteral("E")),
        numero_json(QStringLiteral("codAut"), campo(filas, kCampoCae)),
    };
    return QLatin1Char('{') + miembros.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString encode_base64(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) bytes.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace Impresora_Fiscal
