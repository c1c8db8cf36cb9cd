// The start-up's schema upgrade of the customer database, from the bare seed and from
// half-upgraded files.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "core/ini.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/esquema_anterior_prueba.h"

using namespace DB_Functions;

namespace {

// Selector that the database helpers take to choose the customer file; the lists file has its own,
// kSelectorListas. The helper and the tests after the fixture write the same text out as a
// literal, so a change here has to be made there too.
const QString kSelectorClientes = QStringLiteral("internal");

// Every step that ran, and apart those that failed.
class PasosEjecutados : public Esquema_Clientes::ObservadorEsquema {
public:
    void despues_de_ejecutar(const Esquema_Clientes::PasoEsquema& paso) override { numeros << paso.numero; }
    // Goes into both lists: a test that compares numeros alone can't tell a failed step from a
    // completed one and has to look at fallidos as well.
    void paso_incompleto(const Esquema_Clientes::PasoEsquema& paso) override {
        numeros << paso.numero;
        fallidos << paso.numero;
    }
    QList<int> numeros;
    QList<int> fallidos;
};

// googletest builds a new fixture for each test, so every test starts from its own seed database,
// log and dialog record, and nothing one test drops or inserts reaches the next.
class EsquemaClientes : public ::testing::Test {
protected:
    // Messages of one log label, such as ACT or ERR, in the order written. A line is kept when it
    // holds "] [ACT] - ", and the text after the first "] - " is returned, so the leading fields
    // never enter a comparison. A message that itself holds "] - " comes back whole.
    QStringList lineas(const QString& etiqueta) const {
        QStringList salida;
        const QStringList todas =
            QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The label is searched with its brackets and dash, so a message that merely mentions ACT
        // in its text is not taken for an ACT line.
        for (const QString& l : todas)
            if (l.contains(QStringLiteral("] [") + etiqueta + QStringLiteral("] - "))) salida << l.section(QStringLiteral("] - "), 1);
        return salida;
    }
    // First column of each row as text, in the order of the query. Null comes back as "<null>",
    // which keeps it apart from an empty string; queries that join fields with || also give
    // "<null>" as soon as one field is Null.
    QStringList columna(const QString& sql) const {
        const Filas filas = obtener_filas(sql, kSelectorClientes);
        QStringList valores;
        for (int f = 0; f < filas.cantidad_filas(); ++f) valores << (filas.valor(0, f).isNull() ? QStringLiteral("<null>") : texto_valor(filas.valor(0, f)));
        return valores;
    }
    // Runs one upgrade with a fresh observer and returns the steps attempted, failed ones
    // included. The failures go to the member fallidos, which each call overwrites, so a test must
    // check it before it upgrades again.
    QList<int> actualizar() {
        PasosEjecutados pasos;
        Esquema_Clientes::actualizar_esquema(&pasos);
        fallidos = pasos.fallidos;
        return pasos.numeros;
    }
    // What the upgrade leaves: each table's columns (sorted: added columns go to the end of
    // their table, in whatever order the file received them), the catalogues' rows with
    // their IDs, and their counters.
    QStringList estado() const {
        // Two states are equal only if tables, columns, catalogue rows and counters all agree.
        // Indexes are not in the list, nor are the rows of the other tables.
        QStringList salida;
        // sqlite_sequence is left out because SQLite itself makes it, for AUTOINCREMENT; its
        // counters are compared by the last query instead.
        for (const QString& tabla :
             columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name"))) {
            QStringList columnas = columna(QStringLiteral("SELECT name FROM pragma_table_info('") + tabla + QStringLiteral("')"));
            columnas.sort(Qt::CaseInsensitive);
            salida << tabla + QStringLiteral(": ") + columnas.join(QLatin1Char(','));
        }
        // The ID is part of each text, so a catalogue row put back under another number makes the
        // state differ even when its contents are the same.
        salida << columna(QStringLiteral("SELECT ID || '|' || dummy FROM dual ORDER BY ID"))
               << columna(QStringLiteral("SELECT ID || '|' || Forma_de_Pago || '|' || Descripcion || '|' || cantidad_cuotas || '|' || "
                                         "Recargo || '|' || ReadOnly || '|' || Tipo FROM Brisolvek_FormasDePago ORDER BY ID"))
               << columna(QStringLiteral("SELECT ID || '|' || Destino_de_Pago || '|' || Descripcion || '|' || Requiere_proveedor || "
                                         "'|' || ReadOnly FROM Brisolvek_DestinosDePago ORDER BY ID"))
               << columna(QStringLiteral("SELECT name || '=' || seq FROM sqlite_sequence WHERE name IN "
                                         "('dual', 'Brisolvek_FormasDePago', 'Brisolvek_DestinosDePago') ORDER BY name"));
        return salida;
    }
    // Steps that failed in the latest call of actualizar(), in order.
    QList<int> fallidos;

    // The seed variant of the demo files, from before the upgrade. The other tests below take the
    // default one, whose customer file already has the cart index that they drop.
    BasesDemo bases{BasesDemo::Clientes::Semilla};
    // Records the message boxes asked for, so a test can count them and read their text.
    DialogosGuion dialogos;
};

// 25 of the numbers 1 to 27. Number 5 depends on a table of the lists database, which the demo
// files already have: it runs in LaTablaDeListasViejasSeBuscaEnLaBaseDeListas, once that table is
// dropped. Neither 5 nor 6 has anything to do on the seed.
const QList<int> kTodosMenosListasYDescripcion = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

// Checks the full upgrade from four sides: the steps reported, the columns, the catalogue rows and
// the log. Then it upgrades again and expects the file, the log and the catalogue to stay as they
// were.
TEST_F(EsquemaClientes, DesdeLaSemillaCompletaTodoYLaSegundaVezNoHaceNada) {
    EXPECT_EQ(actualizar(), kTodosMenosListasYDescripcion);

    // The first column decides how strict the check is. A list that starts with ID is a table the
    // upgrade creates, and must match in full and in order; any other list names columns added to
    // a seed table, which only have to be present.
    const struct {
        const char* tabla;
        QStringList columnas;
    } esperadas[] = {
        {"Brisolvek_pedidos", {"ID", "Codigo", "Marca", "Descripcion", "Grupo", "Precio", "Proveedor", "Fecha", "Estado", "Descuento",
                               "Cantidad", "unidaddemedida"}},
        {"Brisolvek_unidades_articulo", {"ID", "Codigo", "Proveedor", "Unidades"}},
        {"Brisolvek_articulos_testigo", {"ID", "Codigo", "Proveedor", "Descripcion", "Tipo", "ID_Testigo"}},
        {"Brisolvek_listas_custom", {"ID", "Proveedor", "FechaLista", "Grupo", "Codigo", "Descripcion", "Marca", "UnidaddeMedida",
                                     "Precio", "Moneda", "Observaciones"}},
        {"dual", {"ID", "dummy"}},
        {"Brisolvek_DestinosDePago", {"ID", "Destino_de_Pago", "Descripcion", "Requiere_proveedor", "ReadOnly"}},
        {"Brisolvek_Pagos", {"ID", "TIPO", "Proveedor", "Medio_de_pago", "Destino_de_pago", "Pagado", "Notas", "Total_Pago",
                             "ID_Factura_pagos", "Fecha", "Factura_neto", "Factura_iva", "Factura_Descuentos", "Factura_otrosImpuestos",
                             "factura_letra", "Factura_sucursal", "factura_numero", "proximo_vencimiento", "Medio_de_pago_origen"}},
        {"Brisolvek_FormasDePago", {"ID", "Forma_de_Pago", "Descripcion", "cantidad_cuotas", "Recargo", "ReadOnly", "Tipo"}},
        {"Brisolvek_descuentos", {"Articulo"}},
        {"Brisolvek_facturas", {"nro_referencia", "Provincia", "FE_CAE_numero", "FE_CAE_fechaEmision", "FE_CAE_fechaVencimiento",
                                "FE_CAE_ID", "TIPO_DOC", "NOTAS", "FDP_CC", "Recargo", "Simulado", "Sin_detalle", "FE_alicuotas"}},
        {"Brisolvek_factura_items", {"Unidades_por_precio"}},
        {"Brisolvek_clientes", {"tipo", "TIPO_DOC", "TIPO_RECORD", "EMAIL", "BORRABLE", "TELEFONO"}},
    };
    for (const auto& t : esperadas) {
        const QString tabla = QString::fromLatin1(t.tabla);
        const Filas info = obtener_filas(QStringLiteral("SELECT name FROM pragma_table_info('") + tabla + QStringLiteral("')"), kSelectorClientes);
        QStringList reales;
        for (int f = 0; f < info.cantidad_filas(); ++f) reales << info.valor(0, f).toString();
        if (t.columnas.first() == QLatin1String("ID")) EXPECT_EQ(reales, t.columnas) << t.tabla;  // a created table, in order
        else
            for (const QString& c : t.columnas) EXPECT_TRUE(reales.contains(c)) << t.tabla << "." << c.toStdString();
    }

    EXPECT_EQ(columna(QStringLiteral("SELECT dummy FROM dual")), QStringList{QStringLiteral("0")});
    // Ordered by ID, so the expected list also fixes the order of insertion, which the later tests
    // lean on when they cut the catalogue after ID 4.
    EXPECT_EQ(columna(QStringLiteral("SELECT Destino_de_Pago || '|' || Descripcion || '|' || Requiere_proveedor || '|' || ReadOnly "
                                     "FROM Brisolvek_DestinosDePago ORDER BY ID")),
              (QStringList{QStringLiteral("Compra de mercadería|Compra de mercadería|Si|1"),
                           QStringLiteral("Gastos Varios|Extraccion para gastos varios|No|0"),
                           QStringLiteral("Retiro de utilidades|Retiro de utilidades|No|0"),
                           QStringLiteral("Honorarios|Honorarios profesionales|Si|0"),
                           QStringLiteral("Sueldos y Jornales|Sueldo y adelantos del personal|No|0"),
                           QStringLiteral("Alquileres|Alquileres|No|0"), QStringLiteral("Servicios|Luz, Gas, Teléfono, Internet|No|0"),
                           QStringLiteral("Impuestos varios|IIBB, Monotributo, IVA, etc.|No|0"),
                           QStringLiteral("Otros|Destino de pago no categorizado|No|0")}));
    // The surcharge reads 0.0 because SQLite writes a REAL zero that way when it joins it to text;
    // a zero stored as an integer would read 0 and fail the comparison.
    EXPECT_EQ(columna(QStringLiteral("SELECT Forma_de_Pago || '|' || Descripcion || '|' || cantidad_cuotas || '|' || Recargo || '|' || "
                                     "ReadOnly || '|' || Tipo FROM Brisolvek_FormasDePago ORDER BY ID")),
              (QStringList{QStringLiteral("Efectivo|Efectivo|1|0.0|1|Cobro y Pago"),
                           QStringLiteral("Tarjeta de Débito|Tarjeta de Débito|1|0.0|1|Cobro y Pago"),
                           QStringLiteral("Tarjeta de Crédito|Tarjeta de Crédito|1|0.0|1|Cobro y Pago"),
                           QStringLiteral("MercadoPago|MercadoPago|1|0.0|0|Cobro y Pago"),
                           QStringLiteral("Cheques y valores|Cheques, pagarés, etc.|1|0.0|0|Cobro y Pago"),
                           QStringLiteral("Banco|Transferencias bancarias|1|0.0|0|Cobro y Pago"),
                           QStringLiteral("Ajustes|Ajustes de saldos en Brisolvek|1|0.0|1|Solo Pago")}));
    EXPECT_TRUE(QFile::exists(bases.archivo(QStringLiteral("update.bat"))));

    // The lines do not go one to a step: 25 steps run and 27 lines are expected, and none of them
    // names the catalogues that steps 20 and 23 fill. A new step therefore needs its line here
    // only if it writes one.
    const QStringList acciones = {
        "Se creó la tabla de [Brisolvek_pedidos] .",
        "Se creó agrego un campo a la tabla de [Brisolvek_descuentos] .",
        "Se creó la tabla de [Brisolvek_unidades_articulo] .",
        "Se creó la tabla de [Brisolvek_articulos_testigo] .",
        "Se creó agrego el campo TIPO a la tabla de [Brisolvek_clientes] .",
        "Se creó la tabla de [Brisolvek_listas_custom] .",
        "Se creó agrego el campo nro_referencia a la tabla de [Brisolvek_facturas] .",
        "Se creó el campo [Provincia] en la tabla de [Brisolvek_facturas] .",
        "Se crearon los campos necesarios para la factura electrónica en la tabla [Brisolvek_facturas] .",
        "Se creó la tabla de [DUAL] .",
        "Se agrego el campo TIPO_DOC a la tabla Brisolvek_facturas..",
        "Se agrego el campo TIPO_DOC a la tabla Brisolvek_clientes..",
        "Se agrego el campo TIPO_RECORD a la tabla Brisolvek_clientes..",
        "Se agrego el campo EMAIL a la tabla Brisolvek_clientes..",
        "Se agrego el campo BORRABLE a la tabla Brisolvek_clientes..",
        "Se agrego el campo TELEFONO a la tabla Brisolvek_clientes..",
        "Se agrego el campo NOTAS a la tabla Brisolvek_facturas..",
        "Se agrego el campo FDP_CC a la tabla Brisolvek_facturas..",
        "Se creó la tabla de [Brisolvek_Pagos]..",
        "Se agregaron los campos Recargo y Unidades_por_precio a las tablas Brisolvek_facturas y Brisolvek_factura_items..",
        "Se agrego el campo Simulado a la tabla Brisolvek_facturas..",
        "Se agrego el campo Sin_detalle a la tabla Brisolvek_facturas..",
        "Se agrego el campo FE_alicuotas a la tabla Brisolvek_facturas..",
        "Se agrego el campo reemplaza_referencia a la tabla Brisolvek_facturas..",
        "Se agrego el campo Precio_final_exacto a la tabla Brisolvek_factura_items..",
        "Se agregaron los campos del comprobante que acredita cada nota de crédito a la tabla Brisolvek_facturas..",
        "Se agrego el campo FE_homologacion a la tabla Brisolvek_facturas: los comprobantes electrónicos ya guardados quedan como del "
        "ambiente de Homologación (el configurado ahora)..",
    };
    const QStringList actuales = lineas(QStringLiteral("ACT"));
    // The update.bat lines are counted, not spelled out: they must be exactly what is left once
    // the 27 expected lines are taken away.
    EXPECT_EQ(actuales.filter(QStringLiteral("update.bat")).size(), actuales.size() - acciones.size());
    // Works on a copy, because the untouched list is compared again after the second upgrade.
    QStringList sinUpdate = actuales;
    sinUpdate.removeIf([](const QString& l) { return l.contains(QStringLiteral("update.bat")); });
    EXPECT_EQ(sinUpdate, acciones);
    EXPECT_TRUE(lineas(QStringLiteral("ERR")).isEmpty());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());

    // A current file: no step, no line.
    EXPECT_TRUE(actualizar().isEmpty());
    // Compared with the whole earlier list, update.bat lines included, so the second upgrade may
    // not log even those.
    EXPECT_EQ(lineas(QStringLiteral("ACT")), actuales);
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago")), QStringList{QStringLiteral("7")});
}

// The seed with some changes already made and one row in each table that a step fills. It shows
// which steps count as done, and what rows stored before a column existed receive in it.
TEST_F(EsquemaClientes, DesdeUnArchivoAMedioActualizarLlenaLasFilasExistentes) {
    // The steps judge by different things. Brisolvek_pedidos exists here with two of its twelve
    // columns, and EMAIL is there in capitals; the rows in discounts, customers, invoices and
    // items give the later fills something to work on.
    ASSERT_TRUE(ejecutar_en_transaccion(
        {{QStringLiteral("CREATE TABLE Brisolvek_pedidos (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT)"), {}},
         {QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo, Descuento, Ganancia, borrable) VALUES "
                         "('Pinturería Andina', 'General para la lista', '10', '30', 'false'), ('Pinturería Andina', 'Látex', '5', '', 'true')"),
          {}},
         {QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, CUIT) VALUES ('Juan Pérez', '20-12345678-6')"), {}},
         {QStringLiteral("INSERT INTO Brisolvek_facturas (fecha, tipo) VALUES ('01/02/2025 10:00:00', 'Factura')"), {}},
         {QStringLiteral("INSERT INTO Brisolvek_factura_items (Factura_Id, cantidad) VALUES (1, 2)"), {}},
         {QStringLiteral("ALTER TABLE Brisolvek_clientes ADD COLUMN EMAIL VARCHAR(255)"), {}}},
        kSelectorClientes));

    const QList<int> corridos = actualizar();
    // The table's existence is enough for step 1, which does not look at its columns: this short
    // Brisolvek_pedidos is left as it is.
    EXPECT_FALSE(corridos.contains(1));
    EXPECT_FALSE(corridos.contains(17));  // a column EMAIL satisfies the test for email
    EXPECT_TRUE(corridos.contains(2));

    // The fill looks at the group. The row of 'General para la lista' stays Null, while the one of
    // 'Látex' gets the text that stands for all the articles of its group.
    EXPECT_EQ(columna(QStringLiteral("SELECT Articulo FROM Brisolvek_descuentos ORDER BY ID")),
              (QStringList{QStringLiteral("<null>"), QStringLiteral("Todos los articulos del grupo")}));
    // The row gave only a name and a CUIT; these three values come from the upgrade, which fills
    // the customers already stored.
    EXPECT_EQ(columna(QStringLiteral("SELECT tipo || '|' || TIPO_DOC || '|' || TIPO_RECORD FROM Brisolvek_clientes")),
              QStringList{QStringLiteral("F - CONSUMIDOR FINAL|CUIT|Cliente")});
    EXPECT_EQ(columna(QStringLiteral("SELECT TIPO_DOC FROM Brisolvek_facturas")), QStringList{QStringLiteral("CUIT")});
    // A sale stored before: nothing known of what it was priced with.
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE Simulado IS NULL AND Sin_detalle IS NULL")),
              QStringList{QStringLiteral("1")});
    // Nor of the tax authority's VAT split: its facsimile is worked from its lines, as before.
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_facturas WHERE FE_alicuotas IS NULL AND fecha = '01/02/2025 10:00:00'")),
              QStringList{QStringLiteral("1")});
    // Read as invoices, then items: the one row of each table has the new column and holds Null in
    // it, not zero.
    EXPECT_EQ(columna(QStringLiteral("SELECT (SELECT count(*) FROM Brisolvek_facturas WHERE Recargo IS NULL) || '|' || "
                                     "(SELECT count(*) FROM Brisolvek_factura_items WHERE Unidades_por_precio IS NULL)")),
              QStringList{QStringLiteral("1|1")});
    // Rows written later take what their writers give.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE) VALUES ('Nuevo')"), kSelectorClientes));
    // TIPO_RECORD is Null here although the older customer got 'Cliente': the fill is done once
    // over the existing rows and is not a default of the column. The name is found as 'nuevo'
    // though stored as 'Nuevo', so this comparison ignores case.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE NOMBRE = 'nuevo' AND TIPO_RECORD IS NULL"),
                            kSelectorClientes),
              QStringLiteral("1"));
}

// A catalogue row the user deletes must not come back at the next start. What tells a deletion
// from an interrupted fill is the AUTOINCREMENT counter: DELETE leaves it at the last row ever
// inserted, so a counter that has reached the end means the fill was completed.
TEST_F(EsquemaClientes, LosCatalogosVuelvenSoloConSuTabla) {
    actualizar();
    // A row from the middle: six are left, and the counter still stands at 7.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = 'Banco'"), kSelectorClientes));
    EXPECT_TRUE(actualizar().isEmpty());
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago")), QStringList{QStringLiteral("6")});
    // Nor the last one, nor all of them: the user pruned the catalogue, no start cut it short.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_FormasDePago WHERE Forma_de_Pago = 'Ajustes'"), kSelectorClientes));
    // Even an empty table counts as complete while its counter remains. The interrupted case
    // further down also removes the counter's row, and there step 23 does run.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("DELETE FROM Brisolvek_DestinosDePago"), kSelectorClientes));
    EXPECT_TRUE(actualizar().isEmpty());
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_DestinosDePago")), QStringList{QStringLiteral("0")});

    // Dropping a table makes SQLite remove its counter too, so the step starts from nothing and
    // brings back all seven rows, the two deleted above among them.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("DROP TABLE Brisolvek_FormasDePago"), kSelectorClientes));
    EXPECT_EQ(actualizar(), QList<int>{20});
    EXPECT_EQ(columna(QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago")), QStringList{QStringLiteral("7")});
}

// With the invoices table gone, the steps that touch it fail while the rest must still do their
// work. The test also fixes how each failure is reported.
TEST_F(EsquemaClientes, UnPasoQueFallaNoDetieneLaSecuencia) {
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("DROP TABLE Brisolvek_facturas"), kSelectorClientes));
    const QList<int> corridos = actualizar();
    EXPECT_EQ(corridos, kTodosMenosListasYDescripcion);  // each invoice step tried, and the later ones ran
    // The payments table is among the later steps that do not need the invoices, so its presence
    // shows that the sequence went on past the first failure.
    EXPECT_TRUE(existe_tabla(QStringLiteral("Brisolvek_Pagos"), kSelectorClientes));
    // Nine steps fail, and the reports below add up to that: one message box and eight log lines.
    // A new step on the invoices table changes this list and one of those two counts.
    EXPECT_EQ(fallidos, (QList<int>{10, 11, 12, 14, 21, 22, 25, 26, 27}));
    // Each failing step stops at its first statement. Step 10 runs through ejecutar_sql (a
    // message); the others through obtener_valor (a line each).
    EXPECT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(lineas(QStringLiteral("ERR")).filter(QStringLiteral("ER EXECQ1 - ")).size(), 8);
    // A step that failed does not say it succeeded.
    EXPECT_TRUE(lineas(QStringLiteral("ACT")).filter(QStringLiteral("Brisolvek_facturas")).isEmpty());
}

// Files that an earlier start left half-upgraded, as a kill leaves them: catalogues with
// only their first rows (their counters at the last row inserted), a table with only some
// of its step's columns. The next upgrade completes exactly what is missing, and the file
// ends as a clean upgrade leaves it.
TEST_F(EsquemaClientes, UnArchivoCortadoAMitadDeUnPasoSeCompletaAlSiguienteInicio) {
    // A clean upgrade first: its state is the reference that each repaired file has to equal.
    actualizar();
    const QStringList completo = estado();
    // Each case gives the statements that imitate the cut and the steps expected to repair it. In
    // "6 de 7" row 7 goes and the counter is set to 6, so the restored row must take ID 7 again
    // and bring the counter back to 7. The indexes are dropped before the columns because SQLite
    // refuses to drop a column that an index uses.
    const struct {
        const char* nombre;
        QStringList corte;
        QList<int> pasos;
    } casos[] = {
        {"formas de pago sin filas",
         {"DELETE FROM Brisolvek_FormasDePago", "DELETE FROM sqlite_sequence WHERE name = 'Brisolvek_FormasDePago'"},
         {20}},
        {"formas de pago, 6 de 7",
         {"DELETE FROM Brisolvek_FormasDePago WHERE ID = 7", "UPDATE sqlite_sequence SET seq = 6 WHERE name = 'Brisolvek_FormasDePago'"},
         {20}},
        {"destinos sin filas",
         {"DELETE FROM Brisolvek_DestinosDePago", "DELETE FROM sqlite_sequence WHERE name = 'Brisolvek_DestinosDePago'"},
         {23}},
        {"destinos, 4 de 9",
         {"DELETE FROM Brisolvek_DestinosDePago WHERE ID > 4",
          "UPDATE sqlite_sequence SET seq = 4 WHERE name = 'Brisolvek_DestinosDePago'"},
         {23}},
        {"dual sin su fila", {"DELETE FROM dual", "DELETE FROM sqlite_sequence WHERE name = 'dual'"}, {13}},
        {"factura electrónica con 2 de sus 4 campos",
         // A file from before those columns: before the index of the vouchers they name, too.
         {"DROP INDEX idx_facturas_comprobante_afip_unico", "DROP INDEX idx_facturas_numero_afip",
          "ALTER TABLE Brisolvek_facturas DROP COLUMN FE_CAE_fechaVencimiento",
          "ALTER TABLE Brisolvek_facturas DROP COLUMN FE_CAE_ID"},
         {12}},
        {"ventas con el recargo pero sin las unidades por precio", {"ALTER TABLE Brisolvek_factura_items DROP COLUMN Unidades_por_precio"},
         {25}},
        {"todo a la vez",
         {"DELETE FROM Brisolvek_FormasDePago WHERE ID > 1", "UPDATE sqlite_sequence SET seq = 1 WHERE name = 'Brisolvek_FormasDePago'",
          "DELETE FROM dual", "DELETE FROM sqlite_sequence WHERE name = 'dual'", "DROP INDEX idx_facturas_comprobante_afip_unico",
          "DROP INDEX idx_facturas_numero_afip", "ALTER TABLE Brisolvek_facturas DROP COLUMN FE_CAE_ID"},
         {12, 13, 20}},
    };
    // The cases share one file, each starting from what the previous repair left. The last one
    // drops the two voucher indexes again without IF EXISTS, so it also requires that the earlier
    // repair had rebuilt them, something estado() would not show.
    for (const auto& c : casos) {
        QList<Sentencia> corte;
        for (const QString& sql : c.corte) corte << Sentencia{sql, {}};
        ASSERT_TRUE(ejecutar_en_transaccion(corte, kSelectorClientes)) << c.nombre;
        // Guards the case itself: if the statements changed nothing that estado() sees, the checks
        // after it would pass without proving a repair.
        ASSERT_NE(estado(), completo) << c.nombre;
        // The exact list, not just a contained one: no step may run besides those whose work was
        // cut.
        EXPECT_EQ(actualizar(), c.pasos) << c.nombre;
        EXPECT_TRUE(fallidos.isEmpty()) << c.nombre;
        EXPECT_EQ(estado(), completo) << c.nombre;
        // The repair has to leave the file recognised as complete, or each start would repeat the
        // step.
        EXPECT_TRUE(actualizar().isEmpty()) << c.nombre;
    }
    // Checked once for the whole run, since the log and the dialogs gather over all the cases.
    EXPECT_TRUE(lineas(QStringLiteral("ERR")).isEmpty());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// A step is one change: when its last statement fails, its first is undone too, nothing
// claims success, and the next upgrade runs the whole step.
TEST_F(EsquemaClientes, UnPasoQueFallaNoDejaNadaYSeRepiteEntero) {
    // The trigger below acts per row, so the fill needs a row to update; on an empty table the
    // UPDATE would touch nothing and the step would succeed.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_descuentos (Proveedor, Grupo) VALUES ('Pinturería Andina', 'Látex')"),
                             kSelectorClientes));
    // Stops only the second half of step 2: adding the column is not an UPDATE and goes through,
    // then the fill is aborted. That leaves a first half which has to be undone.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("CREATE TRIGGER sin_cambios BEFORE UPDATE ON Brisolvek_descuentos "
                                            "BEGIN SELECT RAISE(ABORT, 'sin cambios'); END"),
                             kSelectorClientes));
    actualizar();
    EXPECT_TRUE(fallidos.contains(2));
    // The column had been added before the fill failed, so its absence shows the rollback. Had it
    // stayed, the next upgrade could take the step for done and leave the rows unfilled.
    EXPECT_FALSE(existe_campo(QStringLiteral("Brisolvek_descuentos"), QStringLiteral("Articulo")));
    EXPECT_EQ(dialogos.llamadas.size(), 1);  // the fill runs through ejecutar_sql
    EXPECT_EQ(lineas(QStringLiteral("ERR")).filter(QStringLiteral("ER EXECNQ - ")).size(), 1);
    EXPECT_TRUE(lineas(QStringLiteral("ACT")).filter(QStringLiteral("Brisolvek_descuentos")).isEmpty());

    ASSERT_TRUE(ejecutar_sql(QStringLiteral("DROP TRIGGER sin_cambios"), kSelectorClientes));
    // Step 2 alone: the others were completed in the first run and a failure beside them did not
    // undo them.
    EXPECT_EQ(actualizar(), QList<int>{2});
    EXPECT_EQ(columna(QStringLiteral("SELECT Articulo FROM Brisolvek_descuentos")),
              QStringList{QStringLiteral("Todos los articulos del grupo")});
    // One line over both upgrades, written by the run that succeeded.
    EXPECT_EQ(lineas(QStringLiteral("ACT")).filter(QStringLiteral("Brisolvek_descuentos")).size(), 1);
}

// Step 5 looks for its table in the lists database, not in the customer file that the other steps
// change, so it can be due even when the customer file needs nothing from it.
TEST_F(EsquemaClientes, LaTablaDeListasViejasSeBuscaEnLaBaseDeListas) {
    // A lists database without it: the read-only file refuses the table, and no success is logged.
    {
        // Write permission on the lists file lasts for this block only. The drop needs it; the
        // upgrade below runs without it, which is what makes the step fail.
        PermisoEscrituraListas permiso;
        ASSERT_TRUE(ejecutar_sql(QStringLiteral("DROP TABLE xls_listas_viejos"), kSelectorListas));
    }
    // Being in this list means that the step was attempted; the checks below show that it did not
    // succeed.
    EXPECT_TRUE(actualizar().contains(5));
    EXPECT_FALSE(existe_tabla(QStringLiteral("xls_listas_viejos"), kSelectorListas));
    EXPECT_TRUE(lineas(QStringLiteral("ACT")).filter(QStringLiteral("xls_listas_viejos")).isEmpty());
    EXPECT_EQ(lineas(QStringLiteral("ERR")).filter(QStringLiteral("readonly")).size(), 1);
}

// One change of the customer database, committed.
void ejecutar_cambio(const QString& sql, const Parametros& valores = {}) {
    Transaccion t(QStringLiteral("internal"));
    t.ejecutar(sql, valores);
    t.confirmar();
}

}  // namespace

// Carts stored under a repeated reference are renumbered before the unique index is made, since
// the index could not be created over them. Only rows of type Carrito fall under the rule.
TEST(ReferenciaUnicaCarritos, CarritosRepetidosTomanOtraReferenciaYLaBaseNoAdmiteMas) {
    BasesDemo bases;
    DialogosGuion dialogos;
    const auto guardar = [&](const char* tipo, const char* referencia) {
        ejecutar_cambio(QStringLiteral("INSERT INTO Brisolvek_facturas (tipo, nro_referencia) VALUES (?, ?)"),
                 {QString::fromUtf8(tipo), QString::fromUtf8(referencia)});
    };
    // A file of before the rule, where two tills stored carts under one reference.
    ejecutar_cambio(QStringLiteral("DROP INDEX ") + Esquema_Clientes::kIndiceReferenciaCarritos);
    // Rows one to four share a reference; the second is a sale, so only the third and fourth are
    // repeats to renumber.
    for (const char* tipo : {"Carrito", "Factura a emitir", "Carrito", "Carrito"}) guardar(tipo, "240101-101010");
    // Takes the first suffix a repeated cart would try, so the renumbering has to check each
    // candidate against what is stored: the third row goes on to -3 and the fourth to -4.
    guardar("Carrito", "240101-101010-2");
    guardar("Carrito", "240101-101011");

    Esquema_Clientes::crear_referencia_unica_carritos();

    // The pattern leaves out the demo file's own sales, and the order by ID is the order of the
    // inserts above.
    const Filas filas = obtener_filas(QStringLiteral("SELECT tipo || ' ' || nro_referencia FROM Brisolvek_facturas WHERE nro_referencia LIKE '240101-%' ORDER BY ID"),
                                      QStringLiteral("internal"));
    QStringList guardadas;
    for (int f = 0; f < filas.cantidad_filas(); ++f) guardadas << filas.valor(0, f).toString();
    // The oldest keeps it, and so does the sale; no cart takes a reference another holds.
    EXPECT_EQ(guardadas, (QStringList{QStringLiteral("Carrito 240101-101010"), QStringLiteral("Factura a emitir 240101-101010"),
                                      QStringLiteral("Carrito 240101-101010-3"), QStringLiteral("Carrito 240101-101010-4"),
                                      QStringLiteral("Carrito 240101-101010-2"), QStringLiteral("Carrito 240101-101011")}));
    EXPECT_TRUE(QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log")))
                    .contains(QStringLiteral("repetía el número de referencia 240101-101010 de otro carrito: pasa a tener el número "
                                             "240101-101010-3")));

    // From now on the database refuses a second cart under a reference, and nothing else.
    try {
        guardar("Carrito", "240101-101011");
        // Without this, an insert that was wrongly accepted would leave the try block quietly and
        // the test would pass.
        ADD_FAILURE() << "se guardó un segundo carrito con la misma referencia";
    } catch (const ErrorBrisolvek& error) {
        // The type alone would not do: the error must also be recognised as a conflict, and not as
        // any other failure of the database.
        EXPECT_TRUE(es_conflicto(error)) << detalle_error(error).toStdString();
    }
    // A sale may share the reference of a cart, and a cart may take one that no other cart holds;
    // both inserts would throw if the rule were wider.
    guardar("Factura a emitir", "240101-101011");
    guardar("Carrito", "240101-101012");
    // Run again (every start), it changes nothing.
    Esquema_Clientes::crear_referencia_unica_carritos();
    // Eight are the six stored at first plus these two; the refused cart left no row.
    EXPECT_EQ(obtener_filas(QStringLiteral("SELECT ID FROM Brisolvek_facturas WHERE nro_referencia LIKE '240101-%'"), QStringLiteral("internal"))
                  .cantidad_filas(),
              8);
}

// One voucher, one stored sale: a printer's ticket (simulated or real, kind, letter, point of
// sale, number) and a voucher of the tax authority (kind, letter, point of sale, its number),
// the point of sale and the numbers by value. A file of before the rule keeps its repeated
// vouchers as they are, the oldest of each held by the rule; the rule refuses every later one.
TEST(ComprobanteUnico, LaBaseNoAdmiteDosVentasConUnComprobanteYConservaLasAnteriores) {
    BasesDemo bases;
    DialogosGuion dialogos;
    // One sale in text form. Empty fields are stored as Null, except the ticket number, which goes
    // in as an integer.
    struct Venta {
        const char* tipo;
        const char* letra;
        const char* punto;
        const char* ticket;
        const char* simulado;  // "" : Null, as older rows
        const char* cae;
        const char* numero_cae;
    };
    const auto ejecutar = [](const QString& sql, const Parametros& valores = {}) {
        Transaccion t(QStringLiteral("internal"));
        t.ejecutar(sql, valores);
        t.confirmar();
    };
    const auto guardar = [&](const Venta& v) {
        // An empty text becomes Null, not an empty string, so that a case can leave out the
        // letter, the CAE or the simulated mark.
        const auto valor = [](const char* texto) { return *texto ? QVariant(QString::fromUtf8(texto)) : QVariant(); };
        ejecutar(QStringLiteral("INSERT INTO Brisolvek_facturas (tipo, letra, Puntoventa, nro_ticket, Simulado, FE_CAE_numero, FE_CAE_ID) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {valor(v.tipo), valor(v.letra), valor(v.punto), QString::fromUtf8(v.ticket).toLongLong(), valor(v.simulado), valor(v.cae),
                  valor(v.numero_cae)});
    };
    const auto cuantas = [] {
        return obtener_filas(QStringLiteral("SELECT ID FROM Brisolvek_facturas"), QStringLiteral("internal")).cantidad_filas();
    };
    // A file of before the rule: B 7 printed twice at point 2 (once more stored with a small
    // letter), a CAE's number stored twice, and tickets without a letter, which name no voucher.
    for (const QString& indice : {Esquema_Clientes::kIndiceTicketUnico, Esquema_Clientes::kIndiceComprobanteAfipUnico})
        ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + indice);
    const Venta ticket{"Factura", "B", "2", "7", "0", "", ""};
    const Venta afip{"Factura", "A", "3", "15", "0", "75000000000001", "12"};
    const Venta sinLetra{"Factura", "", "2", "8", "0", "", ""};
    // The ID of each stored row, by position: 0, 1 and 4 are the ticket B 7, 2 and 3 the
    // electronic voucher 12, and 5 and 6 the tickets without a letter. The checks of the log and
    // the message use these positions.
    QStringList ids;
    // The repeats are written differently on purpose: "0003" for "3", " 12" for "12", "b" for "B",
    // and Null for a simulated mark of 0. They must still be recognised as the same voucher.
    for (const Venta& v : {ticket, ticket, afip, Venta{"Factura", "A", "0003", "16", "0", "75000000000002", " 12"},
                           Venta{"Factura", "b", "0002", "7", "", "", ""}, sinLetra, sinLetra}) {
        guardar(v);
        ids << obtener_valor(QStringLiteral("SELECT max(ID) FROM Brisolvek_facturas"), QStringLiteral("internal"));
    }
    const int antes = cuantas();

    // Notes each time the stored sales are about to be gone through, with the name of the step
    // that asks for it.
    struct : Esquema_Clientes::ObservadorEsquema {
        void antes_de_recorrer_ventas(const char* paso) override { pasos << QString::fromLatin1(paso); }
        QStringList pasos;
    } primera, segunda;
    Esquema_Clientes::crear_comprobantes_unicos(&primera);
    Esquema_Clientes::crear_comprobantes_unicos(&segunda);  // every start: nothing more
    // One pass serves both rules, and the second call makes none: with the indexes in place there
    // is no need to read the sales again at each start.
    EXPECT_EQ(primera.pasos, QStringList{QStringLiteral("crear_comprobantes_unicos")});
    EXPECT_EQ(segunda.pasos, QStringList());

    // The repeated sales are reported, not deleted or merged.
    EXPECT_EQ(cuantas(), antes);
    const QString log = QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log")));
    EXPECT_FALSE(log.contains(QStringLiteral("[ERR]"))) << log.toStdString();
    // Each rule names the later rows of its repeated vouchers, the oldest left under the rule
    // (the log writes a comma as ";;").
    const QString repiten = QStringLiteral(" repiten el comprobante de una venta guardada antes");
    // Row 0 is the oldest of the ticket B 7 and is not named; rows 1 and 4 are. For the electronic
    // voucher row 2 is kept, and only row 3 appears.
    EXPECT_TRUE(log.contains(QStringLiteral("Las ventas guardadas con ID ") + ids[1] + QStringLiteral(";; ") + ids[4] + repiten)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Las ventas guardadas con ID ") + ids[3] + repiten)) << log.toStdString();
    // One line per rule. The two tickets without a letter produce none, though they are equal in
    // every field.
    EXPECT_EQ(log.count(repiten), 2) << log.toStdString();
    // The clerk reads them too, once, by their vouchers.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    const QString caja = dialogos.llamadas.first().texto;
    // The voucher is shown in a single form however it was stored: point 2 and number 7 read
    // 00002-00000007, and the row saved with a small b appears as B. Tickets come first, then the
    // electronic vouchers.
    EXPECT_TRUE(caja.contains(QStringLiteral("\n- Factura B 00002-00000007, venta con ID ") + ids[1] + QStringLiteral("\n- Factura B 00002-00000007, venta con ID ") +
                              ids[4] + QStringLiteral("\n- Factura A 00003-00000012, venta con ID ") + ids[3] + QStringLiteral("\n")))
        << caja.toStdString();
    // The order matters, because each admitted sale stays stored for the cases after it: the
    // credit note B 2-3 is accepted the first time and refused the second. A sale with a CAE is
    // judged by the authority's number alone, so B 2-7 with CAE number 14 goes in although ticket
    // B 2-7 exists.
    const struct {
        const char* caso;
        Venta venta;
        bool admitida;
    } casos[] = {
        {"el mismo ticket", ticket, false},
        {"el mismo ticket, punto de venta escrito de otro modo", {"Factura", "B", "0002", "7", "0", "", ""}, false},
        {"el mismo ticket en una fila anterior a Simulado", {"Factura", "B", "2", "7", "", "", ""}, false},
        {"la misma nota de crédito impresa dos veces", {"Nota de Crédito", "B", "2", "3", "0", "", ""}, true},
        {"... y otra vez", {"Nota de Crédito", "B", "2", "3", "0", "", ""}, false},
        {"el número de la impresora simulada", {"Factura", "B", "2", "7", "1", "", ""}, true},
        {"otra letra", {"Factura", "A", "2", "7", "0", "", ""}, true},
        {"un ticket sin letra, como otros", sinLetra, true},
        {"otro punto de venta", {"Factura", "B", "4", "7", "0", "", ""}, true},
        {"el mismo comprobante de la AFIP con otro CAE", {"Factura", "A", "3", "99", "0", "75000000000009", "12"}, false},
        {"un número de la AFIP que no tenía nadie", {"Factura", "A", "3", "15", "0", "75000000000010", "13"}, true},
        {"el contador de una factura electrónica no es un ticket", {"Factura", "B", "2", "7", "0", "75000000000011", "14"}, true},
        {"un CAE sin su número", {"Factura", "A", "3", "20", "0", "75000000000012", ""}, true},
        {"... y otro", {"Factura", "A", "3", "21", "0", "75000000000013", ""}, true},
        {"una venta sin comprobante fiscal", {"Factura a emitir", "B", "2", "7", "0", "", ""}, true},
        {"... y otra", {"Factura a emitir", "B", "2", "7", "0", "", ""}, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        try {
            guardar(caso.venta);
            // Reached only if the insert did not throw, so it fails the cases that should have
            // been refused; the catch block does the opposite for those that should have been
            // admitted.
            EXPECT_TRUE(caso.admitida) << "se guardó una segunda venta con el mismo comprobante";
        } catch (const ErrorBrisolvek& error) {
            EXPECT_FALSE(caso.admitida) << detalle_error(error).toStdString();
            EXPECT_TRUE(es_conflicto(error)) << detalle_error(error).toStdString();
        }
    }
}

// The tax authority numbers its two environments apart. A file of before the environment's
// column: its vouchers take the environment configured at the upgrade, and the rule of one sale
// per voucher is made again with the environment in its key, so production's B 00003-00000001
// is stored beside the test one, never twice in one environment.
TEST(AmbienteAfip, ElArchivoAnteriorTomaElAmbienteConfiguradoYCadaAmbienteNumeraAparte) {
    // The mode as configured and the value each stored voucher should take: 0 for production, 1
    // for the test environment. With no mode set the vouchers count as test ones.
    const struct {
        const char* modo;
        int homologacion;
    } casos[] = {{"Producción", 0}, {"Homologación", 1}, {"", 1}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modo);
        // New files in each round, so the environment written by one mode can't be found by the
        // next.
        BasesDemo bases;
        DialogosGuion dialogos;
        // The previous release's file: no environment, the voucher rule without it.
        for (const QString& sentencia : sentencias_esquema_sin_ambiente()) ejecutar_cambio(sentencia);
        const QString insertar =
            QStringLiteral("INSERT INTO Brisolvek_facturas (tipo, letra, Puntoventa, nro_ticket, FE_CAE_numero, FE_CAE_ID) VALUES (?, ?, ?, ?, ?, ?)");
        // Two sales alike but for the CAE: the first is an electronic voucher and must receive an
        // environment, the second is not and must keep Null.
        ejecutar_cambio(insertar, {QStringLiteral("Factura"), QStringLiteral("B"), QStringLiteral("3"), 1, QStringLiteral("75000000000001"), QStringLiteral("1")});
        ejecutar_cambio(insertar, {QStringLiteral("Factura"), QStringLiteral("B"), QStringLiteral("3"), 2, QString(), QString()});
        // Set before the upgrade, which reads it to fill the new column.
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_FE_Modo_Operacion"), QString::fromUtf8(caso.modo));

        Esquema_Clientes::actualizar_esquema();
        // Newest first, so row 0 is the sale without a CAE and row 1 the voucher. The limit leaves
        // out the rows the demo file brought.
        const Filas ambientes = obtener_filas(QStringLiteral("SELECT IFNULL(FE_homologacion, 'Null') FROM Brisolvek_facturas ORDER BY ID DESC LIMIT 2"),
                                              QStringLiteral("internal"));
        ASSERT_EQ(ambientes.cantidad_filas(), 2);
        EXPECT_EQ(ambientes.valor(0, 0).toString(), QStringLiteral("Null"));
        EXPECT_EQ(ambientes.valor(0, 1).toString(), QString::number(caso.homologacion));
        const QString log = QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log")));
        EXPECT_FALSE(log.contains(QStringLiteral("[ERR]"))) << log.toStdString();

        // The same number from the other environment is another voucher; from the same one, a repeat.
        const QString conAmbiente = QStringLiteral(
            "INSERT INTO Brisolvek_facturas (tipo, letra, Puntoventa, nro_ticket, FE_CAE_numero, FE_CAE_ID, FE_homologacion) VALUES "
            "('Factura', 'B', '0003', 3, ?, '00000001', ?)");
        // 1 - homologacion is the other environment: for production, 0, this stores the voucher
        // under 1. The point '0003' and number '00000001' equal the '3' and '1' stored earlier, as
        // they are compared by value.
        EXPECT_NO_THROW(ejecutar_cambio(conAmbiente, {QStringLiteral("75000000000002"), 1 - caso.homologacion}));
        // Refused because of the row from before the upgrade, which shows that the rebuilt rule
        // covers it with the environment it was given. The CAE differs in each insert, so the
        // repeat lies in the voucher's number.
        EXPECT_THROW(ejecutar_cambio(conAmbiente, {QStringLiteral("75000000000003"), caso.homologacion}), ErrorBrisolvek);
        // Now the other environment holds this number too, through the insert accepted two lines
        // above, and refuses a second one in turn.
        EXPECT_THROW(ejecutar_cambio(conAmbiente, {QStringLiteral("75000000000004"), 1 - caso.homologacion}), ErrorBrisolvek);
    }
}
