/*
 * Builds the default texts of the tax authority's requests and writes each one to a file in the
 * program's folder. The texto_ functions only compose text, most of it through unir, and the
 * crear_ functions pair a text with its file name and hand both to escribir_plantilla. The marks
 * between percent signs are written literally, since nothing here fills them. No function looks
 * for an existing file, so whoever calls a crear_ function must first decide that the file may be
 * replaced.
 */
#include "fiscal/plantillas_afip.h"

#include <QStringList>

#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/errores.h"
#include "core/log.h"
#include "core/servicios_afip.h"
#include "core/texto.h"

namespace General_Functions {
namespace {

using General_Functions::kCrLf;

// One line of a template: the number of leading spaces, then the text without its line end.
struct Linea {
    int blancos;
    QString texto;
};

// Ends each line with CR LF and adds one more at the close, so it must build the last part of a
// text: what it returns already holds the final empty line.
QString unir(const QList<Linea>& lineas) {
    QString texto;
    for (const Linea& l : lineas) texto += QString(l.blancos, QLatin1Char(' ')) + l.texto + kCrLf;
    return texto + kCrLf;
}

// Declares the service's namespace as the default one, so elements written without a prefix inside
// the envelope, such as Auth, belong to the service. Only the SOAP elements need the "soap:"
// prefix.
QString inicio_sobre_soap12() {
    return QStringLiteral("<soap:Envelope xmlns:soap=\"") + Internet_functions::kNsSoap12 + QStringLiteral("\" xmlns=\"") +
           Internet_functions::kNsWsfe + QStringLiteral("\">");
}

void escribir_plantilla(const QString& nombre, const QString& texto) {
    // Owner-only, as every file of the working folder.
    const QString ruta = Carpetas::ruta_programa(nombre);
    // Any result other than 0 counts as a failed write. The throw comes before the log line, so
    // the log never reports a file that was not written.
    if (Escritura_Archivos::escribir(ruta, texto.toUtf8()) != 0)
        throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, QStringLiteral("No se puede escribir ") + ruta, nombre);
    escribir_log(QStringLiteral("Archivo ") + nombre + QStringLiteral(" no encontrado, se creo uno nuevo"), QStringLiteral("I"));
}

}  // namespace

QString texto_wefe_dummy_xml() {
    // Lines 2 and 3 come from three pieces: the element start, then the two namespace
    // attributes on the next line.
    QString texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kCrLf;
    // This envelope is SOAP 1.1 and binds the service's namespace to the prefix "ar", unlike the
    // other two envelopes, which leave it as the default. That is why the operation below is
    // written "ar:FEDummy".
    texto += QStringLiteral("<soapenv:Envelope") + kCrLf;
    texto += QStringLiteral(" xmlns:soapenv=\"") + Internet_functions::kNsSoap11 + QLatin1Char('"');
    texto += QStringLiteral(" xmlns:ar=\"") + Internet_functions::kNsWsfe + QStringLiteral("\">") + kCrLf;
    // Only the tail goes through unir, which closes the text with the extra CR LF; the lines above
    // therefore add their own line ends.
    texto += unir({
        {1, QStringLiteral("<soapenv:Header/>")},
        {1, QStringLiteral("<soapenv:Body>")},
        {1, QStringLiteral("<ar:FEDummy/>")},
        {1, QStringLiteral("</soapenv:Body>")},
        {0, QStringLiteral("</soapenv:Envelope>")},
    });
    return texto;
}

// Asks for the last authorised number of one voucher type at one point of sale, which is why it
// carries the access data and those two marks but no amounts.
QString texto_wsfe_cae_fact_request_xml() {
    return unir({
        {0, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")},
        {0, inicio_sobre_soap12()},
        {2, QStringLiteral("<soap:Header/>")},
        {2, QStringLiteral("<soap:Body>")},
        {6, QStringLiteral("<FECompUltimoAutorizado>")},
        {10, QStringLiteral("<Auth>")},
        {14, QStringLiteral("<Token>%TOKEN%</Token>")},
        {14, QStringLiteral("<Sign>%SIGN%</Sign>")},
        {14, QStringLiteral("<Cuit>%CUIT%</Cuit>")},
        {10, QStringLiteral("</Auth>")},
        {10, QStringLiteral("<PtoVta>%PUNTO_DE_VENTA%</PtoVta>")},
        {10, QStringLiteral("<CbteTipo>%TIPO_COMPROBANTE%</CbteTipo>")},
        {6, QStringLiteral("</FECompUltimoAutorizado>")},
        {2, QStringLiteral("</soap:Body>")},
        {0, QStringLiteral("</soap:Envelope>")},
    });
}

// Requests authorisation for a single voucher: CantReg is fixed at 1, and CbteDesde and CbteHasta
// carry the same mark, so the range always holds one number. ImpTotConc, ImpOpEx and ImpTrib are
// fixed at 0, which leaves the total to be the net amount plus the IVA. Some elements stand inside
// XML comments and yet contain marks, so a plain text replacement fills those too; a reader of the
// finished request has to drop the comments first, as valor_pedido does in the QR code. The
// document and IVA marks have no element around them, so what replaces them must bring its own
// tags.
QString texto_wsaa_cae_xml() {
    return unir({
        {0, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")},
        {0, inicio_sobre_soap12()},
        {3, QStringLiteral("<soap:Header/>")},
        {3, QStringLiteral("<soap:Body>")},
        {7, QStringLiteral("<FECAESolicitar>")},
        {11, QStringLiteral("<Auth>")},
        {15, QStringLiteral("<Token>%TOKEN%</Token>")},
        {15, QStringLiteral("<Sign>%SIGN%</Sign>")},
        {15, QStringLiteral("<Cuit>%CUIT%</Cuit>")},
        {11, QStringLiteral("</Auth>")},
        {11, QStringLiteral("<FeCAEReq>")},
        {15, QStringLiteral("<FeCabReq>")},
        {19, QStringLiteral("<CantReg>1</CantReg>")},
        {19, QStringLiteral("<PtoVta>%PUNTO_DE_VENTA%</PtoVta>")},
        {19, QStringLiteral("<CbteTipo>%TIPO_COMPROBANTE%</CbteTipo>")},
        {15, QStringLiteral("</FeCabReq>")},
        {15, QStringLiteral("<FeDetReq>")},
        {19, QStringLiteral("<FECAEDetRequest>")},
        {23, QStringLiteral("<Concepto>1</Concepto>")},
        {23, QStringLiteral("<!--DocTipo>int</DocTipo>")},
        {23, QStringLiteral("<DocNro>long</DocNro-->")},
        {23, QStringLiteral("%TIPOYNUMERODEDOCUMENTODELCOMPRADOR%")},
        {23, QStringLiteral("<CbteDesde>%NUMERO_COMPROBANTE%</CbteDesde>")},
        {23, QStringLiteral("<CbteHasta>%NUMERO_COMPROBANTE%</CbteHasta>")},
        {23, QStringLiteral("<CbteFch>%FECHA_EMISION%</CbteFch>")},
        {23, QStringLiteral("<ImpTotal>%IMPORTE_TOTAL%</ImpTotal>")},
        {23, QStringLiteral("<ImpTotConc>0</ImpTotConc>")},
        {23, QStringLiteral("<ImpNeto>%IMPORTE_NETO%</ImpNeto>")},
        {23, QStringLiteral("<ImpOpEx>0</ImpOpEx>")},
        {23, QStringLiteral("<ImpTrib>0</ImpTrib>")},
        {23, QStringLiteral("<ImpIVA>%IMPORTE_IVA%</ImpIVA>")},
        {23, QStringLiteral("<!--FchServDesde>%FECHA_EMISION%</FchServDesde-->")},
        {23, QStringLiteral("<!--FchServHasta>%FECHA_EMISION%</FchServHasta-->")},
        {23, QStringLiteral("<!---FchVtoPago>%FECHA_EMISION%</FchVtoPago-->")},
        {23, QStringLiteral("<MonId>PES</MonId>")},
        {23, QStringLiteral("<MonCotiz>1</MonCotiz>")},
        {23, QStringLiteral("<CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>")},
        {23, QStringLiteral("<Iva>")},
        {27, QStringLiteral("%IVA21%")},
        {27, QStringLiteral("%IVA105%")},
        {23, QStringLiteral("</Iva>")},
        {19, QStringLiteral("</FECAEDetRequest>")},
        {15, QStringLiteral("</FeDetReq>")},
        {11, QStringLiteral("</FeCAEReq>")},
        {7, QStringLiteral("</FECAESolicitar>")},
        {3, QStringLiteral("</soap:Body>")},
        {0, QStringLiteral("</soap:Envelope>")},
    });
}

// The access ticket request is a bare document, without a SOAP envelope or an XML declaration. The
// service is inserted as given, without escaping, so it must be plain text that is valid inside an
// element.
QString texto_wsaa_token_xml(const QString& servicio) {
    return unir({
        {0, QStringLiteral("<loginTicketRequest>")},
        {2, QStringLiteral("<header>")},
        {4, QStringLiteral("<uniqueId>%UID%</uniqueId>")},
        {4, QStringLiteral("<generationTime>%GENERATION%</generationTime>")},
        {4, QStringLiteral("<expirationTime>%EXPIRATION%</expirationTime>")},
        {2, QStringLiteral("</header>")},
        {2, QStringLiteral("<service>") + servicio + QStringLiteral("</service>")},
        {0, QStringLiteral("</loginTicketRequest>")},
    });
}

void crear_wefe_dummy_xml() { escribir_plantilla(QStringLiteral("wefe_dummy.xml"), texto_wefe_dummy_xml()); }
// Despite the prefix of its name, this file holds the FECAESolicitar request of the invoicing
// service, not one for an access ticket.
void crear_wsaa_cae_xml() { escribir_plantilla(QStringLiteral("wsaa_cae.xml"), texto_wsaa_cae_xml()); }
void crear_wsfe_cae_fact_request_xml() {
    escribir_plantilla(QStringLiteral("wsfe_cae_fact_request.xml"), texto_wsfe_cae_fact_request_xml());
}
// An access ticket is valid for one service only, so the invoicing service and the taxpayer
// register each have their own file; the two differ in nothing but the service element.
void crear_wsaa_token_xml() { escribir_plantilla(QStringLiteral("wsaa_token.xml"), texto_wsaa_token_xml(QStringLiteral("wsfe"))); }
void crear_wsaa_token_pers_xml() {
    escribir_plantilla(QStringLiteral("wsaa_token_pers.xml"), texto_wsaa_token_xml(QStringLiteral("ws_sr_padron_a13")));
}

}  // namespace General_Functions
