#pragma once
// A ListGrid for tests: opens an in-cell edit by hand and counts the events it raises.
#include <QLineEdit>
#include <QPoint>
#include <QStringList>
#include <QTest>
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

    using ListGrid::SortByHeader;

    // Leaves an edit open on the current cell with `texto` typed in it.
    void abrir_edicion(const QString& texto) {
        m_EditPending = true;
        m_Entrada.EditRow = m_CurrentRow;
        m_Entrada.EditCol = m_CurrentCol;
        txtEdit->setText(texto);
    }

    // Adds the columns (all of width 1000) and the rows, tab-separated.
    void llenar(const QList<int>& tipos, const QStringList& filas) {
        for (int tipo : tipos) AddColumn(QString(), 1000, 4, tipo);
        for (const QString& fila : filas) AddItem(fila);
    }

    // Attaches an image list of 16 × 16 pictures with these keys (indexes from 1).
    std::shared_ptr<ListaImagenes> poner_imagenes(const QStringList& claves) {
        auto lista = std::make_shared<ListaImagenes>();
        for (const QString& clave : claves) lista->agregar(QPixmap(16, 16), clave);
        SetImageList(lista);
        return lista;
    }

    // The centre of a cell (display row and column) in the client area.
    QPoint centro(int fila, int col) {
        Rectangulo r;
        GetCellRect(col, r);
        return QPoint((r.left + r.right) / 2, RowTop(fila) + FilaEn(fila).Height / 2);
    }
    // A double click as the window system reports it: press, release, double click, release.
    void doble_clic(QPoint p) {
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }

    // The texts of one column, from the top.
    QStringList columna(int col) const {
        QStringList textos;
        for (int i = 0; i < Rows(); ++i) textos << CellText(i, col);
        return textos;
    }

    std::map<std::string, int> cuenta;
};
