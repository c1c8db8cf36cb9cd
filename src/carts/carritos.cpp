/*
 * Ties the records of a window's carts to that window and looks them up by number, by grid name or
 * by grid. The CarritosVentana object is a child of the main window and is found again by its
 * object name, so no global pointer is kept. Lookups hand out pointers into its fixed array, so
 * changes made through them are seen by every later caller. The control pointers start out null,
 * and the functions that read a cart's grid allow for that.
 */
#include "carts/carritos.h"

#include "carts/nombres_carrito.h"
#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace Carritos {

namespace {
const QString kNombreObjeto = QStringLiteral("Carritos_ventana");
}

QString Carrito::nombre_grilla() const { return QStringLiteral("DataGridView_carrito") + QString::number(numero); }

// Built on the first call and shared by the whole process, not one per window.
Enganches_carritos& enganches() {
    static Enganches_carritos e;
    return e;
}

CarritosVentana::CarritosVentana(frmMain& ventana) : QObject(&ventana), ventana_(ventana) {
    setObjectName(kNombreObjeto);
    for (int n = 1; n <= kCantidad; ++n) carritos_[static_cast<std::size_t>(n - 1)].numero = n;
}

CarritosVentana* CarritosVentana::de(const frmMain& ventana) {
    return ventana.findChild<CarritosVentana*>(kNombreObjeto, Qt::FindDirectChildrenOnly);
}

Carrito* CarritosVentana::carrito(int numero) {
    if (numero < 1 || numero > kCantidad) return nullptr;
    return &carritos_[static_cast<std::size_t>(numero - 1)];
}

const Carrito* CarritosVentana::carrito(int numero) const {
    if (numero < 1 || numero > kCantidad) return nullptr;
    return &carritos_[static_cast<std::size_t>(numero - 1)];
}

Carrito* CarritosVentana::por_grilla(const QString& nombre) {
    for (Carrito& c : carritos_)
        if (c.nombre_grilla() == nombre) return &c;
    return nullptr;
}

Carrito* CarritosVentana::por_grilla(const ListGrid* grilla) {
    // A cart whose grid is not set yet also holds nullptr, so a null argument would otherwise
    // match it.
    if (!grilla) return nullptr;
    for (Carrito& c : carritos_)
        if (c.grilla == grilla) return &c;
    return nullptr;
}

QList<QPushButton*> CarritosVentana::c_abrir() const {
    QList<QPushButton*> botones;
    for (const Carrito& c : carritos_) botones << c.abrir;
    return botones;
}

QList<QPushButton*> CarritosVentana::c_recalcular() const {
    QList<QPushButton*> botones;
    for (const Carrito& c : carritos_) botones << c.recalcular;
    return botones;
}

QStringList carritos_con_lineas(const frmMain& ventana) {
    QStringList con_lineas;
    const CarritosVentana* carritos = CarritosVentana::de(ventana);
    if (!carritos) return con_lineas;
    for (int n = 1; n <= kCantidad; ++n) {
        const Carrito* c = carritos->carrito(n);
        // A cart without a grid counts as empty and is left out of the list.
        const int lineas = c && c->grilla ? c->grilla->Rows() : 0;
        if (lineas > 0)
            con_lineas << nombre_carrito(n) + (lineas == 1 ? QStringLiteral(" (1 renglón)") : QStringLiteral(" (%1 renglones)").arg(lineas));
    }
    return con_lineas;
}

}  // namespace Carritos

#include "moc_carritos.cpp"
