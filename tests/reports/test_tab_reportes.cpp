// The "Reportes" tab offscreen on the demo databases with definitions written by each test:
// the chooser, the filter panel by kind, one drawing per choice, the date check, the table
// with its totals, failures that leave the tab usable, printing and saving the chart.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLegend>
#include <QLegendMarker>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimer>

#include "carts/frmcomentarioreport.h"
#include "core/db_functions.h"
#include "core/esquema_clientes.h"
#include "core/funciones_jet.h"
#include "core/indicadores.h"
#include "core/numeros.h"
#include "grid/listgrid.h"
#include "platform/chartkit.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"
#include "support/bases_demo.h"
#include "support/dialogos_guion.h"
#include "support/grafico_prueba.h"
#include "support/ventas_guardadas_prueba.h"

namespace {

// One row of xls_reportes as the tests need it. It is filled by position, so a change in the order
// of the fields silently shifts the values in the braces below.
struct Definicion {
    QString nombre, filtro, grafico, db, tipo, totales, tabla;
};

// A report over the lists: suppliers and their article counts.
Definicion por_proveedor(const QString& nombre, const QString& filtro) {
    // The chart counts articles per supplier; in the table query #CLIENTE# gives way to the value
    // of the filter combo. The totals list names its columns between semicolons, and "cantidad"
    // matches the heading "Cantidad" regardless of case.
    return {nombre,
            filtro,
            QStringLiteral("SELECT Proveedor, COUNT(*) FROM xls_listas GROUP BY Proveedor"),
            QStringLiteral("external"),
            QStringLiteral("barras_horizontal"),
            QStringLiteral(";cantidad;"),
            QStringLiteral("SELECT Proveedor, COUNT(*) AS Cantidad FROM xls_listas WHERE Proveedor LIKE '%#CLIENTE#%' GROUP BY Proveedor")};
}

// Fixture for the reports tab. A test calls definir() and then abrir(), because the chooser is
// filled while the window loads; after that elegir() and elegir_valor() act as the user, and the
// log helpers count what the tab wrote since it was opened.
class TabReportesPrueba : public ::testing::Test {
protected:
    // Today is fixed at 31 March 2025, since the filter's default dates are counted from it. The
    // last day of a long month also tests the step back to February.
    void SetUp() override { Funciones_Jet::fijar_hoy([] { return QDate(2025, 3, 31); }); }
    // The window goes first, while its hooks and the fixed date are still in place. Both of those
    // are shared by the process and would otherwise leak into the next test.
    void TearDown() override {
        ventana.reset();
        frmMain::enganches() = {};
        Funciones_Jet::fijar_hoy(nullptr);
    }

    void definir(const QList<Definicion>& definiciones) {
        // The lists database takes writes only while such a permission object exists, so it has to
        // outlive both statements below.
        DB_Functions::PermisoEscrituraListas permiso;
        // Clears the definitions that come with the demo lists, so the chooser shows exactly what
        // the test defined. A test that wants the shipped reports does not call definir().
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DELETE FROM xls_reportes"), DB_Functions::kSelectorListas));
        for (const Definicion& d : definiciones)
            ASSERT_TRUE(DB_Functions::ejecutar_sql(
                QStringLiteral("INSERT INTO xls_reportes (report_nombre, report_descripcion, report_filtro, report_query_grafico, "
                               "report_db, report_grafico_titulo, report_tipo_grafico, report_totales, report_tabla_query) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                DB_Functions::kSelectorListas,
                {d.nombre, QStringLiteral("Descripción de ") + d.nombre, d.filtro, d.grafico, d.db, QStringLiteral("Título"), d.tipo,
                 d.totales, d.tabla}));
    }

    // Opens the window with a single hook, the one that fills the report chooser. A test that
    // needs another hook has to set it after this call, because the hooks are emptied here.
    TabReportes& abrir() {
        frmMain::enganches() = {};
        frmMain::enganches().cargar_combo_reportes = [](frmMain& v) { TabReportes::cargar_combo_reportes(v); };
        ventana = std::make_unique<frmMain>();
        ventana->cargar();
        // Remembers how long the log is once the window has loaded, so that start-up lines do not
        // enter the counts.
        desde_ = lineas_log().size();
        return *TabReportes::de(*ventana);
    }

    // Chooses by the text shown. Qt signals a change of index only when the index really changes,
    // so choosing the current report again draws nothing.
    void elegir(TabReportes& tab, const QString& nombre) {
        const int i = tab.Combo_reportes()->findText(nombre);
        ASSERT_GE(i, 0) << nombre.toStdString();
        tab.Combo_reportes()->setCurrentIndex(i);
    }
    // A value chosen by the user in the filter combo.
    void elegir_valor(TabReportes& tab, const QString& valor) {
        QComboBox* c = tab.Combo_reportes_clientes();
        if (c->findText(valor) < 0) c->addItem(valor);
        c->setCurrentIndex(c->findText(valor));
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the signal is sent by hand.
        Q_EMIT c->activated(c->currentIndex());
    }

    // Reads the log file anew at each call and drops empty pieces, such as the one after the last
    // line break.
    QStringList lineas_log() const {
        return QString::fromUtf8(bases.leer(QStringLiteral("Brisolvek.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList log_nuevo() const { return lineas_log().mid(desde_); }
    // Counts the new lines containing the text. A count of 1 shows that a step ran, and that it
    // did not run twice.
    int lineas_con(const QString& texto) const { return int(log_nuevo().filter(texto).size()); }

    BasesDemo bases;
    DialogosGuion dialogos;
    std::unique_ptr<frmMain> ventana;
    qsizetype desde_ = 0;
};

TEST_F(TabReportesPrueba, SinDefinicionesSoloElAviso) {
    definir({});
    TabReportes& tab = abrir();
    // Without definitions not even the built-in price-control reports are listed, just the prompt.
    ASSERT_EQ(tab.Combo_reportes()->count(), 1);
    EXPECT_EQ(tab.Combo_reportes()->currentText(), QStringLiteral("Seleccione un reporte"));
    // isHidden() asks whether the widget itself was hidden; isVisible() would be false in any case
    // while the window is not shown.
    EXPECT_TRUE(tab.Frame_filtro()->isHidden());
    EXPECT_TRUE(tab.RMChartX1()->vacio());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabReportesPrueba, ElegidorEnOrdenConLosIntegrados) {
    // "Zeta" is defined before "alfa". Neither the order of definition nor a comparison by letter
    // case, which puts capitals first, would give the expected list.
    definir({por_proveedor(QStringLiteral("Zeta"), QStringLiteral("nada")), por_proveedor(QStringLiteral("alfa"), QStringLiteral("nada"))});
    TabReportes& tab = abrir();
    QStringList nombres;
    for (int i = 0; i < tab.Combo_reportes()->count(); ++i) nombres << tab.Combo_reportes()->itemText(i);
    // The two built-in reports are sorted in among the defined ones instead of standing at either
    // end.
    EXPECT_EQ(nombres, (QStringList{"Seleccione un reporte", "alfa", "Control de Precios", "Control de Precios (Detalle)", "Zeta"}));
}

// Names as a maker's file may bring them, bytes that are no UTF-8: two that read as the same
// text, a cut sequence, an overlong form, beside a plain one. Each entry shows its name as the
// search decodes it and reads its own definition.
TEST_F(TabReportesPrueba, CadaNombreLeeSuDefinicionAunqueSusBytesNoSeanUtf8) {
    // The plain first value is a temporary name that is also part of the description. As 0xFF and
    // 0xFE both decode to the replacement character, the first two names look alike and only the
    // description tells which definition was read.
    const std::pair<QString, QByteArray> casos[] = {{QStringLiteral("uno"), QByteArray("Ventas \xFF")},
                                                     {QStringLiteral("dos"), QByteArray("Ventas \xFE")},
                                                     {QStringLiteral("tres"), QByteArray("Precio \xC3")},
                                                     {QStringLiteral("cuatro"), QByteArray("\xC0\xAF barra")},
                                                     {QStringLiteral("cinco"), QByteArray("Válido")}};
    QList<Definicion> definiciones;
    for (const auto& [clave, nombre] : casos) definiciones << por_proveedor(clave, QStringLiteral("nada"));
    definir(definiciones);
    {
        // A separate block, so that the write permission ends before the window opens.
        DB_Functions::PermisoEscrituraListas permiso;
        // A QString cannot carry bytes that are no UTF-8. They are bound as a QByteArray, and the
        // CAST stores them unchanged as text.
        for (const auto& [clave, nombre] : casos)
            ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE xls_reportes SET report_nombre = CAST(? AS TEXT) WHERE report_nombre = ?"),
                                                   DB_Functions::kSelectorListas, {nombre, clave}));
    }
    TabReportes& tab = abrir();
    QStringList esperados, vistos;
    for (const auto& [clave, nombre] : casos) esperados << QString::fromUtf8(nombre) + QStringLiteral(" | Descripción de ") + clave;
    // Goes by index, because two of the entries show the same text and findText would return the
    // first of them both times.
    for (int i = 0; i < tab.Combo_reportes()->count(); ++i) {
        const QString texto = tab.Combo_reportes()->itemText(i);
        // The prompt and the two built-in reports are not among the definitions under test.
        if (texto == QStringLiteral("Seleccione un reporte") || texto.startsWith(QStringLiteral("Control de Precios"))) continue;
        tab.Combo_reportes()->setCurrentIndex(i);
        vistos << texto + QStringLiteral(" | ") + tab.Label_rep_desc()->text();
        EXPECT_FALSE(tab.RMChartX1()->vacio()) << texto.toStdString();
        EXPECT_GT(tab.ListGrid_reportes()->Rows(), 0) << texto.toStdString();
    }
    // Both sides are sorted because the order between two names that look alike is of no interest
    // here.
    esperados.sort();
    vistos.sort();
    EXPECT_EQ(vistos.join(QLatin1Char('\n')).toStdString(), esperados.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabReportesPrueba, PanelDeFiltroSegunElTipo) {
    // The filter kind is compared by letter case: "Nada" is not the "nada" that hides the panel,
    // and falls to the supplier filter like an unknown word.
    definir({por_proveedor(QStringLiteral("Nada mayúscula"), QStringLiteral("Nada")),
             por_proveedor(QStringLiteral("Custom"), QStringLiteral("custom elija una: SELECT Forma_de_Pago FROM Brisolvek_FormasDePago")),
             por_proveedor(QStringLiteral("Día"), QStringLiteral("dia")), por_proveedor(QStringLiteral("Mes"), QStringLiteral("mes")),
             por_proveedor(QStringLiteral("Sin filtro"), QStringLiteral("nada"))});
    TabReportes& tab = abrir();
    struct Caso {
        QString reporte;
        bool panel;
        bool combo;
        QString primero;
        QDate inicio;
    };
    // Expected panel, combo, first entry and start date per report. The start is yesterday, 30
    // March, except for "mes": one month back from the 31st is cut to 28 February.
    const Caso casos[] = {
        {QStringLiteral("Nada mayúscula"), true, true, QStringLiteral("Seleccione un Proveedor"), QDate(2025, 3, 30)},
        {QStringLiteral("Custom"), true, true, QStringLiteral("Seleccione un valor"), QDate(2025, 3, 30)},
        {QStringLiteral("Día"), true, false, QString(), QDate(2025, 3, 30)},
        {QStringLiteral("Mes"), true, false, QString(), QDate(2025, 2, 28)},  // 31 March: the last day of February
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.reporte.toStdString());
        elegir(tab, c.reporte);
        // The description follows the choice, so a panel left over from the previous report would
        // not go unnoticed.
        EXPECT_EQ(tab.Label_rep_desc()->text(), QStringLiteral("Descripción de ") + c.reporte);
        EXPECT_EQ(!tab.Frame_filtro()->isHidden(), c.panel);
        EXPECT_EQ(!tab.Combo_reportes_clientes()->isHidden(), c.combo);
        if (c.combo) {
            EXPECT_EQ(tab.Combo_reportes_clientes()->itemText(0), c.primero);
            EXPECT_GT(tab.Combo_reportes_clientes()->count(), 1);
        }
        EXPECT_EQ(tab.DTPicker_start()->date(), c.inicio);
        EXPECT_EQ(tab.DTPicker_end()->date(), QDate(2025, 3, 31));
        EXPECT_FALSE(tab.RMChartX1()->vacio());
    }
    // The custom kind lists the values of its own statement (text before SELECT dropped).
    elegir(tab, QStringLiteral("Custom"));
    // The prompt plus one entry for each row of the statement written in the filter definition.
    // That statement runs on the clients database, although the report itself reads the lists.
    EXPECT_EQ(tab.Combo_reportes_clientes()->count(), 1 + DB_Functions::obtener_valor(
                                                               QStringLiteral("SELECT count(*) FROM Brisolvek_FormasDePago"),
                                                               QStringLiteral("clientes")).toInt());
    // Two lines for two choices of "Custom", one in the loop and one just above: the combo is
    // filled once per choice.
    EXPECT_EQ(lineas_con(QStringLiteral("Reportes - Se carga el tipo filtro CUSTOM")), 2);
    // "nada" hides the panel and keeps the dates.
    tab.DTPicker_start()->setDate(QDate(2025, 1, 10));
    elegir(tab, QStringLiteral("Sin filtro"));
    EXPECT_TRUE(tab.Frame_filtro()->isHidden());
    EXPECT_EQ(tab.DTPicker_start()->date(), QDate(2025, 1, 10));
    // Back to the prompt: panel hidden, chart and grid empty, description kept.
    elegir(tab, QStringLiteral("Seleccione un reporte"));
    EXPECT_TRUE(tab.RMChartX1()->vacio());
    // No columns at all, unlike a report that finds nothing, which keeps its headings.
    EXPECT_EQ(tab.ListGrid_reportes()->Cols(), 0);
    EXPECT_EQ(tab.Label_rep_desc()->text(), QStringLiteral("Descripción de Sin filtro"));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabReportesPrueba, UnDibujoPorEleccionYTablaConTotales) {
    definir({por_proveedor(QStringLiteral("Artículos"), QStringLiteral("proveedor"))});
    TabReportes& tab = abrir();
    elegir(tab, QStringLiteral("Artículos"));
    // Filling the filter combo and setting the dates raise signals of their own; a count of 1
    // proves that they do not add further drawings to the choice.
    EXPECT_EQ(lineas_con(QStringLiteral("Se genero el grafico para el reporte: Artículos")), 1);
    EXPECT_EQ(lineas_con(QStringLiteral("Se genero la tabla para el reporte: Artículos")), 1);
    // The first item "Seleccione un Proveedor" goes in like any value: no rows, the columns stay.
    ListGrid& g = *tab.ListGrid_reportes();
    ASSERT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(g.ColHeading(1), QStringLiteral("Cantidad"));
    // Type 0 is the text column and 1 the numeric one. "Cantidad" gets the totals caption because
    // the definition names it.
    EXPECT_EQ(g.ColType(0), 0);
    EXPECT_EQ(g.ColType(1), 1);
    EXPECT_EQ(g.TotalsLineCaption(1), QStringLiteral("Total: "));
    EXPECT_TRUE(g.TotalsLineShow());

    // Entry 0 is the prompt, so entry 1 is the first real supplier.
    const QString proveedor = tab.Combo_reportes_clientes()->itemText(1);
    elegir_valor(tab, proveedor);
    // The query compares with LIKE '%...%', so a single row also means that no other supplier's
    // name contains this one.
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.CellText(0, 0), proveedor);
    // TODOS in any case drops the value: every supplier.
    elegir_valor(tab, QStringLiteral("todos"));
    EXPECT_EQ(g.Rows(), tab.Combo_reportes_clientes()->count() - 2);
    // A value with a quote is only a value.
    elegir_valor(tab, QStringLiteral("O'Brien"));
    EXPECT_EQ(g.Rows(), 0);
    // The value travels as a bound parameter and not as part of the SQL text, so its quote cannot
    // end the literal.
    EXPECT_EQ(TabReportes::ultima_query_reporte().parametros, (DB_Functions::Parametros{QStringLiteral("O'Brien")}));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabReportesPrueba, FechasInvertidasNoRedibujan) {
    Definicion d = por_proveedor(QStringLiteral("Fechas"), QStringLiteral("dia"));
    // The table returns its two dates as text, so the grid shows which period was last drawn.
    d.tabla = QStringLiteral("SELECT '#FECHA_INICIO#' AS Desde, '#FECHA_FIN#' AS Hasta");
    definir({d});
    TabReportes& tab = abrir();
    elegir(tab, QStringLiteral("Fechas"));
    tab.DTPicker_start()->setDate(QDate(2025, 3, 1));  // the user changes a date: drawn again
    EXPECT_EQ(tab.ListGrid_reportes()->CellText(0, 0), QStringLiteral("01/03/2025"));
    // A copy of the statement of the last drawing, to compare after the rejected change.
    const Traduccion_Jet::Sentencia dibujada = TabReportes::ultima_query_reporte();
    // The end, 1 February, falls before the start, 1 March: a message appears and nothing is
    // drawn.
    tab.DTPicker_end()->setDate(QDate(2025, 2, 1));
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].titulo, QStringLiteral("Error en las fechas"));
    EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Exclamacion);
    // The picker already shows the new date while the grid still holds the period drawn before.
    EXPECT_EQ(tab.ListGrid_reportes()->CellText(0, 1), QStringLiteral("31/03/2025"));
    // The export still runs what was last drawn.
    EXPECT_EQ(TabReportes::ultima_query_reporte(), dibujada);
    // Equal dates pass.
    tab.DTPicker_end()->setDate(QDate(2025, 3, 1));
    // No second message: a period of a single day is valid.
    EXPECT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(tab.ListGrid_reportes()->CellText(0, 1), QStringLiteral("01/03/2025"));
}

TEST_F(TabReportesPrueba, UnaDefinicionQueFallaSeInformaYLaSolapaSigue) {
    const QString listas = QStringLiteral("SELECT count(*) FROM xls_listas");
    // Taken before the definitions that try to write run, and compared at the end to show that no
    // row was lost.
    const QString antes = DB_Functions::obtener_valor(listas, DB_Functions::kSelectorListas);
    Definicion desconocida = por_proveedor(QStringLiteral("Forma desconocida"), QStringLiteral("nada"));
    // The chart query of this one is valid and the table query is not, so the failure comes after
    // the chart's turn.
    desconocida.tabla = QStringLiteral("SELECT UCase(Proveedor) FROM xls_listas");
    Definicion sinTabla = por_proveedor(QStringLiteral("Sin tabla"), QStringLiteral("nada"));
    // Here the table query is the valid one and the chart query fails.
    sinTabla.grafico = QStringLiteral("SELECT a, b FROM tabla_inexistente");
    // The text of a custom filter has to contain a SELECT; without it there is no statement to
    // fill the combo from.
    Definicion custom = por_proveedor(QStringLiteral("Custom sin select"), QStringLiteral("CUSTOM elija un valor"));
    Definicion escritura = por_proveedor(QStringLiteral("Escribe"), QStringLiteral("nada"));
    // A report may only read: a DELETE as table query must be refused and not executed.
    escritura.tabla = QStringLiteral("DELETE FROM xls_listas");
    Definicion dos = por_proveedor(QStringLiteral("Dos sentencias"), QStringLiteral("nada"));
    // A valid SELECT followed by a second statement. Running just the first would hide the
    // problem, so the definition as a whole has to be refused.
    dos.grafico = QStringLiteral("SELECT Proveedor, 1 FROM xls_listas; DELETE FROM xls_listas");
    Definicion actualiza = por_proveedor(QStringLiteral("Actualiza clientes"), QStringLiteral("nada"));
    // "Interno" directs the report to the clients database, so the ban on writing is tested there
    // as well.
    actualiza.db = QStringLiteral("Interno");
    actualiza.grafico = QStringLiteral("UPDATE Brisolvek_FormasDePago SET Descripcion = 'x'");
    const QString formas = QStringLiteral("SELECT group_concat(Descripcion) FROM Brisolvek_FormasDePago");
    // All the descriptions joined into one text: a change to a single one would show.
    const QString formasAntes = DB_Functions::obtener_valor(formas, QStringLiteral("clientes"));
    Definicion minuscula = por_proveedor(QStringLiteral("Minúscula"), QStringLiteral("dia"));
    // The markers are recognised in capitals only. In lower case the text stays in the query,
    // which then fails instead of running with a wrong date.
    minuscula.tabla = QStringLiteral("SELECT Proveedor FROM xls_listas WHERE FechaLista = #fecha_inicio#");
    // Thousands of parentheses one inside another once overflowed the program's stack.
    Definicion profunda = por_proveedor(QStringLiteral("Profunda"), QStringLiteral("nada"));
    // 5000 levels of nesting against the limit of 100 named in the message: the depth has to be
    // checked before the nesting is followed.
    profunda.grafico = QStringLiteral("SELECT ") + QStringLiteral("(").repeated(5000) + QStringLiteral("Proveedor") +
                       QStringLiteral(")").repeated(5000) + QStringLiteral(", 1 FROM xls_listas");
    const Definicion buena = por_proveedor(QStringLiteral("Buena"), QStringLiteral("nada"));
    definir({desconocida, sinTabla, custom, escritura, dos, actualiza, minuscula, profunda, buena});
    TabReportes& tab = abrir();
    for (const QString& n : {desconocida.nombre, sinTabla.nombre, custom.nombre, escritura.nombre, dos.nombre, actualiza.nombre,
                             minuscula.nombre, profunda.nombre}) {
        SCOPED_TRACE(n.toStdString());
        // A working report goes first each time, so that chart and grid are full and their being
        // empty afterwards is the work of the failure.
        elegir(tab, QStringLiteral("Buena"));
        ASSERT_GT(tab.ListGrid_reportes()->Rows(), 0);
        // Leaves room to count just the messages of the failing report.
        dialogos.llamadas.clear();
        elegir(tab, n);
        // One message even where both queries of a definition could complain: the first failure
        // ends the drawing.
        ASSERT_EQ(dialogos.llamadas.size(), 1);
        EXPECT_EQ(dialogos.llamadas[0].icono, Dialogos::Icono::Critico);
        EXPECT_TRUE(dialogos.llamadas[0].texto.contains(n));
        EXPECT_TRUE(log_nuevo().last().contains(QStringLiteral("[ERR] - ER REP001 - Reporte ") + n));
        // Both halves are emptied, also when just one of them failed, so the old report never
        // stands under the new name.
        EXPECT_TRUE(tab.RMChartX1()->vacio());
        EXPECT_EQ(tab.ListGrid_reportes()->Cols(), 0);
        // The failing path must close the shared connection too; left open, it would stay so for
        // whatever uses it next.
        EXPECT_FALSE(DB_Functions::conexion_compartida().abierta());
    }
    // The clerk reads why the deep one was refused.
    EXPECT_EQ(dialogos.llamadas[0].texto, QStringLiteral("No se pudo generar el reporte \"Profunda\".\r\n\r\n"
                                                         "Forma no admitida en la consulta: más de 100 paréntesis uno dentro de otro"));
    // Neither the refused DELETE nor the one hidden behind the semicolon has removed a row.
    EXPECT_EQ(DB_Functions::obtener_valor(listas, DB_Functions::kSelectorListas), antes);
    EXPECT_EQ(DB_Functions::obtener_valor(formas, QStringLiteral("clientes")), formasAntes);
    // Still usable.
    elegir(tab, QStringLiteral("Buena"));
    EXPECT_FALSE(tab.RMChartX1()->vacio());
}

TEST_F(TabReportesPrueba, ActualizarYReportesIntegrados) {
    definir({por_proveedor(QStringLiteral("Artículos"), QStringLiteral("nada"))});
    int detalle = 0;
    // Replaces the shared drawing function of the built-in detail report. It holds a reference to
    // the local counter, so it has to be taken out before the test ends.
    TabReportes::reporte_control_precios_detalle() = [&](TabReportes& t) {
        ++detalle;
        t.ListGrid_reportes()->ClearAll();
        t.ListGrid_reportes()->AddColumn(QStringLiteral("Integrado"));
    };
    TabReportes& tab = abrir();
    elegir(tab, QStringLiteral("Artículos"));
    const int columnas = tab.ListGrid_reportes()->Cols();
    // The prompt chosen: the refresh logs both steps, the chart empties, the grid keeps its content.
    const QSignalBlocker bloqueo(tab.Combo_reportes());
    // With the signals blocked this changes the index without drawing, so what follows is the work
    // of the refresh button alone.
    tab.Combo_reportes()->setCurrentIndex(0);
    tab.Command_rep_refresh()->click();
    EXPECT_EQ(lineas_con(QStringLiteral("Se genero el grafico para el reporte: Seleccione un reporte")), 1);
    EXPECT_EQ(lineas_con(QStringLiteral("Se genero la tabla para el reporte: Seleccione un reporte")), 1);
    EXPECT_TRUE(tab.RMChartX1()->vacio());
    // Unlike choosing the prompt in the usual way, which clears the grid, refreshing on it touches
    // just the chart.
    EXPECT_EQ(tab.ListGrid_reportes()->Cols(), columnas);
    // A built-in report: the supplier filter, an empty chart, its own table.
    tab.Combo_reportes()->setCurrentIndex(tab.Combo_reportes()->findText(QStringLiteral("Control de Precios (Detalle)")));
    // Called directly because the combo's signals stay blocked until the end of the test.
    tab.seleccionar_reporte();
    EXPECT_EQ(tab.Combo_reportes_clientes()->itemText(0), QStringLiteral("Seleccione un Proveedor"));
    EXPECT_TRUE(tab.RMChartX1()->vacio());
    // The built-in table is drawn once per choice, like a defined one.
    EXPECT_EQ(detalle, 1);
    EXPECT_EQ(tab.ListGrid_reportes()->ColHeading(0), QStringLiteral("Integrado"));
    TabReportes::reporte_control_precios_detalle() = nullptr;
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

TEST_F(TabReportesPrueba, ExportarSinReporteElegidoPideUno) {
    definir({por_proveedor(QStringLiteral("Artículos"), QStringLiteral("nada"))});
    QStringList exportados;
    TabReportes& tab = abrir();
    // Set after abrir(), which empties the hooks. It notes the source name it receives instead of
    // writing a spreadsheet.
    frmMain::enganches().exportar_a_excel = [&](frmMain&, const QString& origen, ListGrid*, const QString&, const QString&) {
        exportados << origen;
    };
    // The tab opens with this button disabled, and click() would then do nothing.
    tab.Command_rep_export()->setEnabled(true);
    // Only the prompt chosen: one message, nothing exported.
    tab.Command_rep_export()->click();
    EXPECT_TRUE(exportados.isEmpty());
    // The check comes before the export is started: the hook was not called.
    EXPECT_EQ(dialogos.mensajes(), QStringList{QStringLiteral("Seleccione un reporte para exportar.")});
    // A report chosen: the export runs and nothing more is said.
    elegir(tab, QStringLiteral("Artículos"));
    // Drops the message of the first attempt, so the check at the end concerns the second one
    // alone.
    dialogos.llamadas.clear();
    tab.Command_rep_export()->click();
    EXPECT_EQ(exportados, QStringList{QStringLiteral("reportes")});
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Every chart kind labels its values as amounts: two decimals, the regional separator, no
// grouping (Qt's own bar labels gave six significant digits: "634.386").
TEST_F(TabReportesPrueba, LasEtiquetasDeValorLlevanDosDecimales) {
    const QStringList tipos{QStringLiteral("barras_horizontal"), QStringLiteral("barras_vertical"), QStringLiteral("torta")};
    // The same two constants for each chart kind, selected without a table, so the labels do not
    // depend on the demo data.
    QList<Definicion> definiciones;
    for (const QString& tipo : tipos)
        definiciones << Definicion{tipo,
                                   QStringLiteral("nada"),
                                   QStringLiteral("SELECT 'Uno', 634385.7 UNION ALL SELECT 'Dos', 1250.255"),
                                   QStringLiteral("external"),
                                   tipo,
                                   QString(),
                                   QStringLiteral("SELECT 1")};
    definir(definiciones);
    TabReportes& tab = abrir();
    // 634385.7 is filled up to two decimals and 1250.255 is rounded to 1250,26. Neither has a
    // thousands separator.
    const QStringList esperadas{QStringLiteral("634385,70"), QStringLiteral("1250,26")};
    for (const QString& tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        elegir(tab, tipo);
        const ChartKit& kit = *tab.RMChartX1();
        ASSERT_FALSE(kit.vacio());
        // A pie carries its amounts on the slices and a bar chart next to the bars, so each is
        // read in its own way.
        if (tipo == QLatin1String("torta")) {
            EXPECT_EQ(grafico_prueba::porciones(kit), esperadas);
        } else {
            EXPECT_EQ(grafico_prueba::textos_de_valores(kit), esperadas);
        }
    }
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// The shipped sales reports read stored sales only: a saved cart is no sale, nor a credit on
// a client's current account (what the client paid into it); a credit note subtracts. Each
// row says what the document is. Money shows two decimals, counts none. Totals by hand.
TEST_F(TabReportesPrueba, LosReportesDeVentasCuentanSoloVentas) {
    // Total is signed as stored: a credit note is negative and subtracts without special
    // treatment. Simulado is a QVariant so that it can be Null.
    struct Documento {
        const char* tipo;
        double total;
        QVariant simulado;
        const char* cae;
        const char* numero_cae;
    };
    // The position in this table gives the ticket number, 1 to 8. The cart's huge total would be
    // obvious in any sum it slipped into.
    const Documento documentos[] = {
        {"Factura", 1000.5, 0, "", ""},
        {"Carrito", 1093164.95, 0, "", ""},
        {"Nota de Crédito", -200.25, 0, "71234567890124", "8"},
        {"Factura a emitir", 300, 0, "", ""},
        {"Crédito", -50, 0, "", ""},
        {"Factura", 10, 1, "", ""},
        {"Factura", 20, 0, "71234567890123", "7"},
        {"Factura", 30, QVariant(), "", ""},  // stored before the simulated printer was told apart
    };
    qint64 ticket = 0;
    for (const Documento& d : documentos) {
        VentasGuardadasPrueba::Cabecera c;
        c.fecha = QStringLiteral("31/03/2025 10:00:00");
        c.tipo = QString::fromUtf8(d.tipo);
        // Both totals get the same amount, so the expected sums do not depend on which of them a
        // report reads.
        c.Total = c.Total_facturado = d.total;
        c.nro_ticket = ++ticket;
        c.nro_referencia = QStringLiteral("250331-10000") + QString::number(ticket);
        c.Simulado = d.simulado;
        c.FE_CAE_numero = QString::fromUtf8(d.cae);
        c.FE_CAE_ID = QString::fromUtf8(d.numero_cae);
        VentasGuardadasPrueba::guardar(c);
    }
    // definir() is not called here: the reports under test are the ones that come with the lists.
    TabReportes& tab = abrir();
    ListGrid& g = *tab.ListGrid_reportes();

    elegir(tab, QStringLiteral("Ventas por día"));
    EXPECT_EQ(g.ColHeading(1), QStringLiteral("Comprobante"));
    QStringList filas;
    for (int r = 0; r < g.Rows(); ++r) filas << g.CellText(r, 1) + QLatin1Char('|') + g.CellText(r, 3);
    // The number shown is the ticket's, as in B-3-1, or the electronic one when there is a CAE:
    // documents 3 and 7 show their own 8 and 7. Null in Simulado reads as a fiscal ticket.
    // Documents 2 and 5, the cart and the credit, are missing.
    EXPECT_EQ(filas, (QStringList{QStringLiteral("Ticket fiscal B-3-1|1000,50"),
                                  QStringLiteral("Nota de crédito electrónica B-3-8|-200,25"),
                                  QStringLiteral("Venta sin comprobante fiscal|300,00"),
                                  QStringLiteral("Ticket simulado, no fiscal B-3-6|10,00"),
                                  QStringLiteral("Factura electrónica B-3-7|20,00"),
                                  QStringLiteral("Ticket fiscal B-3-8|30,00")}));
    // 1000.50 - 200.25 + 300 + 10 + 20 + 30 = 1160.25.
    EXPECT_EQ(Numeros::texto_dinero(g.TotalsCol(3)), QStringLiteral("1160,25"));
    // One bar, since the documents that count share the same day.
    EXPECT_EQ(grafico_prueba::textos_de_valores(*tab.RMChartX1()), QStringList{QStringLiteral("1160,25")});

    elegir(tab, QStringLiteral("Ventas del mes por forma de pago"));
    // A single payment form, because the saved headers do not differ in it.
    ASSERT_EQ(g.Rows(), 1);
    // The four invoices and the one still to be issued; the simulated one counts as well.
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("5"));  // five sales; the credit note only subtracts
    EXPECT_EQ(g.CellText(0, 2), QStringLiteral("1160,25"));

    // Lists: counts without decimals; no sum adds dollars to pesos.
    elegir(tab, QStringLiteral("Artículos por proveedor"));
    ASSERT_GT(g.Rows(), 0);
    EXPECT_EQ(g.ColHeading(2), QStringLiteral("Suma_Pesos"));
    EXPECT_EQ(g.ColHeading(3), QStringLiteral("Suma_Dolares"));
    // Stays true only if no count has a decimal comma; the check after the loop then reports once
    // instead of once per row.
    bool sinDecimales = true;
    for (int r = 0; r < g.Rows(); ++r) sinDecimales = sinDecimales && !g.CellText(r, 1).contains(QLatin1Char(','));
    EXPECT_TRUE(sinDecimales);
    // series().value(0) gives a null pointer for a chart without series, which the ASSERT catches.
    auto* torta = qobject_cast<QPieSeries*>(tab.RMChartX1()->grafico()->series().value(0));
    ASSERT_NE(torta, nullptr);
    for (const QString& etiqueta : grafico_prueba::porciones(*tab.RMChartX1()))
        EXPECT_FALSE(etiqueta.contains(QLatin1Char(','))) << etiqueta.toStdString();
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// The table read once, as it is filled: one row per result row, each value in its own cell
// (a TAB inside a text too), a whole number in a column that holds money elsewhere shown as
// money, the rows of a period the same with and without the index of the sales by day, and an
// aggregate over no rows no row at all.
TEST_F(TabReportesPrueba, LaTablaTieneCadaFilaConSusCeldasConYSinIndice) {
    struct Venta {
        const char* fecha;
        const char* cliente;
        double total;
    };
    // The dates lie on the edges of March: the last moment of the 31st belongs to the period, the
    // first of 1 April does not. One client name is empty and another contains a TAB.
    const Venta ventas[] = {{"28/02/2025 10:00:00", "Antes", 5.5},
                            {"01/03/2025 00:00:00", "Uno\tcon tab", 0},
                            {"15/03/2025 12:00:00", "", 2.5},
                            {"31/03/2025 23:59:59", "Tres", 7.25},
                            {"01/04/2025 00:00:00", "Después", 1}};
    qint64 ticket = 0;
    for (const Venta& v : ventas) {
        VentasGuardadasPrueba::Cabecera c;
        c.fecha = QString::fromUtf8(v.fecha);
        c.tipo = QStringLiteral("Factura");
        c.razon_social = QString::fromUtf8(v.cliente);
        c.Total = v.total;
        // Tickets run from 1 in the order of the table; the query below picks out ticket 2 by this
        // number.
        c.nro_ticket = ++ticket;
        c.nro_referencia = QStringLiteral("R") + QString::number(ticket);
        VentasGuardadasPrueba::guardar(c);
    }
    // For ticket 2 the CASE returns the whole number 10 where the other rows hold decimals, so one
    // column mixes both types. The ticket number is returned to show which sales were read.
    Definicion periodo{QStringLiteral("Periodo"), QStringLiteral("mes"),
                       QStringLiteral("SELECT razon_social, SUM(Total) FROM Brisolvek_facturas GROUP BY razon_social"),
                       QStringLiteral("Interno"), QStringLiteral("barras_horizontal"), QStringLiteral(";Total;"),
                       QStringLiteral("SELECT razon_social AS Cliente, CASE WHEN nro_ticket = 2 THEN 10 ELSE Total END AS Total, "
                                      "nro_ticket AS Ticket FROM Brisolvek_facturas WHERE DateDiff('d', '#FECHA_INICIO#', fecha) >= 0 "
                                      "AND DateDiff('d', fecha, '#FECHA_FIN#') >= 0 ORDER BY ID")};
    Definicion vacio = periodo;
    vacio.nombre = QStringLiteral("Vacío");
    // In SQL an aggregate without GROUP BY returns one row even over nothing, here Null and 0. The
    // tab must not show it.
    vacio.tabla = QStringLiteral("SELECT MAX(Total) AS Mayor, COUNT(*) AS Cantidad FROM Brisolvek_facturas WHERE ID < 0");
    definir({periodo, vacio});
    TabReportes& tab = abrir();
    ListGrid& g = *tab.ListGrid_reportes();
    // The whole grid as lists of cells. Joined into one text per row, a TAB inside a name could
    // not be told from a cell boundary.
    const auto filas = [&g] {
        QList<QStringList> celdas;
        for (int r = 0; r < g.Rows(); ++r) {
            QStringList fila;
            for (int c = 0; c < g.Cols(); ++c) fila << g.CellText(r, c);
            celdas << fila;
        }
        return celdas;
    };
    elegir(tab, QStringLiteral("Periodo"));
    // The default start for "mes" would be 28 February and let in the first sale. The end stays at
    // today, 31 March.
    tab.DTPicker_start()->setDate(QDate(2025, 3, 1));
    const QList<QStringList> esperadas = {{QStringLiteral("Uno\tcon tab"), QStringLiteral("10,00"), QStringLiteral("2")},
                                          {QString(), QStringLiteral("2,50"), QStringLiteral("3")},
                                          {QStringLiteral("Tres"), QStringLiteral("7,25"), QStringLiteral("4")}};
    // Tickets 2, 3 and 4. The 10 appears as "10,00", and the TAB stays inside its cell.
    EXPECT_EQ(filas(), esperadas);
    EXPECT_EQ(g.ColFormat(1), QStringLiteral("0.00"));
    // 10 + 2.50 + 7.25 = 19.75: the total adds the values shown, not the 0 stored for ticket 2.
    EXPECT_EQ(Numeros::texto_dinero(g.TotalsCol(1)), QStringLiteral("19,75"));
    // The first reading had the index by day; without it the database has to find the same rows by
    // another way.
    ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("DROP INDEX ") + Esquema_Clientes::kIndiceFacturasDia, QStringLiteral("cliente")));
    tab.Command_rep_refresh()->click();
    EXPECT_EQ(filas(), esperadas);

    elegir(tab, QStringLiteral("Vacío"));
    // The headings remain although there is no row.
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// A pie report of many rows (customers of a payment form over years of sales): the chart is
// drawn under the busy sign and shows the largest slices and one for all the others.
TEST_F(TabReportesPrueba, UnaTortaDeMuchasFilasSeDibujaOcupadaYJuntaElResto) {
    // TOP is Jet syntax, which the program translates for SQLite. The ID serves as the value, so
    // each row has a different slice size.
    Definicion muchas{QStringLiteral("Muchas"),
                      QStringLiteral("nada"),
                      QStringLiteral("SELECT TOP 300 Codigo, ID FROM xls_listas ORDER BY ID"),
                      QStringLiteral("external"),
                      QStringLiteral("torta"),
                      QString(),
                      QStringLiteral("SELECT 1")};
    definir({muchas});
    // The demo lists may hold fewer than 300 articles, so the real number is worked out for the
    // expected legend.
    const int filas =
        std::min(300, DB_Functions::obtener_valor(QStringLiteral("SELECT count(*) FROM xls_listas"), DB_Functions::kSelectorListas).toInt());
    // With no more rows than the limit nothing would be joined and the test would have no object.
    ASSERT_GT(filas, ChartKit::kPorcionesMaximas);
    TabReportes& tab = abrir();
    // The chart shown before is thrown away once the new one is drawn: chosen, and drawn again
    // for a value of the filter.
    int cambios = 0;
    bool ocupado = false;
    // Looks at the moment the current chart is destroyed, which is when its successor replaces it,
    // and notes whether the program was busy then.
    const auto vigilar = [&] {
        QObject::connect(tab.RMChartX1()->grafico(), &QObject::destroyed, [&] {
            ++cambios;
            ocupado = General_Functions::en_modo_ocupado();
        });
    };
    vigilar();
    elegir(tab, muchas.nombre);
    // One replacement means one drawing; more than one would repeat the whole work for a single
    // choice.
    EXPECT_EQ(cambios, 1);
    EXPECT_TRUE(ocupado);
    // The busy sign must be gone once the choice returns.
    EXPECT_FALSE(General_Functions::en_modo_ocupado());
    ocupado = false;
    // Called again because the watched chart is gone and the connection went with it. The last
    // chart is not watched: it outlives the local variables the lambda refers to.
    vigilar();
    elegir_valor(tab, QStringLiteral("Otro valor"));
    EXPECT_EQ(cambios, 2);
    EXPECT_TRUE(ocupado);
    EXPECT_FALSE(General_Functions::en_modo_ocupado());
    auto* torta = qobject_cast<QPieSeries*>(tab.RMChartX1()->grafico()->series().value(0));
    ASSERT_NE(torta, nullptr);
    // The slice for the rest is part of the limit, so one fewer than kPorcionesMaximas keep their
    // own slice.
    ASSERT_EQ(torta->count(), ChartKit::kPorcionesMaximas);
    const QStringList marcas = grafico_prueba::leyenda(*tab.RMChartX1());
    ASSERT_EQ(marcas.size(), ChartKit::kPorcionesMaximas);
    // If the limit were 12, 300 rows would leave 11 slices of their own and 300 - 12 + 1 = 289
    // joined under "Otros".
    EXPECT_EQ(marcas.last(), QStringLiteral("Otros (%1)").arg(filas - ChartKit::kPorcionesMaximas + 1));
    EXPECT_TRUE(dialogos.llamadas.isEmpty());
}

// Article names and a title from the lists file: every chart kind shows each name as written
// over its own value ("TORNILLO 8*40 MM" once moved the nail's 12 under "40 MM (Ferreteria
// Sur)" and lost the washer), and the picture saved is of that chart.
TEST_F(TabReportesPrueba, LosNombresDeLasFilasQuedanConSusValores) {
    const QStringList tipos{QStringLiteral("barras_horizontal"), QStringLiteral("barras_vertical"), QStringLiteral("torta")};
    // A name made of sixteen nested table tags: shown as rich text it would become a layout, and
    // here it has to stay plain text.
    const QString anidadas = QStringLiteral("<table><tr><td>").repeated(16) + QStringLiteral("x");
    QList<Definicion> definiciones;
    for (const QString& tipo : tipos)
        definiciones << Definicion{tipo,
                                   QStringLiteral("nada"),
                                   QStringLiteral("SELECT 'TORNILLO 8*40 MM (Ferreteria Sur)', 30.5 UNION ALL SELECT 'CLAVO 2 PULG "
                                                  "(Ferreteria Sur)', 12 UNION ALL SELECT 'ARANDELA <b>', 3 UNION ALL SELECT '") +
                                       anidadas + QStringLiteral("', 7"),
                                   QStringLiteral("external"),
                                   tipo,
                                   QString(),
                                   QStringLiteral("SELECT 1")};
    definir(definiciones);
    // "&amp;" must appear as these five characters and not as "&", and the tag and the asterisk
    // likewise.
    const QString titulo = QStringLiteral("Artículos <10m> &amp; *");
    {
        DB_Functions::PermisoEscrituraListas permiso;
        // definir() gives every report the same fixed title, so this one is set afterwards, for
        // the three at once.
        ASSERT_TRUE(DB_Functions::ejecutar_sql(QStringLiteral("UPDATE xls_reportes SET report_grafico_titulo = ?"), DB_Functions::kSelectorListas,
                                               {titulo}));
    }
    TabReportes& tab = abrir();
    const QStringList nombres{QStringLiteral("TORNILLO 8*40 MM (Ferreteria Sur)"), QStringLiteral("CLAVO 2 PULG (Ferreteria Sur)"),
                              QStringLiteral("ARANDELA <b>"), anidadas};
    // In the order of the names above: position i of one belongs to position i of the other, and
    // the order must survive in each chart kind.
    const QList<double> valores{30.5, 12, 3, 7};
    for (const QString& tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        elegir(tab, tipo);
        const ChartKit& kit = *tab.RMChartX1();
        ASSERT_FALSE(kit.vacio());
        EXPECT_EQ(grafico_prueba::titulo(kit), titulo);
        QList<double> vistos;
        // A pie shows the names in its legend and a bar chart on its axis; the values come from
        // the slices or from the first bar set.
        if (tipo == QLatin1String("torta")) {
            EXPECT_EQ(grafico_prueba::leyenda(kit), nombres);
            for (QPieSlice* p : grafico_prueba::torta(kit)->slices()) vistos << p->value();
        } else {
            EXPECT_EQ(grafico_prueba::categorias(kit), nombres);
            for (QAbstractSeries* s : kit.grafico()->series())
                if (auto* b = qobject_cast<QAbstractBarSeries*>(s))
                    for (int i = 0; i < b->barSets().first()->count(); ++i) vistos << b->barSets().first()->at(i);
        }
        EXPECT_EQ(vistos, valores);
        const QString archivo = bases.archivo(tipo + QStringLiteral(".png"));
        // The scripted save dialog takes its answer from this list, so it is queued before the
        // click.
        dialogos.textos << archivo;
        tab.Command_rep_savegif()->click();
        // The file has to be a real PNG, despite the "gif" in the button's name.
        EXPECT_EQ(QImageReader(archivo).format(), QByteArray("png"));
    }
    // One closing message per chart kind; the save dialogs themselves are not counted as messages.
    EXPECT_EQ(dialogos.mensajes(), QStringList(3, QStringLiteral("Se termino de exportar el gráfico.")));
}

TEST_F(TabReportesPrueba, GuardarGraficoEImprimir) {
    definir({por_proveedor(QStringLiteral("Artículos"), QStringLiteral("nada"))});
    TabReportes& tab = abrir();
    elegir(tab, QStringLiteral("Artículos"));
    // Cancelled dialog: no error message, nothing written.
    tab.Command_rep_savegif()->click();
    // The list of answers is empty, so the scripted dialog acts as cancelled. The save dialog is
    // the only call recorded.
    ASSERT_EQ(dialogos.llamadas.size(), 1);
    EXPECT_EQ(dialogos.llamadas[0].tipo, QStringLiteral("guardar_archivo"));
    // A name without extension is written as typed.
    const QString archivo = bases.archivo(QStringLiteral("grafico"));
    dialogos.textos << archivo;
    dialogos.llamadas.clear();
    tab.Command_rep_savegif()->click();
    // As the name has no suffix, Qt can recognise the format only from the file's content.
    EXPECT_EQ(QImageReader(archivo).format(), QByteArray("png"));
    // First the save dialog, then the closing message.
    ASSERT_EQ(dialogos.llamadas.size(), 2);
    EXPECT_EQ(dialogos.llamadas[1].texto, QStringLiteral("Se termino de exportar el gráfico."));
    EXPECT_TRUE(log_nuevo().last().contains(QStringLiteral("Artículos")));

    // The export waits for the spreadsheet writer.
    EXPECT_FALSE(tab.Command_rep_export()->isEnabled());

    // Leaving the comment dialog by its back button prints nothing.
    QTimer::singleShot(0, [] { frmComentarioReport::instancia().findChild<QPushButton*>(QStringLiteral("cmd_volver"))->click(); });
    // The click opens the comment dialog and does not return until that is closed, so its back
    // button is pressed by the timer set beforehand, which fires in the dialog's own event loop.
    tab.Command_rep_imprimir()->click();
    EXPECT_TRUE(frmComentarioReport::instancia().Cancel);
    // An empty preview shows that the report was not even prepared for printing.
    EXPECT_TRUE(ventana->WebPreview()->toPlainText().isEmpty());
}

}  // namespace
