// The totals line of the shipped sales report over large sales: the exact sum of the sales it
// lists, to the cent, as the stored sales (the books) give it.
#include <gtest/gtest.h>

#include <QComboBox>

#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "grid/listgrid.h"
#include "grid/listgrid_formato.h"
#include "reports/definicion_reporte.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ventas_guardadas_prueba.h"

namespace {

class TotalesVentas : public ::testing::Test {
protected:
    void SetUp() override { Funciones_Jet::fijar_hoy([] { return QDate(2025, 3, 31); }); }
    void TearDown() override {
        ventana.reset();
        frmMain::enganches() = {};
        Funciones_Jet::fijar_hoy(nullptr);
    }
    void vender(double total, const QString& forma_de_pago = QStringLiteral("Efectivo")) {
        VentasGuardadasPrueba::Cabecera c;
        c.tipo = QStringLiteral("Factura");
        c.forma_de_pago = forma_de_pago;
        c.fecha = QStringLiteral("31/03/2025 10:00:00");
        c.Total = c.Total_facturado = total;
        c.nro_ticket = ++ticket;
        VentasGuardadasPrueba::guardar(c);
    }
    const ListGrid& reporte(const QString& nombre) {
        frmMain::enganches().cargar_combo_reportes = [](frmMain& v) { TabReportes::cargar_combo_reportes(v); };
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
        TabReportes& tab = *TabReportes::de(*ventana);
        tab.Combo_reportes()->setCurrentIndex(tab.Combo_reportes()->findText(nombre));
        return *tab.ListGrid_reportes();
    }
    const ListGrid& ventas_del_dia() { return reporte(QStringLiteral("Ventas por día")); }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    qint64 ticket = 0;
};

}  // namespace

TEST_F(TotalesVentas, LaLineaDeTotalesLlevaLosCentavosDeVentasGrandes) {
    vender(123456789012.34);
    vender(999999999999.99);
    vender(999999999999.99);
    const ListGrid& g = ventas_del_dia();
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.CellText(0, 3), QStringLiteral("123456789012,34"));
    // The books: the stored totals summed by the engine in cents.
    const QString libros = VentasGuardadasPrueba::valor(
        QStringLiteral("SELECT printf('%d,%02d', c / 100, c % 100) FROM (SELECT CAST(SUM(ROUND(Total * 100)) AS INTEGER) AS c FROM "
                       "Brisolvek_facturas)"));
    EXPECT_EQ(libros, QStringLiteral("2123456789012,32"));
    EXPECT_EQ(g.TotalsLineText(3), libros);
}

// A row that the engine sums past 10^13 keeps its cents, and so does the totals line: eleven
// sales of 999999999999,99 are 10999999999999,89 (fifteen digits would read ,90).
TEST_F(TotalesVentas, UnaFilaQueSumaMasDeDiezBillonesLlevaSusCentavos) {
    for (int i = 0; i < 11; ++i) vender(999999999999.99);
    vender(0.02, QStringLiteral("Tarjeta de Crédito"));
    const ListGrid& g = reporte(QStringLiteral("Ventas del mes por forma de pago"));
    ASSERT_EQ(g.Rows(), 2);
    const int efectivo = g.CellText(0, 0) == QStringLiteral("Efectivo") ? 0 : 1;
    EXPECT_EQ(g.CellText(efectivo, 2), QStringLiteral("10999999999999,89"));
    EXPECT_EQ(g.CellText(1 - efectivo, 2), QStringLiteral("0,02"));
    EXPECT_EQ(g.TotalsLineText(2), QStringLiteral("10999999999999,91"));
}

// Sums that the engine's running sum of doubles gets wrong, through the report's real path:
// 22 sales of 999.999.999.999,99 drift a cent past 10^13, and 101 of them pass what a double
// holds to the cent (the row comes as its exact text). Each row as the grid shows it, the
// totals line the exact sum of the rows, and the chart's labels the same figures.
TEST_F(TotalesVentas, SumasQueUnDoubleNoLlevaSeMuestranExactas) {
    for (int i = 0; i < 22; ++i) vender(999999999999.99);
    for (int i = 0; i < 101; ++i) vender(999999999999.99, QStringLiteral("Tarjeta de Crédito"));
    const ListGrid& g = reporte(QStringLiteral("Ventas del mes por forma de pago"));
    ASSERT_EQ(g.Rows(), 2);
    const int efectivo = g.CellText(0, 0) == QStringLiteral("Efectivo") ? 0 : 1;
    EXPECT_EQ(g.CellText(efectivo, 1), QStringLiteral("22"));
    EXPECT_EQ(g.CellText(efectivo, 2), QStringLiteral("21999999999999,78"));
    EXPECT_EQ(g.CellText(1 - efectivo, 2), QStringLiteral("100999999999998,99"));
    // As shown: the column's money format takes every digit.
    EXPECT_EQ(ListGridFormato::formatear(g.CellText(efectivo, 2), g.ColFormat(2)), QStringLiteral("21999999999999,78"));
    EXPECT_EQ(ListGridFormato::formatear(g.CellText(1 - efectivo, 2), g.ColFormat(2)), QStringLiteral("100999999999998,99"));
    EXPECT_EQ(g.TotalsLineText(2), QStringLiteral("122999999999998,77"));

    const DatosGrafico datos = Reportes::recuperar_datos_grafico(
        {QStringLiteral("SELECT forma_de_pago, SUM(Total) FROM Brisolvek_facturas GROUP BY forma_de_pago ORDER BY 1"), {}},
        QStringLiteral("Interno"));
    ASSERT_EQ(datos.size(), 2);
    EXPECT_EQ(datos[0].texto, QStringLiteral("21999999999999,78"));
    EXPECT_EQ(datos[1].texto, QStringLiteral("100999999999998,99"));
    EXPECT_DOUBLE_EQ(datos[1].valor, 100999999999998.99);
}
