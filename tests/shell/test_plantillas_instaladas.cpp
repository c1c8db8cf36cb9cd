// The two templates that ship with the program: the invoice page and the voucher query request.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include "core/carpetas.h"

namespace {

QString leer_instalado(const QString& nombre) {
    QFile archivo(Carpetas::ruta_instalacion(nombre));
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(archivo.readAll());
}

struct Marca {
    const char* texto;
    int veces;  // exact number of occurrences; 0 means "at least once"
};

void comprobar_marcas(const QString& plantilla, std::initializer_list<Marca> marcas) {
    for (const Marca& marca : marcas) {
        const QString texto = QString::fromUtf8(marca.texto);
        const qsizetype veces = plantilla.count(texto);
        if (marca.veces == 0)
            EXPECT_GT(veces, 0) << texto.toStdString();
        else
            EXPECT_EQ(veces, marca.veces) << texto.toStdString();
    }
}

// Every %NAME% token of a template (names may hold one inner blank, as one page placeholder does).
QSet<QString> marcadores(const QString& plantilla) {
    static const QRegularExpression patron(QStringLiteral("%[A-Z0-9_]+(?: [A-Z0-9_]+)?%"));
    QSet<QString> encontrados;
    for (auto it = patron.globalMatch(plantilla); it.hasNext();) encontrados.insert(it.next().captured(0));
    return encontrados;
}

class PaginaFactura : public ::testing::Test {
protected:
    QString pagina = leer_instalado(QStringLiteral("factura.install"));
};

TEST_F(PaginaFactura, LlevaCadaMarcadorYFraseQueSeReemplaza) {
    ASSERT_FALSE(pagina.isEmpty()) << Carpetas::ruta_instalacion(QStringLiteral("factura.install")).toStdString();
    comprobar_marcas(pagina, {
        // Replaced at their first occurrence only: each must stand once.
        {"%SUBTOTAL_DISCRIMINANDO_IVA%", 1},
        {"Recibi(mos) la suma de:", 1},
        // The line table goes in once; the total line and the received-sum line each carry the total.
        {"%TABLA_ARTICULOS%", 1},
        {"Total: $ %VTA_TOTAL%", 1},
        {"%VTA_TOTAL%", 2},
        {"%FORMA_DE_PAGO%", 1},
        {"%T_FAC%", 0}, {"%C_FAC%", 0}, {"%T_DOC%", 0}, {"%NRO_FACTURA%", 0}, {"%NRO_PTO_VENTA%", 0},
        {"%DD%", 0}, {"%MM%", 0}, {"%YYYY%", 0}, {"%NRO_CUIT%", 0},
        {"%EMISOR_RS%", 0}, {"%EMISOR_DOM%", 0}, {"%EMISOR_T_IVA%", 0}, {"%EMISOR_IIBB%", 0}, {"%EMISOR_INICIO_ACT%", 0},
        {"%EMISOR_TEL%", 0},
        {"%COMP_RS%", 0}, {"%COMP_DOM%", 0}, {"%COMP_LOC%", 0}, {"%COMP_T_IVA%", 0}, {"%COMP_CUIT%", 0},
        {"%COMP_T_DOC%", 0}, {"%COMP_T_IVA COMP_IVA%", 0}, {"%ID_DOC_ORIG%", 0}, {"%VTA_COND%", 0},
        {"%VTA_CAE%", 0}, {"%VTA_CAE_FV%", 0}, {"%VTA_CAE_CONFECHAYCUIT_ESPACIO%", 0},
        {"%SUJETO_A_RETENCION%", 0}, {"%JSON%", 0}, {"%JSON_ENCODED%", 0},
        // Fixed texts: the authority's name and logo, and the marker the ticket layout writes before.
        {"Administraci&oacute;n Federal", 0},
        {"<img id=\"logo\" style=\"width: 80px;\"", 0},
        {"<!-- CAE -->", 0},
    });
}

TEST_F(PaginaFactura, NoTieneMarcadoresQueNadieReemplaza) {
    // The VAT block's own placeholders arrive with the block, so the page itself need not hold them.
    const QSet<QString> conocidos = {
        "%SUBTOTAL_DISCRIMINANDO_IVA%", "%T_FAC%", "%C_FAC%", "%T_DOC%", "%NRO_FACTURA%", "%NRO_PTO_VENTA%",
        "%DD%", "%MM%", "%YYYY%", "%NRO_CUIT%", "%COMP_RS%", "%COMP_DOM%", "%COMP_LOC%", "%COMP_T_IVA%",
        "%COMP_CUIT%", "%VTA_COND%", "%VTA_STOT1%", "%VTA_IBR%", "%VTA_STOT2%", "%VTA_TOTAL%", "%VTA_CAE%",
        "%VTA_CAE_CONFECHAYCUIT_ESPACIO%", "%VTA_CAE_FV%", "%COMP_T_IVA COMP_IVA%", "%COMP_T_DOC%",
        "%ID_DOC_ORIG%", "%SUJETO_A_RETENCION%", "%JSON%", "%JSON_ENCODED%", "%VTA_IVA105%", "%VTA_IVA21%",
        "%VTA_IVA%", "%FORMA_DE_PAGO%", "%TABLA_ARTICULOS%", "%EMISOR_RS%", "%EMISOR_DOM%", "%EMISOR_T_IVA%",
        "%EMISOR_IIBB%", "%EMISOR_INICIO_ACT%", "%EMISOR_TEL%"};
    for (const QString& marcador : marcadores(pagina)) EXPECT_TRUE(conocidos.contains(marcador)) << marcador.toStdString();
}

TEST_F(PaginaFactura, LasFilasDeArticulosEntranEnLaFilaAbiertaDelCuerpoDeLaTabla) {
    // Each inserted row starts with "</tr>", which closes the row the page leaves open.
    const qsizetype donde = pagina.indexOf(QStringLiteral("%TABLA_ARTICULOS%"));
    ASSERT_GE(donde, 0);
    EXPECT_TRUE(pagina.left(donde).trimmed().endsWith(QStringLiteral("<tr>")));
    const QString despues = pagina.mid(donde + QStringLiteral("%TABLA_ARTICULOS%").size()).trimmed();
    EXPECT_TRUE(despues.startsWith(QStringLiteral("</tbody>"))) << despues.left(40).toStdString();
    EXPECT_GT(donde, pagina.indexOf(QStringLiteral("<tbody>")));
}

class PedidoComprobante : public ::testing::Test {
protected:
    QByteArray bytes = [] {
        QFile archivo(Carpetas::ruta_instalacion(QStringLiteral("wefe_BFEGetCMP.xml")));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }();
    QString pedido = QString::fromUtf8(bytes);
};

TEST_F(PedidoComprobante, LlevaLosMarcadoresDelPedido) {
    ASSERT_FALSE(pedido.isEmpty());
    comprobar_marcas(pedido, {
        // Token and sign are replaced at their first occurrence only.
        {"%TOKEN%", 1},
        {"%SIGN%", 1},
        {"%CUIT%", 0},
        {"%PUNTO_DE_VENTA%", 0},
        {"%TIPO_COMPROBANTE%", 0},
        {"%NRO_COMPROBANTE%", 0},
    });
    const QSet<QString> conocidos = {"%TOKEN%", "%SIGN%", "%CUIT%", "%PUNTO_DE_VENTA%", "%TIPO_COMPROBANTE%",
                                     "%NRO_COMPROBANTE%"};
    EXPECT_EQ(marcadores(pedido), conocidos);
}

TEST_F(PedidoComprobante, EsUnSobreSoapBienFormadoConLaConsultaDelServicio) {
    ASSERT_FALSE(pedido.isEmpty());
    EXPECT_TRUE(pedido.startsWith(QStringLiteral("<?xml")));
    QXmlStreamReader lector(bytes);
    QStringList elementos;
    QString sobre;
    QString consulta;
    while (!lector.atEnd()) {
        if (lector.readNext() != QXmlStreamReader::StartElement) continue;
        elementos << lector.name().toString();
        if (lector.name() == u"Envelope") sobre = lector.namespaceUri().toString();
        if (lector.name() == u"FECompConsultar") consulta = lector.namespaceUri().toString();
    }
    EXPECT_FALSE(lector.hasError()) << lector.errorString().toStdString() << " en la linea " << lector.lineNumber();
    EXPECT_EQ(sobre, QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    EXPECT_EQ(consulta, QStringLiteral("http://ar.gov.afip.dif.FEV1/"));
    EXPECT_EQ(elementos.join(QLatin1Char(' ')).toStdString(),
              "Envelope Header Body FECompConsultar Auth Token Sign Cuit FeCompConsReq CbteTipo CbteNro PtoVta");
}

TEST_F(PedidoComprobante, CadaLineaTerminaEnRetornoYSaltoDeLinea) {
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
        ASSERT_TRUE(i > 0 && bytes.at(i - 1) == '\r') << "salto sin retorno en el byte " << i;
}

}  // namespace
