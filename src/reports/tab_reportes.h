#pragma once
// The "Reportes" tab: the report chooser, the description, the filter panel (dates and a
// value), the chart (ChartKit), the result table with its totals line, and the buttons to
// refresh, print, export and save the chart as a picture. Reports come from their
// definitions (definicion_reporte.h); the two built-in price-control reports are handed to
// the calls registered for them.
#include <QObject>
#include <QString>
#include <functional>

#include "core/traduccion_jet.h"
#include "reports/definicion_reporte.h"

class frmMain;
class ListGrid;
class ChartKit;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class ErrorBrisolvek;

class TabReportes : public QObject {
    Q_OBJECT
public:
    // The tab of the window (nullptr before its set-up).
    static TabReportes* de(const frmMain& ventana);
    // The set-up of the window's load: places the controls and fills the chooser.
    static void cargar_combo_reportes(frmMain& ventana);
    // The chooser's text ("" without the tab), for the print report's heading.
    static QString texto_combo_reportes();

    // The built-in price-control reports: each fills the grid (and the comparison draws its
    // chart). While one is not registered its name changes nothing in the grid.
    static std::function<void(TabReportes&)>& reporte_control_precios();
    static std::function<void(TabReportes&)>& reporte_control_precios_detalle();

    // The table statement of the last drawing with its values, as it ran; the spreadsheet
    // export of a data report runs it again on the report's database.
    static const Traduccion_Jet::Sentencia& ultima_query_reporte();

    // --- Procedures ---
    void cargar_combo_reportes();
    void seleccionar_reporte();
    Traduccion_Jet::Sentencia reemplazar_filtros_reporte(const QString& consulta, const QString& base);
    void controlar_fechas_reporte();
    void generar_grafico_reporte();
    void generar_tabla_reporte();
    void exportar_grafico_reporte();

    // --- Handlers ---
    void Combo_reportes_Click();
    void Combo_reportes_clientes_Click();
    void Command_rep_refresh_Click();
    void Command_rep_imprimir_Click();
    void Command_rep_export_Click();
    void Command_rep_savegif_Click() { exportar_grafico_reporte(); }

    // --- Controls ---
    QComboBox* Combo_reportes() const { return Combo_reportes_; }
    QLabel* Label_rep_desc() const { return Label_rep_desc_; }
    QGroupBox* Frame_filtro() const { return Frame_filtro_; }
    QDateEdit* DTPicker_start() const { return DTPicker_start_; }
    QDateEdit* DTPicker_end() const { return DTPicker_end_; }
    QComboBox* Combo_reportes_clientes() const { return Combo_reportes_clientes_; }
    ChartKit* RMChartX1() const { return RMChartX1_; }
    ListGrid* ListGrid_reportes() const { return ListGrid_reportes_; }
    QPushButton* Command_rep_refresh() const { return Command_rep_refresh_; }
    QPushButton* Command_rep_export() const { return Command_rep_export_; }
    QPushButton* Command_rep_imprimir() const { return Command_rep_imprimir_; }
    QPushButton* Command_rep_savegif() const { return Command_rep_savegif_; }
    frmMain& ventana() const { return ventana_; }
    // The key of the chosen definition (none for the prompt and the built-in reports): every
    // field of the report is read by it, never by the shown name.
    Reportes::ClaveReporte clave_elegida() const;

private:
    explicit TabReportes(frmMain& ventana);
    void crear_controles();
    // Sets a picker's date without raising its notification.
    static void fijar_fecha(QDateEdit* picker, const QDate& fecha);
    // Refills the filter combo (no drawing); false after reporting a failing statement.
    bool llenar_filtro(const QString& sql, const QString& primero, const QString& base, const Traduccion_Jet::Sentencia* definida);
    // Runs one drawing step; a failure is reported and leaves chart and grid empty.
    bool paso(const std::function<void()>& accion);
    void informar_fallo(const ErrorBrisolvek& error);
    // Chart then table, each failure reported; the second also logs each step.
    void dibujar();
    void dibujar_con_log();

    frmMain& ventana_;
    QComboBox* Combo_reportes_ = nullptr;
    QLabel* Label_rep_desc_ = nullptr;
    QGroupBox* Frame_filtro_ = nullptr;
    QDateEdit* DTPicker_start_ = nullptr;
    QDateEdit* DTPicker_end_ = nullptr;
    QComboBox* Combo_reportes_clientes_ = nullptr;
    ChartKit* RMChartX1_ = nullptr;
    ListGrid* ListGrid_reportes_ = nullptr;
    QPushButton* Command_rep_refresh_ = nullptr;
    QPushButton* Command_rep_export_ = nullptr;
    QPushButton* Command_rep_imprimir_ = nullptr;
    QPushButton* Command_rep_savegif_ = nullptr;
};
