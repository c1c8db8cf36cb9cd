// Statements written for the original engine, translated and run on a small fixture: each
// form against the rows it must give, placeholders as bound values, and the refusals.
#include <gtest/gtest.h>

#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/traduccion_jet.h"
#include "support/ayudas_prueba.h"
#include "support/bases_demo.h"

using namespace Traduccion_Jet;

namespace {

const QString kCliente = QStringLiteral("clientes");

class TraduccionJet : public ::testing::Test {
protected:
    void SetUp() override {
        Funciones_Jet::fijar_hoy([] { return QDate(2025, 3, 31); });
        ASSERT_TRUE(DB_Functions::ejecutar_sql(
            QStringLiteral("CREATE TABLE prueba (id INTEGER, nombre TEXT, grupo TEXT, n DOUBLE, fecha TEXT)"), kCliente));
        ASSERT_TRUE(DB_Functions::ejecutar_sql(
            QStringLiteral("INSERT INTO prueba VALUES (1, 'Ana', 'A', 1.5, '05/03/2025 10:20:30'), (2, 'O''Brien', NULL, 10, "
                           "'2025-03-20'), (3, '  Luis ', 'B', 2.5, '31/03/2025'), (4, NULL, 'B', 7, '2024-12-31 23:59:59')"),
            kCliente));
    }
    void TearDown() override { Funciones_Jet::fijar_hoy(nullptr); }

    // Every row of a translated statement, its cells (Null as "<null>") joined by "|".
    QStringList filas(const QString& jet, const QList<Marcador>& marcadores = {}) {
        const Traduccion_Jet::Sentencia s = traducir(jet, marcadores);
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        abrir_solo_lectura(conexion, consulta, kCliente, s);
        return filas_unidas(consulta);
    }

    BasesDemo bases;
};

struct Caso {
    const char* jet;
    QStringList esperado;
};

TEST_F(TraduccionJet, CadaFormaDaLasFilasDelOriginal) {
    const Caso casos[] = {
        // "&": Null is empty, below "+ -", above comparisons.
        {"SELECT 'a' & 1+2", {"a3"}},
        {"SELECT nombre & '-' & grupo FROM prueba ORDER BY id", {"Ana-A", "O'Brien-", "  Luis -B", "-B"}},
        {"SELECT id FROM prueba WHERE nombre & grupo = 'AnaA'", {"1"}},
        {"SELECT id FROM prueba WHERE 'x' & grupo & 'x' = 'xBx' ORDER BY id", {"3", "4"}},
        // IIF, double-quoted texts, date literals.
        {"SELECT IIF(n > 5, \"alto\", \"bajo\") FROM prueba ORDER BY id", {"bajo", "alto", "bajo", "alto"}},
        {"SELECT \"dijo \"\"hola\"\" y 'chau'\"", {"dijo \"hola\" y 'chau'"}},
        {"SELECT #3/15/2025#, #12/1/2024 2:05 PM#", {"2025-03-15|2024-12-01 14:05:00"}},
        // TOP alone, in a UNION branch, in a sub-select; ORDER BY after a UNION orders it all.
        {"SELECT TOP 2 id FROM prueba ORDER BY n DESC", {"2", "4"}},
        {"SELECT TOP 1 id FROM prueba ORDER BY n DESC UNION SELECT TOP 1 id FROM prueba WHERE grupo = 'B' ORDER BY id", {"2", "3"}},
        {"SELECT id FROM prueba WHERE id = 3 UNION ALL SELECT * FROM (SELECT TOP 1 id FROM prueba ORDER BY id) ORDER BY id",
         {"1", "3"}},
        {"SELECT id FROM prueba WHERE n >= (SELECT MIN(n) FROM (SELECT TOP 2 n FROM prueba ORDER BY n DESC)) ORDER BY id",
         {"2", "4"}},
        // Conversions and text functions.
        {"SELECT CDbl('2,5') * 2, CLng(2.5), CLng(3.5), CLng('7,6')", {"5|2|4|8"}},
        {"SELECT Left(nombre, 2), Right(nombre, 2), Mid(nombre, 2), Mid(nombre, 2, 2), Trim(nombre) FROM prueba WHERE id = 3",
         {"  |s | Luis | L|Luis"}},
        {"SELECT Left(nombre, 3) FROM prueba WHERE id = 4", {"<null>"}},
        // Dates stored in either form.
        {"SELECT Format(fecha, \"yyyymmddhhnnss\") FROM prueba ORDER BY id",
         {"20250305102030", "20250320000000", "20250331000000", "20241231235959"}},
        {"SELECT Format(fecha, 'dd/mm/yy hh:mm') FROM prueba WHERE id = 1", {"05/03/25 10:20"}},
        {"SELECT DateDiff('d', fecha, Date()) FROM prueba ORDER BY id", {"26", "11", "0", "90"}},
        {"SELECT DateDiff('m', '31/01/2025', '01/03/2025'), DateDiff('yyyy', '2024-12-31', '2025-01-01')", {"2|1"}},
        {"SELECT Date()", {"2025-03-31"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.jet);
        try {
            EXPECT_EQ(filas(QString::fromUtf8(c.jet)), c.esperado) << traducir(QString::fromUtf8(c.jet)).sql.toStdString();
        } catch (const ErrorBrisolvek& e) {
            ADD_FAILURE() << e.descripcion().toStdString();
        }
    }
}

TEST_F(TraduccionJet, MarcadoresComoValoresLigados) {
    const QList<Marcador> m = {{QStringLiteral("#CLIENTE#"), QStringLiteral("O'Brien")},
                               {QStringLiteral("#FECHA_INICIO#"), QStringLiteral("01/03/2025")}};
    // In quotes and bare, twice in one statement; a quote in the value is only a value.
    const Traduccion_Jet::Sentencia s = traducir(QStringLiteral("SELECT id FROM prueba WHERE nombre LIKE '%#CLIENTE#%' OR nombre = #CLIENTE#"), m);
    EXPECT_FALSE(s.sql.contains(QStringLiteral("Brien")));
    EXPECT_EQ(s.parametros, (DB_Functions::Parametros{QStringLiteral("O'Brien"), QStringLiteral("O'Brien")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT id FROM prueba WHERE nombre LIKE '%#CLIENTE#%' OR nombre = #CLIENTE#"), m),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(filas(QStringLiteral("SELECT id FROM prueba WHERE DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 ORDER BY id"), m),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // The literal around a placeholder stays: an empty value leaves '%%'.
    EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM prueba WHERE grupo LIKE '%#CLIENTE#%'"),
                    {{QStringLiteral("#CLIENTE#"), QString()}}),
              QStringList{QStringLiteral("3")});
}

TEST_F(TraduccionJet, FormasNoAdmitidasSeRechazan) {
    const char* rechazadas[] = {
        "SELECT UCase(nombre) FROM prueba",                   // a function not translated
        "SELECT id FROM prueba WHERE fecha > #fecha_inicio#",  // a placeholder in lower case
        "SELECT #31/31/2025#",                                 // not a date
        "SELECT TOP 10 PERCENT id FROM prueba",
        "SELECT id FROM prueba; DELETE FROM prueba",
        "UPDATE prueba SET n = 0",
        "DELETE FROM prueba",
        "SELECT id FROM prueba WHERE n = ?",
        "SELECT (id FROM prueba",
        "SELECT 'abierto FROM prueba",
        "SELECT 5 \\ 2",
    };
    for (const char* jet : rechazadas) {
        SCOPED_TRACE(jet);
        EXPECT_THROW(traducir(QString::fromUtf8(jet), {{QStringLiteral("#FECHA_INICIO#"), QStringLiteral("01/03/2025")}}),
                     DB_Functions::ErrorBaseDatos);
    }
    // One closing ";" is no second statement.
    EXPECT_EQ(filas(QStringLiteral("SELECT count(*) FROM prueba;")), QStringList{QStringLiteral("4")});
}

// Parentheses one inside another: up to the limit the statement is translated and runs; past
// it, however far past (thousands deep once crashed the program), it is refused as it is read,
// with what it has too many of.
TEST_F(TraduccionJet, ParentesisAnidadosHastaUnLimite) {
    const auto anidada = [](int niveles) {
        return QStringLiteral("SELECT ") + QStringLiteral("(").repeated(niveles) + QStringLiteral("id") +
               QStringLiteral(")").repeated(niveles) + QStringLiteral(" FROM prueba WHERE id = 2");
    };
    // The database's own parser takes a few dozen levels: a statement as deep as that runs.
    EXPECT_EQ(filas(anidada(30)), QStringList{QStringLiteral("2")});
    const Traduccion_Jet::Sentencia justa = traducir(anidada(kParentesisAnidados));
    EXPECT_EQ(justa.sql.count(QLatin1Char('(')), kParentesisAnidados);
    for (const int niveles : {kParentesisAnidados + 1, 5000, 50000}) {
        SCOPED_TRACE(niveles);
        // Also through a call, and unclosed.
        for (const QString& jet : {anidada(niveles), QStringLiteral("SELECT Trim") + QStringLiteral("(").repeated(niveles) + QStringLiteral("'a'"),
                                   QStringLiteral("SELECT id FROM prueba WHERE id IN ") + QStringLiteral("(SELECT id FROM prueba WHERE id IN ").repeated(niveles)}) {
            try {
                traducir(jet);
                ADD_FAILURE() << "no se rechazó";
            } catch (const DB_Functions::ErrorBaseDatos& e) {
                EXPECT_EQ(e.descripcion(), QStringLiteral("Forma no admitida en la consulta: más de 100 paréntesis uno dentro de otro"));
            }
        }
    }
}

TEST_F(TraduccionJet, UnaDefinicionNoEscribeEnNingunaBase) {
    const QString antes = DB_Functions::obtener_valor(QStringLiteral("SELECT group_concat(id || n) FROM prueba"), kCliente);
    // Writes hidden in a statement that starts as a SELECT still find the connection refusing them.
    DB_Functions::Conexion conexion;
    DB_Functions::Consulta consulta;
    for (const QString& selector : {kCliente, DB_Functions::kSelectorListas}) {
        EXPECT_THROW(abrir_solo_lectura(conexion, consulta, selector,
                                        Traduccion_Jet::Sentencia{QStringLiteral("WITH x AS (SELECT 1) DELETE FROM prueba"), {}}),
                     DB_Functions::ErrorBaseDatos);
        EXPECT_THROW(abrir_solo_lectura(conexion, consulta, selector, Traduccion_Jet::Sentencia{QStringLiteral("DELETE FROM xls_reportes"), {}}),
                     DB_Functions::ErrorBaseDatos);
    }
    EXPECT_EQ(DB_Functions::obtener_valor(QStringLiteral("SELECT group_concat(id || n) FROM prueba"), kCliente), antes);
    EXPECT_NE(DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM xls_reportes"), DB_Functions::kSelectorListas),
              QStringLiteral("0"));
}

}  // namespace
