// The "Egresos" tab's delete, mail and transfer actions offscreen, and the transfer dialog's
// checks and store call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "accounts/acciones_pagos.h"
#include "accounts/frmpagostransferencias.h"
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
using Respuesta = Dialogos::Respuesta;

// Returns the new row's ID. The store answers with text, and toLongLong turns text that is no
// number into 0, so a failed insert would show up as ID 0. Every expense is dated today, with a
// null QDate as its last date.
qint64 gasto(const char* total) {
    return Tab_Pagos::agregar_gasto(QDate::currentDate(), QStringLiteral("Servicios"), QStringLiteral("Luz SA"), QString(), QString(), dec(total),
                                    QDate(), QStringLiteral("No"))
        .toLongLong();
}
// Stores a payment against expense id. The amount goes in positive, yet the deletion question
// later shows the payments' sum as negative. The assertion ends only this helper, not the calling
// test, so a refused payment marks the test failed while its remaining lines still run.
void pagar(qint64 id, const char* importe) {
    QDate vto = QDate::currentDate().addDays(30);
    ASSERT_NE(Tab_Pagos::agregar_pago(id, QDate::currentDate(), QStringLiteral("Servicios"), QStringLiteral("Luz SA"), QStringLiteral("Efectivo"),
                                      QString(), dec(importe), vto),
              QStringLiteral("0"));
}

// The window is built only when a test calls cargar, so ventana stays null in tests that talk to
// the store alone. The usual order is cargar, buscar, seleccionar, then a click on one of the
// action buttons.
class AccionesPagosTest : public ::testing::Test {
protected:
    ~AccionesPagosTest() override {
        // The window goes first, while the hooks its buttons use, the scripted dialogs and the
        // demo databases still exist. The hooks are shared by the whole process, so they are
        // emptied here to keep this test's registrations out of the next one.
        ventana.reset();
        frmMain::enganches() = {};
    }
    void cargar() {
        frmMain::enganches() = {};
        // Both registrations come before the window is created and loaded, because a button whose
        // call is not registered by the time the controls are linked stays disabled, and click()
        // on a disabled button does nothing.
        Tab_Pagos::enganchar(frmMain::enganches());
        Tab_Pagos::enganchar_acciones(frmMain::enganches());
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
    }
    void buscar() {
        // Button 4 is the search, which fills the list from the database. Rows added after the
        // last search are not selectable until this runs again. Dialogs recorded so far are
        // dropped, so a test can count its own from zero.
        ventana->pagos().Pagos_Acciones[4]->click();
        dialogos.llamadas.clear();
    }
    // Selects the row whose ID is id.
    void seleccionar(qint64 id) {
        ListGrid& g = *ventana->pagos().DataGridViewPagos;
        // Rows are matched by the ID in column 0, not by position, so tests do not depend on the
        // list's sort order.
        for (int r = 0; r < g.Rows(); ++r)
            if (g.CellText(r, 0).toLongLong() == id) {
                // The old selection is cleared first so that exactly one row is selected, and the
                // current row is moved to it as well, leaving selection and current row in
                // agreement for the actions.
                g.SelectedClearAll();
                g.SetRowSelected(r, true);
                g.SetRow(r);
                return;
            }
        // This returns from the helper only; the calling test is marked failed but goes on to its
        // next line.
        FAIL() << "no row " << id;
    }

    // Members are destroyed in reverse order, so the databases declared first outlive the dialogs
    // and the window that work on them.
    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
};

// Works on the store without a window. The question depends on what the ID belongs to: an expense
// alone, an expense with payments (600 + 400.5, shown as $-1000,50), a transfer, or no row at all,
// which gives an empty text.
TEST_F(AccionesPagosTest, PreguntaConLaSumaDeLosPagos) {
    const qint64 sin_pagos = gasto("1500");
    const qint64 con_pagos = gasto("1500");
    pagar(con_pagos, "600");
    pagar(con_pagos, "400.5");
    const qint64 transferencia = Tab_Pagos::agregar_transferencia(QDate::currentDate(), QStringLiteral("Efectivo"), QStringLiteral("Ajustes"),
                                                                  dec("10"), QString())
                                     .toLongLong();
    EXPECT_EQ(Tab_Pagos::pregunta_eliminar(sin_pagos), QStringLiteral("¿Desea eliminar el gasto seleccionado?"));
    EXPECT_EQ(Tab_Pagos::pregunta_eliminar(con_pagos), QStringLiteral("¿Desea eliminar el gasto seleccionado y sus pagos asociados por $-1000,50?"));
    EXPECT_EQ(Tab_Pagos::pregunta_eliminar(transferencia), QStringLiteral("¿Desea eliminar la transferencia seleccionada?"));
    EXPECT_EQ(Tab_Pagos::pregunta_eliminar(999999), QString());
}

TEST_F(AccionesPagosTest, EliminarGastoConSusPagos) {
    const qint64 otro = gasto("50");
    const qint64 id = gasto("1500");
    pagar(id, "1000");
    cargar();
    buscar();
    // The delete button waits for a selected row, so without this step the clicks below would do
    // nothing.
    seleccionar(id);
    dialogos.respuestas = {Respuesta::No};
    ventana->pagos().Pagos_Acciones[3]->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("¿Desea eliminar el gasto seleccionado y sus pagos asociados por $-1000,00?"));
    // Answering No leaves all three rows: the two expenses and the one payment.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos")), QStringLiteral("3"));

    dialogos.respuestas = {Respuesta::Si};
    // The row is not selected again: the refused deletion left the selection as it was.
    ventana->pagos().Pagos_Acciones[3]->click();
    // Listing the IDs instead of counting them proves that the expense and its payment both went
    // and that the unrelated expense is the one left.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM Brisolvek_Pagos")), QString::number(otro));
    // Reloaded after the deletion.
    EXPECT_EQ(ventana->pagos().DataGridViewPagos->Rows(), 1);
}

// A transfer is stored as several linked rows. Each pass adds one, deletes it from a different row
// of it and expects an empty table, which is also the clean start the next pass needs.
TEST_F(AccionesPagosTest, EliminarTransferenciaDesdeCualquierFila) {
    for (int fila = 0; fila < 2; ++fila) {
        SCOPED_TRACE(fila);
        const qint64 segunda = Tab_Pagos::agregar_transferencia(QDate::currentDate(), QStringLiteral("Efectivo"), QStringLiteral("Ajustes"),
                                                                dec("150"), QString())
                                   .toLongLong();
        // A refused transfer would give 0 here, and the query below would then look up a row that
        // does not exist.
        ASSERT_GT(segunda, 0);
        // The ID returned by the store is that of a row whose ID_Factura_pagos points to another
        // row of the same transfer; that other row is the one chosen in the first pass.
        const qint64 primera =
            valor_interno(QStringLiteral("SELECT ID_Factura_pagos FROM Brisolvek_Pagos WHERE ID = %1").arg(segunda)).toLongLong();
        // The window is loaded once and kept for the second pass; the search that follows brings
        // in the transfer just added.
        if (!ventana) cargar();
        buscar();
        seleccionar(fila == 0 ? primera : segunda);
        dialogos.respuestas = {Respuesta::Si};
        ventana->pagos().Pagos_Acciones[3]->click();
        EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos")), QStringLiteral("0"));
    }
}

TEST_F(AccionesPagosTest, MailDeEgresos) {
    cargar();
    // The list is empty here, so the mail action has no row to write about and must say so instead
    // of opening a message.
    ventana->pagos().Pagos_Acciones[2]->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral(
                                       "No hay ningún valor seleccionado. Seleccione almenos un elemento antes de generar un correo electrónico.")});
    gasto("10");
    buscar();
    // No row is picked by the test: after the search the mail action already finds the expense.
    ventana->pagos().Pagos_Acciones[2]->click();
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    // The scripted dialogs record the request to open the mailto address, so the test can read the
    // address itself.
    EXPECT_EQ(dialogos.llamadas[0].tipo, QStringLiteral("abrir_documento"));
    EXPECT_TRUE(dialogos.llamadas[0].texto.startsWith(QStringLiteral("mailto:?subject=Brisolvek - Egresos.&body=Buenos%20d")));
    EXPECT_TRUE(dialogos.llamadas[0].texto.contains(QStringLiteral("Luz%20SA")));
}

// The dialog is tested without the main window. It is declared after the databases because loading
// it reads the payment methods from them.
class TransferenciaTest : public ::testing::Test {
protected:
    TransferenciaTest() {
        // The mode is set before Form_Load so that the load already knows it is adding a transfer.
        dialogo.TIPO_FORM = QStringLiteral("AGREGAR_TRANSFERENCIA");
        dialogo.Form_Load();
    }
    // Counts the whole table, so any stray row written by a refused save is noticed. The count is
    // returned as text, hence the comparisons with "0" and "4".
    QString filas() { return valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos")); }
    // From cash to the debit card, the window shown and active with the focus in the total.
    QLineEdit* mostrar_con_total() {
        dialogo.Combo_origen_mdp()->setCurrentText(QStringLiteral("Efectivo"));
        dialogo.Combo_destino_mdp()->setCurrentText(QStringLiteral("Tarjeta de Débito"));
        dialogo.show();
        // Keyboard focus needs an active window; without this, typed keys and the focus checks
        // would not be reliable. The wait uses EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        QApplication::setActiveWindow(&dialogo);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        QLineEdit* total = dialogo.Text_Total_transferencia();
        total->setFocus();
        return total;
    }
    BasesDemo bases;
    DialogosGuion dialogos;
    FrmPagosTransferencias dialogo;
};

TEST_F(TransferenciaTest, CargaYChequeos) {
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Agregar Transferencia"));
    EXPECT_EQ(dialogo.Combo_origen_mdp()->currentIndex(), -1);
    // Every method but those only for collecting.
    EXPECT_EQ(QString::number(dialogo.Combo_origen_mdp()->count()),
              valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_FormasDePago WHERE tipo <> 'Solo Cobro'")));
    EXPECT_EQ(dialogo.Combo_destino_mdp()->count(), dialogo.Combo_origen_mdp()->count());

    struct Caso {
        const char* total;
        bool pasa;
        const char* mensaje;
    };
    // A null mensaje means no message at all. An empty total passes this check, though the save
    // refuses it; "0" is a number but too small, "," is no number, and "1000,5055" is a number
    // with too many decimals.
    const Caso casos[] = {
        {"", true, nullptr},
        {"150", true, nullptr},
        {"0", false, "El valor del campo 'Total' es menor o igual a cero."},
        {",", false, "El valor del campo 'Total' no es numerico, por favor intente nuevamente."},
        {"1,,2", false, "El valor del campo 'Total' no es numerico, por favor intente nuevamente."},
        {"1000,50", true, nullptr},
        {"1000,5055", false,
         "El valor del campo 'Total' tiene más de dos decimales: los importes se registran en pesos y centavos. Por favor corríjalo e "
         "intente nuevamente."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        dialogos.llamadas.clear();
        // setText bypasses the limits on typed keys, so the check also meets figures that typing
        // could not produce.
        dialogo.Text_Total_transferencia()->setText(QString::fromUtf8(c.total));
        EXPECT_EQ(dialogo.Text_Total_transferencia_Validate(), c.pasa);
        EXPECT_EQ(dialogos.mensajes(), c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
    }

    // Judged once both are chosen: neither or one alone passes untold.
    dialogos.llamadas.clear();
    EXPECT_TRUE(dialogo.medios_Validate());
    dialogo.Combo_origen_mdp()->setCurrentText(QStringLiteral("Efectivo"));
    EXPECT_TRUE(dialogo.medios_Validate());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    dialogo.Combo_destino_mdp()->setCurrentText(QStringLiteral("Efectivo"));
    EXPECT_FALSE(dialogo.medios_Validate());
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("El Origen y el Destino de la Transferencia no pueden ser iguales.")});
}

TEST_F(TransferenciaTest, ConfirmarRechazaSinGuardar) {
    // Origin and destination are equal on purpose, so the first three cases are wrong twice over.
    // Only the total's message may appear for them, which fixes the order: total first, then the
    // methods, reached only by "150".
    dialogo.Combo_origen_mdp()->setCurrentText(QStringLiteral("Efectivo"));
    dialogo.Combo_destino_mdp()->setCurrentText(QStringLiteral("Efectivo"));
    struct Caso {
        const char* total;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"", "El total a Transferir tiene que ser mayor que cero."},
        {"0", "El total a Transferir tiene que ser mayor que cero."},
        {"abc", "El total a Transferir tiene que ser mayor que cero."},
        {"150", "El Origen y el Destino de la Transferencia no pueden ser iguales."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        dialogos.llamadas.clear();
        dialogo.Text_Total_transferencia()->setText(QString::fromUtf8(c.total));
        dialogo.Command_Agregar_Click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(filas(), QStringLiteral("0"));
        // 0 is the result of a dialog that was not accepted, so the refusal has not closed it as a
        // success.
        EXPECT_EQ(dialogo.result(), 0);
    }
}

TEST_F(TransferenciaTest, GuardaLasCuatroFilas) {
    // On a combo box that is not editable, setCurrentText ignores a text missing from the list, so
    // the test stops here if the method is absent.
    ASSERT_GE(dialogo.Combo_destino_mdp()->findText(QStringLiteral("Tarjeta de Débito")), 0);
    dialogo.DTPicker_fecha_transferencia()->setDate(QDate(2025, 3, 7));
    dialogo.Combo_origen_mdp()->setCurrentText(QStringLiteral("Efectivo"));
    dialogo.Combo_destino_mdp()->setCurrentText(QStringLiteral("Tarjeta de Débito"));
    dialogo.Text_Total_transferencia()->setText(QStringLiteral("150"));
    dialogo.Text_Notas()->setPlainText(QStringLiteral("al banco"));
    dialogo.Command_Agregar_Click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego una Transferencia Correctamente")});
    EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
    EXPECT_EQ(filas(), QStringLiteral("4"));
    // Of the four rows one transfer writes, two carry this type and the chosen date; date() drops
    // any time of day before comparing.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE TIPO = 'TRANSFERENCIA' AND date(Fecha) = '2025-03-07'")),
              QStringLiteral("2"));
}

// "Total a Transferir" typed with the point, then Enter: the default button adds the transfer.
TEST_F(TransferenciaTest, EnterEnElTotalAgregaLaTransferencia) {
    QLineEdit* total = mostrar_con_total();
    QTest::keyClicks(total, QStringLiteral("150.5"));
    EXPECT_EQ(total->text(), QStringLiteral("150.5"));  // 150.500 may still come: read at Enter
    QTest::keyClick(total, Qt::Key_Return);
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Se agrego una Transferencia Correctamente")});
    EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
    // The point was read as the decimal mark: taken as a thousands separator, 150.5 would have
    // been stored as 1505. MAX picks the largest amount among the transfer's rows.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT MAX(Total_Pago) FROM Brisolvek_Pagos WHERE TIPO = 'TRANSFERENCIA'")), QStringLiteral("150.5"));
}

// A total with ten-thousandths, refused when the box is left, is refused again by the save
// that the next click asks for: nothing is stored.
TEST_F(TransferenciaTest, UnTotalRechazadoNoSeGuardaAlSegundoClic) {
    QLineEdit* total = mostrar_con_total();
    // Typed, the cents are the last decimals the box takes.
    QTest::keyClicks(total, QStringLiteral("1000,5055"));
    EXPECT_EQ(total->text(), QStringLiteral("1000,50"));
    // Put there by other means, the figure is refused on every click.
    total->setText(QStringLiteral("1000,5055"));
    const QString decimales = QStringLiteral(
        "El valor del campo 'Total' tiene más de dos decimales: los importes se registran en pesos y centavos. Por favor corríjalo e "
        "intente nuevamente.");
    QPushButton* agregar = dialogo.findChild<QPushButton*>(QStringLiteral("Command_Agregar"));
    for (int clic = 1; clic <= 2; ++clic) {
        SCOPED_TRACE(clic);
        dialogos.llamadas.clear();
        // The click goes to the window at the button's centre, in the dialog's coordinates, so Qt
        // delivers it to whatever widget lies there, as with a real mouse.
        QTest::mouseClick(dialogo.windowHandle(), Qt::LeftButton, {}, agregar->mapTo(&dialogo, agregar->rect().center()));
        QApplication::processEvents();
        // The box and the save both refuse this figure, yet each click may show the message only
        // once. Focus must stay in the total, so the second click starts from the same state as
        // the first.
        EXPECT_EQ(dialogos.mensajes(), QStringList{decimales});
        EXPECT_TRUE(total->hasFocus());
    }
    EXPECT_EQ(filas(), QStringLiteral("0"));
    EXPECT_NE(dialogo.result(), int(QDialog::Accepted));
}

}  // namespace
