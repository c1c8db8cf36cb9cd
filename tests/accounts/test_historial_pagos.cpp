// The payment history's reads without windows: heading, rows newest first with exact
// amounts, and an entry without payments as a normal case.
#include <gtest/gtest.h>

#include <QFile>

#include "accounts/historial_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "core/log.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

namespace {

using Numeros::Decimal;

// Takes amounts written with a decimal point, while texto() gives them back with a comma: "400.1"
// is read here and shown as "400,1". The result is unwrapped without a check, so the literal must
// be a valid number.
Decimal importe(const char* texto) { return Decimal::leer_punto(QString::fromLatin1(texto)).value(); }

class HistorialPagosTest : public ::testing::Test {
protected:
    BasesDemo bases;
    DialogosGuion dialogos;

    // Stores an expense of 1000 with no due date and returns its ID; only the provider varies
    // between tests.
    qint64 gasto(const QString& proveedor) {
        return Tab_Pagos::agregar_gasto(QDate(2024, 2, 20), QString(), proveedor, QString(), QString(), importe("1000"), QDate(),
                                        QStringLiteral("No"))
            .toLongLong();
    }
    // Every payment carries the note n'1, so each insert also has to cope with a quote inside a
    // text.
    void pagar(qint64 id, const QDate& fecha, const QString& proveedor, const char* monto, const QString& medio = QString()) {
        QDate vence(2024, 4, 1);
        Tab_Pagos::agregar_pago(id, fecha, QStringLiteral("Alquiler"), proveedor, medio, QStringLiteral("n'1"), importe(monto), vence);
    }
};

// Both payments of the first entry give the same text up to the day, and "10/03/2024" sorts after
// "01/03/2024", so the heading shows 10 March.
TEST_F(HistorialPagosTest, ElEncabezadoEsElMayorDeLosTextosDeSusPagos) {
    const qint64 conProveedor = gasto(QStringLiteral("X"));
    pagar(conProveedor, QDate(2024, 3, 1), QStringLiteral("X"), "400");
    pagar(conProveedor, QDate(2024, 3, 10), QStringLiteral("X"), "600");
    EXPECT_EQ(Historial_Pagos::encabezado(conProveedor), QStringLiteral("X - Pago  - 10/03/2024"));

    const qint64 sinProveedor = gasto(QString());
    // Without a provider the heading keeps its separator and starts with a blank and a dash.
    pagar(sinProveedor, QDate(2024, 3, 5), QString(), "1");
    EXPECT_EQ(Historial_Pagos::encabezado(sinProveedor), QStringLiteral(" - Pago  - 05/03/2024"));
}

// Neither 400.1 nor 599.9 has an exact binary form, so the amounts are compared as text and then
// added as Decimal, where they must give exactly 1000.
TEST_F(HistorialPagosTest, LosPagosVanDelMasNuevoAlMasViejoConSuMontoExacto) {
    const qint64 id = gasto(QStringLiteral("X"));
    pagar(id, QDate(2024, 3, 1), QStringLiteral("X"), "400.1", QStringLiteral("Efectivo"));
    pagar(id, QDate(2024, 3, 10), QStringLiteral("X"), "599.9", QStringLiteral("Banco"));
    const auto filas = Historial_Pagos::pagos(id);
    // The assertions stop the test here, because the lines below read rows 0 and 1 without
    // checking again.
    ASSERT_TRUE(filas.has_value());
    ASSERT_EQ(filas->size(), 2);
    EXPECT_EQ(filas->at(0).fecha, QDate(2024, 3, 10));
    EXPECT_EQ(filas->at(0).medio_de_pago, QStringLiteral("Banco"));
    EXPECT_EQ(filas->at(0).monto.texto(), QStringLiteral("599,9"));
    EXPECT_EQ(filas->at(1).monto.texto(), QStringLiteral("400,1"));
    // The quote comes back as it was typed, neither doubled nor dropped.
    EXPECT_EQ(filas->at(1).notas, QStringLiteral("n'1"));
    EXPECT_EQ(filas->at(0).monto + filas->at(1).monto, importe("1000"));
}

// No payments means a result that holds an empty list, not an absent result, and nothing in the
// log or in a message.
TEST_F(HistorialPagosTest, UnaEntradaSinPagosNoEsUnError) {
    const qint64 id = gasto(QStringLiteral("X"));
    // Qt treats a null and an empty string as equal, so either passes.
    EXPECT_EQ(Historial_Pagos::encabezado(id), QString());
    const auto filas = Historial_Pagos::pagos(id);
    ASSERT_TRUE(filas.has_value());
    EXPECT_TRUE(filas->isEmpty());
    QFile log(General_Functions::ruta_log());
    // A log that cannot be opened counts as empty and passes, whereas the dialog's test requires
    // the file to open.
    const QString texto = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_FALSE(texto.contains(QStringLiteral("[ERR]"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("ER EXEC"))) << texto.toStdString();
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

}  // namespace
