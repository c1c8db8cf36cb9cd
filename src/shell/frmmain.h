#pragma once
// The main window. For now: the status bar with its five panels (panel 1 the list
// date, panels 2 to 5 the status indicators).
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <array>

#include "core/indicadores.h"

class frmMain : public QMainWindow, public PanelesEstado {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    void mostrar_imagen_panel(int panel, int imagen) override;

    QStatusBar* StatusBar() const { return statusBar_; }
    // Panel `n` of the status bar, counted from 1.
    QLabel* panel(int n) const;

private:
    QStatusBar* statusBar_;
    std::array<QLabel*, 5> paneles_{};
};
