#pragma once
// The till the sale dialog's tests sell at: no fiscal printer, and cart 1 of 300 (100 +
// 2 × 100 at 21 %) over the demo databases.
#include <QString>
#include <memory>

#include "carts/carritos_prueba.h"
#include "invoicing/frmfacturar.h"

namespace CajaPrueba {

// The shop's settings and a till without a fiscal printer: cash up to 100 000, cards up
// to 50 000, no sale note.
inline void ajustes_sin_impresora() {
    CarritosPrueba::ajustes_base();
    CarritosPrueba::ajustes({{"impresora_fiscal", "0"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"},
                             {"IF_NOTA_DE_VENTA", "No"}, {"IF_Modelo", ""}});
}

// The two lines of the cart of 300.
inline void carrito_de_300(CarritosPrueba::CarritoSuelto& carrito) {
    carrito.agregar({"1", "Pintura", "100", "100", "21"});
    carrito.agregar({"2", "Rodillo", "100", "200", "21"});
}

// The sale dialog over `carrito` alone, as cart 1, loaded.
inline std::unique_ptr<frmFacturar> facturar(CarritosPrueba::CarritoSuelto& carrito) {
    auto d = std::make_unique<frmFacturar>([&carrito](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
    d->carrito = 1;
    d->nombre_carrito = [](int n) { return QStringLiteral("Carrito %1").arg(n); };
    d->Form_Load();
    return d;
}

}  // namespace CajaPrueba
