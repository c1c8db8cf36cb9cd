// The outgoings ledger store without windows: signs and amount texts, exact sums, transfers
// stored whole or not at all, edits that leave the links alone, and deletions.
#include <gtest/gtest.h>

#include <QFile>

#include "accounts/tab_pagos_almacen.h"
#include "core/db_functions.h"
#include "core/log.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/ayudas_prueba.h"

namespace {

using namespace Tab_Pagos;


// Takes literals with a decimal point, such as "1000.50", and unwraps the parse result without
// looking at it, so it must be given well-formed numbers.
Decimal de(const char* texto) { return Decimal::leer_punto(QString::fromLatin1(texto)).value(); }

// One row of the ledger as the fields the tests look at, joined by "|".
QString fila(qint64 id) {
    // In SQL a NULL operand turns the whole || chain into NULL, so the columns that may be empty
    // go through IFNULL. typeof() sits beside the amount to prove that it is stored as text: a row
    // holding a REAL would read "1500.0|real" and fail the comparison.
    return valor_interno(QStringLiteral("SELECT TIPO || '|' || IFNULL(Proveedor,'') || '|' || IFNULL(Medio_de_pago,'') || '|' || "
                                "IFNULL(Medio_de_pago_origen,'') || '|' || Pagado || '|' || IFNULL(Notas,'') || '|' || Total_Pago || "
                                "'|' || typeof(Total_Pago) || '|' || IFNULL(ID_Factura_pagos,'') FROM Brisolvek_Pagos WHERE ID = ?"),
                 {id});
}

// A log that cannot be opened reads as an empty string, so a test expecting a line in it fails at
// that line.
QString texto_log() {
    QFile archivo(General_Functions::ruta_log());
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

int cantidad_filas() { return valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos")).toInt(); }

// What an entry still owes, added as integers the way the ledger's readers add it.
Decimal debe(qint64 id) {
    // Each amount becomes a whole number of ten-thousandths before SUM sees it, so no binary
    // fraction builds up. Payments are stored negative, which makes the plain sum the amount still
    // owed: 0.3, -0.1 and -0.2 become 3000, -1000 and -2000, which add up to 0.
    return Decimal::de_diezmilesimos(
        valor_interno(QStringLiteral("SELECT SUM(CAST(ROUND(Total_Pago * 10000) AS INTEGER)) FROM Brisolvek_Pagos WHERE ID = ? OR ID_Factura_pagos = ?"),
              {id, id})
            .toLongLong());
}

// The total the store must derive is net + VAT + other taxes - discounts: 1000.50 + 210.11 + 0 -
// 10 = 1200.61. The apostrophes in supplier and notes would break a statement that pasted them in,
// and the leading zeros of the number would be lost if it were handled as an integer.
DatosFactura factura_de_ejemplo() {
    DatosFactura f;
    f.fecha = QDate(2024, 3, 5);
    f.proveedor = QStringLiteral("Distribuidora O'Brien");
    f.notas = QStringLiteral("remito 'A'");
    f.neto = de("1000.50");
    f.iva = de("210.11");
    f.otros_impuestos = de("0");
    f.descuentos = de("10");
    f.letra = QStringLiteral("A");
    f.sucursal = QStringLiteral("0001");
    f.numero = QStringLiteral("00001234");
    f.destino_de_pago = QStringLiteral("Compra de mercadería");
    f.medio_de_pago = QStringLiteral("Efectivo");
    f.proximo_vencimiento = QDate(2024, 4, 5);
    return f;
}

// Fails every payment row whose stored amount matches `condicion`.
void fallar_pagos(const char* condicion) {
    // The condition is pasted into the trigger's text, so it must be a valid SQL expression over
    // NEW. RAISE(ABORT) undoes just the statement that failed, so rows written earlier in the same
    // operation disappear only if the store rolls its transaction back. The ASSERT returns from
    // this helper alone; the calling test goes on.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TRIGGER falla_pago BEFORE INSERT ON Brisolvek_Pagos WHEN NEW.TIPO = 'PAGO' "
                                                          "AND (%1) BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END")
                                               .arg(QString::fromLatin1(condicion)),
                                           kConexionClientes));
}

// GoogleTest builds a new fixture for each test, so rows, triggers and recorded dialogs are set up
// again every time. The databases are declared first, so they exist before the dialog script and
// outlive it.
class TabPagosAlmacenTest : public ::testing::Test {
protected:
    BasesDemo bases;
    DialogosGuion dialogos;
};

// Stores one entry of each kind and compares the full rows. What is owed is positive and what is
// paid is negative, and amounts keep no padding zeros ("1500", not "1500.00").
TEST_F(TabPagosAlmacenTest, SignosYTextosDeTotalPago) {
    const qint64 gasto = agregar_gasto(QDate(2024, 3, 5), QStringLiteral("Alquiler"), QStringLiteral("Inmobiliaria"),
                                       QStringLiteral("Banco"), QStringLiteral("marzo"), de("1500"), QDate(), QStringLiteral("No"))
                             .toLongLong();
    // The add functions return the new ID as text and "0" on failure. Going on with 0 would make
    // the later queries fail for misleading reasons.
    ASSERT_GT(gasto, 0);
    QDate vence(2024, 4, 1);
    // Success is an empty string here, not an ID, which is why the payment's ID is fetched with
    // MAX(ID) straight afterwards. The due date is a variable because the function takes it by
    // reference and may write to it.
    EXPECT_EQ(agregar_pago(gasto, QDate(2024, 3, 6), QStringLiteral("Alquiler"), QStringLiteral("Inmobiliaria"), QStringLiteral("Banco"),
                           QStringLiteral("a cuenta"), de("1000"), vence),
              QString());
    const qint64 pago = valor_interno(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_Pagos")).toLongLong();
    const qint64 factura = agregar_factura(factura_de_ejemplo()).toLongLong();
    ASSERT_GT(factura, 0);
    const qint64 b = agregar_transferencia(QDate(2024, 3, 7), QStringLiteral("Banco"), QStringLiteral("Efectivo"), de("300.25"),
                                           QString())
                         .toLongLong();
    ASSERT_GT(b, 0);
    // The transfer returns the ID of its second row. The two transfer rows point at each other
    // through ID_Factura_pagos, so the first one is found from there.
    const qint64 a = valor_interno(QStringLiteral("SELECT ID_Factura_pagos FROM Brisolvek_Pagos WHERE ID = ?"), {b}).toLongLong();

    struct Caso { qint64 id; QString fila; };
    // The transfer rows mirror each other: methods swapped, amounts opposite, each carrying the
    // other's ID. A transfer row and its own payment cancel out, 300.25 against -300.25 for the
    // first and the reverse for the second.
    const Caso casos[] = {
        {gasto, QStringLiteral("GASTO|Inmobiliaria|Banco||No|marzo|1500|text|")},
        {pago, QStringLiteral("PAGO|Inmobiliaria|Banco||Si|a cuenta|-1000|text|%1").arg(gasto)},
        {factura, QStringLiteral("FACTURA|Distribuidora O'Brien|Efectivo||No|remito 'A'|1200.61|text|")},
        {a, QStringLiteral("TRANSFERENCIA||Banco|Efectivo|Si||300.25|text|%1").arg(b)},
        {b, QStringLiteral("TRANSFERENCIA||Efectivo|Banco|Si||-300.25|text|%1").arg(a)},
    };
    for (const Caso& c : casos) EXPECT_EQ(fila(c.id), c.fila) << c.id;
    // The transfer's payments: A's leaves its method, B's comes into the other one.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Medio_de_pago || '|' || Total_Pago FROM Brisolvek_Pagos WHERE TIPO = 'PAGO' AND ID_Factura_pagos = ?"), {a}),
              QStringLiteral("Banco|-300.25"));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT Medio_de_pago || '|' || Total_Pago FROM Brisolvek_Pagos WHERE TIPO = 'PAGO' AND ID_Factura_pagos = ?"), {b}),
              QStringLiteral("Efectivo|300.25"));
    // 1500 owed less the 1000 paid on account.
    EXPECT_EQ(debe(gasto), de("500"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabPagosAlmacenTest, LaFacturaGuardaSusDecimalesTambienTrasEditarla) {
    const DatosFactura f = factura_de_ejemplo();
    const qint64 id = agregar_factura(f).toLongLong();
    ASSERT_GT(id, 0);
    // The total is compared as stored text, while the components are compared in ten-thousandths
    // so that the check does not depend on how SQLite prints them: 210.11 reads as 2101100 and 10
    // as 100000.
    const QString componentes = QStringLiteral(
        "SELECT Total_Pago || '|' || CAST(ROUND(factura_neto * 10000) AS INTEGER) || '|' || CAST(ROUND(factura_iva * 10000) AS INTEGER) "
        "|| '|' || CAST(ROUND(factura_otrosImpuestos * 10000) AS INTEGER) || '|' || CAST(ROUND(factura_descuentos * 10000) AS INTEGER) "
        "FROM Brisolvek_Pagos WHERE ID = ?");
    const QString esperado = QStringLiteral("1200.61|10005000|2101100|0|100000");
    EXPECT_EQ(valor_interno(componentes, {id}), esperado);
    // Saving the same data several times would expose an amount that drifts a little with each
    // write. A successful edit returns the ID it was given, as text.
    for (int vez = 0; vez < 3; ++vez) EXPECT_EQ(modificar_factura(id, f), QString::number(id));
    EXPECT_EQ(valor_interno(componentes, {id}), esperado);
    // The invoice number must come back with its leading zeros, and both dates in ISO form, which
    // also sorts correctly as text.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT factura_numero || '|' || Fecha || '|' || proximo_vencimiento FROM Brisolvek_Pagos WHERE ID = ?"), {id}),
              QStringLiteral("00001234|2024-03-05|2024-04-05"));
}

TEST_F(TabPagosAlmacenTest, EditarDejaPagadoTipoYVinculos) {
    // Stored as paid without an initial payment, so the flag and the payment row below are set
    // separately and the edit can be checked against both.
    const qint64 gasto = agregar_gasto(QDate(2024, 3, 5), QStringLiteral("Luz"), QStringLiteral("Edenor"), QStringLiteral("Efectivo"),
                                       QString(), de("800"), QDate(2024, 4, 1), QStringLiteral("Si"))
                             .toLongLong();
    QDate vence(2024, 5, 1);
    agregar_pago(gasto, QDate(2024, 3, 5), QStringLiteral("Luz"), QStringLiteral("Edenor"), QStringLiteral("Efectivo"), QString(),
                 de("800"), vence);
    const qint64 factura = agregar_factura(factura_de_ejemplo()).toLongLong();
    const QString pagos = QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?");

    // The edit has no parameter for the paid flag. It raises the amount from 800 to 812.5, above
    // what was paid, and the row must still say "Si".
    EXPECT_EQ(modificar_gasto(gasto, QDate(2024, 3, 9), QStringLiteral("Luz"), QStringLiteral("Edenor S.A."), QStringLiteral("Banco"),
                              QStringLiteral("corregido"), de("812.5"), QDate(2024, 6, 1)),
              QString::number(gasto));
    EXPECT_EQ(fila(gasto), QStringLiteral("GASTO|Edenor S.A.|Banco||Si|corregido|812.5|text|"));
    // The payment finds its expense by ID, so the edit has to update the row in place. Deleting it
    // and inserting it again under a new ID would leave the payment without its entry.
    EXPECT_EQ(valor_interno(pagos, {gasto}), QStringLiteral("1"));

    DatosFactura cambiada = factura_de_ejemplo();
    // The total must be worked out again from the components: 1000.50 + 0.01 + 0 - 10 = 990.51.
    cambiada.iva = de("0.01");
    EXPECT_EQ(modificar_factura(factura, cambiada), QString::number(factura));
    EXPECT_EQ(fila(factura), QStringLiteral("FACTURA|Distribuidora O'Brien|Efectivo||No|remito 'A'|990.51|text|"));
    // An ID no row has is not an error.
    EXPECT_EQ(modificar_gasto(99999, QDate(2024, 3, 9), QString(), QString(), QString(), QString(), de("1"), QDate()),
              QStringLiteral("99999"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabPagosAlmacenTest, LasNotasConComillaQuedanIgualesEnLasCuatroFilas) {
    // Single, double and doubled quotes plus ";--" would end a string literal or cut off the
    // statement if the notes were joined into the SQL text. Bound as a parameter, they must come
    // back character for character.
    const QString notas = QStringLiteral("o'clock \"x\" '' ;--");
    const qint64 b = agregar_transferencia(QDate(2024, 3, 5), QStringLiteral("Banco"), QStringLiteral("Efectivo"), de("300"), notas)
                         .toLongLong();
    ASSERT_GT(b, 0);
    // A transfer writes four rows, the two linked transfer rows and one payment for each, and all
    // of them carry the same notes and date.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE Notas = ? AND Fecha = '2024-03-05'"), {notas}),
              QStringLiteral("4"));
    EXPECT_EQ(cantidad_filas(), 4);
}

TEST_F(TabPagosAlmacenTest, UnaTransferenciaCuyoSegundoPagoFallaNoDejaNada) {
    // An unrelated expense stored beforehand, to show that undoing the transfer does not reach
    // rows that were already there.
    const qint64 gasto = agregar_gasto(QDate(2024, 3, 5), QString(), QStringLiteral("Otro"), QString(), QString(), de("10"), QDate(),
                                       QStringLiteral("No"))
                             .toLongLong();
    ASSERT_GT(gasto, 0);
    // Lets the payment of -300 through and rejects the one of +300, so the failure comes when part
    // of the transfer has already been written.
    fallar_pagos("NEW.Total_Pago NOT LIKE '-%'");
    EXPECT_EQ(agregar_transferencia(QDate(2024, 3, 5), QStringLiteral("Banco"), QStringLiteral("Efectivo"), de("300"), QString()),
              QStringLiteral("0"));
    // The one row left is the earlier expense; both transfer rows and the accepted payment must be
    // gone.
    EXPECT_EQ(cantidad_filas(), 1);
    EXPECT_EQ(dialogos.llamadas.size(), 1);
}

TEST_F(TabPagosAlmacenTest, UnGastoOFacturaPagadosCuyoPagoFallaNoDejanNada) {
    // The condition "1" is true for any row, so no payment can be stored while this trigger
    // exists.
    fallar_pagos("1");
    // Handed over together with an entry, this payment belongs to the same operation: if it is
    // rejected, the expense or invoice must not remain either.
    const PagoInicial pago{QDate(2024, 3, 5), QStringLiteral("Luz"), QStringLiteral("Edenor"), QStringLiteral("Efectivo"),
                           QStringLiteral("pagado"), de("800"), QDate(2024, 4, 1)};
    EXPECT_EQ(agregar_gasto(QDate(2024, 3, 5), QStringLiteral("Luz"), QStringLiteral("Edenor"), QStringLiteral("Efectivo"), QString(),
                            de("800"), QDate(), QStringLiteral("Si"), pago),
              QStringLiteral("0"));
    EXPECT_EQ(agregar_factura(factura_de_ejemplo(), pago), QStringLiteral("0"));
    QDate vence;
    // The trigger rejects this payment too. Failure is "0" and success an empty string, so a
    // caller must not take a non-empty result for an ID.
    EXPECT_EQ(agregar_pago(1, QDate(2024, 3, 5), QString(), QString(), QString(), QString(), de("1"), vence), QStringLiteral("0"));
    EXPECT_EQ(cantidad_filas(), 0);
    // One message for each of the three failed calls, none of them shown twice.
    EXPECT_EQ(dialogos.llamadas.size(), 3);
    const QString log = texto_log();
    // Each function logs its start and then exactly one kind of ending. The last check needs a log
    // with no earlier successful run of the same function in it, so do not add a successful call
    // before this loop.
    for (const char* nombre : {"agregar_gasto", "agregar_factura", "agregar_pago"}) {
        const QString n = QString::fromLatin1(nombre);
        EXPECT_TRUE(log.contains(n + QStringLiteral(" - inicia la funcion '") + n + QStringLiteral("'."))) << nombre;
        EXPECT_TRUE(log.contains(n + QStringLiteral(" - termino la funcion '") + n + QStringLiteral("' con errores."))) << nombre;
        EXPECT_FALSE(log.contains(n + QStringLiteral(" - termino la funcion '") + n + QStringLiteral("' correctamente."))) << nombre;
    }
}

TEST_F(TabPagosAlmacenTest, UnGastoPagadoSeGuardaConSuPagoYSuVencimiento) {
    const PagoInicial pago{QDate(2024, 3, 5), QStringLiteral("Luz"), QStringLiteral("Edenor"), QStringLiteral("Efectivo"),
                           QStringLiteral("pagado"), de("800"), QDate(2024, 4, 1)};
    // The expense's own due date is passed as a null QDate, so the 2024-04-01 checked below can
    // only come from the initial payment.
    const qint64 id = agregar_gasto(QDate(2024, 3, 5), QStringLiteral("Luz"), QStringLiteral("Edenor"), QStringLiteral("Efectivo"),
                                    QString(), de("800"), QDate(), QStringLiteral("Si"), pago)
                          .toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(cantidad_filas(), 2);
    // The expense of 800 and its payment of -800 add up to zero.
    EXPECT_TRUE(debe(id).es_cero());
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT proximo_vencimiento FROM Brisolvek_Pagos WHERE ID = ?"), {id}), QStringLiteral("2024-04-01"));
}

TEST_F(TabPagosAlmacenTest, UnPagoSinVencimientoPoneElDeHoyEnAmbasFilas) {
    const qint64 id = agregar_factura(factura_de_ejemplo()).toLongLong();
    QDate vence;
    // With a null due date the store picks today's and writes it back through the reference, so
    // the caller learns which date was used.
    EXPECT_EQ(agregar_pago(id, QDate(2024, 3, 5), QString(), QString(), QString(), QString(), de("100"), vence), QString());
    EXPECT_EQ(vence, QDate::currentDate());
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    // Two rows carry today's date: the new payment, and the invoice, whose own 2024-04-05 was
    // replaced.
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE proximo_vencimiento = ?"), {hoy}), QStringLiteral("2"));
}

TEST_F(TabPagosAlmacenTest, TresDecimosPagadosComoUnoYDosNoDebenNada) {
    // 0.1 + 0.2 is not exactly 0.3 in binary floating point, so sums made with doubles would leave
    // a tiny debt here.
    const qint64 id = agregar_gasto(QDate(2024, 3, 5), QString(), QStringLiteral("Kiosco"), QString(), QString(), de("0.3"), QDate(),
                                    QStringLiteral("No"))
                          .toLongLong();
    QDate vence(2024, 4, 1);
    agregar_pago(id, QDate(2024, 3, 5), QString(), QString(), QString(), QString(), de("0.1"), vence);
    agregar_pago(id, QDate(2024, 3, 6), QString(), QString(), QString(), QString(), de("0.2"), vence);
    EXPECT_TRUE(debe(id).es_cero());
    // Read back from the store's texts and added exactly.
    Decimal pagado;
    const DB_Functions::Filas pagos = DB_Functions::obtener_filas(
        QStringLiteral("SELECT Total_Pago FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"), kConexionClientes, {id});
    ASSERT_TRUE(pagos.es_tabla());
    // Subtracting the negative payments gives the positive amount paid: 0 - (-0.1) - (-0.2) = 0.3.
    for (int i = 0; i < pagos.cantidad_filas(); ++i) pagado -= Decimal::leer_punto(pagos.valor(0, i).toString()).value();
    EXPECT_EQ(pagado, de("0.3"));
}

TEST_F(TabPagosAlmacenTest, EliminarUnaTransferenciaDesdeCualquieraDeSusFilas) {
    const qint64 gasto = agregar_gasto(QDate(2024, 3, 5), QString(), QStringLiteral("Otro"), QString(), QString(), de("10"), QDate(),
                                       QStringLiteral("No"))
                             .toLongLong();
    // The second round deletes from the other row of the pair. Either ID must lead to all four
    // rows of the transfer.
    for (const bool desdeLaSegunda : {false, true}) {
        const qint64 b = agregar_transferencia(QDate(2024, 3, 5), QStringLiteral("Banco"), QStringLiteral("Efectivo"), de("300"), QString())
                             .toLongLong();
        const qint64 a = valor_interno(QStringLiteral("SELECT ID_Factura_pagos FROM Brisolvek_Pagos WHERE ID = ?"), {b}).toLongLong();
        // The expense plus four transfer rows. In the second round this also shows that the first
        // deletion left nothing behind.
        ASSERT_EQ(cantidad_filas(), 5);
        EXPECT_TRUE(eliminar_transferencia(desdeLaSegunda ? b : a));
        EXPECT_EQ(cantidad_filas(), 1) << desdeLaSegunda;
    }
    EXPECT_EQ(fila(gasto).left(5), QStringLiteral("GASTO"));
}

TEST_F(TabPagosAlmacenTest, EliminarUnaEntradaSeLlevaSusPagosYNadaMas) {
    const qint64 uno = agregar_factura(factura_de_ejemplo()).toLongLong();
    const qint64 otro = agregar_factura(factura_de_ejemplo()).toLongLong();
    QDate vence(2024, 4, 1);
    // The payments are interleaved between the two invoices, so a deletion that went by a run of
    // neighbouring IDs would take the wrong rows.
    for (qint64 id : {uno, otro, uno})
        agregar_pago(id, QDate(2024, 3, 5), QString(), QString(), QString(), QString(), de("100"), vence);
    EXPECT_TRUE(eliminar_entrada(uno));
    // Five rows less the invoice and its two payments leave the other invoice with its single
    // payment.
    EXPECT_EQ(cantidad_filas(), 2);
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE ID = ? OR ID_Factura_pagos = ?"), {otro, otro}),
              QStringLiteral("2"));
}

TEST_F(TabPagosAlmacenTest, BorrarUnPagoDevuelveElVencimientoDelUltimoQueQueda) {
    const qint64 factura = agregar_factura(factura_de_ejemplo()).toLongLong();
    const qint64 otra = agregar_factura(factura_de_ejemplo()).toLongLong();
    QDate abril(2024, 4, 1), mayo(2024, 5, 1), junio(2024, 6, 1);
    agregar_pago(factura, QDate(2024, 3, 1), QString(), QString(), QStringLiteral("Efectivo"), QString(), de("400"), abril);
    // agregar_pago does not return the new ID, so it is read back before another insert can change
    // the maximum.
    const qint64 cuatrocientos = valor_interno(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_Pagos")).toLongLong();
    agregar_pago(factura, QDate(2024, 3, 10), QString(), QString(), QStringLiteral("Banco"), QString(), de("600"), mayo);
    const qint64 seiscientos = valor_interno(QStringLiteral("SELECT MAX(ID) FROM Brisolvek_Pagos")).toLongLong();
    // A newer payment of another entry plays no part.
    agregar_pago(otra, QDate(2024, 3, 11), QString(), QString(), QStringLiteral("Banco"), QString(), de("1"), junio);
    const QString vence = QStringLiteral("SELECT proximo_vencimiento FROM Brisolvek_Pagos WHERE ID = ?");
    // Each payment moves the due date of its entry, so the invoice now has the one given with its
    // latest payment.
    ASSERT_EQ(valor_interno(vence, {factura}), QStringLiteral("2024-05-01"));
    EXPECT_TRUE(debe(factura) == de("200.61"));

    // Takes the payment first and its entry second. The entry goes back to the due date of the 400
    // payment, the newest one it still has, and owes 1200.61 - 400 = 800.61 again.
    EXPECT_TRUE(eliminar_pago(seiscientos, factura));
    EXPECT_EQ(valor_interno(vence, {factura}), QStringLiteral("2024-04-01"));
    EXPECT_EQ(debe(factura), de("800.61"));
    // The last one: the entry keeps the date it has.
    EXPECT_TRUE(eliminar_pago(cuatrocientos, factura));
    EXPECT_EQ(valor_interno(vence, {factura}), QStringLiteral("2024-04-01"));
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_Pagos WHERE ID_Factura_pagos = ?"), {factura}), QStringLiteral("0"));
    // The other invoice keeps the date from its own payment through both deletions.
    EXPECT_EQ(valor_interno(vence, {otra}), QStringLiteral("2024-06-01"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabPagosAlmacenTest, LosIndicesSeCreanUnaSolaVezSinAvisar) {
    // The second call finds the indexes already there and must neither fail nor show a message, so
    // creating them can be repeated freely.
    crear_indices();
    crear_indices();
    EXPECT_EQ(valor_interno(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Brisolvek_Pagos' "
                                   "AND name IN ('Brisolvek_Pagos_ID_Factura_pagos', 'Brisolvek_Pagos_Fecha')")),
              QStringLiteral("2"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

}  // namespace
