#pragma once
// A shown ListGrid for key, mouse and wheel tests: fixed row heights and column widths, a
// clock the test moves by hand, the input state in reach, and every event counted.
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "support/grilla_prueba.h"

class GrillaInteractiva : public GrillaPrueba {
public:
    // `columnas` text columns of `anchoPx` pixels and `filas` rows "f<i>c<k>", painting on.
    explicit GrillaInteractiva(int columnas = 3, int filas = 10, int anchoPx = 100, QSize tamanio = QSize(400, 300)) {
        resize(tamanio);
        SetScaleUnits(3);  // pixels
        for (int k = 0; k < columnas; ++k) AddColumn(QStringLiteral("C%1").arg(k), anchoPx);
        for (int i = 0; i < filas; ++i) {
            QStringList celdas;
            for (int k = 0; k < columnas; ++k) celdas << QStringLiteral("f%1c%2").arg(i).arg(k);
            AddItem(celdas.join(QLatin1Char('\t')));
        }
        contar_eventos();
        show();
        SetRedraw(true);
        Refresh();
    }

    using ListGrid::RowTop;
    using ListGrid::PasoAutoScroll;
    using ListGrid::GetScrollPos;
    using ListGrid::SetScrollPos;
    using ListGrid::GetScrollMax;
    using ListGrid::IsBarShown;
    using ListGrid::UpdateScrollBars;
    using ListGrid::UserControl_KeyPress;
    using ListGrid::ShowCellToolTip;
    using ListGrid::ToolTipDelay;
    using ListGrid::DrawColumnHeaders;
    using ListGrid::UserControl_OLEDragDrop;

    EstadoEntrada& entrada() { return m_Entrada; }
    int alto_cabecera() const { return m_Pintura.metricas.HeaderAreaHeight; }
    QLineEdit* caja() const { return txtEdit; }
    QLabel* tip() const { return picToolTip; }
    int puntero() const { return m_Entrada.MousePointer; }

    // The clock of the type-ahead search.
    std::uint32_t reloj = 5000;
    std::uint32_t TickCount() const override { return reloj; }

    // The right edge of a display column in the client area.
    int borde_derecho(int col) {
        Rectangulo r;
        GetCellRect(col, r);
        return r.right;
    }

    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(this, k, m); }
    void teclear(const QString& texto) { QTest::keyClicks(this, texto); }
    void clic(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(viewport(), b, m, p);
    }

    QStringList seleccionadas() const {
        QStringList filas;
        for (int i = 0; i < Rows(); ++i)
            if (RowSelected(i)) filas << QString::number(i);
        return filas;
    }

private:
    void contar_eventos() {
        eventos.Scroll = [this] { ++cuenta["Scroll"]; };
        eventos.Click = [this] { ++cuenta["Click"]; };
        eventos.DblClick = [this] { ++cuenta["DblClick"]; };
        eventos.MouseEnter = [this] { ++cuenta["MouseEnter"]; };
        eventos.MouseLeave = [this] { ++cuenta["MouseLeave"]; };
        eventos.ColumnClick = [this](int) { ++cuenta["ColumnClick"]; };
        eventos.RowChecked = [this](int) { ++cuenta["RowChecked"]; };
    }
};
