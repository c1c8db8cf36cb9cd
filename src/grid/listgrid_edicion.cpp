// ListGrid: the in-cell edit box. For now committing an open edit raises AfterEdit and
// stores the new text unless the handler cancels; the full editing code replaces it.
#include <QLabel>
#include <QLineEdit>

#include "grid/listgrid.h"

bool ListGrid::UpdateCell(bool bAllowMove) {
    Q_UNUSED(bAllowMove);
    if (!m_EditPending) return true;
    const int fila = m_CurrentRow;
    const int columna = Col();
    QString nuevo = txtEdit->text();
    bool cancelar = false;
    lanzar(eventos.AfterEdit, fila, columna, nuevo, cancelar);
    if (cancelar) return false;
    m_EditPending = false;
    txtEdit->hide();
    SetCellText(fila, columna, nuevo);
    return true;
}

void ListGrid::OcultarEdicion() {
    txtEdit->hide();
    picToolTip->hide();
}
