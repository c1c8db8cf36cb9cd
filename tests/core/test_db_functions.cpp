// The database layer on the two demo databases: selector, read-only lists, parameters
// and quoting, other-file references, failure lines, query log, combo filling, transactions,
// connections kept open between calls.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QUrl>
#include <functional>
#include <optional>
#include <thread>

#include "core/db_functions.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/paneles_falsos.h"

using namespace DB_Functions;

namespace {

// This literal is not the exact text "external", so it leads to the customer database; the
// selector test below shows that other unmatched text does the same.
const QString kInternal = QStringLiteral("internal");

// gtest builds a new fixture object for each test, so the demo databases, the scripted dialogs and
// the log mark start afresh and no test depends on rows written by another.
class BaseDeDatos : public ::testing::Test {
protected:
    // The log level and the redraw callback are set through free functions and outlive the fixture
    // object, so they are put back here. The combo test registers a lambda that refers to a list
    // on its own stack; left registered, it would be called in a later test after that list is
    // gone.
    void TearDown() override {
        establecer_nivel_log(QString());
        registrar_redibujo_grilla_listas(nullptr);
    }

    // Log lines written from now on (the fixture's own schema lines are left out).
    void marcar_log() { desde_ = lineas_log().size(); }
    // The log is read again from disk on each call, so a test sees what the layer has written up
    // to that moment. Lines end in CRLF and empty pieces are dropped, so the final line break does
    // not count as a line.
    QStringList lineas_log() const {
        QStringList lineas = QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lineas.mid(desde_);
    }
    // Returns just the message of the lines with this tag. A line holds "] [ERR] - " before its
    // message; the section call cuts after the first "] - " and keeps the rest, so a message that
    // contains the same separator comes back whole.
    QStringList lineas_con(const QString& etiqueta) const {
        QStringList salida;
        for (const QString& l : lineas_log())
            if (l.contains(QStringLiteral("] [") + etiqueta + QStringLiteral("] - "))) salida << l.section(QStringLiteral("] - "), 1);
        // The order of the log is kept, so at(0) in the tests is the earliest message since the
        // mark.
        return salida;
    }

    // Owns the demo files of the test: the tests take paths from it, and delete or overwrite files
    // through it to provoke failures.
    BasesDemo bases;
    // Records each message box in llamadas, so the tests can check the wording and also that no
    // dialog was asked for.
    DialogosGuion dialogos;
    // Number of leading log lines that lineas_log leaves out; 0 returns the whole log.
    qsizetype desde_ = 0;
};

// The selector is compared exactly, letter case included: "External" and the empty text both lead
// to the customer database and raise no error.
TEST_F(BaseDeDatos, SoloExternalExactoEligeLaBaseDeListas) {
    // An unqualified sqlite_master covers just the main file of a connection, so the count is 1 in
    // the lists file and 0 in the customer file, even if the lists happen to be attached there.
    const QString esListas = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'xls_listas'");
    const struct {
        QString selector;
        QString esperado;
    } casos[] = {{QStringLiteral("external"), QStringLiteral("1")}, {QStringLiteral("External"), QStringLiteral("0")},
                 {QStringLiteral("EXTERNAL"), QStringLiteral("0")}, {QStringLiteral("internal"), QStringLiteral("0")},
                 {QStringLiteral("Internal"), QStringLiteral("0")}, {QStringLiteral("cliente"), QStringLiteral("0")},
                 {QString(), QStringLiteral("0")}};
    for (const auto& caso : casos) EXPECT_EQ(obtener_valor(esListas, caso.selector), caso.esperado) << caso.selector.toStdString();
}

// Write protection of the lists has to hold on both routes: the lists' own connection, and the
// customer connection that reaches them through an attached schema. Permission lasts as long as
// the PermisoEscrituraListas object lives.
TEST_F(BaseDeDatos, LaBaseDeListasRechazaEscriturasSalvoConPermiso) {
    const QString cuenta = QStringLiteral("SELECT count(*) FROM xls_listas");
    const QString antes = obtener_valor(cuenta, kSelectorListas);
    marcar_log();

    EXPECT_FALSE(ejecutar_sql(QStringLiteral("DELETE FROM xls_listas"), kSelectorListas));
    // Not through the customer database either.
    EXPECT_FALSE(ejecutar_sql(QStringLiteral("DELETE FROM ") + tabla_listas_externa(), kInternal));
    EXPECT_EQ(obtener_valor(cuenta, kSelectorListas), antes);
    // One dialog and one ERR line for each refused DELETE. The ASSERT stops the test here if the
    // count differs, before elements are read by index.
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(lineas_con(QStringLiteral("ERR")).size(), 2);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).at(0).contains(QStringLiteral("readonly")));

    {
        // The import appends the shop's own articles to the new lists from the customer database.
        PermisoEscrituraListas permiso;
        EXPECT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO ") + tabla_listas_externa() +
                                     QStringLiteral(" (Proveedor, Codigo, Precio) VALUES ('Propio', 'P-1', 10)"),
                                 kInternal));
    }
    // Read after the permission has ended: the inserted row stays, so the count is the earlier one
    // plus 1.
    EXPECT_EQ(obtener_valor(cuenta, kSelectorListas).toInt(), antes.toInt() + 1);
    // Connections are kept open between calls, so this checks that the one used for writing does
    // not stay writable once the permission object is destroyed.
    EXPECT_FALSE(ejecutar_sql(QStringLiteral("DELETE FROM xls_listas WHERE Proveedor = 'Propio'"), kSelectorListas));
}

TEST_F(BaseDeDatos, LosValoresVanComoParametrosYLasComillasSeDuplican) {
    // The quote would end a text literal early and the semicolon would start a second statement,
    // so the name survives intact only if it travels as a value or has its quote doubled.
    const QString nombre = QStringLiteral("O'Higgins; DROP TABLE Brisolvek_clientes");
    EXPECT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE, DESCUENTO) VALUES (?, ?)"), kInternal,
                             {nombre, 2.5}));
    // Looking the row up by 2.5 also checks that a number is bound as a number; 2.5 has an exact
    // binary form, so the equality is reliable.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes WHERE DESCUENTO = ?"), kInternal, {2.5}), nombre);
    // A value that would rewrite a statement built as text finds nothing when bound.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas WHERE Proveedor = ?"), kSelectorListas,
                            {QStringLiteral("x' OR '1'='1")}),
              QStringLiteral("0"));
    // The same value quoted into the text of a statement.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE NOMBRE = '") + escapar_comillas(nombre) +
                                QStringLiteral("'"),
                            kInternal),
              QStringLiteral("1"));
}

// What the user reads of an engine failure: the program's words, never the engine's English.
TEST(CausaDelMotor, EnPalabrasDelPrograma) {
    // The second number is the system's errno, which refines a general engine code:
    // SQLITE_IOERR_WRITE with 0 is a plain disk error, but with ENOSPC it gives the same words as
    // SQLITE_FULL, and with EFBIG it names the file size limit.
    const struct {
        int codigo;
        int sistema;
        const char* causa;
    } casos[] = {
        {SQLITE_IOERR_WRITE, 0, "se produjo un error de lectura o escritura en el disco"},
        {SQLITE_IOERR_FSYNC, 0, "se produjo un error de lectura o escritura en el disco"},
        {SQLITE_IOERR_WRITE, EFBIG, "el archivo supera el tamaño máximo permitido"},
        {SQLITE_IOERR_WRITE, ENOSPC, "el disco está lleno"},
        {SQLITE_FULL, 0, "el disco está lleno"},
        {SQLITE_BUSY, 0, "la base de datos está en uso por otro programa"},
        {SQLITE_CONSTRAINT, 0, ""},
    };
    // A code with no phrase of its own, such as SQLITE_CONSTRAINT, gives empty text, which a
    // caller can tell apart from a known cause.
    for (const auto& c : casos)
        EXPECT_EQ(DB_Functions::causa_del_motor(c.codigo, c.sistema), QString::fromUtf8(c.causa)) << c.codigo << " " << c.sistema;
}

// There are two forms. Given a changeable QVariant, the function also writes the result back into
// it; given a const QString, it leaves the argument alone and just returns the new text.
TEST(EscaparComillas, DuplicaEnElTextoYEnLaVariable) {
    QVariant valor(QStringLiteral("O'Higgins"));
    EXPECT_EQ(escapar_comillas(valor), QStringLiteral("O''Higgins"));
    EXPECT_EQ(valor.toString(), QStringLiteral("O''Higgins"));
    // Since the variable already holds the doubled text, a second call doubles it again: one quote
    // becomes two, then four. A value must therefore be escaped once per use in a statement.
    EXPECT_EQ(escapar_comillas(valor), QStringLiteral("O''''Higgins"));
    EXPECT_EQ(valor.toString(), QStringLiteral("O''''Higgins"));

    // A null stays null instead of turning into an empty text, so the variable can still be told
    // apart from one that holds "".
    QVariant nulo;
    EXPECT_EQ(escapar_comillas(nulo), QString());
    EXPECT_TRUE(nulo.isNull());

    QVariant numero(1.5);  // a number turns into its regional text
    EXPECT_EQ(escapar_comillas(numero), QStringLiteral("1,5"));

    const QString fijo = QStringLiteral("D'Angelo");
    EXPECT_EQ(escapar_comillas(fijo), QStringLiteral("D''Angelo"));
    EXPECT_EQ(fijo, QStringLiteral("D'Angelo"));
}

// The customer database compares, searches and sorts text without regard to letter case for
// accented letters and ñ as well, which SQLite's built-in NOCASE and LIKE do for ASCII letters
// only.
TEST_F(BaseDeDatos, TextosSinDistinguirMayusculasConEñesYAcentos) {
    const QStringList nombres = {QStringLiteral("Zapata"), QStringLiteral("ñandú"),  QStringLiteral("Nandu"),
                                 QStringLiteral("Álvarez"), QStringLiteral("alvarez"), QStringLiteral("Ángel"),
                                 QStringLiteral("ÑANDÚ"),   QStringLiteral("Oso"),     QStringLiteral("Ñandu")};
    QList<Sentencia> altas;
    for (const QString& n : nombres)
        altas.append({QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE) VALUES (?)"), {n}});
    // An ASSERT, because the counts and the order below mean nothing unless all nine names are
    // stored.
    ASSERT_TRUE(ejecutar_en_transaccion(altas, kInternal));

    const QString cuenta = QStringLiteral("SELECT count(*) FROM Brisolvek_clientes WHERE ");
    // Matches "ñandú" and "ÑANDÚ"; "Ñandu" differs by its accent and "Nandu" by its first letter,
    // so the count is 2.
    EXPECT_EQ(obtener_valor(cuenta + QStringLiteral("NOMBRE = 'ÑANDÚ'"), kInternal), QStringLiteral("2"));
    EXPECT_EQ(obtener_valor(cuenta + QStringLiteral("NOMBRE = ?"), kInternal, {QStringLiteral("ángel")}), QStringLiteral("1"));
    // LIKE follows the same rule: "ñandú", "ÑANDÚ" and "Ñandu" contain ñan in some letter case,
    // while "Nandu" does not, which gives 3.
    EXPECT_EQ(obtener_valor(cuenta + QStringLiteral("NOMBRE LIKE '%ÑAN%'"), kInternal), QStringLiteral("3"));
    EXPECT_EQ(obtener_valor(cuenta + QStringLiteral("NOMBRE LIKE 'ál%'"), kInternal), QStringLiteral("1"));
    // Accents still count: neither Oso nor Ángel holds a plain a.
    EXPECT_EQ(obtener_valor(cuenta + QStringLiteral("NOMBRE NOT LIKE '%a%'"), kInternal), QStringLiteral("2"));

    // "ñandú" and "ÑANDÚ" are equal for the sort, so without ID as second key their order would be
    // undefined; with it the one inserted first comes first.
    const Filas orden = obtener_filas(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes ORDER BY NOMBRE, ID"), kInternal);
    ASSERT_TRUE(orden.es_tabla());
    QStringList leidos;
    for (int f = 0; f < orden.cantidad_filas(); ++f) leidos << orden.valor(0, f).toString();
    // Á sorts beside A, ahead of N, whereas a byte order would put it after "Zapata". The accent
    // still separates otherwise equal names: "alvarez" precedes "Álvarez" although it was inserted
    // later.
    EXPECT_EQ(leidos, (QStringList{QStringLiteral("alvarez"), QStringLiteral("Álvarez"), QStringLiteral("Ángel"),
                                   QStringLiteral("Nandu"), QStringLiteral("Ñandu"), QStringLiteral("ñandú"),
                                   QStringLiteral("ÑANDÚ"), QStringLiteral("Oso"), QStringLiteral("Zapata")}));
}

// Joins across the two files run in both directions here, once from the lists connection and once
// from the customer connection. Each has to compare texts without regard to letter case, or the
// mark below would not meet its article.
TEST_F(BaseDeDatos, UnaTablaDelOtroArchivoSeNombraConSuReferencia) {
    const QString proveedor = QStringLiteral("Sanitarios Ñandú");
    // The query can match many articles; obtener_valor gives the first value of the first row, and
    // ORDER BY ID makes that row the same on each run.
    const QString codigo = obtener_valor(QStringLiteral("SELECT Codigo FROM xls_listas WHERE Proveedor = ? ORDER BY ID"),
                                         kSelectorListas, {proveedor});
    ASSERT_FALSE(codigo.isEmpty());
    // A mark written in other letter case still meets its article across the files.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_articulos_testigo (Codigo, Proveedor, Tipo) VALUES (?, ?, 'F')"),
                             kInternal, {codigo.toLower(), proveedor.toUpper()}));
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas l INNER JOIN ") + tabla_articulos_testigo_externa() +
                                QStringLiteral(" t ON (l.proveedor = t.proveedor AND l.codigo = t.codigo AND t.tipo = 'F')"),
                            kSelectorListas),
              QStringLiteral("1"));
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM Brisolvek_articulos_testigo a, ") + tabla_listas_externa() +
                                QStringLiteral(" l WHERE a.codigo = l.codigo AND a.proveedor = l.proveedor"),
                            kInternal),
              QStringLiteral("1"));
    // The tables are empty, so "0" proves that the reference was resolved: a statement that fails
    // gives empty text, not "0".
    for (const QString& referencia : {tabla_pedidos_externa(), tabla_descuentos_externa(), tabla_clientes_externa()})
        EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM ") + referencia, kSelectorListas), QStringLiteral("0"))
            << referencia.toStdString();
}

// A statement names a table of the other file by the schema and its dot, in any letter
// case, wherever in the text: that file is attached for it, and only then.
TEST_F(BaseDeDatos, ElOtroArchivoSeAdjuntaCuandoLaSentenciaLoNombra) {
    // The statements are scanned as text and need not be valid SQL, as the bare "bvk_clientes."
    // shows.
    struct Caso {
        const char* sql;
        bool adjunto;
    };
    // The dot has to follow the name directly. The name inside quotes without a dot, the name with
    // a space before the dot and the name with the dot in front of it do not attach the file, and
    // neither does a reference to the lists' own schema.
    const Caso casos[] = {
        {"SELECT count(*) FROM bvk_clientes.Brisolvek_pedidos", true},
        {"SELECT count(*) FROM BVK_CLIENTES.Brisolvek_pedidos", true},
        {"SELECT count(*)\r\nFROM\r\n       Bvk_Clientes.Brisolvek_pedidos AS p WHERE p.Estado = 'x'", true},
        {"bvk_clientes.", true},
        {"SELECT l.ID FROM xls_listas AS l WHERE l.Descripcion = 'bvk_clientes'", false},
        {"SELECT count(*) FROM bvk_clientes .Brisolvek_pedidos", false},
        {".bvk_clientes", false},
        {"SELECT l.ID FROM xls_listas AS l, bvk_listas.xls_listas AS o", false},
    };
    for (const Caso& c : casos) {
        Conexion conexion;
        conexion.abrir(kSelectorListas);
        // The thread's connection is reused from case to case and may still have the customer file
        // attached. Without detaching first, a case that expects no attachment could fail because
        // of the one before it.
        conexion.separar(kEsquemaClientes);
        conexion.preparar(QString::fromUtf8(c.sql));
        const QByteArray esquema = kEsquemaClientes.toUtf8();
        // sqlite3_db_filename returns a null pointer when the connection has no schema of that
        // name, so it answers whether the file is attached without running a statement on it.
        EXPECT_EQ(sqlite3_db_filename(manejador_sqlite(conexion.base()), esquema.constData()) != nullptr, c.adjunto) << c.sql;
        conexion.separar(kEsquemaClientes);
    }
}

// An empty statement, a query without rows and a single null value all read as empty text and
// leave no ERR line. A table whose first value is null also reads as empty text, but is logged as
// an error.
TEST_F(BaseDeDatos, ResultadosVaciosONulosDanTextoVacio) {
    PanelesFalsos paneles;
    marcar_log();
    EXPECT_EQ(obtener_valor(QString(), kInternal), QString());
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes"), kInternal), QString());
    // An aggregate over an empty table still returns one row, holding a null, so this is a
    // different path from the query with no rows above it.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT max(ID) FROM Brisolvek_clientes"), kInternal), QString());
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT 2.5"), kInternal), QStringLiteral("2,5"));  // regional decimal separator
    // No rows is TextoVacio, a result apart from Nada, which the next test gets from a failed
    // query.
    EXPECT_EQ(obtener_filas(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes"), kInternal).resultado(), Filas::Resultado::TextoVacio);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).isEmpty());

    // Two rows whose first value is Null: the Null cannot be turned into text.
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (CUIT) VALUES ('1'), ('2')"), kInternal));
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes"), kInternal), QString());
    ASSERT_EQ(lineas_con(QStringLiteral("ERR")).size(), 1);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).at(0).startsWith(QStringLiteral("ER EXECQ1 - 94 ")));
    EXPECT_EQ(paneles.imagenes.value(5), 26);  // the busy state ended
}

// valor takes the column first and the row second, the reverse of usual table notation: valor(0,
// 1) is the first column of the second row.
TEST_F(BaseDeDatos, ObtenerFilasIndexaPorColumnaYFila) {
    const Filas filas = obtener_filas(
        QStringLiteral("SELECT Forma_de_Pago, Recargo FROM Brisolvek_FormasDePago WHERE ID <= 2 ORDER BY ID"), kInternal);
    ASSERT_TRUE(filas.es_tabla());
    EXPECT_EQ(filas.cantidad_columnas(), 2);
    EXPECT_EQ(filas.cantidad_filas(), 2);
    EXPECT_EQ(filas.valor(0, 1).toString(), QStringLiteral("Tarjeta de Débito"));
    EXPECT_EQ(filas.valor(1, 0).toDouble(), 0.0);

    marcar_log();
    // A failed query does not throw here: the caller gets Nada and has to check the result, or
    // es_tabla, before reading values.
    EXPECT_EQ(obtener_filas(QStringLiteral("SELECT nada FROM ninguna"), kInternal).resultado(), Filas::Resultado::Nada);
    ASSERT_EQ(lineas_con(QStringLiteral("ERR")).size(), 1);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).at(0).startsWith(QStringLiteral("ER EXECQ1 - 1 no such table: ninguna 0 SQLite")));
}

// The user sees a fixed sentence, while the engine's own code and text ("1 no such table:
// ninguna") go to the log line.
TEST_F(BaseDeDatos, EjecutarSqlFallidoMuestraUnMensajeYDejaSuLinea) {
    marcar_log();
    EXPECT_FALSE(ejecutar_sql(QStringLiteral("UPDATE ninguna SET x = 1"), kInternal));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("Se produjo un error al intentar ejecutar una query en la base de datos (no un Select)"));
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Error al acceder a la base de datos"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
    ASSERT_EQ(lineas_con(QStringLiteral("ERR")).size(), 1);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).at(0).startsWith(QStringLiteral("ER EXECNQ - 1 no such table: ninguna 0 SQLite")));
}

// Failing to open the file is treated differently from failing to run a statement: these functions
// throw to their caller and show no dialog, even ejecutar_sql, which otherwise reports a failure
// itself and returns false.
TEST_F(BaseDeDatos, UnArchivoQueNoSePuedeAbrirLlegaAlLlamador) {
    QFile::remove(bases.archivo(kArchivoClientes));
    EXPECT_THROW(ejecutar_sql(QStringLiteral("DELETE FROM dual"), kInternal), ErrorBrisolvek);
    EXPECT_THROW(existe_tabla(QStringLiteral("dual"), kInternal), ErrorBrisolvek);
    EXPECT_THROW(abrir_recordset(QStringLiteral("SELECT 1"), kInternal, QStringLiteral("si")), ErrorBrisolvek);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
    // Nothing was created in its place.
    EXPECT_FALSE(QFile::exists(bases.archivo(kArchivoClientes)));
    // obtener_valor is the exception: it turns the same failure into empty text, so its callers
    // cannot tell a missing file from an empty result.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT 1"), kInternal), QString());
}

// A recordset comes back only when the third argument is exactly "si" and the query has rows, so
// callers have to check for a null pointer. "Si" gives null silently; an empty result gives null
// and leaves an ERR line.
TEST_F(BaseDeDatos, AbrirRecordsetSoloDevuelveConFilasYConSi) {
    marcar_log();
    const auto abierto = abrir_recordset(QStringLiteral("SELECT Forma_de_Pago FROM Brisolvek_FormasDePago ORDER BY ID"), kInternal,
                                         QStringLiteral("si"));
    ASSERT_NE(abierto, nullptr);
    EXPECT_EQ(abierto->consulta.valor(0).toString(), QStringLiteral("Efectivo"));
    // Counting has to visit rows beyond the current one, so the first value is read again
    // afterwards to show that the cursor is back where it was.
    EXPECT_EQ(cantidad_registros(abierto->consulta), 7);
    EXPECT_EQ(abierto->consulta.valor(0).toString(), QStringLiteral("Efectivo"));  // position kept

    EXPECT_EQ(abrir_recordset(QStringLiteral("SELECT 1"), kInternal, QStringLiteral("Si")), nullptr);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).isEmpty());
    EXPECT_EQ(abrir_recordset(QStringLiteral("SELECT * FROM Brisolvek_clientes"), kInternal, QStringLiteral("si")), nullptr);
    ASSERT_EQ(lineas_con(QStringLiteral("ERR")).size(), 1);
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).at(0).startsWith(QStringLiteral("ER EXECQ - ")));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Table and column names match in any letter case, but the selector does not: "External" looks in
// the customer database and so does not find xls_tips. A missing table or column is a plain false,
// with no ERR line and no dialog.
TEST_F(BaseDeDatos, ExistenciaDeTablasYCamposSinDejarErrores) {
    marcar_log();
    EXPECT_TRUE(existe_tabla(QStringLiteral("xls_tips"), kSelectorListas));
    EXPECT_FALSE(existe_tabla(QStringLiteral("xls_tips"), kInternal));
    EXPECT_FALSE(existe_tabla(QStringLiteral("xls_tips"), QStringLiteral("External")));
    EXPECT_TRUE(existe_tabla(QStringLiteral("BRISOLVEK_CLIENTES"), kInternal));
    // existe_campo takes no selector and looks in the customer database, which is why a column of
    // xls_listas is reported as missing further down.
    EXPECT_TRUE(existe_campo(QStringLiteral("Brisolvek_clientes"), QStringLiteral("email")));  // the column is EMAIL
    EXPECT_FALSE(existe_campo(QStringLiteral("Brisolvek_clientes"), QStringLiteral("apodo")));
    EXPECT_FALSE(existe_campo(QStringLiteral("Brisolvek_nada"), QStringLiteral("ID")));
    EXPECT_FALSE(existe_campo(QStringLiteral("xls_listas"), QStringLiteral("Codigo")));  // a lists table, not a customer one
    EXPECT_TRUE(lineas_con(QStringLiteral("ERR")).isEmpty());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// The result is "OK" or empty text; the reason for a failure is found only in the log, one ERR
// line for each failed attempt.
TEST_F(BaseDeDatos, ProbarConexionConArchivoFaltanteOAjeno) {
    EXPECT_EQ(probar_conexion_db(), QStringLiteral("OK"));
    marcar_log();
    const struct {
        const char* caso;
        QByteArray contenido;  // empty: no file at all
    } casos[] = {{"sin archivo", QByteArray()}, {"texto", QByteArray("esto no es una base de datos\n").repeated(200)}};
    for (const auto& caso : casos) {
        // The demo file, or the one left by the case before, goes first, so an answer taken from a
        // connection still open on the old file would show up as a wrong "OK".
        QFile::remove(bases.archivo(kArchivoListas));
        if (!caso.contenido.isEmpty()) bases.escribir(kArchivoListas, caso.contenido);
        EXPECT_EQ(probar_conexion_db(), QString()) << caso.caso;
    }
    const QStringList errores = lineas_con(QStringLiteral("ERR"));
    ASSERT_EQ(errores.size(), 2);
    for (const QString& linea : errores) {
        EXPECT_TRUE(linea.startsWith(
            QStringLiteral("ER DBCONN001 - No se puede encontrar un controlador/driver para conectarse a la base de datos.")));
        EXPECT_TRUE(linea.contains(QStringLiteral("los driver instalados de 32 bit son: SQLite -- ")));
        EXPECT_TRUE(linea.contains(QStringLiteral("QSQLITE -- Qt SQL")));
    }
    // 26 is SQLite's SQLITE_NOTADB. The second case has a file that can be opened, and the engine
    // rejects it on reading its contents.
    EXPECT_TRUE(errores[1].contains(QStringLiteral(".26 file is not a database")));
}

// Nothing is logged for a query at the level the test starts with. At "High" each call leaves two
// lines, whether it reads one value, writes, or reads rows from the lists.
TEST_F(BaseDeDatos, ElRegistroDeConsultasEscribeDosLineasEnHigh) {
    marcar_log();
    obtener_valor(QStringLiteral("SELECT count(*) FROM dual"), kInternal);
    EXPECT_TRUE(lineas_con(QStringLiteral("SQL")).isEmpty());

    establecer_nivel_log(QStringLiteral("High"));
    EXPECT_EQ(nivel_log(), QStringLiteral("High"));
    const QString consultas[] = {QStringLiteral("SELECT count(*) FROM dual"), QStringLiteral("UPDATE dual SET dummy = '0'"),
                                 QStringLiteral("SELECT Proveedor FROM xls_Proveedores")};
    obtener_valor(consultas[0], kInternal);
    ejecutar_sql(consultas[1], kInternal);
    obtener_filas(consultas[2], kSelectorListas);
    const QStringList sql = lineas_con(QStringLiteral("SQL"));
    // Three calls give six lines in pairs: the statement at index 2i with a full stop added, and
    // its time at 2i + 1. Call 1, the UPDATE, is therefore found at 2 and 3.
    ASSERT_EQ(sql.size(), 6);
    const QRegularExpression tiempo(QStringLiteral("^Tiempo de ejecución de la query: \\d+\\.$"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sql[2 * i], consultas[i] + QStringLiteral("."));
        EXPECT_TRUE(tiempo.match(sql[2 * i + 1]).hasMatch()) << sql[2 * i + 1].toStdString();
    }
}

// The same for a combo of the usual items and for one whose items are a plain list of
// texts (filled in one step).
TEST_F(BaseDeDatos, LlenarComboConItemsFijosYFilas) {
    for (const bool listaDeTextos : {false, true}) {
        SCOPED_TRACE(listaDeTextos ? "lista de textos" : "items");
        QComboBox combo;
        // The model has the combo as its parent, so Qt deletes it together with the combo.
        if (listaDeTextos) combo.setModel(new QStringListModel(&combo));
        combo.addItem(QStringLiteral("viejo"));
        QList<bool> redibujos;
        // The callback receives false before the rows are loaded and true afterwards, so each fill
        // that runs a query should leave exactly that pair in the list.
        registrar_redibujo_grilla_listas([&](bool activo) { redibujos << activo; });
        QSignalSpy cambios(&combo, &QComboBox::currentIndexChanged);
        QList<int> cantidadAlCambiar;
        QList<QString> textoAlCambiar;
        // Records what a slot of the application would see during the signal: if the index changed
        // while items were still being added, the count stored here would be lower than the final
        // one.
        QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] {
            cantidadAlCambiar << combo.count();
            textoAlCambiar << combo.currentText();
        });

        llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_proveedores ORDER BY Proveedor"), &combo, QStringLiteral("Todos,,"),
                     kSelectorListas);
        ASSERT_EQ(combo.count(), 7);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Todos"));
        EXPECT_EQ(combo.itemText(1), QStringLiteral("Distribuidora Eléctrica Sur"));
        EXPECT_EQ(combo.findText(QStringLiteral("Sanitarios Ñandú")), 6);
        EXPECT_EQ(combo.currentIndex(), 0);
        EXPECT_EQ(cantidadAlCambiar, QList<int>{7});  // one change, seen with the whole list
        EXPECT_EQ(textoAlCambiar, QList<QString>{QStringLiteral("Todos")});
        EXPECT_EQ(redibujos, (QList<bool>{false, true}));

        // Filled again: the earlier rows go.
        cantidadAlCambiar.clear();
        llenar_combo(QStringLiteral("SELECT DISTINCT Proveedor FROM xls_proveedores WHERE Proveedor LIKE 'S%' ORDER BY Proveedor"), &combo,
                     QString(), kSelectorListas);
        EXPECT_EQ(combo.count(), 1);
        EXPECT_EQ(combo.currentText(), QStringLiteral("Sanitarios Ñandú"));
        EXPECT_EQ(cantidadAlCambiar, QList<int>{1});

        redibujos.clear();
        // With no statement and only a separator there is nothing to add: the combo is emptied,
        // its index becomes -1, and the redraw callback is not called at all.
        llenar_combo(QString(), &combo, QStringLiteral(",,"), kSelectorListas);
        EXPECT_EQ(combo.count(), 0);
        EXPECT_EQ(combo.currentIndex(), -1);
        EXPECT_TRUE(redibujos.isEmpty());

        // A Null reaches the caller, and the grid paints again.
        ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (CUIT) VALUES ('1')"), kInternal));
        // The first row is the null name of the customer just inserted, so filling fails after
        // redrawing was switched off. The final true in the list shows that it is switched on
        // again even when an exception leaves the function.
        EXPECT_THROW(llenar_combo(QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes UNION ALL SELECT 'x'"), &combo, QString(), kInternal),
                     ErrorBrisolvek);
        EXPECT_EQ(redibujos, (QList<bool>{false, true}));
    }
}

// The first insert succeeds and the second statement fails, so a count of 0 proves that the insert
// was undone. The later successful run then gives 2, not 3.
TEST_F(BaseDeDatos, UnaTransaccionFallidaNoDejaNada) {
    const QString cuenta = QStringLiteral("SELECT count(*) FROM Brisolvek_clientes");
    const QString alta = QStringLiteral("INSERT INTO Brisolvek_clientes (NOMBRE) VALUES (?)");
    EXPECT_FALSE(ejecutar_en_transaccion({{alta, {QStringLiteral("Uno")}}, {QStringLiteral("INSERT INTO ninguna VALUES (1)"), {}}},
                                         kInternal));
    EXPECT_EQ(obtener_valor(cuenta, kInternal), QStringLiteral("0"));
    EXPECT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_TRUE(ejecutar_en_transaccion({{alta, {QStringLiteral("Uno")}}, {alta, {QStringLiteral("Dos")}}}, kInternal));
    EXPECT_EQ(obtener_valor(cuenta, kInternal), QStringLiteral("2"));
}

namespace {

using FilasLeidas = QList<QVariantList>;

// Reads a whole result set through the layer's own classes. Opening leaves the query on its first
// row, so the loop reads before it moves, and an empty result skips it.
FilasLeidas filas_de(Conexion& conexion, const QString& sql) {
    Consulta consulta;
    consulta.abrir(sql, conexion);
    FilasLeidas filas;
    for (; !consulta.eof(); consulta.mover_siguiente()) {
        QVariantList fila;
        for (int i = 0; i < consulta.cantidad_campos(); ++i) fila << consulta.valor(i);
        filas << fila;
    }
    return filas;
}

// The same reading through SQLite's C interface, for a connection that has no Conexion around it.
// All values come back as text.
FilasLeidas filas_del_motor(sqlite3* base, const QString& sql) {
    sqlite3_stmt* s = nullptr;
    FilasLeidas filas;
    EXPECT_EQ(sqlite3_prepare_v2(base, sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(base);
    // If preparing failed, s is still null: the loop is skipped, and sqlite3_finalize accepts a
    // null pointer, so the caller gets an empty list besides the failed expectation.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        QVariantList fila;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        filas << fila;
    }
    sqlite3_finalize(s);
    return filas;
}

// The commit setting of every file of a connection, as the connection itself lists them:
// its own and each one attached (the temporary schema has no file to survive a cut).
QMap<QString, int> sincronizacion_por_esquema(const std::function<FilasLeidas(const QString&)>& filas) {
    // The reader is passed in as a function, so the same check serves a Conexion, a Transaccion
    // and a bare sqlite3 handle.
    QMap<QString, int> ajustes;
    // Each row of database_list holds a number, the schema name and the file path, hence value(1)
    // for the name and value(2) for the file.
    for (const QVariantList& f : filas(QStringLiteral("PRAGMA database_list"))) {
        if (f.value(2).toString().isEmpty()) continue;
        const QString esquema = f.value(1).toString();
        ajustes.insert(esquema, filas(QStringLiteral("PRAGMA \"") + esquema + QStringLiteral("\".synchronous")).value(0).value(0).toInt());
    }
    return ajustes;
}

}  // namespace

// What the clerk is told is stored survives a power cut through whichever file a connection
// writes: every file of every connection the layer opens, the attached ones included,
// commits with the journal's deletion followed by a sync of its folder (EXTRA).
TEST_F(BaseDeDatos, CadaArchivoDeCadaConexionConfirmaDuradero) {
    constexpr int kExtra = 3;
    const QString otroListas = bases.archivo(QStringLiteral("otras listas.zvqadb"));
    const QString backup = bases.archivo(QStringLiteral("backup.zvqabup"));
    ASSERT_TRUE(QFile::copy(BasesDemo::semilla_listas(), otroListas));
    ASSERT_TRUE(QFile::copy(BasesDemo::semilla_clientes(), backup));
    // Texts naming every table of the other file the references give, for statements run on
    // either file: the other file is attached for them.
    const QString enClientes = tabla_listas_externa();
    // The references are simply joined with spaces. The text goes to preparar or to Transaccion to
    // decide which files to attach and is not run as SQL.
    const QString enListas =
        QStringList{tabla_articulos_testigo_externa(), tabla_pedidos_externa(), tabla_descuentos_externa(), tabla_clientes_externa()}
            .join(QLatin1Char(' '));
    // The expected number of files matters as much as their setting: if an attachment were
    // missing, the remaining files could all be EXTRA and the check would pass without having
    // looked at it.
    const auto revisar = [&](const std::string& caso, const std::function<FilasLeidas(const QString&)>& filas, int archivos) {
        const QMap<QString, int> ajustes = sincronizacion_por_esquema(filas);
        EXPECT_EQ(ajustes.size(), archivos) << caso;
        for (auto it = ajustes.cbegin(); it != ajustes.cend(); ++it) EXPECT_EQ(it.value(), kExtra) << caso << ": " << it.key().toStdString();
    };

    struct Apertura {
        const char* caso;
        bool permiso;  // the import's permission to write the lists
        std::function<void(Conexion&)> abrir;
    };
    const Apertura aperturas[] = {
        {"las listas", false, [](Conexion& c) { c.abrir(kSelectorListas); }},
        {"los clientes", false, [](Conexion& c) { c.abrir(kSelectorClientes); }},
        {"las listas, propia", false, [](Conexion& c) { c.abrir_propia(kSelectorListas); }},
        {"los clientes, propia", false, [](Conexion& c) { c.abrir_propia(kSelectorClientes); }},
        {"las listas con permiso", true, [](Conexion& c) { c.abrir(kSelectorListas); }},
        {"los clientes con permiso", true, [](Conexion& c) { c.abrir(kSelectorClientes); }},
        {"un archivo de listas", false, [&](Conexion& c) { c.abrir_archivo_listas(otroListas); }},
    };
    for (const Apertura& a : aperturas) {
        // Declared before the connection, so it is destroyed after it: the permission covers the
        // whole life of the connection in this round.
        std::optional<PermisoEscrituraListas> permiso;
        if (a.permiso) permiso.emplace();
        Conexion conexion;
        a.abrir(conexion);
        // This attaches the other database, and the next line attaches the backup, which makes
        // three files with the connection's own.
        conexion.preparar(conexion.es_listas() ? enListas : enClientes);
        conexion.adjuntar_solo_lectura(QStringLiteral("bvk_prueba"), backup);
        revisar(a.caso, [&](const QString& sql) { return filas_de(conexion, sql); }, 3);
    }
    for (const QString& selector : {kSelectorListas, kSelectorClientes}) {
        std::optional<PermisoEscrituraListas> permiso;
        // A transaction on the lists needs the write permission, as any write to them does; the
        // customer database does not.
        if (es_selector_listas(selector)) permiso.emplace();
        Transaccion cambio(selector, {es_selector_listas(selector) ? enListas : enClientes});
        revisar("una transacción en " + selector.toStdString(), [&](const QString& sql) { return cambio.filas(sql); }, 2);
    }
    // A connection of the engine's own interface (the import's checks and copies).
    sqlite3* base = nullptr;
    // SQLITE_OPEN_URI is needed for the attachment that follows: without it SQLite could take the
    // "file:" address with its "?mode=rw" as a literal file name. In mode rw a missing file is an
    // error and is not created.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(otroListas).constData(), &base, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
    EXPECT_EQ(adjuntar_archivo(base, QStringLiteral("clientes"),
                               QUrl::fromLocalFile(cadena_conexion_clientes()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw")),
              SQLITE_OK);
    // Two files are expected, so the one this connection was opened on is checked as well as the
    // attached one.
    revisar("el motor", [&](const QString& sql) { return filas_del_motor(base, sql); }, 2);
    sqlite3_close(base);
}

// Uses the shared connection and query, whose state lasts between calls, so a count that moved the
// cursor would disturb whoever is halfway through reading.
TEST_F(BaseDeDatos, CantidadDeRegistrosConservaLaPosicion) {
    Conexion& conexion = conexion_compartida();
    Consulta& consulta = consulta_compartida();
    abrir_conexion(conexion, kInternal);
    abrir_consulta(consulta, QStringLiteral("SELECT Destino_de_Pago FROM Brisolvek_DestinosDePago ORDER BY ID"), conexion);
    // Moves to the second row, so that a count that merely returned to the first row would be
    // noticed.
    consulta.mover_siguiente();
    EXPECT_EQ(cantidad_registros(consulta), 9);
    EXPECT_EQ(consulta.valor(0).toString(), QStringLiteral("Gastos Varios"));
    int filas = 0;
    for (consulta.mover_primero(); !consulta.eof(); consulta.mover_siguiente()) ++filas;
    EXPECT_EQ(filas, 9);
    // Counting from past the last row has to give the full 9 and leave the query at its end;
    // otherwise a loop that asks for the count while finishing might start over.
    EXPECT_EQ(cantidad_registros(consulta), 9);
    EXPECT_TRUE(consulta.eof());
    // Closing the connection closes the result set on it.
    conexion.cerrar();
    EXPECT_FALSE(consulta.abierta());
    EXPECT_EQ(cantidad_registros(consulta), 0);
}

// Replaces a database file the way the import and a restore do: a changed copy made
// beside it, renamed over it.
void reemplazar_por_copia(const QString& archivo, const QByteArray& cambio) {
    // The copy sits in the same folder, so the rename stays within one file system and swaps the
    // file in a single step.
    const QString copia = archivo + QStringLiteral(".nuevo");
    // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first.
    QFile::remove(copia);
    ASSERT_TRUE(QFile::copy(archivo, copia));
    // QFile::copy carries the permissions over; without the owner's write permission the UPDATE on
    // the copy would fail.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(copia).constData(), &base), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(base, cambio.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(base);
    sqlite3_close(base);
    // std::rename takes the place of an existing file on POSIX systems, whereas QFile::rename
    // refuses when the target exists. Connections already open stay on the old file, which is the
    // situation the test needs.
    ASSERT_EQ(std::rename(QFile::encodeName(copia).constData(), QFile::encodeName(archivo).constData()), 0);
}

// Follows the kept connections through their life: reuse, a second holder, return after use,
// replacement of the files, another thread, and a missing file. The steps build on each other, and
// the counter of openings shows when a connection was reused and when it was opened.
TEST_F(BaseDeDatos, LasConexionesQuedanAbiertasYSeReabrenCuandoElArchivoSeReemplaza) {
    const QString articulo = QStringLiteral("SELECT Descripcion FROM xls_listas WHERE ID = 1");
    const QString articuloDesdeClientes = QStringLiteral("SELECT Descripcion FROM ") + tabla_listas_externa() + QStringLiteral(" WHERE ID = 1");
    const QString cliente = QStringLiteral("SELECT NOMBRE FROM Brisolvek_clientes WHERE ID = 1");
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO Brisolvek_clientes (ID, NOMBRE) VALUES (1, 'Antes')"), kInternal));
    const QString original = obtener_valor(articulo, kSelectorListas);
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(obtener_valor(articuloDesdeClientes, kInternal), original);

    // Every call of either file on this thread reuses its one open connection.
    const quint64 aperturas = Conexion::aperturas_del_hilo();
    EXPECT_EQ(obtener_valor(articulo, kSelectorListas), original);
    EXPECT_EQ(obtener_valor(articuloDesdeClientes, kInternal), original);
    EXPECT_EQ(obtener_filas(cliente, kInternal).valor(0, 0).toString(), QStringLiteral("Antes"));
    EXPECT_TRUE(existe_tabla(QStringLiteral("xls_listas"), kSelectorListas));
    EXPECT_TRUE(ejecutar_sql(QStringLiteral("UPDATE Brisolvek_clientes SET NOMBRE = 'Antes' WHERE ID = 1"), kInternal));
    EXPECT_EQ(Conexion::aperturas_del_hilo(), aperturas);

    // A holder keeps it; meanwhile others get a connection of their own, the holder's
    // change unseen until it is confirmed.
    {
        Transaccion cambio(kInternal);
        cambio.ejecutar(QStringLiteral("UPDATE Brisolvek_clientes SET NOMBRE = 'Durante' WHERE ID = 1"));
        EXPECT_EQ(obtener_valor(cliente, kInternal), QStringLiteral("Antes"));
        EXPECT_EQ(Conexion::aperturas_del_hilo(), aperturas + 1);
    }
    // The transaction ended without being confirmed, so its change is rolled back when the object
    // is destroyed.
    EXPECT_EQ(obtener_valor(cliente, kInternal), QStringLiteral("Antes"));

    // Handed back clean: no change left open, writes allowed again, no file of the holder's.
    {
        // Leaves the kept connection in the worst state a holder can: limited to queries, with an
        // extra file attached and a transaction open.
        Conexion conexion;
        conexion.abrir(kInternal);
        conexion.solo_consultas();
        conexion.adjuntar_solo_lectura(QStringLiteral("bvk_copia"), bases.archivo(kArchivoClientes));
        conexion.ejecutar(QStringLiteral("BEGIN"));
        EXPECT_THROW(conexion.ejecutar(QStringLiteral("DELETE FROM Brisolvek_clientes")), ErrorBaseDatos);
    }
    {
        Conexion conexion;
        conexion.abrir(kInternal);
        // The count has not risen since the transaction's block, so this is a connection already
        // open that was cleaned on its return, not a new one.
        EXPECT_EQ(Conexion::aperturas_del_hilo(), aperturas + 1);
        // Non-zero means that no transaction is open: the holder's BEGIN was ended when the
        // connection came back.
        EXPECT_TRUE(sqlite3_get_autocommit(manejador_sqlite(conexion.base())));
        EXPECT_THROW(conexion.ejecutar(QStringLiteral("SELECT 1 FROM bvk_copia.Brisolvek_clientes")), ErrorBaseDatos);
    }
    EXPECT_TRUE(ejecutar_sql(QStringLiteral("UPDATE Brisolvek_clientes SET NOMBRE = 'Abierta' WHERE ID = 1"), kInternal));

    // Each file replaced under its name: the next call reads the new one, also where the
    // lists are attached to the customer database.
    reemplazar_por_copia(bases.archivo(kArchivoListas), "UPDATE xls_listas SET Descripcion = 'Nueva lista' WHERE ID = 1");
    EXPECT_EQ(obtener_valor(articulo, kSelectorListas), QStringLiteral("Nueva lista"));
    // The customer connection has the lists attached, and that attachment still points to the old
    // file. It has to be renewed too, although the customer file itself has not changed.
    EXPECT_EQ(obtener_valor(articuloDesdeClientes, kInternal), QStringLiteral("Nueva lista"));
    reemplazar_por_copia(bases.archivo(kArchivoClientes), "UPDATE Brisolvek_clientes SET NOMBRE = 'Restaurado' WHERE ID = 1");
    EXPECT_EQ(obtener_valor(cliente, kInternal), QStringLiteral("Restaurado"));
    EXPECT_TRUE(ejecutar_sql(QStringLiteral("UPDATE Brisolvek_clientes SET NOMBRE = 'Después' WHERE ID = 1"), kInternal));
    EXPECT_EQ(obtener_valor(cliente, kInternal), QStringLiteral("Después"));
    // A new baseline, since the replacements made connections open again; the next read must not
    // add another.
    const quint64 reabiertas = Conexion::aperturas_del_hilo();
    EXPECT_EQ(obtener_valor(articulo, kSelectorListas), QStringLiteral("Nueva lista"));
    EXPECT_EQ(Conexion::aperturas_del_hilo(), reabiertas);

    // Another thread has connections of its own, kept for it alone, closed when it ends.
    std::thread otro([&] {
        for (int vez = 0; vez < 2; ++vez) {
            Conexion conexion;
            conexion.abrir(kSelectorListas);
            Consulta consulta;
            consulta.abrir(articulo, conexion);
            EXPECT_EQ(consulta.valor(0).toString(), QStringLiteral("Nueva lista"));
        }
        // The counter is kept per thread: two rounds, each with its own Conexion object, add up to
        // a single opening, so the second reused the first.
        EXPECT_EQ(Conexion::aperturas_del_hilo(), 1u);
    });
    otro.join();
    EXPECT_EQ(obtener_valor(articulo, kSelectorListas), QStringLiteral("Nueva lista"));
    EXPECT_EQ(Conexion::aperturas_del_hilo(), reabiertas);

    // A file gone is the caller's failure, as for a connection opened anew.
    QFile::remove(bases.archivo(kArchivoListas));
    // The connection kept for the old lists file is not handed out once its file is gone; the call
    // throws.
    EXPECT_THROW(Conexion().abrir(kSelectorListas), ErrorBaseDatos);
}

// The statements the layer keeps prepared answer each call with its own values and the
// tables as they are now: values of an earlier call never stay bound, and a table changed
// since is read with its new columns.
TEST_F(BaseDeDatos, LasSentenciasGuardadasLeenCadaVezLoDeAhora) {
    // The two calls use identical text, so they can share one prepared statement. sqlite3_reset
    // keeps bound values, so without clearing them the second call would return 0 and 7 again
    // instead of 1 and null.
    const QString eco = QStringLiteral("SELECT ? IS NULL, ?");
    const Filas conValores = obtener_filas(eco, kInternal, {QStringLiteral("x"), 7});
    EXPECT_EQ(conValores.valor(0, 0).toLongLong(), 0);
    EXPECT_EQ(conValores.valor(1, 0).toLongLong(), 7);
    const Filas sinValores = obtener_filas(eco, kInternal);
    EXPECT_EQ(sinValores.valor(0, 0).toLongLong(), 1);
    EXPECT_TRUE(sinValores.valor(1, 0).isNull());

    const QString todos = QStringLiteral("SELECT * FROM bvk_prueba ORDER BY a");
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("CREATE TABLE bvk_prueba (a INTEGER)"), kInternal));
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO bvk_prueba VALUES (1)"), kInternal));
    // Runs the SELECT * once while the table has a single column, so that the later call meets a
    // statement prepared before the change.
    EXPECT_EQ(obtener_filas(todos, kInternal).cantidad_columnas(), 1);
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("ALTER TABLE bvk_prueba ADD COLUMN b TEXT DEFAULT 'nueva'"), kInternal));
    ASSERT_TRUE(ejecutar_sql(QStringLiteral("INSERT INTO bvk_prueba VALUES (2, 'otra')"), kInternal));
    // The row stored before the ALTER reads the default "nueva" in the new column. The number of
    // columns has to be taken from the renewed statement, or the second column would be lost.
    const Filas despues = obtener_filas(todos, kInternal);
    ASSERT_EQ(despues.cantidad_columnas(), 2);
    ASSERT_EQ(despues.cantidad_filas(), 2);
    EXPECT_EQ(despues.valor(1, 0).toString(), QStringLiteral("nueva"));
    EXPECT_EQ(despues.valor(1, 1).toString(), QStringLiteral("otra"));
    // The same text with different values: above 1 there is just the row 2, and above 0 there are
    // both.
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM bvk_prueba WHERE a > ?"), kInternal, {1}), QStringLiteral("1"));
    EXPECT_EQ(obtener_valor(QStringLiteral("SELECT count(*) FROM bvk_prueba WHERE a > ?"), kInternal, {0}), QStringLiteral("2"));
}

}  // namespace
