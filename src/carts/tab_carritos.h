#pragma once
// The carts on the "Listas" tab: pages 1 to 4 of TabChangos, each with its frame, grid,
// buttons and total label, and the add buttons on the article panel (page 0). The
// window's load builds them (Inicializar_ListGrid_carritos); everything else reaches the
// carts through CarritosVentana (carts/carritos.h).
#include <QString>
#include <QStringList>

class frmMain;

namespace Carritos {

class CarritosVentana;

class TabCarritos {
public:
    // Places the carts' controls the first time; every call empties the four grids and
    // sets their columns, names and the number of carts shown again.
    static void Inicializar_ListGrid_carritos(frmMain& ventana);

    // The lists tab's ways into cart 1 (registered on the main window's hooks).
    // A line of 13 TAB-joined cells appended to cart 1.
    static void agregar_linea_carrito1(frmMain& ventana, const QStringList& celdas);
    static int agregar_o_sumar_en_carrito1(frmMain& ventana, const QString& descripcion, const QString& id_lista,
                                           const QString& referencia, const QString& grupo, double precio);
    static void sumar_unidad_carrito1(frmMain& ventana, int fila);
    // Every line of cart 1 removed, without a question; totals and labels as they were.
    static void vaciar_lineas_carrito1(frmMain& ventana);

private:
    static void crear_controles(CarritosVentana& carritos);
    static void conectar(CarritosVentana& carritos);
};

}  // namespace Carritos
