// What credit notes already took from an invoice: the stored notes that name it by its ID,
// blanks around the number included, and none that names another or is no credit note.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "invoicing/nota_credito.h"
#include "support/bases_demo.h"

namespace {

TEST(AcreditadoPorReferencia, CuentanLasNotasQueNombranLaFactura) {
    const BasesDemo bases;
    const QString kCli = DB_Functions::kSelectorClientes;
    // Each row: the kind, its reference and what its one line credited (at 21 %).
    struct Nota {
        const char* tipo;
        const char* referencia;
        int pesos;
    };
    const Nota notas[] = {
        {"Nota de Crédito", "42", 1},       {"Nota de Crédito", " 42", 2},    {"Nota de Crédito", "42  ", 4},
        {"Nota de Crédito", "  42 ", 8},    {"Nota de Crédito", "420", 16},   {"Nota de Crédito", "142", 32},
        {"Nota de Crédito", "4 2", 64},     {"Factura", "42", 128},           {"Nota de Crédito", "\t42", 256},
        {"Nota de Crédito", "42!", 512},    {"Nota de Crédito", "", 1024},    {"Nota de Crédito", " 43", 2048},
    };
    for (const Nota& n : notas) {
        DB_Functions::Transaccion t(kCli);
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (tipo, nro_referencia, fecha) VALUES (?, ?, '01/03/2025 10:00:00')"),
                   {QString::fromUtf8(n.tipo), QString::fromUtf8(n.referencia)});
        t.ejecutar(QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, Offset, iva, Precio_final) VALUES (?, 0, 21, ?)"),
                   {t.ultimo_id(), -n.pesos});
        t.confirmar();
    }
    Facturacion::FacturaAcreditada f;
    f.id = 42;
    Facturacion::leer_acreditado(f);
    ASSERT_EQ(f.acreditado.size(), 1);
    EXPECT_EQ(f.acreditado.first().tasa, 21);
    EXPECT_EQ(f.acreditado.first().centavos, (1 + 2 + 4 + 8) * 100);
}

}  // namespace
