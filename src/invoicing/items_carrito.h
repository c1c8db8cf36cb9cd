#pragma once
// The item rows of a cart as the print-and-save routine stores them: each line's article
// looked up in the lists database (a line typed by hand, or one whose article is no longer
// in the lists, keeps its own description), prices through the sale's factors.
#include <QList>

#include "invoicing/venta_guardada.h"

class ListGrid;

namespace Facturacion {

// Cart columns read here (the shared cart grid's order).
enum ColumnaCarrito : int {
    kColCantidad = 0,
    kColArticulo = 1,
    kColPrecioUnitario = 2,
    kColTotalLinea = 3,
    kColIva = 4,
    kColIdLista = 5,
    kColGanancia = 6,
    kColDescuento = 7,
    kColCosto = 9,
};

// `factor_total`: the surcharge factor times the discount factor; `negativo`: line totals
// stored negative (credits). A lists database that cannot be opened throws.
QList<DatosItem> armar_items_carrito(const ListGrid& carrito, double factor_total, bool negativo);

}  // namespace Facturacion
