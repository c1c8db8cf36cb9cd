// The rules of the cross-check against the tax authority: voucher type, number as shown,
// the verdict on the amounts, and the query's filters on a customer database.
#include <gtest/gtest.h>

#include "fiscal/control_afip.h"

namespace CA = Control_AFIP;

namespace {

TEST(ControlAfipReglas, TipoYNumero) {
    EXPECT_EQ(CA::tipo_comprobante("A"), "1");
    EXPECT_EQ(CA::tipo_comprobante("B"), "6");
    EXPECT_EQ(CA::tipo_comprobante("C"), "11");
    EXPECT_EQ(CA::tipo_comprobante("X"), "11");
    EXPECT_EQ(CA::numero_cae(" 3", "12 5"), "00003 - 00000125");
}

TEST(ControlAfipReglas, Estado) {
    const struct {
        double total, neto;
        QString imp_total, imp_neto, estado;
    } casos[] = {
        {100.0, 82.64, "100.00", "82.64", "OK"},     {100.0, 82.64, "100.02", "82.64", "OK"},
        {100.0, 82.64, "100.03", "82.64", "Error"},  {100.0, 82.64, "100.00", "82.70", "Error"},
        {100.0, 82.64, "N/A", "82.64", "Error"},     {100.0, 82.64, "100.00", "", "Error"},
        {100.004, 82.641, "100.00", "82.64", "OK"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CA::estado(c.total, c.neto, c.imp_total, c.imp_neto), c.estado) << c.imp_total.toStdString() << " " << c.imp_neto.toStdString();
}

TEST(ControlAfipReglas, ConsultaLigaLoEscrito) {
    const auto todos = CA::consulta_facturas(QStringLiteral("O'Brien 50%"), QStringLiteral("Todos"), QDate(2024, 3, 1));
    EXPECT_FALSE(todos.sql.contains(QStringLiteral("O'Brien")));
    EXPECT_EQ(todos.parametros, (QVariantList{QStringLiteral("%O'Brien 50\\%%"), QStringLiteral("20240301")}));
    const auto iva = CA::consulta_facturas(QString(), QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"), QDate(2024, 3, 1));
    EXPECT_EQ(iva.parametros.size(), 3);
    EXPECT_EQ(iva.parametros.last(), QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
}

}  // namespace
