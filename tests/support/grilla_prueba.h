#pragma once
// A ListGrid for tests: opens an in-cell edit by hand and counts the events it raises.
#include <QLineEdit>
#include <QStringList>
#include <map>

#include "grid/listgrid.h"

class GrillaPrueba : public ListGrid {
public:
    GrillaPrueba() {
        resize(801, 400);
        eventos.RowCountChanged = [this] { ++cuenta["RowCountChanged"]; };
        eventos.SelectionChanged = [this] { ++cuenta["SelectionChanged"]; };
        eventos.SortComplete = [this] { ++cuenta["SortComplete"]; };
        eventos.RowColChanged = [this] { ++cuenta["RowColChanged"]; };
    }

    // Leaves an edit open on the current cell with `texto` typed in it.
    void abrir_edicion(const QString& texto) {
        m_EditPending = true;
        txtEdit->setText(texto);
    }

    // Adds the columns (all of width 1000) and the rows, tab-separated.
    void llenar(const QList<int>& tipos, const QStringList& filas) {
        for (int tipo : tipos) AddColumn(QString(), 1000, 4, tipo);
        for (const QString& fila : filas) AddItem(fila);
    }

    // The texts of one column, from the top.
    QStringList columna(int col) const {
        QStringList textos;
        for (int i = 0; i < Rows(); ++i) textos << CellText(i, col);
        return textos;
    }

    std::map<std::string, int> cuenta;
};
