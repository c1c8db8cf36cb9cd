#include "carts/carritos.h"

#include "grid/listgrid.h"
#include "shell/frmmain.h"

namespace Carritos {

namespace {
const QString kNombreObjeto = QStringLiteral("Carritos_ventana");
}

QString Carrito::nombre_grilla() const { return QStringLiteral("DataGridView_carrito") + QString::number(numero); }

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

}  // namespace Carritos
