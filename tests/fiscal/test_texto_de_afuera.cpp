// Text from outside (a shop's templates, lists and backups, the tax authority's and the
// update server's answers) is read in time linear in its size. Every function that runs a
// pattern or a search of its own over such text has a row below with the shapes of text that
// would make a backtracking pattern try again from every start (openings never closed, long
// runs that a pattern could split many ways); each is timed at a size n and at 4n.
//
// A time says little on a shared machine, a ratio of two says more: the processor time of
// this thread (not the wall's, which counts other programs' turns), the best of a few runs at
// each size taken in turns, n doubled until one run takes a few milliseconds, so that a square
// law (16×) stands far above a straight one (4×) and the bound (8×) above the noise.
//
// The rows are kept honest by the source itself: every file under src/ that builds a pattern
// is named, here or in the list of patterns over the program's own text, with as many
// patterns as it builds, so a new one fails until someone says which kind it is.
#include <gtest/gtest.h>
#include <malloc.h>
#include <time.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "carts/documento_word_prueba.h"
#include "carts/documento_word_xml.h"
#include "carts/documento_word_zip.h"
#include "core/actualizacion.h"
#include "core/funciones_jet.h"
#include "core/soap.h"
#include "core/texto_pagina.h"
#include "fiscal/afip_login.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/comprobante_afip.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/consulta_padron.h"
#include "fiscal/facsimil_fe.h"
#include "fiscal/facsimil_impresion.h"
#include "fiscal/solicitud_cae.h"
#include "invoicing/ventas_pendientes.h"
#include "reports/control_precios.h"
#include "support/carpeta_temporal.h"

namespace {

// A run over the text made for size n (made before the clock starts).
using Corrida = std::function<void()>;
using Preparar = std::function<Corrida(int n)>;

struct Forma {
    const char* que;
    Preparar preparar;
    // The time one run at n must reach: more where each piece costs much to read and the
    // square law only shows past thousands of them.
    int base_ms = 3;
};

struct FuncionDeAfuera {
    const char* funcion;   // as the code names it
    const char* archivo;   // under src/
    int patrones;          // the patterns of the file it builds (0: a search written by hand)
    std::vector<Forma> formas;
};

// A text whose every n-th part is `pieza`, between a head and a tail.
Preparar repetido(QString cabeza, QString pieza, QString cola, std::function<void(const QString&)> leer) {
    return [=](int n) {
        const QString texto = cabeza + pieza.repeated(n) + cola;
        return Corrida([texto, leer] { leer(texto); });
    };
}

// The same, for a function that reads one of the parts of a .docx template. The template
// and the document lie in memory-backed storage where the system has one: the document's
// syncs then cost nothing, and a disk busy with other work does not time the reading.
Preparar plantilla_con(QString parte, QString cabeza, QString pieza, QString cola) {
    return [=](int n) {
        auto trabajo = std::make_shared<CarpetaTemporal>();
        const QFileInfo memoria(QStringLiteral("/dev/shm"));
        auto carpeta = memoria.isDir() && memoria.isWritable() ? std::make_shared<QTemporaryDir>(QStringLiteral("/dev/shm/brisolvek-XXXXXX"))
                                                               : std::make_shared<QTemporaryDir>();
        const QByteArray documento = DocumentoWordPrueba::documento(DocumentoWordPrueba::parrafo(QStringLiteral("Hola")));
        QMap<QString, QByteArray> partes = DocumentoWordPrueba::partes(documento);
        partes[parte] = (cabeza + pieza.repeated(n) + cola).toUtf8();
        const QString plantilla = carpeta->filePath(QStringLiteral("plantilla.docx"));
        EXPECT_TRUE(DocumentoWordPrueba::escribir_zip(plantilla, partes));
        return Corrida([trabajo, carpeta, plantilla, documento] {
            Documento_Word::guardar_documento(plantilla, documento, carpeta->filePath(QStringLiteral("documento.docx")));
        });
    };
}

const QString kRels = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
const QString kTipos = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
const QString kFalla = QStringLiteral(
    "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>");

void mensajes(const QString& t) { (void)Factura_Electronica::texto_mensajes_afip(t); }
void rechazo(const QString& t) { (void)Factura_Electronica::motivo_rechazo(t); }
void copia(const QString& t) { (void)Impresora_Fiscal::copia_impresion(t, true, true); }
void texto_pagina(const QString& t) { (void)Internet_functions::texto_de_pagina(t); }
void revisar_pagina(const QString& t) { (void)Impresora_Fiscal::revisar_plantilla(t); }
void sin_emisor(const QString& t) {
    QString pagina = t;
    Impresora_Fiscal::linea_opcional(pagina, QStringLiteral("%EMISOR_IIBB%"), QString());
}
void sin_documento(const QString& t) {
    QString pagina = t;
    Impresora_Fiscal::sin_documento_del_comprador(pagina);
}

// The tax authority's messages, for both functions that read them.
std::vector<Forma> formas_mensajes(void (*leer)(const QString&)) {
    return {
        {"un mensaje sin cerrar, repetido", repetido(QStringLiteral("<Errors>"), QStringLiteral("<Err><Code>10016</Code><Msg>a"), QString(), leer)},
        {"un mensaje cerrado sin su Err", repetido(QStringLiteral("<Errors>"), QStringLiteral("<Obs><Code>1</Code><Msg>a</Msg>"), QStringLiteral("<Errors>"), leer)},
        {"blancos en el código", repetido(QStringLiteral("<Err><Code>"), QStringLiteral(" "), QStringLiteral("1 x"), leer)},
    };
}

const std::vector<FuncionDeAfuera>& funciones_de_afuera() {
    static const std::vector<FuncionDeAfuera> tabla = {
        {"Internet_functions::texto_falla_soap", "core/soap.cpp", 0,
         {{"Reason y Text sin cerrar", repetido(kFalla, QStringLiteral("<soap:Reason><soap:Text xml:lang=\"es\">"), QStringLiteral("</soap:Fault>"),
                                                [](const QString& t) { (void)Internet_functions::texto_falla_soap(t); })},
          {"Reason sin fin de etiqueta", repetido(kFalla, QStringLiteral("<soap:Reason "), QString(),
                                                  [](const QString& t) { (void)Internet_functions::texto_falla_soap(t); })},
          {"faultstring sin cerrar", repetido(QStringLiteral("<Fault>"), QStringLiteral("<faultstring>"), QString(),
                                              [](const QString& t) { (void)Internet_functions::texto_falla_soap(t); })}}},
        {"Internet_functions::leer_tag_xml", "core/soap.cpp", 0,
         {{"apertura sin cierre", repetido(QString(), QStringLiteral("<CAE>"), QString(),
                                           [](const QString& t) { (void)Internet_functions::leer_tag_xml(QStringLiteral("CAE"), t); })}}},
        {"Internet_functions::buscar_etiqueta", "core/soap.cpp", 0,
         {{"prefijos y nombres casi iguales", repetido(QString(), QStringLiteral("<soap:Tex </soap:Textx <soap"), QString(),
                                                      [](const QString& t) { (void)Internet_functions::buscar_etiqueta(t, u"Text", 0, true); })}}},
        {"Internet_functions::sin_comentarios_xml", "core/soap.cpp", 0,
         {{"comentarios sin cerrar", repetido(QString(), QStringLiteral("<!--"), QString(),
                                              [](const QString& t) { (void)Internet_functions::sin_comentarios_xml(t); })},
          {"comentarios cerrados", repetido(QString(), QStringLiteral("<!-- a -->b"), QString(),
                                            [](const QString& t) { (void)Internet_functions::sin_comentarios_xml(t); })}}},
        {"Internet_functions::leer_version", "core/actualizacion.cpp", 1,
         {{"grupos y un final ajeno", repetido(QString(), QStringLiteral("1."), QStringLiteral("1x"),
                                               [](const QString& t) { (void)Internet_functions::leer_version(t); })}}},
        {"Funciones_Jet::leer_fecha", "core/funciones_jet.cpp", 0,
         {{"fracción de segundo larga", repetido(QStringLiteral("2024-01-01 10:00:00."), QStringLiteral("1"), QStringLiteral("x"),
                                                 [](const QString& t) { (void)Funciones_Jet::leer_fecha(t); })},
          {"cifras sin fin", repetido(QString(), QStringLiteral("1"), QStringLiteral("/01/2024"),
                                     [](const QString& t) { (void)Funciones_Jet::leer_fecha(t); })}}},
        {"Documento_Word::guardar_documento", "carts/documento_word_zip.cpp", 2,
         {{"relaciones de macros sin cerrar",
           plantilla_con(QStringLiteral("word/_rels/document.xml.rels"), kRels, QStringLiteral("<Relationship Target=\"vba"),
                         QStringLiteral("</Relationships>"))},
          {"partes de macros sin cerrar",
           plantilla_con(QStringLiteral("[Content_Types].xml"), kTipos, QStringLiteral("<Override PartName=\"/word/vba"), QStringLiteral("</Types>"))},
          {"tipos casi de documento con macros",
           plantilla_con(QStringLiteral("[Content_Types].xml"), kTipos, QStringLiteral("application/vnd.ms-word.document."),
                         QStringLiteral("</Types>"))}}},
        {"Documento_Word::rellenar_documento", "carts/documento_word_xml.cpp", 0,
         {{"un párrafo de muchas corridas con el marcador",
           [](int n) {
               const QByteArray xml = DocumentoWordPrueba::documento(
                   QStringLiteral("<w:p>") + QStringLiteral("<w:r><w:t>%BVK%</w:t></w:r>").repeated(n) + QStringLiteral("</w:p>"));
               return Corrida([xml] { (void)Documento_Word::rellenar_documento(xml, {{QStringLiteral("%BVK%"), QStringLiteral("x")}}, {}); });
           },
           25},
          {"una corrida con el marcador muchas veces",
           [](int n) {
               const QByteArray xml = DocumentoWordPrueba::documento(DocumentoWordPrueba::parrafo(QStringLiteral("%BVK% ").repeated(n)));
               return Corrida([xml] { (void)Documento_Word::rellenar_documento(xml, {{QStringLiteral("%BVK%"), QStringLiteral("x")}}, {}); });
           }},
          {"muchos párrafos con un marcador de tabla",
           [](int n) {
               const QByteArray xml = DocumentoWordPrueba::documento(DocumentoWordPrueba::parrafo(QStringLiteral("%BVK_TABLA%")).repeated(n));
               const Documento_Word::TablaMarcador tabla{QStringLiteral("%BVK_TABLA%"), {{QStringLiteral("a")}}, 1};
               return Corrida([xml, tabla] { (void)Documento_Word::rellenar_documento(xml, {}, {tabla}); });
           }}}},
        {"Facturacion::ComprobanteSolicitado::del_pedido", "invoicing/archivo_venta_pendiente.cpp", 1,
         {{"comentarios sin cerrar", repetido(QString(), QStringLiteral("<!--<ar:PtoVta>1</ar:PtoVta>"), QString(),
                                              [](const QString& t) { (void)Facturacion::ComprobanteSolicitado::del_pedido(t); })},
          {"nombres largos sin prefijo", repetido(QString(), QStringLiteral("<abcdefghij"), QString(),
                                                  [](const QString& t) { (void)Facturacion::ComprobanteSolicitado::del_pedido(t); })}}},
        {"Facturacion::alicuotas_de", "invoicing/archivo_venta_pendiente.cpp", 1,
         {{"bloques sin cerrar", repetido(QString(), QStringLiteral("<ar:AlicIva><ar:Id>5</ar:Id>"), QString(),
                                          [](const QString& t) { (void)Facturacion::alicuotas_de(t); })},
          {"bloques cerrados", repetido(QString(), QStringLiteral("<AlicIva><Id>5</Id><BaseImp>1</BaseImp><Importe>1</Importe></AlicIva>"), QString(),
                                        [](const QString& t) { (void)Facturacion::alicuotas_de(t); })}}},
        {"Factura_Electronica::FE_falla_de_comunicacion", "fiscal/codigos_afip.cpp", 1,
         {{"una descripción larga", repetido(QStringLiteral("Error: 7 - "), QStringLiteral("x\n"), QString(),
                                             [](const QString& t) { (void)Factura_Electronica::FE_falla_de_comunicacion(t); })}}},
        {"Factura_Electronica::FE_respuesta_ajena", "fiscal/codigos_afip.cpp", 0,
         {{"títulos sin fin de etiqueta", repetido(QStringLiteral("<html>"), QStringLiteral("<title "), QString(),
                                                   [](const QString& t) { (void)Factura_Electronica::FE_respuesta_ajena(t); })},
          {"títulos sin cerrar", repetido(QStringLiteral("<html>"), QStringLiteral("<h1>a"), QString(),
                                          [](const QString& t) { (void)Factura_Electronica::FE_respuesta_ajena(t); })},
          {"blancos en el título", repetido(QStringLiteral("<html><title>"), QStringLiteral(" "), QStringLiteral("a <b>"),
                                            [](const QString& t) { (void)Factura_Electronica::FE_respuesta_ajena(t); })}}},
        {"Factura_Electronica::texto_mensajes_afip", "fiscal/solicitud_cae.cpp", 0, formas_mensajes(&mensajes)},
        {"Factura_Electronica::motivo_rechazo", "fiscal/solicitud_cae.cpp", 0, formas_mensajes(&rechazo)},
        {"Factura_Electronica::respuesta_completa", "fiscal/solicitud_cae.cpp", 1,
         {{"cierres seguidos de texto", repetido(QString(), QStringLiteral("</soap:Envelope> "), QStringLiteral("x"),
                                                 [](const QString& t) { (void)Factura_Electronica::respuesta_completa(t); })},
          {"prefijos sin dos puntos", repetido(QString(), QStringLiteral("</abcdefghij"), QString(),
                                               [](const QString& t) { (void)Factura_Electronica::respuesta_completa(t); })}}},
        {"Factura_Electronica::fecha_afip_valida", "fiscal/solicitud_cae.cpp", 1,
         {{"dígitos de más", repetido(QString(), QStringLiteral("1"), QString(),
                                      [](const QString& t) { (void)Factura_Electronica::fecha_afip_valida(t); })}}},
        {"Factura_Electronica::FE_domicilio_padron", "fiscal/consulta_padron.cpp", 1,
         {{"domicilios sin cerrar", repetido(QString(), QStringLiteral("<domicilio><tipoDomicilio>LEGAL"), QString(),
                                             [](const QString& t) { (void)Factura_Electronica::FE_domicilio_padron(t); })},
          {"domicilios cerrados", repetido(QString(), QStringLiteral("<domicilio><tipoDomicilio>LEGAL</tipoDomicilio></domicilio>"), QString(),
                                           [](const QString& t) { (void)Factura_Electronica::FE_domicilio_padron(t); })}}},
        {"Impresora_Fiscal::copia_impresion", "fiscal/facsimil_impresion.cpp", 7,
         {{"dibujos sin fin de etiqueta", repetido(QStringLiteral("<html><body>"), QStringLiteral("<svg "), QString(), copia)},
          {"dibujos del código sin cerrar", repetido(QStringLiteral("<html><body>"), QStringLiteral("<svg id=\"codigo-barras\">"), QString(), copia)},
          {"guiones sin cerrar", repetido(QStringLiteral("<html><body>"), QStringLiteral("<script>"), QString(), copia)},
          {"datos del QR sin cerrar", repetido(QStringLiteral("<html><body>"), QStringLiteral("<script id=\"datos-qr\">"), QString(), copia)},
          {"cierres de fila y blancos", repetido(QStringLiteral("<table>"), QStringLiteral("</tr> "), QStringLiteral("x"), copia)},
          {"una fila de blancos", repetido(QStringLiteral("<table><tr>"), QStringLiteral(" "), QStringLiteral("x"), copia)},
          {"celdas a medio escribir", repetido(QStringLiteral("<table>"), QStringLiteral("<td style=\"width: 1"), QString(), copia)}}},
        {"Internet_functions::texto_de_pagina", "core/texto_pagina.cpp", 0,
         {{"guiones con cierres a medias", repetido(QStringLiteral("<body><script>"), QStringLiteral("</scriptx "), QString(), texto_pagina)},
          {"etiquetas sin fin", repetido(QStringLiteral("<body>"), QStringLiteral("<a b= "), QString(), texto_pagina)},
          {"comillas que abren", repetido(QStringLiteral("<body>"), QStringLiteral("<a b='>"), QString(), texto_pagina)},
          {"referencias sin fin", repetido(QStringLiteral("<body>"), QStringLiteral("&#12345678&aacute"), QString(), texto_pagina)},
          {"comentarios sin cerrar", repetido(QStringLiteral("<body>"), QStringLiteral("<!--"), QString(), texto_pagina)},
          {"bloques, celdas y blancos", repetido(QStringLiteral("<table>"), QStringLiteral("<tr><td> <p>x<br> </td>"), QString(), texto_pagina)}}},
        {"Impresora_Fiscal::revisar_plantilla", "fiscal/facsimil_impresion.cpp", 0,
         {{"etiquetas tras blancos", repetido(QStringLiteral("<html><body>"), QStringLiteral("<  div >"), QString(), revisar_pagina)},
          {"un valor entre comillas sin cerrar", repetido(QStringLiteral("<p title=\""), QStringLiteral("<table>"), QString(), revisar_pagina)},
          {"guiones sin cerrar", repetido(QStringLiteral("<html><body>"), QStringLiteral("<script>"), QString(), revisar_pagina)},
          {"comentarios sin cerrar", repetido(QStringLiteral("<html><body>"), QStringLiteral("<!--<"), QString(), revisar_pagina)},
          {"elementos abiertos y cierres de otros", repetido(QStringLiteral("<html><body>"), QStringLiteral("<div><b>"), QStringLiteral("</i>"), revisar_pagina)},
          {"cierres de lo que no está abierto", repetido(QStringLiteral("<div>"), QStringLiteral("</b>"), QString(), revisar_pagina)},
          {"celdas seguidas", repetido(QStringLiteral("<table><tr>"), QStringLiteral("<td><p>"), QString(), revisar_pagina)},
          {"filas vacías y cierres", repetido(QStringLiteral("<table>"), QStringLiteral("<tr> </tr> </tr>"), QString(), revisar_pagina)}}},
        {"Impresora_Fiscal::linea_opcional", "fiscal/facsimil_fe.cpp", 0,
         {{"marcadores fuera de párrafos", repetido(QStringLiteral("<html><body>"), QStringLiteral("%EMISOR_IIBB% "), QString(), sin_emisor)},
          {"marcadores tras un párrafo cerrado", repetido(QStringLiteral("<html><body>"), QStringLiteral("<p>a</p>%EMISOR_IIBB%"), QString(), sin_emisor)},
          {"párrafos con el marcador", repetido(QStringLiteral("<html><body>"), QStringLiteral("<p class=\"e\">%EMISOR_IIBB%</p>\n"), QString(), sin_emisor)}}},
        {"Impresora_Fiscal::sin_documento_del_comprador", "fiscal/facsimil_fe.cpp", 0,
         {{"marcadores fuera de celdas", repetido(QStringLiteral("<html><body>"), QStringLiteral("%COMP_CUIT% "), QString(), sin_documento)},
          {"marcadores tras una celda cerrada", repetido(QStringLiteral("<table><tr>"), QStringLiteral("<td>a</td>%COMP_CUIT%"), QString(), sin_documento)},
          {"celdas sin cerrar con el marcador", repetido(QStringLiteral("<table><tr>"), QStringLiteral("<td>%COMP_T_DOC%: %COMP_CUIT%"), QString(), sin_documento)},
          {"celdas con el marcador", repetido(QStringLiteral("<table><tr>"), QStringLiteral("<td class=\"c\">%COMP_CUIT%</td>"), QString(), sin_documento)}}},
        {"AfipLogin::instante_vencimiento", "fiscal/afip_login.cpp", 1,
         {{"zonas repetidas", repetido(QStringLiteral("2024-01-01T10:00:00"), QStringLiteral("-03"), QString(),
                                       [](const QString& t) { (void)AfipLogin::instante_vencimiento(t); })}}},
        {"Configuracion_Fiscal::emisor_de", "fiscal/configuracion_fiscal.cpp", 9,
         {{"una etiqueta y blancos", repetido(QStringLiteral("Comercio|C.U.I.T."), QStringLiteral(" "), QStringLiteral("x"),
                                              [](const QString& t) { (void)Configuracion_Fiscal::emisor_de(t, QStringLiteral("B")); })},
          {"una condición larga", repetido(QStringLiteral("Comercio|IVA "), QStringLiteral("responsable "), QStringLiteral("x"),
                                           [](const QString& t) { (void)Configuracion_Fiscal::emisor_de(t, QStringLiteral("B")); })},
          {"muchas líneas", repetido(QStringLiteral("Comercio"), QStringLiteral("|Ing. Brutos n° 1"), QString(),
                                     [](const QString& t) { (void)Configuracion_Fiscal::emisor_de(t, QStringLiteral("B")); })},
          {"un teléfono y blancos", repetido(QStringLiteral("Comercio|Tel"), QStringLiteral(" "), QStringLiteral("x"),
                                             [](const QString& t) { (void)Configuracion_Fiscal::emisor_de(t, QStringLiteral("B")); })},
          {"teléfonos y faxes seguidos", repetido(QStringLiteral("Comercio|"), QStringLiteral("Tel. / fax "), QStringLiteral("1"),
                                                  [](const QString& t) { (void)Configuracion_Fiscal::emisor_de(t, QStringLiteral("B")); })}}},
        {"Factura_Electronica::FE_completar_importes", "fiscal/comprobante_afip.cpp", 1,
         {{"un bloque de blancos", repetido(QStringLiteral("<Iva>"), QStringLiteral(" "), QStringLiteral("x"),
                                            [](const QString& t) {
                                                QString pedido = t;
                                                Factura_Electronica::FE_completar_importes(pedido, {});
                                            })},
          {"aperturas sin cerrar", repetido(QString(), QStringLiteral("<Iva "), QString(), [](const QString& t) {
               QString pedido = t;
               Factura_Electronica::FE_completar_importes(pedido, {});
           })}}},
        {"Control_Precios::fecha_lista", "reports/control_precios.cpp", 1,
         {{"una fecha larga", repetido(QStringLiteral("2024-01-0"), QStringLiteral("1"), QString(),
                                       [](const QString& t) { (void)Control_Precios::fecha_lista(t); })}}},
    };
    return tabla;
}

// Patterns over text the program made or the system gives, short by nature.
struct PatronPropio {
    const char* funcion;
    const char* archivo;
    int patrones;
    const char* por_que;
};

const std::vector<PatronPropio>& patrones_propios() {
    static const std::vector<PatronPropio> tabla = {
        {"carpetas", "platform/bibliotecas_sistema.cpp", 1, "the system's library path: one character class"},
        {"con_decimales", "platform/impresora_fiscal_simulada_interfaces.cpp", 5,
         "the arguments the program hands its own simulated printer, anchored"},
        {"para_biblioteca", "platform/puertos_serie.cpp", 2, "the system's device names, anchored"},
        {"con_ceros", "fiscal/parametros_impresora_fiscal.cpp", 1, "a number the program formatted"},
        {"create_BUSCAPERSONA_XML", "fiscal/consulta_padron.cpp", 1, "the number the clerk typed, anchored"},
        {"entero", "invoicing/venta_guardada.cpp", 1, "a stored figure, anchored and at most 19 characters"},
        {"temporales_en_carpeta", "core/escritura_archivos.cpp", 4, "the names of the program's own temporary files, anchored"},
        {"Lector", "core/traduccion_jet.cpp", 3, "the SQL the program writes"},
        {"id_instalacion", "core/internet.cpp", 1, "the setting the program wrote, anchored"},
        // Over the answers of a server, reached only through the network: a pattern anchored at
        // the start or led by a literal, over one header or a short answer.
        {"texto_respuesta", "core/internet.cpp", 1, "the charset of an answer's content type, led by a literal"},
        {"numero_inicial", "core/internet.cpp", 1, "an answer's Content-Length, anchored at the start"},
        {"tamano_anunciado", "core/actualizacion.cpp", 1, "the update server's size answer, anchored and at most 15 digits"},
    };
    return tabla;
}

// The processor time this thread spent, in nanoseconds: the work a run did, whatever else the
// machine was doing meanwhile (a clock on the wall counts the time other programs held the
// processor too, and on a busy machine that time is most of it).
qint64 tiempo_de_proceso() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 tiempo_de(const Corrida& correr) {
    const qint64 antes = tiempo_de_proceso();
    correr();
    return tiempo_de_proceso() - antes;
}

// The best of a few runs, in nanoseconds.
qint64 mejor_tiempo(const Corrida& correr) {
    qint64 mejor = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) mejor = std::min(mejor, tiempo_de(correr));
    return mejor;
}

// Texts of a few hundred kilobytes at most: past the processor's caches (shared on a busy
// machine) each byte costs more, and a straight law would look steeper than it is.
constexpr int kMaximoN = 1 << 14;
constexpr int kCotaCrecimiento = 8;

struct Crecimiento {
    qint64 base = 0;
    int n = 0;
    qint64 en_n = 0, en_4n = 0;
    // A run that does not reach the base even at the largest size is measured against the base.
    bool en_linea_recta() const { return en_4n < kCotaCrecimiento * std::max(en_n, base); }
};

Crecimiento medir(const Forma& forma) {
    Crecimiento c;
    c.base = qint64(forma.base_ms) * 1'000'000;
    c.n = 32;
    c.en_n = mejor_tiempo(forma.preparar(c.n));
    while (c.en_n < c.base && c.n < kMaximoN) {
        c.n *= 2;
        c.en_n = mejor_tiempo(forma.preparar(c.n));
    }
    // The two sizes in turns: a moment of other work (caches taken, a slower processor) falls
    // on both, and the best of each is kept.
    const Corrida en_n = forma.preparar(c.n);
    const Corrida en_4n = forma.preparar(4 * c.n);
    c.en_4n = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        c.en_n = std::min(c.en_n, tiempo_de(en_n));
        c.en_4n = std::min(c.en_4n, tiempo_de(en_4n));
    }
    return c;
}

// While it lives, large blocks come from the heap and stay with the process between runs:
// fresh pages for each run of a large text would time the system's paging (many times
// slower on a busy machine, and only past some size), not the reading.
class MemoriaRetenida {
public:
    MemoriaRetenida() {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
    ~MemoriaRetenida() {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
};

TEST(TextoDeAfuera, CadaFuncionCreceEnLineaRecta) {
    const MemoriaRetenida memoria;
    for (const FuncionDeAfuera& f : funciones_de_afuera()) {
        for (const Forma& forma : f.formas) {
            // Measured again when past the bound: a machine busy for a moment slows one
            // measurement, a square law every one.
            Crecimiento c = medir(forma);
            for (int vez = 1; vez < 3 && !c.en_linea_recta(); ++vez) c = medir(forma);
            EXPECT_TRUE(c.en_linea_recta()) << f.funcion << ", " << forma.que << ": " << c.en_n / 1000 << " µs con n = " << c.n << ", "
                                            << c.en_4n / 1000 << " µs con 4n";
        }
    }
}

// Occurrences of a pattern class in a source text, not counting includes and the classes
// of its results and options.
int patrones_en(const QString& fuente) {
    static const QRegularExpression clase(QStringLiteral("(?<![<\\w])(?:QRegularExpression(?![\\w:])|QRegExp\\b|std::w?regex\\b|boost::regex\\b)"));
    int n = 0;
    for (auto it = clase.globalMatch(fuente); it.hasNext(); it.next()) ++n;
    return n;
}

TEST(TextoDeAfuera, CadaPatronDelCodigoEstaEnUnaTabla) {
    const QString raiz = QStringLiteral(BRISOLVEK_FUENTES);
    std::map<QString, int> declarados;
    std::map<QString, std::vector<QString>> funciones;
    for (const FuncionDeAfuera& f : funciones_de_afuera()) {
        declarados[QString::fromUtf8(f.archivo)] += f.patrones;
        funciones[QString::fromUtf8(f.archivo)].push_back(QString::fromUtf8(f.funcion));
    }
    for (const PatronPropio& p : patrones_propios()) {
        declarados[QString::fromUtf8(p.archivo)] += p.patrones;
        funciones[QString::fromUtf8(p.archivo)].push_back(QString::fromUtf8(p.funcion));
    }
    std::map<QString, int> hallados;
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    int archivos = 0;
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        const QString fuente = QString::fromUtf8(f.readAll());
        ++archivos;
        const QString relativa = QDir(raiz).relativeFilePath(ruta);
        if (const int n = patrones_en(fuente); n > 0) hallados[relativa] = n;
        // A function renamed or moved takes its row along.
        if (const auto fs = funciones.find(relativa); fs != funciones.end()) {
            for (const QString& nombre : fs->second) {
                EXPECT_TRUE(fuente.contains(nombre.section(QStringLiteral("::"), -1)))
                    << relativa.toStdString() << " ya no tiene " << nombre.toStdString();
            }
        }
    }
    ASSERT_GT(archivos, 100) << "no se encontró el código en " << raiz.toStdString();
    for (const auto& [archivo, n] : hallados) {
        EXPECT_EQ(n, declarados.count(archivo) ? declarados.at(archivo) : 0)
            << archivo.toStdString() << " arma " << n
            << " patrones: cada uno va en la tabla de texto de afuera (con sus formas) o en la de texto propio (con su porqué)";
    }
    for (const auto& [archivo, n] : declarados) {
        if (n > 0) {
            EXPECT_TRUE(hallados.count(archivo)) << archivo.toStdString() << " ya no arma patrones";
        }
    }
}

}  // namespace
