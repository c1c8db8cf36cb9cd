#pragma once
// The "Pedidos" tab of the main window: the supplier order lines filtered by supplier and
// state, added from the article panel of the "Listas" tab, moved one state on, edited in
// the grid (price and quantity), deleted, printed, exported and mailed to the supplier.
#include <QString>
#include <QWidget>

class frmMain;
class ListGrid;
class QComboBox;
class QPushButton;
struct Enganches_frmMain;

namespace Tab_Pedidos {

inline const QString kPendiente = QStringLiteral("Pedido Pendiente");
inline const QString kPedido = QStringLiteral("Pedido");
inline const QString kEntregado = QStringLiteral("Entregado");

// The tab's controls, created on its page by the first set-up.
class PaginaPedidos : public QWidget {
    Q_OBJECT
public:
    explicit PaginaPedidos(QWidget* pagina);

    QComboBox* ComboBox_Pedidos_Proveedores = nullptr;
    QComboBox* ComboBox_Pedidos_Estados = nullptr;
    QPushButton* filtrar_pedidos = nullptr;
    ListGrid* DataGridViewPedidos = nullptr;
    QPushButton* Cmd_Pedidos_Imprimir = nullptr;
    QPushButton* Cmd_Pedidos_Exportar = nullptr;
    QPushButton* Cmd_Pedidos_email = nullptr;
    QPushButton* Command1 = nullptr;                  // "Marcar como Pedido"
    QPushButton* Command_confirmar_pedido = nullptr;  // "Marcar como Recibido"
    QPushButton* Command_Pedido_factura = nullptr;    // "Asociar una factura al pedido"
    QPushButton* Command_select = nullptr;
    QPushButton* Command_desellect = nullptr;
    QPushButton* Cmd_Pedidos_removeall = nullptr;
};

// Registers the tab's set-up and the add-to-orders call on the main window, and the orders
// grid and its supplier count on the grid print report.
void enganchar(Enganches_frmMain& e);

// The page of the window (nullptr before the first set-up).
PaginaPedidos* pagina(const frmMain& ventana);

void Inicializar_ListGrid_pedidos(frmMain& ventana);
void buscar_pedidos(frmMain& ventana);
void agregar_pedido(frmMain& ventana, const QString& id);
void eliminar_pedidos(frmMain& ventana);
// 0 for an empty grid; else 1 plus each change of supplier among the checked rows, counted
// from row 0's supplier: 1 exactly when every checked row has row 0's supplier.
int cantidad_proveedores_pedidos(const ListGrid& grilla);
int cantidad_proveedores_pedidos();  // of the main window's orders grid

// State step, editing, mail and purchase invoice.
void confirmar_pedido(frmMain& ventana);
bool validar_celda_pedido(const QString& nuevo, int columna);
// Why an order line of `cantidad` at `precio` (cell texts; empty is 0) cannot stand: its total
// is a figure no price carries, ending a sentence; empty when it is one, or when either text is
// no number (the cell's own check names that).
QString desborde_linea_pedido(const QString& precio, const QString& cantidad);
// Recomputes the row's total and stores the row; false (and nothing changed on screen)
// when the row could not be stored.
bool DataGridViewPedidos_cell_changed(frmMain& ventana, int fila);
bool modificar_pedido(const ListGrid& grilla, int fila);
void mandar_mail_pedido(frmMain& ventana);
void asociar_factura_pedido(frmMain& ventana);
void imprimir_pedidos(frmMain& ventana);

}  // namespace Tab_Pedidos
