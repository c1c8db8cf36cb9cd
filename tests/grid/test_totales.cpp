// The totals line: each column's cells summed exactly, to the last digit they carry, and
// shown as the column shows a cell (a money column to its cents, whatever the size).
#include <gtest/gtest.h>

#include "support/grilla_prueba.h"

using namespace ListGridCodigos;

namespace {

// One number column of the given format holding `celdas`, its totals line shown.
void llenar(GrillaPrueba& g, const QString& formato, const QStringList& celdas) {
    g.AddColumn(QStringLiteral("Importe"), 1000, 6, kTipoNumero, formato);
    for (const QString& celda : celdas) g.AddRow(QStringList{celda});
    g.SetTotalsLineShow(true);
}

}  // namespace

// Sums worked by hand. Sales near the bound on a price, sums that pass it, the binary noise a
// report's SQL sum leaves in a cell, and cells the grid reads leniently.
TEST(Totales, LaLineaDeTotalesEsLaSumaExactaDeSusFilas) {
    const struct {
        const char* formato;
        QStringList celdas;
        const char* total;
    } casos[] = {
        {"0.00", {"123456789012,34"}, "123456789012,34"},
        {"0.00", {"999999999999,99", "999999999999,99"}, "1999999999999,98"},
        {"0.00", QStringList(100, QStringLiteral("999999999999,99")), "99999999999999,00"},
        {"0.00", {"0,1", "0,2"}, "0,30"},
        {"0.00", {"74831,5500000001", "0,1"}, "74831,65"},
        {"0.00", {"-0,01", "0"}, "-0,01"},
        {"0.00", {"$ 1.500", "12abc", "", "abc"}, "1512,00"},
        {"#,##0.00", {"999999999999,99", "999999999999,99", "0,02"}, "2.000.000.000.000,00"},
        // Without a format the line shows as a cell does: no binary noise.
        {"", {"2,5", "1"}, "3,5"},
        {"", {"74831,5500000001", "0,1"}, "74831,65"},
        {"General Number", {"12345678901,234", "0,001"}, "12345678901,235"},
    };
    for (const auto& c : casos) {
        GrillaPrueba g;
        llenar(g, QString::fromLatin1(c.formato), c.celdas);
        EXPECT_EQ(g.TotalsLineText(0), QString::fromUtf8(c.total)) << c.celdas.first().toStdString() << " x" << c.celdas.size();
    }
}

// A cell changed, typed over or a row removed moves the total by exactly that cell.
TEST(Totales, CambiosYFilasQuitadasMuevenElTotalExacto) {
    GrillaPrueba g;
    llenar(g, QStringLiteral("0.00"), {QStringLiteral("999999999999,99"), QStringLiteral("999999999999,99"), QStringLiteral("0,01")});
    EXPECT_EQ(g.TotalsLineText(0), QStringLiteral("1999999999999,99"));
    g.SetCellText(2, 0, QStringLiteral("0,03"));
    EXPECT_EQ(g.TotalsLineText(0), QStringLiteral("2000000000000,01"));
    g.RemoveRow(0);
    EXPECT_EQ(g.TotalsLineText(0), QStringLiteral("1000000000000,02"));
    g.AddRow(QStringList{QStringLiteral("0,005")});
    EXPECT_EQ(g.TotalsLineText(0), QStringLiteral("1000000000000,03"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(0), 1000000000000.025);
}

// A count and an average are what they were: the rows, and the sum over them.
TEST(Totales, CuentaYPromedio) {
    GrillaPrueba g;
    llenar(g, QString(), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
    g.SetTotalsLineColCount(0, true);
    EXPECT_EQ(g.TotalsLineText(0), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(g.TotalsCol(0), 3);
    g.SetTotalsLineColCount(0, false);
    g.SetTotalsLineColAvg(0, true);
    // The average as its double reads, every digit of it shown.
    EXPECT_EQ(g.TotalsLineText(0), QStringLiteral("2,33333333333333"));
}
