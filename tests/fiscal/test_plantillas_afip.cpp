// The default request templates: their exact lines, that they are well-formed requests
// the transport accepts, and that the start-up list writes only the missing ones.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QXmlStreamReader>

#include "core/soap.h"
#include "fiscal/plantillas_afip.h"
#include "support/carpeta_temporal.h"

using namespace General_Functions;

namespace {

// Splitting on CR LF keeps the empty parts, so a text ending in two CR LF yields two empty strings
// after its last line: "a", CR LF, "b", CR LF, CR LF gives four parts. A bare LF would stay inside
// a part instead of separating two.
QStringList lineas(const QString& texto) { return texto.split(QStringLiteral("\r\n")); }

// The text is taken by value because the removal below edits it. Only a placeholder that fills its
// line goes, such as %IVA21%; one inside an element, such as <Token>%TOKEN%</Token>, stays and is
// read as plain character data.
bool xml_bien_formado(QString texto) {
    // Placeholders standing alone on a line are not XML yet.
    texto.remove(QRegularExpression(QStringLiteral("^\\s*%[A-Z0-9_]+%\\s*$"), QRegularExpression::MultilineOption));
    // atEnd() also turns true on an error, so the loop stops at the first malformed spot or when
    // the text ends with elements still open. Only hasError() tells those endings from a complete
    // read.
    QXmlStreamReader lector(texto);
    while (!lector.atEnd()) lector.readNext();
    return !lector.hasError();
}

TEST(PlantillasAfip, Forma) {
    // The line counts leave out the two empty parts that the closing CR LF pair produces. The
    // ticket request is the one case with soap false, since its root is loginTicketRequest and not
    // an envelope.
    const struct {
        const char* nombre;
        QString texto;
        int lineas;
        bool soap;
        QStringList unicas;  // texts that stand exactly once
    } casos[] = {
        {"wefe_dummy.xml", texto_wefe_dummy_xml(), 8, true, {QStringLiteral("<ar:FEDummy/>")}},
        {"wsfe_cae_fact_request.xml", texto_wsfe_cae_fact_request_xml(), 15, true,
         {QStringLiteral("%TOKEN%"), QStringLiteral("%SIGN%"), QStringLiteral("%CUIT%")}},
        {"wsaa_cae.xml", texto_wsaa_cae_xml(), 47, true,
         {QStringLiteral("%TOKEN%"), QStringLiteral("%SIGN%"), QStringLiteral("%TIPOYNUMERODEDOCUMENTODELCOMPRADOR%"),
          QStringLiteral("<Iva>"), QStringLiteral("</Iva>"), QStringLiteral("</MonCotiz>"), QStringLiteral("%CONDICIONIVARECEPTOR%")}},
        {"wsaa_token.xml", texto_wsaa_token_xml(QStringLiteral("wsfe")), 8, false, {QStringLiteral("<service>wsfe</service>")}},
    };
    for (const auto& c : casos) {
        // An 8-line template splits into 10 parts, with parts 8 and 9 empty. The size must be an
        // ASSERT: the indexing that follows would run past the list if a template came out
        // shorter.
        const QStringList l = lineas(c.texto);
        // The lines, each ended by CR LF, then one more CR LF.
        ASSERT_EQ(l.size(), c.lineas + 2) << c.nombre;
        EXPECT_TRUE(l[c.lineas].isEmpty() && l[c.lineas + 1].isEmpty()) << c.nombre;
        // Each CR LF holds one LF, so equal counts mean that no line ends in a bare LF.
        EXPECT_EQ(c.texto.count(QLatin1Char('\n')), c.texto.count(QStringLiteral("\r\n"))) << c.nombre;
        EXPECT_EQ(Internet_functions::es_sobre_soap(c.texto), c.soap) << c.nombre;
        EXPECT_TRUE(xml_bien_formado(c.texto)) << c.nombre;
        // A placeholder standing twice, or a tag repeated, fails here even when the XML is well
        // formed. "<Iva>" does not count "</Iva>", because the slash breaks the match.
        for (const QString& u : c.unicas) EXPECT_EQ(c.texto.count(u), 1) << c.nombre << " " << u.toStdString();
        // Pure ASCII gives the same bytes in UTF-8 and Latin-1, so the template reads the same
        // whichever of the two a reader assumes.
        for (const QChar ch : c.texto) EXPECT_LT(ch.unicode(), 128) << c.nombre;
    }
}

// Indexes count from 0, so cae[46] is the last of that template's 47 lines. Inserting or dropping
// a line shifts every index after it, and the counts in the test above change too.
TEST(PlantillasAfip, LineasExactas) {
    const QStringList dummy = lineas(texto_wefe_dummy_xml());
    EXPECT_EQ(dummy[1], QStringLiteral("<soapenv:Envelope"));
    EXPECT_EQ(dummy[2], QStringLiteral(" xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                       "xmlns:ar=\"http://ar.gov.afip.dif.FEV1/\">"));
    const QStringList cae = lineas(texto_wsaa_cae_xml());
    EXPECT_EQ(cae[1], QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                                     "xmlns=\"http://ar.gov.afip.dif.FEV1/\">"));
    EXPECT_EQ(cae[2], QStringLiteral("   <soap:Header/>"));
    // This line opens a comment that it does not close, so the lines after it are commented out as
    // well, up to the closing mark. The leading spaces are part of the comparison.
    EXPECT_EQ(cae[19], QStringLiteral("                       <!--DocTipo>int</DocTipo>"));
    EXPECT_EQ(cae[33], QStringLiteral("                       <!---FchVtoPago>%FECHA_EMISION%</FchVtoPago-->"));
    // The receiver's VAT condition in the schema's place: right after the exchange rate.
    EXPECT_EQ(cae[35], QStringLiteral("                       <MonCotiz>1</MonCotiz>"));
    EXPECT_EQ(cae[36], QStringLiteral("                       <CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>"));
    EXPECT_EQ(cae[38], QStringLiteral("                           %IVA21%"));
    EXPECT_EQ(cae[46], QStringLiteral("</soap:Envelope>"));
    EXPECT_EQ(lineas(texto_wsfe_cae_fact_request_xml())[6], QStringLiteral("              <Token>%TOKEN%</Token>"));
    // The service name is an argument of the template: here it is the taxpayer register's, while
    // the test above passes "wsfe". Only the service line is expected to carry it.
    const QStringList token = lineas(texto_wsaa_token_xml(QStringLiteral("ws_sr_padron_a13")));
    EXPECT_EQ(token[0], QStringLiteral("<loginTicketRequest>"));
    EXPECT_EQ(token[3], QStringLiteral("    <generationTime>%GENERATION%</generationTime>"));
    EXPECT_EQ(token[6], QStringLiteral("  <service>ws_sr_padron_a13</service>"));
}

TEST(PlantillasAfip, EscritoresEscribenYRegistran) {
    CarpetaTemporal carpeta;
    // The writers take no path, so they must write into the folder that carpeta reads from. That
    // object has to be alive before the first of them is called.
    const struct {
        void (*escritor)();
        const char* nombre;
    } casos[] = {
        {crear_wefe_dummy_xml, "wefe_dummy.xml"},
        {crear_wsaa_cae_xml, "wsaa_cae.xml"},
        {crear_wsfe_cae_fact_request_xml, "wsfe_cae_fact_request.xml"},
        {crear_wsaa_token_xml, "wsaa_token.xml"},
        {crear_wsaa_token_pers_xml, "wsaa_token_pers.xml"},
    };
    for (const auto& c : casos) {
        // Old content is put in place first, so the checks prove a replacement: a writer that
        // skipped an existing file, or appended to it, would leave "viejo" at the start.
        carpeta.escribir(QString::fromLatin1(c.nombre), "viejo");
        c.escritor();  // writes over whatever is there
        const QByteArray escrito = carpeta.leer(QString::fromLatin1(c.nombre));
        EXPECT_TRUE(escrito.endsWith("\r\n\r\n")) << c.nombre;
        EXPECT_FALSE(escrito.startsWith("viejo")) << c.nombre;
        // Its owner's alone, as the rest of the working folder.
        EXPECT_EQ(QFile::permissions(carpeta.archivo(QString::fromLatin1(c.nombre))) &
                      (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions())
            << c.nombre;
        EXPECT_TRUE(QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log")))
                        .contains(QStringLiteral("Archivo ") + QString::fromLatin1(c.nombre) +
                                  QStringLiteral(" no encontrado;; se creo uno nuevo.")));
    }
    // The file is still there from the last case of the loop. It is the register's ticket request,
    // so it must name that service.
    EXPECT_TRUE(carpeta.leer(QStringLiteral("wsaa_token_pers.xml")).contains("<service>ws_sr_padron_a13</service>"));
}

}  // namespace
