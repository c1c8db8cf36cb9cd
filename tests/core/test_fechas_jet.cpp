// Dates as the report functions read them: the stored forms and their edges, a change of
// clocks, the day key an index holds, and the reports of a period, which must give the same
// rows whether or not they read through that index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/db_functions.h"
#include "core/funciones_jet.h"
#include "core/regional.h"
#include "core/traduccion_jet.h"
#include "support/ayudas_prueba.h"
#include "support/bases_demo.h"

namespace {

using Funciones_Jet::Momento;

const QString kClientesFechas = QStringLiteral("clientes");

TEST(FechasJet, CadaFormaGuardadaYSusBordes) {
    struct CasoFecha {
        const char* texto;
        std::optional<Momento> esperado;
    };
    const CasoFecha casos[] = {
        {"05/03/2025 10:20:30", Momento{2025, 3, 5, 10, 20, 30}},
        {"5/3/2025 9:05", Momento{2025, 3, 5, 9, 5, 0}},
        {"05/03/2025", Momento{2025, 3, 5, 0, 0, 0}},
        {"  05/03/2025 10:20:30 \t", Momento{2025, 3, 5, 10, 20, 30}},
        {"\xc2\xa0" "05/03/2025\xc2\xa0", Momento{2025, 3, 5, 0, 0, 0}},  // no-break blanks trim as Qt trims them
        {"2025-03-05", Momento{2025, 3, 5, 0, 0, 0}},
        {"2025-3-5T10:20:30.125", Momento{2025, 3, 5, 10, 20, 30}},
        {"2025-03-05 10:20.5", Momento{2025, 3, 5, 10, 20, 0}},
        {"29/02/2024 23:59:59", Momento{2024, 2, 29, 23, 59, 59}},
        {"0001-01-01", Momento{1, 1, 1, 0, 0, 0}},
        // None of these is a date.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"29/02/2025", std::nullopt},
        {"31/04/2025 10:00:00", std::nullopt},
        {"00/03/2025", std::nullopt},
        {"05/13/2025", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"05/03/2025 24:00:00", std::nullopt},
        {"05/03/2025 10:60", std::nullopt},
        {"05/03/2025 10:20:3", std::nullopt},
        {"05/03/2025  10:20:30", std::nullopt},
        {"05/03/2025T10:20:30", std::nullopt},
        {"005/03/2025", std::nullopt},
        {"05/03/20255", std::nullopt},
        {"05/03/2025 10:20:30x", std::nullopt},
        {"2025-03-05 10:20:30.", std::nullopt},
        {"2025/03/05", std::nullopt},
        {"20250305", std::nullopt},
        {"05/03/２０２５", std::nullopt},
    };
    for (const CasoFecha& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Funciones_Jet::leer_momento(QByteArrayView(c.texto)), c.esperado);
        const std::optional<QDateTime> fecha = Funciones_Jet::leer_fecha(QString::fromUtf8(c.texto));
        ASSERT_EQ(fecha.has_value(), c.esperado.has_value());
        if (fecha) {
            EXPECT_EQ(fecha->date(), c.esperado->fecha());
        }
    }
}

class FechasJetBase : public ::testing::Test {
protected:
    void TearDown() override { Regional::fijar(Regional::es_AR()); }

    // The cells of every row of a statement on the customer database, "|"-joined.
    static QStringList filas_de(const Traduccion_Jet::Sentencia& s) {
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        Traduccion_Jet::abrir_solo_lectura(conexion, consulta, kClientesFechas, s);
        return filas_unidas(consulta);
    }
    static QStringList filas_sql(const QString& sql, const DB_Functions::Parametros& parametros = {}) {
        return filas_de({sql, parametros});
    }

    BasesDemo bases;
};

// A day that a change of clocks skips from midnight, and an hour it repeats, read and written
// as they stand: a report shows what was stored.
TEST_F(FechasJetBase, UnCambioDeHoraNoMueveLaFecha) {
    const QByteArray antes = qgetenv("TZ");
    const bool habia = qEnvironmentVariableIsSet("TZ");
    // São Paulo's clocks of 2018-2019 as a rule, which needs no zone file: summer time from
    // midnight of the first Sunday of November to midnight of the third Sunday of February.
    qputenv("TZ", "<-03>3<-02>,M11.1.0/0,M2.3.0/0");
    tzset();
    const QStringList leidas =
        filas_sql(QStringLiteral("SELECT jet_format('04/11/2018 00:30:00', 'dd/mm/yyyy hh:nn:ss'), "
                                 "jet_format('16/02/2019 23:30:00', 'yyyymmddhhnnss'), "
                                 "jet_datediff('d', '03/11/2018 23:59:59', '04/11/2018 00:00:00'), "
                                 "jet_format('2018-11-04T00:15:00', 'hh:nn')"));
    if (habia) qputenv("TZ", antes);
    else qunsetenv("TZ");
    tzset();
    EXPECT_EQ(leidas, QStringList{QStringLiteral("04/11/2018 00:30:00|20190216233000|1|00:15")});
}

// Null, empty text, numbers and texts that are no date, through the SQL functions.
TEST_F(FechasJetBase, ValoresQueNoSonFechas) {
    EXPECT_EQ(filas_sql(QStringLiteral("SELECT jet_format(NULL, 'yyyy') IS NULL, jet_format('', 'yyyymmdd'), jet_format(' ', 'dd'), "
                                       "jet_format(20250305, 'yyyy'), jet_format('31/02/2025', 'yyyymmdd'), "
                                       "jet_datediff('d', NULL, '01/01/2025') IS NULL")),
              QStringList{QStringLiteral("1|| |20250305|31/02/2025|1")});
    // The pattern's own text is copied, "mm" after an hour is minutes, and a year of fewer digits as it is.
    EXPECT_EQ(filas_sql(QStringLiteral("SELECT jet_format('05/03/2025 10:20:30', 'Día dd, hh:mm, mmm, y-yy'), "
                                       "jet_format('0007-01-02', 'yyyy/yy')")),
              QStringList{QStringLiteral("Día 05, 10:20, mmm, y-25|7/07")});
    for (const char* fallida : {"SELECT jet_datediff('d', '', '01/01/2025')", "SELECT jet_datediff('d', '31/02/2025', '01/01/2025')"}) {
        SCOPED_TRACE(fallida);
        EXPECT_THROW(filas_sql(QString::fromUtf8(fallida)), DB_Functions::ErrorBaseDatos);
    }
}

// The key an index holds and the day the functions read agree on every text of the stored
// form, including days and hours that do not exist; any other form has no key.
TEST_F(FechasJetBase, LaClaveDelIndiceEsElDiaLeido) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TABLE textos_fecha (t TEXT COLLATE NOCASE)"), kClientesFechas));
    QStringList valores;
    for (const char* anio : {"0999", "1000", "2024", "2025", "2999", "3000"})
        for (int mes = 0; mes <= 13; ++mes)
            for (int dia = 0; dia <= 32; ++dia)
                for (const char* hora : {"00:00:00", "23:59:59", "24:00:00"})
                    valores << QStringLiteral("('%1/%2/%3 %4')")
                                   .arg(dia, 2, 10, QLatin1Char('0'))
                                   .arg(mes, 2, 10, QLatin1Char('0'))
                                   .arg(QLatin1String(anio), QLatin1String(hora));
    for (const char* otra : {"5/03/2025 10:00:00", "05/03/2025", " 05/03/2025 10:00:00", "2025-03-05 10:00:00", "05/03/2025 10:00:00 ", ""})
        valores << QStringLiteral("('%1')").arg(QLatin1String(otra));
    valores << QStringLiteral("(NULL)");
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO textos_fecha VALUES ") + valores.join(QLatin1Char(',')), kClientesFechas));
    const QStringList claves = filas_sql(QStringLiteral("SELECT t, ") + Funciones_Jet::clave_dia_sql(QStringLiteral("t")) +
                                         QStringLiteral(" FROM textos_fecha WHERE t IS NOT NULL"));
    ASSERT_EQ(claves.size(), valores.size() - 1);
    int conClave = 0;
    for (const QString& fila : claves) {
        const QString texto = fila.section(QLatin1Char('|'), 0, 0), clave = fila.section(QLatin1Char('|'), 1);
        SCOPED_TRACE(texto.toStdString());
        if (clave == QLatin1String("<null>")) {
            // Only a text that is no day of the stored form, or one past the years the key holds, lacks one.
            const std::optional<qint64> leida = Funciones_Jet::clave_dia(texto);
            const bool formaGuardada = texto.size() == 19 && texto.at(2) == QLatin1Char('/') && texto.at(5) == QLatin1Char('/');
            EXPECT_TRUE(!leida || !formaGuardada || *leida >= 30000000);
            continue;
        }
        ++conClave;
        EXPECT_EQ(std::optional<qint64>(clave.toLongLong()), Funciones_Jet::clave_dia(texto));
    }
    // Every day of the years 1000, 2024, 2025 and 2999 at the two real hours.
    EXPECT_EQ(conClave, (365 + 366 + 365 + 365) * 2);
}

// Reports of a period over sales whose dates come in every form: the same rows with and
// without the index, the index used where it exists, and a date that is none still refused.
TEST_F(FechasJetBase, UnPeriodoDaLasMismasFilasConYSinIndice) {
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("CREATE TABLE ventas_periodo (ID INTEGER PRIMARY KEY, fecha TEXT COLLATE NOCASE, forma TEXT)"), kClientesFechas));
    ASSERT_TRUE(DB_Functions::ejecutar_sql(
        QStringLiteral("INSERT INTO ventas_periodo (ID, fecha, forma) VALUES "
                       "(1, '28/02/2025 23:59:59', 'Efectivo'), (2, '01/03/2025 00:00:00', 'Efectivo'), (3, '15/03/2025 12:00:00', 'Tarjeta'), "
                       "(4, '31/03/2025 23:59:59', 'Efectivo'), (5, '01/04/2025 00:00:00', 'Efectivo'), (6, '5/3/2025 10:00:00', 'Efectivo'), "
                       "(7, '2025-03-20', 'Efectivo'), (8, ' 10/03/2025 10:00:00 ', 'Efectivo'), (9, NULL, 'Efectivo'), "
                       "(10, '2025-02-10 08:00:00', 'Efectivo'), (11, '01/03/2024 10:00:00', 'Efectivo')"),
        kClientesFechas));
    const QList<Traduccion_Jet::Marcador> marcas = {{QStringLiteral("#CLIENTE#"), QStringLiteral("Efectivo")},
                                                    {QStringLiteral("#FECHA_INICIO#"), QStringLiteral("01/03/2025")},
                                                    {QStringLiteral("#FECHA_FIN#"), QStringLiteral("31/03/2025")}};
    struct CasoPeriodo {
        const char* jet;
        QStringList esperado;
        bool por_indice;  // a period closed on both sides, its comparisons joined by AND
    };
    const CasoPeriodo casos[] = {
        {"SELECT ID FROM ventas_periodo WHERE forma = '#CLIENTE#' AND DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 "
         "AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 ORDER BY ID",
         {"2", "4", "6", "7", "8"},
         true},
        {"SELECT ID FROM ventas_periodo WHERE Format(fecha, \"yyyymmdd\") BETWEEN Format('#FECHA_INICIO#', \"yyyymmdd\") "
         "AND Format('#FECHA_FIN#', \"yyyymmdd\") ORDER BY ID",
         {"2", "3", "4", "6", "7", "8"},
         true},
        {"SELECT ID FROM ventas_periodo WHERE NOT DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 ORDER BY ID", {"1", "10", "11"}, false},
        // Outside the period: a date without a day key (10) as well as those with one.
        {"SELECT ID FROM ventas_periodo WHERE NOT Format(fecha, 'yyyymmdd') BETWEEN Format('#FECHA_INICIO#', 'yyyymmdd') "
         "AND Format('#FECHA_FIN#', 'yyyymmdd') ORDER BY ID",
         {"1", "5", "10", "11"},
         false},
        {"SELECT ID FROM ventas_periodo WHERE ID = 9 OR (DateDiff('d', fecha, #3/1/2025#) >= 0 AND forma = '#CLIENTE#') ORDER BY ID",
         {"1", "2", "9", "10", "11"},
         false},
        // A bound that is no date: Format compares texts, and every dated row is after "".
        {"SELECT ID FROM ventas_periodo WHERE Format(fecha, 'yyyymmdd') BETWEEN Format('', 'yyyymmdd') AND Format('#FECHA_FIN#', "
         "'yyyymmdd') ORDER BY ID",
         {"1", "2", "3", "4", "6", "7", "8", "10", "11"},
         false},
    };
    const auto correr = [&](bool conIndice) {
        for (const CasoPeriodo& c : casos) {
            SCOPED_TRACE(std::string(c.jet) + (conIndice ? " con índice" : " sin índice"));
            const Traduccion_Jet::Sentencia s = Traduccion_Jet::traducir(QString::fromUtf8(c.jet), marcas);
            EXPECT_EQ(filas_de(s), c.esperado) << s.sql.toStdString();
            if (!conIndice || !c.por_indice) continue;
            const QString plan = filas_de({QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.parametros}).join(QLatin1Char('\n'));
            EXPECT_TRUE(plan.contains(QLatin1String("idx_ventas_periodo_dia"))) << plan.toStdString();
        }
    };
    correr(false);
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE INDEX idx_ventas_periodo_dia ON ventas_periodo ") +
                                               Funciones_Jet::clave_dia_sql(QStringLiteral("fecha")),
                                           kClientesFechas));
    correr(true);
    // A stored date that is none fails a DateDiff, in the period or out of it.
    for (const char* fecha : {"31/02/2025 10:00:00", "31/04/2024 10:00:00"}) {
        SCOPED_TRACE(fecha);
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE ventas_periodo SET fecha = ? WHERE ID = 10"), kClientesFechas,
                                               {QString::fromUtf8(fecha)}));
        EXPECT_THROW(filas_de(Traduccion_Jet::traducir(QString::fromUtf8(casos[0].jet), marcas)), DB_Functions::ErrorBaseDatos);
    }
}

// Where the regional date reads the month first the key does not hold that reading: the
// statement is left as written.
TEST_F(FechasJetBase, ConElMesPrimeroNoSeAcota) {
    Regional::Formatos mesPrimero = Regional::es_AR();
    mesPrimero.fecha_corta = QStringLiteral("MM/dd/yyyy");
    const QString jet =
        QStringLiteral("SELECT 1 FROM (SELECT '03/05/2025 10:00:00' AS dia) WHERE DateDiff('d', '#FECHA_INICIO#', dia) >= 0");
    const QList<Traduccion_Jet::Marcador> marcas = {{QStringLiteral("#FECHA_INICIO#"), QStringLiteral("04/01/2025")}};
    const QString clave = Funciones_Jet::clave_dia_sql(QStringLiteral("dia"));
    EXPECT_TRUE(Traduccion_Jet::traducir(jet, marcas).sql.contains(clave + QStringLiteral(" >= 20250104")));
    EXPECT_EQ(filas_de(Traduccion_Jet::traducir(jet, marcas)), QStringList{QStringLiteral("1")});
    Regional::fijar(mesPrimero);
    EXPECT_FALSE(Traduccion_Jet::traducir(jet, marcas).sql.contains(clave));
    EXPECT_EQ(filas_de(Traduccion_Jet::traducir(jet, marcas)), QStringList());
    EXPECT_EQ(filas_sql(QStringLiteral("SELECT jet_format('03/05/2025', 'yyyymmdd')")), QStringList{QStringLiteral("20250305")});
}

}  // namespace
