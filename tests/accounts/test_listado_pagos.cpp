// The outgoings list without windows: the owed amount and the paid state added as exact
// integers, the operation texts, the search over provider, date and invoice number, both
// ends of the range and "Sólo Impagos".
#include <gtest/gtest.h>

#include "accounts/entrada_pagos.h"
#include "accounts/listado_pagos.h"
#include "accounts/tab_pagos_almacen.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using Numeros::Decimal;

// The fixture stores one case of each kind: an expense paid in part, an invoice paid in full by
// two payments, an expense without payments and a transfer. The oldest and newest entries fall on
// 31 December 2023 and 30 June 2024, the default bounds of buscar, so every search that keeps the
// defaults also depends on both ends being included.
class ListadoPagosTest : public ::testing::Test {
protected:
    ListadoPagosTest() {
        gasto = Tab_Pagos::agregar_gasto(QDate(2024, 3, 5), QStringLiteral("Alquileres"), QStringLiteral("Inmobiliaria Sur"), QString(),
                                         QString(), dec("1500"), QDate(2024, 4, 1), QStringLiteral("No"))
                    .toLongLong();
        // This payment moves the due date from the 1 April entered with the expense to 1 May, the
        // date the list is expected to show.
        QDate vence(2024, 5, 1);
        Tab_Pagos::agregar_pago(gasto, QDate(2024, 3, 10), QStringLiteral("Alquileres"), QStringLiteral("Inmobiliaria Sur"),
                                QStringLiteral("Efectivo"), QString(), dec("1000"), vence);
        const Tab_Pagos::DatosFactura f = compra(QDate(2023, 12, 31), QStringLiteral("Distribuidora O'Brien"), dec("0.3"), "3", "245");
        factura = Tab_Pagos::agregar_factura(f).toLongLong();
        // In doubles 0.1 + 0.2 gives 0.30000000000000004, so a sum made that way would not match
        // the invoice's 0.3 and the row would not come out as exactly paid.
        for (const char* parte : {"0.1", "0.2"}) {
            // An invalid date stands for no next due date, so the invoice's last cell stays empty.
            QDate sin;
            Tab_Pagos::agregar_pago(factura, QDate(2024, 1, 2), QString(), f.proveedor, QStringLiteral("Banco"), QString(), dec(parte), sin);
        }
        // No paid state is given here, yet the list must show "No": the state comes from the
        // payments.
        sinMedio = Tab_Pagos::agregar_gasto(QDate(2024, 6, 30), QStringLiteral("Servicios"), QStringLiteral(" "), QString(), QString(),
                                            dec("99.99"), QDate(), QString())
                       .toLongLong();
        // A single transfer appears in the list as two rows, one of 150 and one of -150.
        Tab_Pagos::agregar_transferencia(QDate(2024, 2, 1), QStringLiteral("Banco"), QStringLiteral("Efectivo"), dec("150"), QString());
    }

    // A supplier's invoice of letter A for goods.
    static Tab_Pagos::DatosFactura compra(QDate fecha, const QString& proveedor, Decimal neto, const char* sucursal, const char* numero) {
        Tab_Pagos::DatosFactura f;
        f.fecha = fecha;
        f.proveedor = proveedor;
        f.neto = neto;
        f.letra = QStringLiteral("A");
        f.sucursal = QString::fromLatin1(sucursal);
        f.numero = QString::fromLatin1(numero);
        f.destino_de_pago = QStringLiteral("Compra de mercadería");
        return f;
    }

    // Returns the rows keyed by their operation text, without their first cell, so the tests do
    // not depend on the list's order. Two rows with the same operation would overwrite each other,
    // which is why the stored entries all have different texts. The remaining cells are date,
    // type, provider, operation, amount, owed, state and due date, at positions 0 to 7.
    static std::map<QString, QStringList> buscar(const QString& texto, QDate desde = QDate(2023, 12, 31), QDate hasta = QDate(2024, 6, 30),
                                                 bool solo_impagos = false) {
        const auto filas = Listado_Pagos::buscar({texto, desde, hasta, solo_impagos});
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed search is
        // recorded here and the loop goes on over an empty list.
        EXPECT_TRUE(filas.has_value());
        std::map<QString, QStringList> porOperacion;
        for (const Listado_Pagos::Fila& f : filas.value_or(QList<Listado_Pagos::Fila>())) porOperacion[f.operacion] = f.celdas().mid(1);
        return porOperacion;
    }

    BasesDemo bases;
    DialogosGuion dialogos;
    qint64 gasto = 0, factura = 0, sinMedio = 0;
};

TEST_F(ListadoPagosTest, CadaMovimientoMuestraMontoAdeudadoEstadoYVencimiento) {
    const auto filas = buscar(QString());
    // The expense owes 1500 - 1000 = 500 and is "Parcialmente". Both rows of the transfer owe 0
    // and count as paid although they have no payments, the negative one included.
    const std::map<QString, QStringList> esperado = {
        {QStringLiteral("Gasto Alquileres"),
         {"05/03/2024", "GASTO", "Inmobiliaria Sur", "Gasto Alquileres", "1500", "500", "Parcialmente", "Vto. 01/05/2024"}},
        // 0,3 paid as 0,1 and 0,2 is paid in full: the sums are exact.
        {QStringLiteral("Factura A-3-245 cargada en el sistema"),
         {"31/12/2023", "FACTURA", "Distribuidora O'Brien", "Factura A-3-245 cargada en el sistema", "0,3", "0", "Si", ""}},
        {QStringLiteral("Gasto Servicios"), {"30/06/2024", "GASTO", " ", "Gasto Servicios", "99,99", "99,99", "No", ""}},
        {QStringLiteral("Transferencia de `Efectivo` a `Banco`"),
         {"01/02/2024", "TRANSFERENCIA", "", "Transferencia de `Efectivo` a `Banco`", "150", "0", "Si", ""}},
        {QStringLiteral("Transferencia de `Banco` a `Efectivo`"),
         {"01/02/2024", "TRANSFERENCIA", "", "Transferencia de `Banco` a `Efectivo`", "-150", "0", "Si", ""}},
    };
    EXPECT_EQ(filas, esperado);
}

TEST_F(ListadoPagosTest, LaBusquedaElRangoYSoloImpagos) {
    struct Caso {
        const char* texto;
        QDate desde, hasta;
        bool solo_impagos;
        QStringList operaciones;
    };
    const QString gastoAlq = QStringLiteral("Gasto Alquileres"), fac = QStringLiteral("Factura A-3-245 cargada en el sistema"),
                  serv = QStringLiteral("Gasto Servicios");
    // "2023" finds the invoice through its date shown as 31/12/2023, and "o'brien" finds O'Brien,
    // so case does not matter. The range from 6 March to 29 June misses one expense by a day at
    // each end. The payment of 10 March lies inside it and still brings nothing in, because the
    // range applies to the entry's own date.
    const Caso casos[] = {
        // The date as shown, the invoice number and a provider with a quote.
        {"2023", QDate(2023, 1, 1), QDate(2024, 12, 31), false, {fac}},
        {"245", QDate(2023, 1, 1), QDate(2024, 12, 31), false, {fac}},
        {"o'brien", QDate(2023, 1, 1), QDate(2024, 12, 31), false, {fac}},
        {"/03/", QDate(2023, 1, 1), QDate(2024, 12, 31), false, {gastoAlq}},
        // "_" stays a wildcard.
        {"Inmobiliaria_Sur", QDate(2023, 1, 1), QDate(2024, 12, 31), false, {gastoAlq}},
        // Both ends of the range are included.
        {"", QDate(2024, 3, 5), QDate(2024, 6, 30), false, {gastoAlq, serv}},
        {"", QDate(2024, 3, 6), QDate(2024, 6, 29), false, {}},
        // Paid rows and transfers are left out.
        {"", QDate(2023, 1, 1), QDate(2024, 12, 31), true, {gastoAlq, serv}},
    };
    for (const Caso& c : casos) {
        QStringList operaciones;
        // The map hands out its keys in sorted order, so the expected list is sorted below before
        // the two are compared.
        for (const auto& [op, celdas] : buscar(QString::fromUtf8(c.texto), c.desde, c.hasta, c.solo_impagos)) operaciones << op;
        QStringList esperado = c.operaciones;
        esperado.sort();
        EXPECT_EQ(operaciones, esperado) << c.texto << " " << c.desde.toString().toStdString();
    }
}

TEST_F(ListadoPagosTest, PagadoEnTotalYaNoSeMuestraEnImpagos) {
    QDate vence;
    // The fixture's 1000 plus this 500 cover the 1500. The payment carries no next due date, so
    // the row's last cell is emptied as well.
    Tab_Pagos::agregar_pago(gasto, QDate(2024, 3, 20), QString(), QString(), QStringLiteral("Efectivo"), QString(), dec("500"), vence);
    const auto filas = buscar(QStringLiteral("Inmobiliaria"));
    // Stops the test when there is not exactly one row, since the next check reads the first one
    // directly.
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas.begin()->second.mid(5), (QStringList{"0", "Si", ""}));
    EXPECT_TRUE(buscar(QStringLiteral("Inmobiliaria"), QDate(2023, 1, 1), QDate(2024, 12, 31), true).empty());
}

// Amounts of twelve digits, whose ten-thousandths no double holds, read and summed as they
// were stored: the entry, its payments' sum, what is owed and its state, in the list and in
// the entry's own form.
TEST_F(ListadoPagosTest, ImportesDeDoceCifrasSeLeenYSumanExactos) {
    // Only the net amount is set, so the entry's total is expected to equal it further down.
    const Tab_Pagos::DatosFactura f = compra(QDate(2024, 6, 1), QStringLiteral("Mayorista Grande"), dec("683551643902.93"), "1", "77");
    const qint64 grande = Tab_Pagos::agregar_factura(f).toLongLong();
    const auto pagar = [&](const char* importe) {
        QDate sin;
        Tab_Pagos::agregar_pago(grande, QDate(2024, 6, 2), QString(), f.proveedor, QStringLiteral("Banco"), QString(), dec(importe), sin);
    };
    // This leaves 683551643902.93 - 600000000000.01 = 83551643902.92 owed, which the second
    // payment settles to the cent.
    pagar("600000000000.01");
    EXPECT_EQ(buscar(QStringLiteral("Mayorista")).begin()->second.mid(4, 3),
              (QStringList{"683551643902,93", "83551643902,92", "Parcialmente"}));
    pagar("83551643902.92");
    EXPECT_EQ(buscar(QStringLiteral("Mayorista")).begin()->second.mid(4, 3), (QStringList{"683551643902,93", "0", "Si"}));
    // The entry's form reads through its own functions, so its figures are checked apart from
    // those of the list.
    const std::optional<Entrada_Pagos::Entrada> entrada = Entrada_Pagos::leer(grande);
    ASSERT_TRUE(entrada.has_value());
    EXPECT_EQ(entrada->total, dec("683551643902.93"));
    EXPECT_EQ(entrada->neto, dec("683551643902.93"));
    // Here the payments' sum is positive, while the list's rules take it as a negative amount; the
    // two must not be swapped.
    EXPECT_EQ(Entrada_Pagos::pagos_anteriores(grande), dec("683551643902.93"));
    EXPECT_EQ(Entrada_Pagos::estado_pagado(entrada->total, Entrada_Pagos::pagos_anteriores(grande)), QStringLiteral("Si"));
}

// A range reads its own entries through the ledger's index by date and each one's payments
// through the index by entry, however many years the ledger holds; an entry stored with a
// time is in the range of its day.
TEST_F(ListadoPagosTest, ElRangoSeLeePorLosIndicesDelLibro) {
    // The plan below can only name these indices if they exist, so they are created before it is
    // asked for.
    Tab_Pagos::crear_indices();
    // The search takes the text, both ends of the range and the day after the last one. That
    // fourth value is an exclusive upper bound, which lets in entries stored with a time on the
    // last day.
    const DB_Functions::Filas plan =
        DB_Functions::obtener_filas(QStringLiteral("EXPLAIN QUERY PLAN ") + Listado_Pagos::sentencia_busqueda(), QStringLiteral("internal"),
                                    {QString(), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("2024-04-01")});
    QStringList pasos;
    // Column 3 of SQLite's EXPLAIN QUERY PLAN holds the description of each step. If the query
    // fails the loop is skipped, and the expected steps are then reported as absent.
    for (int i = 0; plan.es_tabla() && i < plan.cantidad_filas(); ++i) pasos << plan.valor(3, i).toString();
    const QString texto = pasos.join(QLatin1Char('\n'));
    // The text is SQLite's own wording, with the aliases FA and PA and the index names inside, so
    // renaming any of them in the statement or the schema breaks these checks. SQLite prints ">"
    // for ">=" too.
    EXPECT_TRUE(texto.contains(QStringLiteral("SEARCH FA USING INDEX Brisolvek_Pagos_Fecha (Fecha>? AND Fecha<?)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SEARCH PA USING INDEX Brisolvek_Pagos_ID_Factura_pagos"))) << texto.toStdString();
    // A SCAN step would mean reading a whole table or index, at a cost that grows with the ledger.
    EXPECT_FALSE(texto.contains(QStringLiteral("SCAN"))) << texto.toStdString();

    // As text, "2024-06-30 23:59:59" sorts after "2024-06-30" but before "2024-07-01". A search up
    // to 30 June therefore finds it only by comparing with the next day, and the searches below
    // from 1 July and up to 29 June must not.
    DB_Functions::ejecutar_sql(QStringLiteral("UPDATE Brisolvek_Pagos SET Fecha = '2024-06-30 23:59:59' WHERE ID = ?"), QStringLiteral("internal"),
                               {sinMedio});
    EXPECT_EQ(buscar(QString(), QDate(2024, 6, 30), QDate(2024, 6, 30)).count(QStringLiteral("Gasto Servicios")), 1u);
    EXPECT_TRUE(buscar(QString(), QDate(2024, 7, 1), QDate(2024, 7, 31)).empty());
    EXPECT_TRUE(buscar(QString(), QDate(2024, 6, 1), QDate(2024, 6, 29)).empty());
}

// These rules are plain functions of type, total and payments, so the test needs neither the
// fixture nor a database.
TEST(ListadoPagosReglas, EstadoYAdeudadoDeUnaEntrada) {
    struct Caso {
        const char* tipo;
        const char* total;
        std::optional<const char*> pagos;
        const char* estado;
        const char* adeudado;
    };
    // Payments come in as a negative sum, and the amount owed is the total plus that sum: 1500 -
    // 1000 = 500. An overpaid invoice gives 100 - 120 = -20 and is still "Si". An absent sum and a
    // sum of 0 both mean "No". A transfer is always paid and owes 0, whatever its sign.
    const Caso casos[] = {
        {"GASTO", "1500", std::nullopt, "No", "1500"},
        {"GASTO", "1500", "-1000", "Parcialmente", "500"},
        {"GASTO", "1500", "-1500", "Si", "0"},
        {"FACTURA", "100", "-120", "Si", "-20"},
        {"FACTURA", "100", "0", "No", "100"},
        {"TRANSFERENCIA", "-150", std::nullopt, "Si", "0"},
    };
    for (const Caso& c : casos) {
        // Keeps an absent sum absent instead of turning it into 0, so both forms reach the rules.
        const std::optional<Decimal> pagos = c.pagos ? std::optional<Decimal>(dec(*c.pagos)) : std::nullopt;
        const QString tipo = QString::fromLatin1(c.tipo);
        EXPECT_EQ(Listado_Pagos::estado_pagado(tipo, dec(c.total), pagos), QString::fromLatin1(c.estado)) << c.tipo << c.total;
        EXPECT_EQ(Listado_Pagos::adeudado(tipo, dec(c.total), pagos), dec(c.adeudado)) << c.tipo << c.total;
    }
}

}  // namespace
