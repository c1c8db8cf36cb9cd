// The invoice-completed dialog's rules without windows (QR text, certificate warning, field
// checks, WhatsApp prefix, the buttons' choices) and what a finished sale does with the
// facsimile afterwards: shown, kept, or uploaded and its link sent.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "carts/carritos_prueba.h"
#include "core/errores.h"
#include "core/servicios_afip.h"
#include "invoicing/factura_completada.h"
#include "invoicing/servicios_fiscales.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/ventas_guardadas_prueba.h"

using CarritosPrueba::t;
using namespace Facturacion;

namespace {

// Puts the fiscal points back when the test ends.
struct PuntosFiscales {
    // Copied when the object is created, so it must be declared before a test replaces any
    // function. The functions are shared, and a replacement would otherwise carry over into later
    // tests.
    Servicios_Fiscales previos = servicios_fiscales();
    ~PuntosFiscales() { servicios_fiscales() = previos; }
};

}  // namespace

TEST(FacturaCompletadaReglas, TextoQrDeLaPaginaConLosDatosEnBase64) {
    PuntosFiscales puntos;
    ClienteWebPrueba web;
    Servicios_Fiscales& s = servicios_fiscales();
    QString pedido;
    // Stands in for the stored invoices: it notes the CAE it was asked for, and "0" plays the one
    // that is not stored.
    s.armar_QR_AFIP = [&pedido](const QString& cae) {
        pedido = cae;
        if (cae == QLatin1String("0")) throw ErrorBrisolvek(5, t("No hay factura con ese CAE"));
        return t("{\"ver\":1,\"codAut\":") + cae + t("}");
    };
    // The encoder is one of the replaceable functions too, so the text is built from two calls:
    // the JSON first, then its Base64.
    s.encode_base64 = [](const QString& texto) { return QString::fromLatin1(texto.toLatin1().toBase64()); };
    const QString texto = texto_qr_factura(t("71234567890123"));
    EXPECT_EQ(pedido, t("71234567890123"));
    // The part after p= is {"ver":1,"codAut":71234567890123} in Base64: 33 bytes give 44
    // characters, with no padding at the end.
    EXPECT_EQ(texto, t("https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImNvZEF1dCI6NzEyMzQ1Njc4OTAxMjN9"));
    // No stored invoice with that CAE: no text, and the reason in the log.
    EXPECT_EQ(texto_qr_factura(t("0")), QString());
    EXPECT_TRUE(web.log().contains(t("No hay factura con ese CAE")));
    // Without electronic invoicing wired there is nothing to build.
    s.armar_QR_AFIP = nullptr;
    // The encoder is still set; the missing JSON builder alone is enough for an empty text.
    EXPECT_EQ(texto_qr_factura(t("71234567890123")), QString());
}

// The dialog names the voucher of the CAE: a credit note as the note it is, with its own
// letter, point of sale and number; an invoice, or a CAE not stored, as the invoice.
TEST(FacturaCompletadaReglas, ElTextoNombraLaNotaDeCreditoComoNota) {
    ClienteWebPrueba web(3000, std::make_unique<BasesDemo>());
    const struct {
        const char* tipo;
        const char* letra;
        const char* cae;
        const char* numero;
    } guardados[] = {{"Factura", "A", "75000000000001", "12"}, {"Nota de Crédito", "A", "75000000000002", "7"}};
    // Both vouchers are saved with the same letter and point of sale, so the CAE is what tells
    // them apart.
    for (const auto& g : guardados) {
        VentasGuardadasPrueba::Cabecera c;
        c.tipo = QString::fromUtf8(g.tipo);
        c.letra = QString::fromLatin1(g.letra);
        c.FE_CAE_numero = QString::fromLatin1(g.cae);
        // The voucher number in the text comes from this field.
        c.FE_CAE_ID = QString::fromLatin1(g.numero);
        c.Puntoventa = t("1");
        VentasGuardadasPrueba::guardar(c);
    }
    // For the note, point of sale 1 is padded to five digits and number 7 to eight, giving
    // 00001-00000007. The invoice's text leaves out its number 12, and the third CAE, which was
    // not saved, reads the same way.
    const struct {
        const char* cae;
        const char* texto;
    } casos[] = {
        {"75000000000001", "Factura generada en AFIP con CAE 75000000000001"},
        {"75000000000002", "Nota de crédito A 00001-00000007 generada en AFIP con CAE 75000000000002"},
        {"75000000000009", "Factura generada en AFIP con CAE 75000000000009"},
    };
    for (const auto& c : casos) EXPECT_EQ(texto_comprobante_generado(QString::fromLatin1(c.cae)), QString::fromUtf8(c.texto));
}

// The word False, in any mix of capitals, brings the warning; an empty setting or "no" does not.
// The date is shown as it is stored, so an empty one leaves "(Ultimo vencimiento )".
TEST(FacturaCompletadaReglas, AvisoDelCertificadoSegunElAjuste) {
    const struct {
        const char* vence;
        const char* fecha;
        const char* esperado;  // nullptr: no warning
    } casos[] = {
        {"False", "15/04/2025", "(Ultimo vencimiento 15/04/2025)"},
        {"false", "15/04/2025", "(Ultimo vencimiento 15/04/2025)"},
        {"FALSE", "", "(Ultimo vencimiento )"},
        {"True", "15/04/2025", nullptr},
        {"", "15/04/2025", nullptr},
        {"no", "15/04/2025", nullptr},
    };
    for (const auto& c : casos) {
        const QString aviso = aviso_certificado(t(c.vence), t(c.fecha));
        if (!c.esperado) {
            EXPECT_EQ(aviso, QString()) << c.vence;
            continue;
        }
        EXPECT_TRUE(aviso.startsWith(t("Atención, el certificado AFIP vence en menos de 30 días"))) << c.vence;
        EXPECT_TRUE(aviso.contains(t(c.esperado))) << aviso.toStdString();
        // The date must have taken the place of this mark in the text.
        EXPECT_FALSE(aviso.contains(t("%VTO%")));
    }
}

// A number that starts with 54 gains just the plus, and any other gains +54: 1155550000 becomes
// +541155550000, and "5" becomes +545.
TEST(FacturaCompletadaReglas, CamposYPrefijoDeWhatsapp) {
    const struct {
        const char* telefono;
        bool aceptable;
        const char* con_prefijo;
    } telefonos[] = {
        {"541155550000", true, "+541155550000"},
        {"1155550000", true, "+541155550000"},
        {"+541155550000", true, "+54+541155550000"},  // a leading plus passes the test and still gains +54
        {"5", true, "+545"},
        {"11-5555-0000", false, "+5411-5555-0000"},
        {"", true, "+54"},
    };
    for (const auto& c : telefonos) {
        // The two functions are independent: 11-5555-0000 is refused for its dashes and still gets
        // a prefix when asked.
        EXPECT_EQ(telefono_aceptable(t(c.telefono)), c.aceptable) << c.telefono;
        EXPECT_EQ(telefono_con_prefijo(t(c.telefono)), t(c.con_prefijo)) << c.telefono;
    }
    // An empty address passes, as an empty phone does above; the third one fails for want of an @.
    EXPECT_TRUE(email_aceptable(QString()));
    EXPECT_TRUE(email_aceptable(t("juan@example.com")));
    EXPECT_FALSE(email_aceptable(t("juan.example.com")));

    const struct {
        BotonCompletado boton;
        bool facsimil, mail, whatsapp;
    } botones[] = {
        {BotonCompletado::Aceptar, false, false, false},
        {BotonCompletado::Facsimil, true, false, false},
        {BotonCompletado::Mail, false, true, false},
        {BotonCompletado::Whatsapp, false, false, true},
    };
    // A button sets its own choice and no other, and Aceptar sets none, which is the same as a
    // default EleccionCompletado.
    for (const auto& b : botones) {
        const EleccionCompletado e = eleccion_boton(b.boton);
        EXPECT_EQ(e.print_facsimil, b.facsimil);
        EXPECT_EQ(e.sendbymail, b.mail);
        EXPECT_EQ(e.sendbywhatsapp, b.whatsapp);
    }
}

namespace {

// A finished sale's facsimile: the calls of the facsimile maker, each writing its file
// into "Facturas", and the upload answered by the local server.
class EntregaFactura : public ::testing::Test {
protected:
    // The folder must exist before the facsimile maker writes into it.
    EntregaFactura() { QDir(web.carpeta.ruta()).mkpath(t("Facturas")); }
    // Runs the finished sale with a maker that writes a small file in place of a PDF. It receives
    // whether the facsimile is to be opened, and the tests read that back from facsimiles.
    void entregar(const EleccionCompletado& e) {
        entregar_factura(
            e,
            [this](bool abrir) {
                // Added before the name is built, so the list's size is the file's number: F-1 for
                // the first call, F-2 for the second.
                facsimiles << abrir;
                const QString nombre = QStringLiteral("Facturas/F-%1.pdf").arg(facsimiles.size());
                web.carpeta.escribir(nombre, "%PDF");
                // Each one a minute newer than the one before.
                QFile archivo(QDir(web.carpeta.ruta()).filePath(nombre));
                // setFileTime needs an open file, and ReadWrite keeps the content that was just
                // written.
                ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
                // Files made in quick succession could share a time. Setting 9:01, 9:02 and so on
                // makes the newest one certain, which the upload test relies on.
                archivo.setFileTime(QDateTime(QDate(2025, 3, 5), QTime(9, facsimiles.size())), QFileDevice::FileModificationTime);
            },
            t("Obras SA"));
    }

    ClienteWebPrueba web{3000, std::make_unique<BasesDemo>()};
    // One entry for each facsimile made: true when it was to be opened, false when it was only to
    // be kept.
    QList<bool> facsimiles;
};

}  // namespace

TEST_F(EntregaFactura, FacsimilMostradoOGuardadoSinSubir) {
    EleccionCompletado mostrar;
    mostrar.print_facsimil = true;
    entregar(mostrar);
    entregar(EleccionCompletado{});  // accepted or closed: kept, never published
    // Both sales make a facsimile; the choice only decides whether it is opened.
    EXPECT_EQ(facsimiles, (QList<bool>{true, false}));
    EXPECT_TRUE(web.servidor.peticiones().isEmpty());
    EXPECT_TRUE(web.dialogos.llamadas.isEmpty());
}

TEST_F(EntregaFactura, MailYWhatsappSubenElFacsimilYEnvianElEnlace) {
    // The body of the answer is the link that is later sent to the client.
    web.servidor.responder(t("/upload_factura.php"), {200, "https://s.example/f/F-1.pdf", {}, false, false});
    const struct {
        bool mail;
        const char* destino;
    } casos[] = {{true, "obras%40example.com"}, {false, "541155550000"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        // Cleared for each case, so the count of one is this case's own. facsimiles is not cleared
        // and holds both at the end.
        web.dialogos.llamadas.clear();
        EleccionCompletado e;
        e.sendbymail = c.mail;
        e.sendbywhatsapp = !c.mail;
        e.Cliente_mail = t("obras@example.com");
        e.Cliente_Telefono = t("+541155550000");
        entregar(e);
        ASSERT_EQ(web.dialogos.llamadas.size(), 1);
        // Mail and WhatsApp both end in opening an address, which the dialog script records as
        // abrir_documento.
        EXPECT_EQ(web.dialogos.llamadas[0].tipo, t("abrir_documento"));
        EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(t("s.example"))) << web.dialogos.llamadas[0].texto.toStdString();
        // The recipient is part of that address, so the @ of the mail appears as %40.
        EXPECT_TRUE(web.dialogos.llamadas[0].texto.contains(t(c.destino))) << web.dialogos.llamadas[0].texto.toStdString();
    }
    // Sending does not open the facsimile on screen.
    EXPECT_EQ(facsimiles, (QList<bool>{false, false}));
    ASSERT_EQ(web.servidor.peticiones().size(), 2);
    // The newest facsimile is the one uploaded.
    EXPECT_TRUE(web.log().contains(t("El archivo a cargar en el sitio es: F-2.pdf")));
}

// With a 500 answer the facsimile has been made, but the user is told that nothing was sent and no
// address is opened.
TEST_F(EntregaFactura, SubidaFallidaNoEnviaNada) {
    web.servidor.responder(t("/upload_factura.php"), {500, "ERROR", {}, false, false});
    EleccionCompletado e;
    e.sendbymail = true;
    e.Cliente_mail = t("obras@example.com");
    entregar(e);
    ASSERT_EQ(web.dialogos.llamadas.size(), 1);
    EXPECT_EQ(web.dialogos.llamadas[0].tipo, t("mensaje"));
    EXPECT_EQ(web.dialogos.llamadas[0].titulo, t("Información no enviada"));
    // The log line about the link is written here too, with the answer's body in it. The missing
    // mail line below is what shows that the sending stopped.
    EXPECT_TRUE(web.log().contains(t("se cargo la factura al sitio en el link: ERROR")));
    EXPECT_FALSE(web.log().contains(t("pidieron mandar por mail la factura.")));
}
