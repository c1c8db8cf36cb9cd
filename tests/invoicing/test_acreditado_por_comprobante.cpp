// What credit notes already took from an invoice is read by the invoice's voucher, never by one of
// its rows. A file of before the voucher's columns: the start fills each note's from the invoice
// its reference names exactly (blanks around the number included), and from then on every row of
// that voucher reads the same credit, each note counted once however many rows hold it.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "invoicing/nota_credito.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"

namespace {

const QString kCli = DB_Functions::kSelectorClientes;

qint64 insertar(DB_Functions::Transaccion& t, const QString& tipo, const QString& referencia, const QString& numero, int pesos) {
    t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (tipo, letra, Puntoventa, nro_referencia, FE_CAE_ID, FE_CAE_numero, fecha) "
                              "VALUES (?, 'B', '0003', ?, ?, ?, '01/03/2025 10:00:00')"),
               {tipo, referencia, numero, numero.isEmpty() ? QString() : QStringLiteral("7") + numero});
    const qint64 id = t.ultimo_id();
    t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, iva, Precio_final) VALUES (?, 0, 21, ?)"),
               {id, tipo == QLatin1String("Factura") ? pesos : -pesos});
    return id;
}

TEST(AcreditadoPorComprobante, LasNotasDeUnaFacturaSeLeenPorSuComprobante) {
    const BasesDemo bases;
    DialogosGuion dialogos;
    // The layout of before the voucher's columns, and of before the rule of one row per voucher.
    for (const char* sql : {"DROP INDEX IF EXISTS idx_facturas_acredita", "DROP INDEX IF EXISTS idx_facturas_comprobante_afip_unico",
                            "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_tipo",
                            "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_letra",
                            "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_punto_venta",
                            "ALTER TABLE Brisolvek_facturas DROP COLUMN acredita_numero"})
        DB_Functions::ejecutar_sql(QString::fromLatin1(sql), kCli);
    DB_Functions::Transaccion t(kCli);
    const qint64 factura = insertar(t, QStringLiteral("Factura"), QStringLiteral("R1"), QStringLiteral("42"), 100000);
    // The same voucher on a second row, as an older file may hold it; another voucher beside.
    const qint64 repetida = insertar(t, QStringLiteral("Factura"), QStringLiteral("R2"), QStringLiteral("42"), 100000);
    const qint64 otra = insertar(t, QStringLiteral("Factura"), QStringLiteral("R3"), QStringLiteral("43"), 100000);
    const QString id = QString::number(factura);
    // Each note: its reference, its own number, what its one line credited (at 21 %).
    struct Nota {
        QString referencia, numero;
        int pesos;
    };
    const QList<Nota> notas = {
        {id, QStringLiteral("1"), 1},                    {QLatin1Char(' ') + id, QStringLiteral("2"), 2},
        {id + QStringLiteral("  "), QStringLiteral("3"), 4}, {QStringLiteral("  ") + id + QLatin1Char(' '), QStringLiteral("4"), 8},
        // The same note (its own voucher) on a second row: once.
        {id, QStringLiteral("4"), 8},
        // The other row of the voucher: the same invoice.
        {QString::number(repetida), QStringLiteral("5"), 16},
        {id + QLatin1Char('0'), QStringLiteral("6"), 32},    {QLatin1Char('1') + id, QStringLiteral("7"), 64},
        {QLatin1Char('\t') + id, QStringLiteral("8"), 128},  {id + QLatin1Char('!'), QStringLiteral("9"), 256},
        {QString(), QStringLiteral("10"), 512},              {QString::number(otra), QStringLiteral("11"), 1024},
    };
    for (const Nota& n : notas) insertar(t, QStringLiteral("Nota de Crédito"), n.referencia, n.numero, n.pesos);
    t.confirmar();

    Esquema_Clientes::actualizar_esquema();
    // The clerk is told of the voucher stored twice, by its voucher and the later row.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(dialogos.llamadas.first().texto.contains(QStringLiteral("\n- Factura B 00003-00000042, venta con ID ") + QString::number(repetida) +
                                                         QStringLiteral("\n")))
        << dialogos.llamadas.first().texto.toStdString();
    // Every row of the voucher reads the same credit; the other voucher's row only its own.
    for (const qint64 fila : {factura, repetida}) {
        SCOPED_TRACE(fila);
        Facturacion::FacturaAcreditada f = Facturacion::leer_factura_acreditada(static_cast<qint32>(fila));
        Facturacion::leer_acreditado(f);
        ASSERT_EQ(f.acreditado.size(), 1);
        EXPECT_EQ(f.acreditado.first().tasa, 21);
        EXPECT_EQ(f.acreditado.first().centavos, (1 + 2 + 4 + 8 + 16) * 100);
    }
    Facturacion::FacturaAcreditada f = Facturacion::leer_factura_acreditada(static_cast<qint32>(otra));
    Facturacion::leer_acreditado(f);
    ASSERT_EQ(f.acreditado.size(), 1);
    EXPECT_EQ(f.acreditado.first().centavos, 1024 * 100);
    // Read through the index of the notes' voucher.
    const DB_Functions::Filas pasos = DB_Functions::obtener_filas(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT ID FROM Brisolvek_facturas WHERE acredita_numero = 42 AND acredita_punto_venta = 3 AND "
                       "acredita_letra = 'B' AND acredita_tipo = 'Factura'"),
        kCli);
    QString plan;
    for (int i = 0; i < pasos.cantidad_filas(); ++i) plan += pasos.valor(3, i).toString() + QLatin1Char('|');
    EXPECT_TRUE(plan.contains(QStringLiteral("idx_facturas_acredita"))) << plan.toStdString();
}

}  // namespace
