#pragma once
// The controls of the margin and discount rules box of the "Configuración" tab: the rules
// grid, the supplier, group and article lists, the discount and margin formula boxes, and
// the add and delete buttons. Each control's objectName is its member's name.
class ListGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

struct ControlesReglas {
    ListGrid* DataGridViewProveedores = nullptr;
    QComboBox* Combo_proveedor = nullptr;
    QComboBox* Combo_grupo = nullptr;
    QComboBox* Combo_articulo = nullptr;
    QLineEdit* agregar_Descuento = nullptr;
    QLineEdit* agregar_ganancia = nullptr;
    QPushButton* Command_agregar_provedor = nullptr;
    QPushButton* Command_borrar_provedor = nullptr;
};
