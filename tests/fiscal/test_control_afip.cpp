// The rules of the cross-check against the tax authority: voucher type, number as shown,
// the verdict on the amounts, and the query's filters on a customer database.
#include <gtest/gtest.h>

#include "fiscal/control_afip.h"

namespace CA = Control_AFIP;

namespace {

// X gets the same type as C. In the number, spaces are dropped even between digits and each part
// is padded with zeros: " 3" gives 00003, and "12 5" becomes 125 and then 00000125.
TEST(ControlAfipReglas, TipoYNumero) {
    EXPECT_EQ(CA::tipo_comprobante("A"), "1");
    EXPECT_EQ(CA::tipo_comprobante("B"), "6");
    EXPECT_EQ(CA::tipo_comprobante("C"), "11");
    EXPECT_EQ(CA::tipo_comprobante("X"), "11");
    EXPECT_EQ(CA::numero_cae(" 3", "12 5"), "00003 - 00000125");
}

TEST(ControlAfipReglas, Estado) {
    const QString sin_importes = QStringLiteral("Error: la AFIP no informó el total y el neto del comprobante; busque de nuevo más tarde");
    const QString revisar = QStringLiteral("; revise el comprobante en la AFIP y la venta guardada");
    // A Factura C the program once stored with its lines' VAT: AFIP holds it, rightly, without.
    const QString c_con_iva = QStringLiteral(
        "OK: la AFIP tiene esta Factura C sin IVA, como corresponde; se guardó con el IVA de sus artículos ($ 17,36), como lo hacía "
        "una versión anterior del programa. No hay nada que corregir");
    // A difference of 0.02 still passes and 0.03 does not. A missing amount, whether "N/A" or
    // empty, is reported as such and not as a difference. The total is judged before the net: with
    // 120.00 for both, only the total is named. The special C verdict needs equal totals and an
    // AFIP net equal to the total; its VAT is 100.00 - 82.64 = 17.36.
    const struct {
        const char* letra;
        double total, neto;
        QString imp_total, imp_neto, estado;
    } casos[] = {
        {"B", 100.0, 82.64, "100.00", "82.64", "OK"},
        {"B", 100.0, 82.64, "100.02", "82.64", "OK"},
        {"B", 100.0, 82.64, "100.03", "82.64", QStringLiteral("Error: el total guardado es $ 100,00 y el de la AFIP $ 100,03") + revisar},
        {"B", 100.0, 82.64, "100.00", "82.70", QStringLiteral("Error: el total sin IVA guardado es $ 82,64 y el de la AFIP $ 82,70") + revisar},
        {"B", 100.0, 82.64, "N/A", "82.64", sin_importes},
        {"B", 100.0, 82.64, "100.00", "", sin_importes},
        {"B", 100.004, 82.641, "100.00", "82.64", "OK"},
        {"C", 100.0, 100.0, "100.00", "100.00", "OK"},
        {"C", 100.0, 82.64, "100.00", "100.00", c_con_iva},
        // A B that AFIP holds without VAT is no old C: the net differs.
        {"B", 100.0, 82.64, "100.00", "100.00", QStringLiteral("Error: el total sin IVA guardado es $ 82,64 y el de la AFIP $ 100,00") + revisar},
        {"C", 100.0, 82.64, "100.00", "90.00", QStringLiteral("Error: el total sin IVA guardado es $ 82,64 y el de la AFIP $ 90,00") + revisar},
        {"C", 100.0, 82.64, "120.00", "120.00", QStringLiteral("Error: el total guardado es $ 100,00 y el de la AFIP $ 120,00") + revisar},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CA::estado(QString::fromLatin1(c.letra), c.total, c.neto, c.imp_total, c.imp_neto), c.estado)
            << c.letra << " " << c.imp_total.toStdString() << " " << c.imp_neto.toStdString();
}

TEST(ControlAfipReglas, ConsultaLigaLoEscrito) {
    const auto todos = CA::consulta_facturas(QStringLiteral("O'Brien 50%"), QStringLiteral("Todos"), QDate(2024, 3, 1));
    EXPECT_FALSE(todos.sql.contains(QStringLiteral("O'Brien")));
    EXPECT_EQ(todos.parametros, (QVariantList{QStringLiteral("%O'Brien 50\\%%"), QStringLiteral("20240301")}));
    // An empty search text still takes its place among the parameters, so there are three: text,
    // date and, last, the VAT condition. That order must follow the placeholders in the SQL.
    const auto iva = CA::consulta_facturas(QString(), QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"), QDate(2024, 3, 1));
    EXPECT_EQ(iva.parametros.size(), 3);
    EXPECT_EQ(iva.parametros.last(), QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
}

}  // namespace
