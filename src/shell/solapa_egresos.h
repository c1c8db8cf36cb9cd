#pragma once
// The controls of the main window's "Egresos" tab: the search (text, "Sólo Impagos", date
// range), the outgoings list and the ten action buttons. The window owns and lays them out;
// their handlers are the calls registered in Enganches_frmMain, and a button whose call
// nobody registered stays disabled.
#include <array>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class ListGrid;
class frmMain;

struct ControlesPagos {
    QLineEdit* Text_Pagos_buscar = nullptr;
    QCheckBox* Check_Pagos_solo_Impagos = nullptr;
    QDateEdit* DTPicker_Pagos_desde = nullptr;
    QDateEdit* DTPicker_Pagos_hasta = nullptr;
    ListGrid* DataGridViewPagos = nullptr;
    // 0 print, 1 export, 2 mail, 3 delete, 4 search, 5 add expense, 6 modify, 7 add invoice,
    // 8 add payment, 9 add transfer.
    std::array<QPushButton*, 10> Pagos_Acciones{};
};

namespace Solapa_Egresos {

// Creates and lays out the controls on the tab's page.
ControlesPagos crear(QWidget* pagina);

// Connects the controls to the registered calls and enables those that have one; 3, 6 and
// 8 wait for a selected row.
void enlazar(frmMain& ventana);

}  // namespace Solapa_Egresos
