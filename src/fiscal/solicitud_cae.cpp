#include "fiscal/solicitud_cae.h"

#include <QDateTime>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"
#include "platform/dialogos.h"

namespace CF = Configuracion_Fiscal;
using General_Functions::escribir_log;

namespace Factura_Electronica {

bool ticket_de_acceso() {
    General_Functions::registrar_secreto(CF::leer(CF::kToken));
    General_Functions::registrar_secreto(CF::leer(CF::kSign));
    const QString vencimiento = CF::leer(CF::kExpirationTime);
    if (!vencimiento.isEmpty()) {
        const std::optional<QDateTime> instante = AfipLogin::instante_vencimiento(vencimiento);
        if (instante && *instante > QDateTime::currentDateTimeUtc()) return true;
    }
    return FE_get_TRA();
}

QString direccion_wsfe(const QString& operacion) {
    if (Internet_functions::modo_produccion())
        escribir_log(QStringLiteral("Se enviará la peticion de CAE al ambiente de PRODUCCION"), QStringLiteral("I"));
    else
        escribir_log(QStringLiteral("Se enviará la peticion de CAE al ambiente de HOMOLOGACION"), QStringLiteral("I"));
    return Internet_functions::url_wsfe(operacion);
}

std::optional<qint64> proximo_numero(const QString& origen, bool origen_en_error, const QString& tipo_comprobante,
                                     const QString& url) {
    const QString prefijo = origen + QStringLiteral(": ");
    const QString punto_de_venta = CF::leer(CF::kPuntoDeVenta);
    const QString llamo = prefijo + QStringLiteral("llamo al web service que se encarga de traer cual es el ultimo numero de factura");
    escribir_log(llamo, QStringLiteral("P"));
    QString pedido = General_Functions::leer_archivo(Carpetas::ruta_programa(QStringLiteral("wsfe_cae_fact_request.xml")));
    pedido = General_Functions::replace_more255(pedido, QStringLiteral("%TOKEN%"), escapar_xml(CF::leer(CF::kToken)));
    pedido = General_Functions::replace_more255(pedido, QStringLiteral("%SIGN%"), escapar_xml(CF::leer(CF::kSign)));
    pedido.replace(QStringLiteral("%CUIT%"), escapar_xml(CF::cuit_sin_guiones()));
    pedido.replace(QStringLiteral("%TIPO_COMPROBANTE%"), escapar_xml(tipo_comprobante));
    pedido.replace(QStringLiteral("%PUNTO_DE_VENTA%"), escapar_xml(punto_de_venta));
    escribir_log(llamo, QStringLiteral("P"));
    escribir_log(pedido, QStringLiteral("X"));
    const QString respuesta = Internet_functions::enviar_SOAP(
        QString(), url, Internet_functions::accion_wsfe(QStringLiteral("FECompUltimoAutorizado")), pedido, false);
    escribir_log(respuesta, QStringLiteral("X"));

    // A refusal comes in the answer's error block, or as a SOAP fault (HTTP 500).
    const QString falla = Internet_functions::texto_falla_soap(respuesta);
    if (respuesta.contains(QStringLiteral("<Errors><Err><Code>")) || !falla.isEmpty()) {
        const QString texto = QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante.");
        Dialogos::instancia().mensaje(
            texto + QLatin1Char(' ') + (falla.isEmpty() ? Internet_functions::leer_tag_xml(QStringLiteral("Msg"), respuesta) : falla),
            Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en los datos de la facturación"));
        escribir_log((origen_en_error ? prefijo : QString()) + texto, QStringLiteral("E"));
        return std::nullopt;
    }
    const QString ultimo = Internet_functions::leer_tag_xml(QStringLiteral("CbteNro"), respuesta);
    escribir_log(prefijo + QStringLiteral("la AFIP respondio con el numero de factura: ") + ultimo + QStringLiteral(" para el punto de venta: ") +
                     punto_de_venta + QStringLiteral(" y el tipo de factura: ") + tipo_comprobante,
                 QStringLiteral("P"));
    bool numerico = false;
    const qint64 valor = ultimo.trimmed().toLongLong(&numerico);
    return numerico ? valor + 1 : 1;
}

QString motivo_rechazo(const QString& respuesta) {
    const QString falla = Internet_functions::texto_falla_soap(respuesta);
    if (!respuesta.contains(QStringLiteral("<Msg>")) && falla.isEmpty()) return QString();
    return QStringLiteral("Hay un error en los datos ingresados, por favor controle los datos (por ejemplo que el CUIT coincida con la "
                          "condición del IVA) e intente nuevamente. ") +
           (falla.isEmpty() ? Internet_functions::leer_tag_xml(QStringLiteral("Msg"), respuesta) : falla);
}

QString escapar_xml(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
            case '&': r += QStringLiteral("&amp;"); break;
            case '<': r += QStringLiteral("&lt;"); break;
            case '>': r += QStringLiteral("&gt;"); break;
            case '"': r += QStringLiteral("&quot;"); break;
            case '\'': r += QStringLiteral("&apos;"); break;
            default: r += c;
        }
    }
    return r;
}

}  // namespace Factura_Electronica
