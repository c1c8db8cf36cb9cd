// The mail body of the orders and outgoings grids: the exact encoded text, with the
// padding turned into tabs, the Windows-1252 codes and "&"/"=" encoded so that no grid
// text or shop name can cut the link.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "accounts/cuerpo_mail.h"
#include "support/grilla_prueba.h"

namespace {

using General_Functions::armar_cuerpo_mail;

const QString kCierre = QStringLiteral("%0D%0AMuchas gracias.%0D%0A%0D%0AAtte,%0D%0A%0D%0A");
const QString kPie = QStringLiteral("%0D%0A%0D%0A correo generado con Brisolvek");

// An orders grid: supplier, group, code, description, unit, brand, price, quantity, total,
// date, state, ID.
void llenar_pedidos(GrillaPrueba& g, const QStringList& filas) { g.llenar(QList<int>(12, 0), filas); }

TEST(CuerpoMail, PedidosConLineasMarcadas) {
    GrillaPrueba g;
    llenar_pedidos(g, {QStringLiteral("Acme & Co\tR\tA1\tNº & caja\tu\tM\t2\t5\t10\t01/01/2025\tPedido Pendiente\t1"),
                       QStringLiteral("Acme & Co\tR\tB2\tOtra\tu\tM\t2\t0\t0\t01/01/2025\tPedido Pendiente\t2")});
    g.SetRowChecked(0, true);
    const QString esperado =
        QStringLiteral("Estimados%20Acme%20%26%20Co%2C%0D%0A%0D%0ASolicitamos%20los%20siguientes%20artículos%20%0D%0A%0D%0A"
                       "%09Código%09%20%20Artículo%09%09%09%09%09%09%09%09%20%20Cantidad%0D%0A"
                       "%09A1%09%09%20N%BA%20%26%20caja%09%09%09%09%09%09%09%09%205%0D%0A") +
        kCierre + QStringLiteral("Kiosco %3D Uno %26 Cia") + kPie;
    EXPECT_EQ(armar_cuerpo_mail(QStringLiteral("DataGridViewPedidos"), &g, QStringLiteral("Kiosco = Uno & Cia")), esperado);

    // None checked: greeting and header, no article line.
    g.SetRowChecked(0, false);
    EXPECT_TRUE(armar_cuerpo_mail(QStringLiteral("DataGridViewPedidos"), &g, QString())
                    .endsWith(QStringLiteral("Cantidad%0D%0A") + kCierre + kPie));
}

TEST(CuerpoMail, GrillasVaciasYOtrosNombres) {
    GrillaPrueba vacia;
    llenar_pedidos(vacia, {});
    for (const char* nombre : {"DataGridViewPedidos", "DataGridViewPagos"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(armar_cuerpo_mail(QString::fromLatin1(nombre), &vacia, QStringLiteral("Mi Kiosco")),
                  kCierre + QStringLiteral("Mi Kiosco") + kPie);
        EXPECT_EQ(armar_cuerpo_mail(QString::fromLatin1(nombre), nullptr, QString()), kCierre + kPie);
    }
    EXPECT_EQ(armar_cuerpo_mail(QStringLiteral("DataGridViewListas"), &vacia, QStringLiteral("Mi Kiosco")), QString());
}

TEST(CuerpoMail, EgresosListaTodasLasFilas) {
    GrillaPrueba g;
    g.llenar(QList<int>(9, 0), {QStringLiteral("7\t01/02/2025\tGASTO\tLuz\tServicios\t100\t100\tNo\t10/02/2025")});
    const QString cuerpo = armar_cuerpo_mail(QStringLiteral("DataGridViewPagos"), &g, QStringLiteral("S"));
    EXPECT_TRUE(cuerpo.startsWith(QStringLiteral("Buenos%20días%2C%20%0D%0A%0D%0A%09Fecha%09%09%09Movimiento%09%09%09")));
    // Each value padded to its width: the date (10 of 20) gives two tabs.
    EXPECT_TRUE(cuerpo.contains(QStringLiteral("%0D%0A%0901/02/2025%09%09GASTO%09%09%09%09Luz%09%09%09%09%20%20"))) << qPrintable(cuerpo);
}

// The body as the mail program reads it: the link's escapes decoded (Windows-1252, here
// only Latin-1 letters).
QString leido(const QString& cuerpo) { return QString::fromLatin1(QByteArray::fromPercentEncoding(cuerpo.toLatin1())); }

// A grid text's line break, carriage return or tab would start another line of the mail (the
// supplier would read the next quantity beside this description) or move the columns: each
// row stays one line, its texts with blanks in their place. The same for the supplier's and
// the shop's names.
TEST(CuerpoMail, UnaFilaDeLaGrillaEsUnaLineaDelCorreo) {
    GrillaPrueba pedidos;
    llenar_pedidos(pedidos, {QStringLiteral("Acme\tR\tA1\tCable\tu\tM\t2\t13\t26\t01/01/2025\tPedido Pendiente\t1"),
                             QStringLiteral("Acme\tR\tB2\tCaja\tu\tM\t2\t7\t14\t01/01/2025\tPedido Pendiente\t2")});
    pedidos.SetCellText(0, 0, QStringLiteral("Acme\r\nBcc: otro\tSA"));
    pedidos.SetCellText(0, 2, QStringLiteral("A\n1"));
    pedidos.SetCellText(0, 3, QStringLiteral("Cable 2x1\t"));
    pedidos.SetCellText(1, 3, QStringLiteral("Nº caja\r\n5  Termotanque a gas"));
    pedidos.SetRowChecked(0, true);
    pedidos.SetRowChecked(1, true);
    GrillaPrueba pagos;
    pagos.llenar(QList<int>(9, 0), {QStringLiteral("7\t01/02/2025\tGASTO\tLuz\t\t100\t100\tNo\t10/02/2025")});
    pagos.SetCellText(0, 3, QStringLiteral("Luz\r\ndel Sur"));
    pagos.SetCellText(0, 4, QStringLiteral("Factura\t0001\n5"));
    const struct {
        const char* grilla;
        const GrillaPrueba* g;
        QStringList contiene;  // texts each of their own line
        int lineas_tabla;      // lines starting with a tab: header and rows
    } casos[] = {
        {"DataGridViewPedidos", &pedidos, {QStringLiteral("Estimados Acme Bcc: otro SA,"), QStringLiteral("A 1"), QStringLiteral("Cable 2x1"),
                                            QStringLiteral("Nº caja 5  Termotanque a gas")}, 3},
        {"DataGridViewPagos", &pagos, {QStringLiteral("Luz del Sur"), QStringLiteral("Factura 0001 5")}, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grilla);
        const QString cuerpo = leido(armar_cuerpo_mail(QString::fromLatin1(c.grilla), c.g, QStringLiteral("Kiosco\r\nUno")));
        // Every line end is the body's own CR LF.
        EXPECT_EQ(cuerpo.count(QLatin1Char('\n')), cuerpo.count(QStringLiteral("\r\n")));
        EXPECT_EQ(cuerpo.count(QLatin1Char('\r')), cuerpo.count(QStringLiteral("\r\n")));
        const QStringList lineas = cuerpo.split(QStringLiteral("\r\n"));
        EXPECT_EQ(lineas.filter(QRegularExpression(QStringLiteral("^\t"))).size(), c.lineas_tabla) << qPrintable(cuerpo);
        for (const QString& texto : c.contiene) EXPECT_EQ(lineas.filter(texto).size(), 1) << qPrintable(texto) << "\n" << qPrintable(cuerpo);
        EXPECT_EQ(lineas.filter(QStringLiteral("Kiosco Uno")).size(), 1);
    }
    // The order lines end with their own quantities: 13 cables, 7 boxes.
    const QStringList lineas = leido(armar_cuerpo_mail(QStringLiteral("DataGridViewPedidos"), &pedidos, QString())).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lineas.filter(QStringLiteral("Cable 2x1")).value(0).endsWith(QStringLiteral("13")));
    EXPECT_TRUE(lineas.filter(QStringLiteral("Termotanque")).value(0).endsWith(QStringLiteral("7")));
}

// What reaches a supplier is what the grid holds: a code of 13 to 20 characters, a long
// description and figures of ten characters and more, each whole in its column with a blank
// between columns (the mail's text as sent, decoded), under captions of the same widths.
TEST(CuerpoMail, NingunaCifraNiCodigoSeCorta) {
    const QString larga = QStringLiteral("Descripción-de-") + QString(50, QLatin1Char('x'));
    GrillaPrueba pedidos;
    llenar_pedidos(pedidos, {QStringLiteral("Acme\tR\t7790001234567\tArticulo-2\tu\tM\t2\t5\t10\tf\te\t1"),
                             QStringLiteral("Acme\tR\tFT-000001-ABCD-20XYZ\t") + larga + QStringLiteral("\tu\tM\t2\t1234567,125\t10\tf\te\t2"),
                             QStringLiteral("Acme\tR\tA1\tCorto\tu\tM\t2\t3\t6\tf\te\t3")});
    for (int r = 0; r < 3; ++r) pedidos.SetRowChecked(r, true);
    GrillaPrueba pagos;
    pagos.llenar(QList<int>(9, 0), {QStringLiteral("1\t01/02/2025\tFACTURA\tAcme\tF-0001-00001234\t12345678901,23\t123456789,12\tNo\t10/02/2025"),
                                    QStringLiteral("2\t01/02/2025\tFACTURA\tAcme\tF-0001-00001235\t9999999,99\t9999999,99\tNo\t10/02/2025"),
                                    QStringLiteral("3\t01/02/2025\tPAGO\tAcme\tRecibo\t123456789,01\t0\tSí\t01/02/2025")});
    const struct {
        const char* grilla;
        const GrillaPrueba* g;
        QList<QStringList> lineas;  // the table's lines, their texts in order
    } casos[] = {
        {"DataGridViewPedidos", &pedidos,
         {{QStringLiteral("Código"), QStringLiteral("Artículo"), QStringLiteral("Cantidad")},
          {QStringLiteral("7790001234567"), QStringLiteral("Articulo-2"), QStringLiteral("5")},
          {QStringLiteral("FT-000001-ABCD-20XYZ"), larga, QStringLiteral("1234567,125")},
          {QStringLiteral("A1"), QStringLiteral("Corto"), QStringLiteral("3")}}},
        {"DataGridViewPagos", &pagos,
         {{QStringLiteral("Fecha"), QStringLiteral("Movimiento"), QStringLiteral("Razón"), QStringLiteral("Social"), QStringLiteral("Operación"),
           QStringLiteral("Monto"), QStringLiteral("Adeudato"), QStringLiteral("Pagada"), QStringLiteral("Vencimiento")},
          {QStringLiteral("01/02/2025"), QStringLiteral("FACTURA"), QStringLiteral("Acme"), QStringLiteral("F-0001-00001234"),
           QStringLiteral("12345678901,23"), QStringLiteral("123456789,12"), QStringLiteral("No"), QStringLiteral("10/02/2025")},
          {QStringLiteral("01/02/2025"), QStringLiteral("FACTURA"), QStringLiteral("Acme"), QStringLiteral("F-0001-00001235"),
           QStringLiteral("9999999,99"), QStringLiteral("9999999,99"), QStringLiteral("No"), QStringLiteral("10/02/2025")},
          {QStringLiteral("01/02/2025"), QStringLiteral("PAGO"), QStringLiteral("Acme"), QStringLiteral("Recibo"), QStringLiteral("123456789,01"),
           QStringLiteral("0"), QStringLiteral("Sí"), QStringLiteral("01/02/2025")}}},
    };
    const QRegularExpression blancos(QStringLiteral("[ \t]+"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grilla);
        const QString cuerpo = leido(armar_cuerpo_mail(QString::fromLatin1(c.grilla), c.g, QStringLiteral("S")));
        const QStringList tabla = cuerpo.split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral("^\t")));
        ASSERT_EQ(tabla.size(), c.lineas.size()) << qPrintable(cuerpo);
        for (qsizetype i = 0; i < tabla.size(); ++i) EXPECT_EQ(tabla[i].split(blancos, Qt::SkipEmptyParts), c.lineas[i]) << qPrintable(tabla[i]);
    }
}

}  // namespace
