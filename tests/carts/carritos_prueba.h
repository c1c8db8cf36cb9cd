#pragma once
// Cart grids for tests: a cart record over a grid and label of their own (no window), lines
// built from their cells, and the shop's settings the cart code reads.
#include <QLabel>
#include <QStringList>
#include <initializer_list>
#include <utility>

#include "carts/carritos.h"
#include "carts/grilla_carrito.h"
#include "core/ini.h"
#include "support/grilla_prueba.h"
#include "support/ayudas_prueba.h"

namespace CarritosPrueba {

using ::t;

// Writes settings of the section PARAMETROS.
inline void ajustes(std::initializer_list<std::pair<const char*, const char*>> pares) {
    for (const auto& [clave, valor] : pares) INI_Functions::grabar_parametro_ini(t(clave), t(valor));
}

// The settings every cart test starts from: VAT 21, prices rounded to 2 decimals.
inline void ajustes_base() {
    ajustes({{"iva", "21"}, {"decimales", "2"}, {"redondeo", "1"}, {"redondeo_tipo", "De 1 en 1"}, {"Valor_Dolar", "1000"},
             {"recargo_tarjeta", "0"}});
}

// The 13 cells of a line, the missing ones empty.
inline QStringList celdas_linea(std::initializer_list<const char*> celdas) {
    QStringList s;
    for (const char* c : celdas) s << t(c);
    while (s.size() < Carritos::kColumnas) s << QString();
    return s;
}
// The same joined as AddItem takes them.
inline QString linea(std::initializer_list<const char*> celdas) { return celdas_linea(celdas).join(QLatin1Char('\t')); }

// Cart `numero` with its grid and label, set up as the window sets up its carts.
struct CarritoSuelto {
    explicit CarritoSuelto(int numero = 1) {
        Carritos::preparar_grilla_carrito(grilla);
        carrito.numero = numero;
        carrito.grilla = &grilla;
        carrito.total = &total;
        Carritos::enganchar_eventos(carrito);
    }
    void agregar(std::initializer_list<const char*> celdas) { grilla.AddRow(celdas_linea(celdas)); }
    QStringList columna(int c) const {
        QStringList s;
        for (int r = 0; r < grilla.Rows(); ++r) s << grilla.CellText(r, c);
        return s;
    }

    GrillaPrueba grilla;
    QLabel total;
    Carritos::Carrito carrito;
};

}  // namespace CarritosPrueba
