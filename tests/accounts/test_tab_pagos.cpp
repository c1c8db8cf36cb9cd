// The "Egresos" tab of the main window offscreen: its buttons stay disabled until the tab's
// calls are registered; once they are, a search lists the ledger, the row buttons follow
// the selected row, and the ledger's indexes exist after the load. The entry dialog opens
// from the add button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "accounts/frmpagos.h"
#include "accounts/tab_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using Numeros::Decimal;

class TabPagosTest : public ::testing::Test {
protected:
    ~TabPagosTest() override {
        ventana.reset();
        frmMain::enganches() = {};
    }
    void cargar(bool registrar) {
        frmMain::enganches() = {};
        if (registrar) Tab_Pagos::enganchar(frmMain::enganches());
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
    }
    const ControlesPagos& c() const { return ventana->pagos(); }
    QList<bool> habilitados() const {
        QList<bool> estado;
        for (QPushButton* b : c().Pagos_Acciones) estado << b->isEnabled();
        return estado;
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
};

TEST_F(TabPagosTest, SinRegistroNadaActua) {
    cargar(false);
    EXPECT_EQ(habilitados(), QList<bool>(10, false));
    EXPECT_FALSE(c().Text_Pagos_buscar->isEnabled());
}

TEST_F(TabPagosTest, BuscarYLosBotonesDeLaFila) {
    const QDate hoy = QDate::currentDate();
    const qint64 pagado = Tab_Pagos::agregar_gasto(hoy, QStringLiteral("Alquileres"), QStringLiteral(" "), QString(), QString(), dec("100"),
                                                   QDate(), QStringLiteral("Si"),
                                                   Tab_Pagos::PagoInicial{hoy, {}, {}, QStringLiteral("Efectivo"), {}, dec("100"), hoy})
                              .toLongLong();
    Tab_Pagos::agregar_gasto(hoy.addDays(-1), QStringLiteral("Servicios"), QStringLiteral("Luz"), QString(), QString(), dec("50"), QDate(),
                             QStringLiteral("No"));
    cargar(true);
    EXPECT_EQ(DB_Functions::obtener_valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                                         "('Brisolvek_Pagos_Fecha', 'Brisolvek_Pagos_ID_Factura_pagos')"),
                                          QStringLiteral("Internal")),
              QStringLiteral("2"));
    EXPECT_EQ(c().DTPicker_Pagos_desde->date(), QDate::currentDate().addYears(-1));
    // Search, add expense and add invoice; the row buttons wait for a row; print, export, mail,
    // delete and transfer are not registered here.
    EXPECT_EQ(habilitados(), (QList<bool>{false, false, false, false, true, true, false, true, false, false}));
    EXPECT_EQ(c().DataGridViewPagos->Rows(), 0);

    c().Pagos_Acciones[4]->click();
    ListGrid& g = *c().DataGridViewPagos;
    ASSERT_EQ(g.Rows(), 2);
    int filaPagada = g.CellText(0, 0).toLongLong() == pagado ? 0 : 1;
    EXPECT_EQ(g.CellText(filaPagada, 7), QStringLiteral("Si"));
    EXPECT_EQ(g.CellText(1 - filaPagada, 6), QStringLiteral("50"));

    // The user picks the unpaid row, then the paid one: no payment for a paid entry.
    g.SelectedClearAll();
    g.SetRowSelected(1 - filaPagada, true);
    g.SetRow(1 - filaPagada);
    Tab_Pagos::DataGridViewPagos_SelectionChanged(*ventana);
    EXPECT_TRUE(c().Pagos_Acciones[6]->isEnabled());
    EXPECT_TRUE(c().Pagos_Acciones[8]->isEnabled());
    EXPECT_FALSE(c().Pagos_Acciones[3]->isEnabled());
    g.SelectedClearAll();
    g.SetRowSelected(filaPagada, true);
    g.SetRow(filaPagada);
    Tab_Pagos::DataGridViewPagos_SelectionChanged(*ventana);
    EXPECT_TRUE(c().Pagos_Acciones[6]->isEnabled());
    EXPECT_FALSE(c().Pagos_Acciones[8]->isEnabled());

    // "Sólo Impagos" leaves the paid expense out.
    c().Check_Pagos_solo_Impagos->setChecked(true);
    c().Pagos_Acciones[4]->click();
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, 3), QStringLiteral("Luz"));

    // A search that finds nothing leaves no row button enabled.
    c().Text_Pagos_buscar->setText(QStringLiteral("nadie"));
    c().Pagos_Acciones[4]->click();
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_FALSE(c().Pagos_Acciones[6]->isEnabled());
    EXPECT_FALSE(c().Pagos_Acciones[8]->isEnabled());
}

TEST_F(TabPagosTest, AgregarGastoAbreElDialogo) {
    cargar(true);
    QString titulo;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<FrmPagos*>(QApplication::activeModalWidget())) {
            titulo = d->windowTitle();
            d->reject();
        }
    });
    c().Pagos_Acciones[5]->click();
    EXPECT_EQ(titulo, QStringLiteral("Agregar Gasto"));
}

// An expense added from the tab is in the list when its dialog closes, without "Buscar".
// On the way, as a clerk types it: "150000,505" is refused at its third decimal, the box is
// left empty and leaving it says just that.
TEST_F(TabPagosTest, UnGastoAgregadoSeVeEnLaListaAlCerrarElDialogo) {
    cargar(true);
    EXPECT_EQ(c().DataGridViewPagos->Rows(), 0);
    QStringList avisos, al_salir;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<FrmPagos*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        auto* total = d->findChild<QLineEdit*>(QStringLiteral("Text_Total_Gasto"));
        QTest::mouseClick(total, Qt::LeftButton);
        for (const char* k = "150000,505"; *k; ++k) QTest::keyClick(total, *k);
        avisos = dialogos.avisos;
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("Text_Notas")), Qt::LeftButton);
        al_salir = dialogos.mensajes();
        dialogos.llamadas.clear();
        QTest::mouseClick(total, Qt::LeftButton);
        QTest::keyClick(total, Qt::Key_Backspace);
        QTest::keyClicks(total, QStringLiteral("1500"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command_Agregar")), Qt::LeftButton);
    });
    c().Pagos_Acciones[5]->click();
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("tiene más de 2 decimales"))) << avisos[0].toStdString();
    EXPECT_EQ(al_salir, QStringList{QStringLiteral("El campo 'Total Gasto' está vacío: escriba el importe, por favor intente nuevamente.")});
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego un Gasto correctamente")});
    ASSERT_EQ(c().DataGridViewPagos->Rows(), 1);
    EXPECT_EQ(c().DataGridViewPagos->CellText(0, 2), QStringLiteral("GASTO"));
    EXPECT_EQ(Decimal::leer(c().DataGridViewPagos->CellText(0, 5)), Decimal::leer(QStringLiteral("1500")));
}

}  // namespace
