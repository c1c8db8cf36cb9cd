#pragma once
// The item rows of a cart as the print-and-save routine stores them: each line's article
// looked up in the lists database (a line typed by hand, or one whose article is no longer
// in the lists, keeps its own description), prices through the sale's factors.
#include <QList>

#include "carts/carritos.h"
#include "invoicing/venta_guardada.h"

class ListGrid;

namespace Facturacion {

// Cart columns read here, named as this module reads them.
inline constexpr int kColCantidad = Carritos::kColCantidad;
inline constexpr int kColArticulo = Carritos::kColArticulo;
inline constexpr int kColPrecioUnitario = Carritos::kColPrecio;
inline constexpr int kColTotalLinea = Carritos::kColImporte;
inline constexpr int kColIva = Carritos::kColIva;
inline constexpr int kColIdLista = Carritos::kColCodigo;
inline constexpr int kColGanancia = Carritos::kColGanancia;
inline constexpr int kColDescuento = Carritos::kColDescuento;
inline constexpr int kColCosto = Carritos::kColCosto;

// `factor_total`: the surcharge factor times the discount factor; `negativo`: line totals
// stored negative (credits). A lists database that cannot be opened throws.
QList<DatosItem> armar_items_carrito(const ListGrid& carrito, double factor_total, bool negativo);

}  // namespace Facturacion
