// The authorisation of an electronic credit note against the fake tax-authority server:
// the request as the service receives it for each rate, shop, letter and buyer, the
// number that follows the last one, and each form of the answer.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <memory>

#include "core/carpetas.h"
#include "core/log.h"
#include "invoicing/nota_credito.h"
#include "invoicing/ventas_pendientes.h"
#include "support/limites_prueba.h"
#include "venta_prueba.h"
#include "invoicing/nota_credito_afip.h"
#include "afip_nota_credito_prueba.h"
#include "support/ayudas_prueba.h"

using namespace Facturacion;
using Forma = ServidorAfipPrueba::GuionWsfe::Forma;

namespace {


// Runs the credit note authorisation and compares what the fake server received, what the caller
// got back, and the boxes and log left behind. The usual path stores an electronic invoice, reads
// it back as the invoice to credit and passes it to autorizar with the amounts to credit. A
// successful run calls the service twice, first for the last authorised number and then for the
// CAE, so a failure in the first call must leave the second unsent. The last test goes further and
// follows the note into the database. The text helpers rebuild parts of the request with exact
// spaces and line breaks, because they are compared as plain text.
QString bloque_iva(int id, const QString& base, const QString& importe) {
    const QString s(31, QLatin1Char(' '));
    return QStringLiteral("<AlicIva>") + kCrLf + s + QStringLiteral("<Id>") + QString::number(id) + QStringLiteral("</Id>") + kCrLf + s +
           QStringLiteral("<BaseImp>") + base + QStringLiteral("</BaseImp>") + kCrLf + s + QStringLiteral("<Importe>") + importe +
           QStringLiteral("</Importe>") + kCrLf + QString(27, QLatin1Char(' ')) + QStringLiteral("</AlicIva>");
}

// Both lines carry 15 spaces of their own and the last has no line break. The check that uses this
// puts 23 more spaces in front and a line break behind, so in the request the first line is
// indented 38 and the second 15.
QString bloque_doc(const QString& tipo, const QString& numero) {
    const QString s(15, QLatin1Char(' '));
    return s + QStringLiteral("<DocTipo>") + tipo + QStringLiteral("</DocTipo>") + kCrLf + s + QStringLiteral("<DocNro>") + numero +
           QStringLiteral("</DocNro>");
}

// Takes the id and the type code from the same invoice it passes, so the three cannot disagree.
// Both amounts include their VAT: 121 in the first is 100 plus 21.
bool autorizar(double lleno, double mitad, const FacturaAcreditada& f, NotaAutorizada& nota) {
    return AFIP_Nota_de_Credito(lleno, mitad, f.id, f.codigo, f, nota);
}

}  // namespace

// A note states VAT as its invoice did, whatever the shop's condition has become since.
TEST(NotaCreditoAfip, ImportesPorTasaYLetraDeLaFactura) {
    const QString monotributo = QStringLiteral("M - RESPONSABLE MONOTRIBUTO"), inscripto = QStringLiteral("I - IVA RESPONSABLE INSCRIPTO");
    const struct {
        const char* caso;
        // Amounts with VAT included, at 21 % and at 10,5 %. In the case of 100 and 50 the bases
        // are 100 / 1.21 = 82.64 and 50 / 1.105 = 45.25, which leaves 17.36 and 4.75 of VAT; the
        // net is 127.89 and the VAT 22.11.
        double lleno, mitad;
        const char* letra;    // the invoice's
        QString comercio;     // the shop's condition now ("": as the shop starts)
        // Amounts as the request writes them, with a decimal point and no trailing zeros: ten
        // cents is 0.1 and a hundred is 100.
        const char* neto;
        const char* iva;
        const char* total;
        QString bloque21, bloque105;  // "" when the block must be absent
    } casos[] = {
        {"solo tasa llena", 121, 0, "B", "", "100", "21", "121", bloque_iva(5, "100", "21"), ""},
        {"solo la otra tasa", 0, 110.5, "B", "", "100", "10.5", "110.5", "", bloque_iva(4, "100", "10.5")},
        {"ambas", 121, 110.5, "B", "", "200", "31.5", "231.5", bloque_iva(5, "100", "21"), bloque_iva(4, "100", "10.5")},
        // Each base rounded, each block's VAT what the base leaves of the rate's amount: the
        // total is the 150 typed and stored.
        {"centavos", 100, 50, "B", "", "127.89", "22.11", "150", bloque_iva(5, "82.64", "17.36"), bloque_iva(4, "45.25", "4.75")},
        // The net rounded as one sum would give 1.75, which the blocks contradict.
        {"sumas de lo redondeado", 1.01, 1.01, "B", "", "1.74", "0.28", "2.02", bloque_iva(5, "0.83", "0.18"), bloque_iva(4, "0.91", "0.1")},
        {"factura C", 121, 10.25, "C", monotributo, "131.25", "0", "131.25", "", ""},
        {"factura B de un comercio que pasó al monotributo", 121, 0, "B", monotributo, "100", "21", "121", bloque_iva(5, "100", "21"), ""},
        {"factura B, condición escrita \"M\"", 121, 0, "B", QStringLiteral("M"), "100", "21", "121", bloque_iva(5, "100", "21"), ""},
        {"factura C de un comercio que pasó a inscripto", 121, 10.25, "C", inscripto, "131.25", "0", "131.25", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TiendaNotaCredito t;
        // Changed before the invoice is made, whose letter is given apart, so shop and invoice can
        // disagree as in the cases where the shop changed condition.
        if (!c.comercio.isEmpty()) Configuracion_Fiscal::grabar(Configuracion_Fiscal::kTipoIva, c.comercio);
        // A letter C note states no VAT: its net equals its total, ImpIVA is 0 and the Iva element
        // is left out.
        const bool sin_iva = QString::fromLatin1(c.letra) == QLatin1String("C");
        // The invoice holds 500 at each rate, more than is credited in these cases, so the figures
        // checked below cannot have been copied from it.
        const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QString::fromLatin1(c.letra), {{21, 500}, {10.5, 500}}));
        NotaAutorizada nota;
        ASSERT_TRUE(autorizar(c.lleno, c.mitad, f, nota)) << t.cajas().join(QLatin1Char('|')).toStdString();
        const QString cuerpo = t.enviado(QStringLiteral("FECAESolicitar"));
        EXPECT_EQ(t.valor(QStringLiteral("ImpNeto")), QString::fromLatin1(c.neto));
        EXPECT_EQ(t.valor(QStringLiteral("ImpIVA")), QString::fromLatin1(c.iva));
        EXPECT_EQ(t.valor(QStringLiteral("ImpTotal")), QString::fromLatin1(c.total));
        // Looked up by Id as well as by the whole block, so a rate that was not credited is shown
        // to be absent and not merely written in another form.
        EXPECT_EQ(cuerpo.contains(QStringLiteral("<Id>5</Id>")), !c.bloque21.isEmpty());
        EXPECT_EQ(cuerpo.contains(QStringLiteral("<Id>4</Id>")), !c.bloque105.isEmpty());
        if (!c.bloque21.isEmpty()) {
            EXPECT_TRUE(cuerpo.contains(c.bloque21)) << cuerpo.toStdString();
        }
        if (!c.bloque105.isEmpty()) {
            EXPECT_TRUE(cuerpo.contains(c.bloque105)) << cuerpo.toStdString();
        }
        EXPECT_EQ(cuerpo.contains(QStringLiteral("<Iva>")), !sin_iva);
        EXPECT_FALSE(cuerpo.contains(QLatin1Char('%'))) << "a placeholder left unfilled";
        // Regional form writes 10,5 where the request must say 10.5, so no comma may appear.
        EXPECT_FALSE(cuerpo.contains(QLatin1Char(',')));
        EXPECT_EQ(t.afip.llamadasWsfe.last().rechazo, QString());
    }
}

TEST(NotaCreditoAfip, ComprobanteAsociadoYCompradorPorLetra) {
    const struct {
        const char* letra;
        const char* tipo_doc;
        const char* cuit;
        // The note's type and the invoice's go in pairs by letter: 003 credits 001 for A, 008
        // credits 006 for B, and 013 credits 011 for C.
        const char* cbte_tipo;
        const char* asociado;
        // The document type follows the number before the name: an empty number or 0 gives 99 with
        // 0. Otherwise DNI gives 96, and both CUIT and PASAPORTE give 80. Dashes are dropped, so
        // 30-71234567-1 is sent as 30712345671.
        QString bloque;
        // Digits alone reach this XML comment: AB<1>-2& leaves 12, so the text cannot close the
        // comment early.
        const char* cuit_comentario;
        bool aprobada = true;
    } casos[] = {
        {"A", "CUIT", "30-71234567-1", "003", "001", bloque_doc("80", "30712345671"), "30712345671"},
        {"B", "DNI", "28123456", "008", "006", bloque_doc("96", "28123456"), "28123456"},
        // Without a number the buyer is the unidentified consumer.
        {"C", "DNI", "", "013", "011", bloque_doc("99", "0"), ""},
        {"B", "CUIT", "0", "008", "006", bloque_doc("99", "0"), "0"},
        // Text that could change the request stays text: escaped in the block, dropped from the
        // comment. The service refuses it as no registered CUIT.
        {"B", "PASAPORTE", "AB<1>-2&", "008", "006", bloque_doc("80", "AB&lt;1&gt;2&amp;"), "12", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + " " + c.cuit);
        TiendaNotaCredito t;
        const FacturaAcreditada f = leer_factura_acreditada(
            factura_electronica(QString::fromLatin1(c.letra), {{21, 121}}, QString::fromLatin1(c.tipo_doc), QString::fromLatin1(c.cuit)));
        // The code read with the invoice is already that of the note, 008 for a B invoice and not
        // 006.
        ASSERT_EQ(f.codigo, QString::fromLatin1(c.cbte_tipo));
        NotaAutorizada nota;
        // Compared with the expected result instead of required to be true, because the refused
        // case also posts its request and the checks below apply to it.
        ASSERT_EQ(autorizar(121, 0, f, nota), c.aprobada);
        const QString cuerpo = t.enviado(QStringLiteral("FECAESolicitar"));
        EXPECT_EQ(t.valor(QStringLiteral("CbteTipo")), QString::fromLatin1(c.cbte_tipo));
        // Letter A expects receiver code 1; B and C expect 5.
        EXPECT_EQ(t.valor(QStringLiteral("CondicionIVAReceptorId")), QString::fromLatin1(c.letra) == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("5"));
        // The last number must be asked for the note's own type. Asking for the invoice's type
        // would continue the wrong sequence.
        EXPECT_EQ(Internet_functions::leer_tag_xml(QStringLiteral("CbteTipo"), t.enviado(QStringLiteral("FECompUltimoAutorizado"))),
                  QString::fromLatin1(c.cbte_tipo));
        EXPECT_TRUE(cuerpo.contains(QString(23, QLatin1Char(' ')) + c.bloque + kCrLf)) << cuerpo.toStdString();
        // The associated voucher in the schema's place, after the receiver's VAT condition.
        EXPECT_TRUE(cuerpo.contains(QStringLiteral("</CondicionIVAReceptorId><CbtesAsoc><CbteAsoc><Tipo>") + QString::fromLatin1(c.asociado) +
                                    QStringLiteral("</Tipo><PtoVta>3</PtoVta><Nro>42</Nro><!--Cuit>") + QString::fromLatin1(c.cuit_comentario) +
                                    QStringLiteral("</Cuit--><CbteFch>20250305</CbteFch></CbteAsoc></CbtesAsoc>" "\r\n")))
            << cuerpo.toStdString();
        // The note is dated today, while the associated voucher keeps the invoice's own date,
        // 20250305.
        EXPECT_EQ(t.valor(QStringLiteral("CbteFch")), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        EXPECT_EQ(t.valor(QStringLiteral("Cuit")), QStringLiteral("20123456786"));
    }
}

TEST(NotaCreditoAfip, NumeroSiguienteAlUltimoAutorizado) {
    const struct {
        // Zero means that nothing was authorised yet, so the first note is 1. 40000 is past 32767,
        // the highest signed 16-bit number, and 99999998 leads to the highest number of eight
        // digits.
        qint32 ultimo;
        qint64 esperado;
    } casos[] = {{0, 1}, {57, 58}, {40000, 40001}, {99999998, 99999999}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ultimo);
        TiendaNotaCredito t;
        // The fake server keeps its last numbers by point of sale and voucher type, so the key
        // must name the note's 008 for the value to be found.
        t.afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), QStringLiteral("008"))] = c.ultimo;
        const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
        NotaAutorizada nota;
        ASSERT_TRUE(autorizar(121, 0, f, nota));
        EXPECT_EQ(nota.numero, c.esperado);
        // Both ends of the range are the same number because the request asks for a single
        // voucher.
        EXPECT_EQ(t.valor(QStringLiteral("CbteDesde")), QString::number(c.esperado));
        EXPECT_EQ(t.valor(QStringLiteral("CbteHasta")), QString::number(c.esperado));
        EXPECT_TRUE(t.log().contains(QStringLiteral("AFIP_Nota_de_Credito: la AFIP respondio con el numero de factura: ")));
    }
}

// The credited invoice is named by the point of sale it was issued from, whatever the
// setting says now; the note itself is issued from the current one.
TEST(NotaCreditoAfip, PuntoDeVentaDeLaFacturaAcreditada) {
    TiendaNotaCredito t;
    // Read while the setting is still 3; the change to 7 has to come after it, or the invoice and
    // the note would share a point of sale and the test would prove nothing.
    const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    Configuracion_Fiscal::grabar(Configuracion_Fiscal::kPuntoDeVenta, QStringLiteral("7"));
    NotaAutorizada nota;
    ASSERT_TRUE(autorizar(121, 0, f, nota)) << t.cajas().join(QLatin1Char('|')).toStdString();
    const QString cuerpo = t.enviado(QStringLiteral("FECAESolicitar"));
    EXPECT_TRUE(cuerpo.contains(QStringLiteral("<CbteAsoc><Tipo>006</Tipo><PtoVta>3</PtoVta><Nro>42</Nro>"))) << cuerpo.toStdString();
    // The request holds PtoVta twice. This reads the one of the note itself, 7, not the 3 inside
    // the associated voucher.
    EXPECT_EQ(Internet_functions::leer_tag_xml(QStringLiteral("PtoVta"), cuerpo), QStringLiteral("7"));
}

TEST(NotaCreditoAfip, RespuestaAprobada) {
    TiendaNotaCredito t;
    const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    NotaAutorizada nota;
    ASSERT_TRUE(autorizar(121, 0, f, nota));
    EXPECT_EQ(nota.cae, t.afip.llamadasWsfe.last().cae);
    // The due date is handed over as the service writes it, yyyyMMdd without separators; the fake
    // server grants ten days.
    EXPECT_EQ(nota.vencimiento, QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(nota.numero, 1);
    EXPECT_TRUE(t.cajas().isEmpty());
    const QString log = t.log();
    // The expected text passes through the same preparation as logged messages, so that it is
    // compared in the form the log holds.
    EXPECT_TRUE(log.contains(General_Functions::preparar_mensaje_log(
        QStringLiteral("AFIP_Nota_de_Credito: Existe un TRA Valido, se puede proceder con la nota de credito. "))));
    // The environment is logged once for the whole note, while the line for the web service
    // appears once for each of the two calls.
    EXPECT_EQ(log.count(QStringLiteral("Se enviará la peticion de CAE al ambiente de HOMOLOGACION")), 1);
    EXPECT_EQ(log.count(QStringLiteral("AFIP_Nota_de_Credito: llamo al web service")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Se armo correctamente el XML a mandar a la AFIP")));
    EXPECT_TRUE(log.contains(QStringLiteral("FACTURA - Fin")));
    // The requests are logged whole, with the ticket masked.
    EXPECT_TRUE(log.contains(QStringLiteral("<CbtesAsoc>")));
    EXPECT_FALSE(log.contains(Configuracion_Fiscal::leer(Configuracion_Fiscal::kToken)));
    EXPECT_FALSE(log.contains(Configuracion_Fiscal::leer(Configuracion_Fiscal::kSign)));
}

TEST(NotaCreditoAfip, RespuestasQueNoAutorizan) {
    const QString kDatos = QStringLiteral("Error en los datos de la facturación");
    const struct {
        const char* caso;
        // One entry per service call, in order: the first answers the query for the last number,
        // the second the request for the CAE. A failure in the first leaves a single entry, since
        // no second call follows.
        QList<ServidorAfipPrueba::GuionWsfe> guion;
        QStringList titulos;
        // Only the beginning of the box, because what follows can vary, such as the CAE granted.
        QString primera_caja;
        // CAE requests that reached the server: 0 when the last number could not be had, 1 when
        // the answer to the request itself was the trouble.
        int solicitudes;
    } casos[] = {
        {"rechazada con Msg",
         {{Forma::Normal, {}}, {Forma::Observaciones, QStringLiteral("(10040) Comprobante asociado inexistente.")}},
         {kDatos},
         QStringLiteral("Hay un error en los datos ingresados, por favor controle los datos (por ejemplo que el CUIT coincida con la condición "
                        "del IVA) e intente nuevamente.\n10040: Comprobante asociado inexistente."),
         1},
        {"error en el último número",
         {{Forma::Errores, QStringLiteral("Punto de venta no habilitado")}},
         {kDatos},
         QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante. 501: Punto de venta no habilitado"),
         0},
        // An answer without a number stops the note: never a made-up number 1.
        {"último número sin CbteNro",
         {{Forma::SinNumero, {}}},
         {kDatos},
         QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante. La respuesta no trae el "
                        "número del último comprobante."),
         0},
        {"falla en el último número",
         {{Forma::Falla, QStringLiteral("Server was unable to process request.")}},
         {kDatos},
         QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante. Server was unable to process "
                        "request."),
         0},
        // A CAE without its due date is not taken; with no note being issued to settle it,
        // the box says it is not known whether the service has the note.
        {"aprobada sin vencimiento",
         {{Forma::Normal, {}}, {Forma::SinVencimiento, {}}},
         {kDatos},
         QStringLiteral("La AFIP otorgó el CAE "),
         1},
        // A fault blames no data: the server failed, and whether the note exists is not known.
        {"falla del servicio",
         {{Forma::Normal, {}}, {Forma::Falla, QStringLiteral("Server was unable to process request.")}},
         {kDatos},
         QStringLiteral("La AFIP respondió con una falla de su servicio: Server was unable to process request. No se sabe si la AFIP "
                        "autorizó la nota de crédito 1"),
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TiendaNotaCredito t;
        t.afip.guionWsfe = c.guion;
        const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
        NotaAutorizada nota;
        EXPECT_FALSE(autorizar(121, 0, f, nota));
        // Stays empty even in the case where the service did grant a CAE but sent no due date, so
        // a caller cannot take it for a complete authorisation.
        EXPECT_EQ(nota.cae, QString());
        // Compares the whole list, so a second box on top of the first would fail too.
        EXPECT_EQ(t.titulos(), c.titulos);
        if (!c.primera_caja.isEmpty()) {
            EXPECT_TRUE(t.cajas().value(0).startsWith(c.primera_caja)) << t.cajas().value(0).toStdString();
        }
        EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), c.solicitudes);
        const QString log = t.log();
        // The log tells the two stages apart: without a number it names that failure, and once the
        // request went out it carries the error line instead.
        if (c.solicitudes == 0) {
            EXPECT_TRUE(log.contains(QStringLiteral(
                "AFIP_Nota_de_Credito: No se pudo recuperar desde los servidores de la AFIP el número del último comprobante.")));
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("ERR CLO001 - 0  0 ")));
        }
    }
}

TEST(NotaCreditoAfip, SinServidorNoHayCae) {
    TiendaNotaCredito t;
    // Nothing listens at the service's address.
    for (const QString& clave : {Internet_functions::kClaveUrlWsfeHomologacion, Internet_functions::kClaveUrlWsfeProduccion})
        INI_Functions::grabar_parametro_ini(clave, QStringLiteral("https://127.0.0.1:1"));
    const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    NotaAutorizada nota;
    EXPECT_FALSE(autorizar(121, 0, f, nota));
    // The last number never came: the note stops there, saying why.
    EXPECT_EQ(t.titulos(), QStringList{QStringLiteral("Error en los datos de la facturación")});
    // The box joins the step that failed with the cause in words; a refused connection is told
    // apart from an answer that carries an error.
    EXPECT_EQ(t.cajas().value(0), QStringLiteral("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante. "
                                                 "El servidor de la AFIP rechazó la conexión."));
    // The fake server received nothing, which shows that the address saved above was the one used.
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
}

TEST(NotaCreditoAfip, TransporteSoap12SinConsulta) {
    TiendaNotaCredito t;
    const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    NotaAutorizada nota;
    ASSERT_TRUE(autorizar(121, 0, f, nota));
    // Required before the loop, which reads positions 0 and 1 of this list.
    ASSERT_EQ(t.afip.llamadasWsfe.size(), 2);
    for (const QString& operacion : {QStringLiteral("FECompUltimoAutorizado"), QStringLiteral("FECAESolicitar")}) {
        SCOPED_TRACE(operacion.toStdString());
        // The comparison serves as the index: false is 0, the query for the last number, and true
        // is 1, the request for the CAE.
        const ServidorAfipPrueba::LlamadaWsfe& l = t.afip.llamadasWsfe.at(operacion == QLatin1String("FECAESolicitar"));
        EXPECT_EQ(l.operacion, operacion);
        EXPECT_TRUE(l.soap12);
        // SOAP 1.2 names the operation in the action parameter of the content type, where SOAP 1.1
        // used a separate SOAPAction header.
        EXPECT_EQ(l.peticion.encabezado("Content-Type"),
                  QByteArray("application/soap+xml; charset=utf-8; action=\"http://ar.gov.afip.dif.FEV1/") + operacion.toLatin1() + '"');
        EXPECT_EQ(l.peticion.destino, "/wsfev1/service.asmx");
        EXPECT_TRUE(l.peticion.consulta.isEmpty());
    }
}

TEST(NotaCreditoAfip, CondicionSinCodigoNoPreguntaNada) {
    TiendaNotaCredito t;
    // Not const, because the buyer's condition is replaced after reading; the stored invoice keeps
    // its own.
    FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    // "N" has no receiver code the service accepts.
    f.cliente = QStringLiteral("N - NO RESPONSABLE");
    NotaAutorizada nota;
    EXPECT_FALSE(autorizar(121, 0, f, nota));
    EXPECT_EQ(nota.cae, QString());
    EXPECT_EQ(t.titulos(), QStringList{QStringLiteral("Error en los datos de la facturación")});
    EXPECT_TRUE(t.cajas().value(0).startsWith(QStringLiteral("La condición frente al IVA del comprador ('N')")));
    EXPECT_TRUE(t.afip.llamadasWsfe.isEmpty());
    // Not even a login was made: the condition is checked before a ticket is asked for, so a buyer
    // that cannot be coded costs no call.
    EXPECT_TRUE(t.afip.logins.isEmpty());
}

// An unexpected failure before the request is sent: its cause and that nothing went to AFIP;
// no fiscal printer takes part in an electronic credit note.
TEST(NotaCreditoAfip, FallaAntesDeEnviarDiceSuCausaYQueNoSeEnvioNada) {
    TiendaNotaCredito t;
    const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    auto& servicios = servicios_fiscales();
    // A copy to put back afterwards, since the table of services is shared and outlives this test.
    const auto completar = servicios.FE_completar_importes;
    // Emptying one service makes the authorisation fail while the request is still being put
    // together.
    servicios.FE_completar_importes = nullptr;
    NotaAutorizada nota;
    const bool autorizada = autorizar(121, 0, f, nota);
    // Restored before the checks, so a failed one cannot leave later tests without the service.
    servicios.FE_completar_importes = completar;
    EXPECT_FALSE(autorizada);
    // Tells the caller that no request was posted, which is what allows the box to say that
    // nothing went to AFIP.
    EXPECT_FALSE(nota.solicitada);
    EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), 0);
    EXPECT_EQ(t.cajas(), QStringList{QStringLiteral("No se pudo generar la Nota de Crédito: El servicio de factura electrónica "
                                                    "'FE_completar_importes' no está disponible. No se envió nada a la AFIP.")});
    EXPECT_EQ(t.titulos(), QStringList{QStringLiteral("Error al generar la Nota de Crédito")});
}

// A credit note the service authorises while the disk is all but full: the log cannot take
// the answer. The request was posted, so its record stays undecided (never removed as a
// refusal would be) and the service's record settles it: the note is stored once, with the
// CAE granted.
TEST(NotaCreditoAfip, FallaTrasEnviarQuedaPendienteYNoPideOtraNota) {
    TiendaNotaCredito t;
    const FacturaAcreditada f = leer_factura_acreditada(factura_electronica(QStringLiteral("B"), {{21, 121}}));
    auto& servicios = servicios_fiscales();
    // Copied before the replacement below, which calls it; a reference to the entry would make the
    // replacement call itself.
    const auto enviar = servicios.FE_enviar_wsfe;
    const QString log = Carpetas::ruta_programa(QStringLiteral("Brisolvek.log"));
    // Held by pointer so that the limit can start in the middle of the call and be lifted at a
    // chosen point.
    std::unique_ptr<LimiteTamanoArchivos> lleno;
    servicios.FE_enviar_wsfe = [&](const QString& url, const QString& operacion, const QString& pedido) {
        // The real call comes first, so the CAE is already granted when the log's current size
        // becomes the limit.
        const QString respuesta = enviar(url, operacion, pedido);
        // From the answer on, the log cannot grow.
        if (operacion == QLatin1String("FECAESolicitar")) lleno = std::make_unique<LimiteTamanoArchivos>(QFileInfo(log).size());
        return respuesta;
    };
    // Goes through the function that stores the note, not just the authorisation, because the
    // pending record belongs to that path.
    const auto pedir = [&] {
        return salvar_Nota_de_Credito_en_DB(121, 0, f, QStringLiteral("Devolución"),
                                            [&](const FacturaAcreditada& leida, NotaAutorizada& nota) { return autorizar(121, 0, leida, nota); });
    };
    pedir();
    // The limit has to end here: the recovery below needs to write again.
    lleno.reset();
    servicios.FE_enviar_wsfe = enviar;
    // The service granted exactly one note, whatever the program managed to write down about it.
    ASSERT_EQ(t.afip.autorizados.size(), 1);
    const QString cae = t.afip.autorizados.first().cae;
    // A function and not a value, as the count is taken both before and after the recovery.
    const auto notas = [] { return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'")); };
    // Stored now, or waiting in its file for the start.
    if (notas() == QLatin1String("0")) {
        // If the note was not stored at once, exactly one pending file must be waiting, and
        // settling it does what the next start would do.
        ASSERT_EQ(archivos_ventas_pendientes().size(), 1);
        guardar_ventas_pendientes();
    }
    EXPECT_EQ(notas(), QStringLiteral("1"));
    EXPECT_EQ(valor_clientes(QStringLiteral("SELECT FE_CAE_numero FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito'")), cae);
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    // With the request posted, a box saying that nothing was sent would be false and would invite
    // the user to issue the note again.
    for (const QString& caja : t.cajas()) EXPECT_FALSE(caja.contains(QStringLiteral("No se envió nada"))) << caja.toStdString();
    // Still one after the recovery, which settles the note from the service's record without
    // asking for another CAE.
    EXPECT_EQ(t.llamadas(QStringLiteral("FECAESolicitar")), 1);
}
