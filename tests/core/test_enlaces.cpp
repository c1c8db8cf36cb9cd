// Percent-encoding, HTML entities and the share links of an invoice facsimile.
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "core/enlaces.h"
#include "core/entidades_html.h"
#include "support/base_listas_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

using namespace General_Functions;
using namespace Internet_functions;

namespace {

// Characters Windows-1252 can hold are escaped as their single byte in that set, so € gives %80
// and not its three UTF-8 bytes; one it lacks, such as 中, becomes a question mark, %3F. The
// letters áéíóúñÑ pass unescaped, while É and Ü do not. The marks that build a link (: / . ? = &)
// also pass, so a whole address keeps its shape, but a value holding & or = needs more than this
// function.
TEST(CodificarUrl, CaracteresConservadosYEscapesWindows1252) {
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"\r\n", "%0D%0A"},
        {"1+1", "1%2B1"},
        {"50%", "50%25"},
        {"É", "%C9"},
        {"áéíóúñÑ", "áéíóúñÑ"},
        {"Ü", "%DC"},
        {"€", "%80"},
        {"中", "%3F"},
        {"#@,;\"'", "%23%40%2C%3B%22%27"},
        {"https://x.com/a.php?b=1&c=(d){e}~$_-", "https://x.com/a.php?b=1&c=(d){e}~$_-"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(codificar_url(t(texto)), t(esperado)) << texto;
}

// Only characters from U+00A1 to U+00FF, less the soft hyphen, turn into entities. The markup
// characters & < > pass as they are, so the result still reads as HTML wherever the text holds
// tags.
TEST(EntidadesHtml, Codificar) {
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"Peña", "Pe&ntilde;a"},
        {"½ kg", "&frac12; kg"},
        {"ÉéÁá", "&Eacute;&eacute;&Aacute;&aacute;"},
        {"A–B", "A–B"},                     // en dash: outside Latin-1
        {"Pérez & <Cía>", "P&eacute;rez & <C&iacute;a>"},
        {"\u00a0\u00ad", "\u00a0\u00ad"},   // no-break space and soft hyphen stay
        {"¡¿ÿ×÷", "&iexcl;&iquest;&yuml;&times;&divide;"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(html_entities_encode(t(texto)), t(esperado)) << texto;
}

// &amp; is resolved along with the names: &amp;eacute; becomes &eacute; and then é in one call.
// Numeric entities, &lt; and &nbsp; are left as written.
TEST(EntidadesHtml, Decodificar) {
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"PEREZ &amp; CIA", "PEREZ & CIA"},
        {"&Aacute;&aacute;", "Áá"},
        {"&amp;eacute;", "é"},
        {"&EACUTE;", "&EACUTE;"},           // names with case
        {"&lt;&nbsp;&#233;", "&lt;&nbsp;&#233;"},
        {"SANTA F&Eacute;", "SANTA FÉ"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(html_entities_decode(t(texto)), t(esperado)) << texto;
}

TEST(EntidadesHtml, IdaYVueltaDeTodoElConjunto) {
    QString latin1;
    for (char16_t u = 0xA1; u <= 0xFF; ++u)
        if (u != 0xAD) latin1 += QChar(u);
    const QString codificado = html_entities_encode(latin1);
    // U+00A1 to U+00FF is 95 characters, 94 without the soft hyphen, and each entity brings one &.
    // The count catches a character left unencoded, which the round trip below would let through.
    EXPECT_EQ(codificado.count(QLatin1Char('&')), 94);
    EXPECT_EQ(html_entities_decode(codificado), latin1);
}

TEST(MensajeFactura, LineasDelMensaje) {
    const QString mensaje = mensaje_factura(QStringLiteral("https://f.example/x?id=7&k=2"), QStringLiteral("Pérez"),
                                            QStringLiteral("Ferretería Sol"), MedioEnvio::Correo);
    const QStringList lineas = mensaje.split(QStringLiteral("\r\n"));
    // Stops the test here if the count is off, since the fixed indexes below would run past the
    // end of the list.
    ASSERT_EQ(lineas.size(), 11);
    EXPECT_EQ(lineas[0], QStringLiteral("Estimados Pérez,"));
    EXPECT_EQ(lineas[4], QStringLiteral("https://f.example/x?id=7&k=2"));
    EXPECT_EQ(lineas[6], QStringLiteral("La imagen permanecerá disponible por 30 días. "));
    EXPECT_EQ(lineas[7], QStringLiteral("Correo electrónico generado automáticamente por Brisolvek."));
    EXPECT_EQ(lineas[10], QStringLiteral("Atte. Ferretería Sol"));
    // The line at index 7 is the one that names the medium; empty values keep its position.
    EXPECT_EQ(mensaje_factura({}, {}, {}, MedioEnvio::Whatsapp).split(QStringLiteral("\r\n"))[7],
              QStringLiteral("Mensaje generado automáticamente por Brisolvek."));
    // A client's or a shop's name with a line break or a tab stays on its line.
    const QStringList hostiles = mensaje_factura(QStringLiteral("l"), QStringLiteral("Pérez\r\nBcc:\tx"), QStringLiteral("Sol\nSA"),
                                                 MedioEnvio::Correo)
                                     .split(QStringLiteral("\r\n"));
    ASSERT_EQ(hostiles.size(), 11);
    // A \r\n pair gives one space, not two.
    EXPECT_EQ(hostiles[0], QStringLiteral("Estimados Pérez Bcc: x,"));
    EXPECT_EQ(hostiles[10], QStringLiteral("Atte. Sol SA"));
}

TEST(EnlaceCorreo, AsuntoSinCodificarYValoresQueNoCambianElEnlace) {
    const QString mensaje = QStringLiteral("ver https://f.example/x?id=7&k=2\r\nfin");
    const QString enlace = enlace_correo(QStringLiteral("ana@correo.com"), QStringLiteral("Mi Negocio"), mensaje);
    EXPECT_TRUE(enlace.startsWith(QStringLiteral("https://mail.google.com/mail/u/0/?view=cm&fs=1&tf=1&to=ana%40correo.com&su=")));
    // Inside a value = and & become %3D and %26, while : / ? stay. Of the subject, only the shop's
    // name is escaped; the fixed words after it keep their spaces.
    EXPECT_TRUE(enlace.contains(QStringLiteral(
        "&su=Mi%20Negocio - Factura electrónica AFIP - POR FAVOR NO RESPONDA A ESTE MENSAJE&body=ver%20https://f.example/x?id%3D7%26k%3D2%0D%0Afin")));
    // The link opens with exactly its own parameters, whatever the values hold.
    const QUrlQuery consulta(QUrl(enlace).query());
    // The six are view, fs, tf, to, su and body. A raw & in the message would add k as a seventh.
    EXPECT_EQ(consulta.queryItems().size(), 6);
    EXPECT_EQ(consulta.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded), QStringLiteral("ana@correo.com"));
}

TEST(EnlaceWhatsapp, TelefonoYTexto) {
    EXPECT_EQ(enlace_whatsapp(QStringLiteral("+54 11 5555-0000"), QStringLiteral("Hola & chau")),
              QStringLiteral("https://api.whatsapp.com/send?phone=%2B54%2011%205555-0000&text=Hola%20%26%20chau"));
    // Without the escapes this phone would bring its own text parameter. An empty message still
    // leaves text= in the link.
    EXPECT_EQ(enlace_whatsapp(QStringLiteral("1&text=otro"), QString()),
              QStringLiteral("https://api.whatsapp.com/send?phone=1%26text%3Dotro&text="));
}

// Runs the sending functions against a scripted dialog object, which records the link they ask to
// open. The shop's name is not an argument of those functions; it comes from the list database.
class EnviarFactura : public ::testing::Test {
protected:
    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    const QString link = QStringLiteral("https://f.example/x?id=7&k=2");

    // The CLIENTE row is the source of the shop's name expected in the subject and in the
    // signature.
    void SetUp() override {
        crear_base_listas({QStringLiteral("CREATE TABLE xls_parametros (clave TEXT, valor TEXT)"),
                           QStringLiteral("INSERT INTO xls_parametros VALUES ('CLIENTE', 'Ferretería Sol')")});
    }

    // Expects exactly one recorded call. ASSERT macros need a void function, so an explicit return
    // keeps first() away from an empty list.
    QString enlace_abierto() const {
        EXPECT_EQ(dialogos.llamadas.size(), 1);
        if (dialogos.llamadas.isEmpty()) return QString();
        EXPECT_EQ(dialogos.llamadas.first().tipo, QStringLiteral("abrir_documento"));
        return dialogos.llamadas.first().texto;
    }
};

TEST_F(EnviarFactura, PorCorreoConElNombreDelComercio) {
    enviar_factura_por_mail(link, QStringLiteral("Pérez"), QStringLiteral("ana@correo.com"));
    const QString enlace = enlace_abierto();
    EXPECT_TRUE(enlace.contains(QStringLiteral("&su=Ferretería%20Sol - Factura electrónica AFIP"))) << enlace.toStdString();
    EXPECT_TRUE(enlace.contains(QStringLiteral("&body=Estimados%20Pérez%2C%0D%0A"))) << enlace.toStdString();
    // The signature closes the message, and body is the last parameter, so the link ends with the
    // shop's name.
    EXPECT_TRUE(enlace.endsWith(QStringLiteral("%0D%0AAtte.%20Ferretería%20Sol"))) << enlace.toStdString();
}

TEST_F(EnviarFactura, PorWhatsapp) {
    dialogos.abrir_resultado = false;  // a page that cannot be opened is not reported
    enviar_factura_por_whatsapp(link, QStringLiteral("Pérez"), QStringLiteral("1155550000"));
    // The expected link is built with the same functions tested above, so this checks what is
    // passed to them: phone, client, shop name and medium. The single call enlace_abierto demands
    // also holds when opening fails.
    EXPECT_EQ(enlace_abierto(),
              enlace_whatsapp(QStringLiteral("1155550000"),
                              mensaje_factura(link, QStringLiteral("Pérez"), QStringLiteral("Ferretería Sol"), MedioEnvio::Whatsapp)));
}

}  // namespace
