// The payment history dialog offscreen: payments newest first with exact amounts, deleting
// one (or the last) puts the entry's due date back, answering No deletes nothing, and an
// entry without payments opens empty without an error line.
#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include "accounts/frmpagos_anteriores.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/log.h"
#include "grid/listgrid.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using Numeros::Decimal;

// Reads the column straight from the ledger, not through the dialog, so a check on it proves what
// was stored. The date comes back as ISO text, which is why the tests compare with "2024-04-01"
// and not 01/04/2024.
QString vencimiento(qint64 id) {
    return DB_Functions::obtener_valor(QStringLiteral("SELECT Proximo_Vencimiento FROM Brisolvek_Pagos WHERE ID = ?"), QStringLiteral("Internal"),
                                       {id});
}

// GoogleTest builds a new fixture for each test, so both start from the same invoice with its two
// payments, whatever the other one deleted.
class HistorialPagosDialogoTest : public ::testing::Test {
protected:
    HistorialPagosDialogoTest() {
        factura = Tab_Pagos::agregar_factura([] {
                      Tab_Pagos::DatosFactura f;
                      f.fecha = QDate(2024, 2, 20);
                      f.proveedor = QStringLiteral("Ferretería X");
                      f.neto = dec("1000");
                      f.letra = QStringLiteral("A");
                      f.sucursal = QStringLiteral("00001");
                      f.numero = QStringLiteral("00000001");
                      f.proximo_vencimiento = QDate(2024, 3, 1);
                      return f;
                  }())
                      .toLongLong();
        // Three different due dates make each step back visible: the invoice is entered with 1
        // March, the 400 moves it to 1 April and the 600.25 to 1 May.
        QDate abril(2024, 4, 1), mayo(2024, 5, 1);
        // The older payment is stored first, while the grid must show the newer one on top, so
        // insertion order alone would fail the row checks.
        Tab_Pagos::agregar_pago(factura, QDate(2024, 3, 1), QStringLiteral("Compra"), QStringLiteral("Ferretería X"), QStringLiteral("Efectivo"),
                                QString(), dec("400"), abril);
        Tab_Pagos::agregar_pago(factura, QDate(2024, 3, 10), QStringLiteral("Compra"), QStringLiteral("Ferretería X"), QStringLiteral("Banco"),
                                QStringLiteral("saldo"), dec("600.25"), mayo);
    }
    // PAGO_ID has to be set before Form_Load, which fills the dialog for that entry. The load is
    // called directly because the dialog is never shown. The caller owns the dialog, and the grid
    // and button found in it live only as long as it does.
    std::unique_ptr<FrmPagos_anteriores> abrir(qint64 id) {
        auto d = std::make_unique<FrmPagos_anteriores>();
        d->PAGO_ID = id;
        d->Form_Load();
        return d;
    }
    static ListGrid& grilla(FrmPagos_anteriores& d) { return *d.findChild<ListGrid*>(QStringLiteral("ListGrid_historial_Pagos")); }
    static QPushButton* eliminar(FrmPagos_anteriores& d) { return d.findChild<QPushButton*>(QStringLiteral("Command_Eliminar")); }
    // Reads columns 1 to 5 of a row; column 0 is left out of the comparison.
    static QStringList fila(ListGrid& g, int r) {
        QStringList celdas;
        for (int c = 1; c < 6; ++c) celdas << g.CellText(r, c);
        return celdas;
    }

    // Members are built before the constructor body runs, so the databases and the scripted
    // answers are in place when the invoice is stored.
    BasesDemo bases;
    DialogosGuion dialogos;
    qint64 factura = 0;
};

// One dialog goes through the whole sequence and each step starts from the rows the last one left:
// 2 after No, 1 after the first Yes, 0 after the second. The steps cannot be reordered.
TEST_F(HistorialPagosDialogoTest, BorrarPagosDevuelveElVencimiento) {
    auto d = abrir(factura);
    ListGrid& g = grilla(*d);
    ASSERT_EQ(g.Rows(), 2);
    EXPECT_EQ(fila(g, 0), (QStringList{"10/03/2024", "Banco", "600,25", "Compra", "saldo"}));
    EXPECT_EQ(fila(g, 1), (QStringList{"01/03/2024", "Efectivo", "400", "Compra", ""}));
    // The heading carries the date of the newer payment, 10 March, and two spaces after "Pago";
    // the text is compared exactly.
    EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("Frame_historial"))->title(), QStringLiteral("Ferretería X - Pago  - 10/03/2024"));
    EXPECT_TRUE(eliminar(*d)->isEnabled());

    // No: nothing deleted.
    dialogos.respuestas = {Dialogos::Respuesta::No};
    // click() runs the connected handler before it returns, so the answer must be queued first and
    // the grid can be checked on the next line.
    eliminar(*d)->click();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_FALSE(d->PAGO_BORRADO);

    // Yes on the newest: the due date goes back to the one entered with the 400.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    // The test selects no row itself, so this acts on the one the dialog has current after
    // loading. The date going back to 1 April shows that the 600.25 was removed.
    eliminar(*d)->click();
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_TRUE(d->PAGO_BORRADO);
    EXPECT_EQ(vencimiento(factura), QStringLiteral("2024-04-01"));

    // The last one: the list empties and the date stays.
    dialogos.respuestas = {Dialogos::Respuesta::Si};
    // With no payment left to take a date from, the entry keeps 1 April; it does not return to the
    // 1 March entered with the invoice.
    eliminar(*d)->click();
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(vencimiento(factura), QStringLiteral("2024-04-01"));
    EXPECT_TRUE(d->findChild<QGroupBox*>(QStringLiteral("Frame_historial"))->title().isEmpty());

    // A click on the empty list only says there is nothing to delete.
    dialogos.llamadas.clear();
    // A disabled button ignores click(), so getting the message also shows that the button stays
    // enabled once the list has been emptied, unlike in a dialog opened on an entry without
    // payments.
    eliminar(*d)->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("No hay pagos seleccionados en la grilla de Pagos para ser eliminados. "
                                                              "Seleccione un registro e intente nuevamente.")});
}

// The fixture's invoice still has its two payments here, so an empty grid also shows that rows are
// read for the requested entry only.
TEST_F(HistorialPagosDialogoTest, UnaEntradaSinPagosAbreVaciaYSinErrores) {
    const qint64 gasto = Tab_Pagos::agregar_gasto(QDate(2024, 3, 1), QStringLiteral("Servicios"), QStringLiteral(" "), QString(), QString(),
                                                  dec("10"), QDate(), QStringLiteral("No"))
                             .toLongLong();
    auto d = abrir(gasto);
    EXPECT_EQ(grilla(*d).Rows(), 0);
    EXPECT_TRUE(d->findChild<QGroupBox*>(QStringLiteral("Frame_historial"))->title().isEmpty());
    EXPECT_FALSE(eliminar(*d)->isEnabled());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    QFile log(General_Functions::ruta_log());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Checking line by line makes a failure print just the offending log line.
    for (const QString& linea : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
        EXPECT_FALSE(linea.contains(QStringLiteral(",E,")) || linea.contains(QStringLiteral("ER "))) << linea.toStdString();
}

}  // namespace
