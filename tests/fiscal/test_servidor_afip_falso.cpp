// The fake tax-authority service refuses what the real one does: a hand-written FECAESolicitar
// that it authorises, then one change at a time, each refused with the service's code.
#include <gtest/gtest.h>

#include <QDate>

#include "core/ini.h"
#include "core/internet.h"
#include "core/servicios_afip.h"
#include "support/cliente_web_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace IA = Internet_functions;

namespace {

using Campos = QList<QPair<QString, QString>>;

// Dates are counted from today, because the service judges a voucher's date against the current
// day and fixed dates would stop passing with time. A negative count is in the past: dia(-5) is
// five days ago.
QString dia(int desdeHoy, const QString& formato = QStringLiteral("yyyyMMdd")) {
    return QDate::currentDate().addDays(desdeHoy).toString(formato);
}

// A voucher of type `tipo` for one 21 % article of $121 to an unidentified consumer, with
// `cambios` over its fields (kept in the schema's order; an empty value leaves one out).
QByteArray solicitud(const QString& tipo, const Campos& cambios) {
    // The amounts agree with each other: 100 net plus 21 VAT make the total of 121. The service
    // dates start empty and are left out, since concept 1 is authorised without them; a case with
    // concept 2 fills them in.
    Campos campos = {{QStringLiteral("Concepto"), QStringLiteral("1")},      {QStringLiteral("DocTipo"), QStringLiteral("99")},
                     {QStringLiteral("DocNro"), QStringLiteral("0")},        {QStringLiteral("CbteDesde"), QStringLiteral("1")},
                     {QStringLiteral("CbteHasta"), QStringLiteral("1")},     {QStringLiteral("CbteFch"), dia(0)},
                     {QStringLiteral("ImpTotal"), QStringLiteral("121")},    {QStringLiteral("ImpTotConc"), QStringLiteral("0")},
                     {QStringLiteral("ImpNeto"), QStringLiteral("100")},     {QStringLiteral("ImpOpEx"), QStringLiteral("0")},
                     {QStringLiteral("ImpTrib"), QStringLiteral("0")},       {QStringLiteral("ImpIVA"), QStringLiteral("21")},
                     {QStringLiteral("FchServDesde"), QString()},            {QStringLiteral("FchServHasta"), QString()},
                     {QStringLiteral("FchVtoPago"), QString()},              {QStringLiteral("MonId"), QStringLiteral("PES")},
                     {QStringLiteral("MonCotiz"), QStringLiteral("1")},      {QStringLiteral("CondicionIVAReceptorId"), QStringLiteral("5")}};
    // Fields are matched by exact name and replaced in place, which keeps the order. A name that
    // is not in the list changes nothing, so a misspelt one would send the unchanged voucher.
    for (const auto& [nombre, valor] : cambios)
        for (auto& campo : campos)
            if (campo.first == nombre) campo.second = valor;
    QString detalle;
    for (const auto& [nombre, valor] : campos)
        if (!valor.isEmpty()) detalle += QStringLiteral("<ar:%1>%2</ar:%1>").arg(nombre, valor);
    // The VAT block lies outside the fields, so no case can remove or alter it. That is what makes
    // the class C voucher a refusal: it always carries VAT.
    detalle += QStringLiteral("<ar:Iva><ar:AlicIva><ar:Id>5</ar:Id><ar:BaseImp>100</ar:BaseImp><ar:Importe>21</ar:Importe></ar:AlicIva></ar:Iva>");
    // Token and sign are read from the settings on each call, so a ticket must have been issued
    // before. The CUIT is fixed and has to be the one the tests save as IF_CUIT, without its
    // hyphens.
    const QString sobre =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:ar=\"http://ar.gov.afip.dif.FEV1/\"><soapenv:Body><ar:FECAESolicitar><ar:Auth><ar:Token>%1</ar:Token>"
                       "<ar:Sign>%2</ar:Sign><ar:Cuit>30700000008</ar:Cuit></ar:Auth><ar:FeCAEReq><ar:FeCabReq><ar:CantReg>1</ar:CantReg>"
                       "<ar:PtoVta>3</ar:PtoVta><ar:CbteTipo>%3</ar:CbteTipo></ar:FeCabReq><ar:FeDetReq><ar:FECAEDetRequest>%4"
                       "</ar:FECAEDetRequest></ar:FeDetReq></ar:FeCAEReq></ar:FECAESolicitar></soapenv:Body></soapenv:Envelope>")
            .arg(INI_Functions::leer_parametro_ini(QStringLiteral("FE_token")), INI_Functions::leer_parametro_ini(QStringLiteral("FE_sign")),
                 tipo, detalle);
    return sobre.toUtf8();
}

TEST(ServidorAfipFalso, RechazaLoQueElServicioRechaza) {
    const QString cuit = QStringLiteral("30712345671");  // valid check digit, registered
    const QString fechasServicio[] = {QStringLiteral("FchServDesde"), QStringLiteral("FchServHasta"), QStringLiteral("FchVtoPago")};
    // Several cases come in pairs that differ by one thing, so the accepted one shows what the
    // refusal hinges on. Class A to a CUIT fails with receiver condition 5 and passes with 1;
    // concept 2 fails without a payment due date and passes with it. The limit is inclusive: a
    // total of 121 is refused at 121 and accepted at 121.01.
    const struct {
        QString tipo;
        Campos cambios;
        double limite;     // from which a consumer must be identified
        QString codigo;    // "" when authorised
    } casos[] = {
        {QStringLiteral("6"), {}, 1e7, QString()},
        {QStringLiteral("11"), {}, 1e7, QStringLiteral("10071")},  // class C with VAT
        {QStringLiteral("1"), {}, 1e7, QStringLiteral("10013")},   // class A to a consumer
        {QStringLiteral("1"), {{QStringLiteral("DocTipo"), QStringLiteral("80")}, {QStringLiteral("DocNro"), cuit}}, 1e7, QStringLiteral("10243")},
        {QStringLiteral("1"),
         {{QStringLiteral("DocTipo"), QStringLiteral("80")}, {QStringLiteral("DocNro"), cuit}, {QStringLiteral("CondicionIVAReceptorId"), QStringLiteral("1")}},
         1e7, QString()},
        {QStringLiteral("6"),
         {{QStringLiteral("DocTipo"), QStringLiteral("80")}, {QStringLiteral("DocNro"), cuit}, {QStringLiteral("CondicionIVAReceptorId"), QStringLiteral("1")}},
         1e7, QStringLiteral("10243")},  // a registered buyer on class B
        {QStringLiteral("6"), {{QStringLiteral("CbteFch"), dia(0, QStringLiteral("yyyy-MM-dd"))}}, 1e7, QStringLiteral("10016")},
        {QStringLiteral("6"), {{QStringLiteral("CbteFch"), dia(6)}}, 1e7, QStringLiteral("10016")},
        {QStringLiteral("6"), {{QStringLiteral("CbteFch"), dia(-5)}}, 1e7, QString()},
        {QStringLiteral("6"), {{QStringLiteral("MonCotiz"), QStringLiteral("1.5")}}, 1e7, QStringLiteral("10039")},
        {QStringLiteral("6"), {{QStringLiteral("Concepto"), QStringLiteral("2")}, {fechasServicio[0], dia(-30)}, {fechasServicio[1], dia(-1)}}, 1e7,
         QStringLiteral("10035")},  // no payment due date
        {QStringLiteral("6"),
         {{QStringLiteral("Concepto"), QStringLiteral("2")}, {fechasServicio[0], dia(-30)}, {fechasServicio[1], dia(-1)}, {fechasServicio[2], dia(10)}}, 1e7,
         QString()},
        {QStringLiteral("6"), {}, 121, QStringLiteral("10015")},  // an unidentified consumer at the limit
        {QStringLiteral("6"), {}, 121.01, QString()},
    };
    ClienteWebPrueba web;
    ServidorAfipPrueba afip;
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_CUIT"), QStringLiteral("30-70000000-8"));
    // Issuing the ticket leaves FE_token and FE_sign in the settings, where solicitud() picks them
    // up. It has to come before the loop builds its first request.
    afip.emitir_ticket();
    IA::OpcionesPost opciones;
    // The action goes between double quotes, as SOAP 1.1 writes this header. It is the same for
    // every case, so the options are built once.
    opciones.encabezados = {{"SOAPAction", ("\"" + IA::accion_wsfe(QStringLiteral("FECAESolicitar")) + "\"").toUtf8()}};
    for (const auto& c : casos) {
        // Without this, an authorised case would leave voucher 1 as the last one, dated today. The
        // next request would repeat its number, and the one dated five days ago would also be
        // older than the last authorised.
        afip.ultimos.clear();  // every case is voucher 1
        afip.limiteConsumidorSinIdentificar = c.limite;
        const QByteArray pedido = solicitud(c.tipo, c.cambios);
        const IA::RespuestaHttp r = IA::enviar_post(afip.url_base() + IA::kRutaWsfe, "text/xml; charset=utf-8", pedido, opciones);
        // last() needs a non-empty list, so a request that never reached the service has to stop
        // the test here.
        ASSERT_FALSE(afip.llamadasWsfe.isEmpty());
        const ServidorAfipPrueba::LlamadaWsfe& llamada = afip.llamadasWsfe.last();
        // The cases have no names, so the message is put together from the type, the changed
        // fields, the limit and the refusal received. A failure then shows which row it was and
        // what the service said.
        QString descripcion = QStringLiteral("CbteTipo ") + c.tipo;
        for (const auto& [nombre, valor] : c.cambios) descripcion += QLatin1Char(' ') + nombre + QLatin1Char('=') + valor;
        descripcion += QStringLiteral(" limite=") + QString::number(c.limite) + QStringLiteral(": ") + llamada.rechazo;
        const std::string caso = descripcion.toStdString();
        // A refused voucher is still answered with HTTP 200: the refusal travels in the body, so
        // the status alone does not tell the two outcomes apart.
        EXPECT_EQ(r.estado, 200) << caso;
        // The ticket must be good in every case, otherwise a refusal could be owed to the
        // credentials and not to the change being tried.
        EXPECT_TRUE(llamada.credencialValida) << caso;
        if (c.codigo.isEmpty()) {
            EXPECT_TRUE(llamada.rechazo.isEmpty()) << caso;
            EXPECT_FALSE(llamada.cae.isEmpty()) << caso;
            EXPECT_TRUE(r.cuerpo.contains("<Resultado>A</Resultado>")) << caso;
        } else {
            // The code is compared with both parentheses, so it must match whole: "(10016)" is not
            // met by a longer number that begins the same way. The answer's body must carry the
            // same code, which ties what the fake recorded to what the client reads.
            EXPECT_TRUE(llamada.rechazo.startsWith(QLatin1Char('(') + c.codigo + QLatin1Char(')'))) << caso;
            EXPECT_TRUE(llamada.cae.isEmpty()) << caso;
            EXPECT_TRUE(r.cuerpo.contains(("<Obs><Code>" + c.codigo + "</Code>").toUtf8())) << caso;
        }
    }
}

// What the service answers to a hand-written FECAESolicitar.
IA::RespuestaHttp publicar(const ServidorAfipPrueba& afip, const QByteArray& pedido) {
    // The same address, content type and action as in the loop above, for the tests that send
    // several requests and then look at what the fake recorded.
    IA::OpcionesPost opciones;
    opciones.encabezados = {{"SOAPAction", ("\"" + IA::accion_wsfe(QStringLiteral("FECAESolicitar")) + "\"").toUtf8()}};
    return IA::enviar_post(afip.url_base() + IA::kRutaWsfe, "text/xml; charset=utf-8", pedido, opciones);
}

// A voucher dated before the last authorised one, a record count that does not match the
// details, the register's ticket and another CUIT in the Auth block: refused as the service
// refuses them.
TEST(ServidorAfipFalso, RechazaFechasCuentasYCredencialesAjenas) {
    ClienteWebPrueba web;
    ServidorAfipPrueba afip;
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_CUIT"), QStringLiteral("30-70000000-8"));
    afip.emitir_ticket();
    // The second ticket is kept under its own prefix, so FE_token and FE_sign still hold the
    // invoicing one that solicitud() uses.
    afip.emitir_ticket(QStringLiteral("FE_PERSONA_"));
    // Voucher 1, dated today, has to be authorised first: it sets the last number and the last
    // date that the following requests are judged against.
    publicar(afip, solicitud(QStringLiteral("6"), {}));
    ASSERT_FALSE(afip.llamadasWsfe.last().cae.isEmpty()) << afip.llamadasWsfe.last().rechazo.toStdString();
    // Both ends of the range move to 2, the number that follows the voucher just authorised.
    const Campos segundo = {{QStringLiteral("CbteDesde"), QStringLiteral("2")}, {QStringLiteral("CbteHasta"), QStringLiteral("2")}};

    // Yesterday lies within the days the service accepts, as the five-day-old voucher of the other
    // test shows, so the refusal comes from the order of dates. Being refused, it leaves number 2
    // free.
    publicar(afip, solicitud(QStringLiteral("6"), segundo + Campos{{QStringLiteral("CbteFch"), dia(-1)}}));
    EXPECT_TRUE(afip.llamadasWsfe.last().rechazo.startsWith(QStringLiteral("(10017)"))) << afip.llamadasWsfe.last().rechazo.toStdString();

    // A voucher correct in all respects, built once. Each case works on its own copy with one
    // thing spoilt, and the original is sent at the end.
    const QByteArray pedido = solicitud(QStringLiteral("6"), segundo);
    const struct {
        const char* caso;
        QByteArray de, a;
        QByteArray codigo;
    } casos[] = {
        {"dos registros anunciados", "<ar:CantReg>1</ar:CantReg>", "<ar:CantReg>2</ar:CantReg>", "<Code>10001</Code>"},
        {"ticket del padron", INI_Functions::leer_parametro_ini(QStringLiteral("FE_token")).toUtf8(),
         INI_Functions::leer_parametro_ini(QStringLiteral("FE_PERSONA_token")).toUtf8(), "<Code>600</Code>"},
        {"otro CUIT", "<ar:Cuit>30700000008</ar:Cuit>", "<ar:Cuit>20123456786</ar:Cuit>", "<Code>601</Code>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QByteArray cambiado = pedido;
        cambiado.replace(c.de, c.a);
        // Token and sign belong together, so the register's ticket replaces both and arrives as a
        // complete ticket of another service. The name is wrapped in a QByteArray so that the text
        // is compared, not the pointers.
        if (QByteArray(c.caso) == "ticket del padron")
            cambiado.replace(INI_Functions::leer_parametro_ini(QStringLiteral("FE_sign")).toUtf8(),
                             INI_Functions::leer_parametro_ini(QStringLiteral("FE_PERSONA_sign")).toUtf8());
        const IA::RespuestaHttp r = publicar(afip, cambiado);
        EXPECT_TRUE(r.cuerpo.contains(c.codigo)) << r.cuerpo.toStdString();
        EXPECT_TRUE(afip.llamadasWsfe.last().cae.isEmpty());
    }
    // The same voucher, as it should be, is authorised.
    publicar(afip, pedido);
    EXPECT_FALSE(afip.llamadasWsfe.last().cae.isEmpty()) << afip.llamadasWsfe.last().rechazo.toStdString();
    // Voucher 1 and this one: the refused requests must not have been recorded as authorised.
    EXPECT_EQ(afip.autorizados.size(), 2);
}

}  // namespace
