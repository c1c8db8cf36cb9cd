#include "fiscal/diagnostico_afip.h"

#include <QUrl>

#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/internet.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "core/texto.h"
#include "fiscal/afip_login.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/firma_cms.h"
#include "platform/dialogos.h"

namespace Factura_Electronica {
namespace {

namespace CF = Configuracion_Fiscal;

using General_Functions::kCrLf;

// The report and the advice as they grow, and the verdict.
struct Informe {
    QString texto;
    QString consejo;
    bool veredicto = true;

    void ok(const QString& linea) { texto += linea + kCrLf; }
    void error(const QString& linea, const QString& aviso) {
        texto += linea + kCrLf;
        consejo += aviso + kCrLf;
        veredicto = false;
    }
};

}  // namespace

bool FE_verificar_conexion_AFIP() {
    Informe informe;
    informe.texto = QStringLiteral("Verificando conexión a la AFIP, Ambiente de \"") + CF::leer(CF::kModoOperacion) +
                    QStringLiteral("\".") + kCrLf + kCrLf;

    // No certificate yet, or a file that holds none, is not an expired one: say what to do first.
    const QString certificado = CF::leer(CF::kCertificado).trimmed();
    const bool sinCertificado = certificado.isEmpty();
    const bool ilegible = !sinCertificado && !Firma_CMS::leer_certificado(certificado);
    if (sinCertificado)
        informe.error(QStringLiteral("     ERROR - No hay un certificado AFIP configurado."),
                      QStringLiteral("     Para utilizar la factura electronica de la AFIP usted debe indicar su certificado y su "
                                     "clave privada en la configuración de la facturación."));
    else if (ilegible)
        informe.error(QStringLiteral("     ERROR - No se pudo leer el certificado AFIP del archivo '") + certificado + QStringLiteral("'."),
                      QStringLiteral("     Indique en la configuración de la facturación el archivo del certificado (PEM) que le "
                                     "entregó la AFIP."));
    else if (!FE_certificado_valido())
        informe.error(QStringLiteral("     ERROR - El certificado AFIP esta vencido."),
                      QStringLiteral("     Para utilizar la factura electronica de la AFIP usted debe tener un certificado válido. "
                                     "Consulte a su contador para renovarlo."));
    else if (FE_certificado_vence_en_30_dias())
        informe.ok(QStringLiteral("     OK - Certificado AFIP válido."));
    else
        informe.ok(QStringLiteral("     ATENCION - El Certificado AFIP vence en menos de 30 días."));

    // A network interface is not Internet: the AFIP's own server must be found and answer.
    // Without any interface each check below still says its own.
    const QString wsfe = Internet_functions::url_wsfe(QStringLiteral("FEDummy"));
    const QString servidor = QUrl(wsfe).host();
    const bool interfaz = Internet_functions::hay_conexion_internet();
    const auto alcance = interfaz ? Internet_functions::alcanzar_servidor(wsfe) : Internet_functions::Alcance::Alcanzado;
    const bool alcanzado = alcance == Internet_functions::Alcance::Alcanzado;
    if (!interfaz)
        informe.error(QStringLiteral("     ERROR - No hay conexión a Internet."),
                      QStringLiteral("     Para utilizar la factura electronica de la AFIP usted debe tener una conexión a Internet "
                                     "todo el tiempo activa."));
    else if (alcance == Internet_functions::Alcance::NoEncontrado)
        informe.error(QStringLiteral("     ERROR - No se encuentra el servidor de la AFIP (") + servidor +
                          QStringLiteral("): no hay conexión a Internet o no se puede resolver su nombre."),
                      QStringLiteral("     Revise la conexión a Internet de esta computadora (cable, Wi-Fi, módem) y su servidor de "
                                     "nombres (DNS)."));
    else if (!alcanzado)
        informe.error(QStringLiteral("     ERROR - El servidor de la AFIP (") + servidor +
                          QStringLiteral(") no contesta: no se puede llegar a él desde esta computadora."),
                      QStringLiteral("     Revise la conexión a Internet de esta computadora y que ningún firewall o proxy impida "
                                     "llegar a la AFIP."));
    else
        informe.ok(QStringLiteral("     OK - Hay conexión a Internet."));

    // Without a way to the AFIP nothing more can be asked of it: its answer would blame the
    // AFIP or the shop's data for what is the connection's.
    if (!alcanzado) {
        Dialogos::instancia().mensaje(informe.texto + kCrLf + informe.consejo);
        return false;
    }

    if (!FE_test_Dummy())
        informe.error(QStringLiteral("     ERROR - Los servidores de la AFIP no estan respondiendo."),
                      QStringLiteral("     Parece que los servidores de la AFIP no responden. Esto se trata seguramente de un "
                                     "problema temporal, ajeno a Brisolvek y a usted."));
    else
        informe.ok(QStringLiteral("     OK - Los servidores de la AFIP Responden."));

    // Without a certificate the ticket cannot be signed: asking for it would blame the CUIT.
    // A ticket kept from an earlier login is not one the servers gave now: the report says
    // which of the two it found, so an unreachable service is never reported as having answered.
    if (sinCertificado || ilegible)
        informe.texto += QStringLiteral("     ERROR - No se puede obtener un TRA sin el certificado.") + kCrLf;
    else if (AfipLogin(AfipLogin::facturacion()).ticket_vigente())
        informe.ok(QStringLiteral("     OK - Ya había un TRA vigente, obtenido antes (no se pidió otro a la AFIP), con validez hasta: ") +
                   CF::leer(CF::kExpirationTime));
    else if (FE_get_TRA())
        informe.ok(QStringLiteral("     OK - Se pudo obtener un TRA desde los servidores de la AFIP Con validez hasta: ") +
                   CF::leer(CF::kExpirationTime));
    else
        informe.error(QStringLiteral("     ERROR - No se pudo obtener un TRA desde los servidores de la AFIP."),
                      QStringLiteral("     Parece que los datos ingresados no son correctos. Por favor controle los datos como el "
                                     "CUIT, nombre y el certificado."));

    Dialogos::instancia().mensaje(informe.texto + kCrLf + informe.consejo);
    return informe.veredicto;
}

bool FE_test_Dummy() {
    const QString peticion = General_Functions::leer_archivo(Carpetas::ruta_programa(QStringLiteral("wefe_dummy.xml")));
    General_Functions::escribir_log(peticion, QStringLiteral("X"));
    const QString respuesta =
        Internet_functions::enviar_SOAP(QString(), Internet_functions::url_wsfe(QStringLiteral("FEDummy")),
                                       Internet_functions::accion_wsfe(QStringLiteral("FEDummy")), peticion, false);
    General_Functions::escribir_log(respuesta, QStringLiteral("X"));
    // The service is up only when it answers and its three servers say "OK"; a fault is no answer.
    bool arriba = respuesta.left(5).toUpper() != QLatin1String("ERROR") && Internet_functions::texto_falla_soap(respuesta).isEmpty();
    for (const char* servidor : {"AppServer", "DbServer", "AuthServer"})
        arriba = arriba && Internet_functions::leer_tag_xml(QString::fromLatin1(servidor), respuesta).trimmed() == QLatin1String("OK");
    if (!arriba) {
        General_Functions::escribir_log(
            QStringLiteral("Se intento contactar con el Web Service Dummy de la factura electronica y se detecto un error"),
            QStringLiteral("E"));
        return false;
    }
    General_Functions::escribir_log(QStringLiteral("Se contacto correctamente con el Web Service Dummy de la factura electronica"),
                                    QStringLiteral("I"));
    return true;
}

}  // namespace Factura_Electronica
