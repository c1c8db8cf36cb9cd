// ListGrid: in-cell editing. One cell at a time, in the grid's own edit box (txtEdit) or in
// a control of the host window bound to the column; opened by the user's triggers
// (StartEdit) or by the host (ForceCellEdit), committed by UpdateCell, cancelled by Escape
// (CancelarEdicion) and abandoned by Clear (OcultarEdicion).
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "grid/listgrid.h"
#include "grid/listgrid_pintor.h"

using namespace ListGridCodigos;

namespace {

// The edit box's own limit, for columns that set none.
constexpr int kLargoCajaEdicion = 32767;

// Only the ordinary space counts: a tab makes the answer false, and an empty text answers true.
// UpdateCell relies on this to store a blank entry as an empty text.
bool solo_espacios(const QString& texto) {
    for (const QChar c : texto)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

// The editor's font: the cell's format font (or the grid's), the grid's size, the cell's
// bold, italic and underline unless the column is a progress bar.
QFont fuente_edicion(const QFont& grilla, const CellFormat* formato, const CellInfo& celda, int tipo) {
    // Starting from a copy keeps the grid's size; only the family and the style bits are replaced.
    QFont f = grilla;
    if (formato && !formato->FontName.isEmpty()) f.setFamily(formato->FontName);
    if (tipo != kTipoProgreso) {
        f.setBold((celda.Flags & kCeldaNegrita) != 0);
        f.setItalic((celda.Flags & kCeldaCursiva) != 0);
        f.setUnderline((celda.Flags & kCeldaSubrayada) != 0);
    } else {
        // Cleared explicitly, because the copied grid font may itself be bold, italic or
        // underlined.
        f.setBold(false);
        f.setItalic(false);
        f.setUnderline(false);
    }
    return f;
}

}  // namespace

// ---- Public members ----

void ListGrid::BindControl(int vCol, QWidget* Ctrl, int MoveControl) {
    ColumnInfo& c = ColumnaChecked(vCol);
    // ShowEditControl copies this pointer when an edit opens; a null one selects the grid's own
    // edit box.
    c.BoundControl = Ctrl;
    // A bit mask read by PositionEditControl: 1 fits the height, 2 the width, 4 the left edge and
    // 8 the top. So 15 fits the whole cell, while 6 follows the cell's left edge and width only.
    c.MoveControl = static_cast<std::int16_t>(MoveControl);
}

void ListGrid::ForceCellEdit(int lNewRow, int lNewCol, bool bBlankCell) {
    RowColSet(lNewRow, lNewCol);
    if (LastRow() == -1) return;
    m_LastKey = 113;
    // The permission is raised just around ShowEditControl and then put back, so a forced edit
    // does not change what the user may open later.
    const bool permitido = m_AllowEdit;
    m_AllowEdit = true;
    // Without a current column there is no cell to edit.
    if (m_CurrentCol != -1 && m_CurrentRow != -1) ShowEditControl(m_CurrentRow, m_CurrentCol);
    m_AllowEdit = permitido;
    // This has to follow ShowEditControl, which loads the cell's text into the box.
    if (bBlankCell) txtEdit->clear();
}

// Returns false only when the AfterEdit handler cancels; the editor then stays open with the edit
// pending. With no edit pending it returns true at once, so callers can use it as a check before
// moving on.
bool ListGrid::UpdateCell(bool bAllowMove) {
    EstadoEntrada& e = m_Entrada;
    if (!m_EditPending) return true;
    const bool enCaja = !e.EditControl;
    const bool valida = e.EditRow >= 0 && e.EditRow <= LastRow() && e.EditCol >= 0 && e.EditCol < static_cast<int>(m_ColOrder.size());
    // EditCol is a display position, while cells and events use the column's index in the table.
    // If m_ColOrder is {2, 0, 1}, display position 0 edits column 2. An edit whose position no
    // longer exists reports -1.
    const int col = valida ? m_ColOrder[static_cast<std::size_t>(e.EditCol)] : -1;

    QString nuevo;
    // A bound control has no text the grid can compare, so this stays true and AfterEdit is raised
    // with an empty text. For the edit box an unchanged text raises no event and writes nothing,
    // yet the edit still closes and the move still happens.
    bool cambio = true;
    if (enCaja) {
        if (solo_espacios(txtEdit->text())) txtEdit->clear();
        nuevo = txtEdit->text();
        cambio = !valida || nuevo != FilaEn(e.EditRow).texto(col);
    }
    bool cancelar = false;
    if (cambio) lanzar(eventos.AfterEdit, e.EditRow, col, nuevo, cancelar);
    if (cancelar) return false;

    SetRedrawState(false);
    OcultarEditor();
    m_EditPending = false;
    // The rows may have changed inside the handler.
    const bool sigueValida = e.EditRow >= 0 && e.EditRow <= LastRow() && col >= 0 && col < Cols();
    if (cambio && sigueValida) {
        if (solo_espacios(nuevo)) nuevo.clear();
        RowInfo& fila = FilaEn(e.EditRow);
        // The total needs the old text as well as the new one, so this must run before the cell is
        // overwritten.
        AjustarTotal(col, fila.texto(col), nuevo);
        fila.poner_texto(col, nuevo);
        // Runs after the new text is stored, since the wrapped height depends on it.
        if (m_AllowWordWrap) AutoRowHeight(e.EditRow);
        SetFlag(fila.Cells[static_cast<std::size_t>(col)].Flags, kCeldaCambiada, true);
        RefreshIfRedraw();
    }
    if (bAllowMove && LastRow() != -1) {
        // m_EditMove picks where the current cell goes after a commit: 1 to the next column, 2 to
        // the next visible row, and other values leave it in place.
        if (m_EditMove == 1) m_CurrentCol = NextNavColumn(false);
        else if (m_EditMove == 2) m_CurrentRow = NextVisibleRow(1, false);
        int desde = -1;
        int hasta = -1;
        SetRowRangeSelected(false, desde, hasta);
        RowColSet(m_CurrentRow, m_CurrentCol >= 0 ? Col() : -1);
    }
    SetRedrawState(true);
    DrawGrid(m_RedrawOn);
    return true;
}

// ---- Opening ----

bool ListGrid::StartEdit(bool bAllowMove) {
    if (!CanEdit()) return false;
    // A trigger that arrives during an edit commits it instead of opening another. The result is
    // not passed on: true here means that the grid could be edited, even when AfterEdit kept the
    // editor open.
    if (m_EditPending) UpdateCell(bAllowMove);
    else if (m_CurrentRow != -1 && m_CurrentCol != -1) ShowEditControl(m_CurrentRow, m_CurrentCol);
    return true;
}

void ListGrid::ShowEditControl(int row, int col) {
    EstadoEntrada& e = m_Entrada;
    // Only one edit may be open, so a pending one is committed first; if its handler refuses, the
    // new cell is not opened.
    if (m_EditPending && !UpdateCell(false)) return;
    if (!CanEdit() || row < 0 || row > LastRow() || col < 0 || col >= static_cast<int>(m_ColOrder.size())) return;
    const int indice = m_ColOrder[static_cast<std::size_t>(col)];
    const ColumnInfo& columna = m_ColumnTable[static_cast<std::size_t>(indice)];
    if (columna.DataType == kTipoCasilla) return;
    bool cancelar = false;
    lanzar(eventos.BeforeEdit, row, indice, cancelar);
    if (cancelar) return;

    // These three fields must be set before PositionEditControl, which reads the cell and the
    // editor from them.
    e.EditCol = col;
    e.EditRow = row;
    e.EditControl = columna.BoundControl;
    PositionEditControl();

    const CellInfo& celda = FilaEn(row).Cells[static_cast<std::size_t>(indice)];
    const QFont fuente = fuente_edicion(*m_Font, FormatoDe(celda), celda, columna.DataType);
    QPalette colores;
    auto pintar = [&](QWidget* w) {
        colores = w->palette();
        // Both pairs of roles are set because a line edit paints with Text and Base, while other
        // widgets use WindowText and Window.
        colores.setColor(QPalette::Text, PintorListGrid::qcolor_ole(m_ForeColorEdit));
        colores.setColor(QPalette::WindowText, PintorListGrid::qcolor_ole(m_ForeColorEdit));
        colores.setColor(QPalette::Base, PintorListGrid::qcolor_ole(m_BackColorEdit));
        colores.setColor(QPalette::Window, PintorListGrid::qcolor_ole(m_BackColorEdit));
        w->setPalette(colores);
        w->setFont(fuente);
    };

    if (!e.EditControl) {
        // The filters "<" and ">" choose the letter case; any other non-empty filter is a list of
        // accepted characters that txtEdit_KeyPress applies.
        e.EditBoxCase = columna.InputFilter == QLatin1String("<") ? 1 : columna.InputFilter == QLatin1String(">") ? 2 : 0;
        pintar(txtEdit);
        const int a = celda.Alignment;
        // The values combine a horizontal flag with a vertical one: 5 is centre (1) plus vertical
        // centre (4), 9 is centre plus bottom (8). Only the horizontal part is kept, and whatever
        // is neither left nor centred goes right.
        const Qt::Alignment h = (a == 1 || a == 5 || a == 9) ? Qt::AlignHCenter
                                : (a == 0 || a == 4 || a == 8) ? Qt::AlignLeft
                                                               : Qt::AlignRight;
        txtEdit->setAlignment(h | Qt::AlignVCenter);
        // Set before the text, because QLineEdit cuts its contents to the limit: a longer stored
        // text is shortened as it is loaded.
        txtEdit->setMaxLength(columna.MaxLength > 0 ? columna.MaxLength : kLargoCajaEdicion);
        const QString texto = FilaEn(row).texto(indice).toString();
        txtEdit->setText(texto);
        txtEdit->setSelection(0, static_cast<int>(texto.size()));
        txtEdit->show();
        txtEdit->setFocus(Qt::OtherFocusReason);
    } else {
        QWidget* control = e.EditControl;
        QWidget* ventana = parentWidget();
        if (ventana && control->parentWidget() != ventana) {
            // Moved into the window that holds the grid; it stays there after the edit.
            control->setParent(ventana);
            e.EditParentWnd = ventana;
            // Placed again because the first call used the coordinates of the old container, and
            // setParent moves the widget to the new parent's origin. It also hides it, hence the
            // show() below.
            PositionEditControl();
        } else {
            e.EditParentWnd = nullptr;
        }
        pintar(control);
        control->setEnabled(true);
        control->show();
        control->raise();
        if (auto* combo = qobject_cast<QComboBox*>(control)) combo->showPopup();
        control->setFocus(Qt::OtherFocusReason);
    }
    // Set last, so that every early return above leaves no edit pending.
    m_EditPending = true;
}

void ListGrid::PositionEditControl() {
    const EstadoEntrada& e = m_Entrada;
    if (e.EditCol < 0 || e.EditRow < 0 || e.EditRow > LastRow()) return;
    Rectangulo r;
    GetCellRect(e.EditCol, r);
    if (!HasRowPrefix(e.EditCol)) r.left += m_GridLineWidth;
    // The top and height come from the row, and only the horizontal limits from GetCellRect. With
    // a top of 40, a height of 20 and a grid line of 1, the edit box starts at 41 and is 19 high.
    const int arriba = RowTop(e.EditRow);
    const int alto = FilaEn(e.EditRow).Height;

    if (!e.EditControl) {
        txtEdit->setGeometry(r.left, arriba + m_GridLineWidth, r.right - r.left, alto - m_GridLineWidth);
        return;
    }
    QWidget* control = e.EditControl;
    QWidget* contenedor = control->parentWidget();
    const int mover = m_ColumnTable[static_cast<std::size_t>(m_ColOrder[static_cast<std::size_t>(e.EditCol)])].MoveControl;
    const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
    // The cell's corner in the control's container.
    const QPoint global = viewport()->mapToGlobal(QPoint(r.left, arriba));
    // The control may live in another container than the viewport, so the corner goes through
    // screen coordinates; a control without a parent uses those directly.
    const QPoint esquina = contenedor ? contenedor->mapFromGlobal(global) : global;
    QRect g = control->geometry();
    if (mover & 4) g.moveLeft(esquina.x());
    if (mover & 8) g.moveTop(esquina.y() + (combo ? 0 : m_GridLineWidth));
    if (mover & 2) g.setWidth(r.right - r.left);
    // A combo box starts at the row's top and gives up two line widths: 18 pixels in a row of 20
    // with lines of 1, where other controls get 19.
    if (mover & 1) g.setHeight(combo ? alto - 2 * m_GridLineWidth : alto - m_GridLineWidth);
    control->setGeometry(g);
}

// ---- Keys of the edit box ----

void ListGrid::txtEdit_KeyPress(int& KeyAscii) {
    const int editCol = m_Entrada.EditCol;
    const bool valida = editCol >= 0 && editCol < static_cast<int>(m_ColOrder.size());
    const int col = valida ? m_ColOrder[static_cast<std::size_t>(editCol)] : -1;
    const QString filtro = valida ? m_ColumnTable[static_cast<std::size_t>(col)].InputFilter : QString();
    if (!filtro.isEmpty() && filtro != QLatin1String("<") && filtro != QLatin1String(">")) {
        // Backspace (8) and the full stop (46) pass whatever the filter says. With the filter
        // "0123456789", "a" becomes 0 and "7" is kept. The comparison is case-sensitive.
        if (KeyAscii != 8 && KeyAscii != 46 && !filtro.contains(QChar(static_cast<char16_t>(KeyAscii)))) KeyAscii = 0;
    }
    // Raised after the filter, so the handler also sees rejected keys, as 0.
    lanzar(eventos.EditKeyPress, col, KeyAscii);
}

QString ListGrid::CaracterDeCaja(int KeyAscii) const {
    const QString c(QChar(static_cast<char16_t>(KeyAscii)));
    switch (m_Entrada.EditBoxCase) {
    case 1: return c.toLower();
    case 2: return c.toUpper();
    default: return c;
    }
}

void ListGrid::txtEdit_DblClick() { UserControl_DblClick(); }

// ---- Closing ----

void ListGrid::OcultarEditor() {
    QWidget* editor = m_Entrada.EditControl ? m_Entrada.EditControl.data() : txtEdit;
    // Read before hiding, because a hidden widget loses the focus. The grid takes it only if the
    // editor had it, so focus the user has moved elsewhere is left alone.
    const bool teniaFoco = editor->hasFocus();
    editor->hide();
    if (teniaFoco) setFocus(Qt::OtherFocusReason);
}

void ListGrid::CancelarEdicion() {
    const bool teniaFoco = txtEdit->hasFocus();
    // The typed text stays unread: no AfterEdit is raised and the cell is not written.
    txtEdit->hide();
    m_EditPending = false;
    if (teniaFoco) setFocus(Qt::OtherFocusReason);
}

void ListGrid::OcultarEdicion() {
    // Clearing the rows abandons an open edit and ends a running automatic scroll.
    txtEdit->hide();
    picToolTip->hide();
    m_Entrada.AutoScrollDir = 0;
    if (m_Entrada.AutoScrollTimer) m_Entrada.AutoScrollTimer->stop();
}

// ---- The edit box's events, seen by the grid first ----

bool ListGrid::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtEdit) {
        if (evento->type() == QEvent::KeyPress) {
            // The box handles the key itself only when the grid left it alone.
            return !TeclaDesde(static_cast<QKeyEvent*>(evento), true);
        }
        if (evento->type() == QEvent::KeyRelease) {
            // The grid sees the release too, and returning false still lets the box process it.
            keyReleaseEvent(static_cast<QKeyEvent*>(evento));
            return false;
        }
        if (evento->type() == QEvent::MouseButtonDblClick) {
            txtEdit_DblClick();
            // Consumed, so the box does not apply its own double-click selection.
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(objeto, evento);
}
