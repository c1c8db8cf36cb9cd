// An electronic sale from the opening to the CAE, against the fake tax-authority server:
// the request prepared for each voucher and buyer, the number that follows the last one,
// the amounts as the service checks them, and each form of its answer.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/errores.h"
#include "core/ini.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/factura_electronica_venta.h"
#include "fiscal/plantillas_afip.h"
#include "fiscal/solicitud_cae.h"
#include "invoicing/letra_totales.h"
#include "support/certificados_prueba.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

#include <QRegularExpression>
#include <functional>
#include <limits>
#include <optional>

#include "core/internet.h"
#include "fiscal/codigos_afip.h"
#include "fiscal/comprobante_afip.h"
#include "support/ayudas_prueba.h"

namespace CF = Configuracion_Fiscal;
namespace FE = Factura_Electronica;
using Forma = ServidorAfipPrueba::GuionWsfe::Forma;

namespace {

// The full wording of the seller's condition as the configuration stores it. Only its first letter
// goes to `abrir` as the seller, so the shorter spellings in the amounts table must give the same
// voucher as this one.
const QString kMonotributo = QStringLiteral("M - RESPONSABLE MONOTRIBUTO");

// A shop set up for electronic invoicing with a valid ticket the fake server issued.
struct TiendaElectronica {
    // Members are built in this order and destroyed in reverse, so the web client and the fake
    // server are both in place when the constructor body writes the configuration, and the server
    // goes away before the client does.
    ClienteWebPrueba web;
    ServidorAfipPrueba afip;
    QTemporaryDir claves;

    // Leaves a registered shop at point of sale 3 with its request templates written and a ticket
    // already issued, but no certificate. A test can open a sale at once; one that needs a new
    // login must also call `con_certificado`. The ticket comes after the CUIT is stored, so a test
    // that changes the CUIT or the environment afterwards starts with a ticket issued for the
    // earlier setting.
    TiendaElectronica() {
        General_Functions::crear_wsaa_cae_xml();
        General_Functions::crear_wsfe_cae_fact_request_xml();
        CF::grabar(CF::kCuit, QStringLiteral("20-12345678-6"));
        CF::grabar(CF::kPuntoDeVenta, QStringLiteral("3"));
        CF::grabar(CF::kTipoIva, QStringLiteral("I - RESPONSABLE INSCRIPTO"));
        afip.emitir_ticket();
    }
    // The shop's certificate and key, so that it can log in.
    void con_certificado() {
        // Adds what a login needs beyond the stored ticket: the login template, and the
        // certificate and key as files whose paths go into the configuration. Tests that leave
        // this out can only work with the ticket from the constructor, and
        // `SinTicketNoSeLlamaAlServicio` relies on that to make the login fail.
        General_Functions::crear_wsaa_token_xml();
        // Writes into the temporary folder and returns the full path, which is what the
        // configuration keeps. The file is closed when the lambda ends, so its bytes are on disk
        // before the path is stored and before any login reads it.
        const auto escribir = [&](const QString& nombre, const QByteArray& datos) {
            QFile f(claves.filePath(nombre));
            f.open(QIODevice::WriteOnly);
            f.write(datos);
            return f.fileName();
        };
        // Certificate and key are both made with index 0 so that they form a pair. A test that
        // later writes another certificate with the same index can leave the key file as it is.
        CF::grabar(CF::kCertificado, escribir(QStringLiteral("comercio.crt"), CertificadosPrueba::certificado(0, -86400, 365 * 86400LL)));
        CF::grabar(CF::kLlave, escribir(QStringLiteral("comercio.key"), CertificadosPrueba::llave(0)));
    }
    QString log() const { return web.log(); }
    // The texts of the message boxes shown so far, oldest first. Tests count them as well as read
    // them, because a failure must be told to the clerk once and not again by the close.
    QStringList cajas() const { return web.dialogos.mensajes(); }
    // The request being prepared, read from the shared printer state and not from the server.
    // Between open and close it still holds the amount placeholders; to see what really travelled
    // use `enviado` or `valor`.
    QString pedido() const { return Impresora_Fiscal::estado().FE_CAE_request; }
    // What the last WSFEv1 call of an operation sent.
    QString enviado(const QString& operacion) const {
        // Walks backwards so that the newest call wins when an operation was sent more than once.
        // The index is signed: with no calls it starts at -1 and the loop body does not run.
        for (qsizetype i = afip.llamadasWsfe.size() - 1; i >= 0; --i)
            if (afip.llamadasWsfe.at(i).operacion == operacion) return afip.llamadasWsfe.at(i).cuerpo;
        // An operation that was not sent gives an empty text, so a value looked up in it comes out
        // empty and the comparison in the test fails instead of the test crashing.
        return QString();
    }
    // A value of what was sent, outside the template's comments.
    QString valor(const QString& tag, const QString& operacion = QStringLiteral("FECAESolicitar")) const {
        // The lazy `.*?` ends each match at its own closing mark; a greedy one would swallow all
        // the elements between the first comment and the last. The dot has to match line breaks
        // because a comment may span several lines.
        static const QRegularExpression comentario(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
        // `enviado` returns a copy, so removing the comments here leaves the recorded call as it
        // was sent. Without the removal a tag quoted inside a comment could be read in place of
        // the real element.
        return Internet_functions::leer_tag_xml(tag, enviado(operacion).remove(comentario));
    }
};

// The buyer's block as it must appear in the request, down to the indentation and the CR LF
// between its two lines. `bloque("99", "0")` is the expected text for a consumer who gave no
// number.
QString bloque(const QString& tipo, const QString& numero) {
    return QString(15, QLatin1Char(' ')) + QStringLiteral("<DocTipo>") + tipo + QStringLiteral("</DocTipo>") + kCrLf +
           QString(15, QLatin1Char(' ')) + QStringLiteral("<DocNro>") + numero + QStringLiteral("</DocNro>");
}

// Opens a sale with a fixed name and address, so a test states only what decides the voucher:
// letter, document, the two VAT conditions and whether it is a credit note. It works on the shared
// state and configuration, so a `TiendaElectronica` must be alive. False means the sale was not
// opened; a missing template comes out as an exception instead.
bool abrir(const QString& letra, const QString& tipo_doc, const QString& numero, const QString& comprador, const QString& vendedor,
           bool credito = false) {
    return FE::FE_open_CAE_request(letra, QStringLiteral("Juan Pérez"), QStringLiteral("Mitre 10"), tipo_doc, numero, comprador, vendedor,
                                   credito);
}

}  // namespace

// Goes through `abrir` alone: the first part checks the voucher code and buyer block written into
// the request, the second the refusal of a registered buyer without a number. For instance letter
// A gives code 1 as an invoice and 3 as a credit note, B gives 6 and 8, and the class C vouchers
// 11 and 13.
TEST(PedidoCae, TipoDeComprobanteYBloqueDelComprador) {
    const struct {
        const char* letra;
        const char* tipo_doc;
        const char* numero;
        const char* comprador;
        const char* vendedor;
        bool credito;
        const char* cbte_tipo;
        // Inside the struct this name hides the helper function of the same name. The rows below
        // are outside the struct's scope, so `bloque(...)` there still calls the function.
        QString bloque;
    } casos[] = {
        {"A", "CUIT", "30-71234567-1", "I", "I", false, "1", bloque("80", "30712345671")},
        {"B", "DNI", "28123456", "F", "I", false, "6", bloque("96", "28123456")},
        // A buyer without number is the unidentified consumer: 99 and 0.
        {"B", "DNI", "0", "F", "I", false, "6", bloque("99", "0")},
        {"C", "DNI", "28123456", "F", "M", false, "11", bloque("96", "28123456")},
        {"C", "DNI", "", "F", "M", false, "11", bloque("99", "0")},
        {"M", "CUIT", "0", "F", "M", false, "11", bloque("99", "0")},
        {"A", "CUIT", "30712345671", "I", "I", true, "3", bloque("80", "30712345671")},
        {"B", "PASAPORTE", "AB123", "F", "I", true, "8", bloque("80", "AB123")},
        {"X", "DNI", "28123456", "F", "M", true, "13", bloque("96", "28123456")},
    };
    for (const auto& c : casos) {
        // A new shop for each row, since the recorded calls, the boxes and the log pile up in it.
        // With one shared shop the empty box list checked at the end would speak of the earlier
        // rows too.
        TiendaElectronica t;
        SCOPED_TRACE(std::string(c.letra) + " " + c.numero + " " + c.comprador);
        ASSERT_TRUE(abrir(QString::fromLatin1(c.letra), QString::fromLatin1(c.tipo_doc), QString::fromLatin1(c.numero),
                          QString::fromLatin1(c.comprador), QString::fromLatin1(c.vendedor), c.credito));
        const QString pedido = t.pedido();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<CbteTipo>") + QString::fromLatin1(c.cbte_tipo) + QStringLiteral("</CbteTipo>")));
        // The template's own 23 blanks stand before the placeholder and the block brings 15 more,
        // so the `DocTipo` line begins after 38 blanks while `DocNro` begins after 15. The check
        // covers the line break after the block as well, so nothing else may share its last line.
        EXPECT_TRUE(pedido.contains(QString(23, QLatin1Char(' ')) + c.bloque + kCrLf)) << pedido.toStdString();
        // The question for the last number must carry the same voucher type and point of sale as
        // the request, because the numbers run separately for each pair. Asking with another type
        // would give a next number from the wrong series.
        EXPECT_EQ(t.valor(QStringLiteral("CbteTipo"), QStringLiteral("FECompUltimoAutorizado")), QString::fromLatin1(c.cbte_tipo));
        EXPECT_EQ(t.valor(QStringLiteral("PtoVta"), QStringLiteral("FECompUltimoAutorizado")), QStringLiteral("3"));
        // The configuration holds the CUIT with hyphens, 20-12345678-6; the service is sent the
        // eleven digits alone.
        EXPECT_EQ(t.valor(QStringLiteral("Cuit"), QStringLiteral("FECompUltimoAutorizado")), QStringLiteral("20123456786"));
        EXPECT_TRUE(t.cajas().isEmpty());
    }
    // A registered shop invoicing a registered buyer without a number: the box, and nothing is
    // asked of the service (it cannot read an empty DocNro); the close sends nothing either.
    for (const char* comprador : {"I", "E"})
        for (const char* numero : {"", "0"}) {
            SCOPED_TRACE(std::string(comprador) + " '" + numero + "'");
            // The refusal is checked for an empty number and for "0", which both mean that the
            // buyer has none. For a final consumer the same values are accepted and become 99 and
            // 0, so it is the buyer's condition that makes the difference.
            TiendaElectronica t;
            EXPECT_FALSE(abrir(QStringLiteral("A"), QStringLiteral("CUIT"), QString::fromLatin1(numero), QString::fromLatin1(comprador),
                               QStringLiteral("I")));
            ASSERT_EQ(t.cajas().size(), 1);
            EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Error en los datos"));
            EXPECT_TRUE(t.cajas().first().startsWith(QStringLiteral("El Tipo de factura 'A' necesita obligatoriamente un CUIT")));
            EXPECT_TRUE(t.log().contains(QStringLiteral("FE_open_CAE_request: El Tipo de factura 'A' necesita")));
            // The sale goes on as if the failed open had been ignored. The close must then return
            // false by itself, without a second box, which the count of one after it proves.
            FE::FE_sumar_item(1, 121, 21);
            EXPECT_FALSE(FE::FE_cerrar_comprobante());
            EXPECT_EQ(t.cajas().size(), 1);
            // Not even the last number was asked for: the data are checked before the first call,
            // so a sale that cannot be issued leaves no trace at the service.
            EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
            EXPECT_TRUE(t.afip.logins.isEmpty());
        }
}

// Checks the state between open and close. Everything known at the opening is already in the
// request: number, date, ticket and CUIT. The amounts are not, since no item has been added yet.
TEST(PedidoCae, LlenaLaPlantillaYDejaLosImportesParaElCierre) {
    TiendaElectronica t;
    // The server keeps its last numbers by point of sale and voucher type; "3" and "6" are this
    // shop's class B invoices. With 57 there, the sale must take 58.
    t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("6"))] = 57;
    Impresora_Fiscal::estado().FE_CAE = QStringLiteral("71111111111111");  // left by an earlier sale
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("28123456"), QStringLiteral("F"), QStringLiteral("I")));
    const Impresora_Fiscal::Estado& e = Impresora_Fiscal::estado();
    EXPECT_EQ(e.FE_numero_comprobante, 58);
    // The opening clears the CAE of the earlier sale. If it stayed, a sale that failed later could
    // be handed out with an authorisation that belongs to another voucher.
    EXPECT_TRUE(e.FE_CAE.isEmpty());
    const QString pedido = t.pedido();
    // The number goes in twice because the request names a range, from one voucher to another, and
    // a single voucher is both its first and its last.
    EXPECT_EQ(pedido.count(QStringLiteral(">58</Cbte")), 2);
    EXPECT_TRUE(pedido.contains(QStringLiteral("<CbteFch>") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("</CbteFch>")));
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Token>") + CF::leer(CF::kToken) + QStringLiteral("</Token>")));
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Cuit>20123456786</Cuit>")));
    // These placeholders must outlive the opening, because the close finds the places for the
    // amounts by them. A change that filled them early, with zeros for example, would leave the
    // close nothing to replace.
    for (const char* resta : {"%IMPORTE_TOTAL%", "%IMPORTE_NETO%", "%IMPORTE_IVA%", "%IVA21%", "%IVA105%"})
        EXPECT_TRUE(pedido.contains(QString::fromLatin1(resta))) << resta;
    EXPECT_FALSE(pedido.contains(QStringLiteral("%NUMERO_COMPROBANTE%")));
    EXPECT_FALSE(pedido.contains(QStringLiteral("%TOKEN%")));
    const QString log = t.log();
    // The fixture sets no operating mode, so this line also fixes the default: without a setting,
    // requests go to the testing environment and not to production.
    EXPECT_TRUE(log.contains(QStringLiteral("Se enviará la peticion de CAE al ambiente de HOMOLOGACION")));
    EXPECT_TRUE(log.contains(QStringLiteral("se determino que el codigoTipoDocumento AFIP es: 96.")));
    EXPECT_TRUE(log.contains(QStringLiteral("FE_open_CAE_request: la AFIP respondio con el numero de factura: 57 para el punto de venta: 3 y el "
                                            "tipo de factura: 6")));
}

// The next number is the service's last one plus one, and anything that is not a usable number
// must stop the sale. Each case checks both the stored number, which stays 0, and the single box
// that gives the cause.
TEST(PedidoCae, NumeroPedidoSegunLaRespuesta) {
    {
        TiendaElectronica t;  // the first voucher of that type: the service answers 0
        ASSERT_TRUE(abrir(QStringLiteral("C"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("M")));
        // The service's 0 for a series without vouchers is a good answer and not a missing one: 0
        // + 1 gives voucher number 1.
        EXPECT_EQ(Impresora_Fiscal::estado().FE_numero_comprobante, 1);
    }
    {
        TiendaElectronica t;  // an error block: no number, the placeholder stays
        // The script holds the answers for the coming WSFEv1 calls in order. The opening makes one
        // call, so this entry is the answer to the question for the last number.
        t.afip.guionWsfe = {{Forma::Errores, QStringLiteral("El punto de venta no se encuentra habilitado")}};
        EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        EXPECT_EQ(Impresora_Fiscal::estado().FE_numero_comprobante, 0);
        // The request is already in the state when the number is asked for, so a failure here
        // leaves it there half filled. The stored number 0 and the placeholder are the marks of a
        // request that must not be sent.
        EXPECT_TRUE(t.pedido().contains(QStringLiteral("%NUMERO_COMPROBANTE%")));
        ASSERT_EQ(t.cajas().size(), 1);
        // Compared whole, not by its beginning: the box is the fixed sentence, then the service's
        // code and message, with nothing added after them.
        EXPECT_EQ(t.cajas().first(), QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante. "
                                                    "501: El punto de venta no se encuentra habilitado"));
        EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Error en los datos de la facturación"));
        EXPECT_TRUE(t.log().contains(QStringLiteral("[ERR] - No se pudo recuperar desde los servidores de la AFIP")));
    }
    // Nothing answers, or the answer holds no number, or one with no next: the sale stops with
    // the cause, never a made-up number.
    const struct {
        const char* nombre;
        Forma forma;
        bool sin_red;
        const char* causa;
        // The last number the server will claim to have, or nothing for rows that leave the
        // server's own. The largest `qint64`, 9223372036854775807, has no successor: adding 1
        // would overflow, so it has to be refused before the sum.
        std::optional<qint64> ultimo = std::nullopt;
    } sin_numero[] = {
        // In words: no transport code, no empty quotes.
        {"sin respuesta", Forma::Normal, true, "El servidor de la AFIP rechazó la conexión."},
        {"sin CbteNro", Forma::SinNumero, false, "La respuesta no trae el número del último comprobante."},
        {"el mayor número que hay", Forma::Normal, false, "La respuesta no trae un número de comprobante válido ('9223372036854775807').",
         std::numeric_limits<qint64>::max()},
    };
    // Every row opens the same B sale, so the differences in the box come only from what the
    // service answered or from its silence.
    for (const auto& c : sin_numero) {
        SCOPED_TRACE(c.nombre);
        TiendaElectronica t;
        t.afip.guionWsfe = {{c.forma, {}}};
        if (c.ultimo) t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("6"))] = *c.ultimo;
        // Points the testing service at a local port where nothing listens, so the connection is
        // refused at once and the test waits for no timeout. The scripted answer of this row is
        // then left unused, as no call reaches the server.
        if (c.sin_red) INI_Functions::grabar_parametro_ini(Internet_functions::kClaveUrlWsfeHomologacion, QStringLiteral("https://127.0.0.1:1"));
        EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        EXPECT_EQ(Impresora_Fiscal::estado().FE_numero_comprobante, 0);
        ASSERT_EQ(t.cajas().size(), 1);
        // Only the beginning is compared: the fixed sentence and the cause. Text that follows the
        // cause does not make the test fail.
        EXPECT_TRUE(t.cajas().first().startsWith(QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último "
                                                                "comprobante. ") + QString::fromUtf8(c.causa)))
            << t.cajas().first().toStdString();
        // The close sends nothing.
        FE::FE_sumar_item(1, 121, 21);
        // A failed opening must hold even when the caller goes on adding items and closes. The
        // loop after it looks at every recorded call, because the question for the number may
        // itself have been recorded.
        EXPECT_FALSE(FE::FE_cerrar_comprobante());
        for (const auto& l : t.afip.llamadasWsfe) EXPECT_NE(l.operacion, QStringLiteral("FECAESolicitar"));
    }
}

// The ticket is looked at before anything else is prepared. A failed login therefore leaves the
// request empty, unlike a failure to get the number, which leaves a half filled one.
TEST(PedidoCae, SinTicketNoSeLlamaAlServicio) {
    TiendaElectronica t;
    // An expired ticket and no certificate: the login fails (its own box), nothing is asked of WSFEv1.
    CF::grabar(CF::kExpirationTime, QStringLiteral("2020-01-01T10:00:00.000-03:00"));
    EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
    EXPECT_TRUE(t.pedido().isEmpty());
    EXPECT_TRUE(t.log().contains(QStringLiteral("FE_open_CAE_request: No existe un TRA valido para realizar el pedido de CAE. ")));
}

// The good path of the login: one login, one question for the last number, and the new ticket in
// the request. The second sale shows that the ticket was stored, since it opens without another
// login.
TEST(PedidoCae, SinTicketVigenteSeHaceElLogin) {
    TiendaElectronica t;
    // Both sides have to forget the ticket. The server must expire its own, as its login service
    // issues no second one while the first is in force, and the stored expiry is cleared so that
    // the program looks for a new one.
    t.afip.vencer_tickets();
    CF::grabar(CF::kExpirationTime, QString());
    t.con_certificado();
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    ASSERT_EQ(t.afip.logins.size(), 1);
    ASSERT_EQ(t.afip.llamadasWsfe.size(), 1);
    // The server checked the token and the sign itself, so this proves more than a text
    // comparison: the credentials sent are those it had just issued.
    EXPECT_TRUE(t.afip.llamadasWsfe.first().credencialValida);
    // The requests carry the new ticket, the log never does.
    const QString token = t.afip.logins.first().token;
    EXPECT_TRUE(t.pedido().contains(QStringLiteral("<Token>") + token + QStringLiteral("</Token>")));
    EXPECT_FALSE(t.log().contains(token));
    // Token and sign together are the credential, so neither may be in the log, not only the
    // token.
    EXPECT_FALSE(t.log().contains(t.afip.logins.first().sign));
    // A second sale uses the ticket now stored.
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    EXPECT_EQ(t.afip.logins.size(), 1);
}

// A ticket belongs to the environment, certificate and CUIT it was issued for: after a switch
// it is never sent, and a new one is had from the environment now in force.
TEST(TicketDeAcceso, CambioDeAmbienteCertificadoOCuit) {
    // One shop goes through every switch in turn, so the changes add up: the certificate case runs
    // in production and with the CUIT changed just before it.
    TiendaElectronica t;
    t.con_certificado();
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    EXPECT_TRUE(t.afip.logins.isEmpty());  // the testing environment's own ticket
    // Kept before the switch, because the login in production replaces the stored token and the
    // test could no longer tell which one must not travel.
    const QString homologacion = CF::leer(CF::kToken);

    // Production in the morning: its own login, and the testing ticket never reaches it.
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    // Opening is enough to cause the login, since the question for the last number already needs a
    // ticket. The close that follows must reuse it, which is why one login is expected for the
    // whole sale.
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    FE::FE_sumar_item(1, 100, 21);
    ASSERT_TRUE(FE::FE_cerrar_comprobante()) << t.cajas().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(t.afip.logins.size(), 1);
    // The count of logins alone would not tell where it was made; this shows that the login went
    // to production's server and not to the testing one.
    EXPECT_EQ(t.afip.produccion.peticiones_a(Internet_functions::kRutaWsaa).size(), 1);
    EXPECT_NE(CF::leer(CF::kToken), homologacion);
    for (const PeticionHttp& p : t.afip.produccion.peticiones_a(Internet_functions::kRutaWsfe))
        EXPECT_FALSE(QString::fromUtf8(p.cuerpo).contains(homologacion));
    for (const auto& l : t.afip.llamadasWsfe) EXPECT_TRUE(l.credencialValida) << l.operacion.toStdString();
    EXPECT_TRUE(t.cajas().isEmpty());

    // Another CUIT, or another certificate: the ticket is dropped and a new one asked for.
    const struct {
        const char* caso;
        // One row's change captures nothing and the other captures the shop by reference, so they
        // are lambdas of different types. `std::function` lets them share one table.
        std::function<void()> cambio;
    } cambios[] = {
        {"CUIT", [] { CF::grabar(CF::kCuit, QStringLiteral("20-22222222-3")); }},
        {"certificado", [&] {
             // The file is overwritten under the same path, so the configured value does not
             // change at all. The ticket must therefore be tied to what the certificate holds;
             // comparing the path would miss the renewal. Opening for writing alone empties the
             // old file first.
             QFile f(CF::leer(CF::kCertificado));
             f.open(QIODevice::WriteOnly);
             f.write(CertificadosPrueba::certificado(0, -3600, 300 * 86400LL));
         }},
    };
    for (const auto& c : cambios) {
        SCOPED_TRACE(c.caso);
        t.afip.vencer_tickets();  // the service would hold the other ticket for its own CUIT
        // Logins add up across the rows, so the test compares with the count just before the
        // change: exactly one more, neither none nor a repeated try.
        const qsizetype antes = t.afip.logins.size();
        c.cambio();
        ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        EXPECT_EQ(t.afip.logins.size(), antes + 1);
        EXPECT_TRUE(t.afip.llamadasWsfe.last().credencialValida);
    }
}

// The service refuses the ticket (600) while the stored one still looks valid: it is dropped,
// a new one had and the request sent once more. Refused again, the clerk is told to check
// the machine's clock and the environment.
TEST(TicketDeAcceso, Error600RenuevaElTicketUnaVez) {
    {
        // Only the server lets the ticket expire; the stored expiry is still ahead. The program
        // has no way to know until the service refuses the call, which is the case being tested.
        TiendaElectronica t;
        t.con_certificado();
        t.afip.vencer_tickets();  // the service's clock is past the stored expiry
        ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        FE::FE_sumar_item(1, 121, 21);
        ASSERT_TRUE(FE::FE_cerrar_comprobante()) << t.cajas().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(t.afip.logins.size(), 1);
        // Three calls for a sale that normally takes two: the question for the last number
        // refused, the same question with the new ticket, and the authorisation. The clerk sees no
        // box, because the sale got through.
        ASSERT_EQ(t.afip.llamadasWsfe.size(), 3);
        EXPECT_FALSE(t.afip.llamadasWsfe[0].credencialValida);
        EXPECT_TRUE(t.afip.llamadasWsfe[1].credencialValida);
        EXPECT_TRUE(t.afip.llamadasWsfe[2].credencialValida);
        EXPECT_TRUE(t.cajas().isEmpty());
    }
    {
        TiendaElectronica t;
        t.con_certificado();
        t.afip.vencer_tickets();
        // The second entry refuses the call made with the new ticket as well. The retry must stop
        // there: one login and two calls, then the box.
        t.afip.guionWsfe = {{Forma::TicketRechazado, {}}, {Forma::TicketRechazado, {}}};
        EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        EXPECT_EQ(t.afip.logins.size(), 1);
        EXPECT_EQ(t.afip.llamadasWsfe.size(), 2);  // once more, not forever
        ASSERT_EQ(t.cajas().size(), 1);
        EXPECT_TRUE(t.cajas().first().contains(QStringLiteral("600: ValidacionDeToken")));
        EXPECT_TRUE(t.cajas().first().contains(QStringLiteral("Revise que la fecha y la hora de esta computadora sean correctas, y que el "
                                                              "ambiente (homologación o producción) sea el del certificado configurado.")));
    }
    {
        // Refused while the login service still holds it: that service issues no other
        // until it expires, and the clerk reads when that is, not advice about other programs.
        TiendaElectronica t;
        t.con_certificado();
        // A single refusal is enough here. The server's ticket was not made to expire, so the new
        // login is turned down and the request has no other ticket to be sent with again.
        t.afip.guionWsfe = {{Forma::TicketRechazado, {}}};
        EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        ASSERT_EQ(t.afip.logins.size(), 2);  // two login attempts, both refused
        EXPECT_TRUE(t.afip.logins[0].token.isEmpty());
        // Built from the server's own ticket and turned into local time, the time the clerk's
        // clock shows. The quotes in the format keep "a las" as plain words; without them the
        // letter "a" would be read as the AM/PM mark.
        const QString vence = t.afip.tickets.first().vence.toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
        // One box, the refusal's, with the login's reason instead of advice about the clock.
        ASSERT_EQ(t.cajas().size(), 1) << t.cajas().join(QLatin1Char('|')).toStdString();
        // All the boxes joined into one text, so the checks that some advice is absent cover
        // everything shown and not only the first box.
        const QString cajas = t.cajas().join(QLatin1Char('|'));
        EXPECT_FALSE(cajas.contains(QStringLiteral("Revise que la fecha y la hora"))) << cajas.toStdString();
        EXPECT_TRUE(cajas.contains(QStringLiteral("La AFIP rechazó el Ticket de Acceso que este programa tenía, pero lo sigue considerando "
                                                  "vigente y no emitirá otro hasta que venza, el ") +
                                   vence))
            << cajas.toStdString();
        EXPECT_FALSE(cajas.contains(QStringLiteral("otros aplicativos"))) << cajas.toStdString();
    }
}

// `abrir` fails in two ways and callers must be ready for both. What the service or the data cause
// ends in false and a box; a template file that is not there ends in an `ErrorBrisolvek` thrown to
// the caller. The ticket is valid here, so the opening gets as far as reading the template.
TEST(PedidoCae, SinPlantillaElErrorVaAlLlamador) {
    TiendaElectronica t;
    QFile::remove(t.web.carpeta.archivo(QStringLiteral("wsaa_cae.xml")));
    EXPECT_THROW(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")), ErrorBrisolvek);
}

// Prices include VAT, so an item's net is its amount divided by 1 + rate/100: 2 × 121 at 21 % is
// 242, net 200. The sums are kept without rounding, as the small tail in the last item shows;
// rounding belongs to the close.
TEST(SumaItems, SinRedondearYPorAlicuota) {
    TiendaElectronica t;
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    FE::FE_sumar_item(2, 121, 21);
    FE::FE_sumar_item(1, 110.5, 10.5);
    FE::FE_sumar_item(1, 127, 27);
    FE::FE_sumar_item(1, 100.0000001, 21.0000001);
    const Impresora_Fiscal::Estado& e = Impresora_Fiscal::estado();
    // 242 + 110.5 = 352.5, and then the other two amounts. Quantity times price is added as it is,
    // whatever the rate.
    EXPECT_DOUBLE_EQ(e.FE_importe_total, 352.5 + 127 + 100.0000001);
    // The nets are 200 and 100, then 127 / 1.27 = 100, and last 100.0000001 / 1.210000001. The
    // divisions may differ in the last bits from the sum written here, hence a tolerance.
    EXPECT_NEAR(e.FE_importe_neto, 300 + 100 + 100.0000001 / 1.210000001, 1e-9);
    // The item at 21.0000001 % does not count as 21 %, nor does the one at 27 %: both enter the
    // total net but not these two. So the net of the 21 % and 10.5 % items need not add up to the
    // whole net.
    EXPECT_DOUBLE_EQ(e.FE_neto_IVA21, 200);
    EXPECT_DOUBLE_EQ(e.FE_neto_IVA105, 100);
}

namespace {

// A line of a sale as `FE_sumar_item` takes it: the unit price with VAT included and the rate in
// percent, so 21 and not 0.21.
struct Item {
    double cantidad, precio, tasa;
};

}  // namespace

// Runs whole sales and compares the amounts as texts, because the service reads the text. They are
// written without trailing zeros: 0.9, not 0.90, and 100, not 100.00.
TEST(CierreCae, ImportesComoLosRevisaElServicio) {
    const struct {
        const char* nombre;
        QString tipo_iva;
        QList<Item> items;
        const char* neto;
        const char* iva;
        const char* total;
        // Base and VAT come from the sum of a rate's items, not from each item. Three articles of
        // 10 at 21 % make 30: base 30 / 1.21 = 24.79 and VAT 30 − 24.79 = 5.21. Rounding each
        // article first would give 3 × 8.26 = 24.78. An empty list means that no block may be
        // written.
        QStringList alicuotas;  // "Id/BaseImp/Importe"
        // Whether the `Iva` element must be there at all. A monotributo shop sends its whole
        // amount as net with VAT 0, and the element itself has to go, not just its contents.
        bool elemento_iva;
    } casos[] = {
        {"monotributo", kMonotributo, {{1, 121.5, 21}}, "121.5", "0", "121.5", {}, false},
        // As an older configuration wrote the condition: the same class, the same voucher.
        {"monotributo escrito \"M\"", QStringLiteral("M"), {{1, 121.5, 21}}, "121.5", "0", "121.5", {}, false},
        {"monotributo escrito de otro modo", QStringLiteral("M - Monotributo"), {{1, 121.5, 21}}, "121.5", "0", "121.5", {}, false},
        {"inscripto escrito \"I\"", QStringLiteral("I"), {{2, 121, 21}}, "200", "42", "242", {"5/200/42"}, true},
        {"solo 21", QStringLiteral("I - RESPONSABLE INSCRIPTO"), {{2, 121, 21}}, "200", "42", "242", {"5/200/42"}, true},
        {"21 y 10,5", QStringLiteral("I - RESPONSABLE INSCRIPTO"), {{2, 121, 21}, {1, 110.5, 10.5}}, "300", "52.5", "352.5",
         {"5/200/42", "4/100/10.5"}, true},
        // Each rate's VAT is what its rounded base leaves of its amount: the total is the $2 charged.
        {"redondeo", QStringLiteral("I - RESPONSABLE INSCRIPTO"), {{1, 1, 21}, {1, 1, 10.5}}, "1.73", "0.27", "2",
         {"5/0.83/0.17", "4/0.9/0.1"}, true},
        // One $100 article at 21 %: authorised as the $100 charged, not 99.99.
        {"cien pesos", QStringLiteral("I - RESPONSABLE INSCRIPTO"), {{1, 100, 21}}, "82.64", "17.36", "100", {"5/82.64/17.36"}, true},
        // An empty setting is not monotributo here: the breakdown is written.
        {"sin condicion", QString(), {{3, 10, 21}}, "24.79", "5.21", "30", {"5/24.79/5.21"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TiendaElectronica t;
        // Stored before the letter is worked out and the sale opened, in place of the registered
        // seller the fixture wrote. The same text then gives the seller's letter for the opening,
        // so both parts speak of the same condition.
        CF::grabar(CF::kTipoIva, c.tipo_iva);
        // The voucher opened with the letter the sale takes, as the invoicing dialog opens it.
        const QString letra = Facturacion::letra_factura(QStringLiteral("F - CONSUMIDOR FINAL"));
        // `left(1)` turns each spelling into the letter that the opening expects, "M" or "I". For
        // the row without a condition it gives an empty text, and the sale must still open.
        ASSERT_TRUE(abrir(letra, QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), c.tipo_iva.left(1)));
        for (const Item& i : c.items) FE::FE_sumar_item(i.cantidad, i.precio, i.tasa);
        // The server checks the amounts by its own rules before it authorises, so success here
        // already means that they add up. Its reason for a refusal is printed to show which rule
        // failed.
        EXPECT_TRUE(FE::FE_cerrar_comprobante()) << t.afip.llamadasWsfe.last().rechazo.toStdString();
        EXPECT_EQ(t.valor(QStringLiteral("ImpNeto")), QString::fromLatin1(c.neto));
        EXPECT_EQ(t.valor(QStringLiteral("ImpIVA")), QString::fromLatin1(c.iva));
        EXPECT_EQ(t.valor(QStringLiteral("ImpTotal")), QString::fromLatin1(c.total));
        const QString enviado = t.enviado(QStringLiteral("FECAESolicitar"));
        EXPECT_EQ(enviado.contains(QStringLiteral("<Iva>")), c.elemento_iva);
        // The number of blocks is counted apart from their contents, since the loop below would
        // not notice an extra one.
        EXPECT_EQ(enviado.count(QStringLiteral("<AlicIva>")), c.alicuotas.size());
        for (const QString& a : c.alicuotas) {
            const QStringList p = a.split(QLatin1Char('/'));
            const QString s31(31, QLatin1Char(' '));
            // The block is compared with its line breaks and its indentation, 31 blanks inside and
            // 27 before the closing tag. Changing the layout of the blocks breaks this check even
            // when the values are right.
            EXPECT_TRUE(enviado.contains(QStringLiteral("<AlicIva>") + kCrLf + s31 + QStringLiteral("<Id>") + p[0] + QStringLiteral("</Id>") +
                                         kCrLf + s31 + QStringLiteral("<BaseImp>") + p[1] + QStringLiteral("</BaseImp>") + kCrLf + s31 +
                                         QStringLiteral("<Importe>") + p[2] + QStringLiteral("</Importe>") + kCrLf +
                                         QString(27, QLatin1Char(' ')) + QStringLiteral("</AlicIva>")))
                << a.toStdString() << "\n" << enviado.toStdString();
        }
        // No placeholder may be left in what was sent. This covers the places of rates that the
        // sale does not use, which have to be removed and not just skipped.
        EXPECT_FALSE(enviado.contains(QLatin1Char('%')));
        EXPECT_TRUE(t.cajas().isEmpty());
    }
}

// One sale in production from the reset state to the handed out CAE, then the opening of the next.
// It follows the shared state at each step: no CAE before, number 42 and its CAE after, and 43 for
// the sale that comes next.
TEST(CierreCae, VentaCompletaHastaElCae) {
    TiendaElectronica t;
    // Production's own numbers: the testing environment's are another series.
    t.afip.ultimosProduccion[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("1"))] = 41;
    // The testing series is set to another value on purpose. If the number came from the wrong
    // environment the sale would take 8 and not 42.
    t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("1"))] = 7;
    // The mode has to change before the next ticket is issued. The one from the fixture belongs to
    // the testing environment and would not be accepted here.
    CF::grabar(CF::kModoOperacion, QStringLiteral("Producción"));
    t.afip.emitir_ticket();  // production's own ticket
    // Marks placed in the three outputs to see whether they are written. With no CAE in the state,
    // `FE_get_CAE` returns false and must leave them as they were, so a caller cannot rely on them
    // being emptied.
    QString cae = QStringLiteral("sin tocar"), numero = cae, vencimiento = cae;
    // Starts from an empty state, so the refusal that follows speaks of a program that has issued
    // nothing yet.
    Impresora_Fiscal::estado() = Impresora_Fiscal::Estado();
    EXPECT_FALSE(FE::FE_get_CAE(cae, numero, vencimiento));
    EXPECT_EQ(cae + numero + vencimiento, QStringLiteral("sin tocarsin tocarsin tocar"));

    Impresora_Fiscal::estado().IF_ticket_abierto = QStringLiteral("Si");
    ASSERT_TRUE(abrir(QStringLiteral("A"), QStringLiteral("CUIT"), QStringLiteral("30-71234567-1"), QStringLiteral("I"), QStringLiteral("I")));
    FE::FE_sumar_item(2, 121, 21);
    ASSERT_TRUE(FE::FE_cerrar_comprobante());
    // Two calls and no more: the question for the last number and the authorisation. A third would
    // mean that the ticket was refused and renewed on the way.
    ASSERT_EQ(t.afip.llamadasWsfe.size(), 2);
    // A reference into the server's list of calls. It is used only up to the comparison of the
    // CAE, before the next opening adds a call that may move the list's contents.
    const ServidorAfipPrueba::LlamadaWsfe& solicitud = t.afip.llamadasWsfe.last();
    EXPECT_TRUE(solicitud.credencialValida);
    // A SOAP 1.2 envelope: its media type carries the operation, the address no query.
    EXPECT_EQ(solicitud.peticion.encabezado("Content-Type"),
              "application/soap+xml; charset=utf-8; action=\"http://ar.gov.afip.dif.FEV1/FECAESolicitar\"");
    EXPECT_EQ(solicitud.peticion.destino, "/wsfev1/service.asmx");
    ASSERT_EQ(solicitud.cae.size(), 14);
    ASSERT_TRUE(FE::FE_get_CAE(cae, numero, vencimiento));
    EXPECT_EQ(cae, solicitud.cae);
    // The number is handed out with a blank in front, " 42". Whoever compares it or uses it as a
    // key has to allow for that blank.
    EXPECT_EQ(numero, QStringLiteral(" 42"));
    EXPECT_EQ(vencimiento, QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")));
    // The close also ends the ticket that the test marked as open. Without this the program would
    // go on believing that a sale is under way.
    EXPECT_EQ(Impresora_Fiscal::estado().IF_ticket_abierto, QStringLiteral("No"));
    // The VAT kept for the receipt is that of the closed sale: 2 × 121 = 242, net 200, VAT 42, the
    // same as in the request.
    EXPECT_DOUBLE_EQ(Impresora_Fiscal::estado().FE_importe_IVA, 42);
    const QString log = t.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Se enviará la peticion de CAE al ambiente de PRODUCCION")));
    EXPECT_TRUE(log.contains(QStringLiteral("El valor del importe del iva es '42' como string y '42' como numero.")));
    EXPECT_TRUE(log.contains(QStringLiteral("El valor del importe total es '242' como string y '242' como numero.")));

    // The next sale of that type asks for the following number.
    ASSERT_TRUE(abrir(QStringLiteral("A"), QStringLiteral("CUIT"), QStringLiteral("30712345671"), QStringLiteral("I"), QStringLiteral("I")));
    // The server moved its last number to 42 when it authorised the sale, so the question brings
    // 43. The program asks again for each sale and does not count by itself.
    EXPECT_EQ(Impresora_Fiscal::estado().FE_numero_comprobante, 43);
}

// The sale opens normally in every row and only the answer to the authorisation changes. None of
// these answers may leave a CAE or a due date in the state, and each must show one box that fits
// its cause.
TEST(CierreCae, CadaFormaDeLaRespuesta) {
    const QString kCajaDatos = QStringLiteral(
        "Hay un error en los datos ingresados, por favor controle los datos (por ejemplo que el CUIT coincida con la condición del IVA) e "
        "intente nuevamente.\n");
    const struct {
        const char* nombre;
        Forma forma;
        // What the scripted answer says. An observation carries its own code in parentheses, one
        // to a line, and the box must show it as "10013: ...". The plain error text has none, and
        // the server supplies 10000 for it.
        QString msg;
        bool sin_red;
        bool resultado;
        QString caja;
        bool con_cae;
        QString vencimiento;
    } casos[] = {
        {"observaciones", Forma::Observaciones, QStringLiteral("(10013) Para comprobantes clase A el DocTipo debe ser CUIT."), false, false,
         kCajaDatos + QStringLiteral("10013: Para comprobantes clase A el DocTipo debe ser CUIT."), false, QString()},
        // Every observation, each with its code.
        {"dos observaciones", Forma::Observaciones,
         QStringLiteral("(10013) Para comprobantes clase A el DocTipo debe ser CUIT.\n(10016) El campo CbteFch no es valido."), false, false,
         kCajaDatos + QStringLiteral("10013: Para comprobantes clase A el DocTipo debe ser CUIT.\n10016: El campo CbteFch no es valido."), false,
         QString()},
        {"errores", Forma::Errores, QStringLiteral("Error interno de la aplicacion"), false, false,
         kCajaDatos + QStringLiteral("10000: Error interno de la aplicacion"), false, QString()},
        // A CAE without a due date, empty or missing: no CAE is taken, and with no sale being
        // issued to settle it the box says it is not known whether the voucher exists.
        {"sin vencimiento", Forma::SinVencimiento, QString(), false, false, QStringLiteral("La AFIP otorgó el CAE "), false, QString()},
        {"vencimiento vacio", Forma::VencimientoVacio, QString(), false, false, QStringLiteral("La AFIP otorgó el CAE "), false, QString()},
        // Nothing answered: the transport's error, said in words.
        {"sin respuesta", Forma::Normal, QString(), true, false,
         QStringLiteral("No llegó la respuesta de la AFIP: el servidor de la AFIP rechazó la conexión"), false, QString()},
        // A SOAP 1.2 fault with status 500: the server failed, the data are not blamed.
        {"falla", Forma::Falla, QStringLiteral("Server was unable to process request."), false, false,
         QStringLiteral("La AFIP respondió con una falla de su servicio: Server was unable to process request"), false, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TiendaElectronica t;
        ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        FE::FE_sumar_item(1, 121, 21);
        // Set after the opening, so that it answers the authorisation. Placed earlier it would be
        // spent on the question for the last number, and the sale would not open.
        t.afip.guionWsfe = {{c.forma, c.msg}};
        // The address too is changed only now, for the same reason: the opening has to reach the
        // service and only the close finds nobody there.
        if (c.sin_red) INI_Functions::grabar_parametro_ini(Internet_functions::kClaveUrlWsfeHomologacion, QStringLiteral("https://127.0.0.1:1"));
        EXPECT_EQ(FE::FE_cerrar_comprobante(), c.resultado);
        if (c.caja.isEmpty()) {
            EXPECT_TRUE(t.cajas().isEmpty());
        } else {
            ASSERT_EQ(t.cajas().size(), 1);
            EXPECT_TRUE(t.cajas().first().startsWith(c.caja)) << t.cajas().first().toStdString();
        }
        if (!c.caja.isEmpty()) {
            EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Error en los datos de la facturación"));
        }
        // Looks at the state itself, because the box alone would not show a CAE that was stored by
        // mistake and could be handed out afterwards.
        EXPECT_EQ(Impresora_Fiscal::estado().FE_CAE.isEmpty(), !c.con_cae);
        EXPECT_EQ(Impresora_Fiscal::estado().FE_CAE_vencimiento, c.vencimiento);
    }
}

// An authorisation answer as the close reads it: a CAE only from a whole answer with a real
// due date; a refusal only from a whole answer that says so; everything else does not tell.
TEST(RespuestaCae, AutorizadaRechazadaOIncierta) {
    using Estado = Facturacion::RespuestaCae::Estado;
    // Puts a result inside the envelope that the service uses, so each row writes only the part
    // that matters and still counts as a whole answer.
    const auto sobre = [](const QString& resultado) {
        return QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"x\"><soap:Body><FECAESolicitarResponse><FECAESolicitarResult>") +
               resultado + QStringLiteral("</FECAESolicitarResult></FECAESolicitarResponse></soap:Body></soap:Envelope>");
    };
    // A complete authorisation, from which several rows are made by cutting or changing one part.
    // Since only that part differs, it is what turns the result into an uncertain one.
    const QString autorizada = sobre(QStringLiteral("<FeCabResp><Resultado>A</Resultado></FeCabResp><FeDetResp><FECAEDetResponse>"
                                                    "<Resultado>A</Resultado><CAE>75123456789012</CAE><CAEFchVto>20261225</CAEFchVto>"
                                                    "</FECAEDetResponse></FeDetResp>"));
    const struct {
        const char* caso;
        // The changed rows work on a `QString` copy, as `remove` and `replace` alter the text they
        // are called on. The cut row loses the last 30 characters: the 28 of the body and envelope
        // closings and two more. Its CAE and due date are still readable, and even so it must not
        // count as authorised.
        QString respuesta;
        // Refused and uncertain must not be confused. After a refusal the voucher does not exist
        // and the sale may be made again; after an uncertain answer it may exist, and a new
        // attempt could issue it twice.
        Estado estado;
        const char* motivo;  // the start of the motive ("" for an authorisation)
    } casos[] = {
        {"autorizada", autorizada, Estado::Autorizado, ""},
        {"cortada", autorizada.left(autorizada.size() - 30), Estado::Incierto, "La respuesta de la AFIP llegó cortada"},
        {"vacia", QString(), Estado::Incierto, "La respuesta de la AFIP llegó vacía"},
        {"sin vencimiento", QString(autorizada).remove(QStringLiteral("<CAEFchVto>20261225</CAEFchVto>")), Estado::Incierto,
         "La AFIP otorgó el CAE 75123456789012 sin fecha de vencimiento"},
        {"vencimiento vacio", QString(autorizada).replace(QStringLiteral("<CAEFchVto>20261225</CAEFchVto>"), QStringLiteral("<CAEFchVto />")),
         Estado::Incierto, "La AFIP otorgó el CAE 75123456789012 sin fecha de vencimiento"},
        {"vencimiento que no es fecha", QString(autorizada).replace(QStringLiteral("20261225"), QStringLiteral("20261345")), Estado::Incierto,
         "La AFIP otorgó el CAE 75123456789012 con una fecha de vencimiento que no es válida ('20261345')"},
        // A gateway's page in place of the answer is named as such, by its title.
        {"pagina 502", QStringLiteral("<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>"),
         Estado::Incierto, "En lugar de la respuesta de la AFIP llegó una página de error (502 Bad Gateway)"},
        {"cortada sin pagina", QStringLiteral("<html><body>"), Estado::Incierto, "La respuesta de la AFIP llegó cortada"},
        // The client's own limit on the wait (the transport's 5, "Operation canceled").
        {"sin respuesta a tiempo", QStringLiteral("Error: 5 - Operation canceled"), Estado::Incierto,
         "No llegó la respuesta de la AFIP: la AFIP no respondió a tiempo"},
        {"falla", QStringLiteral("<soap:Envelope><soap:Body><soap:Fault><faultstring>Timeout</faultstring></soap:Fault></soap:Body></soap:Envelope>"),
         Estado::Incierto, "La AFIP respondió con una falla de su servicio: Timeout"},
        {"rechazada", sobre(QStringLiteral("<FeCabResp><Resultado>R</Resultado></FeCabResp><FeDetResp><FECAEDetResponse><Resultado>R</Resultado>"
                                           "<Observaciones><Obs><Code>10013</Code><Msg>DocTipo</Msg></Obs></Observaciones><CAE /><CAEFchVto />"
                                           "</FECAEDetResponse></FeDetResp>")),
         Estado::Rechazado, "Hay un error en los datos ingresados"},
        {"sin resultado", sobre(QStringLiteral("<FeCabResp></FeCabResp>")), Estado::Incierto, "La respuesta de la AFIP no dice"},
        // The header's "P" speaks of a batch: the voucher's own result decides.
        {"parcial, el comprobante autorizado",
         sobre(QStringLiteral("<FeCabResp><Resultado>P</Resultado></FeCabResp><FeDetResp><FECAEDetResponse><Resultado>A</Resultado>"
                              "<Observaciones><Obs><Code>10217</Code><Msg>Nota</Msg></Obs></Observaciones>"
                              "<CAE>75123456789012</CAE><CAEFchVto>20261225</CAEFchVto></FECAEDetResponse></FeDetResp>")),
         Estado::Autorizado, ""},
        {"parcial, el comprobante rechazado",
         sobre(QStringLiteral("<FeCabResp><Resultado>P</Resultado></FeCabResp><FeDetResp><FECAEDetResponse><Resultado>R</Resultado>"
                              "<Observaciones><Obs><Code>10071</Code><Msg>Clase C con IVA</Msg></Obs></Observaciones><CAE /><CAEFchVto />"
                              "</FECAEDetResponse></FeDetResp>")),
         Estado::Rechazado, "Hay un error en los datos ingresados"},
        // An answer that does not say, with the service's observations: they are said with it.
        {"sin resultado con observaciones",
         sobre(QStringLiteral("<FeCabResp><Resultado>P</Resultado></FeCabResp><Observaciones><Obs><Code>10217</Code><Msg>Nota</Msg></Obs>"
                              "</Observaciones>")),
         Estado::Incierto, "La respuesta de la AFIP no dice si autorizó el comprobante (observaciones de la AFIP: 10217: Nota)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The reader works on the text alone, without a shop, a server or shared state, so these
        // rows need no fixture.
        const Facturacion::RespuestaCae r = FE::leer_respuesta_cae(c.respuesta);
        EXPECT_EQ(r.estado, c.estado);
        // The clerk reads words: no transport code, no empty quotes.
        EXPECT_FALSE(r.motivo.contains(QStringLiteral("Error: ")) || r.motivo.contains(QStringLiteral("('')"))) << r.motivo.toStdString();
        // An empty motive in the table means an authorisation, and then the reader must give no
        // motive at all, even when the answer brought an observation beside the CAE.
        if (*c.motivo) {
            EXPECT_TRUE(r.motivo.startsWith(QString::fromUtf8(c.motivo))) << r.motivo.toStdString();
        } else {
            EXPECT_TRUE(r.motivo.isEmpty()) << r.motivo.toStdString();
        }
        // The CAE is filled only for an authorised voucher. In the rows with a missing or
        // impossible due date the motive quotes the number, but the field stays empty so that
        // nobody uses it.
        EXPECT_EQ(r.cae, c.estado == Estado::Autorizado ? QStringLiteral("75123456789012") : QString());
    }
}

// The service's messages as its answers may write them: white space and case of its own
// choosing; one left open or closed by the wrong tag is no message, and takes none after it.
TEST(RespuestaCae, MensajesDeLaAfipEscritosDeCadaForma) {
    // The rows go from loose to broken forms. Blanks around code and message are dropped, upper
    // and lower case tags are the same, and a "<" inside the message is kept. An `Err` closed by
    // `Obs`, or a code with a tag inside, gives nothing. An `Err` left open does not hide the
    // whole `Obs` that comes after it.
    const struct {
        QString respuesta;
        QStringList mensajes;
    } casos[] = {
        {QStringLiteral("<Err>\n  <Code> 10016 </Code>\n  <Msg>Numero</Msg>\n</Err>"), {QStringLiteral("10016: Numero")}},
        {QStringLiteral("<ERR><code>1</code><msg> a </msg></err><Obs><Code>2</Code><Msg>x < y</Msg></Obs>"),
         {QStringLiteral("1: a"), QStringLiteral("2: x < y")}},
        {QStringLiteral("<Err><Code>1</Code><Msg>a</Msg></Obs>"), {}},
        {QStringLiteral("<Err><Code>1<b/></Code><Msg>a</Msg></Err>"), {}},
        {QStringLiteral("<Err><Code>1</Code><Msg>a<Obs><Code>2</Code><Msg>b</Msg></Obs>"), {QStringLiteral("2: b")}},
        {QStringLiteral("<Err><Code>1</Code><Msg>a"), {}},
    };
    for (const auto& c : casos) EXPECT_EQ(FE::mensajes_afip(c.respuesta), c.mensajes) << c.respuesta.toStdString();
}

// A page in place of the answer is named by its first title or heading that holds text alone.
TEST(RespuestaCae, TituloDeUnaPaginaEnLugarDeLaRespuesta) {
    // The whole beginning of the motive, so the rows only add the title and the closing
    // parenthesis. They are compared whole, which also shows that the blanks and line breaks
    // around a title are dropped.
    const QString pagina = QStringLiteral("En lugar de la respuesta de la AFIP llegó una página de error (");
    // The motive when no title can be used. It does not claim that a page arrived, only that the
    // text is cut or is not the service's.
    const QString cortada = QStringLiteral("La respuesta de la AFIP llegó cortada o no es una respuesta de su servicio");
    // A title with another tag inside is passed over and the heading after it is taken. An empty
    // title is not: it holds no markup, so the search ends there without a name and the heading is
    // not tried. A title that is never closed, or one outside an `html` page, gives no name
    // either.
    const struct {
        QString respuesta;
        QString motivo;
    } casos[] = {
        {QStringLiteral("<html><head><TITLE>\n  503 Service Unavailable \n</TITLE>"), pagina + QStringLiteral("503 Service Unavailable)")},
        {QStringLiteral("<html><body><h1 class=\"e\">Sin servicio</h1>"), pagina + QStringLiteral("Sin servicio)")},
        {QStringLiteral("<html><title>a <b>x</b></title><h1>Error</h1>"), pagina + QStringLiteral("Error)")},
        {QStringLiteral("<html><title></title><h1>Error</h1>"), cortada},
        {QStringLiteral("<html><title>Error"), cortada},
        {QStringLiteral("<title>Error</title>"), cortada},
    };
    for (const auto& c : casos) EXPECT_EQ(FE::FE_respuesta_ajena(c.respuesta), c.motivo) << c.respuesta.toStdString();
}

// Only the service's checks of the voucher's data tell the clerk to check the data; a refused
// ticket, an error of the service or a fault say what they are.
TEST(RespuestaCae, SoloLosErroresDeDatosPidenRevisarLosDatos) {
    // The beginning of the advice to check the data. Looking for it at the start of the motive is
    // enough to tell the two kinds of refusal apart.
    const QString consejo = QStringLiteral("Hay un error en los datos ingresados");
    const struct {
        const char* caso;
        QString respuesta;
        // Compared in both directions below: the advice must be there for codes 10013 and 10001
        // and must be missing for 600, 501 and the fault. An advice shown in every case would fail
        // too.
        bool conConsejo;
        const char* contiene;
    } casos[] = {
        {"observacion", QStringLiteral("<Obs><Code>10013</Code><Msg>DocTipo</Msg></Obs>"), true, "10013: DocTipo"},
        {"validacion", QStringLiteral("<Errors><Err><Code>10001</Code><Msg>CantReg</Msg></Err></Errors>"), true, "10001: CantReg"},
        {"ticket", QStringLiteral("<Errors><Err><Code>600</Code><Msg>ValidacionDeToken</Msg></Err></Errors>"), false,
         "La AFIP no aceptó el ticket de acceso"},
        {"servicio", QStringLiteral("<Errors><Err><Code>501</Code><Msg>Error interno</Msg></Err></Errors>"), false, "501: Error interno"},
        {"falla", QStringLiteral("<soap:Fault><faultstring>Timeout</faultstring></soap:Fault>"), false,
         "La AFIP respondió con una falla de su servicio: Timeout"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The fragments have no envelope around them. `motivo_rechazo` looks for the messages or
        // the fault in the text it is given and does not ask for a whole answer, which is the work
        // of `leer_respuesta_cae`.
        const QString motivo = FE::motivo_rechazo(c.respuesta);
        EXPECT_EQ(motivo.startsWith(consejo), c.conConsejo) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.contiene))) << motivo.toStdString();
    }
}

// A code whose cause is not the voucher's data says what it means and what the clerk can
// do, after the service's own words; the advice to check the CUIT and the VAT condition is
// kept for the data's checks.
TEST(RespuestaCae, CodigosConSuPropioConsejo) {
    // The general advice, expected only where a data check is among the messages. The row with
    // 10013 beside 10016 is the one that must show it together with the code's own advice.
    const QString consejo_datos = QStringLiteral("Hay un error en los datos ingresados");
    const struct {
        const char* caso;
        QString respuesta;
        const char* palabras;  // the service's own, with its code
        const char* consejo;
        bool con_consejo_datos;
        // Code 10016 has two causes, a number already taken and a date out of range, and only the
        // message tells them apart. The date rows vary blanks, case and line breaks around "N-5"
        // and "N+5", so the wording must be recognised in all of them. Rows that leave this field
        // out get a null pointer and skip the check.
        const char* no_dice = nullptr;  // advice that does not fit the code's cause
    } casos[] = {
        {"10016", QStringLiteral("<Obs><Code>10016</Code><Msg>El numero o fecha del comprobante no se corresponde con el proximo a "
                                 "autorizar.</Msg></Obs>"),
         "10016: El numero o fecha", "presione de nuevo el botón y se pedirá el número siguiente", false, "fecha de la computadora"},
        // The same code for a date outside the days around the request's (AFIP's manual: "rango N-5 y N+5").
        {"10016 por la fecha", QStringLiteral("<Obs><Code>10016</Code><Msg>El campo CbteFch podra ser nulo o comprendido en el rango N-5 y "
                                              "N+5 siendo N la fecha de envio del pedido de autorizacion.</Msg></Obs>"),
         "10016: El campo CbteFch", "Corrija la fecha de la computadora", false, "presione de nuevo"},
        // As the service writes it, with its doubled blanks.
        {"10016 por la fecha, como llega", QStringLiteral("<Obs><Code>10016</Code><Msg>Si el campo CbteFch se informa, Debe estar comprendido "
                                                          "en el rango  N-5  y  N+5 siendo N la fecha de envio del pedido de "
                                                          "autorizacion.</Msg></Obs>"),
         "10016: Si el campo CbteFch", "Corrija la fecha de la computadora", false, "presione de nuevo"},
        {"10016 por la fecha, otro renglón", QStringLiteral("<Obs><Code>10016</Code><Msg>CbteFch debe estar comprendido en el RANGO\n N -5 "
                                                            "y N +5.</Msg></Obs>"),
         "10016: CbteFch", "Corrija la fecha de la computadora", false, "presione de nuevo"},
        {"10017", QStringLiteral("<Obs><Code>10017</Code><Msg>Si indica CbteFch, la fecha no puede ser anterior a la del ultimo "
                                 "comprobante autorizado.</Msg></Obs>"),
         "10017: Si indica CbteFch", "Corrija la fecha y la hora de la computadora", false},
        {"601", QStringLiteral("<Errors><Err><Code>601</Code><Msg>CUIT representada 30700000008 no incluida en Token</Msg></Err></Errors>"),
         "601: CUIT representada 30700000008 no incluida en Token", "Revise el CUIT y el certificado", false},
        // With a data check beside it, both pieces of advice.
        {"10016 y 10013", QStringLiteral("<Obs><Code>10013</Code><Msg>DocTipo</Msg></Obs><Obs><Code>10016</Code><Msg>Numero</Msg></Obs>"),
         "10013: DocTipo", "presione de nuevo el botón", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString motivo = FE::motivo_rechazo(c.respuesta);
        EXPECT_EQ(motivo.startsWith(consejo_datos), c.con_consejo_datos) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.palabras))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.consejo))) << motivo.toStdString();
        // The service's words come first and the advice after them. `indexOf` gives -1 for a text
        // that is missing, which would pass this comparison, so the two `contains` checks before
        // it are needed as well.
        EXPECT_LT(motivo.indexOf(QString::fromUtf8(c.palabras)), motivo.indexOf(QString::fromUtf8(c.consejo)));
        if (c.no_dice) {
            EXPECT_FALSE(motivo.contains(QString::fromUtf8(c.no_dice))) << motivo.toStdString();
        }
    }
}

// The configured CUIT is not the one the access ticket represents (601): after the
// service's words, what to check.
TEST(CierreCae, CuitQueElTicketNoRepresentaDiceQueRevisar) {
    // The CUIT is changed after the fixture issued its ticket, and no certificate is configured
    // for a new login. The box must name the configured CUIT in its eleven digits, so the clerk
    // can compare it with the certificate.
    TiendaElectronica t;
    CF::grabar(CF::kCuit, QStringLiteral("30-70000000-7"));
    EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    // Stops the test when there is no box, since taking the first of an empty list would crash the
    // whole run.
    ASSERT_FALSE(t.cajas().isEmpty());
    const QString caja = t.cajas().first();
    EXPECT_TRUE(caja.contains(QStringLiteral("601: CUIT representada 30700000007 no incluida en Token\n"))) << caja.toStdString();
    EXPECT_TRUE(caja.contains(QStringLiteral("Revise el CUIT y el certificado en la configuración de la factura electrónica.")))
        << caja.toStdString();
}

// The opening finds no earlier voucher and takes number 1. The server's last number is then raised
// to 1, so at the close it expects 2 and refuses the request. The sale does not take another
// number by itself; that is left to the next press of the button.
TEST(CierreCae, ElServicioRechazaUnNumeroQueNoSigue) {
    TiendaElectronica t;
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    FE::FE_sumar_item(1, 121, 21);
    // Another terminal authorised a voucher in between.
    t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("6"))] = 1;
    EXPECT_FALSE(FE::FE_cerrar_comprobante());
    ASSERT_EQ(t.cajas().size(), 1);
    // The service's words, then what they mean: another voucher took the number; pressing
    // again asks the next one. Not the advice to check the buyer's data.
    const QString caja = t.cajas().first();
    EXPECT_TRUE(caja.contains(QStringLiteral("Consultar metodo FECompUltimoAutorizado.\n"))) << caja.toStdString();
    // The advice must be the last thing in the box. Text added after it would separate the clerk
    // from the one thing to do.
    EXPECT_TRUE(caja.endsWith(QStringLiteral("presione de nuevo el botón y se pedirá el número siguiente."))) << caja.toStdString();
    EXPECT_FALSE(caja.contains(QStringLiteral("condición del IVA"))) << caja.toStdString();
    QString cae, numero, vencimiento;
    // The refused sale leaves no CAE to hand out, though it had a number since the opening.
    EXPECT_FALSE(FE::FE_get_CAE(cae, numero, vencimiento));
}

namespace {

// A complete sale on the fake service: open, the items, close. False when any step failed.
bool vender(const QString& letra, const QString& tipo_doc, const QString& numero, const QString& comprador, const QList<Item>& items) {
    // The steps go on even when the opening failed, as a caller that ignores the result would do.
    // Tests of refused sales thereby also prove that the close sends nothing and adds no box.
    const bool abierto = abrir(letra, tipo_doc, numero, comprador, QStringLiteral("I"));
    for (const Item& i : items) FE::FE_sumar_item(i.cantidad, i.precio, i.tasa);
    const bool cerrado = FE::FE_cerrar_comprobante();
    return abierto && cerrado;
}

// Counts the calls of one operation. Needed where the opening may rightly have asked for the last
// number, so an empty list of calls cannot be expected.
int llamadas(const TiendaElectronica& t, const QString& operacion) {
    int n = 0;
    for (const auto& l : t.afip.llamadasWsfe) n += l.operacion == operacion ? 1 : 0;
    return n;
}

}  // namespace

// Sells one article of $121 to a buyer of each condition and reads the receiver's code from the
// request that was sent. "F" must give 5 and "A" 15, for example; "N" has no code and the sale
// stops there.
TEST(ServicioAfip, CadaCondicionDelCompradorLlevaSuCodigo) {
    const struct {
        const char* letra_comprobante;
        const char* condicion;
        const char* tipo_doc;
        const char* numero;
        // The element is always sent as a number, so a condition without one cannot be replaced by
        // a guess. The null pointer marks the row that takes the other branch below.
        const char* codigo;  // nullptr: refused before anything is asked
    } casos[] = {
        {"B", "F", "DNI", "0", "5"},
        {"A", "I", "CUIT", "30712345671", "1"},
        {"B", "M", "CUIT", "30712345671", "6"},
        {"B", "E", "CUIT", "30712345671", "4"},
        {"B", "S", "CUIT", "30712345671", "7"},
        {"B", "A", "CUIT", "30712345671", "15"},
        {"B", "N", "CUIT", "30712345671", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.condicion);
        TiendaElectronica t;
        const bool ok = vender(QString::fromLatin1(c.letra_comprobante), QString::fromLatin1(c.tipo_doc), QString::fromLatin1(c.numero),
                               QString::fromLatin1(c.condicion), {{1, 121, 21}});
        if (c.codigo) {
            EXPECT_TRUE(ok) << t.afip.llamadasWsfe.last().rechazo.toStdString();
            EXPECT_EQ(t.valor(QStringLiteral("CondicionIVAReceptorId")), QString::fromLatin1(c.codigo));
            EXPECT_TRUE(t.cajas().isEmpty());
        } else {
            // A clear message once, and the service never hears of the sale.
            EXPECT_FALSE(ok);
            // The condition is checked before the first call, so neither the last number nor the
            // authorisation is asked for.
            EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
            // One box although the opening, the item and the close all ran: the close does not
            // repeat the reason that the opening gave.
            ASSERT_EQ(t.cajas().size(), 1);
            EXPECT_TRUE(t.cajas().first().contains(QStringLiteral("condición frente al IVA del comprador ('N')")));
            EXPECT_TRUE(t.log().contains(QStringLiteral("[ERR]")));
            QString cae, numero, vencimiento;
            EXPECT_FALSE(FE::FE_get_CAE(cae, numero, vencimiento));
        }
    }
}

TEST(ServicioAfip, UnaPlantillaSinLaCondicionDelReceptorLaRecibe) {
    TiendaElectronica t;
    // A working folder whose template was written before the element was asked for.
    QString viejo = General_Functions::texto_wsaa_cae_xml();
    // Takes out the element together with its placeholder, which gives the template as an older
    // installation has it on disk. The program must add the element itself, since replacing a
    // placeholder that is not there would change nothing.
    viejo.remove(QStringLiteral("<CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>"));
    QFile archivo(t.web.carpeta.archivo(QStringLiteral("wsaa_cae.xml")));
    // The old text is shorter than the file it replaces. Without emptying the file first, the end
    // of the newer template would stay behind it.
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(viejo.toUtf8());
    // Closed before the sale so that the text is on disk when the opening reads the template.
    archivo.close();
    EXPECT_TRUE(vender(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), {{1, 121, 21}}));
    EXPECT_EQ(t.valor(QStringLiteral("CondicionIVAReceptorId")), QStringLiteral("5"));
    // And without any condition the service refuses it (10246).
    TiendaElectronica sin;
    ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    FE::FE_sumar_item(1, 121, 21);
    // The code is taken out after the opening, which has already written 5 for a final consumer.
    // Changing the template would not do, because the program puts the missing element back.
    Impresora_Fiscal::estado().FE_CAE_request.replace(QStringLiteral("<CondicionIVAReceptorId>5</CondicionIVAReceptorId>"), QString());
    EXPECT_FALSE(FE::FE_cerrar_comprobante());
    EXPECT_TRUE(sin.afip.llamadasWsfe.last().rechazo.startsWith(QStringLiteral("(10246)")));
}

// Sells with each rate alone and with several mixed. The server recalculates the blocks, so
// acceptance means that bases, VAT and total agree to the cent.
TEST(ServicioAfip, CadaAlicuotaSolaYMezcladaLaAceptaElServicio) {
    const struct {
        const char* nombre;
        QList<Item> items;
        // The service's code for each rate, in the order the blocks must have. The mixed sale adds
        // its items as 21, 10.5, 27, 5, 2.5 and 0 %, but the blocks come out by rising code, from
        // 3 to 9. A rate of 0 % still has its block.
        QStringList ids;
    } casos[] = {
        {"0 %", {{2, 50, 0}}, {"3"}},
        {"2,5 %", {{1, 102.5, 2.5}}, {"9"}},
        {"5 %", {{3, 10.5, 5}}, {"8"}},
        {"10,5 %", {{1, 110.5, 10.5}}, {"4"}},
        {"21 %", {{2, 121, 21}}, {"5"}},
        {"27 %", {{1, 127, 27}}, {"6"}},
        {"mezcla", {{1, 121, 21}, {1, 110.5, 10.5}, {1, 127, 27}, {1, 105, 5}, {1, 102.5, 2.5}, {1, 40, 0}}, {"3", "4", "5", "6", "8", "9"}},
        // Unrounded, each line's VAT would add to a cent more than the blocks.
        {"centavo", {{1, 1, 21}, {1, 1, 10.5}, {3, 0.33, 27}, {7, 0.07, 5}}, {"4", "5", "6", "8"}},
        // Items of one rate in many lines: one block.
        {"misma alicuota", {{1, 10.01, 21}, {3, 3.33, 21}, {1, 0.01, 21}}, {"5"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TiendaElectronica t;
        EXPECT_TRUE(vender(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), c.items))
            << t.afip.llamadasWsfe.last().rechazo.toStdString();
        const QString enviado = t.enviado(QStringLiteral("FECAESolicitar"));
        QStringList ids;
        // Only an element named exactly `Id` matches, so longer tag names that end the same way
        // are not taken for a rate.
        static const QRegularExpression id(QStringLiteral("<Id>(\\d+)</Id>"));
        for (auto it = id.globalMatch(enviado); it.hasNext();) ids << it.next().captured(1);
        // Compares the lists in order, so a repeated block fails as well. The sale with three
        // lines at 21 % must give a single 5: 10.01 + 9.99 + 0.01 = 20.01 in one block.
        EXPECT_EQ(ids, c.ids);
        // Every amount with at most two decimals.
        static const QRegularExpression largo(QStringLiteral(">-?\\d+\\.\\d{3,}<"));
        EXPECT_FALSE(largo.match(enviado).hasMatch()) << enviado.toStdString();
    }
}

// The opening succeeds, because the rates are not known until the items are added. The unknown 12
// % is found at the close, which must refuse the whole sale and not send it without that item.
TEST(ServicioAfip, AlicuotaDesconocidaNoSeEnvia) {
    TiendaElectronica t;
    EXPECT_FALSE(vender(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), {{1, 121, 21}, {1, 112, 12}}));
    EXPECT_EQ(llamadas(t, QStringLiteral("FECAESolicitar")), 0);
    ASSERT_EQ(t.cajas().size(), 1);
    // The box names the rate, so the clerk can find the article that carries it.
    EXPECT_TRUE(t.cajas().first().contains(QStringLiteral("12 %")));
    EXPECT_EQ(t.web.dialogos.llamadas.first().titulo, QStringLiteral("Error en los datos de la facturación"));
    QString cae, numero, vencimiento;
    EXPECT_FALSE(FE::FE_get_CAE(cae, numero, vencimiento));
}

// The same buyer rules as in the opening's table, here up to what the service received and
// accepted. The last block forces a buyer document that the program does not write by itself, to
// see the service's refusal shown to the clerk.
TEST(ServicioAfip, ConsumidorSinIdentificarYCompradorRegistrado) {
    {
        TiendaElectronica t;
        ASSERT_TRUE(vender(QStringLiteral("B"), QStringLiteral("DNI"), QString(), QStringLiteral("F"), {{1, 121, 21}}));
        EXPECT_EQ(t.valor(QStringLiteral("DocTipo")), QStringLiteral("99"));
        EXPECT_EQ(t.valor(QStringLiteral("DocNro")), QStringLiteral("0"));
    }
    {
        TiendaElectronica t;  // a registered buyer by CUIT
        ASSERT_TRUE(vender(QStringLiteral("A"), QStringLiteral("CUIT"), QStringLiteral("30-71234567-1"), QStringLiteral("I"), {{1, 121, 21}}));
        EXPECT_EQ(t.valor(QStringLiteral("DocTipo")), QStringLiteral("80"));
        EXPECT_EQ(t.valor(QStringLiteral("DocNro")), QStringLiteral("30712345671"));
    }
    {
        // The form sent before: a CUIT the register does not hold, refused as in production.
        TiendaElectronica t;
        ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        FE::FE_sumar_item(1, 121, 21);
        // A reference to the request in the shared state, not a copy: the two replacements must
        // change the very text that the close sends.
        QString& pedido = Impresora_Fiscal::estado().FE_CAE_request;
        pedido.replace(QStringLiteral("<DocTipo>99</DocTipo>"), QStringLiteral("<DocTipo>80</DocTipo>"));
        pedido.replace(QStringLiteral("<DocNro>0</DocNro>"), QStringLiteral("<DocNro>20111111112</DocNro>"));
        EXPECT_FALSE(FE::FE_cerrar_comprobante());
        EXPECT_TRUE(t.afip.llamadasWsfe.last().rechazo.startsWith(QStringLiteral("(10015)")));
        ASSERT_EQ(t.cajas().size(), 1);
        // The line break before the code shows that the advice to check the data stands on the
        // line above and the service's words follow it. A wrong buyer document is one of the cases
        // where that advice fits.
        EXPECT_TRUE(t.cajas().first().contains(QStringLiteral("\n10015: Si el campo DocTipo")));
    }
}

// Proves that the fake server really checks. If it accepted everything, the tests that expect an
// authorisation would show nothing about the amounts.
TEST(ServicioAfip, ElServicioRechazaLoQueRompeSusReglas) {
    // Requests changed by hand after the close filled them, each breaking one rule.
    const struct {
        const char* codigo;
        // Each change must break only the rule of its row. Lowering `ImpIVA` to 20 also lowers
        // `ImpTotal` to 120, so that 100 + 20 still adds up and only the blocks disagree. In the
        // same way a net of 101 goes with a total of 122.
        std::function<void(QString&)> romper;
    } casos[] = {
        {"10242", [](QString& r) { r.replace(QStringLiteral("<CondicionIVAReceptorId>5<"), QStringLiteral("<CondicionIVAReceptorId>3<")); }},
        {"10056", [](QString& r) { r.replace(QStringLiteral("<ImpTotConc>0<"), QStringLiteral("<ImpTotConc>0.001<")); }},
        {"10018", [](QString& r) {
             // Takes the element out from its opening to its closing tag, across line breaks, and
             // leaves a net amount with no breakdown.
             static const QRegularExpression iva(QStringLiteral("<Iva>.*</Iva>"), QRegularExpression::DotMatchesEverythingOption);
             r.remove(iva);
         }},
        {"10017", [](QString& r) {
             // Removes the blocks but leaves the `Iva` element around them, so the service sees an
             // empty breakdown and answers with another code than for a missing one.
             static const QRegularExpression bloques(QStringLiteral("<AlicIva>.*</AlicIva>"), QRegularExpression::DotMatchesEverythingOption);
             r.remove(bloques);
         }},
        {"10022", [](QString& r) {
             static const QRegularExpression bloque(QStringLiteral("<AlicIva>.*</AlicIva>"), QRegularExpression::DotMatchesEverythingOption);
             // There is one item and therefore one block, so the greedy match is that block alone.
             // Writing it twice repeats the same rate code, which must be a single block.
             const QString b = bloque.match(r).captured(0);
             r.replace(b, b + b);
         }},
        {"10051", [](QString& r) { r.replace(QStringLiteral("<Importe>21</Importe>"), QStringLiteral("<Importe>25</Importe>")); }},
        {"10023", [](QString& r) { r.replace(QStringLiteral("<ImpIVA>21</ImpIVA>"), QStringLiteral("<ImpIVA>20</ImpIVA>")).replace(
                                       QStringLiteral("<ImpTotal>121</ImpTotal>"), QStringLiteral("<ImpTotal>120</ImpTotal>")); }},
        {"10061", [](QString& r) { r.replace(QStringLiteral("<ImpNeto>100</ImpNeto>"), QStringLiteral("<ImpNeto>101</ImpNeto>")).replace(
                                       QStringLiteral("<ImpTotal>121</ImpTotal>"), QStringLiteral("<ImpTotal>122</ImpTotal>")); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        TiendaElectronica t;
        ASSERT_TRUE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
        FE::FE_sumar_item(1, 121, 21);
        // The request as the close fills it, through the shared filler, then broken.
        QString pedido = Impresora_Fiscal::estado().FE_CAE_request;
        // Fills the amounts for 121 at 21 %: net 100, VAT 21, total 121, the values that the rows
        // look for. An empty return means that every rate was known; otherwise the returned text
        // says what was wrong.
        ASSERT_TRUE(FE::FE_completar_importes_por_tasa(pedido, importes_por_tasa({{21, 121}}), QStringLiteral("B")).isEmpty());
        pedido.replace(QStringLiteral("%CONDICIONIVARECEPTOR%"), QStringLiteral("5"));
        c.romper(pedido);
        // Sent directly, without the close, so that the raw answer can be read. The request is a
        // local copy and the shared state keeps the one from the opening.
        const QString respuesta = Internet_functions::enviar_SOAP(
            QString(), Internet_functions::url_wsfe(), Internet_functions::accion_wsfe(QStringLiteral("FECAESolicitar")), pedido);
        EXPECT_EQ(Internet_functions::leer_tag_xml(QStringLiteral("Resultado"), respuesta), QStringLiteral("R"));
        EXPECT_EQ(Internet_functions::leer_tag_xml(QStringLiteral("CAE"), respuesta), QString());  // written <CAE />
        // Looks at the server's own reason, so that each row is refused for the rule it breaks and
        // not for some other fault in the request.
        EXPECT_TRUE(t.afip.llamadasWsfe.last().rechazo.startsWith(QStringLiteral("(") + QString::fromLatin1(c.codigo) + QLatin1Char(')')))
            << t.afip.llamadasWsfe.last().rechazo.toStdString();
    }
}

// Checks how each call travels. A SOAP 1.2 envelope names its operation inside the media type and
// a 1.1 envelope in the `SOAPAction` header, so the sender has to look at the envelope to choose.
TEST(ServicioAfip, TransportePorVersionDelSobre) {
    TiendaElectronica t;
    // FECompUltimoAutorizado and FECAESolicitar are SOAP 1.2; the dummy is SOAP 1.1.
    ASSERT_TRUE(vender(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), {{1, 121, 21}}));
    // The dummy's template is not among those the fixture writes, so it has to be created before
    // it is read from the working folder.
    General_Functions::crear_wefe_dummy_xml();
    const QString dummy = Internet_functions::enviar_SOAP(
        QString(), Internet_functions::url_wsfe(), Internet_functions::accion_wsfe(QStringLiteral("FEDummy")),
        QString::fromUtf8(t.web.carpeta.leer(QStringLiteral("wefe_dummy.xml"))));
    EXPECT_EQ(Internet_functions::leer_tag_xml(QStringLiteral("AppServer"), dummy), QStringLiteral("OK"));
    // The three calls must be there before the loop reads them by position: the two of the sale,
    // in their order, and then the dummy.
    ASSERT_EQ(t.afip.llamadasWsfe.size(), 3);
    const struct {
        const char* operacion;
        const char* tipo;
        // Empty for SOAP 1.2, where the header must not carry an operation. For SOAP 1.1 the
        // quotes are part of the value.
        const char* soap_action;
    } esperado[] = {
        {"FECompUltimoAutorizado", "application/soap+xml; charset=utf-8; action=\"http://ar.gov.afip.dif.FEV1/FECompUltimoAutorizado\"", ""},
        {"FECAESolicitar", "application/soap+xml; charset=utf-8; action=\"http://ar.gov.afip.dif.FEV1/FECAESolicitar\"", ""},
        {"FEDummy", "text/xml; charset=utf-8", "\"http://ar.gov.afip.dif.FEV1/FEDummy\""},
    };
    for (int i = 0; i < 3; ++i) {
        const ServidorAfipPrueba::LlamadaWsfe& l = t.afip.llamadasWsfe.at(i);
        EXPECT_EQ(l.operacion, QString::fromLatin1(esperado[i].operacion));
        EXPECT_EQ(l.peticion.encabezado("Content-Type"), QByteArray(esperado[i].tipo));
        EXPECT_EQ(l.peticion.encabezado("SOAPAction"), QByteArray(esperado[i].soap_action));
        EXPECT_EQ(l.peticion.destino, "/wsfev1/service.asmx");
    }

    // What the service refuses, with a fault and status 500: a SOAP 1.2 envelope sent as
    // text/xml, a query in the address, no action.
    const QString sobre12 = t.enviado(QStringLiteral("FECAESolicitar"));
    // Posts the envelope with headers chosen by the test. `enviar_SOAP` would work them out
    // correctly, and these wrong combinations could not be sent through it.
    const auto post = [&](const QByteArray& tipo, const QString& ruta, const QList<QPair<QByteArray, QByteArray>>& encabezados) {
        Internet_functions::OpcionesPost opciones;
        opciones.encabezados = encabezados;
        return Internet_functions::enviar_post(t.afip.url_base() + ruta, tipo, sobre12.toUtf8(), opciones);
    };
    const QByteArray accion = "\"http://ar.gov.afip.dif.FEV1/FEDummy\"";
    const Internet_functions::RespuestaHttp comoTexto =
        post("text/xml; charset=utf-8", QStringLiteral("/wsfev1/service.asmx"), {{"SOAPAction", accion}});
    const Internet_functions::RespuestaHttp conConsulta =
        post("application/soap+xml; charset=utf-8; action=" + accion, QStringLiteral("/wsfev1/service.asmx?op=FEDummy"), {});
    const Internet_functions::RespuestaHttp sinAccion = post("application/soap+xml; charset=utf-8", QStringLiteral("/wsfev1/service.asmx"), {});
    for (const auto* r : {&comoTexto, &conConsulta, &sinAccion}) {
        // The fault arrives with status 500, and its body still has to be kept: the text of the
        // fault is in it. A client that dropped the body on an error status could not tell the
        // clerk the reason.
        EXPECT_EQ(r->estado, 500);
        EXPECT_FALSE(Internet_functions::texto_falla_soap(QString::fromUtf8(r->cuerpo)).isEmpty());
    }
    // Three calls before and three refused ones: the server records a call even when it answers
    // with a fault.
    EXPECT_EQ(t.afip.llamadasWsfe.size(), 6);
}

// A fault in answer to the question for the last number stops the sale like any other answer
// without a number.
TEST(ServicioAfip, UnaFallaAlPedirElUltimoNumeroNoSigue) {
    TiendaElectronica t;
    t.afip.guionWsfe = {{Forma::Falla, QStringLiteral("Server was unable to process request.")}};
    EXPECT_FALSE(abrir(QStringLiteral("B"), QStringLiteral("DNI"), QStringLiteral("0"), QStringLiteral("F"), QStringLiteral("I")));
    ASSERT_EQ(t.cajas().size(), 1);
    // A fault has no numeric code, so its text follows the fixed sentence directly. Compared
    // whole, so a stray code or an empty pair of quotes would show.
    EXPECT_EQ(t.cajas().first(), QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante. "
                                                "Server was unable to process request."));
    // The close sends nothing and adds no box of its own.
    FE::FE_sumar_item(1, 121, 21);
    EXPECT_FALSE(FE::FE_cerrar_comprobante());
    // The one call is the question that failed. The close neither asks for the number again nor
    // sends the request that was left without one.
    EXPECT_EQ(t.afip.llamadasWsfe.size(), 1);
    EXPECT_EQ(t.cajas().size(), 1);
}

// Builds the request step by step outside a sale and sends it directly, so the order of the
// elements can be changed. The associated voucher and the receiver's condition must stand in the
// order that the service's schema asks for, whichever template the request began with.
TEST(ServicioAfip, NotaDeCreditoConAmbasAlicuotas) {
    // A credit note built from the shared pieces as the credit note builds it: F at 21 %,
    // H at 10.5 %, the credited invoice as associated voucher.
    const struct {
        const char* nombre;
        // With the older template the filler has to add the receiver's condition, and the
        // associated voucher must still end up in its right place beside it.
        bool viejo;        // a template written before the receiver's condition existed
        bool tras_moneda;  // the associated voucher straight after MonCotiz, as before
        bool aceptada;
        // The default lets the rows that do carry an associated voucher leave this field out.
        bool sin_asociado = false;  // no associated voucher at all
    } casos[] = {
        {"plantilla actual", false, false, true},
        {"plantilla anterior", true, false, true},
        {"comprobante asociado antes de la condicion", false, true, false},
        {"sin comprobante asociado", false, false, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TiendaElectronica t;
        if (c.viejo) {
            QString viejo = General_Functions::texto_wsaa_cae_xml();
            viejo.remove(QStringLiteral("<CondicionIVAReceptorId>%CONDICIONIVARECEPTOR%</CondicionIVAReceptorId>"));
            QFile archivo(t.web.carpeta.archivo(QStringLiteral("wsaa_cae.xml")));
            // The file is a local of this block and is closed at its end, so the older text is on
            // disk before the template is read below.
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write(viejo.toUtf8());
        }
        // The server's last class B credit note is 4, so the number 5 written into the request by
        // hand is the one it expects. Another value would be refused for its number before the
        // test learned anything.
        t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("8"))] = 4;
        // Read only after the older text may have been written, so the row that asks for the older
        // template really works on it.
        QString r = FE::FE_leer_plantilla(QStringLiteral("wsaa_cae.xml"));
        r.replace(QStringLiteral("%TOKEN%"), CF::leer(CF::kToken)).replace(QStringLiteral("%SIGN%"), CF::leer(CF::kSign));
        r.replace(QStringLiteral("%CUIT%"), QStringLiteral("20123456786")).replace(QStringLiteral("%TIPO_COMPROBANTE%"), QStringLiteral("8"));
        // "DNI" with "0" gives the block of the unidentified consumer, 99 and 0, the same one that
        // a sale writes.
        r.replace(QStringLiteral("%TIPOYNUMERODEDOCUMENTODELCOMPRADOR%"), FE::FE_bloque_documento(QStringLiteral("DNI"), QStringLiteral("0")));
        r.replace(QStringLiteral("%PUNTO_DE_VENTA%"), QStringLiteral("3")).replace(QStringLiteral("%NUMERO_COMPROBANTE%"), QStringLiteral("5"));
        r.replace(QStringLiteral("%FECHA_EMISION%"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // The credited invoice: type 6, class B, at the same point of sale, number 41 and today's
        // date. Its class matches that of the credit note, type 8.
        const QString asociado = QStringLiteral("<CbtesAsoc><CbteAsoc><Tipo>6</Tipo><PtoVta>3</PtoVta><Nro>41</Nro><CbteFch>") +
                                 QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("</CbteFch></CbteAsoc></CbtesAsoc>");
        // The wrong place is made by plain replacement straight after the currency's rate. The
        // accepted rows go through `FE_poner_comprobante_asociado`, which finds the right place.
        // The last row goes through neither.
        if (c.tras_moneda)
            r.replace(QStringLiteral("</MonCotiz>"), QStringLiteral("</MonCotiz>") + asociado);
        else if (!c.sin_asociado)
            r = FE::FE_poner_comprobante_asociado(r, asociado);
        // 1210 at 21 % is 1000 and 210, and 221 at 10.5 % is 200 and 21. Together they make the
        // net of 1200, the VAT of 231 and the total of 1431 that are checked below.
        ASSERT_TRUE(FE::FE_completar_importes_por_tasa(r, importes_por_tasa({{21, 1210}, {10.5, 221}}), QStringLiteral("B")).isEmpty());
        r.replace(QStringLiteral("%CONDICIONIVARECEPTOR%"), FE::FE_codigo_condicion_IVA(QStringLiteral("F")));
        const QString respuesta = Internet_functions::enviar_SOAP(
            QString(), Internet_functions::url_wsfe(), Internet_functions::accion_wsfe(QStringLiteral("FECAESolicitar")), r);
        // The server gives a CAE only to a request that it accepts, so its presence in the last
        // recorded call is the result to compare with the row.
        EXPECT_EQ(!t.afip.llamadasWsfe.last().cae.isEmpty(), c.aceptada) << t.afip.llamadasWsfe.last().rechazo.toStdString();
        if (c.aceptada) {
            EXPECT_EQ(t.valor(QStringLiteral("ImpNeto")), QStringLiteral("1200"));
            EXPECT_EQ(t.valor(QStringLiteral("ImpIVA")), QStringLiteral("231"));
            EXPECT_EQ(t.valor(QStringLiteral("ImpTotal")), QStringLiteral("1431"));
            EXPECT_EQ(t.enviado(QStringLiteral("FECAESolicitar")).count(QStringLiteral("<AlicIva>")), 2);
        } else if (c.sin_asociado) {
            // A credit note must name the voucher it credits.
            EXPECT_EQ(Internet_functions::leer_tag_xml(QStringLiteral("Resultado"), respuesta), QStringLiteral("R"));
            // The structure is right and only the voucher's rule is broken, so the service answers
            // with a refusal and its code.
            EXPECT_TRUE(t.afip.llamadasWsfe.last().rechazo.startsWith(QStringLiteral("(10197)")));
        } else {
            // An element out of order is not a refusal of the voucher: the service cannot read the
            // request and answers with a SOAP fault, which brings no `Resultado` to look at.
            EXPECT_FALSE(Internet_functions::texto_falla_soap(respuesta).isEmpty());
        }
    }
}
