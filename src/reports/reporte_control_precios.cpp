/*
 * Builds the two price control reports: each takes the supplier chosen in the combo, queries the
 * customer database, hands the open query to a calculation that returns finished rows, and writes
 * these into the grid. The connection and query are shared and terminar closes them, so the rows
 * must be copied out before it. preparar_grilla turns painting off and terminar turns it on again,
 * also after a failed query, so the two must stay paired. The comparison then draws its chart from
 * the filled grid, while the detail shows an empty one.
 */
#include "reports/reporte_control_precios.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/db_functions.h"
#include "core/log.h"
#include "grid/listgrid.h"
#include "platform/chartkit.h"
#include "platform/dialogos.h"
#include "pricelists/cuadro_reglas.h"
#include "pricelists/reglas_precio.h"
#include "reports/comparacion_precios.h"
#include "reports/control_precios.h"
#include "reports/grafico_control_precios.h"
#include "reports/tab_reportes.h"
#include "shell/frmmain.h"

namespace Comparacion_Precios {
namespace {

// The query reads through the connection, so it is closed first. A failed report comes here three
// times (at its start, in informar_fallo and in terminar), so closing what is already closed must
// stay harmless.
void cerrar_compartidas() {
    DB_Functions::consulta_compartida().cerrar();
    DB_Functions::conexion_compartida().cerrar();
}

double tasa_de(const frmMain& ventana) { return ventana.Text_dolar() ? Control_Precios::tasa_dolar(ventana.Text_dolar()->text()) : 0; }

// Without a supplier grid the rules are built from an empty list, so the report can still run.
Tab_Listas::ReglasPrecio reglas_de(const frmMain& ventana) {
    const ListGrid* grilla = ventana.DataGridViewProveedores();
    return Tab_Listas::ReglasPrecio(grilla ? Tab_Listas::filas_reglas(*grilla) : QList<Tab_Listas::FilaRegla>());
}

// Empties the grid and lays out the report's columns, painting suspended.
void preparar_grilla(ListGrid& g, int lineas, const QList<Columna>& columnas) {
    g.ClearAll();
    g.Refresh();
    g.SetRedraw(false);
    g.SetColumnHeaderLines(lineas);
    for (const Columna& c : columnas) g.AddColumn(c.titulo, c.ancho, c.alineacion, c.tipo);
}

// An empty list still adds a row, which is how the detail gets its blank lines.
int agregar_fila(ListGrid& g, const QStringList& celdas) {
    const int fila = g.AddItem(QString());
    for (int i = 0; i < celdas.size(); ++i) g.SetCellText(fila, i, celdas.at(i));
    return fila;
}

// Opens the statement on the shared connection to the customer database.
DB_Functions::Consulta& abrir(const DB_Functions::Sentencia& s) {
    // The reference returned is the shared query itself, readable only until cerrar_compartidas.
    // The index is created before the statement opens so that the statement can use it.
    DB_Functions::Conexion& conexion = DB_Functions::conexion_compartida();
    DB_Functions::Consulta& consulta = DB_Functions::consulta_compartida();
    DB_Functions::abrir_conexion(conexion, QString());
    crear_indice_testigos(conexion);
    DB_Functions::abrir_consulta(consulta, s.sql, conexion, DB_Functions::kCursorEstatico, DB_Functions::kBloqueoOptimista, -1,
                                 s.parametros);
    return consulta;
}

// A statement that cannot be opened: the grid keeps its columns without rows, and the user
// is told instead of reading an empty table as "nothing to compare".
void informar_fallo(TabReportes& tab, const ErrorBrisolvek& error) {
    // Closed before the message box, so the database is not held open while the user reads it.
    cerrar_compartidas();
    const QString n = tab.Combo_reportes()->currentText();
    General_Functions::escribir_log(QStringLiteral("ER REP001 - Reporte ") + n + QStringLiteral(" - ") + DB_Functions::detalle_error(error),
                                    QStringLiteral("E"));
    Dialogos::instancia().mensaje(QStringLiteral("No se pudo generar el reporte \"") + n + QStringLiteral("\".\r\n\r\n") + error.descripcion(),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en el reporte"));
}

void terminar(ListGrid& g) {
    cerrar_compartidas();
    g.ColForceFit();
    g.SetRedraw(true);
}

}  // namespace

void reporte_control_precios(TabReportes& tab) {
    tab.Label_rep_desc()->setText(kDescripcionComparacion);
    ListGrid& g = *tab.ListGrid_reportes();
    g.ClearAll();
    const QString elegido = tab.Combo_reportes_clientes()->currentText();
    // With the prompt still chosen, the grid stays without columns and the chart is left as it
    // was.
    if (elegido == kSeleccioneProveedor) return;
    cerrar_compartidas();
    preparar_grilla(g, 2, columnas_comparacion(elegido));
    const QStringList proveedores = proveedores_de_listas();
    QList<QStringList> filas;
    // Without suppliers in the lists the query is skipped, and the report ends as headings over no
    // rows with an empty chart.
    if (!proveedores.isEmpty()) {
        try {
            DB_Functions::Consulta& consulta = abrir(query_control_precios(elegido, tasa_de(tab.ventana())));
            // If comparar throws, the assignment never happens and `filas` stays empty, so no
            // partial table is shown.
            if (DB_Functions::cantidad_registros(consulta) > 0) filas = comparar(consulta, proveedores, elegido, reglas_de(tab.ventana()));
        } catch (const ErrorBrisolvek& error) {
            informar_fallo(tab, error);
        }
    }
    for (const QStringList& fila : filas) agregar_fila(g, fila);
    terminar(g);
    // Comes last because it sorts and reads the grid, which must hold all its rows by then.
    grafico_control_precios(g, *tab.RMChartX1(), elegido);
}

void reporte_control_precios_detalle(TabReportes& tab) {
    tab.Label_rep_desc()->setText(kDescripcionDetalle);
    ListGrid& g = *tab.ListGrid_reportes();
    g.ClearAll();
    const QString elegido = tab.Combo_reportes_clientes()->currentText();
    if (elegido == kSeleccioneProveedor) return;
    cerrar_compartidas();
    preparar_grilla(g, 1, columnas_detalle());
    QList<FilaDetalle> filas;
    try {
        DB_Functions::Consulta& consulta = abrir(query_control_precios_detalle(elegido, tasa_de(tab.ventana())));
        if (DB_Functions::cantidad_registros(consulta) > 0) filas = detallar(consulta, elegido, reglas_de(tab.ventana()));
    } catch (const ErrorBrisolvek& error) {
        informar_fallo(tab, error);
    }
    for (const FilaDetalle& f : filas) {
        const int r = agregar_fila(g, f.celdas);
        if (f.celdas.isEmpty()) continue;  // a blank row between groups keeps the grid's defaults
        g.SetRowFontBold(r, f.negrita);
        // The text colour tells the chosen supplier's rows from the others, independently of the
        // bold set above.
        g.SetRowForeColor(r, f.del_elegido ? 0xFF0000 : 0);
    }
    terminar(g);
    // Replaces whatever chart an earlier report left on the tab.
    tab.RMChartX1()->ShowEmptyChart();
}

}  // namespace Comparacion_Precios
