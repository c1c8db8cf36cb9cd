// The invoicing dialog's customer search against the engine's own answer: the rows, their
// order and their texts are those of the plain SELECT DISTINCT over the register, with
// rows that are one for DISTINCT only without regard to case, discounts stored as whole
// and as decimal numbers and as text, missing values and providers left out.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "core/regional.h"
#include "invoicing/clientes_venta.h"
#include "support/bases_demo.h"
#include "support/ayudas_prueba.h"

namespace {

const QString kInterna = QStringLiteral("Internal");

// The search as the engine answers it with DISTINCT, read through the shared layer.
QStringList filas_del_motor(const QString& filtro) {
    const QString sql = t(
        "SELECT distinct nombre, CUIT, direccion, provincia, descuento, TIPO, TIPO_DOC, EMAIL, TELEFONO "
        "FROM Brisolvek_clientes WHERE (ifnull(nombre,'') || ifnull(CUIT,'') || ifnull(direccion,'') || ifnull(provincia,'') || "
        "CASE WHEN typeof(descuento) IN ('integer','real') THEN (CASE WHEN descuento = CAST(descuento AS INTEGER) THEN "
        "CAST(CAST(descuento AS INTEGER) AS TEXT) ELSE REPLACE(CAST(descuento AS TEXT), '.', ?) END) ELSE ifnull(descuento,'') END) "
        "like ? AND TIPO_RECORD='Cliente'");
    const DB_Functions::Filas f =
        DB_Functions::obtener_filas(sql, kInterna, {QString(Regional::separador_decimal()), t("%") + filtro + t("%")});
    QStringList filas;
    for (int i = 0; f.es_tabla() && i < f.cantidad_filas(); ++i) {
        QStringList celdas;
        for (int c = 0; c < 9; ++c) celdas << DB_Functions::texto_o_vacio(f.valor(c, i));
        filas << celdas.join(QLatin1Char('\t'));
    }
    return filas;
}

QStringList filas_buscadas(const QString& filtro) {
    QStringList filas;
    for (const Facturacion::ClienteVenta& c : Facturacion::buscar_clientes(filtro)) filas << c.celdas_grilla().join(QLatin1Char('\t'));
    return filas;
}

class BusquedaClientesVenta : public ::testing::Test {
protected:
    BusquedaClientesVenta() {
        // Each value list: name, number, address, province, discount, condition, document,
        // kind of record, e-mail, telephone.
        const char* const filas[] = {
            "('García Hnos', '20-1', 'San Martín 10', 'Mendoza', 10, 'I', 'CUIT', 'Cliente', 'a@b.com', NULL)",
            "('Gardel', '30-2', 'Corrientes 348', 'CABA', 7.5, 'F', 'DNI', 'Cliente', NULL, '261')",
            // One with the first for DISTINCT: letters in another case, the discount as a decimal.
            "('GARCÍA HNOS', '20-1', 'SAN MARTÍN 10', 'MENDOZA', 10.0, 'i', 'cuit', 'cliente', 'A@B.COM', NULL)",
            // Not one with it: accents told apart, another discount.
            "('Garcia Hnos', '20-1', 'San Martin 10', 'Mendoza', 10, 'I', 'CUIT', 'Cliente', 'a@b.com', NULL)",
            "('García Hnos', '20-1', 'San Martín 10', 'Mendoza', 10.5, 'I', 'CUIT', 'Cliente', 'a@b.com', NULL)",
            // A discount stored as text, and one missing.
            "('Garza', '30-3', NULL, 'Salta', 'cinco', 'F', 'DNI', 'Cliente', NULL, NULL)",
            "('Garza', '30-3', NULL, 'SALTA', 'CINCO', 'F', 'DNI', 'Cliente', NULL, NULL)",
            "('Garza', '30-3', NULL, 'Salta', NULL, 'F', 'DNI', 'Cliente', NULL, NULL)",
            "('Garza', '30-3', NULL, 'Salta', NULL, 'F', 'DNI', 'Cliente', NULL, NULL)",
            // A provider is never found.
            "('Garbarino SA', '30-7', 'Florida 1', 'CABA', 0, 'I', 'CUIT', 'Proveedor Mercadería', NULL, NULL)",
            "('Gardel', '30-2', 'Corrientes 348', 'CABA', 7.5, 'F', 'DNI', 'Cliente', NULL, '261')",
            "('gardel', '30-2', 'corrientes 348', 'caba', 7.50, 'f', 'dni', 'Cliente', NULL, '261')",
        };
        for (const char* f : filas)
            EXPECT_TRUE(DB_Functions::ejecutar_sql(t("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT, DIRECCION, PROVINCIA, DESCUENTO, TIPO, "
                                                     "TIPO_DOC, TIPO_RECORD, EMAIL, TELEFONO) VALUES ") +
                                                       t(f),
                                                   kInterna));
    }
    BasesDemo bases;
};

TEST_F(BusquedaClientesVenta, LasFilasDeLaConsultaDelMotor) {
    for (const char* filtro : {"gar", "GARCÍA", "garcia", "hnos", "20-1", "mendoza10", "10,5", "7,5", "cinco", "salta", "a", "_", "%",
                               "'", "garbarino", "zzz"}) {
        const QStringList motor = filas_del_motor(t(filtro));
        EXPECT_EQ(filas_buscadas(t(filtro)), motor) << filtro;
    }
    // The fixture does hold rows that DISTINCT takes for one.
    EXPECT_EQ(filas_del_motor(t("garcía hnos")).size(), 2);
    // The discount compares byte by byte: "cinco" and "CINCO" stay two rows.
    EXPECT_EQ(filas_del_motor(t("garza")).size(), 3);
    EXPECT_EQ(filas_del_motor(t("gardel")).size(), 1);
}

// A customer saved between two keys is found at the next one.
TEST_F(BusquedaClientesVenta, UnClienteGuardadoSeEncuentraEnLaTeclaSiguiente) {
    EXPECT_TRUE(filas_buscadas(t("Zapata")).isEmpty());
    Facturacion::ClienteVenta c;
    c.nombre = t("Zapata Luis");
    c.cuit = t("20-9");
    c.direccion = t("Belgrano 1");
    c.tipo = t("F - CONSUMIDOR FINAL");
    ASSERT_TRUE(Facturacion::salvar_cliente(c, 0));
    const QStringList encontradas = filas_buscadas(t("Zapata"));
    ASSERT_EQ(encontradas.size(), 1);
    EXPECT_EQ(encontradas, filas_del_motor(t("Zapata")));
    EXPECT_TRUE(encontradas.first().startsWith(t("Zapata Luis\t20-9\tBelgrano 1")));
}

}  // namespace
