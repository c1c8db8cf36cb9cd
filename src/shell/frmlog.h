#pragma once
// The log viewer "Log de Brisolvek": the entries of the program's log, newest first, with
// their date, kind and message; six boxes filter the kinds shown; the selected entry shows
// in the detail box (a web-service exchange one tag per line); a button deletes the log.
// Modeless; the program keeps one instance.
#include <QDialog>
#include <array>

#include "shell/frmlog_filas.h"

class ListGrid;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class FrmLog : public QDialog {
    Q_OBJECT
public:
    // The load: prepares the grid and reads the log.
    explicit FrmLog(QWidget* dueno = nullptr);
    ~FrmLog() override;

    // The program's instance, shown modeless; loaded first (with `dueno` as owner) when it
    // is not loaded. instancia() is the loaded one, or nullptr.
    static FrmLog* mostrar(QWidget* dueno = nullptr);
    static FrmLog* instancia();
    // What the main window's error panel opens: the window with only "Errores" ticked
    // among the first five boxes (the "xml" box keeps its state).
    static FrmLog* mostrar_errores(QWidget* dueno);

    void Inicializar_ListGrid_web_log();
    // The date and kind columns as wide as their texts, the message column the rest.
    void ajustar_columnas();
    void refrescar_log();
    void delete_log();

    // Event handlers, also run by code as the user would raise them.
    void Command_borrar_Click();
    void Command_refresh_Click();
    void ListGrid_log_SelectionChanged();

    ListGrid* ListGrid_log() const { return ListGrid_log_; }
    QCheckBox* Check_filtro(int i) const { return Check_filtro_.at(static_cast<std::size_t>(i)); }
    QPlainTextEdit* log_detail() const { return log_detail_; }
    QGroupBox* Frame_log() const { return Frame_log_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QGroupBox* Frame_log_ = nullptr;
    ListGrid* ListGrid_log_ = nullptr;
    std::array<QCheckBox*, FrmLogFilas::kClases> Check_filtro_{};
    QPlainTextEdit* log_detail_ = nullptr;
    QPushButton* Command_borrar_ = nullptr;
    QPushButton* Command_refresh_ = nullptr;
};
