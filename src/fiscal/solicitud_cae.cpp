#include "fiscal/solicitud_cae.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>
#include <vector>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "fiscal/afip_login.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "platform/dialogos.h"

namespace CF = Configuracion_Fiscal;
using General_Functions::escribir_log;

namespace Factura_Electronica {

bool ticket_de_acceso() {
    if (AfipLogin(AfipLogin::facturacion()).ticket_vigente()) return true;
    return FE_get_TRA();
}

QString direccion_wsfe(const QString& operacion) {
    if (Internet_functions::modo_produccion())
        escribir_log(QStringLiteral("Se enviará la peticion de CAE al ambiente de PRODUCCION"), QStringLiteral("I"));
    else
        escribir_log(QStringLiteral("Se enviará la peticion de CAE al ambiente de HOMOLOGACION"), QStringLiteral("I"));
    return Internet_functions::url_wsfe(operacion);
}

namespace {

const QString kSinCredencial = QStringLiteral("<Code>600</Code>");

// Why the ticket a refused one (600) was to be replaced by could not be had, for the one box
// that tells the refusal ("" when it was had, or nothing was refused).
QString& motivo_sin_ticket_nuevo() {
    static QString motivo;
    return motivo;
}

// One <Err> or <Obs> of an answer: <Code>code</Code> then <Msg>text</Msg>, white space
// between them, tags without regard to case.
struct MensajeAfip {
    QString tipo;  // "Err" or "Obs", as written
    QString codigo;
    QString texto;
};

// Whether `etiqueta` stands at i, without regard to case.
bool hay_en(QStringView texto, qsizetype i, QLatin1String etiqueta) {
    return texto.size() - i >= etiqueta.size() && texto.mid(i, etiqueta.size()).compare(etiqueta, Qt::CaseInsensitive) == 0;
}

// Every message of an answer, read forward once. A message's text ends at the first
// "</Msg>" after it; that place is kept while it lies ahead, so openings never closed, or
// closed without their </Err>, do not send each search to the end of the answer again.
std::vector<MensajeAfip> mensajes_de(const QString& respuesta) {
    const QStringView r(respuesta);
    std::vector<MensajeAfip> mensajes;
    qsizetype fin_msg = -1, fin_msg_desde = -1;
    const auto cierre_msg = [&](qsizetype desde) {
        if (fin_msg_desde < 0 || desde < fin_msg_desde || (fin_msg >= 0 && desde > fin_msg)) {
            fin_msg_desde = desde;
            fin_msg = r.indexOf(QLatin1String("</Msg>"), desde, Qt::CaseInsensitive);
        }
        return fin_msg;
    };
    for (qsizetype i = r.indexOf(u'<'); i >= 0; i = r.indexOf(u'<', i + 1)) {
        const bool err = hay_en(r, i, QLatin1String("<Err>"));
        if (!err && !hay_en(r, i, QLatin1String("<Obs>"))) continue;
        qsizetype p = Internet_functions::saltar_blancos(r, i + 5);
        if (!hay_en(r, p, QLatin1String("<Code>"))) continue;
        const qsizetype codigo = Internet_functions::saltar_blancos(r, p + 6);
        const qsizetype fin_codigo = r.indexOf(u'<', codigo);
        if (fin_codigo < 0) break;
        if (!hay_en(r, fin_codigo, QLatin1String("</Code>"))) continue;
        p = Internet_functions::saltar_blancos(r, fin_codigo + 7);
        if (!hay_en(r, p, QLatin1String("<Msg>"))) continue;
        const qsizetype fin_texto = cierre_msg(p + 5);
        if (fin_texto < 0) break;
        const qsizetype cierre = Internet_functions::saltar_blancos(r, fin_texto + 6);
        if (!hay_en(r, cierre, err ? QLatin1String("</Err>") : QLatin1String("</Obs>"))) continue;
        QStringView valor = r.mid(codigo, fin_codigo - codigo);
        while (!valor.isEmpty() && Internet_functions::es_blanco(valor.back())) valor.chop(1);
        mensajes.push_back({r.mid(i + 1, 3).toString(), valor.toString(), r.mid(p + 5, fin_texto - p - 5).toString()});
        i = cierre + 5;
    }
    return mensajes;
}

// Whether the answer holds a check of the voucher's data: an observation, or an error of
// the service's validations (codes from 1000 on; below are its own and the ticket's). A
// code with advice of its own is no fault of the data typed.
bool hay_error_de_datos(const QString& respuesta) {
    for (const MensajeAfip& m : mensajes_de(respuesta)) {
        if (!FE_consejo_codigo(m.codigo).isEmpty()) continue;
        if (m.tipo.compare(QLatin1String("Obs"), Qt::CaseInsensitive) == 0 || m.codigo.toLongLong() >= 1000) return true;
    }
    return false;
}

// The answer of a post that never reached the service ("Error: number - description").
bool error_de_transporte(const QString& respuesta) {
    return respuesta.startsWith(QLatin1String("Error: ")) || respuesta == Internet_functions::kSoapRechazado;
}

// A clause said as a sentence of its own.
QString mayuscula_inicial(QString texto) {
    if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
    return texto;
}

}  // namespace

QString enviar_wsfe(const QString& url, const QString& operacion, const QString& pedido) {
    const QString accion = Internet_functions::accion_wsfe(operacion);
    motivo_sin_ticket_nuevo().clear();
    const QString respuesta = Internet_functions::enviar_SOAP(QString(), url, accion, pedido, false);
    if (!respuesta.contains(kSinCredencial)) return respuesta;
    // The service no longer takes the ticket (issued elsewhere, expired by its clock): a new
    // one, and the same request once more.
    escribir_log(respuesta, QStringLiteral("X"));
    escribir_log(operacion + QStringLiteral(": la AFIP rechazó el Token / Sign (600). Se descarta y se pide uno nuevo."), QStringLiteral("I"));
    const QString token = escapar_xml(CF::leer(CF::kToken));
    const QString sign = escapar_xml(CF::leer(CF::kSign));
    AfipLogin login(AfipLogin::facturacion());
    login.descartar_ticket_rechazado();
    // A login that fails says why in the box of the refusal, not in a box of its own.
    if (!login.FE_get_TRA(&motivo_sin_ticket_nuevo())) return respuesta;
    QString nuevo = pedido;
    if (!token.isEmpty()) nuevo = General_Functions::replace_more255(nuevo, token, escapar_xml(CF::leer(CF::kToken)));
    if (!sign.isEmpty()) nuevo = General_Functions::replace_more255(nuevo, sign, escapar_xml(CF::leer(CF::kSign)));
    return Internet_functions::enviar_SOAP(QString(), url, accion, nuevo, false);
}

QStringList mensajes_afip(const QString& respuesta) {
    QStringList lineas;
    for (const MensajeAfip& m : mensajes_de(respuesta)) lineas << m.codigo + QStringLiteral(": ") + m.texto.trimmed();
    return lineas;
}

QString texto_mensajes_afip(const QString& respuesta) {
    QStringList lineas = mensajes_afip(respuesta);
    // After the service's own words, what they mean for the clerk where the manual tells it.
    for (const MensajeAfip& m : mensajes_de(respuesta))
        if (const QString consejo = FE_consejo_codigo(m.codigo, m.texto); !consejo.isEmpty() && !lineas.contains(consejo)) lineas << consejo;
    if (respuesta.contains(kSinCredencial) && !motivo_sin_ticket_nuevo().isEmpty())
        lineas << motivo_sin_ticket_nuevo();
    else if (respuesta.contains(kSinCredencial))
        lineas << QStringLiteral("La AFIP no aceptó el ticket de acceso ni uno nuevo. Revise que la fecha y la hora de esta computadora "
                                "sean correctas, y que el ambiente (homologación o producción) sea el del certificado configurado.");
    return lineas.join(QLatin1Char('\n'));
}

std::optional<qint64> ultimo_autorizado(const QString& tipo_comprobante, const QString& url, QString& causa) {
    QString pedido = General_Functions::leer_archivo(Carpetas::ruta_programa(QStringLiteral("wsfe_cae_fact_request.xml")));
    pedido = General_Functions::replace_more255(pedido, QStringLiteral("%TOKEN%"), escapar_xml(CF::leer(CF::kToken)));
    pedido = General_Functions::replace_more255(pedido, QStringLiteral("%SIGN%"), escapar_xml(CF::leer(CF::kSign)));
    pedido.replace(QStringLiteral("%CUIT%"), escapar_xml(CF::cuit_sin_guiones()));
    pedido.replace(QStringLiteral("%TIPO_COMPROBANTE%"), escapar_xml(tipo_comprobante));
    pedido.replace(QStringLiteral("%PUNTO_DE_VENTA%"), escapar_xml(CF::leer(CF::kPuntoDeVenta)));
    escribir_log(pedido, QStringLiteral("X"));
    const QString respuesta = enviar_wsfe(url, QStringLiteral("FECompUltimoAutorizado"), pedido);
    escribir_log(respuesta, QStringLiteral("X"));

    // A refusal comes in the answer's error block, or as a SOAP fault (HTTP 500); a post that
    // never got an answer, or an answer without a number, gives no number either: the sale
    // must not go on with a made-up one.
    const QString ultimo = Internet_functions::leer_tag_xml(QStringLiteral("CbteNro"), respuesta).trimmed();
    bool numerico = false;
    const qint64 valor = ultimo.toLongLong(&numerico);
    causa.clear();
    if (error_de_transporte(respuesta)) {
        causa = mayuscula_inicial(FE_falla_de_comunicacion(respuesta)) + QLatin1Char('.');
    }
    else if (const QString falla = Internet_functions::texto_falla_soap(respuesta); !falla.isEmpty()) causa = falla;
    else if (respuesta.contains(QStringLiteral("<Errors>"))) causa = texto_mensajes_afip(respuesta);
    else if (!respuesta_completa(respuesta))
        causa = FE_respuesta_ajena(respuesta) + QLatin1Char('.');
    // The highest number there is has no next one to ask.
    else if (!numerico || valor < 0 || valor == std::numeric_limits<qint64>::max())
        causa = ultimo.isEmpty() || ultimo == Internet_functions::kNoDisponible
                    ? QStringLiteral("La respuesta no trae el número del último comprobante.")
                    : QStringLiteral("La respuesta no trae un número de comprobante válido ('") + ultimo + QStringLiteral("').");
    if (!causa.isEmpty()) return std::nullopt;
    return valor;
}

std::optional<qint64> proximo_numero(const QString& origen, bool origen_en_error, const QString& tipo_comprobante,
                                     const QString& url) {
    const QString prefijo = origen + QStringLiteral(": ");
    const QString punto_de_venta = CF::leer(CF::kPuntoDeVenta);
    const QString llamo = prefijo + QStringLiteral("llamo al web service que se encarga de traer cual es el ultimo numero de factura");
    escribir_log(llamo, QStringLiteral("P"));
    escribir_log(llamo, QStringLiteral("P"));
    QString causa;
    const std::optional<qint64> ultimo = ultimo_autorizado(tipo_comprobante, url, causa);
    if (!ultimo) {
        const QString texto = QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante.");
        Dialogos::instancia().mensaje(texto + QLatin1Char(' ') + causa, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error en los datos de la facturación"));
        escribir_log((origen_en_error ? prefijo : QString()) + texto + QLatin1Char(' ') + causa, QStringLiteral("E"));
        return std::nullopt;
    }
    escribir_log(prefijo + QStringLiteral("la AFIP respondio con el numero de factura: ") + QString::number(*ultimo) +
                     QStringLiteral(" para el punto de venta: ") + punto_de_venta + QStringLiteral(" y el tipo de factura: ") + tipo_comprobante,
                 QStringLiteral("P"));
    return *ultimo + 1;
}

QString motivo_rechazo(const QString& respuesta) {
    if (const QString falla = Internet_functions::texto_falla_soap(respuesta); !falla.isEmpty())
        return mayuscula_inicial(FE_falla_del_servicio(falla));
    if (error_de_transporte(respuesta))
        return QStringLiteral("No llegó la respuesta de la AFIP al pedido de CAE: ") + FE_falla_de_comunicacion(respuesta) + QLatin1Char('.');
    QString causa = texto_mensajes_afip(respuesta);
    if (causa.isEmpty() && respuesta.contains(QStringLiteral("<Msg>")))
        causa = Internet_functions::leer_tag_xml(QStringLiteral("Msg"), respuesta);
    if (causa.isEmpty()) return QString();
    // Only the service's checks of the voucher's data call for checking them; a refused
    // ticket or an error of the service itself does not.
    if (!hay_error_de_datos(respuesta)) return causa;
    return QStringLiteral("Hay un error en los datos ingresados, por favor controle los datos (por ejemplo que el CUIT coincida con la "
                          "condición del IVA) e intente nuevamente.\n") +
           causa;
}

bool respuesta_completa(const QString& respuesta) {
    static const QRegularExpression cierre(QStringLiteral("</(?:[A-Za-z0-9_]+:)?Envelope>\\s*$"));
    return cierre.match(respuesta).hasMatch();
}

Facturacion::RespuestaCae leer_respuesta_cae(const QString& respuesta) {
    using Estado = Facturacion::RespuestaCae::Estado;
    Facturacion::RespuestaCae r;
    const auto incierta = [&](const QString& motivo) {
        r.estado = Estado::Incierto;
        r.motivo = motivo;
        return r;
    };
    if (error_de_transporte(respuesta)) return incierta(QStringLiteral("No llegó la respuesta de la AFIP: ") + FE_falla_de_comunicacion(respuesta));
    if (const QString falla = Internet_functions::texto_falla_soap(respuesta); !falla.isEmpty())
        return incierta(mayuscula_inicial(FE_falla_del_servicio(falla)));
    if (respuesta.trimmed().isEmpty()) return incierta(QStringLiteral("La respuesta de la AFIP llegó vacía"));
    if (!respuesta_completa(respuesta)) return incierta(FE_respuesta_ajena(respuesta));
    const QString cae = Internet_functions::leer_tag_xml(QStringLiteral("CAE"), respuesta).trimmed();
    // The voucher's own result decides: the header's "P" (partly approved) speaks of a batch.
    QString resultado = Internet_functions::leer_tag_xml(QStringLiteral("Resultado"), respuesta).trimmed();
    if (const qsizetype detalle = respuesta.indexOf(QLatin1String("<FECAEDetResponse>"), 0, Qt::CaseInsensitive); detalle >= 0) {
        const QString propio = Internet_functions::leer_tag_xml(QStringLiteral("Resultado"), respuesta.mid(detalle)).trimmed();
        if (propio != Internet_functions::kNoDisponible) resultado = propio;
    }
    if (Numeros::es_numerico(cae) && resultado == QLatin1String("A")) {
        const QString vencimiento = Internet_functions::leer_tag_xml(QStringLiteral("CAEFchVto"), respuesta).trimmed();
        if (!fecha_afip_valida(vencimiento)) {
            const bool sin_fecha = vencimiento.isEmpty() || vencimiento == Internet_functions::kNoDisponible;
            return incierta(QStringLiteral("La AFIP otorgó el CAE ") + cae +
                            (sin_fecha ? QStringLiteral(" sin fecha de vencimiento")
                                       : QStringLiteral(" con una fecha de vencimiento que no es válida ('") + vencimiento + QStringLiteral("')")));
        }
        r.estado = Estado::Autorizado;
        r.cae = cae;
        r.vencimiento = vencimiento;
        return r;
    }
    if (resultado == QLatin1String("R") || respuesta.contains(QStringLiteral("<Errors>"))) {
        r.estado = Estado::Rechazado;
        r.motivo = motivo_rechazo(respuesta);
        if (r.motivo.isEmpty()) r.motivo = QStringLiteral("La AFIP rechazó el comprobante sin decir por qué. Los detalles del intercambio están en el Log.");
        return r;
    }
    // What the service observed is said with it: the clerk reads why it may not have authorised it.
    const QString observaciones = texto_mensajes_afip(respuesta);
    return incierta(QStringLiteral("La respuesta de la AFIP no dice si autorizó el comprobante") +
                    (observaciones.isEmpty() ? QString() : QStringLiteral(" (observaciones de la AFIP: ") + observaciones + QLatin1Char(')')));
}

bool fecha_afip_valida(const QString& fecha) {
    static const QRegularExpression ocho(QStringLiteral("^\\d{8}$"));
    return ocho.match(fecha).hasMatch() && QDate::fromString(fecha, QStringLiteral("yyyyMMdd")).isValid();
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
