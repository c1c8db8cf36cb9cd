// The exports of the orders and outgoings grids: fixed captions, the grid's texts as shown,
// numbers only in the columns of figures.
#include "accounts/tab_pedidos.h"
#include "core/entidades_html.h"
#include "export/cuerpos_excel.h"
#include "export/libro_excel.h"
#include "grid/listgrid.h"

namespace Export_Excel {

namespace {

void titulos(LibroExcel& libro, std::initializer_list<const char*> captions) {
    for (const char* caption : captions) libro.html_excel_celda_titulo(Internet_functions::html_entities_decode(QString::fromUtf8(caption)));
    libro.fin_fila();
}

}  // namespace

void escribir_pedidos(LibroExcel& libro, const ListGrid& grilla) {
    // Supplier, group, code, description, unit, brand and quantity: price, total, date,
    // state and ID stay out.
    static constexpr int kColumnas[] = {0, 1, 2, 3, 4, 5};
    int marcadas = 0;
    for (int r = 0; r < grilla.Rows(); ++r)
        if (grilla.RowChecked(r)) ++marcadas;
    revisar_filas(marcadas);
    const QString titulo = Tab_Pedidos::cantidad_proveedores_pedidos(grilla) == 1 ? grilla.CellText(0, 0) + QLatin1Char('.')
                                                                                    : QStringLiteral("Proveedores Varios.");
    libro.html_excel_bloque_titulo(7, QStringLiteral("Pedido generado"), titulo);
    titulos(libro, {"Proveedor", "Rubro", "C&oacute;digo", "Descripci&oacute;n", "U.M.", "Marca", "Cantidad"});
    for (int r = 0; r < grilla.Rows(); ++r) {
        if (!grilla.RowChecked(r)) continue;
        // Texts as the supplier wrote them: a code "00123" stays "00123".
        for (int c : kColumnas) libro.html_excel_celda(grilla.CellText(r, c));
        libro.html_excel_celda_cantidad(grilla.CellText(r, 7));
        libro.fin_fila();
    }
}

void escribir_pagos(LibroExcel& libro, const ListGrid& grilla) {
    revisar_filas(grilla.Rows());
    libro.html_excel_bloque_titulo(8, QStringLiteral("Egresos generados "), QStringLiteral("Grilla de Egresos"));
    titulos(libro, {"Fecha", "Movimiento", "raz&oacute;n Social", "Operaci&oacute;n", "Monto", "Adeudado", "Pagado", "Pr&oacute;ximo Vto."});
    // Columns 1 to 8: the ID stays out. The amount and the debt are figures; the date, the
    // kind, the name, the operation, "Si"/"No" and the due date are texts.
    constexpr int kMonto = 5, kAdeudado = 6;
    for (int r = 0; r < grilla.Rows(); ++r) {
        for (int c = 1; c <= 8; ++c) {
            if (c == kMonto || c == kAdeudado) libro.html_excel_celda_cifra(grilla.CellText(r, c));
            else libro.html_excel_celda(grilla.CellText(r, c));
        }
        libro.fin_fila();
    }
}

}  // namespace Export_Excel
