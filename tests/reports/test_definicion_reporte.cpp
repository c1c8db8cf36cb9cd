// Report definitions without windows: the demo definitions run, filter kinds, default dates,
// placeholder values, totals lists and the chart's two texts.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <sqlite3.h>

#include "core/comparacion_texto.h"
#include "core/db_functions.h"
#include "core/dias_de_ventas.h"
#include "core/funciones_jet.h"
#include "core/sentencia_sqlite.h"
#include "core/traduccion_jet.h"
#include "reports/definicion_reporte.h"
#include "support/bases_demo.h"
#include "support/ventas_guardadas_prueba.h"

using namespace Reportes;

namespace {

TEST(DefinicionReporte, LasDefinicionesDeDemostracionCorrenEnSuBase) {
    BasesDemo bases;
    const DB_Functions::Filas nombres =
        DB_Functions::obtener_filas(QStringLiteral("SELECT report_nombre, rowid FROM xls_reportes"), DB_Functions::kSelectorListas);
    ASSERT_TRUE(nombres.es_tabla());
    QSet<Filtro> filtros;
    QSet<QString> tipos, bases_usadas;
    const auto marcas = marcadores(QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("TODOS"));
    for (int f = 0; f < nombres.cantidad_filas(); ++f) {
        const QString n = nombres.valor(0, f).toString();
        SCOPED_TRACE(n.toStdString());
        const ClaveReporte clave = nombres.valor(1, f).toLongLong();
        const QString filtro = campo_reporte(QStringLiteral("report_filtro"), clave);
        const QString base = campo_reporte(QStringLiteral("report_db"), clave);
        filtros << tipo_filtro(filtro);
        tipos << campo_reporte(QStringLiteral("report_tipo_grafico"), clave);
        bases_usadas << (DB_Functions::es_selector_listas(base) ? QStringLiteral("listas") : QStringLiteral("clientes"));
        QStringList sentencias = {campo_reporte(QStringLiteral("report_query_grafico"), clave),
                                  campo_reporte(QStringLiteral("report_tabla_query"), clave)};
        if (tipo_filtro(filtro) == Filtro::Custom) sentencias << sentencia_custom(filtro);
        for (const QString& jet : sentencias) {
            try {
                DB_Functions::Conexion conexion;
                DB_Functions::Consulta consulta;
                Traduccion_Jet::abrir_solo_lectura(conexion, consulta, base, Traduccion_Jet::traducir(jet, marcas));
                EXPECT_TRUE(consulta.abierta());
            } catch (const ErrorBrisolvek& e) {
                ADD_FAILURE() << jet.toStdString() << ": " << e.descripcion().toStdString();
            }
        }
    }
    EXPECT_EQ(filtros.size(), 7);
    EXPECT_EQ(tipos, (QSet<QString>{QStringLiteral("torta"), QStringLiteral("barras_horizontal"), QStringLiteral("barras_vertical")}));
    EXPECT_EQ(bases_usadas.size(), 2);
}

TEST(DefinicionReporte, TiposDeFiltroConSuMayuscula) {
    const std::pair<const char*, Filtro> casos[] = {
        {"nada", Filtro::Nada},           {"Nada", Filtro::Proveedor},        {"dia", Filtro::Dia},
        {"mes", Filtro::Mes},             {"ano", Filtro::Ano},               {"Cliente_mes", Filtro::ClienteMes},
        {"cliente_mes", Filtro::Proveedor}, {"custom SELECT 1", Filtro::Custom}, {"CuStOm", Filtro::Custom},
        {"", Filtro::Proveedor},          {"proveedor", Filtro::Proveedor},
    };
    for (const auto& [texto, tipo] : casos) EXPECT_EQ(tipo_filtro(QString::fromUtf8(texto)), tipo) << texto;
    // Whatever stands between CUSTOM and the first SELECT is dropped.
    EXPECT_EQ(sentencia_custom(QStringLiteral("CUSTOM elija: select a FROM b WHERE c = 'SELECT'")),
              QStringLiteral("select a FROM b WHERE c = 'SELECT'"));
    EXPECT_EQ(sentencia_custom(QStringLiteral("CUSTOM sin sentencia")), QString());
}

TEST(DefinicionReporte, FechasPropuestasPorPasoDeCalendario) {
    EXPECT_EQ(inicio_por_filtro(Filtro::Mes, QDate(2025, 3, 31)), QDate(2025, 2, 28));
    EXPECT_EQ(inicio_por_filtro(Filtro::Mes, QDate(2024, 3, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(inicio_por_filtro(Filtro::Ano, QDate(2024, 2, 29)), QDate(2023, 2, 28));
    EXPECT_EQ(inicio_por_filtro(Filtro::Dia, QDate(2025, 3, 1)), QDate(2025, 2, 28));
    EXPECT_EQ(inicio_por_filtro(Filtro::ClienteMes, QDate(2025, 1, 1)), QDate(2024, 12, 31));
}

TEST(DefinicionReporte, ValoresDeLosMarcadores) {
    for (const char* todos : {"TODOS", "todos", "Todos"}) {
        const auto m = marcadores(QDate(2025, 3, 5), QDate(2025, 12, 31), QString::fromUtf8(todos));
        ASSERT_EQ(m.size(), 3);
        EXPECT_EQ(m[0].nombre, QStringLiteral("#FECHA_INICIO#"));
        EXPECT_EQ(m[0].valor, QStringLiteral("05/03/2025"));
        EXPECT_EQ(m[1].valor, QStringLiteral("31/12/2025"));
        EXPECT_EQ(m[2].nombre, QStringLiteral("#CLIENTE#"));
        EXPECT_EQ(m[2].valor, QString());
    }
    EXPECT_EQ(marcadores(QDate(), QDate(), QStringLiteral("O'Brien"))[2].valor, QStringLiteral("O'Brien"));
    EXPECT_EQ(marcadores(QDate(), QDate(), QStringLiteral("Seleccione un cliente"))[2].valor, QStringLiteral("Seleccione un cliente"));
}

TEST(DefinicionReporte, ColumnasConTotal) {
    struct Caso {
        const char* totales;
        const char* campo;
        bool total;
    };
    const Caso casos[] = {
        {";Total;Iva;", "TOTAL", true},  {";Total;Iva;", "iva", true},       {"Total;Iva;", "Total", false},
        {";Total;Iva", "Iva", false},    {";Total;", "SubTotal", false},     {";Total;", "Total2", false},
        {"", "Total", false},            {";Sub Total;", "Sub Total", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(es_columna_total(QString::fromUtf8(c.totales), QString::fromUtf8(c.campo)), c.total) << c.totales << " " << c.campo;
}

// What a person reads of a result: money with two decimals, whole numbers and texts as they are.
TEST(DefinicionReporte, TextoDeUnValor) {
    EXPECT_EQ(texto_reporte(QVariant(18728.4)), QStringLiteral("18728,40"));
    EXPECT_EQ(texto_reporte(QVariant(-200.255)), QStringLiteral("-200,26"));
    EXPECT_EQ(texto_reporte(QVariant(1000.0)), QStringLiteral("1000,00"));
    EXPECT_EQ(texto_reporte(QVariant(qlonglong(500))), QStringLiteral("500"));
    EXPECT_EQ(texto_reporte(QVariant(QStringLiteral("B-1-1"))), QStringLiteral("B-1-1"));
    EXPECT_EQ(texto_reporte(QVariant()), QString());
    EXPECT_FALSE(es_dinero(QVariant(qlonglong(500))));
    // A sum that no double holds comes as its exact text: money; a number-like supplier text
    // (a code of digits, a figure a double holds, another form) stays as written.
    EXPECT_EQ(texto_reporte(QVariant(QStringLiteral("100999999999998.995"))), QStringLiteral("100999999999999,00"));
    EXPECT_TRUE(es_dinero(QVariant(QStringLiteral("-100999999999998.99"))));
    for (const char* texto : {"7790001234567890123", "1.5", "00123", "100999999999998,99", "12345678901234567.10"}) {
        EXPECT_EQ(texto_reporte(QVariant(QString::fromLatin1(texto))), QString::fromLatin1(texto));
        EXPECT_FALSE(es_dinero(QVariant(QString::fromLatin1(texto))));
    }
}

// One label and value pair per row: a "*" in a label (the lists' article names) moves no
// value to another label, and nothing is dropped.
TEST(DefinicionReporte, DatosDelGrafico) {
    BasesDemo bases;
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("CREATE TABLE g (orden INTEGER, etiqueta TEXT, valor)"), QStringLiteral("clientes")));
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("INSERT INTO g VALUES (1, 'TORNILLO 8*40 MM', 1.5), (2, NULL, 20), "
                                                          "(3, 'CLAVO 2 PULG', 12), (4, 'ARANDELA', 3), (5, '*', '2,5'), (6, 'x', 'abc')"),
                                           QStringLiteral("clientes")));
    const auto pares = [](const DatosGrafico& datos) {
        QStringList t;
        for (const DatoGrafico& d : datos) t << d.etiqueta + QLatin1Char('|') + QString::number(d.valor) + QLatin1Char('|') + d.texto;
        return t;
    };
    const QString interno = QStringLiteral("Interno");
    EXPECT_EQ(pares(recuperar_datos_grafico(Traduccion_Jet::traducir(QStringLiteral("SELECT etiqueta, valor FROM g ORDER BY orden")), interno)),
              (QStringList{"TORNILLO 8*40 MM|1.5|1,50", "|20|20", "CLAVO 2 PULG|12|12", "ARANDELA|3|3", "*|2.5|2,5", "x|0|abc"}));
    // Counts: none.
    EXPECT_EQ(pares(recuperar_datos_grafico(
                  Traduccion_Jet::traducir(QStringLiteral("SELECT etiqueta, COUNT(*) FROM g WHERE orden < 3 GROUP BY etiqueta")), interno)),
              (QStringList{"|1|1", "TORNILLO 8*40 MM|1|1"}));
    EXPECT_TRUE(recuperar_datos_grafico(Traduccion_Jet::traducir(QStringLiteral("SELECT etiqueta, valor FROM g WHERE orden > 9")), interno).isEmpty());
    EXPECT_TRUE(recuperar_datos_grafico(Traduccion_Jet::Sentencia{}, interno).isEmpty());
    // The shared connection is left closed.
    EXPECT_FALSE(DB_Functions::conexion_compartida().abierta());
}

// The rows of a translated statement on `base`, each value as a person reads it.
QStringList filas_de(const Traduccion_Jet::Sentencia& sentencia, const QString& base) {
    QStringList filas;
    DB_Functions::Conexion conexion;
    const std::unique_ptr<DB_Functions::SentenciaSqlite> s = Traduccion_Jet::leer_solo_lectura(conexion, base, sentencia);
    while (s->fila()) {
        QStringList celdas;
        for (int c = 0; c < sqlite3_column_count(s->s()); ++c) celdas << texto_reporte(DB_Functions::valor_columna(s->s(), c));
        filas << celdas.join(u'|');
    }
    return filas;
}

// "Ventas por día" shows the same rows whether its period is read through the index of the
// sales by day or in one pass over the sales: sales at the last second of a day, a month and
// a year and at the first of the next, a leap day, dates the day key does not read (ISO, one
// digit, no date at all), a credit note and a cart, over a long period and short ones.
TEST(DefinicionReporte, VentasPorDiaIgualesPorElIndiceYEnUnaPasada) {
    BasesDemo bases;
    struct Venta {
        const char* fecha;
        const char* tipo;
        double total;
    };
    const Venta ventas[] = {
        {"31/12/2024 23:59:59", "Factura", 1},     {"01/01/2025 00:00:00", "Factura", 2},         {"31/01/2025 23:59:00", "Factura", 4},
        {"2025-01-31 10:00:00", "Factura", 8},     {"01/02/2025 00:00:00", "Factura a emitir", 16}, {"1/2/2025 9:05", "Factura", 32},
        {"28/02/2025 23:59:59", "Factura", 64},    {"01/03/2025 00:00:00", "Factura", 128},       {"15/03/2025 10:00:00", "Nota de Crédito", -3},
        {"15/03/2025 11:00:00", "Carrito", 4096},  {"31/03/2025 23:59:59", "Factura", 256},       {"01/04/2025 00:00:00", "Factura", 512},
        {"29/02/2024 12:00:00", "Factura", 1024},  {"sin fecha", "Factura", 2048},
    };
    qint64 ticket = 0;
    for (const Venta& v : ventas) {
        VentasGuardadasPrueba::Cabecera c;
        c.fecha = QString::fromUtf8(v.fecha);
        c.tipo = QString::fromUtf8(v.tipo);
        c.Total = v.total;
        c.nro_ticket = ++ticket;
        c.nro_referencia = QStringLiteral("R") + QString::number(ticket);
        VentasGuardadasPrueba::guardar(c);
    }
    const ClaveReporte clave =
        DB_Functions::obtener_valor(QStringLiteral("SELECT rowid FROM xls_reportes WHERE report_nombre = 'Ventas por día'"), DB_Functions::kSelectorListas)
            .toLongLong();
    const QString base = campo_reporte(QStringLiteral("report_db"), clave);
    const QStringList sentencias = {campo_reporte(QStringLiteral("report_query_grafico"), clave),
                                    campo_reporte(QStringLiteral("report_tabla_query"), clave)};
    const QString diaClave = Funciones_Jet::clave_dia_sql(QStringLiteral("fecha"));
    const auto leer = [&](const QDate& inicio, const QDate& fin) {
        QList<QStringList> porIndice, enUnaPasada, delReporte;
        for (const QString& jet : sentencias) {
            const auto marcas = marcadores(inicio, fin, QString());
            const Traduccion_Jet::Sentencia indice = Traduccion_Jet::traducir(jet, marcas, Traduccion_Jet::Periodos::PorClaveDelDia);
            const Traduccion_Jet::Sentencia pasada = Traduccion_Jet::traducir(jet, marcas, Traduccion_Jet::Periodos::EnUnaPasada);
            EXPECT_TRUE(indice.sql.contains(diaClave));
            EXPECT_FALSE(pasada.sql.contains(diaClave));
            porIndice << filas_de(indice, base);
            enUnaPasada << filas_de(pasada, base);
            delReporte << filas_de(traducir_reporte(jet, base, inicio, fin, QString()), base);
        }
        EXPECT_EQ(porIndice, enUnaPasada);
        EXPECT_EQ(delReporte, enUnaPasada);
        return enUnaPasada;
    };
    // The first quarter of 2025 by day, in the days' order; the chart's days and the table's sales.
    const QList<QStringList> trimestre = leer(QDate(2025, 1, 1), QDate(2025, 3, 31));
    EXPECT_EQ(trimestre.at(0), (QStringList{"01/01|2,00", "31/01|12,00", "01/02|48,00", "28/02|64,00", "01/03|128,00", "15/03|-3,00",
                                            "31/03|256,00"}));
    EXPECT_EQ(trimestre.at(1).size(), 9);
    // A year's change and a single day.
    EXPECT_EQ(leer(QDate(2024, 12, 31), QDate(2025, 1, 1)).at(0), (QStringList{"31/12|1,00", "01/01|2,00"}));
    EXPECT_EQ(leer(QDate(2025, 1, 31), QDate(2025, 1, 31)).at(0), QStringList{"31/01|12,00"});
    // Every sale with a date; the leap day first.
    const QList<QStringList> todo = leer(QDate(2024, 1, 1), QDate(2025, 12, 31));
    EXPECT_EQ(todo.at(0).first(), QStringLiteral("29/02|1024,00"));
    EXPECT_EQ(todo.at(1).size(), 12);
    // The report takes the index for a short period and one pass for a long one.
    EXPECT_TRUE(Dias_De_Ventas::pocas_entre(QDate(2025, 1, 31), QDate(2025, 1, 31)));
    EXPECT_FALSE(Dias_De_Ventas::pocas_entre(QDate(2024, 1, 1), QDate(2025, 12, 31)));
}

// Statements straight on the lists file of the test, under the program's order of texts (the
// file's indexes are kept in it).
void en_listas_cambios(const QString& ruta, const QStringList& sentencias) {
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_TRUE(Comparacion_Texto::registrar(base));
    for (const QString& s : sentencias)
        EXPECT_EQ(sqlite3_exec(base, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
    sqlite3_close_v2(base);
}

// The engine's plan for a report statement, its steps joined.
QString plan_cambios(const QString& ruta, const QString& sql) {
    sqlite3* base = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base, SQLITE_OPEN_READONLY, nullptr);
    Comparacion_Texto::registrar(base);
    Funciones_Jet::registrar(base);
    sqlite3_stmt* s = nullptr;
    QString plan;
    if (sqlite3_prepare_v2(base, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + u';';
    sqlite3_finalize(s);
    sqlite3_close_v2(base);
    return plan;
}

// "Cambios de precio" reads its chart through the lists' index of price rises and its table
// in its own order, and shows the same rows as without the index for supplier names that
// hold the pattern's own characters, accents and ñ in either case, and for "TODOS".
TEST(DefinicionReporte, CambiosDePrecioIgualesConElIndiceDeAumentos) {
    BasesDemo bases;
    const QString listas = bases.archivo(QStringLiteral("Brisolvek.zvqadb"));
    const ClaveReporte reporte =
        DB_Functions::obtener_valor(QStringLiteral("SELECT rowid FROM xls_reportes WHERE report_nombre = 'Cambios de precio'"), DB_Functions::kSelectorListas)
            .toLongLong();
    // Rises larger than the demo's, every one different; a new article (no earlier price)
    // with the largest of all, which the report leaves out.
    en_listas_cambios(listas, {QStringLiteral(
        "INSERT INTO xls_Novedades (Proveedor, Codigo, alta, cambioprecio, PrecioLisAnt, PrecioLisNva) VALUES "
        "('100% Hierro', 'H-1', '', 'x', 10, 100010), ('Hierro_Sur', 'H-2', '', 'x', 10, 100020), "
        "('HierroXSur', 'H-3', '', 'x', 10, 100030), ('Ñandú Álvarez', 'N-1', '', 'x', 10, 100040), "
        "('ñandú álvarez', 'N-2', '', 'x', 10, 100050), ('Nandu Alvarez', 'N-3', '', 'x', 10, 100060), "
        "('', 'V-1', '', 'x', 10, 100070), ('Hierro_Sur', 'H-4', '', 'X', 10, 100080), "
        "('Hierro_Sur', 'A-1', 'x', '', 0, 900000)")});

    const auto marcas = [](const QString& valor) { return marcadores(QDate(2025, 3, 1), QDate(2025, 3, 31), valor); };
    const QString grafico = campo_reporte(QStringLiteral("report_query_grafico"), reporte);
    const QString tabla = campo_reporte(QStringLiteral("report_tabla_query"), reporte);
    const QString base = campo_reporte(QStringLiteral("report_db"), reporte);
    const auto leer = [&](const QString& valor) {
        QStringList filas;
        for (const DatoGrafico& d : recuperar_datos_grafico(Traduccion_Jet::traducir(grafico, marcas(valor)), base))
            filas << d.etiqueta + u'=' + d.texto;
        DB_Functions::Conexion conexion;
        DB_Functions::Consulta consulta;
        Traduccion_Jet::abrir_solo_lectura(conexion, consulta, base, Traduccion_Jet::traducir(tabla, marcas(valor)));
        for (; !consulta.eof(); consulta.mover_siguiente()) {
            QStringList celdas;
            for (int i = 0; i < consulta.cantidad_campos(); ++i) celdas << texto_reporte(consulta.valor(i));
            filas << celdas.join(u'|');
        }
        return filas;
    };
    const QStringList valores = {QStringLiteral("TODOS"), QStringLiteral("todos"), QString(),          QStringLiteral("%"),
                                 QStringLiteral("_"),     QStringLiteral("Hierro_"), QStringLiteral("ÑANDÚ"), QStringLiteral("álvarez"),
                                 QStringLiteral("'"),     QStringLiteral("[!a]")};
    QList<QStringList> conIndice;
    for (const QString& v : valores) conIndice << leer(v);

    EXPECT_TRUE(plan_cambios(listas, Traduccion_Jet::traducir(grafico, marcas(QString())).sql).contains(QLatin1String("idx_novedades_aumento")));
    EXPECT_FALSE(plan_cambios(listas, Traduccion_Jet::traducir(tabla, marcas(QString())).sql).contains(QLatin1String("idx_novedades_aumento")));
    // The chart's top: the new article left out, "X" taken for "x", ñ and accents in either case.
    EXPECT_EQ(conIndice.at(0).mid(0, 3), (QStringList{QStringLiteral("H-4=100070,00"), QStringLiteral("V-1=100060,00"), QStringLiteral("N-3=100050,00")}));
    EXPECT_EQ(conIndice.at(6).mid(0, 2), (QStringList{QStringLiteral("N-2=100040,00"), QStringLiteral("N-1=100030,00")}));

    en_listas_cambios(listas, {QStringLiteral("DROP INDEX idx_novedades_aumento")});
    DB_Functions::cerrar_conexiones_del_hilo();
    for (int i = 0; i < valores.size(); ++i) EXPECT_EQ(leer(valores.at(i)), conIndice.at(i)) << valores.at(i).toStdString();
}

}  // namespace
