#pragma once
// The four carts of the "Listas" tab. A cart is nothing but its grid on the main window
// (13 columns, below) with its total label, its tab of TabChangos, its frame and its
// buttons; its lines are lost at exit unless a sale or a saved cart stores them.
//
// Every subsystem that reads or writes a cart finds it here: CarritosVentana::de(window)
// gives the record of each cart by number (1 to 4) or by the name of its grid
// ("DataGridView_carrito1" to "DataGridView_carrito4").
//
// Later subsystems answer the cart buttons through Enganches_carritos (filled by the
// program's wiring): a button whose call is still empty stays disabled.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class frmMain;
class ListGrid;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Carritos {

inline constexpr int kCantidad = 4;

// The columns of every cart grid, counted from 0. Only the first four are shown.
enum Columna {
    kColCantidad = 0,          // quantity
    kColArticulo = 1,          // article text as the documents show it
    kColPrecio = 2,            // unit sale price with VAT
    kColImporte = 3,           // line amount with VAT (locked)
    kColIva = 4,               // VAT rate of the line, a percentage
    kColCodigo = 5,            // the article's row id in the lists; "0" for a line typed by hand
    kColGanancia = 6,          // margin formula
    kColDescuento = 7,         // supplier discount formula
    kColDescuentoCliente = 8,  // customer discount
    kColCosto = 9,             // cost
    kColCodigoProveedor = 10,  // the supplier's code of the article
    kColGrupoProveedor = 11,   // the supplier's group of the article
    kColProveedor = 12,        // supplier
    kColUnidadesPorPrecio = 13,  // units the list price covers, for a line priced per unit; empty: 1
    kColumnas = 14
};

// The totals-line caption under the article column that marks a reloaded saved cart.
inline const QString kMarcaCarritoGuardado = QStringLiteral("Carrito guardado: ");

// One cart: its controls on the main window. Pointers stay valid while the window lives.
struct Carrito {
    int numero = 0;                      // 1 to 4
    ListGrid* grilla = nullptr;          // DataGridView_carritoN
    QLabel* total = nullptr;             // cN_text_Total: the cart total as text
    QGroupBox* frame = nullptr;          // element N of Frame_chango: caption the cart name
    QPushButton* agregar = nullptr;      // cN_agregar: a blank line to fill in by hand
    QPushButton* eliminar = nullptr;     // cN_eliminar: removes the selected lines
    QPushButton* vaciar = nullptr;       // cN_vaciar: empties the cart after asking
    QPushButton* facturar = nullptr;     // cN_facturar: "Emitir comprobante"
    QPushButton* imprimir = nullptr;     // cN_imprimir: cart print / quotation
    QPushButton* mail = nullptr;         // CN_mail: quotation by mail
    QPushButton* abrir = nullptr;        // element N-1 of c_abrir: "Búsqueda de Comprobantes"
    QPushButton* recalcular = nullptr;   // element N-1 of c_recalcular: re-pricing
    QPushButton* Command_add = nullptr;  // Command_add_carritoN on the article panel

    // The tab of TabChangos that shows the cart.
    int solapa() const { return numero; }
    // "DataGridView_carrito" followed by the number.
    QString nombre_grilla() const;
};

// The cart buttons that later subsystems answer (each gets the window and the cart's
// number). Filled once at start by the program's wiring; the set-up enables a button
// only when its call is filled.
struct Enganches_carritos {
    using Accion = std::function<void(frmMain&, int nro_carrito)>;
    Accion abrir_agregar_articulo;  // Command_add_carritoN and the single add button
    Accion facturar;                // cN_facturar: the invoicing dialog for the cart
    Accion imprimir;                // cN_imprimir
    Accion mail;                    // CN_mail
    Accion abrir;                   // c_abrir: the saved sales search for the cart
    // The sale a cart holds while the device has not told whether its voucher was issued, as
    // the clerk reads it ("" when none): emptying that cart asks with it in view. Then the
    // clerk's emptying is told back, and that sale no longer finishes the cart.
    std::function<QString(const ListGrid&)> venta_sin_decidir;
    std::function<void(const ListGrid&)> carrito_vaciado;
};
Enganches_carritos& enganches();

// The carts of one main window, made by its set-up (Inicializar_ListGrid_carritos).
class CarritosVentana : public QObject {
    Q_OBJECT
public:
    // The carts of `ventana`; nullptr before its set-up.
    static CarritosVentana* de(const frmMain& ventana);

    frmMain& ventana() const { return ventana_; }
    // Cart `numero` (1 to 4); nullptr for any other number.
    Carrito* carrito(int numero);
    const Carrito* carrito(int numero) const;
    // The cart whose grid has this name, or is this grid; nullptr when none.
    Carrito* por_grilla(const QString& nombre);
    Carrito* por_grilla(const ListGrid* grilla);
    // The add button used while only one cart is shown: what Command_add_carrito1 does.
    QPushButton* Command_add_carritoUnico() const { return Command_add_carritoUnico_; }
    // The button arrays as the system names them (elements 0 to 3: carts 1 to 4).
    QList<QPushButton*> c_abrir() const;
    QList<QPushButton*> c_recalcular() const;

private:
    friend class TabCarritos;
    explicit CarritosVentana(frmMain& ventana);

    frmMain& ventana_;
    std::array<Carrito, kCantidad> carritos_{};
    QPushButton* Command_add_carritoUnico_ = nullptr;
};

// The carts of the window that hold lines, as the exit question names them:
// "Carrito 1 (3 renglones)"; empty when every cart is empty.
QStringList carritos_con_lineas(const frmMain& ventana);

}  // namespace Carritos
